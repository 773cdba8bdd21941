#!/usr/bin/env bash
# Runs the whole Windows suite of a built preset several times in a row, to
# show that it passes every time and never hangs (ctest's per-test timeouts
# bound a hang). The runs share one Wine prefix, made by the first run.
# Usage: scripts/wine-soak.sh [RUNS [PRESET]]   (default: 10 win32)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
runs=${1:-10}
preset=${2:-win32}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/wavelode-soak.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
log_dir=build/$preset/soak
mkdir -p "$log_dir"

failures=0
for run in $(seq "$runs"); do
  start=$EPOCHREALTIME
  WAVELODE_KEEP_PREFIX=$prefix/wine scripts/with-wine.sh ctest --preset "$preset" >"$log_dir/run$run.log" 2>&1
  status=$?
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  summary=$(grep -E 'tests passed|tests failed out of' "$log_dir/run$run.log" | tail -1)
  echo "run $run: ${seconds} s, ${summary:-no ctest summary} (log $log_dir/run$run.log)"
  [ "$status" -eq 0 ] || failures=$((failures + 1))
done
echo "$((runs - failures)) of $runs runs passed"
[ "$failures" -eq 0 ]
