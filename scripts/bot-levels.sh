#!/usr/bin/env bash
# The bot's long form: plays levels 1, 10 and 30 of each Mercenaries map and the gold run of
# level 1 on map 1, headless, each from a new save document, and prints every run's story
# (kills, alarm, grade, game time, wall time and how many times faster than real time it
# played). Needs a build (scripts/build.sh).
#   scripts/bot-levels.sh                 all ten runs
#   scripts/bot-levels.sh 2 10 [gold]     one run: map, level, goal
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VEX_BUILD_DIR:-build}"
vexmoor="$BUILD_DIR/bin/vexmoor"
assets="$BUILD_DIR/tests/bot/assets"
[ -x "$vexmoor" ] || { echo "no $vexmoor: build first (scripts/build.sh)" >&2; exit 2; }
[ -d "$assets" ] || { echo "no $assets: configure the tests first (scripts/build.sh)" >&2; exit 2; }
export VEXMOOR_URL_VEXMOOR="${VEXMOOR_URL_VEXMOOR:-http://127.0.0.1:9/}"

runs=()
if [ $# -ge 2 ]; then
  runs+=("$1 $2 ${3:-finish}")
else
  for map in 1 2 3; do for level in 1 10 30; do runs+=("$map $level finish"); done; done
  runs+=("1 1 gold")
fi

failed=0
for run in "${runs[@]}"; do
  read -r map level goal <<< "$run"
  echo "== map $map level $level ($goal) =="
  data="$(mktemp -d)"
  # With the life stat raised to the skill tree's most (see tests/bot/CMakeLists.txt; BOT_LIFE=N for another).
  BOT_LIFE="${BOT_LIFE:-96}" BOT_SAVE_TOOL="$BUILD_DIR/bin/vexmoor-save" BOT_MAP=$map BOT_LEVEL=$level BOT_GOAL=$goal \
    bash tests/bot/run_bot.sh "$vexmoor" "$assets" "$data" PlatformSample tests/bot/play_level.lua || failed=1
  rm -rf "$data"
done
exit $failed
