#!/usr/bin/env bash
# Snow falls: with "Heavy Snow" and accumulation off, successive screenshots show white flakes
# that move.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
harness_start 1024x768
harness_seed_options '{"intensity":0.92,"wind":0.62,"accumulation":false,"fallingSnow":true}'
harness_screenshot "$HARNESS_DIR/before.png"
before=$(harness_white_fraction "$HARNESS_DIR/before.png" 0 0 1024 720)
harness_compare "$before" "<" 0.0001 || harness_fail "the empty desktop is already white ($before)"

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
harness_wait_white 20 0 0 1024 720 0.0005 || harness_fail "no flakes show"
# Hundreds of flakes a few pixels each, spread over the whole screen; the panel at the bottom
# stays out of the counts.
harness_expect_moving_snow 0 0 1024 720
b=$(harness_white_fraction "$HARNESS_DIR/b.png" 0 0 1024 720)
harness_compare "$b" ">" 0.0005 || harness_fail "too little white in the second screenshot ($b)"
for half in "0 0 1024 360" "0 360 1024 360"; do
    read -r x y w h <<<"$half"
    f=$(harness_white_fraction "$HARNESS_DIR/a.png" "$x" "$y" "$w" "$h")
    harness_compare "$f" ">" 0.0002 || harness_fail "no flakes in the band at y $y ($f)"
done
echo "PASS"
