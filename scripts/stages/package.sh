#!/usr/bin/env bash
# The package stage: builds the Debian package into build-package/, checks it with lintian, checks the
# licence it and the Windows zip carry, and installs, runs and purges it in a fresh Debian 12 chroot (its
# base system cached in build-package/fresh-debian/).
# The Windows zip is made of a stand-in exe: the Windows stage builds the real one at the same time.
set -euo pipefail
cd "$(dirname "$0")/../.."
mkdir -p build-package
stand_in=build-package/stand-in-zumbelo.exe
printf 'MZ stand-in for zumbelo.exe\n' >"$stand_in"
# First with the autostart entry, which lintian must pass as a conffile of /etc/xdg/autostart; then the
# package as it is shipped.
ZUMBELO_WINDOWS_EXE= scripts/package.sh build-package -DZUMBELO_AUTOSTART=ON
dpkg-deb --contents build-package/zumbelo_*_amd64.deb | grep ' \./etc/xdg/autostart/org\.zumbelo\.Zumbelo\.desktop$' >/dev/null
ZUMBELO_WINDOWS_EXE=$stand_in scripts/package.sh build-package -DZUMBELO_AUTOSTART=OFF
tests/package/check_windows_zip.sh build-package/zumbelo-*-windows.zip "$stand_in"
tests/package/check_deb_licence.sh build-package/zumbelo_*_amd64.deb
tests/package/fresh_install.sh build-package/zumbelo_*_amd64.deb build-package/fresh-debian
