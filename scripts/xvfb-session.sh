#!/usr/bin/env bash
# Runs a program for a few seconds on a private X server (Xvfb on a free display) with a window manager,
# saves a screenshot of that desktop, and stops everything it started.
#
#   xvfb-session.sh SCREENSHOT SECONDS PROGRAM [ARG...]
set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: $0 SCREENSHOT SECONDS PROGRAM [ARG...]" >&2
  exit 2
fi
screenshot=$1
seconds=$2
shift 2

workdir=$(mktemp -d)  # 0700: also the runtime directory Qt asks for
pids=()
stop_all() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$workdir"
}
trap stop_all EXIT

mkfifo "$workdir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 15 number <"$workdir/display" || { echo "Xvfb did not start: $(cat "$workdir/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$number" XDG_RUNTIME_DIR=$workdir
unset WAYLAND_DISPLAY

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
  sleep 0.1
done

"$@" &
pids+=($!)
sleep "$seconds"
kill -0 "${pids[-1]}" 2>/dev/null || { echo "$1 ended early" >&2; exit 1; }

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
