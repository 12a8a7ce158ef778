#!/usr/bin/env bash
# The run-command stage: runs the README's run command, scripts/run.sh, in a fresh Debian 12 chroot, as a
# new user's first command on a new machine: with no display, where it must leave a screenshot and a
# recorded draw with its stills, then with a display, where the program must show its windows. The
# pictures are kept in build-run-command/pictures/; the base system and the downloads in
# build-run-command/fresh-debian/. Needs root and a Debian mirror.
set -euo pipefail
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "$@"  # the chroot needs root, as installing packages does
cd "$(dirname "$0")/../.."
out=build-run-command
pictures=(zumbelo-screenshot.png pictures/draw.gif pictures/{menu,shake,bean,sparks,slip}.png)

# shellcheck source=scripts/fresh-debian.sh
source scripts/fresh-debian.sh
trap fresh_debian_cleanup EXIT
fresh_debian_root "$out/fresh-debian"
# The tree as it stands, without any build folder.
mkdir -p "$fresh_root/src/project"
shopt -s dotglob
for entry in *; do
  [[ $entry == .git || $entry == build* ]] || cp -a "$entry" "$fresh_root/src/project/"
done
shopt -u dotglob

inner=$(cat <<'INNER'
set -euo pipefail
cd /src/project
scripts/run.sh
grep -qx 'ZUMBELO_WERROR:BOOL=OFF' build/CMakeCache.txt || { echo "the run command turned warnings into errors"; exit 1; }
for picture in $PICTURES; do
  [[ -s build/$picture ]] || { echo "the run command left no build/$picture"; exit 1; }
  identify "build/$picture" >/dev/null || { echo "build/$picture is no picture"; exit 1; }
done
frames=$(identify build/pictures/draw.gif | wc -l)
[[ $frames -gt 1 ]] || { echo "build/pictures/draw.gif has $frames frame"; exit 1; }

# Then on a display: the program starts there and shows its charm.
source scripts/private-x.sh
workdir=$(mktemp -d)
pids=()
trap 'stop_pids; rm -rf "$workdir"' EXIT  # nothing started here outlives the check
start_private_x 1024x768
setsid scripts/run.sh >"$workdir/run.log" 2>&1 &
run=$!
pids+=("-$run")  # the process group of run.sh and the program it starts
shown() { [[ $(xwininfo -root -tree 2>/dev/null) == *'"zumbelo"'* ]]; }  # no grep -q: no SIGPIPE
for _ in $(seq 300); do
  kill -0 "$run" 2>/dev/null || { echo "run.sh on a display ended early:"; cat "$workdir/run.log"; exit 1; }
  shown && break
  sleep 0.1
done
shown || { echo "zumbelo showed no window on the display:"; cat "$workdir/run.log"; exit 1; }
import -window root build/zumbelo-on-a-display.png
echo "the run command ran with and without a display; draw.gif has $frames frames"
INNER
)
status=0
fresh_debian_chroot "$inner" PICTURES="${pictures[*]}" ZUMBELO_BUILD_JOBS="${ZUMBELO_BUILD_JOBS:-$(nproc)}" ||
  status=$?

# The pictures, to look at, also when a check failed.
rm -rf "$out/pictures"
mkdir -p "$out/pictures"
for picture in "${pictures[@]}" zumbelo-on-a-display.png; do
  built=$fresh_root/src/project/build/$picture
  [[ ! -f $built ]] || cp "$built" "$out/pictures/"
done
[[ $status -eq 0 ]] || { echo "run-command: the run command failed in a fresh Debian ($status)" >&2; exit 1; }
echo "run-command: ok (pictures in $out/pictures/)"
