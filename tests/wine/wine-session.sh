# Helpers for end-to-end scripts under Wine: start and end the program under
# test (only the process started here), run driver phases and tally their
# checks, take screenshots. Sourced; the caller sets $driver and $wine_run
# (scripts/wine-run.sh, which starts a Windows program).
# shellcheck shell=bash
# shellcheck disable=SC2154  # $driver and $wine_run come from the caller

app_pid=""
passed=0
failed=0
last_output=""

# result OK|FAIL NAME [DETAIL]
result() {
  if [ "$1" = ok ]; then
    passed=$((passed + 1)); echo "ok $2"
  else
    failed=$((failed + 1)); echo "FAIL $2${3:+: $3}"
  fi
}

# The program is a Japanese program: it runs in the Japanese locale (code
# page 932), in which Wine also links the fonts that draw Japanese text in
# captions and message boxes.
start_app() {
  LC_ALL=ja_JP.UTF-8 "$wine_run" "$1" &
  app_pid=$!
}

# Waits up to 10 s for the program to end by itself, else ends it.
wait_app() {
  [ -n "$app_pid" ] || return 0
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    result FAIL "program ended" "still running; ending it"
    kill "$app_pid" 2>/dev/null
  fi
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

stop_app() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null; fi
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null
  app_pid=""
}

# run_driver PHASE [ARG]: prints the driver's lines, keeps them in
# $last_output and adds its counts to the totals.
run_driver() {
  local errors code counts
  errors=$(mktemp)
  last_output=$("$wine_run" "$driver" "$@" 2>"$errors" | tr -d '\r'; exit "${PIPESTATUS[0]}")
  code=$?
  echo "$last_output" | grep -v ' passed, .* failed$' | grep -v '^rect '
  counts=$(echo "$last_output" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' | tail -1)
  if [ -z "$counts" ]; then
    result FAIL "driver phase $1 finished" "no summary line (exit $code); its errors: $(tail -c 600 "$errors")"
    rm -f "$errors"
    return 1
  fi
  rm -f "$errors"
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
}

# rect_of NAME TEXT: "l t r b" of the driver's line "rect NAME l t r b".
rect_of() {
  echo "$2" | sed -n "s/^rect $1 //p" | head -1
}

# shoot FILE "l t r b": the screen inside the rectangle, as PNG.
shoot() {
  local l t r b
  read -r l t r b <<<"$2"
  if [ -z "$b" ]; then result FAIL "screenshot $(basename "$1")" "no rectangle"; return 1; fi
  import -window root -crop "$((r - l))x$((b - t))+$l+$t" +repage "$1"
  result ok "screenshot $(basename "$1")"
}

summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# check_glyphs NAME SHOT "shot's l t r b on screen" "area's l t r b on screen" TEXT:
# the area shows TEXT's characters as glyphs, not as the boxes of a missing font.
check_glyphs() {
  local name=$1 shot=$2 sl st l t r b
  read -r sl st _ _ <<<"$3"
  read -r l t r b <<<"$4"
  if [ -z "$b" ] || [ -z "$st" ]; then result FAIL "$name" "no rectangle"; return; fi
  local said
  if said=$(python3 "$(dirname "${BASH_SOURCE[0]}")/glyph_check.py" "$shot" \
      "$((l - sl)) $((t - st)) $((r - sl)) $((b - st))" "$5"); then
    result ok "$name ($said)"
  else
    result FAIL "$name" "$said"
  fi
}
