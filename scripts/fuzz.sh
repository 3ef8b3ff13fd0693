#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang 14 with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS (default 15), seeded from
# content/ and from the regression inputs in tests/fixtures/fuzz/. A crash, a sanitizer report or
# a verdict of the layer that simdjson's reading contradicts fails the run; the input is kept as
# build-fuzz/crash-<target>-*. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DLOOKBOOK_FUZZ=ON -DLOOKBOOK_BUILD_TESTS=OFF -DLOOKBOOK_BUILD_BENCH=OFF -DLOOKBOOK_BUILD_TOOLS=OFF
cmake --build build-fuzz -j "$jobs"
declare -A seeds=(
  [story]="content/serif"
  [map]="content/map content/world"
  [npc]="content/npc"
  [outing]="content/outdoor"
  [entry_points]="content/serif content/map content/world content/npc content/outdoor"
)
for target in story map npc outing entry_points; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build-fuzz/fuzz/lookbook_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$target-" \
    "$corpus" ${seeds[$target]} tests/fixtures/fuzz
done
