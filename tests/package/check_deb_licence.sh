#!/usr/bin/env bash
# The Debian package says what the sources say: its DEP-5 copyright file grants the MIT licence (which
# DEP-5 calls Expat) in the words of the tree's LICENSE, and its AppStream metainfo names MIT for
# software centres.
#   check_deb_licence.sh DEB
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb --extract "$1" "$contents"
python3 - "$contents" "$tree/LICENSE" <<'PY'
import sys, xml.etree.ElementTree as ET
contents, licence_file = sys.argv[1:3]
copyright = open(f"{contents}/usr/share/doc/zumbelo/copyright").read()
paragraphs = [p for p in copyright.split("\n\n") if p.strip()]
assert paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"), paragraphs[0]
files = [p for p in paragraphs if p.startswith("Files: *\n")]
assert len(files) == 1, "no single Files: * paragraph"
fields = files[0].split("\n")
assert "Copyright: 2026-2027 The Zumbelo authors" in fields, fields
at = fields.index("License: Expat")
granted = "\n".join("" if line == " ." else line[1:] for line in fields[at + 1:]).rstrip("\n")
licence = open(licence_file).read()
assert licence.startswith("MIT License\n"), licence[:40]
body = licence[licence.index("Permission is hereby granted"):].rstrip("\n")
assert granted == body, "the copyright file's licence text is not the LICENSE's"
metainfo = ET.parse(f"{contents}/usr/share/metainfo/org.zumbelo.Zumbelo.metainfo.xml").getroot()
assert metainfo.findtext("project_license") == "MIT", metainfo.findtext("project_license")
PY
echo "check_deb_licence: ok"
