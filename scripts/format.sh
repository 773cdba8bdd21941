#!/usr/bin/env bash
# Formats the project's C++ with its .clang-format, or with --check only says
# which files differ (exit 1), as CI runs it. Scripts are checked by shellcheck,
# the JavaScript by Node's syntax check (Debian has no JavaScript formatter).
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
mapfile -t scripts < <(git ls-files '*.sh' '.ci/run')
mapfile -t javascript < <(git ls-files '*.js')

if [ "${1:-}" = --check ]; then
  status=0
  clang-format --dry-run --Werror "${sources[@]}" || status=1
  shellcheck --severity=warning "${scripts[@]}" || status=1
  for file in "${javascript[@]}"; do node --check "$file" || status=1; done
  if [ "$status" -ne 0 ]; then
    echo "format: run scripts/format.sh to format the C++; fix the shellcheck findings by hand" >&2
  fi
  exit "$status"
fi
clang-format -i "${sources[@]}"
