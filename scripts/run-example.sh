#!/usr/bin/env bash
# Builds the command-line scanner and scans the bundled example file. Says in
# a line what it is doing while it installs and builds; the build's own output
# is shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "run-example: checking the packages the build needs" >&2
scripts/install-deps.sh --native-only
echo "run-example: building wavelode-cli (build/native)" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset native && cmake --build --preset native --target wavelode-cli; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run-example: the build failed" >&2
  exit 2
fi
echo "run-example: scanning examples/example.bin" >&2
build/native/cli/wavelode-cli scan examples/example.bin "$@"
