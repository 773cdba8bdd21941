#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only where it is missing.
# Safe to run again: it returns at once when everything is there.
# Usage: install-deps.sh [--program | --native-only | --x86_64 | --fresh-root]
#   --program      only what building the program needs (scripts/run-example.sh)
#   --native-only  the program and the native tests, not the Windows build
#   --x86_64       also the x86_64 cross compiler, for the last-resort Windows
#                  build (scripts/with-wine.sh --way says when it is needed).
#   --fresh-root   what scripts/fresh-root-check.sh needs on the host
set -euo pipefail

# One group a line: a new need is one more line.
# libarchive-dev: the native command line reads archives with it; the
# compression libraries decode what it drops of a damaged stream.
program_pkgs=(cmake make g++ libarchive-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev)
native_pkgs=(
  "${program_pkgs[@]}"
  libgtest-dev libbenchmark-dev          # the unit tests and the benchmarks
  python3                                # the CLI tests read JSON and SVG and make examples with it
  clang libclang-rt-14-dev               # the libFuzzer targets
  strace                                 # the CLI tests inject read errors with it
  sox                                    # the CLI tests check the sound files
  clang-format shellcheck                # scripts/format.sh --check
  emscripten                             # the browser page's module
  chromium firefox-esr nodejs            # the page's tests (Firefox: its scans)
)
# googletest: its sources, built into the Windows build for the unit tests.
win_pkgs=(g++-mingw-w64-i686 mingw-w64-i686-dev googletest wine wine32:i386 fonts-wine
          xvfb xdotool imagemagick fonts-ipafont-gothic)
x86_64_pkgs=(wine64 g++-mingw-w64-x86-64 mingw-w64-x86-64-dev)
fresh_root_pkgs=(debootstrap git)
backports_list=/etc/apt/sources.list.d/wavelode-bookworm-backports.sources

mode=windows
case "${1:-}" in
  --program) mode=program ;;
  --native-only) mode=native ;;
  --x86_64) mode=x86_64 ;;
  --fresh-root) mode=fresh-root ;;
  "") ;;
  *) echo "usage: $0 [--program | --native-only | --x86_64 | --fresh-root]" >&2; exit 2 ;;
esac

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# install PACKAGE...: those of them not installed yet.
install() {
  local missing=() p
  for p in "$@"; do have "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "install-deps: installing ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The kernel runs 32-bit code when Wine's i386 loader starts.
runs_32bit_code() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

# qemu-user 8 or later, as bookworm-backports has it (10.0).
qemu_from_backports() {
  have qemu-user && dpkg --compare-versions "$(dpkg-query -W -f='${Version}' qemu-user)" ge 1:8
}

# The suite comes from the same archive (and keyring) as the machine's own
# Debian sources, so a machine behind its own mirror keeps using it.
add_backports() {
  if grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local archive uri keyring
  archive=$("$(dirname "$0")/debian-archive.sh" bookworm) || return 1
  uri=${archive%%$'\t'*} keyring=${archive#*$'\t'}
  echo "install-deps: adding the bookworm-backports suite of $uri ($backports_list)" >&2
  {
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\n' "$uri"
    if [ -n "$keyring" ]; then printf 'Signed-By: %s\n' "$keyring"; fi
  } | $SUDO tee "$backports_list" >/dev/null
}

case $mode in
  program) install "${program_pkgs[@]}"; exit 0 ;;
  fresh-root) install "${fresh_root_pkgs[@]}"; exit 0 ;;
esac
install "${native_pkgs[@]}"
# Debian's npm, unless the installed Node.js brings its own.
command -v npm >/dev/null || install npm

# The page's tests drive Chromium with puppeteer-core (no browser download),
# installed from the lock file with the machine's configured registry; again
# only when the lock file changed since the last install.
web_tests="$(dirname "$0")/../tests/web"
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.wavelode-installed-lock"; then
  echo "install-deps: installing the browser tests' node packages (npm ci)" >&2
  (cd "$web_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
  cp "$web_tests/package-lock.json" "$web_tests/node_modules/.wavelode-installed-lock"
fi
[ "$mode" = native ] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: enabling the i386 architecture" >&2
  $SUDO dpkg --add-architecture i386
fi
install "${win_pkgs[@]}"

if [ "$mode" = x86_64 ]; then
  install "${x86_64_pkgs[@]}"
elif ! runs_32bit_code && ! { have wine64 && qemu_from_backports; }; then
  # 32-bit Wine then runs under qemu-user, beside a 64-bit Wine that keeps
  # the prefix's system processes native. qemu-user comes from
  # bookworm-backports: with Debian 12's own 7.2, Wine's file dialogs hang
  # in about half of the runs.
  echo "install-deps: this kernel runs no 32-bit code: 32-bit Wine will run under qemu-user" >&2
  add_backports
  install wine64
  # An older qemu-user from the main suite is upgraded, hence no skip here.
  echo "install-deps: installing qemu-user from bookworm-backports" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    -t bookworm-backports qemu-user >/dev/null
fi
