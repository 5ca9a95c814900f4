#!/usr/bin/env bash
# Screens added and removed while the snow runs: one snow window per current screen.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need xrandr
harness_start 1600x600
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"

snow_geometries() { for w in $(harness_snow_windows); do harness_geometry "$w"; done | sort -n; }

xrandr --setmonitor Q0 800/300x600/200+0+0 screen >/dev/null
xrandr --setmonitor Q1 800/300x600/200+800+0 none >/dev/null
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || { echo "SKIP: no RandR monitors" >&2; exit 77; }
geometries_are() { [ "$(snow_geometries)" = "$1" ]; }
harness_wait_for 10 geometries_are $'0 0 800 600\n800 0 800 600' || harness_fail "after adding a screen: $(snow_geometries)"

xrandr --delmonitor Q1 >/dev/null
harness_wait_for 10 geometries_are "0 0 800 600" || harness_fail "after removing a screen: $(snow_geometries)"
harness_quillmere_running || harness_fail "quillmere ended"
echo "PASS"
