#!/usr/bin/env bash
# Builds the browser app (the wasm preset; SDL2 and the font engine come from a cache after
# the first build on a machine) and runs the browser tests in Chromium against it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
echo "test_web: the browser's libraries (built from Debian's sources the first time, then cached)"
if ! bash tools/build_wasm_deps.sh >"$log" 2>&1; then
  tail -60 "$log"
  exit 1
fi
echo "test_web: configuring and building the wasm preset"
if ! { cmake --preset wasm && cmake --build --preset wasm; } >"$log" 2>&1; then
  tail -60 "$log"
  exit 1
fi
# The compiler's and the linker's own warnings, as the native builds allow none.
if grep -E '([0-9]+:[0-9]+: |em\+\+: |emcc: |wasm-ld: )(warning|error)' "$log"; then
  echo "test_web: the browser build is not warning-free"
  exit 1
fi
[ -d tests/web/node_modules/playwright-core ] || { echo "test_web: run tools/setup.sh first (npm ci in tests/web)"; exit 1; }
KUIS_WEB_DIR="$root/build/wasm/web" node --test --test-timeout=300000 --test-reporter=spec tests/web/
