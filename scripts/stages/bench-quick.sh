#!/usr/bin/env bash
# The benchmark suite once through in its quick mode, so that it keeps working. Its figures fail
# nothing; a crash or a hang of the bench or of what it measures does.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/bench.sh --quick
