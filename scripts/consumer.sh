#!/usr/bin/env bash
# Builds the host project in tests/consumer/ against this tree twice, by add_subdirectory and by
# find_package after `cmake --install` into a temporary prefix, and runs it against the content.
# Usage: scripts/consumer.sh BUILD_DIR (the library's build tree to install from) [CXX]
set -euo pipefail
cd "$(dirname "$0")/.."
tree="$PWD"
build="$1"
cxx="${2:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S tests/consumer -B "$work/by-subdirectory" -DCMAKE_CXX_COMPILER="$cxx" \
  -DLOOKBOOK_SOURCE_DIR="$tree" -DCONSUMER_CONTENT="$tree/content" -DLOOKBOOK_WERROR=ON >/dev/null
cmake --build "$work/by-subdirectory" -j "$(nproc)"
(cd "$work/by-subdirectory" && ctest --output-on-failure)

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S tests/consumer -B "$work/by-package" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCONSUMER_CONTENT="$tree/content" >/dev/null
cmake --build "$work/by-package" -j "$(nproc)"
(cd "$work/by-package" && ctest --output-on-failure)
echo "consumer: built and ran by add_subdirectory and by find_package with $cxx"
