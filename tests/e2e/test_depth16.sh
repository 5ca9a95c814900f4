#!/usr/bin/env bash
# A server whose default depth is 16 bits, with a compositor: the snow window must still be see-
# through (an opaque visual would hide every window and the panel), so a client window stays
# visible under falling snow.
set -euo pipefail
HARNESS_DEPTH=16
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1280x800
harness_seed_options '{"intensity":0.92,"wind":0.2,"accumulation":false,"fallingSnow":true}'
# A grey client window: black would look the same as an opaque snow window.
xlogo -title "Client" -bg gray60 -fg gray30 -geometry 500x400+300+150 >/dev/null 2>&1 &
harness_track $!
harness_wait_for 10 harness_window_exists --name '^Client$' || harness_fail "no client window"
sleep 0.5
read -r r0 g0 b0 <<<"$(harness_mean_color 350 200 400 300)"

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
harness_wait_white 15 0 0 1280 740 0.0005 || harness_fail "no flakes on the screen"
read -r r g b <<<"$(harness_mean_color 350 200 400 300)"
# Flakes brighten the window a little; an opaque snow window turns it black.
((r > r0 - 20 && g > g0 - 20 && b > b0 - 20)) || harness_fail "the client window is hidden: $r $g $b (was $r0 $g0 $b0)"
harness_expect_moving_snow 0 0 1280 740
echo "PASS"
