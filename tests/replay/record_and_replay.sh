#!/usr/bin/env bash
# Records one scripted headless run and replays it without the script:
#   record_and_replay.sh VEXMOOR ASSETS SCENE SCRIPT OUT
# Passes when the script passes, the replay says it reached the recorded end
# (exit 0), and the two save files and the two end states (scene, save
# document, dead soldiers, every position) are the same bytes. OUT keeps the files.
set -u
vexmoor=$1 assets=$2 scene=$3 script=$4 out=$5
rm -rf "$out"
mkdir -p "$out/recorded"
VEXMOOR_ASSETS_DIR="$assets" "$vexmoor" --headless --quiet --data-dir "$out/recorded" --scene "$scene" \
  --script "$script" --record "$out/run.vexreplay" --end-state "$out/recorded.end.json" ||
  { echo "the recorded run failed"; exit 1; }
VEXMOOR_ASSETS_DIR="$assets" "$vexmoor" --headless --data-dir "$out/replayed" --replay "$out/run.vexreplay" --end-state "$out/replayed.end.json" ||
  { echo "the replay differs"; exit 1; }
cmp "$out/recorded.end.json" "$out/replayed.end.json" || { echo "the end states differ"; exit 1; }
if [ -e "$out/recorded/SaveGameVexmoor.json" ] || [ -e "$out/replayed/SaveGameVexmoor.json" ]; then
  cmp "$out/recorded/SaveGameVexmoor.json" "$out/replayed/SaveGameVexmoor.json" || { echo "the save files differ"; exit 1; }
fi
echo "recorded $(grep -c . "$out/run.vexreplay") lines, $(stat -c %s "$out/run.vexreplay") bytes; replayed to the same end"
