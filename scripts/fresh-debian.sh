# Sourced by the checks that need a brand-new minimal Debian 12, as a new user's machine would be (a
# debootstrap chroot): the package stage installs the package there, the run-command stage runs the run
# command there. Needs root and a Debian mirror. The base system and the downloaded packages are kept
# in CACHE_DIR for the next run; each root starts from a clean copy of the base.
#   fresh_debian_root CACHE_DIR          makes a fresh root under CACHE_DIR and sets fresh_root
#   fresh_debian_chroot COMMAND [VAR=VALUE ...]
#                                        runs bash -c COMMAND in it as root, in an environment of its own
#   fresh_debian_cleanup                 takes the root down (call it from the caller's EXIT trap)

fresh_debian_root() {
  fresh_cache=$(realpath -m "$1")
  mkdir -p "$fresh_cache/archives/partial"
  local base=$fresh_cache/bookworm-minbase.tar
  if [[ ! -f $base ]]; then
    local mirror staging
    mirror=$(grep -rh '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' |
      grep -i debian | grep -v security | head -n 1 || true)
    [[ -n $mirror ]] || mirror=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -n 1)
    [[ -n $mirror ]] || { echo "fresh-debian: no Debian mirror in this machine's apt sources" >&2; return 1; }
    staging=$(mktemp -d "$fresh_cache/debootstrap.XXXX")
    echo "fresh-debian: making a minimal Debian 12 from $mirror (once; kept in $base)"
    if ! debootstrap --variant=minbase bookworm "$staging" "$mirror" >"$fresh_cache/debootstrap.log" 2>&1; then
      echo "fresh-debian: debootstrap failed: $(tail -n 5 "$fresh_cache/debootstrap.log")" >&2
      rm -rf "$staging"
      return 1
    fi
    tar -C "$staging" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$staging"
  fi
  fresh_root=$(mktemp -d "$fresh_cache/root.XXXX")
  tar -C "$fresh_root" -xf "$base"
  cp /etc/resolv.conf "$fresh_root/etc/resolv.conf"
}

# Everything mounted here lives in a mount namespace of its own and goes away with it, also when the
# check is stopped halfway. Inside a chroot (a fresh machine of its own, say) the root is no mount point
# and no private namespace can be had: the mounts are then made here and taken down by the cleanup.
fresh_debian_chroot() {
  local command=$1
  shift
  local namespace=(unshare --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null || namespace=()
  "${namespace[@]}" bash -c '
    set -e
    root=$1 archives=$2 command=$3
    shift 3
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@" bash -c "$command"
  ' _ "$fresh_root" "$fresh_cache/archives" "$command" "$@" </dev/null
}

fresh_debian_cleanup() {
  [[ -n ${fresh_root:-} && -d $fresh_root ]] || return 0
  local mount
  for mount in $(awk -v under="$fresh_root/" 'index($2, under) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount -l "$mount" || true
  done
  if grep -q " $fresh_root" /proc/mounts; then
    echo "fresh-debian: mounts remain under $fresh_root" >&2
  else
    rm -rf "$fresh_root"
  fi
}
