#!/usr/bin/env bash
# Configures and builds into build/ at the repository's root (or the folder given), warnings as errors.
#   build.sh [BUILD_DIR [CMAKE_OPTION ...]]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift $(($# > 0 ? 1 : 0))
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON "$@" >/dev/null
cmake --build "$dir" --parallel "${ZUMBELO_BUILD_JOBS:-$(nproc)}"
