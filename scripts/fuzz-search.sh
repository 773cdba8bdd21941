#!/bin/sh
# Runs the search's libFuzzer target (fast search against the reference) for
# SECONDS (default 60) with clang, in build/fuzz.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
exec build/fuzz/tests/search/wavelode_search_fuzzer -max_total_time="$seconds" -max_len=4096 build/fuzz/corpus
