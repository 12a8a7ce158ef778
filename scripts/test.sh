#!/usr/bin/env bash
# The test command: installs what is needed, then runs every stage in scripts/stages/ at once, each in
# its own build tree, and reports them one after another. Fails when any stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
names=()
pids=()
for stage in scripts/stages/*.sh; do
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
