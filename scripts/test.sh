#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native
# suite under AddressSanitizer/UBSan, then the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset native-sanitize >/dev/null
cmake --build --preset native-sanitize
ctest --preset native-sanitize

cmake --preset win32 >/dev/null
cmake --build --preset win32
scripts/with-wine.sh ctest --preset win32
