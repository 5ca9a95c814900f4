#!/usr/bin/env bash
# The tray icon sits in the panel's tray; its menu pauses the snow (the windows fade out and
# close) and resumes it (they come back).
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"

harness_need_tray_icon
icon=$(harness_tray_icon)
[ -z "$(harness_windows_named 'Quillmere Settings')" ] || harness_fail "Settings opened although a tray exists"

menu_windows() { xwininfo -root -children | grep -c '("quillmere" "quillmere")' || true; }

choose_first_item() {
    local before
    before=$(menu_windows)
    read -r x y w h < <(harness_geometry "$icon")
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.2
    xdotool click 1
    harness_wait_for 5 bash -c "[ \$(xwininfo -root -children | grep -c '(\"quillmere\" \"quillmere\")') -gt $before ]" ||
        harness_fail "the tray menu did not open"
    sleep 0.3
    xdotool key Down Return
}

snow=$(harness_snow_windows)
choose_first_item  # "Pause Snow"
# The windows fade out over half a second before they close.
partial=0
for _ in $(seq 1 100); do
    value=$(xprop -id "$snow" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.*= //p' || true)
    if [ -n "$value" ] && ((value > 0 && value < 4294967295)); then partial=1; break; fi
    harness_window_exists --name '^Quillmere Snow$' || break
    sleep 0.01
done
((partial)) || harness_fail "no partial opacity seen while pausing"
harness_wait_snow_windows 0 5 || harness_fail "pausing did not close the snow windows"
harness_quillmere_running || harness_fail "quillmere ended"

choose_first_item  # "Resume Snow"
harness_wait_snow_windows 1 5 || harness_fail "resuming did not bring the snow windows back"

# With Reduce Motion there is no fade: the windows close at once and come back fully opaque.
kill -TERM "$QUILLMERE_PID"
wait "$QUILLMERE_PID" || harness_fail "SIGTERM gave a failure status"
QUILLMERE_REDUCE_MOTION=1 harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window with Reduce Motion"
harness_wait_for 10 harness_tray_icon || harness_fail "no tray icon after the restart"
icon=$(harness_tray_icon)
snow=$(harness_snow_windows)
choose_first_item  # "Pause Snow"
for _ in $(seq 1 50); do
    value=$(xprop -id "$snow" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.*= //p' || true)
    [ -z "$value" ] || ((value == 0 || value == 4294967295)) || harness_fail "a fade under Reduce Motion ($value)"
    harness_window_exists --name '^Quillmere Snow$' || break
    sleep 0.01
done
harness_wait_snow_windows 0 5 || harness_fail "pausing under Reduce Motion did not close the snow windows"
choose_first_item  # "Resume Snow"
harness_wait_snow_windows 1 5 || harness_fail "resuming under Reduce Motion did not reopen"
snow=$(harness_snow_windows)
value=$(xprop -id "$snow" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.*= //p' || true)
[ -z "$value" ] || ((value == 4294967295)) || harness_fail "resumed under Reduce Motion at opacity $value"
echo "PASS"
