#!/usr/bin/env bash
# The package stage: builds the Debian package into build-package/, checks it with lintian, and installs,
# runs and purges it in a fresh Debian 12 chroot (its base system cached in build-package/fresh-debian/).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/package.sh build-package -DZUMBELO_BUILD_TESTS=OFF
tests/package/fresh_install.sh build-package/zumbelo_*_amd64.deb build-package/fresh-debian
