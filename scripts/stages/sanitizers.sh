#!/usr/bin/env bash
# The sanitizer stage: builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included) into build-asan/ and runs every CTest test there. Any report ends the
# process that made it with a failure, so it fails its test and the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh build-asan -DBUILD_TESTING=ON -DZUMBELO_SANITIZE=ON
cd build-asan
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --output-on-failure --parallel "${ZUMBELO_TEST_JOBS:-$(nproc)}"
