#!/usr/bin/env bash
# Builds the native side with sanitizers in a folder of its own and runs its
# tests there; any report ends the program that made it, so its test fails.
#   scripts/sanitize.sh address   ASan + UBSan, every test             (build-asan/)
#   scripts/sanitize.sh thread    TSan, the tests labelled "threads"   (build-tsan/)
# How each is configured: scripts/sanitizers/configure.sh.
# Programs the tests start (the door, browser mode) are the sanitized build
# too. Suppressions, each with its reason, are in scripts/sanitizers/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:?usage: scripts/sanitize.sh address|thread}
suppressions=$PWD/scripts/sanitizers
source scripts/sanitizers/configure.sh
case $kind in
  address)
    selection=()
    # Browser mode's tests add full stacks on allocation (src/browser/CMakeLists.txt).
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
    ;;
  thread)
    # The door processes racing on a document are ordered by its file lock,
    # which TSan cannot see across processes; that test's own threads only
    # wait for the children, and its 440 program starts under TSan take minutes.
    selection=(-L threads -E '^Concurrency\.ProcessesLoseNoProjectChange$')
    # atexit_sleep_ms=0: TSan otherwise waits a second at every exit for late
    # reports, which the tests that time a program's stop would count.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:atexit_sleep_ms=0:suppressions=$suppressions/tsan.supp:print_suppressions=0"
    ;;
  *) echo "usage: scripts/sanitize.sh address|thread" >&2; exit 2 ;;
esac

folder=$(configure_sanitized "$kind")
cmake --build "$folder" -j2 >"$folder/build.log" 2>&1 || { tail -40 "$folder/build.log"; exit 1; }
cd "$folder"
ctest --output-on-failure -j2 --timeout 900 "${selection[@]}"
