#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only where it is missing.
# Safe to run again: it returns at once when everything is there.
set -euo pipefail

native_pkgs=(cmake make g++ libgtest-dev libbenchmark-dev python3)
# googletest: its sources, built into the Windows build for the unit tests.
# wine64 and the x86_64 cross compiler: where the kernel runs no 32-bit code,
# the Wine tests run a 64-bit build of the programs (scripts/with-wine.sh).
win_pkgs=(g++-mingw-w64-i686 mingw-w64-i686-dev googletest wine wine32:i386 fonts-wine
          wine64 g++-mingw-w64-x86-64 mingw-w64-x86-64-dev
          xvfb xdotool imagemagick fonts-ipafont-gothic)

want_windows=1
[ "${1:-}" = "--native-only" ] && want_windows=0

missing=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in "${native_pkgs[@]}"; do have "$p" || missing+=("$p"); done
if [ "$want_windows" = 1 ]; then
  for p in "${win_pkgs[@]}"; do have "$p" || missing+=("$p"); done
fi
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ "$want_windows" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
