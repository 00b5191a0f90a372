#!/usr/bin/env bash
# Installs, builds and runs the game: a window when a display is there,
# otherwise a headless demo that plays the start-up and prints what happened.
# The local stats service is started first when it is not running.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin

PORT="${VEXMOOR_STATS_PORT:-8765}"
if [ -x "$BIN/vexmoor-stats-service" ] && ! (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  mkdir -p "${XDG_DATA_HOME:-$HOME/.local/share}/vexmoor"
  "$BIN/vexmoor-stats-service" --port "$PORT" --db "${XDG_DATA_HOME:-$HOME/.local/share}/vexmoor/stats.db" \
    > build/stats-service.log 2>&1 &
  echo "run: started the local stats service on 127.0.0.1:$PORT (log: build/stats-service.log)"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN/vexmoor" "$@"
fi
echo "run: no display found, playing the headless demo (run under a desktop session, or"
echo "     'xvfb-run -s \"-screen 0 1280x720x24\" build/bin/vexmoor --screenshot shot.png --after 3', for the window)"
exec "$BIN/vexmoor" --headless --quiet --script scripts/demo.lua "$@"
