#!/bin/sh
# Runs one Windows program under the Wine that scripts/with-wine.sh chose;
# the Windows builds' tests start every .exe through it (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR). Refuses a program that this Wine could only
# run as the wrong build, so a test never passes on a program it did not run.
# Plain sh: it starts the program in locales that glibc here may lack.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGS...]
set -eu
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ] || [ -z "${WAVELODE_WINE_WAY:-}" ]; then
  echo "wine-run: no Wine session: run the Windows tests through scripts/with-wine.sh" >&2
  exit 2
fi

# The PE machine field: 14c for i386, 8664 for x86_64.
pe_machine() {
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}

if [ "$WAVELODE_WINE_WAY" = x86_64 ] && [ "$(pe_machine "$1")" != 8664 ]; then
  echo "wine-run: $1 is not an x86_64 program, and this machine's Wine runs only those" >&2
  exit 2
fi
exec wine "$@"
