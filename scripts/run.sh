#!/usr/bin/env bash
# Installs, builds and runs the game: a window when a display is there,
# otherwise a headless demo that plays the start-up and prints what happened.
# The local stats service is started first when nothing answers on its port
# (VEXMOOR_STATS_PORT, default 8765), the game's endpoints point at that port,
# and the service started here stops when the game ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin

PORT="${VEXMOOR_STATS_PORT:-8765}"
export VEXMOOR_URL_VEXMOOR="http://127.0.0.1:$PORT/" VEXMOOR_URL_AI="http://127.0.0.1:$PORT/" \
  VEXMOOR_WEB_PROBE_URL="http://127.0.0.1:$PORT/"
SERVICE=
if [ -x "$BIN/vexmoor-stats-service" ] && ! (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  DATA="${XDG_DATA_HOME:-$HOME/.local/share}/vexmoor"
  mkdir -p "$DATA"
  "$BIN/vexmoor-stats-service" --port "$PORT" --db "$DATA/stats.db" > build/stats-service.log 2>&1 &
  SERVICE=$!
  trap 'kill "$SERVICE" 2>/dev/null; wait "$SERVICE" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done
  echo "run: started the local stats service on 127.0.0.1:$PORT (log: build/stats-service.log); it stops with the game"
fi

status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BIN/vexmoor" "$@" || status=$?
else
  echo "run: no display found, playing the headless demo (run under a desktop session, or"
  echo "     'xvfb-run -a -s \"-screen 0 1280x720x24\" build/bin/vexmoor --screenshot shot.png --after 3', for the window)"
  "$BIN/vexmoor" --headless --quiet --script scripts/demo.lua "$@" || status=$?
fi
exit "$status"
