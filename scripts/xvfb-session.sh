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

# shellcheck source=scripts/private-x.sh
source "$(dirname "$0")/private-x.sh"
workdir=$(mktemp -d)  # 0700: also the runtime directory Qt asks for
pids=()
trap 'stop_pids; rm -rf "$workdir"' EXIT
start_private_x 1024x768
export XDG_RUNTIME_DIR=$workdir

"$@" &
pids+=($!)
sleep "$seconds"
kill -0 "${pids[-1]}" 2>/dev/null || { echo "$1 ended early" >&2; exit 1; }

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
