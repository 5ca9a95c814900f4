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

# Christmas with one tree on the first monitor: only that monitor gets a decoration window, so a
# compositor has no empty full-screen window to draw on the other.
kill -TERM "$QUILLMERE_PID"
wait "$QUILLMERE_PID" || harness_fail "SIGTERM gave a failure status"
python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY'
import json, sys
options = {"intensity": 0.55, "wind": 0.3, "accumulation": True, "fallingSnow": False, "christmas": True}
tree = [{"id": "6E3C1A0E-2B1D-4A5F-9C7E-000000000001", "kind": "tree", "displayIndex": 0, "x": 0.3, "y": 0.6}]
with open(sys.argv[1], "w") as f:
    json.dump({"snow-options-v1": json.dumps(options), "quillmere-decoration-layout-v1": json.dumps(tree)}, f)
PY
harness_start_quillmere "$build"
harness_wait_for 15 harness_window_exists --name '^Quillmere Decorations$' || harness_fail "no decoration window"
sleep 0.5
decorated=$(for w in $(harness_windows_named "Quillmere Decorations"); do harness_geometry "$w"; done)
[ "$decorated" = "0 0 800 600" ] || harness_fail "decoration windows at: $decorated"
echo "PASS"
