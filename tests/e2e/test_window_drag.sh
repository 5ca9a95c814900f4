#!/usr/bin/env bash
# Dragging a snowy window by its title bar with the mouse: during a slow drag the snow stays on
# the moving top edge; after the release it lies on the new edge and not at the old place. A
# fast move sheds clumps that fall.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 xlogo xwd
HARNESS_PANEL_AT_TOP=1 harness_start 1024x768
harness_seed_options '{"intensity":0.92,"wind":0.62,"accumulation":true,"fallingSnow":true}'
frame=$(harness_client_window quill-dragged 420x260+120+200)
read -r x0 y0 w h < <(harness_geometry "$frame")

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
harness_wait_white 40 $((x0 + 20)) $((y0 - 6)) $((w - 40)) 6 0.3 || harness_fail "no snow settles on the window"
harness_screenshot "$HARNESS_DIR/before.png"
edge=$(harness_white_fraction "$HARNESS_DIR/before.png" $((x0 + 20)) $((y0 - 6)) $((w - 40)) 6)
harness_compare "$edge" ">" 0.3 || harness_fail "no snow on the edge before the drag ($edge)"

# Press on the title bar, move right and down slowly (1 px per step, about 100 px/s, below the
# shedding speed), screenshot while still pressed.
xdotool mousemove $((x0 + w / 2)) $((y0 + 10))
sleep 0.2
xdotool mousedown 1
steps=()
for _ in $(seq 1 150); do steps+=(mousemove_relative -- 1 0 sleep 0.01 mousemove_relative -- 0 1 sleep 0.01); done
xdotool "${steps[@]}" &
mover=$!
harness_track $mover
# Mid-move: the window travels while the screenshot is taken, so the band is taller.
under_way() {
    local x
    read -r x _ _ _ < <(harness_geometry "$frame")
    ((x > x0 + 40))
}
harness_wait_for 10 under_way || harness_fail "the window did not start moving"
read -r mx0 my0 _ _ < <(harness_geometry "$frame")
harness_screenshot "$HARNESS_DIR/moving.png"
read -r mx1 my1 _ _ < <(harness_geometry "$frame")
((mx0 > x0 + 20 && my1 > my0)) || harness_fail "the window was not moving ($x0,$y0: $mx0,$my0 -> $mx1,$my1)"
moving=$(harness_white_fraction "$HARNESS_DIR/moving.png" $((mx1 + 30)) $((my0 - 8)) $((w - 60)) $((my1 - my0 + 8)))
harness_compare "$moving" ">" 0.08 || harness_fail "the snow did not ride on the moving edge ($moving)"
wait "$mover" || true
sleep 0.3
read -r x1 y1 _ _ < <(harness_geometry "$frame")
harness_screenshot "$HARNESS_DIR/during.png"
xdotool mouseup 1
((x1 - x0 > 120 && y1 - y0 > 120)) || harness_fail "the window did not follow the drag ($x0,$y0 -> $x1,$y1)"
during=$(harness_white_fraction "$HARNESS_DIR/during.png" $((x1 + 20)) $((y1 - 6)) $((w - 40)) 6)
harness_compare "$during" ">" 0.3 || harness_fail "the snow did not stay on the held edge ($during)"

read -r x2 y2 _ _ < <(harness_geometry "$frame")
settled() {
    harness_screenshot "$HARNESS_DIR/after.png"
    after=$(harness_white_fraction "$HARNESS_DIR/after.png" $((x2 + 20)) $((y2 - 6)) $((w - 40)) 6)
    harness_compare "$after" ">" 0.3
}
harness_wait_for 10 settled || harness_fail "no snow on the new edge after the release ($after)"
# The released bed comes to rest before the next drag.
sleep 0.5
# The old place: the part of the old edge that is now open desktop.
old=$(harness_white_fraction "$HARNESS_DIR/after.png" $((x0 + 20)) $((y0 - 6)) $((x2 - x0 - 40)) 6)
harness_compare "$old" "<" 0.1 || harness_fail "snow stayed at the old place ($old)"

# A fast move to the right: the edge loses snow, and clumps fall along the way, thrown back
# against the move.
read -r x2 y2 _ _ < <(harness_geometry "$frame")
path() { harness_white_fraction "$1" "$x2" $((y2 + 25)) $((300 + w)) 100; }
calm=$(path "$HARNESS_DIR/after.png")
xdotool mousemove $((x2 + w / 2)) $((y2 + 10))
sleep 0.2
xdotool mousedown 1
steps=()
for _ in $(seq 1 12); do steps+=(mousemove_relative -- 25 0 sleep 0.015); done
clumps=$(awk -v c="$calm" 'BEGIN { print 2 * c + 0.002 }')
xdotool "${steps[@]}" &
mover=$!
harness_track $mover
# The clumps are gone within a moment, and a screenshot written as PNG and looked at takes a
# loaded machine a while: quick dumps of the screen from the start of the move, looked at
# afterwards; the brightest counts.
for i in $(seq 1 16); do xwd -root -silent -out "$HARNESS_DIR/shed$i.xwd"; done
wait "$mover" || true
read -r x3 y3 _ _ < <(harness_geometry "$frame")
xdotool mouseup 1
harness_screenshot "$HARNESS_DIR/shed.png"
((x3 - x2 > 200)) || harness_fail "the window did not follow the fast move ($x2 -> $x3)"
falling=0
for i in $(seq 1 16); do
    f=$(path "$HARNESS_DIR/shed$i.xwd")
    harness_compare "$f" ">" "$falling" && falling=$f
done
harness_compare "$falling" ">" "$clumps" || harness_fail "no clumps fall after a fast move ($calm -> $falling)"
left=$(harness_white_fraction "$HARNESS_DIR/shed.png" $((x3 + 20)) $((y3 - 6)) $((w - 40)) 6)
# How much goes depends on the speed the window list measured, which a loaded machine lowers; a
# bed left alone only grows in this snow.
harness_compare "$left" "<" "$(awk -v a="$after" 'BEGIN { print 0.92 * a }')" ||
    harness_fail "the fast move shed nothing from the edge ($after -> $left)"
echo "PASS"
