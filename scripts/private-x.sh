# Sourced by the scripts that need a desktop of their own: starts Xvfb on a free display (-displayfd,
# never a fixed number) and openbox on it, exports DISPLAY, and adds both to the caller's `pids` array,
# which the caller stops (last first, as stop_pids does). Needs a `workdir` for the logs.
#   start_private_x WIDTHxHEIGHT
#   stop_pids        stops every process of `pids` (a process group as -PGID), the last started first
start_private_x() {
  local size=$1 number
  mkfifo "$workdir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 15 number <"$workdir/display" || { echo "Xvfb did not start: $(cat "$workdir/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
  pids+=($!)
  # Ready once openbox has said where windows may go.
  for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && return 0
    sleep 0.1
  done
  echo "openbox did not start: $(cat "$workdir/openbox.log")" >&2
  return 1
}

stop_pids() {
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM -- "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 -- "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "$pid" 2>/dev/null || true
    wait "${pid#-}" 2>/dev/null || true
  done
}
