#!/usr/bin/env bash
# Snow never lies inside a window's own frame: a maximised window, whose frame starts at the
# screen's top edge, keeps its title bar as it was (its bed lies above the screen), while the
# same window carries a bed where it can be seen.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need wmctrl xlogo
harness_start 1024x768
harness_seed_options '{"intensity":1,"wind":0.2,"accumulation":true,"fallingSnow":true}'
frame=$(harness_client_window quill-maximised 600x300+200+250)
client=$(harness_windows_named quill-maximised | head -n1)

# Maximises (add) or restores (remove) the window and waits until its frame is at y $2 or not.
maximise() {
    local x y w h
    wmctrl -i -r "$client" -b "$1",maximized_vert,maximized_horz
    for _ in $(seq 1 50); do
        read -r x y w h < <(harness_geometry "$frame")
        if [ "$1" = add ] && ((y == 0)); then break; fi
        if [ "$1" = remove ] && ((y > 0)); then break; fi
        sleep 0.2
    done
    sleep 0.5
    read -r x0 y0 w0 _ < <(harness_geometry "$frame")
}

# The maximised title bar without snow.
maximise add
((y0 == 0)) || harness_fail "the maximised frame starts at y $y0"
harness_screenshot "$HARNESS_DIR/plain.png"
maximise remove

harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
started=$SECONDS
harness_wait_white 40 $((x0 + 20)) $((y0 - 8)) $((w0 - 40)) 8 0.2 || harness_fail "no bed on the window before maximising"
# The title bar is watched for as long again as that bed took to build, and a little longer.
watch=$(((SECONDS - started) * 3 / 2 + 2))

maximise add
band=$((w0 - 40))
deadline=$((SECONDS + watch))
while ((SECONDS < deadline)); do
    harness_screenshot "$HARNESS_DIR/maximised.png"
    changed=$(harness_changed_pixels "$HARNESS_DIR/plain.png" "$HARNESS_DIR/maximised.png" $((x0 + 20)) 0 "$band" 6)
    # A flake or two may cross the band; a bed covers it.
    ((changed * 20 < band * 6)) || harness_fail "$changed of $((band * 6)) pixels of the title bar's top rows changed"
    sleep 0.5
done
echo "PASS"
