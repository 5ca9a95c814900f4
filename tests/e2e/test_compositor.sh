#!/usr/bin/env bash
# Without a compositing manager no snow window opens (it would paint black) and the user is told
# once; the snow starts as soon as a compositor runs and stops again when it goes.
set -euo pipefail
HARNESS_NO_COMPOSITOR=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_for 10 grep -q 'compositing manager' "$HARNESS_DIR/quillmere.err" || harness_fail "no notice on stderr"
# The notice comes with the decision not to open snow windows; a little time for a wrong one to show.
sleep 0.5
[ -z "$(harness_snow_windows)" ] || harness_fail "a snow window opened without a compositor"
harness_start_compositor
harness_wait_snow_windows 1 10 || harness_fail "no snow window after the compositor started"
kill "$HARNESS_COMPOSITOR_PID"
harness_wait_snow_windows 0 10 || harness_fail "the snow window stayed after the compositor ended"
[ "$(grep -c 'compositing manager' "$HARNESS_DIR/quillmere.err")" -eq 1 ] || harness_fail "the notice was repeated"
echo "PASS"
