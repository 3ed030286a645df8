#!/usr/bin/env bash
# Measures the Home HQ over many saved projects of real size in the real window,
# against running the same commands one after another from the command line, and
# how soon the stored aggregate is on screen after a start.
# Usage: bench/home/run.sh
#   PROJECTS=20 COMMITS=1500 FILES=2000 ROUNDS=2 STARTS=3 (defaults)
#   BENCH_DATA=/tmp/tallyra-bench keeps the generated repository between runs.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bash scripts/e2e.sh "$PWD/bench/home/home.bench.js"
