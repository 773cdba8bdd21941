#!/bin/sh
# Many small members against the same files in a folder: builds a zip of N
# members of 64 bytes (cut from the regular files under /usr/lib, in path
# order) and a folder holding the same N files, then times
# `wavelode-cli scan` on each, turn about, and prints the best of the rounds
# side by side with the peak resident memory of each.
#
#   bench/archive-members.sh [CLI] [N...]     (defaults: build/native, 10000)
set -eu

cli=${1:-build/native/cli/wavelode-cli}
[ $# -gt 0 ] && shift
counts=${*:-10000}
rounds=3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds_and_kb() {
  # The elapsed seconds and the peak memory in KB of one scan.
  /usr/bin/time -f '%e %M' -o "$work/time" "$cli" scan --table "$@" >/dev/null 2>&1 || true
  # time writes "Command exited with non-zero status 1" first when no sets were found.
  tail -n 1 "$work/time"
}

printf '%8s  %10s %8s  %10s %8s  %6s\n' members 'zip s' 'zip MB' 'folder s' 'fold MB' ratio
for n in $counts; do
  python3 - "$work/m$n" "$n" <<'PY'
import os, sys, zipfile
out, n = sys.argv[1], int(sys.argv[2])
pieces = []
need = n * 64
for root, dirs, files in os.walk('/usr/lib'):
    dirs.sort()
    for name in sorted(files):
        path = os.path.join(root, name)
        if need <= 0 or not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, 'rb') as f:
            data = f.read(need)
        pieces.append(data)
        need -= len(data)
data = b''.join(pieces)
os.makedirs(out + '/folder')
with zipfile.ZipFile(out + '/members.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(n):
        piece = data[i * 64:(i + 1) * 64]
        name = 'm%06d.bin' % i
        z.writestr(name, piece)
        with open(os.path.join(out, 'folder', name), 'wb') as f:
            f.write(piece)
PY
  best_zip=; best_dir=; zip_kb=0; dir_kb=0
  round=0
  while [ $round -lt $rounds ]; do
    read -r s kb <<EOT
$(seconds_and_kb "$work/m$n/members.zip")
EOT
    best_zip=$(printf '%s\n%s\n' "${best_zip:-$s}" "$s" | sort -g | head -1)
    [ "$kb" -gt "$zip_kb" ] && zip_kb=$kb
    read -r s kb <<EOT
$(seconds_and_kb -r "$work/m$n/folder")
EOT
    best_dir=$(printf '%s\n%s\n' "${best_dir:-$s}" "$s" | sort -g | head -1)
    [ "$kb" -gt "$dir_kb" ] && dir_kb=$kb
    round=$((round + 1))
  done
  printf '%8s  %10s %8s  %10s %8s  %6s\n' "$n" "$best_zip" "$((zip_kb / 1024))" "$best_dir" \
    "$((dir_kb / 1024))" "$(echo "$best_zip $best_dir" | awk '{ printf "%.2f", $1 / ($2 > 0 ? $2 : 0.01) }')"
  rm -rf "$work/m$n"
done
