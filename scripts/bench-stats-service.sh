#!/usr/bin/env bash
# The stats service past one machine: throughput and p99 of level checks and
# download counts for 1, 2 and 4 instances over one PostgreSQL server and for
# one over SQLite (50 clients, one address each), and the slow crowd of 2,000
# connections. Builds what it needs; prints a Markdown table.
#   scripts/bench-stats-service.sh [seconds per row, default 2]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VEX_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" -j "${VEX_JOBS:-4}" --target stats_service_scale_bench >/dev/null
exec "$BUILD_DIR/bin/stats_service_scale_bench" "${1:-2}"
