#!/usr/bin/env bash
# Runs a Windows test program under Wine: the 32-bit build, or the x86_64
# build of the same sources where the prefix is 64-bit (scripts/with-wine.sh).
# Usage: scripts/wine-run.sh EXE32 EXE64 [ARGS...]
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: WINEPREFIX or DISPLAY is not set: run the Windows tests through scripts/with-wine.sh" >&2
  exit 2
fi
exe32=$1 exe64=$2
shift 2
if [ "${WAVELODE_WINE_ARCH:-win32}" = win64 ]; then exe=$exe64; else exe=$exe32; fi
exec wine "$exe" "$@"
