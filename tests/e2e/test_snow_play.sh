#!/usr/bin/env bash
# Snow Play from the tray menu: a press on a snowy top edge and a drag along it roll a snowball
# that shows on the screen, and the release sets it down on the edge.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 xlogo
harness_start 1024x768
harness_seed_options '{"intensity":0.92,"wind":0.62,"accumulation":true,"fallingSnow":true}'
frame=$(harness_client_window quill-ledge 560x260+120+300)
read -r x0 y0 w h < <(harness_geometry "$frame")
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"

harness_need_tray_icon
# A bed deep enough to roll a ball from.
harness_wait_white 40 $((x0 + 20)) $((y0 - 8)) $((w - 40)) 8 0.5 || harness_fail "no bed on the window's top edge"

# "Snow Play" is the status menu's second item.
harness_tray_menu_pick 2
harness_wait_for 5 harness_window_exists --name '^Quillmere Snow Play$' || harness_fail "no Snow Play panel appeared"

# Press in the powder just above the edge and roll to the right.
px=$((x0 + 60))
xdotool mousemove "$px" $((y0 - 3))
sleep 0.3
xdotool mousedown 1
steps=()
for _ in $(seq 1 60); do steps+=(mousemove_relative -- 4 0 sleep 0.02); done
xdotool "${steps[@]}"
sleep 0.2
harness_screenshot "$HARNESS_DIR/rolling.png"
px=$((px + 240))
ball=$(harness_white_fraction "$HARNESS_DIR/rolling.png" $((px - 30)) $((y0 - 40)) 60 34)
harness_compare "$ball" ">" 0.12 || harness_fail "no snowball at the pointer ($ball)"
xdotool mouseup 1
sleep 0.8
harness_screenshot "$HARNESS_DIR/released.png"
placed=$(harness_white_fraction "$HARNESS_DIR/released.png" $((px - 30)) $((y0 - 40)) 60 34)
harness_compare "$placed" ">" 0.12 || harness_fail "the snowball was not set down on the edge ($placed)"
echo "PASS"
