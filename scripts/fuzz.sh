#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-asan/, the
# build whose tests scripts/sanitize.sh address runs, and runs each for
# SECONDS (default 60), starting from its input folder in the repository and
# from what earlier runs found (artifacts/fuzz/NAME/corpus).
# An input that breaks an invariant, crashes or takes more than 10 s is saved
# in artifacts/fuzz/NAME/ and the script fails; once the fault is mended, copy
# the input into the target's input folder, where every build's tests replay
# it. The targets run FUZZ_JOBS at a time (default 2, one per core).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

source scripts/sanitizers/configure.sh
folder=$(configure_sanitized address)
cmake --build "$folder" --target fuzz_targets -j2 | grep -v '^\[' || true

# fuzz_one NAME BINARY INPUTS: one target's run; fails if it found anything.
fuzz_one() {
  local name=$1 binary=$2 inputs=$3 work=artifacts/fuzz/$1 runs
  mkdir -p "$work/corpus"
  if "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/corpus" "$inputs" >"$work/log" 2>&1; then
    runs=$(grep -o 'number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $name passed, $runs runs in ${seconds}s"
  else
    echo "fuzz: $name FAILED, see $work/log; the input is in $work/" >&2
    grep -E 'invariant broken|ERROR: (AddressSanitizer|libFuzzer)|runtime error|Test unit written' "$work/log" >&2 || true
    return 1
  fi
}

jobs=${FUZZ_JOBS:-2} status=0 running=0
while read -r name binary inputs; do
  if (($#)) && [[ " $* " != *" $name "* ]]; then continue; fi
  if ((running == jobs)); then wait -n || status=1; running=$((running - 1)); fi
  fuzz_one "$name" "$binary" "$inputs" &
  running=$((running + 1))
done <"$folder/fuzz_targets.txt"
while ((running > 0)); do wait -n || status=1; running=$((running - 1)); done
exit $status
