#!/usr/bin/env bash
# The package stage: builds the Debian package into build-package/, checks it with lintian, and installs,
# runs and purges it in a fresh Debian 12 chroot (its base system cached in build-package/fresh-debian/).
# The Windows zip is made of a stand-in exe: the Windows stage builds the real one at the same time.
set -euo pipefail
cd "$(dirname "$0")/../.."
mkdir -p build-package
stand_in=build-package/stand-in-zumbelo.exe
printf 'MZ stand-in for zumbelo.exe\n' >"$stand_in"
ZUMBELO_WINDOWS_EXE=$stand_in scripts/package.sh build-package
tests/package/check_windows_zip.sh build-package/zumbelo-*-windows.zip "$stand_in"
tests/package/fresh_install.sh build-package/zumbelo_*_amd64.deb build-package/fresh-debian
