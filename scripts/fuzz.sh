#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in build-fuzz/ (only what the
# targets link) and runs each under CTest.
#   scripts/fuzz.sh              a short run of each (the CI budget)
#   scripts/fuzz.sh --long       10^6 inputs per target, no time limit
#   scripts/fuzz.sh --runs N     N inputs per target
# Crashes are written to build-fuzz/fuzz/crashes/; keep a fixed one under
# tests/fuzz/<target>/ so every build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VEX_FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${VEX_JOBS:-$(nproc)}"
# The short run is CI's: 10 s a target (a few hundred thousand inputs) finds
# what a fresh change breaks; --long is the search.
runs=200000
seconds=10
case "${1:-}" in
  --long) runs=1000000; seconds=0 ;;
  --runs) runs="$2"; seconds=0 ;;
esac
# Line tables only (-g1): crash reports keep their file and line, and the
# build is about a sixth cheaper than with full debug information.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DVEX_FUZZ=ON -DVEX_BUILD_BENCH=OFF -DVEX_FUZZ_RUNS="$runs" -DVEX_FUZZ_SECONDS="$seconds" > /dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target vex_fuzzers
timeout_args=()
if [ "$seconds" = 0 ]; then timeout_args=(--timeout 0); fi
ctest --test-dir "$BUILD_DIR" -L fuzz --output-on-failure -j "$JOBS" "${timeout_args[@]}"
