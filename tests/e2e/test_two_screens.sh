#!/usr/bin/env bash
# Two monitors side by side: one snow window on each, covering it exactly.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1600x600 2
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || { echo "SKIP: no RandR monitors" >&2; exit 77; }
harness_start_quillmere "$build"
harness_wait_snow_windows 2 15 || harness_fail "expected 2 snow windows, found $(harness_snow_windows | wc -l)"
geometries=$(for w in $(harness_snow_windows); do harness_geometry "$w"; done | sort -n)
expected=$'0 0 800 600\n800 0 800 600'
[ "$geometries" = "$expected" ] || harness_fail "snow windows at: $geometries"

# The same with the toolkit scaling its units: the windows still cover the screens' pixels.
kill -TERM "$QUILLMERE_PID"
wait "$QUILLMERE_PID" || harness_fail "SIGTERM gave a failure status"
QT_SCALE_FACTOR=2 harness_start_quillmere "$build"
harness_wait_snow_windows 2 15 || harness_fail "scaled: expected 2 snow windows"
geometries=$(for w in $(harness_snow_windows); do harness_geometry "$w"; done | sort -n)
[ "$geometries" = "$expected" ] || harness_fail "scaled: snow windows at: $geometries"
echo "PASS"
