#!/usr/bin/env bash
# Installs the Debian package into a brand-new minimal Debian 12 (a debootstrap chroot), runs it there
# for a few seconds on a private X server, and purges it again: the package's own dependencies are
# enough to start it, and removing it leaves none of its files behind. Needs root and a Debian mirror.
# The base system and the downloaded packages are kept in CACHE_DIR for the next run.
#   fresh_install.sh DEB CACHE_DIR
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 DEB CACHE_DIR" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "$@"  # the chroot needs root, as installing packages does
deb=$(realpath "$1")
# shellcheck source=scripts/fresh-debian.sh
source "$(dirname "$0")/../../scripts/fresh-debian.sh"
# shellcheck source=scripts/private-x.sh
source "$(dirname "$0")/../../scripts/private-x.sh"

pids=()
workdir=$(mktemp -d)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
  fresh_debian_cleanup
}
trap cleanup EXIT
fresh_debian_root "$2"
root=$fresh_root
cp "$deb" "$root/tmp/zumbelo.deb"

# The X server runs outside; the chroot reaches it through its abstract socket. Nothing of X is
# installed inside, so only what the package pulls in is there.
x_server_on_free_display Xvfb -screen 0 1024x768x24 -nolisten tcp || { echo "fresh_install: no X server" >&2; exit 1; }
number=$x_number

inner=$(cat <<'INNER'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get -qq -o APT::Sandbox::User=root update
apt-get -qq -o APT::Sandbox::User=root install -y --no-install-recommends /tmp/zumbelo.deb >/tmp/install.log 2>&1 ||
  { cat /tmp/install.log; exit 1; }
dpkg-query -W -f='${Status}\n' zumbelo | grep -q 'install ok installed'
dpkg -L zumbelo | sort >/tmp/files
zumbelo --version
fc-list :lang=ja family | grep -q . || { echo "no Japanese face after installing"; exit 1; }

runtime=$(mktemp -d)
XDG_RUNTIME_DIR=$runtime zumbelo >/tmp/run.log 2>&1 &
pid=$!
sleep 4
kill -0 "$pid" 2>/dev/null || { echo "zumbelo ended early:"; cat /tmp/run.log; exit 1; }
touch /tmp/was-running
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || { echo "zumbelo ended with $status on SIGTERM:"; cat /tmp/run.log; exit 1; }
if grep -iE 'could not|cannot|error' /tmp/run.log; then echo "zumbelo complained"; exit 1; fi

apt-get -qq purge -y zumbelo >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; exit 1; }
if dpkg-query -W zumbelo >/dev/null 2>&1 && dpkg-query -W -f='${Status}' zumbelo | grep -qv 'not-installed'; then
  echo "zumbelo is still known to dpkg after purging"; exit 1
fi
left=0
while read -r path; do
  if [[ -f $path || -L $path ]]; then echo "left behind: $path"; left=1; fi
  if [[ -d $path ]] && [[ $path == */zumbelo* ]]; then echo "left behind: $path/"; left=1; fi
done </tmp/files
exit "$left"
INNER
)

fresh_debian_chroot "$inner" DISPLAY=":$number" &
chroot_pid=$!
# Meanwhile, from outside: the program's windows appear on the X server.
seen=0
for _ in $(seq 600); do
  kill -0 "$chroot_pid" 2>/dev/null || break
  if [[ -f $root/tmp/install.log ]] && DISPLAY=:$number xwininfo -root -tree 2>/dev/null | grep -q '"zumbelo"'; then
    seen=1
    DISPLAY=:$number import -window root "$fresh_cache/fresh-install-desktop.png" 2>/dev/null || true
    break
  fi
  sleep 0.2
done
status=0
wait "$chroot_pid" || status=$?
[[ $status -eq 0 ]] || { echo "fresh_install: the run in the fresh Debian failed ($status)" >&2; exit 1; }
[[ $seen -eq 1 ]] || { echo "fresh_install: the program showed no window" >&2; exit 1; }
echo "fresh_install: ok (installed, ran, purged; its desktop: $fresh_cache/fresh-install-desktop.png)"
