#!/usr/bin/env bash
# Configures and builds the project into build/ (or $VEX_BUILD_DIR).
# Extra arguments go to CMake, e.g. -DVEX_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VEX_BUILD_DIR:-build}"
JOBS="${VEX_JOBS:-$(nproc)}"
# ccache keeps its default folder (~/.cache/ccache), so later builds on the same machine reuse it.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${VEX_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$BUILD_DIR" -j "$JOBS"
