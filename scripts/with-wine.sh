#!/usr/bin/env bash
# Runs a command with a private Xvfb display and a fresh Wine prefix in which
# the 32-bit Windows programs run, then ends exactly what it started.
#   scripts/with-wine.sh COMMAND [ARGS...]
#   scripts/with-wine.sh --way    prints how this machine runs Windows programs
# The way is chosen here and nowhere else, the first that starts:
#   native  32-bit Wine, where the kernel runs 32-bit code;
#   qemu    32-bit Wine under qemu-user with a 64-bit prefix, where it does not:
#           the prefix's system processes stay native, only the programs under
#           test are emulated;
#   x86_64  last resort: 64-bit Wine, which runs only the x86_64 build, so the
#           program users get is NOT what is tested (said loudly).
# The command sees DISPLAY, WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES
# and WAVELODE_WINE_WAY. Set WAVELODE_KEEP_PREFIX=DIR to reuse (and keep) a
# prefix between runs of the same way.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wavelode-wine.XXXXXX")
xvfb_pid=""
wine32_loader=/usr/lib/wine/wine
wine64_loader=/usr/lib/wine/wine64

# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 15 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

qemu_i386() { command -v qemu-i386 || command -v qemu-i386-static; }

# A private copy of the 64-bit loader: for a 32-bit program it starts the
# sibling named `wine` in its own folder, here a script that runs the i386
# loader under qemu. So nothing is registered with the kernel (binfmt_misc).
make_emulated_loader() {
  local dir=$work/loader qemu
  qemu=$(qemu_i386) || return 1
  mkdir -p "$dir/lib/wine" "$dir/lib/x86_64-linux-gnu/wine" "$dir/share"
  cp "$wine64_loader" "$dir/lib/wine/" || return 1
  cp -a /usr/lib/x86_64-linux-gnu/wine/x86_64-unix "$dir/lib/x86_64-linux-gnu/wine/" || return 1
  ln -s /usr/lib/x86_64-linux-gnu/wine/x86_64-windows "$dir/lib/x86_64-linux-gnu/wine/x86_64-windows"
  ln -s /usr/share/wine "$dir/share/wine"
  # qemu before 8 spends a minute of CPU in Wine's address-space reservation
  # without a reserved range; the range caps a program at about 2 GB.
  local reserve=""
  # shellcheck disable=SC2016  # expanded by the loader script
  case "$("$qemu" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p;q')" in
    [1-7]) reserve='QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0x81000000} ' ;;
  esac
  # A 32-bit program that starts another (a test running wavelode-cli.exe)
  # execs the loader named by its own binary's folder and its argv[0]: so the
  # i386 loader runs from a copy here, told by qemu (-0) that it is this
  # script, and its children come back through the script rather than to an
  # i386 binary the kernel cannot run. It finds its libraries beside it.
  mkdir -p "$dir/lib/i386-linux-gnu/wine"
  ln -s /usr/lib/i386-linux-gnu/wine/i386-unix "$dir/lib/i386-linux-gnu/wine/i386-unix"
  cp "$wine32_loader" "$dir/lib/wine/wine-i386" || return 1
  # WINELOADERNOEXEC keeps Wine from re-executing itself around the script.
  printf '#!/bin/sh\n%sWINELOADERNOEXEC=1 exec %s -0 %s %s "$@"\n' "$reserve" "$qemu" \
    "$dir/lib/wine/wine" "$dir/lib/wine/wine-i386" >"$dir/lib/wine/wine"
  chmod +x "$dir/lib/wine/wine"
  # Started directly (not through the script, which would run a program in
  # a prefix), the loader only reports its version.
  "$qemu" "$wine32_loader" --version >/dev/null 2>&1
}

# Sets way, WINEARCH and, for the 64-bit prefixes, the tools that reach 64-bit Wine.
# WAVELODE_WINE_WAY, if set, skips the ways before it (to try a later one).
choose_way() {
  local from=${WAVELODE_WINE_WAY:-native} loader=""
  case $from in
    native | qemu | x86_64) ;;
    *) echo "with-wine: WAVELODE_WINE_WAY must be native, qemu or x86_64" >&2; exit 2 ;;
  esac
  if [ "$from" = native ] && "$wine32_loader" --version >/dev/null 2>&1; then
    way=native WINEARCH=win32
    return
  fi
  if [ "$from" != x86_64 ] && [ -x "$wine32_loader" ] && [ -x "$wine64_loader" ] && make_emulated_loader; then
    way=qemu loader=$work/loader/lib/wine/wine64
  elif [ -x "$wine64_loader" ]; then
    way=x86_64 loader=$wine64_loader
  else
    echo "with-wine: no Wine can start here: run scripts/install-deps.sh" >&2
    exit 2
  fi
  WINEARCH=win64
  # winepath, wineboot and the rest start wine-stable from PATH.
  mkdir -p "$work/bin"
  for tool in wine wine-stable; do
    printf '#!/bin/sh\nexec %s "$@"\n' "$loader" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
  done
  export PATH="$work/bin:$PATH" WINELOADER=$loader WINESERVER=/usr/lib/wine/wineserver64
}

describe_way() {
  case $way in
    native) echo "with-wine: 32-bit programs on 32-bit Wine ($("$wine32_loader" --version))" ;;
    qemu) echo "with-wine: 32-bit programs on 32-bit Wine under $("$(qemu_i386)" --version | head -1), 64-bit prefix" ;;
    x86_64) cat <<'EOF'
########################################################################
## with-wine: 32-bit Wine runs NEITHER natively NOR under qemu-user here
## (or WAVELODE_WINE_WAY=x86_64 asked for this). Only the x86_64 build
## can run: the 32-bit Wavelode.exe that users get is NOT tested by this
## run. Build and test the win64 preset.
########################################################################
EOF
      ;;
  esac
}

choose_way
export WINEARCH WAVELODE_WINE_WAY=$way
if [ "${1:-}" = "--way" ]; then
  echo "$way"
  exit 0
fi
describe_way >&2

# A display number nobody uses. An X server also listens on an abstract
# socket, shared by every root on the machine (a chroot does not see the
# host's /tmp), so those are looked at too, and a server that still finds
# its number taken is retried on the next.
display_taken() {
  [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] ||
    grep -qs "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}
n=${WAVELODE_DISPLAY:-90}
for _ in 1 2 3 4 5; do
  while display_taken "$n"; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
    sleep 0.05
  done
  [ -e "/tmp/.X11-unix/X$n" ] && break
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  n=$((n + 1))
done
if [ -z "$xvfb_pid" ] || [ ! -e "/tmp/.X11-unix/X$n" ]; then echo "with-wine: Xvfb :$n did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; fi

export DISPLAY=":$n"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WAVELODE_KEEP_PREFIX:-$work/prefix}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  wine regedit /S "$here/wine-setup.reg" >/dev/null 2>&1
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

"$@"
status=$?
# Repeated after the output, where a reader of the log looks first.
[ "$way" = x86_64 ] && describe_way >&2
exit "$status"
