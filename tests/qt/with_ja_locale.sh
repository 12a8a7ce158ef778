#!/usr/bin/env bash
# Runs a command under LANG=ja_JP.UTF-8, with the locale generated into a private directory when the
# system lacks it, so the run never depends on or changes the system's locales.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  localedef -i ja_JP -f UTF-8 "$dir/ja_JP.UTF-8"
  export LOCPATH=$dir
fi
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$@"
