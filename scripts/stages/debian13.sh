#!/usr/bin/env bash
# The test command again on Debian 13 (trixie), in a fresh minimal chroot of it, as a new machine of that
# release would be: it installs every package list that applies there, then runs these stages at once
# with that release's compilers, Qt, desktops, MinGW-w64 and Wine: the build with its whole CTest suite
# (the real-window tests on Debian 13's own desktops), the Windows build under Wine, the package built
# there for that release and installed, run and purged in a fresh Debian 13 of its own, and the run
# command in another. Their logs are kept in build-debian13/build-logs/, the run command's pictures in
# build-debian13/pictures/; the base system and the downloads in build-debian13/fresh-debian/. Needs root
# and a Debian mirror.
set -euo pipefail
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "$@"  # the chroot needs root, as installing packages does
cd "$(dirname "$0")/../.."
release=trixie
stages=(build-and-test windows package run-command)
out=build-debian13

# shellcheck source=scripts/fresh-debian.sh
source scripts/fresh-debian.sh
trap fresh_debian_cleanup EXIT
fresh_debian_root "$out/fresh-debian" "$release"
project=$fresh_root/src/project
# The tree as it stands, without any build folder.
mkdir -p "$project"
shopt -s dotglob
for entry in *; do
  [[ $entry == .git || $entry == build* ]] || cp -a "$entry" "$project/"
done
shopt -u dotglob

status=0
fresh_debian_chroot 'cd /src/project && scripts/install-deps.sh >/dev/null' || status=$?
if [[ $status -eq 0 ]]; then
  # The fresh Debians made inside (the package's, the run command's) start from this base and these
  # downloads rather than fetching them again.
  for cache in build-package/fresh-debian build-run-command/fresh-debian; do
    mkdir -p "$project/$cache/archives/partial"
    ln "$fresh_cache/$release-minbase.tar" "$project/$cache/"
    find "$fresh_cache/archives" -maxdepth 1 -name '*.deb' -exec ln -t "$project/$cache/archives" {} +
  done
  fresh_debian_chroot "cd /src/project && scripts/test.sh ${stages[*]}" CI="${CI:-}" \
    ZUMBELO_BUILD_JOBS="${ZUMBELO_BUILD_JOBS:-$(nproc)}" ZUMBELO_TEST_JOBS="${ZUMBELO_TEST_JOBS:-$(nproc)}" ||
    status=$?
fi

# What the stages leave to look at, also when one failed.
rm -rf "$out/build-logs" "$out/pictures"
[[ ! -d $project/build-logs ]] || cp -r "$project/build-logs" "$out/"
[[ ! -d $project/build-run-command/pictures ]] || cp -r "$project/build-run-command/pictures" "$out/"
[[ $status -eq 0 ]] || { echo "debian13: the test command failed on a fresh Debian 13 ($status)" >&2; exit 1; }
echo "debian13: the stages passed on a fresh Debian 13: ${stages[*]}"
