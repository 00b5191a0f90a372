#!/usr/bin/env bash
# One bot run from a clean data folder (a new save document every time, so runs do not
# depend on each other or on earlier ones): run_bot.sh VEXMOOR ASSETS DATA SCENE SCRIPT.
# With BOT_LIFE=N (and BOT_SAVE_TOOL naming vexmoor-save) the new document's life stat is N,
# as for a player who has raised it in the skill tree before playing the high levels; with
# BOT_PINS=N she carries N bobby pins (a new document has 2, and every chest opened takes one,
# so a run that starts the level again many times would find the chest locked).
set -u
vexmoor=$1 assets=$2 data=$3 scene=$4 script=$5
rm -rf "$data"
mkdir -p "$data"
if [ -n "${BOT_LIFE:-}${BOT_PINS:-}" ] && [ -n "${BOT_SAVE_TOOL:-}" ]; then
  edits=()
  [ -n "${BOT_LIFE:-}" ] &&
    edits+=(-e "s/\"kirelsLife\":[0-9.]*/\"kirelsLife\":$BOT_LIFE/" -e "s/\"kirelsMaxLife\":[0-9.]*/\"kirelsMaxLife\":$BOT_LIFE/")
  [ -n "${BOT_PINS:-}" ] && edits+=(-e "s/\"kirelsBobbyPins\":[0-9-]*/\"kirelsBobbyPins\":$BOT_PINS/")
  "$BOT_SAVE_TOOL" new "$data/new.json" > /dev/null &&
    "$BOT_SAVE_TOOL" decode "$data/new.json" | sed "${edits[@]}" > "$data/plain.json" &&
    "$BOT_SAVE_TOOL" encode "$data/plain.json" "$data/SaveGameVexmoor.json" > /dev/null || exit 2
  rm -f "$data/new.json" "$data/plain.json"
fi
VEXMOOR_ASSETS_DIR="$assets" exec "$vexmoor" --headless --quiet --data-dir "$data" --scene "$scene" --script "$script"
