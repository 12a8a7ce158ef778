#!/usr/bin/env bash
# zumbelo-sim's own command line: its help and version, a write that fails, and refusals that stay one
# short line whatever they repeat of the arguments.
#   command_line.sh SIM
set -uo pipefail
sim=$1
fail() { echo "zumbelo-sim command line: $*" >&2; exit 1; }

out=$("$sim" --help) || fail "--help ended with $?"
[[ $out == Usage:\ zumbelo-sim* && $out == *--screen* && $out == *press:B* ]] || fail "--help printed '$out'"
for option in --screen --tpp --metrics --drag-full-windows --rnd --seed --glyph --fail --move-cost; do
  [[ $out == *"  $option "* ]] || fail "--help does not list $option"
done
out=$("$sim" --version) || fail "--version ended with $?"
[[ $out =~ ^zumbelo-sim\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"

# Output that could not be written is a failure, said: the help, the version, and a trace.
for args in --help --version idle "press:2 pick:gogo(1) idle"; do
  # shellcheck disable=SC2086
  err=$("$sim" $args 2>&1 >/dev/full)
  status=$?
  [[ $status -eq 1 ]] || fail "'$args' to a full disk ended with $status, not 1"
  [[ $err == "zumbelo-sim: write error"* && $(wc -l <<<"$err") -eq 1 ]] || fail "'$args' to a full disk said '$err'"
done

# Long enough to need cutting, short enough for a Windows command line (32767 characters in all).
long=$(head -c 30000 /dev/zero | tr '\0' x)
for arg in $'--bad\noption' $'press:1\npress:2' "$long" "--$long" $'\e[2Jbogus'; do
  err=$("$sim" "$arg" 2>&1 >/dev/null)
  status=$?
  [[ $status -eq 2 ]] || fail "'${arg:0:40}' ended with $status, not 2"
  [[ $(wc -l <<<"$err") -eq 1 && $err == zumbelo-sim:* ]] || fail "'${arg:0:40}' printed: ${err:0:400}"
  ((${#err} <= 200)) || fail "'${arg:0:40}' printed a line of ${#err} bytes"
  [[ $err != *[[:cntrl:]]* ]] || fail "'${arg:0:40}' printed control characters: ${err@Q}"
done
# A value out of range says so, for options and actions alike; only a verb it does not know is an unknown
# action.
for refusal in "drag:40000,0=out of range" "wait:-5=out of range" "press:3=wants the button" \
  "pick:gogo(-1)=names no menu item" "idle:5=takes no value" "drag=wants a value" "shake:1=unknown action" \
  "--move-cost 5000=from 0 to 1000" "--screen 100x100=from 240 to 32767"; do
  # shellcheck disable=SC2086
  err=$("$sim" ${refusal%%=*} 2>&1 >/dev/null)
  status=$?
  [[ $status -eq 2 && $err == *"${refusal#*=}"* ]] || fail "'${refusal%%=*}' ended with $status and said '$err'"
  [[ ${refusal#*=} == "unknown action" || $err != *"unknown action"* ]] || fail "'${refusal%%=*}' said '$err'"
done
echo "zumbelo-sim command line: ok"
