#!/usr/bin/env bash
# Makes the Debian package build/tallyra_VERSION_amd64.deb with CPack: the
# binary in /usr/bin, the window's and browser mode's modules in
# /usr/lib/tallyra/modules, the entry, the icon, the manual page, the
# copyright file and the changelog; Depends computed from the shared
# libraries the binary and the modules link (dpkg-shlibdeps).
#
# The package is made from build/, configured as scripts/build.sh configures
# it: optimised (-O2) with debug information, as Debian builds its own
# packages, and stripped by CPack on the way into the package. So the test
# command, which has just built build/, packages that very binary instead of
# building the program a second time.
#
# Usage: bash scripts/package.sh [--no-build]
#   --no-build  package build/ as it is (it must hold a built `tallyra`)
# Environment: BUILD_TYPE (RelWithDebInfo), as for scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} != --no-build ]]; then
  bash scripts/setup.sh
  if [[ -f ui/package.json ]]; then (cd ui && npm run --silent build); fi
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build build --target tallyra package_documents
elif [[ ! -x build/tallyra ]]; then
  echo "package: build first (scripts/build.sh), or run without --no-build" >&2
  exit 1
else
  cmake --build build --target package_documents >/dev/null
fi

rm -f build/tallyra_*.deb
# CPack talks a lot; its words are shown only when it fails.
if ! (cd build && cpack -G DEB > cpack.log 2>&1); then
  cat build/cpack.log >&2
  exit 1
fi
ls build/tallyra_*_amd64.deb
