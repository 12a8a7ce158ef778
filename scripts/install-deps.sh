#!/usr/bin/env bash
# Installs the Debian 12 packages Zumbelo needs to build, run and be tested. Runs apt only when a
# package is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config libgtest-dev
  # the desktop backend
  qt6-base-dev libxcb1-dev libxcb-shape0-dev
  # Japanese faces for the slip, the menu and the dialog
  fonts-ipafont-gothic fonts-ipafont-mincho
  # real-window tests and the headless run: an X server, a window manager and tools to look at them
  xvfb xauth openbox x11-utils xdotool imagemagick python3 python3-xlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
