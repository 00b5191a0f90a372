#!/usr/bin/env bash
# The long crash injection: 1,000 kills of a child process saving in a loop,
# with the disk flush on (CI runs a few hundred without it).
#   scripts/crash-injection.sh [KILLS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VEX_BUILD_DIR:-build}"
bash scripts/build.sh > /dev/null
VEX_CRASH_KILLS="${1:-1000}" VEX_CRASH_SYNC=1 "$BUILD_DIR/bin/state_crash_tests"
