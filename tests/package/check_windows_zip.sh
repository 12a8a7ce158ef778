#!/usr/bin/env bash
# The Windows zip holds the exe as built, a README, the program's licence and the notices of the
# runtime libraries the exe links in, all text in lines Notepad shows one by one (CR LF).
#   check_windows_zip.sh ZIP EXE
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
python3 - "$1" "$2" "$tree" <<'PY'
import os, sys, zipfile
zip_path, exe, tree = sys.argv[1:4]
with zipfile.ZipFile(zip_path) as z:
    names = sorted(z.namelist())
    assert names == ["LICENSE.txt", "README.txt", "THIRD-PARTY-NOTICES.txt", "zumbelo.exe"], names
    assert z.read("zumbelo.exe") == open(exe, "rb").read(), "the exe in the zip is not the one built"
    texts = {}
    for name in ("README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
        text = z.read(name).decode("utf-8")
        lines = text.split("\n")[:-1]
        assert lines and all(line.endswith("\r") for line in lines), f"{name} does not end its lines in CR LF"
        texts[name] = text.replace("\r\n", "\n")
readme, licence, notices = texts["README.txt"], texts["LICENSE.txt"], texts["THIRD-PARTY-NOTICES.txt"]
assert "Zumbelo" in readme.split("\n")[0] and "zumbelo.exe" in readme, readme.split("\n")[0]
# What they say, wherever their lines break.
readme, notices = " ".join(readme.split()), " ".join(notices.split())
for needed in ("64-bit Windows 10 and 11", "next press", "second copy", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
    assert needed in readme, f"the README does not say: {needed}"
assert licence == open(os.path.join(tree, "LICENSE")).read(), "LICENSE.txt is not the tree's LICENSE"
assert licence.startswith("MIT License\n") and "The Zumbelo authors" in licence, licence[:80]
for needed in ("the mingw-w64 project", "Redistributions in binary form",
               "winpthreads", "Lockless Inc.", "Permission is hereby granted, free of charge",
               "GCC Runtime Library Exception"):
    assert needed in notices, f"the notices lack {needed!r}"
PY
echo "check_windows_zip: ok"
