#!/usr/bin/env bash
# Prints the archive this machine's own apt sources take Debian's main suite
# from, so that an added suite or a new root uses the same mirror:
#   URI<TAB>SIGNED-BY        (SIGNED-BY empty when the entry names no keyring)
# Reads /etc/apt/sources.list and /etc/apt/sources.list.d/*.list and *.sources.
# Usage: debian-archive.sh [SUITE]   (default: this system's codename)
# Exit 1, with a message, when no entry names a main suite.
set -euo pipefail

suite=${1:-}
if [ -z "$suite" ] && [ -r /etc/os-release ]; then
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
etc=${APT_ETC:-/etc/apt}

# One line per deb entry: "URI<TAB>SUITE<TAB>SIGNED-BY".
entries() {
  local f
  for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [ -r "$f" ] || continue
    awk '
      /^[[:space:]]*deb[[:space:]]/ {
        signed = ""; i = 2
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) {
            if (match($i, /signed-by=[^] ]+/)) signed = substr($i, RSTART + 10, RLENGTH - 10)
            if ($i ~ /\]$/) { i++; break }
          }
        }
        print $i "\t" $(i + 1) "\t" signed
      }' "$f"
  done
  for f in "$etc"/sources.list.d/*.sources; do
    [ -r "$f" ] || continue
    awk '
      function flush(  n, s, u, k) {
        if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false)$/ && uris != "") {
          split(uris, u, " "); n = split(suites, s, " ")
          for (k = 1; k <= n; k++) print u[1] "\t" s[k] "\t" signed
        }
        types = uris = suites = signed = enabled = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      {
        line = $0; sub(/^[^:]*:[[:space:]]*/, "", line); sub(/[[:space:]]+$/, "", line)
        key = tolower($1)
        if (key == "types:") types = line
        else if (key == "uris:") uris = line
        else if (key == "suites:") suites = line
        else if (key == "signed-by:") signed = line
        else if (key == "enabled:") enabled = tolower(line)
      }
      END { flush() }' "$f"
  done
}

# The entry of the suite itself; else any main suite (one without "-updates",
# "-security", ...), which a machine of another release still has.
list=$(entries)
pick=$(awk -F'\t' -v s="$suite" '$2 == s { print $1 "\t" $3; exit }' <<<"$list")
[ -n "$pick" ] || pick=$(awk -F'\t' '$1 != "" && $2 !~ /-|\// { print $1 "\t" $3; exit }' <<<"$list")
if [ -z "$pick" ]; then
  echo "debian-archive: no Debian suite${suite:+ $suite} found in $etc/sources.list*" >&2
  exit 1
fi
printf '%s\n' "$pick"
