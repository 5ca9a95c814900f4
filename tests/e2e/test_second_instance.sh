#!/usr/bin/env bash
# A second copy hands over to the running one and exits at once; the first shows Settings.
# SIGTERM then ends the first copy cleanly.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "the first copy shows no snow window"
[ -z "$(harness_windows_named 'Quillmere Settings')" ] || harness_fail "Settings is open before any request"

start=$SECONDS
set +e
timeout 10 "$build/quillmere" >"$HARNESS_DIR/quillmere2.out" 2>"$HARNESS_DIR/quillmere2.err"
status=$?
set -e
[ "$status" -eq 0 ] || harness_fail "the second copy exited with $status"
((SECONDS - start <= 5)) || harness_fail "the second copy took $((SECONDS - start)) s to exit"

harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' ||
    harness_fail "the first copy did not show Quillmere Settings"
read -r _ _ w h < <(harness_geometry "$(harness_windows_named 'Quillmere Settings' | head -n1)")
((w == 490)) || harness_fail "Settings is $w wide, not 490"
((h >= 626)) || harness_fail "Settings is $h high, less than 626"
harness_quillmere_running || harness_fail "the first copy ended"
[ "$(harness_snow_windows | wc -l)" -eq 1 ] || harness_fail "the hand-over changed the snow windows"

kill -TERM "$QUILLMERE_PID"
set +e
for _ in $(seq 1 50); do kill -0 "$QUILLMERE_PID" 2>/dev/null || break; sleep 0.1; done
wait "$QUILLMERE_PID"
status=$?
set -e
[ "$status" -eq 0 ] || harness_fail "SIGTERM ended the first copy with status $status"
echo "PASS"
