#!/usr/bin/env bash
# Runs zumbelo-sim with the arguments on a golden file's first line and compares its trace with the rest
# of the file. With ZUMBELO_UPDATE_GOLDEN=1 it rewrites the file instead (review the diff before committing).
set -euo pipefail
sim=$1
golden=$2
header=$(head -n 1 "$golden")
[[ $header == "# zumbelo-sim"* ]] || { echo "$golden: first line must be '# zumbelo-sim ARGS...'" >&2; exit 2; }
read -r -a args <<<"${header#\# zumbelo-sim}"
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
status=0
"$sim" "${args[@]}" >"$actual" || status=$?
[[ $status -eq 0 ]] || { echo "zumbelo-sim exited with $status" >&2; exit 1; }
if [[ ${ZUMBELO_UPDATE_GOLDEN:-0} == 1 ]]; then
  { echo "$header"; cat "$actual"; } >"$golden"
  exit 0
fi
diff -u <(tail -n +2 "$golden") "$actual" | head -n 40 && exit 0
echo "trace differs from $golden" >&2
exit 1
