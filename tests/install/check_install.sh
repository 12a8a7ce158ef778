#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR as a distribution would (prefix /usr) and checks what a
# desktop reads from it: the program, its desktop entry, icon theme, AppStream metainfo, man page and
# the optional autostart entry, each with the validator the desktops themselves trust.
#   check_install.sh BUILD_DIR
set -uo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "check_install: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null || { echo "check_install: install failed" >&2; exit 1; }
usr=$dest/usr
app_id=org.zumbelo.Zumbelo
desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml

[[ -x $usr/bin/zumbelo ]] || fail "no bin/zumbelo"
[[ $("$usr/bin/zumbelo" --version) == "zumbelo "* ]] || fail "the installed program does not tell its version"

# The desktop entry: clean for desktop-file-validate (which prints nothing then), and the keys menus show.
[[ -f $desktop ]] || fail "no desktop entry"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[[ -z $report ]] || fail "desktop-file-validate: $report"
# Amusement alone would leave it in a menu's catch-all section; Game is its main category.
for line in "Name=Zumbelo" "Categories=Game;Amusement;" "Terminal=false" "Exec=zumbelo" "Icon=zumbelo"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
for key in "Name\[ja\]" "Comment" "Comment\[ja\]"; do
  grep -qE "^$key=.+" "$desktop" || fail "the desktop entry lacks $key"
done
# A keyboard user's way to the menu, from the launcher or a shortcut bound to it.
action=$(sed -n '/^\[Desktop Action open-menu\]$/,/^\[/p' "$desktop")
grep -qxF "Actions=open-menu;" "$desktop" || fail "the desktop entry offers no action"
for line in "Name[ja]=メニューを開く" "Exec=zumbelo --menu"; do
  grep -qxF "$line" <<<"$action" || fail "the desktop entry's menu action lacks $line"
done

# The icon theme: every size a desktop asks for, square, with a see-through ground and an opaque tablet.
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/zumbelo.png
  [[ -f $png ]] || { fail "no ${size}px icon"; continue; }
  read -r w h corner centre < <(convert "$png" -format '%w %h %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]\n' info:)
  [[ "$w $h" == "$size $size" ]] || fail "the ${size}px icon is ${w}x${h}"
  [[ $corner == 0 && $centre == 1 ]] || fail "the ${size}px icon's alpha is $corner at a corner, $centre inside"
done
svg=$usr/share/icons/hicolor/scalable/apps/zumbelo.svg
python3 - "$svg" <<'PY' || fail "the scalable icon is not a 32 x 32 SVG of squares"
import sys, xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
rects = svg.findall("{http://www.w3.org/2000/svg}rect")
assert svg.get("viewBox") == "0 0 32 32" and len(rects) > 50, (svg.get("viewBox"), len(rects))
assert all(0 <= int(r.get("x")) < 32 and 0 <= int(r.get("y")) < 32 for r in rects)
PY

# AppStream: valid offline, and it names the desktop entry it belongs to.
# The project publishes no homepage to name: newer validators warn of that, and only that one warning
# is let pass.
if ! report=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  grep -q '^W: .*: url-homepage-missing$' <<<"$report" && ! grep -E '^[EW]: ' <<<"$report" | grep -qv ': url-homepage-missing$' ||
    fail "appstreamcli validate: $report"
fi
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"

# The man page: groff finds nothing to warn about, and whatis can read its NAME line.
man=$usr/share/man/man1/zumbelo.1.gz
report=$(zcat "$man" | groff -man -ww -z -Tutf8 2>&1)
[[ -z $report ]] || fail "groff: $report"
lexgrog "$man" | grep -q "zumbelo - a fortune-slip charm" || fail "whatis cannot read the man page's NAME"

# The package's documents; the licence is MIT, in the copyright file and for software centres alike.
[[ -f $usr/share/doc/zumbelo/copyright ]] || fail "no copyright file"
grep -qx "License: Expat" "$usr/share/doc/zumbelo/copyright" || fail "the copyright file grants no MIT (Expat) licence"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo names no MIT licence"
gzip -t "$usr/share/doc/zumbelo/changelog.gz" || fail "the changelog is not gzip"

# The autostart entry, on request: the same desktop entry in the system's autostart folder, the one
# sessions read, whatever the prefix, and nothing else.
for prefix in /usr /usr/local /opt/zumbelo; do
  into=$dest/autostart$prefix
  DESTDIR=$into cmake --install "$build" --component autostart --prefix "$prefix" >/dev/null ||
    { fail "no autostart component"; continue; }
  installed=$(cd "$into" && find . -type f)
  [[ $installed == "./etc/xdg/autostart/$app_id.desktop" ]] ||
    fail "with the prefix $prefix the autostart component installs: ${installed:-nothing}"
  autostart=$into/etc/xdg/autostart/$app_id.desktop
  [[ ! -f $autostart ]] || cmp -s "$autostart" "$desktop" || fail "the autostart entry is not the desktop entry"
  [[ ! -f $autostart ]] || report=$(desktop-file-validate "$autostart" 2>&1) || fail "autostart entry: $report"
done

[[ $failures -eq 0 ]] || exit 1
echo "check_install: ok"
