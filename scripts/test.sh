#!/usr/bin/env bash
# The test command: installs what is needed, then runs every stage in scripts/stages/ at once, each in
# its own build tree, and reports them one after another. Fails when any stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
stages=(scripts/stages/*.sh)
# The stages share the machine: each builds and tests with its share of the cores, so that the
# compilers of all of them together stay within memory and the real-window tests keep their timing.
cores=$(nproc)
share() { local n=$((($1 + ${#stages[@]} - 1) / ${#stages[@]})); echo $((n < 2 ? 2 : n)); }
export ZUMBELO_BUILD_JOBS=${ZUMBELO_BUILD_JOBS:-$(share $((2 * cores)))}
export ZUMBELO_TEST_JOBS=${ZUMBELO_TEST_JOBS:-$(share "$cores")}

names=()
pids=()
for stage in "${stages[@]}"; do
  name=$(basename "$stage" .sh)
  bash "$stage" >"$logs/$name.log" 2>&1 &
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
  if [[ " ${failed[*]} " == *" $name "* ]]; then echo "stage $name: FAILED"; else echo "stage $name: passed"; fi
done
[[ ${#failed[@]} -eq 0 ]]
