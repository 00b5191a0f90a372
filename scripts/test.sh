#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test with CTest.
#   scripts/test.sh              the normal build in build/
#   scripts/test.sh --sanitize   an address + undefined-behaviour sanitizer build in build-asan/
# The normal pass also builds and runs the fuzz targets briefly (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

extra=()
if [ "${1:-}" = "--sanitize" ]; then
  export VEX_BUILD_DIR="${VEX_BUILD_DIR:-build-asan}"
  extra=(-DVEX_SANITIZE=ON -DVEX_BUILD_BENCH=OFF)
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
  export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
BUILD_DIR="${VEX_BUILD_DIR:-build}"
bash scripts/build.sh "${extra[@]}"

# Software GL under Xvfb keeps its shader cache inside the build tree.
export MESA_SHADER_CACHE_DIR="$PWD/$BUILD_DIR/mesa-cache"
# Long tests (crash injection, fuzzing: label "long") run in the normal pass
# only; the soak (label "soak") runs in the sanitizer pass only, where the leak
# checker watches it. The fuzzers are built with clang in build-fuzz/.
if [ "${1:-}" = "--sanitize" ]; then
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${VEX_JOBS:-$(nproc)}" --timeout 600 -LE long
else
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${VEX_JOBS:-$(nproc)}" --timeout 600 -LE soak
  if [ -z "${VEX_SKIP_FUZZ:-}" ]; then bash scripts/fuzz.sh; fi
fi
