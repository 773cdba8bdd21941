#!/usr/bin/env bash
# Builds the command-line scanner and scans the bundled example file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --native-only
cmake --preset native >/dev/null
cmake --build --preset native --target wavelode-cli >/dev/null
build/native/cli/wavelode-cli scan examples/example.bin "$@"
