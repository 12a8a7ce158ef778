#!/usr/bin/env bash
# Runs zumbelo-sim on a command line it must refuse: exit status 2 exactly, one line on standard error
# naming the tool, and no trace.
set -uo pipefail
sim=$1
shift
command_line="$*"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$sim" "$@" >"$out" 2>"$err"
status=$?
refusal_fails() {
  echo "zumbelo-sim $command_line: $1" >&2
  cat "$err" >&2
  exit 1
}
[[ $status -eq 2 ]] || refusal_fails "exit status $status, not 2"
[[ $(wc -l <"$err") -eq 1 ]] && grep -q '^zumbelo-sim: ' "$err" || refusal_fails "no one-line error"
[[ ! -s $out ]] || refusal_fails "a trace was printed"
