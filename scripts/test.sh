#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native
# suite under AddressSanitizer/UBSan, a short run of every fuzz target, then
# the Windows build under Wine: the 32-bit programs as shipped, or, where no
# Wine here can run them, the x86_64 build (scripts/with-wine.sh decides
# which, and says so). Every stage runs, even after one failed; the summary
# at the end gives each stage's result and time, then, as the last line,
# "N passed, N failed" over the test cases of all stages. Exit status 1 when
# anything failed or a stage could not run.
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

summary=()
total_passed=0 total_failed=0 broken=0
# stage NAME FUNCTION: runs one stage and keeps its line for the summary.
stage() {
  local start=$SECONDS status word
  stage_passed="" stage_failed="" stage_skipped=0
  echo "==== test: $1" >&2
  "$2"
  status=$?
  case $status in
    0) word=passed ;;
    2) word=skipped broken=1 ;;
    *) word=failed broken=1 ;;
  esac
  # A stage that named no cases is one: passed, or failed.
  if [ -z "$stage_passed" ]; then
    stage_passed=0 stage_failed=0
    [ "$status" -eq 0 ] && stage_passed=1
    [ "$status" -eq 1 ] && stage_failed=1
  fi
  # A failed stage fails at least one case, however it counted them.
  [ "$status" -eq 1 ] && [ "$stage_failed" -eq 0 ] && stage_failed=1
  total_passed=$((total_passed + stage_passed)) total_failed=$((total_failed + stage_failed))
  local skipped=""
  [ "$stage_skipped" -gt 0 ] && skipped=", $stage_skipped skipped"
  summary+=("$(printf '%-14s %-13s %5d s  (%d passed, %d failed%s)' "$1" "$word" \
    $((SECONDS - start)) "$stage_passed" "$stage_failed" "$skipped")")
}

# The stages, in order: one line each.
stage "format" stage_format
stage "web page" stage_web
stage "native tests" stage_native
stage "fuzzing" stage_fuzz
stage "Windows build" stage_windows_build
stage "Windows tests" stage_windows_tests
[ "${WAVELODE_FRESH_ROOT_CHECK:-}" = 1 ] && stage "fresh root" stage_fresh_root

echo >&2
echo "test: summary${windows:+ (Windows tests on the $windows build)}" >&2
printf '  %s\n' "${summary[@]}" >&2
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -gt 0 ] && broken=1
exit "$broken"
