#!/usr/bin/env bash
# The test command: installs what is needed, builds into build/ and runs every test, the real-window
# tests included (they start their own X server and window manager).
set -euo pipefail
here=$(dirname "$0")
"$here/install-deps.sh"
"$here/build.sh"
cd "$here/../build"
ctest --output-on-failure --parallel "$(nproc)"
