#!/usr/bin/env bash
# How high the packed layouts' list reaches on data that holds no sets: the
# best index the default list would show (every set listed, from index 200)
# and how many sets fall in each band of 10 from 300 up, per layout. The
# packed layouts' default --min-score must lie above the best of these.
# Usage: scripts/packed-indices.sh WAVELODE_CLI FILE|FOLDER...
#   e.g. head -c 256M /dev/urandom > /tmp/random.bin
#        scripts/packed-indices.sh build/native/cli/wavelode-cli /tmp/random.bin /usr/lib/x86_64-linux-gnu
set -euo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 WAVELODE_CLI FILE|FOLDER..." >&2
  exit 2
fi
cli=$1
shift

for layout in packed-hi packed-lo; do
  # Exit status 1 means no file had a set, 2 that some could not be read
  # (named on stderr): what the others listed still counts.
  { "$cli" scan -r --layout "$layout" --min-score 200 --limit 0 --table "$@" || true; } |
    awk -F'\t' -v layout="$layout" '
      { sets++; band = int($5 / 10) * 10; if (band >= 300) count[band]++
        if ($5 > best) { best = $5; where = $1 " at " $3 } }
      END {
        printf "%s: %d sets listed from index 200, the best %d (%s)\n", layout, sets, best, where
        for (band = 300; band <= best; band += 10) if (count[band]) printf "  %d-%d\t%d\n", band, band + 9, count[band]
      }'
done
