#!/usr/bin/env bash
# The Windows zip holds the exe as built and a README that Notepad shows line by line (CR LF).
#   check_windows_zip.sh ZIP EXE
set -euo pipefail
python3 - "$1" "$2" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = sorted(z.namelist())
    assert names == ["README.txt", "zumbelo.exe"], names
    assert z.read("zumbelo.exe") == open(sys.argv[2], "rb").read(), "the exe in the zip is not the one built"
    readme = z.read("README.txt").decode("utf-8")
    lines = readme.split("\n")[:-1]
    assert lines and all(line.endswith("\r") for line in lines), "README.txt does not end its lines in CR LF"
    assert "Zumbelo" in lines[0] and "zumbelo.exe" in readme, lines[0]
PY
echo "check_windows_zip: ok"
