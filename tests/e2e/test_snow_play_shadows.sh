#!/usr/bin/env bash
# Under a compositor that casts shadows (picom -c), Snow Play adds nothing to the picture: its
# input windows have no picture and no shadow. A light window behind the ledge shows any shadow.
set -euo pipefail
HARNESS_NO_COMPOSITOR=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need picom tint2 xlogo
harness_start 1024x768
picom -c --backend xrender >"$HARNESS_DIR/picom.log" 2>&1 &
picom_pid=$!
harness_track $picom_pid
# picom gives up at once where it cannot composite.
sleep 0.5
kill -0 "$picom_pid" 2>/dev/null || { echo "SKIP: picom does not run here" >&2; exit 77; }
harness_seed_options '{"intensity":1,"wind":0.2,"accumulation":true,"fallingSnow":true}'
xlogo -title quill-backdrop -bg white -fg white -geometry 800x460+100+60 >/dev/null 2>&1 &
harness_track $!
harness_wait_for 10 harness_window_exists --name '^quill-backdrop$' || harness_fail "no backdrop window"
frame=$(harness_client_window quill-ledge 560x260+180+320)
read -r x0 y0 w _ < <(harness_geometry "$frame")
# Snow on the white backdrop cannot be seen: a dark window off the backdrop and clear of the ledge
# gathers its bed as fast.
probe=$(harness_client_window quill-probe 240x60+760+640)
read -r px0 py0 pw _ < <(harness_geometry "$probe")
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"

harness_need_tray_icon
# Beds deep enough for Snow Play strips.
harness_wait_white 40 $((px0 + 20)) $((py0 - 8)) $((pw - 40)) 8 0.5 || harness_fail "no bed on the probe window"

# The band above the bed, where a panel's shadow would fall on the white backdrop.
band() { harness_mean_color $((x0 + 20)) $((y0 - 30)) $((w - 40)) 18 | awk '{print $1 + $2 + $3}'; }
off=$(band)
harness_tray_menu_pick 2  # "Snow Play"
harness_wait_for 5 harness_window_exists --name '^Quillmere Snow Play$' || harness_fail "no Snow Play panel appeared"
xdotool mousemove 10 10
# The strips show with the panel.
sleep 0.5
on=$(band)
((on >= off - 6)) || harness_fail "Snow Play darkened the band above the bed ($off -> $on)"
echo "PASS"
