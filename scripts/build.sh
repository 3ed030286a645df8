#!/usr/bin/env bash
# Configures and builds everything into build/ (the front end first, once it exists).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -f ui/package.json ]]; then (cd ui && npm run --silent build); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build
