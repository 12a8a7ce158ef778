#!/usr/bin/env bash
# The developers' build: configures and builds into build/ at the repository's root (or the folder given),
# warnings as errors, the tests included (their libraries are the `tests` package list). Options given
# come last and win: -DBUILD_TESTING=OFF builds the program alone.
#   build.sh [BUILD_DIR [CMAKE_OPTION ...]]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift $(($# > 0 ? 1 : 0))
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUMBELO_WERROR=ON -DBUILD_TESTING=ON \
  "$@" >/dev/null
cmake --build "$dir" --parallel "${ZUMBELO_BUILD_JOBS:-$(nproc)}"
