#!/usr/bin/env bash
# Started before the panel, the application opens Settings since there is no tray; the panel's
# tray that comes up later takes the icon without Settings opening a second time, and the icon's
# menu works.
set -euo pipefail
HARNESS_NO_PANEL=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_for 15 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open without a tray"
harness_wait_snow_windows 1 10 || harness_fail "no snow window"
settings=$(harness_windows_named 'Quillmere Settings')
! harness_tray_icon >/dev/null || harness_fail "a tray icon without a tray"

tint2 >"$HARNESS_DIR/tint2.log" 2>&1 &
harness_track $!
harness_wait_for 10 harness_window_exists --class '^tint2$' || { echo "SKIP: tint2 shows no window" >&2; exit 77; }
harness_wait_for 10 harness_tray_icon || harness_fail "the tray that came up later did not take the icon"
sleep 0.5
[ "$(harness_windows_named 'Quillmere Settings')" = "$settings" ] || harness_fail "Settings opened again for the tray"

harness_tray_menu_pick 1  # "Pause Snow"
harness_wait_snow_windows 0 5 || harness_fail "the docked icon's menu did not pause the snow"
harness_quillmere_running || harness_fail "quillmere ended"
echo "PASS"
