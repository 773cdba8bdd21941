#!/usr/bin/env bash
# End-to-end tests of the application shell: start state, About box, the
# ways to end the program, and screenshots whose Japanese texts are checked
# to be drawn as glyphs. Runs inside scripts/with-wine.sh.
# Usage: shell-test.sh ARTIFACT_DIR WINE_RUN APP DRIVER
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
artifacts=$1
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "FAIL: WINEPREFIX and DISPLAY are unset: run this through scripts/with-wine.sh" >&2
  exit 1
fi
wine_run=$2 app=$3 driver=$4
for file in "$app" "$driver"; do
  [ -f "$file" ] || { echo "FAIL: $file was not built" >&2; exit 1; }
done
mkdir -p "$artifacts"
echo "testing $app"

# shellcheck source=tests/wine/wine-session.sh
. "$here/wine-session.sh"
trap stop_app EXIT
wine regedit /S "$here/japanese-ui-fonts.reg" >/dev/null 2>&1

# 1. Start state, screenshot, About box (opened, screenshot, closed three
#    ways), minimise and restore, the system menu, then the exit button.
start_app "$app"
run_driver start-state "$(winepath -w "$app")" || true
rects=$last_output
main_rect=$(rect_of main "$rects")
label_rect=$(rect_of index-label "$rects")
shoot "$artifacts/main.png" "$main_rect"
check_glyphs "main: static text drawn as glyphs" "$artifacts/main.png" "$main_rect" "$label_rect" \
  "波形らしさ指数"
# The group box caption: its first text line, as high as the static text.
read -r l t r _ <<<"$(rect_of file-group "$rects")"
read -r _ lt _ lb <<<"$label_rect"
check_glyphs "main: group box caption drawn as glyphs" "$artifacts/main.png" "$main_rect" \
  "$l $t $r $((t + lb - lt))" "探索したいファイル"

run_driver about-open "$(winepath -w "$app")" || true
about_rect=$(rect_of about "$last_output")
shoot "$artifacts/about.png" "$about_rect"
check_glyphs "About: caption drawn as glyphs" "$artifacts/about.png" "$about_rect" \
  "$(rect_of about-caption "$last_output")" "バージョン情報"
run_driver about-close ok || true
run_driver about-open "$(winepath -w "$app")" >/dev/null || true
run_driver about-close escape || true
run_driver about-open "$(winepath -w "$app")" >/dev/null || true
run_driver about-close close-box || true
run_driver minimise-restore || true
# The system menu ends with the About item: drawn, and it opens the box.
run_driver system-menu-open || true
menu_rect=$(rect_of system-menu "$last_output")
shoot "$artifacts/system-menu.png" "$menu_rect"
read -r l _ r b <<<"$menu_rect"
check_glyphs "system menu: last item drawn as glyphs" "$artifacts/system-menu.png" "$menu_rect" \
  "$l $((b - (lb - lt) - 3)) $r $b" "バージョン情報"
run_driver system-menu-choose-last || true
run_driver about-close ok >/dev/null || true
run_driver end exit-button || true
wait_app

# 2. Every other way to end the program, each in a fresh run.
for way in close-box wm-close escape enter-on-edit enter-on-list; do
  start_app "$app"
  run_driver end "$way" || true
  wait_app
done

summary
