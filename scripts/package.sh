#!/usr/bin/env bash
# Builds the Debian package BUILD_DIR/zumbelo_<version>_amd64.deb from the install rules and checks it
# with lintian (no errors allowed). When the Windows build exists (build-windows/bin/zumbelo.exe, or
# the exe ZUMBELO_WINDOWS_EXE names; empty for none), it also zips the exe with a README into
# BUILD_DIR/zumbelo-<version>-windows.zip, with the licence and the notices of what the exe links in.
#   package.sh [BUILD_DIR [CMAKE_OPTION ...]]     (build/ by default)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift $(($# > 0 ? 1 : 0))

scripts/install-deps.sh build desktop packaging
# As for a user's build: a packager's newer compiler must not fail it on a new warning.
scripts/build.sh "$dir" -DBUILD_TESTING=OFF -DZUMBELO_WERROR=OFF "$@"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)

rm -f "$dir"/zumbelo_*.deb
(cd "$dir" && cpack -G DEB -B "$PWD" >/dev/null)
deb=$dir/zumbelo_${version}_${arch}.deb
[[ -f $deb ]] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }
# lintian warns about running as root and then runs all the same.
lintian --fail-on error --tag-display-limit 0 "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "Debian package: $deb"
dpkg-deb --field "$deb" Depends

exe=${ZUMBELO_WINDOWS_EXE-build-windows/bin/zumbelo.exe}
if [[ -n $exe && -f $exe ]]; then
  zip=$dir/zumbelo-${version}-windows.zip
  staging=$(mktemp -d)
  trap 'rm -rf "$staging"' EXIT
  cp "$exe" "$staging/zumbelo.exe"
  # Notepad on older Windows shows a file without CR LF as one long line. The exe links the MinGW-w64
  # runtime and winpthreads in: their notices travel with it, beside the program's own licence.
  sed 's/$/\r/' "$dir/packaging/README-windows.txt" >"$staging/README.txt"
  sed 's/$/\r/' LICENSE >"$staging/LICENSE.txt"
  sed 's/$/\r/' packaging/windows/THIRD-PARTY-NOTICES.txt >"$staging/THIRD-PARTY-NOTICES.txt"
  rm -f "$zip"
  (cd "$staging" &&
    cmake -E tar cf "$OLDPWD/$zip" --format=zip zumbelo.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
  echo "Windows zip: $zip"
fi
