#!/usr/bin/env bash
# The main stage: builds into build/ and runs every CTest test there, the real-window tests included
# (they start their own X server and window manager).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh build -DBUILD_TESTING=ON
cd build
ctest --output-on-failure --parallel "${ZUMBELO_TEST_JOBS:-$(nproc)}"
