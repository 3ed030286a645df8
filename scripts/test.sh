#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
status=0
(cd build && ctest --output-on-failure -j2 --timeout 900) || status=1
if [[ -f ui/package.json ]]; then (cd ui && npm test --silent) || status=1; fi
if [[ -x scripts/e2e.sh ]]; then bash scripts/e2e.sh || status=1; fi
exit $status
