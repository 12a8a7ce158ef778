# Sourced by the scripts that need a desktop of their own: starts Xvfb on a free display and openbox on it,
# exports DISPLAY, and adds both to the caller's `pids` array, which the caller stops (last first, as
# stop_pids does). Needs a `workdir` for the logs. The display is one of ZUMBELO_TEST_DISPLAYS=LOW-HIGH
# where that is set (on a machine shared with other people's servers), else the lowest free one, which
# Xvfb picks itself (-displayfd): never a fixed number.
#   start_private_x WIDTHxHEIGHT
#   x_server_on_free_display COMMAND...   starts an X server (given no display) as above; sets x_number
#   stop_pids        stops every process of `pids` (a process group as -PGID), the last started first
x_server_on_free_display() {
  local numbers=() low high i first number round
  if [[ -n ${ZUMBELO_TEST_DISPLAYS:-} ]]; then
    [[ $ZUMBELO_TEST_DISPLAYS =~ ^([0-9]+)-([0-9]+)$ ]] && ((BASH_REMATCH[1] <= BASH_REMATCH[2])) ||
      { echo "ZUMBELO_TEST_DISPLAYS=$ZUMBELO_TEST_DISPLAYS: want LOW-HIGH" >&2; return 1; }
    low=${BASH_REMATCH[1]} high=${BASH_REMATCH[2]}
    first=$(($$ % (high - low + 1)))
    for ((i = 0; i <= high - low; i++)); do numbers+=(":$((low + (first + i) % (high - low + 1)))"); done
  else
    numbers=("")
  fi
  rm -f "$workdir/display"
  mkfifo "$workdir/display"
  # While every number of the range is taken, it waits for one to be free, a minute at most.
  for ((round = 0; round < 120; round++)); do
    for number in "${numbers[@]}"; do
      # shellcheck disable=SC2086  # no display at all when none is given
      "$1" $number -displayfd 3 "${@:2}" 3>"$workdir/display" >"$workdir/xserver.log" 2>&1 &
      local pid=$!
      # A number another server holds makes this one end at once, having said nothing: the next is tried.
      if read -r -t 15 x_number <"$workdir/display"; then
        pids+=("$pid")
        return 0
      fi
      wait "$pid" 2>/dev/null || true
    done
    [[ -n ${numbers[0]} ]] || break
    sleep 0.5
  done
  echo "$1 did not start: $(cat "$workdir/xserver.log")" >&2
  return 1
}

start_private_x() {
  local size=$1
  x_server_on_free_display Xvfb -screen 0 "${size}x24" -nolisten tcp || return 1
  export DISPLAY=":$x_number"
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
