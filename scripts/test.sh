#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test with CTest.
#   scripts/test.sh              the normal build in build/
#   scripts/test.sh --sanitize   an address + undefined-behaviour sanitizer build in build-asan/
# The normal pass also builds and runs the fuzz targets briefly (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

extra=()
# CI (.ci/run sets VEX_CI=1) builds what its tests run and no more: no
# benchmarks (they are timed by scripts/bench.sh, never by a test), and debug
# information as line tables only (-g1: a failure's stack trace keeps its
# functions, files and lines; full -g costs half as much compile time again and
# much larger links). A developer's build/ keeps its own settings.
if [ -n "${VEX_CI:-}" ] && [ "${1:-}" != "--sanitize" ]; then
  extra=(-DVEX_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  # Crash injection: 100 kills instead of 300 (scripts/crash-injection.sh is the long form).
  export VEX_CRASH_KILLS="${VEX_CRASH_KILLS:-100}"
fi
if [ "${1:-}" = "--sanitize" ]; then
  export VEX_BUILD_DIR="${VEX_BUILD_DIR:-build-asan}"
  # -O1 and line tables: what the sanitizers are usually run with. With GCC's
  # address + undefined-behaviour instrumentation, -O2 -g compiles about 2.2
  # times slower than -O1 -g1; every check stays in, and reports keep their
  # file and line.
  extra=(-DVEX_SANITIZE=ON -DVEX_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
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
# A skipped test is a failed one: CTest's "Skipped" / "Not Run" lines fail the
# run, and a test binary that skips a case fails itself (VEXMOOR_FAIL_ON_SKIP).
export VEXMOOR_FAIL_ON_SKIP=1
# The bot's level runs (label "bot-level") play maps whose draws follow the clock
# (which chest a start offers): each case reached its goal in 30 runs of 30 when
# last measured (scripts/bot-levels.sh; docs/bot.md lists them), and CI still
# gives each one up to five runs, so a slow machine's timeout is not a failure.
label=(-LE "soak|bot-level")
if [ "${1:-}" = "--sanitize" ]; then label=(-LE long); fi
log="$BUILD_DIR/ctest-output.log"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${VEX_JOBS:-$(nproc)}" --timeout 600 "${label[@]}" 2>&1 |
  tee "$log" || status=$?
if [ "${1:-}" != "--sanitize" ]; then
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${VEX_JOBS:-$(nproc)}" --timeout 600 -L bot-level \
    --repeat until-pass:5 2>&1 | tee -a "$log" || status=$?
fi
if grep -E '\*\*\*Skipped|\*\*\*Not Run|Not Run \(|\(Skipped\)|\(Disabled\)' "$log" > "$log.skipped"; then
  echo "test.sh: these tests did not run (a skipped test fails CI):"
  sed 's/^/  /' "$log.skipped"
  [ "$status" -ne 0 ] || status=1
fi
[ "$status" -eq 0 ] || exit "$status"
if [ "${1:-}" != "--sanitize" ] && [ -z "${VEX_SKIP_FUZZ:-}" ]; then bash scripts/fuzz.sh; fi
