#!/usr/bin/env bash
# Installs the Debian 12 packages Zumbelo needs. The lists are in scripts/deps/, one file a purpose:
#   install-deps.sh            every list (what the test command needs)
#   install-deps.sh build ...  only the named lists
# Runs apt only when a package is missing; uses sudo when not run as root.
set -euo pipefail
deps=$(dirname "$0")/deps

lists=()
if [[ $# -eq 0 ]]; then
  lists=("$deps"/*.txt)
else
  for name in "$@"; do lists+=("$deps/$name.txt"); done
fi

packages=()
for list in "${lists[@]}"; do
  [[ -f $list ]] || { echo "install-deps.sh: no package list $list" >&2; exit 2; }
  read -r -a words <<<"$(sed 's/#.*//' "$list" | tr '\n' ' ')"
  packages+=("${words[@]}")
done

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
