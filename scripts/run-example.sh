#!/usr/bin/env bash
# Builds the command-line scanner alone (no tests, so no test toolchain) and
# scans the bundled example file. Says what it is doing while it installs,
# shows the build's progress every few seconds (its full output only when it
# fails), and ends with where the program is and what to try next.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
echo "run-example: checking the packages the build needs" >&2
scripts/install-deps.sh --program

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Shows the last "[ NN%]" line of the build at most every few seconds, and a
# line with the time taken when a step runs longer than that.
progress() {
  local line last="" shown=$SECONDS started=$SECONDS
  while true; do
    if IFS= read -r -t 5 line; then
      printf '%s\n' "$line" >>"$log"
      [[ $line =~ ^\[\ *[0-9]+%\] ]] && last=${line%%]*}]
      [ $((SECONDS - shown)) -lt 3 ] && continue
    elif [ $? -le 128 ]; then
      break  # the end of the build's output
    fi
    if [ $((SECONDS - shown)) -ge 3 ]; then
      echo "run-example: building ${last:-(configuring)} $((SECONDS - started)) s" >&2
      shown=$SECONDS
    fi
  done
}

echo "run-example: configuring and building wavelode-cli in build/native" >&2
start=$SECONDS
if ! { cmake --preset native -DWAVELODE_BUILD_TESTS=OFF &&
       cmake --build --preset native --target wavelode-cli; } 2>&1 | progress; then
  cat "$log" >&2
  echo "run-example: the build failed (its output is above)" >&2
  exit 2
fi
echo "run-example: built in $((SECONDS - start)) s" >&2
echo "run-example: scanning examples/example.bin" >&2
status=0
build/native/cli/wavelode-cli scan examples/example.bin "$@" || status=$?
cat >&2 <<MSG

run-example: the program is $root/build/native/cli/wavelode-cli
run-example: next, try: $root/build/native/cli/wavelode-cli show examples/example.bin --rank 1
MSG
exit "$status"
