#!/usr/bin/env bash
# Runs the end-to-end tests: the real program in a real window on a virtual
# display, driven by WebKitWebDriver from Node's test runner. Screenshots go to
# artifacts/e2e/. Extra arguments are passed to `node --test` (e.g. a file).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

[[ -x build/tallyra ]] || bash scripts/build.sh
[[ -d e2e/node_modules ]] || (cd e2e && npm ci --no-audit --no-fund --loglevel=error)

if [[ -z ${TALLYRA_E2E_DISPLAY_READY:-} ]]; then
  export TALLYRA_E2E_DISPLAY_READY=1
  mkdir -p artifacts/e2e
  # -noreset: the server would otherwise reset whenever its last client leaves
  # (between two tests), and a window starting during the reset finds no display.
  exec xvfb-run -a -e artifacts/e2e/xvfb.log -s "-screen 0 1920x1200x24 -noreset" bash "$0" "$@"
fi

# Never the real user's folders, for the driver nor for the program.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallyra-e2e-run-XXXXXX")
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CACHE_HOME=$scratch/home/.cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
export TALLYRA_BINARY=$root/build/tallyra TALLYRA_ARTIFACTS=$root/artifacts/e2e
mkdir -p "$TALLYRA_ARTIFACTS"

port=$(node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
# The driver log also holds the program's own output (kept for diagnosis).
WebKitWebDriver --host=127.0.0.1 --port="$port" >"$TALLYRA_ARTIFACTS/webdriver.log" 2>&1 &
driver=$!
cleanup() {
  kill "$driver" 2>/dev/null || true
  wait "$driver" 2>/dev/null || true
  # The web view's processes may still be writing their caches for a moment.
  rm -rf "$scratch" 2>/dev/null || { sleep 1; rm -rf "$scratch" || true; }
}
trap cleanup EXIT
for _ in $(seq 100); do
  node -e "require('net').connect($port,'127.0.0.1').on('connect',()=>process.exit(0)).on('error',()=>process.exit(1))" && break
  sleep 0.1
done
export TALLYRA_WEBDRIVER_URL=http://127.0.0.1:$port

cd e2e
if (($#)); then
  node --test --test-concurrency=1 "$@"
else
  node --test --test-concurrency=1 tests/
fi
