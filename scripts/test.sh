#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native
# suite under AddressSanitizer/UBSan, a short run of every fuzz target, then
# the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset native-sanitize >/dev/null
cmake --build --preset native-sanitize
ctest --preset native-sanitize

# Every libFuzzer target gets a short run (WAVELODE_FUZZ_SECONDS each).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

cmake --preset win32 >/dev/null
cmake --build --preset win32
scripts/with-wine.sh ctest --preset win32
