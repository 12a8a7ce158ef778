#!/usr/bin/env bash
# Installs the Debian packages Zumbelo needs, on Debian 12 (bookworm) or 13 (trixie). The lists are in
# scripts/deps/, one file a purpose:
#   install-deps.sh                 every list (what the test command needs)
#   install-deps.sh build ...       only the named lists
#   install-deps.sh --print [LIST ...]
#                                   prints the packages those lists name on this release, installs nothing
# A line of a list names packages for every release; a line that starts with releases and a colon
# ("trixie: NAME ...", "bookworm,trixie: NAME ...") names them for those releases only, so a package
# renamed between releases is one such line for each, and a list for one release has only such lines.
# Runs apt only when a package is missing; uses sudo when not run as root.
set -euo pipefail
deps=$(dirname "$0")/deps

print_only=0
if [[ ${1:-} == --print ]]; then
  print_only=1
  shift
fi

lists=()
if [[ $# -eq 0 ]]; then
  lists=("$deps"/*.txt)
else
  for name in "$@"; do lists+=("$deps/$name.txt"); done
fi

release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# The packages a list names on this release, one a line.
packages_of() {
  sed 's/#.*//' "$1" | while read -r line; do
    if [[ $line =~ ^([a-z,]+):(.*)$ ]]; then
      [[ ,${BASH_REMATCH[1]}, == *,"$release",* ]] || continue
      line=${BASH_REMATCH[2]}
    fi
    for word in $line; do echo "$word"; done
  done
}

packages=()
for list in "${lists[@]}"; do
  [[ -f $list ]] || { echo "install-deps.sh: no package list $list" >&2; exit 2; }
  mapfile -t -O "${#packages[@]}" packages < <(packages_of "$list")
done

if [[ $print_only -eq 1 ]]; then
  [[ ${#packages[@]} -eq 0 ]] || printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${as_root[@]}" "${apt_get[@]}" update -qq
"${as_root[@]}" "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
