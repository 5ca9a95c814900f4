#!/usr/bin/env bash
# A panel at the bottom of the screen is the Dock: with Christmas mode, Dock snow and
# accumulation on, snow lies along its top edge.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
harness_start 1024x768
panel=$(xdotool search --onlyvisible --class '^tint2$' 2>/dev/null | head -n1)
[ -n "$panel" ] || harness_fail "no panel"
read -r px py pw ph < <(harness_geometry "$panel")
((py + ph == HARNESS_HEIGHT && pw > 500)) || harness_fail "the panel is not along the bottom ($px $py $pw $ph)"
harness_seed_options '{"intensity":0.92,"wind":0.62,"accumulation":true,"fallingSnow":true,"christmas":true,"dockSnow":true}'
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
harness_wait_white 40 $((px + 20)) $((py - 6)) $((pw - 40)) 6 0.3 || harness_fail "no snow settles on the panel"
harness_screenshot "$HARNESS_DIR/shot.png"
edge=$(harness_white_fraction "$HARNESS_DIR/shot.png" $((px + 20)) $((py - 6)) $((pw - 40)) 6)
harness_compare "$edge" ">" 0.3 || harness_fail "no snow on the panel's top edge ($edge)"
above=$(harness_white_fraction "$HARNESS_DIR/shot.png" $((px + 20)) $((py - 90)) $((pw - 40)) 20)
harness_compare "$above" "<" 0.06 || harness_fail "snow in the air above the panel ($above)"
echo "PASS"
