#!/usr/bin/env bash
# A snowman rolled in Snow Play is dressed from the desktop: three balls rolled and stacked on a
# window's top edge with the mouse, Snow Play off, "Edit Decorations" on in Settings' Decorate
# section, a click on the snowman opens the dress-up popover and "Top hat" puts a hat on it;
# Escape in Settings then ends editing and the edit panels go.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 xlogo
harness_start 1280x1024
harness_seed_options '{"intensity":1,"wind":0,"accumulation":true,"fallingSnow":true,"christmas":true,"occasionalSanta":false,"dockSnow":false,"bottomSnow":false}'
frame=$(harness_client_window quill-ledge 700x300+20+600)
read -r x0 y0 _ _ < <(harness_geometry "$frame")
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
harness_need_tray_icon
# Powder to roll.
harness_wait_white 30 $((x0 + 20)) $((y0 - 8)) 400 8 0.5 || harness_fail "no powder on the window"

toggle_snow_play() {
    harness_tray_menu_pick 2  # "Snow Play"
    sleep 0.5
}
# Rolls a ball from x along the edge for a distance; with a place given, lifts it straight up to
# that height and carries it across before letting go.
roll() {
    local x=$1 dist=$2 steps=() i cx cy
    xdotool mousemove "$x" $((y0 - 3))
    sleep 0.3
    xdotool mousedown 1
    for i in $(seq 1 $((dist / 4))); do steps+=(mousemove_relative -- 4 0 sleep 0.02); done
    xdotool "${steps[@]}"
    if [ $# -gt 2 ]; then
        cx=$((x + dist)) cy=$((y0 - 3))
        for i in $(seq 1 8); do xdotool mousemove "$cx" $((cy + ($4 - cy) * i / 8)); sleep 0.05; done
        for i in $(seq 1 10); do xdotool mousemove $((cx + ($3 - cx) * i / 10)) "$4"; sleep 0.05; done
        sleep 0.3
    fi
    sleep 0.2
    xdotool mouseup 1
    sleep 0.8
}
# Pixels darker than the snow and the desktop in the rectangle x y w h of a picture: a hat.
dark() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 && $3 < 70 && $4 < 70 && $5 < 80 { n++ } END { print n + 0 }'
}

toggle_snow_play
harness_wait_for 5 harness_window_exists --name '^Quillmere Snow Play$' || harness_fail "Snow Play did not start"
# Left of where Settings opens, so that the snowman stays in view.
stack_x=$((x0 + 230))
roll $((x0 + 20)) 212                                  # the base, set down at stack_x
roll $((x0 + 260)) 48 "$stack_x" $((y0 - 40))          # the middle, onto it
roll $((x0 + 320)) 24 "$stack_x" $((y0 - 62))          # the head
toggle_snow_play
harness_wait_for 5 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Quillmere Snow Play\$')\" ]" ||
    harness_fail "Snow Play did not stop"

"$build/quillmere" >/dev/null 2>&1 || true
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open"
settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
harness_wait_still "$settings" || harness_fail "Settings does not stay in place"
read -r sx sy _ _ < <(harness_geometry "$settings")
xdotool mousemove $((sx + 23 + 444 * 5 / 6)) $((sy + 112)) click 1   # "Decorate"
sleep 0.5
xdotool mousemove $((sx + 320)) $((sy + 402)) click 1                # "Edit Decorations"
harness_wait_for 5 harness_window_exists --name '^Quillmere Snowman$' ||
    harness_fail "no edit panel on the snowman: the three balls did not make one"
read -r px py pw ph < <(harness_geometry "$(harness_windows_named 'Quillmere Snowman' | head -n1)")
xdotool mousemove 1270 10
sleep 0.5
harness_screenshot "$HARNESS_DIR/plain.png"

xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) click 1
popover=""
find_popover() {
    local w gw gh
    for w in $(xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null); do
        read -r _ _ gw gh < <(harness_geometry "$w")
        if ((gw >= 320 && gw <= 360 && gh >= 340 && gh <= 420)); then popover=$w; return 0; fi
    done
    return 1
}
harness_wait_for 5 find_popover || harness_fail "the snowman popover did not open"
find_popover
read -r ox oy _ _ < <(harness_geometry "$popover")
# "Top hat" is the last of the four hats in the first row.
xdotool mousemove $((ox + 280)) $((oy + 108)) click 1
sleep 0.3
xdotool key Escape  # closes the popover
xdotool mousemove 1270 10
sleep 0.8
harness_screenshot "$HARNESS_DIR/hat.png"
before=$(dark "$HARNESS_DIR/plain.png" "$px" "$py" "$pw" 40)
after=$(dark "$HARNESS_DIR/hat.png" "$px" "$py" "$pw" 40)
((after > before + 25)) || harness_fail "no top hat on the snowman ($before dark pixels before, $after after)"

xdotool windowactivate --sync "$settings" >/dev/null 2>&1 || true
sleep 0.3
xdotool key Escape
harness_wait_for 5 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Quillmere Snowman\$')\" ]" ||
    harness_fail "Escape in Settings did not end editing"
echo "PASS"
