#!/usr/bin/env bash
# The keys shown in the tray menu work while it is open: Ctrl+, opens Settings, Ctrl+Q quits.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"

harness_need_tray_icon

# The open menu: a visible window of the application larger than the tray icon, not Settings.
menu_open() {
    local win width
    for win in $(xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null); do
        case $(xdotool getwindowname "$win" 2>/dev/null) in "Quillmere Snow" | "Quillmere Decorations" | "Quillmere Settings") continue ;; esac
        read -r _ _ width _ < <(harness_geometry "$win")
        ((width > 64)) && return 0
    done
    return 1
}
open_menu() {
    local x y w h
    read -r x y w h < <(harness_geometry "$(harness_tray_icon)")
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.2
    xdotool click 1
    harness_wait_for 5 menu_open || harness_fail "the tray menu did not open"
    sleep 0.3
}

open_menu
xdotool key ctrl+comma
harness_wait_for 5 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Ctrl+, in the tray menu did not open Settings"
for _ in $(seq 1 50); do menu_open || break; sleep 0.1; done
! menu_open || harness_fail "the tray menu stayed open after its key"

open_menu
xdotool key ctrl+q
harness_wait_for 5 bash -c "! kill -0 $QUILLMERE_PID" || harness_fail "Ctrl+Q in the tray menu did not quit"
set +e
wait "$QUILLMERE_PID"
status=$?
set -e
[ "$status" -eq 0 ] || harness_fail "quitting gave status $status"
echo "PASS"
