# Sourced by the checks that need a brand-new minimal Debian, as a new user's machine would be (a debootstrap
# chroot): the package stage installs the package there, the run-command stage runs the run command there,
# the debian13 stage runs the test command there. Needs root and a Debian mirror. The base system and the
# downloaded packages are kept in CACHE_DIR for the next run; each root starts from a clean copy of the base.
#   fresh_debian_root CACHE_DIR [RELEASE]
#                              makes a fresh root of RELEASE (bookworm, trixie; by default this machine's
#                              own) under CACHE_DIR and sets fresh_root and fresh_release
#   fresh_debian_chroot COMMAND [VAR=VALUE ...]
#                              runs bash -c COMMAND in it as root, in an environment of its own
#   fresh_debian_cleanup       takes the root down (call it from the caller's EXIT trap)

fresh_debian_root() {
  fresh_cache=$(realpath -m "$1")
  fresh_release=${2:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
  mkdir -p "$fresh_cache/archives/partial"
  local base=$fresh_cache/$fresh_release-minbase.tar
  # Stages that start at once may share a cache: one of them makes the base, the others wait for it.
  (
    flock 9
    [[ ! -f $base ]] || exit 0
    local mirror staging
    mirror=$(grep -rh '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' |
      grep -i debian | grep -v security | head -n 1 || true)
    [[ -n $mirror ]] || mirror=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -n 1)
    [[ -n $mirror ]] || { echo "fresh-debian: no Debian mirror in this machine's apt sources" >&2; exit 1; }
    staging=$(mktemp -d "$fresh_cache/debootstrap.XXXX")
    echo "fresh-debian: making a minimal Debian $fresh_release from $mirror (once; kept in $base)"
    if ! debootstrap --variant=minbase "$fresh_release" "$staging" "$mirror" >"$base.log" 2>&1; then
      echo "fresh-debian: debootstrap failed: $(tail -n 5 "$base.log")" >&2
      rm -rf "$staging"
      exit 1
    fi
    tar -C "$staging" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$staging"
  ) 9>"$base.lock" || return 1
  fresh_root=$(mktemp -d "$fresh_cache/root.XXXX")
  tar -C "$fresh_root" -xf "$base"
  chmod 755 "$fresh_root" # as a machine's / is: every user may enter it
  cp /etc/resolv.conf "$fresh_root/etc/resolv.conf"
}

# Everything mounted here lives in a mount namespace of its own and goes away with it, also when the check
# is stopped halfway; so does every process started inside (a process namespace). The root is made a mount point of its own, as a booted machine's is, so that a command
# inside may make private mount namespaces too (the Wayland sessions' tests, a fresh Debian within). Where
# no namespace can be had, the mounts are made here and taken down by the cleanup.
fresh_debian_chroot() {
  local command=$1
  shift
  local namespace=(unshare --mount --propagation private --pid --fork --kill-child)
  "${namespace[@]}" true 2>/dev/null || namespace=()
  "${namespace[@]}" bash -c '
    set -e
    root=$1 archives=$2 command=$3
    shift 3
    mount --bind "$root" "$root"
    mount --make-private "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mount --rbind /sys "$root/sys"
    mount --make-rslave "$root/sys"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@" bash -c "$command"
  ' _ "$fresh_root" "$fresh_cache/archives" "$command" "$@" </dev/null
}

fresh_debian_cleanup() {
  [[ -n ${fresh_root:-} && -d $fresh_root ]] || return 0
  local mount
  for mount in $(awk -v root="$fresh_root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts |
    sort -r); do
    umount -l "$mount" || true
  done
  if grep -q " $fresh_root[ /]" /proc/mounts; then
    echo "fresh-debian: mounts remain under $fresh_root" >&2
  else
    rm -rf "$fresh_root"
  fi
}
