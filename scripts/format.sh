#!/usr/bin/env bash
# Formats the project's C++ with its .clang-format, or with --check only says
# which files differ (exit 1), as CI runs it. Scripts are checked by shellcheck,
# the JavaScript by Node's syntax check (Debian has no JavaScript formatter).
# The files are those git tracks, or, without git or .git (a checkout unpacked
# from an archive), those found outside the build folders.
# Usage: scripts/format.sh [--check]
# Exit status: 0 clean, 1 findings, 2 a tool is missing or no file was found.
# --check ends with "format: N files checked, N with findings" on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

# list_files PATTERN...: tracked files matching the patterns (shell globs).
list_files() {
  if [ -e .git ] && command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -- "$@"
    return
  fi
  local names=() p
  for p in "$@"; do
    case $p in
      */*) names+=(-o -path "./$p") ;;
      *) names+=(-o -name "$p") ;;
    esac
  done
  find . \( -name .git -o -name node_modules -o -path ./build -o -path ./out \) -prune \
    -o -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | LC_ALL=C sort
}

for tool in clang-format shellcheck node; do
  if ! command -v "$tool" >/dev/null; then
    echo "format: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

mapfile -t sources < <(list_files '*.cpp' '*.h')
mapfile -t scripts < <(list_files '*.sh' '.ci/run')
mapfile -t javascript < <(list_files '*.js')
if [ ${#sources[@]} -eq 0 ] || [ ${#scripts[@]} -eq 0 ]; then
  echo "format: found no C++ files or no scripts to check in $PWD" >&2
  exit 2
fi

# clang-format reads standard input when it is given no file: never the terminal.
if [ "${1:-}" != --check ]; then
  clang-format -i "${sources[@]}" </dev/null
  exit
fi

findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
status=0
clang-format --dry-run --Werror "${sources[@]}" </dev/null 2> >(tee -a "$findings" >&2) || status=1
shellcheck --severity=warning -f gcc "${scripts[@]}" </dev/null | tee -a "$findings" || status=1
for file in "${javascript[@]}"; do
  if ! node --check "$file" </dev/null >&2; then
    echo "$file:1:1: node --check found a syntax error" | tee -a "$findings" >&2
    status=1
  fi
done
wait
# Findings are "FILE:LINE:COLUMN: ..." lines; a file counts once.
failed=$({ grep -oE '^[^:[:space:]]+:[0-9]+:[0-9]+: ' "$findings" || true; } | cut -d: -f1 | sort -u | wc -l)
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  echo "format: clang-format or shellcheck failed without naming a file" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "format: run scripts/format.sh to format the C++; fix the shellcheck findings by hand" >&2
fi
echo "format: $((${#sources[@]} + ${#scripts[@]} + ${#javascript[@]})) files checked, $failed with findings" >&2
exit "$status"
