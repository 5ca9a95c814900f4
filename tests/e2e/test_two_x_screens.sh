#!/usr/bin/env bash
# A server with two X screens, each with its own root and compositor: each screen gets its own
# snow window, on its own root, and both show falling snow.
set -euo pipefail
HARNESS_X_SCREENS=2
HARNESS_NO_PANEL=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 800x600
harness_seed_options '{"intensity":0.92,"wind":0.2,"accumulation":false,"fallingSnow":true}'
harness_start_quillmere "$build"
display=$DISPLAY
for s in 0 1; do
    DISPLAY="$display.$s" harness_wait_for 15 bash -c \
        "[ -n \"\$(xdotool search --screen $s --onlyvisible --name '^Quillmere Snow\$' 2>/dev/null)\" ]" ||
        harness_fail "no snow window on X screen $s"
done
for s in 0 1; do
    DISPLAY="$display.$s" harness_wait_white 15 0 0 800 600 0.0005 || harness_fail "no flakes on X screen $s"
    DISPLAY="$display.$s" harness_expect_moving_snow 0 0 800 600 || harness_fail "no moving snow on X screen $s"
done

# Without a compositor on the second screen, its snow window would paint it black: none shows.
kill -TERM "$QUILLMERE_PID"
wait "$QUILLMERE_PID" || harness_fail "SIGTERM gave a failure status"
kill "${HARNESS_SCREEN_COMPOSITOR_PIDS[0]}"
sleep 0.5
before=$(DISPLAY="$display.1" harness_mean_color 0 0 800 600)
harness_start_quillmere "$build"
DISPLAY="$display.0" harness_wait_snow_windows 1 15 || harness_fail "no snow window on X screen 0"
# Both screens' windows are made together.
sleep 0.5
[ -z "$(DISPLAY="$display.1" xdotool search --screen 1 --onlyvisible --name '^Quillmere Snow$' 2>/dev/null)" ] ||
    harness_fail "a snow window shows on X screen 1 without a compositor"
after=$(DISPLAY="$display.1" harness_mean_color 0 0 800 600)
[ "$after" = "$before" ] || harness_fail "X screen 1 changed from $before to $after"
echo "PASS"
