#!/usr/bin/env bash
# The native side's formatter and linters in check mode; fails on any finding.
# clang-format checks the layout (.clang-format), scripts/check_layers.py the
# include arrows between the folders of src/, clang-tidy (.clang-tidy) every
# source that build/compile_commands.json compiles (run scripts/build.sh
# first), LINT_JOBS at a time (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp' 'bench/*.h')
echo "lint-native: clang-format on ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}" || status=1

echo "lint-native: include layers"
if ! layers=$(python3 scripts/check_layers.py); then
  echo "$layers"
  status=1
fi

if [[ ! -f build/compile_commands.json ]]; then
  echo "lint-native: build/compile_commands.json is missing; run scripts/build.sh" >&2
  exit 1
fi
mapfile -t units < <(git ls-files 'src/*.cpp' 'bench/*.cpp')
echo "lint-native: clang-tidy on ${#units[@]} files"
# clang-tidy counts the warnings it suppressed on stderr; only findings remain.
printf '%s\n' "${units[@]}" |
  xargs -P "${LINT_JOBS:-2}" -n 8 clang-tidy -p build --quiet 2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2) ||
  status=1
exit $status
