#!/usr/bin/env bash
# The installed program's command line as a shell sees it: exit statuses and which stream says what.
#   command_line.sh PROGRAM
set -uo pipefail
program=$1
fail() { echo "command_line: $*" >&2; exit 1; }

out=$("$program" --version 2>/dev/null) || fail "--version ended with $?"
[[ $out =~ ^zumbelo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"
"$program" --help | grep -q -- '--version' || fail "--help does not list --version"

err=$("$program" --no-such-option 2>&1 >/dev/null)
status=$?
[[ $status -eq 2 ]] || fail "an unknown option ended with $status, not 2"
[[ $(wc -l <<<"$err") -eq 1 ]] || fail "an unknown option printed more than one line: $err"

# -display is honoured: the program names the display it could not open.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" -display :no-such-display 2>&1)
[[ $err == *no-such-display* ]] || fail "-display was not honoured: $err"
echo "command_line: ok"
