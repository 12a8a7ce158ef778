#!/usr/bin/env bash
# The installed program's command line as a shell sees it: exit statuses and which stream says what.
#   command_line.sh PROGRAM
set -uo pipefail
program=$1
fail() { echo "command_line: $*" >&2; exit 1; }

out=$("$program" --version 2>/dev/null) || fail "--version ended with $?"
[[ $out =~ ^zumbelo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"
"$program" --help | grep -q -- '--version' || fail "--help does not list --version"

# A refusal is status 2 and one short line, whatever the argument holds (up to the 128 KiB the system
# lets one argument have); none waits for a display.
long=$(head -c 120000 /dev/zero | tr '\0' x)
# Anything it does not understand is refused wherever it stands, also beside --help or --version; an
# option with a value comes once, or Qt and the program's own checks would each take another.
for args in "--no-such-option" "-stylesheet /dev/zero" "-platformpluginpath /tmp" "-sync" \
            $'--bad\noption' $'two\nlines' $'\e[2Jbogus' "$long" "-style $long" \
            "--help --bogus" "--version extra" "extra --version" "-display :0 --help -sync" \
            "-platform offscreen -platform vnc" "-platform xcb -platform offscreen" \
            "-display :0 -display :1" $'-display :0 --display :1\e]0;PWN\a'; do
  read -ra argv <<<"${args//$'\n'/$'\a'}"
  argv=("${argv[@]//$'\a'/$'\n'}")
  err=$(env -u DISPLAY timeout 10 "$program" "${argv[@]}" 2>&1 >/dev/null)
  status=$?
  shown=${args:0:40}
  [[ $status -eq 2 ]] || fail "${shown@Q} ended with $status, not 2: ${err:0:200}"
  [[ $(wc -l <<<"$err") -eq 1 ]] || fail "${shown@Q} printed more than one line: ${err:0:400}"
  ((${#err} <= 200)) || fail "${shown@Q} printed a line of ${#err} bytes"
  [[ $err != *[[:cntrl:]]* ]] || fail "${shown@Q} printed control characters: ${err@Q}"
done

# The help and the version that could not be written are a failure, said, as with any GNU program.
for option in --help --version; do
  err=$("$program" "$option" 2>&1 >/dev/full)
  status=$?
  [[ $status -eq 1 ]] || fail "$option to a full disk ended with $status, not 1"
  [[ $err == "zumbelo: write error: No space left on device" ]] || fail "$option to a full disk said '$err'"
done

# So are they on a closed stdout, though the program opens /dev/null on a closed standard stream.
for option in --help --version; do
  err=$("$program" "$option" 2>&1 >&-)
  status=$?
  [[ $status -eq 1 ]] || fail "$option to a closed stdout ended with $status, not 1"
  [[ $err == "zumbelo: write error: Bad file descriptor" ]] || fail "$option to a closed stdout said '$err'"
done

# -display is honoured: the program names the display it could not open.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" -display :no-such-display 2>&1)
[[ $err == *no-such-display* ]] || fail "-display was not honoured: $err"
echo "command_line: ok"
