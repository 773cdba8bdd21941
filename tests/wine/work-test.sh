#!/usr/bin/env bash
# End-to-end tests of the program's work: browse and search, the report,
# candidate and wave browsing, the wave view by its pixels, saving compared
# byte for byte with wavelode-cli, the overwrite prompt, cancelled dialogs,
# a file that cannot be opened, a name outside code page 932, a second
# search. Runs inside scripts/with-wine.sh.
# Usage: work-test.sh ARTIFACT_DIR WINE_RUN FIXTURE_SCRIPT APP DRIVER CLI
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
artifacts=$1
wine_run=$2 fixture_script=$3 app=$4 driver=$5 cli=$6
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "FAIL: WINEPREFIX and DISPLAY are unset: run this through scripts/with-wine.sh" >&2
  exit 1
fi
for file in "$app" "$driver" "$cli"; do
  [ -f "$file" ] || { echo "FAIL: $file was not built" >&2; exit 1; }
done
# The command line and the second program run (below) in C.UTF-8: Wine
# maps Windows file names to Unix ones in the locale's character set, and
# without a glibc ja_JP locale installed the Japanese run gets plain ASCII.
export LC_ALL=C.UTF-8

work=$artifacts/work
rm -rf "$work"
mkdir -p "$work"
python3 "$fixture_script" "$work" || { echo "FAIL: fixtures not made" >&2; exit 1; }
z=$(winepath -w "$work" 2>/dev/null)
unicode_name="웨이브_🎵"
echo "testing $app"

# shellcheck source=tests/wine/wine-session.sh
. "$here/wine-session.sh"
trap stop_app EXIT

# The program in C.UTF-8 rather than Japanese (see LC_ALL above).
start_app_utf8() {
  "$wine_run" "$1" &
  app_pid=$!
}

# same_bytes NAME FILE EXPECTED_FILE
same_bytes() {
  if [ -f "$2" ] && cmp -s "$2" "$3"; then result ok "$1"; else result FAIL "$1" "$2 differs from $3"; fi
}

# The command line, listing as the window does (--window), must rank the
# fixture as the fixture script does; its saves are then the reference for
# the window's.
cli_scan=$("$wine_run" "$cli" scan --window --json "$z\\five.bin" 2>/dev/null | tr -d '\r')
if python3 - "$work/five.expect" "$cli_scan" <<'PY'
import json, sys
want = [(int(f[1]), int(f[2])) for f in (l.split() for l in open(sys.argv[1])) if f[0] == "candidate"]
doc = json.loads(sys.argv[2])
files = doc["files"] if isinstance(doc, dict) and "files" in doc else doc
got = [(c["offset"], c["score"]) for c in files[0]["candidates"]]
sys.exit(0 if got == want else f"cli {got} != fixture {want}")
PY
then result ok "cli scan agrees with the fixture"; else result FAIL "cli scan agrees with the fixture"; fi
for rank in 2 3; do
  for ext in fxb dat; do
    "$wine_run" "$cli" save "$z\\five.bin" --window --rank "$rank" --output "$z\\cli-rank$rank.$ext" >/dev/null 2>&1
  done
done

start_app "$app"

# Before any search the view is black, and stays so when it repaints.
run_driver work-view black || true
run_driver work-open-cancel || true

# The search, its report and the best candidate; a screenshot of it.
run_driver work-search "$z\\five.bin" "$z\\five.expect" || true
main_rect=$(rect_of main "$last_output")
shoot "$artifacts/candidate.png" "$main_rect"
run_driver work-view "$z\\five.expect" 1 1 || true
run_driver work-browse "$z\\five.expect" || true
run_driver work-show "$z\\five.expect" 2 4 || true
run_driver work-view "$z\\five.expect" 2 4 || true
shoot "$artifacts/candidate2-wave4.png" "$main_rect"

# Saving candidate 2: cancelled, as bank, as dump, a bare name, a name
# outside code page 932.
run_driver work-save "$z\\rank2.fxb" five none cancelled || true
[ -e "$work/rank2.fxb" ] && result FAIL "cancelled save writes nothing" || result ok "cancelled save writes nothing"
run_driver work-save "$z\\rank2.fxb" five none saved || true
run_driver work-save "$z\\rank2.dat" five none saved || true
run_driver work-save "$z\\noext" five none saved "$z\\noext.fxb" || true
same_bytes "bank as the cli writes it" "$work/rank2.fxb" "$work/cli-rank2.fxb"
same_bytes "dump as the cli writes it" "$work/rank2.dat" "$work/cli-rank2.dat"
same_bytes "bare name saved as a bank" "$work/noext.fxb" "$work/cli-rank2.fxb"

# Overwriting: No keeps the file, Yes replaces it with candidate 3.
run_driver work-show "$z\\five.expect" 3 1 || true
run_driver work-save "$z\\rank2.fxb" five no cancelled || true
same_bytes "No at the prompt keeps the file" "$work/rank2.fxb" "$work/cli-rank2.fxb"
run_driver work-save "$z\\rank2.fxb" five yes saved || true
same_bytes "Yes at the prompt replaces the file" "$work/rank2.fxb" "$work/cli-rank3.fxb"
# Only the lower-case extension gives the bank.
run_driver work-save "$z\\upper.FXB" five none saved || true
same_bytes "upper-case FXB saved as a dump" "$work/upper.FXB" "$work/cli-rank3.dat"

# A target that cannot be written: the failure message, the file untouched.
printf 'keep' >"$work/readonly.fxb"
chmod 444 "$work/readonly.fxb"
run_driver work-save "$z\\readonly.fxb" five yes failed || true
[ "$(cat "$work/readonly.fxb")" = keep ] && result ok "failed save leaves the file" \
  || result FAIL "failed save leaves the file"

# A file that cannot be opened: the message, then the earlier candidates
# are still browsable, and the save proposes the name that failed.
run_driver work-open-refused "$z\\missing.bin" missing || true
run_driver work-show "$z\\five.expect" 4 2 || true
run_driver work-save "$z\\unused.fxb" missing none cancelled || true

# A source whose read fails (the program reading its own memory at offset
# 0 gets EIO): the message, and nothing of it is kept.
run_driver work-read-error 'Z:\proc\self\mem' || true
run_driver work-search "$z\\five.bin" "$z\\five.expect" || true

# A source of 2 GiB or more (sparse) is refused and changes nothing.
truncate -s 2G "$work/huge.bin"
run_driver work-open-refused "$z\\huge.bin" too-large || true
rm -f "$work/huge.bin"

# A second search that finds nothing: the view is cleared and stays black;
# an empty file probes nothing, so even the position stays.
run_driver work-search "$z\\plain.bin" "$z\\plain.expect" || true
run_driver work-view black || true
run_driver work-search "$z\\empty.bin" "$z\\empty.expect" || true
run_driver work-close || true
wait_app

# A name outside code page 932, saved and then searched: the dump of
# candidate 2 yields its block again, at offset 0.
start_app_utf8 "$app"
run_driver work-search "$z\\five.bin" "$z\\five.expect" || true
run_driver work-show "$z\\five.expect" 2 1 || true
run_driver work-save "$z\\{unicode}.dat" five none saved || true
same_bytes "dump under a name outside cp932" "$work/$unicode_name.dat" "$work/cli-rank2.dat"
run_driver work-search "$z\\{unicode}.dat" "$z\\dump.expect" || true
run_driver work-close || true
wait_app
summary
