#!/usr/bin/env bash
# One bot run from a clean data folder (a new save document every time, so runs do not
# depend on each other or on earlier ones): run_bot.sh VEXMOOR ASSETS DATA SCENE SCRIPT.
set -u
vexmoor=$1 assets=$2 data=$3 scene=$4 script=$5
rm -rf "$data"
mkdir -p "$data"
VEXMOOR_ASSETS_DIR="$assets" exec "$vexmoor" --headless --quiet --data-dir "$data" --scene "$scene" --script "$script"
