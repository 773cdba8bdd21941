#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native
# suite under AddressSanitizer/UBSan, a short run of every fuzz target, and,
# beside them, the Windows build under Wine: the 32-bit programs as shipped,
# or, where no Wine here can run them, the x86_64 build (scripts/with-wine.sh
# decides which, and says so). Every stage runs, even after one failed; the
# summary at the end gives each stage's result and time, then, as the last
# line, "N passed, N failed" over the test cases of all stages. Exit status 1
# when anything failed or a stage could not run.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

if ! scripts/install-deps.sh; then
  echo "test: scripts/install-deps.sh failed: nothing was built or tested" >&2
  exit 1
fi

results=$(mktemp -d "${TMPDIR:-/tmp}/wavelode-test.XXXXXX")
trap 'rm -rf "$results"' EXIT
# Each CTest run writes a JUnit file with the whole output of every test, so
# that the cases of a GoogleTest program and the checks of a script are counted.
ctest_counted() {
  ctest --output-junit "$results/$1.xml" --test-output-size-passed 4000000 \
    --test-output-size-failed 4000000 "${@:2}"
}

# A stage function returns 0 (passed), 1 (failed) or 2 (could not run:
# skipped, which fails the whole run all the same), and
# may say how many cases passed and failed with `cases P F [S]`, or point
# to JUnit files with `cases_from FILE...`; else it counts as one case.
cases() { stage_passed=$1 stage_failed=$2 stage_skipped=${3:-0}; }
cases_from() {
  local counts
  counts=$(scripts/count-tests.py "$@") || counts="0 1 0"
  # shellcheck disable=SC2086  # three numbers
  cases $counts
}

stage_format() {
  local out status
  out=$(scripts/format.sh --check 2>&1 </dev/null)
  status=$?
  printf '%s\n' "$out"
  local counts
  counts=$(sed -n 's/^format: \([0-9]*\) files checked, \([0-9]*\) with findings$/\1 \2/p' <<<"$out")
  [ -n "$counts" ] && cases "$((${counts% *} - ${counts#* }))" "${counts#* }"
  [ "$status" -eq 2 ] && return 2
  [ "$status" -eq 0 ]
}

# The browser page first: the native build embeds it for scan --html, and
# its tests (browser_page) run with the native ones.
stage_web() {
  cmake --preset wasm -DWAVELODE_WERROR=ON >/dev/null && cmake --build --preset wasm
}

stage_native() {
  cmake --preset native-sanitize -DWAVELODE_WERROR=ON >/dev/null &&
    cmake --build --preset native-sanitize || return 1
  ctest_counted native --preset native-sanitize
  local status=$?
  cases_from "$results/native.xml"
  return "$status"
}

# Every libFuzzer target gets a short run (WAVELODE_FUZZ_SECONDS each).
stage_fuzz() {
  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz || return 1
  ctest_counted fuzz --preset fuzz
  local status=$?
  cases_from "$results/fuzz.xml"
  return "$status"
}

windows=""
stage_windows_build() {
  cmake --preset win32 -DWAVELODE_WERROR=ON >/dev/null && cmake --build --preset win32 || return 1
  windows=win32
  if [ "$(scripts/with-wine.sh --way)" = x86_64 ]; then
    scripts/install-deps.sh --x86_64 && cmake --preset win64 >/dev/null &&
      cmake --build --preset win64 || return 1
    windows=win64
  fi
  # For the summary, which the lane's shell cannot set.
  echo "$windows" >"$results/windows-build"
}

stage_windows_tests() {
  if [ -z "$windows" ]; then
    echo "test: no Windows build to test" >&2
    return 2
  fi
  local status=0 files=()
  if [ "$windows" = win64 ]; then
    # The shipped program is then only read statically.
    ctest_counted win32-static --preset win32 -R '^shell_resources$' || status=1
    files+=("$results/win32-static.xml")
  fi
  scripts/with-wine.sh ctest_counted "$windows" --preset "$windows" || status=1
  files+=("$results/$windows.xml")
  cases_from "${files[@]}"
  return "$status"
}
# The README's commands in a fresh Debian root (root and debootstrap; long).
stage_fresh_root() {
  scripts/fresh-root-check.sh
  case $? in 0) return 0 ;; 2) return 2 ;; *) return 1 ;; esac
}
export -f ctest_counted
export results

# stage N NAME FUNCTION: runs one stage and writes its line for the summary
# and its counts to $results/stages/N, so the summary keeps the order of N
# when stages run at once.
mkdir -p "$results/stages"
stage() {
  local record=$results/stages/$1 start=$SECONDS status word
  shift
  stage_passed="" stage_failed="" stage_skipped=0
  echo "==== test: $1" >&2
  "$2"
  status=$?
  case $status in
    0) word=passed ;;
    2) word=skipped ;;
    *) word=failed ;;
  esac
  # A stage that named no cases is one: passed, or failed.
  if [ -z "$stage_passed" ]; then
    stage_passed=0 stage_failed=0
    [ "$status" -eq 0 ] && stage_passed=1
    [ "$status" -eq 1 ] && stage_failed=1
  fi
  # A failed stage fails at least one case, however it counted them.
  [ "$status" -eq 1 ] && [ "$stage_failed" -eq 0 ] && stage_failed=1
  local skipped=""
  [ "$stage_skipped" -gt 0 ] && skipped=", $stage_skipped skipped"
  printf '%d %d %d\t%-14s %-13s %5d s  (%d passed, %d failed%s)\n' \
    "$((status != 0))" "$stage_passed" "$stage_failed" "$1" "$word" $((SECONDS - start)) \
    "$stage_passed" "$stage_failed" "$skipped" >"$record"
}

# The Windows stages run beside the native ones: much of their time goes in
# waiting on Wine and on single long tests, which the native stages fill.
# Their output is kept and shown when the native stages are done.
stage 1 "format" stage_format
stage 2 "web page" stage_web
(
  stage 5 "Windows build" stage_windows_build
  stage 6 "Windows tests" stage_windows_tests
) >"$results/windows.log" 2>&1 </dev/null &
windows_lane=$!
echo "test: the Windows build and tests run beside the native stages; their output follows them" >&2
stage 3 "native tests" stage_native
stage 4 "fuzzing" stage_fuzz
wait "$windows_lane"
echo "==== test: output of the Windows build and tests" >&2
cat "$results/windows.log" >&2
# A lane that died (killed, out of memory) left no line for its stages.
for n in 5 6; do
  [ -e "$results/stages/$n" ] ||
    printf '1 0 1\t%-14s %-13s %5s    (0 passed, 1 failed)\n' "stage $n" "did not end" "-" \
      >"$results/stages/$n"
done
windows=$(cat "$results/windows-build" 2>/dev/null)
[ "${WAVELODE_FRESH_ROOT_CHECK:-}" = 1 ] && stage 7 "fresh root" stage_fresh_root

total_passed=0 total_failed=0 broken=0 summary=()
for record in "$results"/stages/[0-9]; do
  IFS=$'\t' read -r counts line <"$record"
  read -r stage_broken stage_passed stage_failed <<<"$counts"
  total_passed=$((total_passed + stage_passed)) total_failed=$((total_failed + stage_failed))
  [ "$stage_broken" -eq 1 ] && broken=1
  summary+=("$line")
done
echo >&2
echo "test: summary${windows:+ (Windows tests on the $windows build)}" >&2
printf '  %s\n' "${summary[@]}" >&2
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -gt 0 ] && broken=1
exit "$broken"
