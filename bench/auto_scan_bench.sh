#!/usr/bin/env bash
# Times an auto scan of a generated home folder (200 repositories among
# 200,000 folders) with 1 and with 2 data-parallel pool threads.
# Usage: bench/auto_scan_bench.sh [RUNS]   (build/tallyra must exist)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
data=${BENCH_DATA:-/tmp/tallyra-bench}
home=$data/fake-home
if [[ ! -f $home/.ready ]]; then
  rm -rf "$home"
  python3 bench/make_fake_home.py "$home" 200000 200
  touch "$home/.ready"
fi
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

find "$home" -type d >/dev/null  # warm the cache
HOME=$home XDG_CONFIG_HOME=$config RUNS=$runs python3 - <<'PY'
import json, os, subprocess, time
runs = int(os.environ["RUNS"])
def best(threads):
    env = dict(os.environ, TALLYRA_POOL_THREADS=str(threads))
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        out = subprocess.run(["build/tallyra", "invoke", "auto_scan_projects"], env=env,
                             check=True, capture_output=True).stdout
        times.append(time.perf_counter() - start)
    return min(times), len(json.loads(out))
one, found = best(1)
two, _ = best(2)
print("%-28s %8.3f s" % ("auto scan, 1 pool thread", one))
print("%-28s %8.3f s" % ("auto scan, 2 pool threads", two))
print("speed-up 2 vs 1 threads: %.2fx; projects found: %d" % (one / two, found))
PY
