#!/usr/bin/env bash
# Cross-builds the Windows program on Debian into build-windows/ (or the folder given), warnings as
# errors: build-windows/bin/zumbelo.exe, and the tests built for Windows (-DBUILD_TESTING=OFF for the
# exe alone). Running those tests takes Wine, which the Windows stage installs.
#   build-windows.sh [BUILD_DIR [CMAKE_OPTION ...]]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
shift $(($# > 0 ? 1 : 0))
scripts/install-deps.sh build windows tests
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZUMBELO_WERROR=ON -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build "$dir" --parallel "${ZUMBELO_BUILD_JOBS:-$(nproc)}"
