#!/usr/bin/env bash
# The run command: installs what Zumbelo needs (the build's, the program's and, for a machine without a
# display, a desktop's package lists; no test's), builds it into build/ and starts it on your display.
# Where there is no display it runs Zumbelo for a few seconds on a private X server with a window
# manager, saves a screenshot of that desktop, records one whole draw there (an animated GIF and a still
# of each stage, in build/pictures/) and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build desktop private-x
# Warnings stay warnings here: a newer compiler than ours must not fail a user's build on a new one.
scripts/build.sh build -DBUILD_TESTING=OFF -DZUMBELO_WERROR=OFF
program=build/bin/zumbelo

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  # Qt wants a private runtime directory; give it one only when the session has none.
  if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  fi
  # X11 also on a Wayland session, through XWayland: the program places its windows itself.
  QT_QPA_PLATFORM=xcb "$program"
  exit
fi

[[ -n "${DISPLAY:-}" ]] && echo "The display $DISPLAY cannot be opened; using a private one." >&2
screenshot=build/zumbelo-screenshot.png
scripts/xvfb-session.sh "$screenshot" 5 "$program"
echo "No display here: Zumbelo ran for 5 seconds on a private X server. Its desktop: $screenshot"
# Then one whole draw, scripted as a user would make it, as an animation and a still of each stage.
pictures=build/pictures
/usr/bin/python3 tools/record_draw.py "$program" "$pictures" >/dev/null
echo "A draw there: $pictures/draw.gif, and its stages: $pictures/{menu,shake,bean,sparks,slip}.png"
