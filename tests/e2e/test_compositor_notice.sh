#!/usr/bin/env bash
# Without a compositing manager the user is told once, beside the tray icon, why no snow falls,
# and the Settings window says so while it lasts; the snow still starts when a compositor does.
set -euo pipefail
HARNESS_NO_COMPOSITOR=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
harness_start 1024x768
harness_start_quillmere "$build"

# Visible windows of the application other than the tray icon and Settings: the notification.
notices() {
    local win width height
    for win in $(xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null); do
        read -r _ _ width height < <(harness_geometry "$win")
        ((width > 64 || height > 64)) || continue
        case $(xdotool getwindowname "$win" 2>/dev/null) in "Quillmere Settings" | "Quillmere Snow"*) continue ;; esac
        echo "$win"
    done
}
has_notice() { [ -n "$(notices)" ]; }
harness_wait_for 10 has_notice || harness_fail "no notification beside the tray icon"
read -r nx ny nw nh < <(harness_geometry "$(notices | head -n1)")
((nw >= 150 && nh >= 30)) || harness_fail "the notification is only ${nw}x$nh"
# A click puts it away.
xdotool mousemove $((nx + nw / 2)) $((ny + nh / 2)) click 1
for _ in $(seq 1 50); do has_notice || break; sleep 0.1; done
! has_notice || harness_fail "the notification stayed after a click"

# Settings opened now tells the same; it grows by that line and loses it with a compositor.
"$build/quillmere" 2>/dev/null
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open"
settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
sleep 0.5
read -r _ _ _ told < <(harness_geometry "$settings")

harness_start_compositor
harness_wait_snow_windows 1 10 || harness_fail "no snow window after the compositor started"
sleep 0.5
read -r _ _ _ plain < <(harness_geometry "$settings")
((told > plain)) || harness_fail "Settings showed no notice without a compositor ($told, then $plain high)"

# Once a run: losing the compositor again brings no second notification.
kill "$HARNESS_COMPOSITOR_PID"
harness_wait_snow_windows 0 10 || harness_fail "the snow window stayed after the compositor ended"
# The snow windows close on the same news that would bring a notification.
sleep 0.5
[ -z "$(notices)" ] || harness_fail "a second notification"
echo "PASS"
