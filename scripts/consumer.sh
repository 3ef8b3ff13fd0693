#!/usr/bin/env bash
# Builds the host project in tests/consumer/ against this tree, with the library static and
# shared, each by add_subdirectory and by find_package after `cmake --install` of a library-only
# tree into a temporary prefix, and runs it against the content. The host uses simdjson with
# settings of its own. A shared library must export nothing of lookbook::core or simdjson, and a
# static one must hold no global symbol of simdjson.
# Usage: scripts/consumer.sh [CXX] [sanitize]
#   sanitize: the library and the host with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tree="$PWD"
cxx="${1:-c++}"
sanitize="${2:-}"
jobs="${JOBS:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx")
if [ "$sanitize" = sanitize ]; then
  flags+=(-DLOOKBOOK_SANITIZE=ON -DCONSUMER_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
fi

# The library's symbols that a host must not see: any of lookbook::core or simdjson defined by
# the library and visible outside it.
check_symbols() {
  local listing="$1" what="$2"
  local leaked
  leaked="$(c++filt <"$listing" | grep -E 'lookbook::core::|simdjson' || true)"
  if [ -n "$leaked" ]; then
    echo "consumer: the $what library shows symbols a host must not see:" >&2
    echo "$leaked" | head -20 >&2
    exit 1
  fi
}

for kind in static shared; do
  shared=OFF
  [ "$kind" = shared ] && shared=ON

  cmake -S tests/consumer -B "$work/$kind-by-subdirectory" "${flags[@]}" -DBUILD_SHARED_LIBS=$shared \
    -DLOOKBOOK_SOURCE_DIR="$tree" -DCONSUMER_CONTENT="$tree/content" -DLOOKBOOK_WERROR=ON >/dev/null
  cmake --build "$work/$kind-by-subdirectory" -j "$jobs"
  (cd "$work/$kind-by-subdirectory" && ctest --output-on-failure)

  cmake -S . -B "$work/$kind-library" "${flags[@]}" -DBUILD_SHARED_LIBS=$shared -DLOOKBOOK_WERROR=ON \
    -DLOOKBOOK_BUILD_TESTS=OFF -DLOOKBOOK_BUILD_BENCH=OFF -DLOOKBOOK_BUILD_TOOLS=OFF \
    -DLOOKBOOK_INSTALL=ON >/dev/null
  cmake --build "$work/$kind-library" -j "$jobs"
  if [ "$kind" = shared ]; then
    nm -D --defined-only "$work/$kind-library/liblookbook.so" >"$work/symbols"
  else
    nm -g --defined-only "$work/$kind-library/liblookbook.a" >"$work/symbols"
  fi
  check_symbols "$work/symbols" "$kind"
  cmake --install "$work/$kind-library" --prefix "$work/$kind-prefix" >/dev/null
  cmake -S tests/consumer -B "$work/$kind-by-package" "${flags[@]}" \
    -DCMAKE_PREFIX_PATH="$work/$kind-prefix" -DCONSUMER_CONTENT="$tree/content" >/dev/null
  cmake --build "$work/$kind-by-package" -j "$jobs"
  (cd "$work/$kind-by-package" && ctest --output-on-failure)
done
echo "consumer: built and ran static and shared, by add_subdirectory and by find_package, with $cxx${sanitize:+ under the sanitizers}"
