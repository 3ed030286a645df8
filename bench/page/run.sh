#!/usr/bin/env bash
# Times views of the real window (WebKitGTK under Xvfb, driven like the e2e
# tests) on big projects. Each case is a file in bench/page/cases/ and prints its
# rows with a reference measured in the same run.
# Usage: bench/page/run.sh [CASE...]   (all cases by default; after scripts/build.sh)
# Environment: BENCH_DATA (where generated projects are kept between runs).
set -euo pipefail
cd "$(dirname "$0")/../.."
export PAGE_BENCH_CASES="$*"
exec bash scripts/e2e.sh "$PWD/bench/page/page.bench.js"
