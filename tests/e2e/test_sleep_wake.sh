#!/usr/bin/env bash
# The screen saver starting closes the snow windows; its end opens them again.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need dbus-daemon dbus-send
harness_start 1024x768
[ -S "$XDG_RUNTIME_DIR/bus" ] || { echo "SKIP: no session bus" >&2; exit 77; }
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
sleep 0.5  # the bus match is registered during start-up

saver() {
    dbus-send --session --type=signal /org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver.ActiveChanged "boolean:$1"
}
saver true
harness_wait_snow_windows 0 5 || harness_fail "the screen saver did not close the snow windows"
saver false
harness_wait_snow_windows 1 5 || harness_fail "the snow did not come back after the screen saver"
harness_quillmere_running || harness_fail "quillmere ended"
echo "PASS"
