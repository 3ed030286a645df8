#!/usr/bin/env bash
# Measures the window: start to first paint, memory, a 20 MB answer.
# Usage: bench/shell/run.sh   (ROUNDS=N for more rounds; default 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bash scripts/e2e.sh "$PWD/bench/shell/shell.bench.js"
