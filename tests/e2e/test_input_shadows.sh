#!/usr/bin/env bash
# Under a compositor that casts shadows (picom -c), the windows of ours that take the mouse (Snow
# Play panels, decoration and snowman edit panels, the dress-up popover) leave the picture around
# them as it was without them: the test program compares thin bands outside each window with the
# mode on and off.
set -euo pipefail
HARNESS_NO_COMPOSITOR=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
[ -x "$build/tests/tests_e2e_decorations" ] || { echo "SKIP: tests_e2e_decorations not built" >&2; exit 77; }
harness_need picom xlogo
harness_start 1024x768
picom -c --backend xrender >"$HARNESS_DIR/picom.log" 2>&1 &
picom_pid=$!
harness_track $picom_pid
sleep 1
kill -0 "$picom_pid" 2>/dev/null || { echo "SKIP: picom does not run here" >&2; exit 77; }
QUILL_E2E_SHADOWS=1 "$build/tests/tests_e2e_decorations" --gtest_filter='*InputWindowsCastNoShadow' ||
    harness_fail "shadows around input windows"
echo "PASS"
