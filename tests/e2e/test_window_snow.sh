#!/usr/bin/env bash
# Snow collects on the top edge of another process's window, not in the air above it; a window
# in front hides the part of the edge it covers; with screen-bottom snow on, snow lies along the
# bottom of the screen.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 xlogo
HARNESS_PANEL_AT_TOP=1 harness_start 1024x768
harness_seed_options '{"intensity":0.92,"wind":0.62,"accumulation":true,"fallingSnow":true,"bottomSnow":true}'
back=$(harness_client_window quill-back 420x260+120+330)
front=$(harness_client_window quill-front 300x320+420+260)
read -r ax ay aw ah < <(harness_geometry "$back")
read -r bx by bw bh < <(harness_geometry "$front")
((bx > ax + 150 && bx < ax + aw && by < ay)) || harness_fail "the windows are not placed as planned"

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
# Snow settles on every edge that is open to the sky; the screenshot waits until it shows on each.
harness_wait_white 40 $((ax + 20)) $((ay - 6)) $((bx - ax - 40)) 6 0.3 || harness_fail "no snow settles on the back window"
harness_wait_white 40 $((bx + 20)) $((by - 6)) $((bw - 40)) 6 0.3 || harness_fail "no snow settles on the front window"
harness_wait_white 40 20 $((HARNESS_HEIGHT - 6)) $((HARNESS_WIDTH - 40)) 6 0.3 || harness_fail "no snow settles at the bottom"
shot=$HARNESS_DIR/shot.png
harness_screenshot "$shot"

band() { harness_white_fraction "$shot" "$1" "$2" "$3" "$4"; }
# The open part of the back window's top edge: white in the rows just above it.
open_edge=$(band $((ax + 20)) $((ay - 6)) $((bx - ax - 40)) 6)
harness_compare "$open_edge" ">" 0.3 || harness_fail "no snow on the open top edge ($open_edge)"
# Well above the edge only flakes pass.
above=$(band $((ax + 20)) $((ay - 90)) $((bx - ax - 40)) 20)
harness_compare "$above" "<" 0.06 || harness_fail "snow in the air above the edge ($above)"
# The covered part of the edge lies under the front window: no snow there.
covered=$(band $((bx + 20)) $((ay - 6)) $((ax + aw - bx - 40)) 6)
harness_compare "$covered" "<" 0.1 || harness_fail "snow shows through the front window ($covered)"
# The front window carries its own snow.
front_edge=$(band $((bx + 20)) $((by - 6)) $((bw - 40)) 6)
harness_compare "$front_edge" ">" 0.3 || harness_fail "no snow on the front window ($front_edge)"
# The screen bottom.
bottom=$(band 20 $((HARNESS_HEIGHT - 6)) $((HARNESS_WIDTH - 40)) 6)
harness_compare "$bottom" ">" 0.3 || harness_fail "no snow along the screen bottom ($bottom)"
echo "PASS"
