#!/usr/bin/env bash
# The formatters and linters of both languages, in check mode: fails on any
# finding. The native half needs build/compile_commands.json (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if [[ -x scripts/lint-native.sh ]]; then bash scripts/lint-native.sh || status=1; fi
(cd ui && npm run --silent lint) || status=1
exit $status
