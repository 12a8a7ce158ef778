#!/usr/bin/env bash
# The test command: installs what is needed, then runs every stage in scripts/stages/ (or only the stages
# named) at once, each in its own build tree, and reports them one after another. Fails when any stage
# fails.
#   test.sh [STAGE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

stages=()
if [[ $# -eq 0 ]]; then
  stages=(scripts/stages/*.sh)
else
  for name in "$@"; do
    [[ -f scripts/stages/$name.sh ]] || { echo "test.sh: no stage $name" >&2; exit 2; }
    stages+=("scripts/stages/$name.sh")
  done
fi

logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
# The stages share the machine: each builds and tests with its share of the cores, so that the
# compilers of all of them together stay within memory and the real-window tests keep their timing. A
# stage that runs stages of its own (the test command on another release) names them in a line
# `stages=(NAME ...)`, and counts as that many; it hands them the same share. Shares given from outside
# are kept.
at_once=0
for stage in "${stages[@]}"; do
  inner=$(sed -n 's/^stages=(\(.*\))$/\1/p' "$stage" | wc -w)
  at_once=$((at_once + (inner > 0 ? inner : 1)))
done
share() { local n=$((($1 + at_once - 1) / at_once)); echo $((n < 2 ? 2 : n)); }
cores=$(nproc)
export ZUMBELO_BUILD_JOBS=${ZUMBELO_BUILD_JOBS:-$(share $((2 * cores)))}
export ZUMBELO_TEST_JOBS=${ZUMBELO_TEST_JOBS:-$(share "$cores")}

names=()
pids=()
for stage in "${stages[@]}"; do
  name=$(basename "$stage" .sh)
  (
    started=$SECONDS
    status=0
    bash "$stage" >"$logs/$name.log" 2>&1 || status=$?
    echo $((SECONDS - started)) >"$logs/$name.seconds"
    exit "$status"
  ) &
  names+=("$name")
  pids+=($!)
done

failed=()
for i in "${!pids[@]}"; do
  if wait "${pids[i]}"; then status=passed; else status=FAILED; failed+=("${names[i]}"); fi
  echo "=== stage ${names[i]}: $status"
  cat "$logs/${names[i]}.log"
done

echo
for name in "${names[@]}"; do
  took="($(cat "$logs/$name.seconds") s)"
  if [[ " ${failed[*]} " == *" $name "* ]]; then echo "stage $name: FAILED $took"; else echo "stage $name: passed $took"; fi
done
[[ ${#failed[@]} -eq 0 ]]
