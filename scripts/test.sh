#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native
# suite under AddressSanitizer/UBSan, a short run of every fuzz target, then
# the Windows build under Wine: the 32-bit programs as shipped, or, where no
# Wine here can run them, the x86_64 build (scripts/with-wine.sh decides
# which, and says so).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The formatter and shellcheck first: a failure there costs seconds, not a build.
scripts/format.sh --check

# The browser page first: the native build embeds it for scan --html, and
# its tests (browser_page) run with the native ones.
start=$EPOCHSECONDS
cmake --preset wasm -DWAVELODE_WERROR=ON >/dev/null
cmake --build --preset wasm
echo "WebAssembly build: $((EPOCHSECONDS - start)) s"

cmake --preset native-sanitize -DWAVELODE_WERROR=ON >/dev/null
cmake --build --preset native-sanitize
ctest --preset native-sanitize

# Every libFuzzer target gets a short run (WAVELODE_FUZZ_SECONDS each).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

cmake --preset win32 -DWAVELODE_WERROR=ON >/dev/null
cmake --build --preset win32
windows=win32
if [ "$(scripts/with-wine.sh --way)" = x86_64 ]; then
  # The shipped program is then only read statically.
  ctest --preset win32 -R '^shell_resources$'
  scripts/install-deps.sh --x86_64
  cmake --preset win64 >/dev/null
  cmake --build --preset win64
  windows=win64
fi
start=$EPOCHSECONDS
scripts/with-wine.sh ctest --preset "$windows"
echo "Windows tests ($windows build): $((EPOCHSECONDS - start)) s, Wine prefix included"
