#!/usr/bin/env bash
# The bot's long form: on each Mercenaries map, gold on level 1, silver on level 10 and the
# tower on level 30, headless, each run from a new save document. Every case is played
# BOT_TRIALS times (10; BOT_JOBS at a time, 4) and its success rate printed, with the game and
# wall time of each run; the stories of failed runs are kept in BOT_LOGS (a temporary folder).
# Needs a build (scripts/build.sh).
#   scripts/bot-levels.sh                 all nine cases, ten times each
#   BOT_TRIALS=1 scripts/bot-levels.sh    all nine once
#   BOT_CASES="3 1 gold,3 10 silver" scripts/bot-levels.sh   only these cases, ten times each
#   scripts/bot-levels.sh 2 10 [silver]   one run with its story: map, level, goal
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VEX_BUILD_DIR:-build}"
vexmoor="$BUILD_DIR/bin/vexmoor"
assets="$BUILD_DIR/tests/bot/assets"
[ -x "$vexmoor" ] || { echo "no $vexmoor: build first (scripts/build.sh)" >&2; exit 2; }
[ -d "$assets" ] || { echo "no $assets: configure the tests first (scripts/build.sh)" >&2; exit 2; }
export VEXMOOR_URL_VEXMOOR="${VEXMOOR_URL_VEXMOOR:-http://127.0.0.1:9/}"
# With the life stat raised to the skill tree's most and a bobby pin for every start (see
# tests/bot/CMakeLists.txt; BOT_LIFE=N, BOT_PINS=N for others).
export BOT_LIFE="${BOT_LIFE:-96}" BOT_PINS="${BOT_PINS:-8}" BOT_SAVE_TOOL="$BUILD_DIR/bin/vexmoor-save"

one() {  # map level goal log
  local data
  data="$(mktemp -d)"
  BOT_MAP=$1 BOT_LEVEL=$2 BOT_GOAL=$3 \
    bash tests/bot/run_bot.sh "$vexmoor" "$assets" "$data" PlatformSample tests/bot/play_level.lua > "$4" 2>&1
  local rc=$?
  rm -rf "$data"
  return $rc
}
export -f one
export vexmoor assets

if [ $# -ge 2 ]; then
  log="$(mktemp)"
  one "$1" "$2" "${3:-finish}" "$log"
  rc=$?
  cat "$log"
  rm -f "$log"
  exit $rc
fi

trials="${BOT_TRIALS:-10}"
jobs="${BOT_JOBS:-4}"
logs="${BOT_LOGS:-$(mktemp -d)}"
mkdir -p "$logs"
cases=("1 1 gold" "1 10 silver" "1 30 finish" "2 1 gold" "2 10 silver" "2 30 finish" "3 1 gold" "3 10 silver" "3 30 finish")
# BOT_CASES="3 1 gold,3 10 silver": only these cases.
[ -n "${BOT_CASES:-}" ] && IFS=, read -r -a cases <<< "$BOT_CASES"
for c in "${cases[@]}"; do
  for t in $(seq 1 "$trials"); do echo "$c $t"; done
done | xargs -P "$jobs" -L 1 bash -c 'one $0 $1 $2 "'"$logs"'/m$0_l$1_$2_$3.log"; echo $? > "'"$logs"'/m$0_l$1_$2_$3.rc"'

failed=0
for c in "${cases[@]}"; do
  read -r map level goal <<< "$c"
  ok=0
  times=""
  for t in $(seq 1 "$trials"); do
    base="$logs/m${map}_l${level}_${goal}_$t"
    [ "$(cat "$base.rc" 2> /dev/null)" = "0" ] && ok=$((ok + 1))
    wall=$(grep -o 'wall time [0-9.]* s' "$base.log" | tail -1 | grep -o '[0-9.]*')
    game=$(grep -o 'game time [0-9.]* s' "$base.log" | tail -1 | grep -o '[0-9.]*')
    times="$times ${game:-?}/${wall:-?}"
  done
  printf "map %d level %2d %-6s %2d of %d   game/wall s of the last start:%s\n" "$map" "$level" "$goal" "$ok" "$trials" "$times"
  [ "$ok" -lt "$trials" ] && failed=1
done
echo "stories: $logs"
exit $failed
