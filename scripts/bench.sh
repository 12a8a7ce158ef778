#!/usr/bin/env bash
# The benchmark command (not a test: no figure fails it, only a crash or a hang of what it measures).
# Builds Release into build-bench/, starts its own X server (Xvfb on a free display) and openbox, and
# measures zumbelo against floors built from plain Qt in the same run, each figure at least five times,
# interleaved with its floor. Prints a table and writes build/bench/results.json; all but a quick run
# also keep the table as a dated page, bench/results/<date>.md. The method: bench/README.md.
#   bench.sh [--quick] [--runs N] [--draws N] [--idle SECONDS] [--starts N] [--program PATH]
# --quick runs everything once and briefly, so that CI keeps the suite working.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build desktop private-x bench
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DZUMBELO_BUILD_BENCH=ON -DBUILD_TESTING=OFF
# python3-xlib belongs to the system's interpreter.
python=/usr/bin/python3
[[ -x $python ]] || python=python3
mkdir -p build/bench
page=(--results-dir bench/results)
[[ " $* " != *" --quick "* ]] || page=()
exec "$python" bench/measure.py build-bench/bin build/bench/results.json "${page[@]}" "$@"
