#!/usr/bin/env bash
# The long soak: 30 minutes of game time headless through scene changes in the
# address + undefined-behaviour sanitizer build (build-asan/), with the leak
# checker on at exit. Fails on a leak, broken content, objects piling up
# between laps, or a median frame that grows by more than half.
#   scripts/soak.sh [GAME_SECONDS]       default 1800
set -euo pipefail
cd "$(dirname "$0")/.."
export VEX_BUILD_DIR="${VEX_BUILD_DIR:-build-asan}"
bash scripts/build.sh -DVEX_SANITIZE=ON -DVEX_BUILD_BENCH=OFF > /dev/null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export VEXMOOR_ASSETS_DIR="$PWD/assets"
time "$VEX_BUILD_DIR/bin/vexmoor-soak" --game-seconds "${1:-1800}" --stay 20 --max-growth 1.5
