#!/usr/bin/env bash
# Runs a command with a private Xvfb display and a fresh 32-bit Wine prefix,
# then ends exactly what it started. Usage: scripts/with-wine.sh COMMAND [ARGS...]
# The command sees DISPLAY, WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES.
# Set WAVELODE_KEEP_PREFIX=DIR to reuse (and keep) a prefix between runs.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wavelode-wine.XXXXXX")
xvfb_pid=""

cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 15 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
n=${WAVELODE_DISPLAY:-90}
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
if [ ! -e "/tmp/.X11-unix/X$n" ]; then echo "with-wine: Xvfb :$n did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; fi

export DISPLAY=":$n"
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Where the kernel runs no 32-bit code (no IA-32 emulation), 32-bit Wine
# fails with "Exec format error": use 64-bit Wine and a 64-bit prefix, and
# let `wine` (and the tools that call wine-stable) reach it. The tests then
# run the 64-bit build of the programs; WAVELODE_WINE_ARCH tells them.
export WAVELODE_WINE_ARCH=win32
if ! wine --version >/dev/null 2>&1 && [ -x /usr/lib/wine/wine64 ]; then
  mkdir -p "$work/bin"
  for tool in wine wine-stable; do
    printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "$@"\n' >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
  done
  export PATH="$work/bin:$PATH" WINELOADER=/usr/lib/wine/wine64 WINEARCH=win64 WAVELODE_WINE_ARCH=win64
fi
if [ -n "${WAVELODE_KEEP_PREFIX:-}" ]; then
  export WINEPREFIX="$WAVELODE_KEEP_PREFIX"
else
  export WINEPREFIX="$work/prefix"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  wine regedit /S "$here/wine-setup.reg" >/dev/null 2>&1
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

"$@"
