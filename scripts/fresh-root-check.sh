#!/usr/bin/env bash
# Runs the README's two commands as a newcomer would: in a minimal Debian 12
# root made with debootstrap from the archive this machine's apt sources use,
# as root, with the project cloned into root's home (mode 700). Checks that
# run-example.sh ends by naming the program and that test.sh's last line is
# "N passed, 0 failed". Needs root and takes long (everything is installed
# and built from nothing); scripts/test.sh runs it only when
# WAVELODE_FRESH_ROOT_CHECK=1.
#   WAVELODE_FRESH_SOURCE=archive  unpack the commit without .git instead of cloning
#   WAVELODE_FRESH_KEEP=1          keep the root (its path is printed)
# Usage: scripts/fresh-root-check.sh [ROOT]   (default: a new folder under /var/tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root: must run as root (debootstrap and chroot)" >&2
  exit 2
fi
scripts/install-deps.sh --fresh-root
if ! [ -e .git ] || ! commit=$(git rev-parse HEAD 2>/dev/null); then
  echo "fresh-root: $src is no git checkout: nothing to clone" >&2
  exit 2
fi

archive=$(scripts/debian-archive.sh bookworm)
uri=${archive%%$'\t'*} keyring=${archive#*$'\t'}
root=${1:-$(mktemp -d /var/tmp/wavelode-fresh-root.XXXXXX)}
# mktemp makes the folder 0700; as the root's "/" that would keep the tests'
# unprivileged user out of every path.
chmod 755 "$root"
log=$root.log
mounted=()

# Unmounts what was mounted here, innermost first; the root is removed only
# when nothing is mounted in it any more.
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    m=${mounted[i]}
    umount -R "$m" 2>/dev/null || umount -R -l "$m" || echo "fresh-root: could not unmount $m" >&2
  done
  if [ "${WAVELODE_FRESH_KEEP:-}" = 1 ]; then
    echo "fresh-root: kept $root" >&2
  elif grep -q " $root/" /proc/mounts; then
    echo "fresh-root: $root still has mounts: not removed" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT

elapsed() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

echo "fresh-root: debootstrap bookworm (minbase) from $uri into $root (log: $log)" >&2
start=$SECONDS
options=(--variant=minbase)
[ -n "$keyring" ] && options+=(--keyring="$keyring")
# ca-certificates always: the machine's own extra authorities (a proxy's, say)
# are carried into the root below, as its package sources are.
options+=(--include=ca-certificates)
if ! debootstrap "${options[@]}" bookworm "$root" "$uri" >"$log" 2>&1; then
  tail -20 "$log" >&2
  echo "fresh-root: debootstrap failed" >&2
  exit 2
fi
echo "fresh-root: root made in $(elapsed $((SECONDS - start)))" >&2
cp /etc/resolv.conf "$root/etc/resolv.conf"
# What a machine of this kind is set up with for the network: the extra
# certificate authorities it trusts and npm's settings (registry, cafile).
# Without them the npm registry may not be reachable from the root at all.
local_cas=(/usr/local/share/ca-certificates/*.crt)
if [ -e "${local_cas[0]}" ]; then
  cp "${local_cas[@]}" "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >>"$log" 2>&1
fi
for npmrc in /etc/npmrc /usr/etc/npmrc; do
  if [ -f "$npmrc" ]; then
    mkdir -p "$root${npmrc%/*}"
    cp "$npmrc" "$root$npmrc"
  fi
done

mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" && mounted+=("$root/sys")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")

checkout=$root/root/wavelode
if [ "${WAVELODE_FRESH_SOURCE:-clone}" = archive ]; then
  mkdir "$checkout"
  git archive "$commit" | tar -x -C "$checkout"
else
  git clone --quiet --no-checkout "$src" "$checkout"
  git -C "$checkout" checkout --quiet "$commit"
fi
echo "fresh-root: $commit in /root/wavelode (/root is mode $(stat -c %a "$root/root"))" >&2

# in_root NAME COMMAND: runs COMMAND in the checkout as a login would, with
# its output on the terminal and in ROOT.NAME.log; prints its time.
in_root() {
  local name=$1 t=$SECONDS status=0
  shift
  echo "fresh-root: running $* in the root" >&2
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/wavelode && "$@" </dev/null' bash "$@" 2>&1 |
    tee "$root.$name.log" || status=$?
  echo "fresh-root: $* took $(elapsed $((SECONDS - t))), exit status $status" >&2
  return "$status"
}

failed=0
in_root run-example scripts/run-example.sh || failed=1
if ! grep -q '^run-example: the program is /root/wavelode/build/native/cli/wavelode-cli$' \
  "$root.run-example.log"; then
  echo "fresh-root: run-example.sh did not name the program" >&2
  failed=1
fi
in_root test scripts/test.sh || failed=1
last=$(tail -1 "$root.test.log")
if ! [[ $last =~ ^[0-9]+\ passed,\ 0\ failed$ ]] || [[ $last =~ ^0\ passed ]]; then
  echo "fresh-root: test.sh's last line is '$last', not 'N passed, 0 failed'" >&2
  failed=1
fi
echo "fresh-root: $( ((failed)) && echo FAILED || echo passed) in $(elapsed $((SECONDS - start)))" \
  "(logs: $root.*.log)" >&2
exit "$failed"
