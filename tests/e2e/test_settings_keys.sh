#!/usr/bin/env bash
# Without a tray host, Settings opens at launch. Its menu bar's keys work: Ctrl+W closes it
# (the snow stays), a second start brings it back, Ctrl+Q quits.
set -euo pipefail
HARNESS_NO_PANEL=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_for 15 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open at launch"
harness_wait_snow_windows 1 10 || harness_fail "no snow window"

press_in_settings() {
    local w
    w=$(harness_windows_named 'Quillmere Settings' | head -n1)
    xdotool windowactivate --sync "$w" >/dev/null 2>&1 || xdotool windowfocus --sync "$w" >/dev/null 2>&1 || true
    sleep 0.2
    xdotool key "$1"
}

press_in_settings ctrl+w
harness_wait_for 5 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Quillmere Settings\$')\" ]" ||
    harness_fail "Ctrl+W did not close Settings"
harness_quillmere_running || harness_fail "closing Settings ended the application"
[ "$(harness_snow_windows | wc -l)" -eq 1 ] || harness_fail "closing Settings changed the snow"

timeout 10 "$build/quillmere" || harness_fail "the second copy failed"
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not come back"

press_in_settings ctrl+q
set +e
for _ in $(seq 1 50); do kill -0 "$QUILLMERE_PID" 2>/dev/null || break; sleep 0.1; done
wait "$QUILLMERE_PID"
status=$?
set -e
[ "$status" -eq 0 ] || harness_fail "Ctrl+Q: status $status (or still running)"
echo "PASS"
