#!/usr/bin/env bash
# The snow window covers the screen above a client window, and a click reaches the client.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need xev
harness_start 1024x768
xev -geometry 300x200+200+150 -name quill-click-target -event button >"$HARNESS_DIR/xev.out" 2>&1 &
harness_track $!
harness_wait_for 10 harness_window_exists --name '^quill-click-target$' || harness_fail "no client window"
client=$(harness_windows_named quill-click-target | head -n1)

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
snow=$(harness_snow_windows)
read -r x y w h < <(harness_geometry "$snow")
[ "$x $y $w $h" = "0 0 1024 768" ] || harness_fail "the snow window is at $x $y $w $h, not over the screen"
snow_depth=$(harness_stack_depth "$snow")
client_depth=$(harness_stack_depth "$client")
((snow_depth >= 0 && snow_depth < client_depth)) ||
    harness_fail "the snow window (depth $snow_depth) is not above the client (depth $client_depth)"
xprop -id "$snow" WM_HINTS | grep -q 'input or input focus: False' || harness_fail "the snow window takes focus"
xwininfo -id "$snow" | grep -q 'Override Redirect State: yes' || harness_fail "the window manager frames the snow window"
xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$snow")" && harness_fail "the snow window is a task"

read -r cx cy cw ch < <(harness_geometry "$client")
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2))
sleep 0.2
xdotool click 1
harness_wait_for 5 grep -q ButtonPress "$HARNESS_DIR/xev.out" || harness_fail "the click did not reach the client"

# Raising the client does not bring it above the snow.
xdotool windowraise "$client"
sleep 0.3
(($(harness_stack_depth "$snow") < $(harness_stack_depth "$client"))) || harness_fail "a raised client covers the snow"
echo "PASS"
