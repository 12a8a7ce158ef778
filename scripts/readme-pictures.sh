#!/usr/bin/env bash
# Regenerates the README's pictures in docs/images/ (or the folder given), recorded on a private X server
# with a window manager: an animated GIF of one whole draw, a still of each of its stages (menu, shake,
# bean, sparks, slip), and the five categories' slips side by side from their real-window test.
#   readme-pictures.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/images}
scripts/install-deps.sh build desktop private-x
scripts/build.sh build -DBUILD_TESTING=OFF
# python3-xlib belongs to the system's interpreter.
/usr/bin/python3 tools/record_draw.py build/bin/zumbelo "$out" --five-slips
# Qt and the fonts of a release draw the menu to the pixel: the test that holds the menu's picture to the
# menu drawn runs on this release.
(. /etc/os-release && echo "$VERSION_CODENAME") >"$out/made-on"
du -ch "$out"/*.gif "$out"/*.png | tail -n 1 | sed 's/total$/in all/'
