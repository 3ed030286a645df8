#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test: the native tests (the
# fuzz targets' inputs replayed among them), the Debian package's checks
# (scripts/check_package.sh, made from the same build), the front end's tests and the
# end-to-end tests, and the native tests again built with AddressSanitizer +
# UndefinedBehaviorSanitizer (all of them) and with ThreadSanitizer (those
# labelled "threads"), then each fuzz target for 20 s. TALLYRA_SANITIZERS=0
# leaves out the sanitizer and fuzz parts (two more builds, about 12 minutes
# on two cores). Ends with the time each part took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
bash scripts/setup.sh
bash scripts/build.sh
report=("setup and build: $((SECONDS - start)) s")
status=0

# part NAME COMMAND...: runs one part; notes its time and whether it passed.
part() {
  local name=$1 began=$SECONDS verdict=passed
  shift
  "$@" || { verdict=FAILED; status=1; }
  report+=("$name: $((SECONDS - began)) s, $verdict")
}

part "formatters and linters" bash scripts/lint.sh
part "native tests" bash -c 'cd build && ctest --output-on-failure -j2 --timeout 900'
part "Debian package" bash scripts/check_package.sh
if [[ ${TALLYRA_SANITIZERS:-1} == 1 ]]; then
  part "ASan + UBSan build and tests" bash scripts/sanitize.sh address
  part "TSan build and tests" bash scripts/sanitize.sh thread
  part "fuzz targets, 20 s each" bash scripts/fuzz.sh 20
fi
if [[ -f ui/package.json ]]; then part "front end tests" bash -c 'cd ui && npm test --silent'; fi
if [[ -x scripts/e2e.sh ]]; then part "end-to-end tests" bash scripts/e2e.sh; fi

echo
printf 'test: %s\n' "${report[@]}" "total: $((SECONDS - start)) s"
exit $status
