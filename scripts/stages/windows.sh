#!/usr/bin/env bash
# The Windows stage: cross-builds zumbelo.exe and the tests into build-windows/ and runs them under Wine,
# on a private X server with a window manager. The Wine prefix, its home folder and the screenshots the
# tests take stay inside build-windows/; everything started here is stopped at the end.
set -euo pipefail
trap 'echo "windows stage: \"$BASH_COMMAND\" failed (line $LINENO)" >&2' ERR
cd "$(dirname "$0")/../.."
scripts/install-deps.sh tests private-x windows-tests
scripts/build-windows.sh build-windows -DBUILD_TESTING=ON
root=$PWD/build-windows

export WINEPREFIX=$root/wine-prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe,mscoree,mshtml=d
export HOME=$root/wine-home  # whatever Wine or the X tools keep of their own
mkdir -p "$HOME"
rm -rf "$root/windows-screenshots"

workdir=$(mktemp -d)
pids=()
stop_all() {
  wineserver -k 2>/dev/null || true
  [[ -z ${wineserver_pid:-} ]] || wait "$wineserver_pid" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$workdir"
}
trap stop_all EXIT

source scripts/private-x.sh
start_private_x 1024x768

wineboot --init >"$workdir/wineboot.log" 2>&1 || { cat "$workdir/wineboot.log" >&2; exit 1; }
wineserver -w  # wineboot finishes setting up the prefix after it returns
# Windows' Japanese faces are not there: the program's faces and the menu's (Tahoma) come from the IPA
# fonts instead. A .reg file in UTF-16, so the Japanese face names reach the registry whatever the locale;
# FACE=- takes a face out.
#   font_substitutes FACE=SUBSTITUTE|FACE=- ...
font_substitutes() {
  local pair value
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for pair in "$@"; do
      value=${pair#*=}
      [[ $value == - ]] || value="\"$value\""
      printf '"%s"=%s\r\n' "${pair%%=*}" "$value"
    done
  } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$workdir/fonts.reg"
  wine regedit /S "$(winepath -w "$workdir/fonts.reg")"
}
mincho=('ＭＳ 明朝=IPAMincho' 'MS Mincho=IPAMincho' 'ＭＳ Ｐ明朝=IPAPMincho' 'MS PMincho=IPAPMincho')
font_substitutes 'ＭＳ ゴシック=IPAGothic' 'MS Gothic=IPAGothic' 'ＭＳ Ｐゴシック=IPAPGothic' 'MS PGothic=IPAPGothic' \
  'MS UI Gothic=IPAPGothic' "${mincho[@]}"
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif'; do
  wine reg add "$link" /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null
done
wineserver -w
# One wineserver at a time kept up, ended with the stage: a test's Wine never finds the last one going
# away.
wineserver_pid=
start_wineserver() {
  wineserver -f -p &
  wineserver_pid=$!
}
start_wineserver

# Wine takes the scale from the registry, and newer Wine reads it once, when its session starts: each
# new scale gets a new wineserver.
desktop_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wineserver -k 2>/dev/null || true  # SIGINT first: it writes the registry out as it ends
  wait "$wineserver_pid" 2>/dev/null || true
  start_wineserver
  # The session's own processes start with its first program: here, not within a test's time.
  wine reg query 'HKCU\Control Panel\Desktop' /v LogPixels >/dev/null
}
desktop_dpi 96

cd "$root"
status=0
ctest --output-on-failure --parallel "${ZUMBELO_TEST_JOBS:-$(nproc)}" || status=$?
# The program's windows and a whole draw again at 125 %, 150 % and 200 %.
for dpi in 120 144 192; do
  desktop_dpi "$dpi"
  ZUMBELO_EXPECT_DPI=$dpi ctest --output-on-failure -R '^(RunningProgram\.|EndToEnd\.ADraw)' || status=$?
done
desktop_dpi 96
# The version dialog's title face on a Windows without the Mincho faces.
no_mincho=("${mincho[@]/=*/=-}")
font_substitutes "${no_mincho[@]}"
ZUMBELO_NO_MINCHO=1 ctest --output-on-failure -R '^TitleFace\.' || status=$?
font_substitutes "${mincho[@]}"

# The screenshots the tests took, as PNG, also when a test failed.
for bmp in windows-screenshots/*.bmp; do
  [[ -e $bmp ]] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"
done
echo "Screenshots: build-windows/windows-screenshots/"
exit "$status"
