#!/usr/bin/env bash
# Decorating as a user does it, with the mouse and keys only: Settings, Decorate; a tree and a
# light string from the palette show on the desktop and are stored; with "Edit Decorations" on, the
# tree is dragged onto a window's top edge and rides the window when the window is dragged; the
# light string is stretched by an end; "Show in Front of Apps" puts it over a window and back
# behind it; Escape in Settings ends editing; after Ctrl+Q and a new start the desktop decorations
# are where they were, the one on the window is gone, and the defaults file is unchanged.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 xlogo python3
harness_start 1280x1024
# No falling snow: what changes on the screen is the decorations.
harness_seed_options '{"intensity":0.3,"wind":0,"accumulation":true,"fallingSnow":false,"christmas":true,"occasionalSanta":false,"dockSnow":false,"bottomSnow":false}'
frame=$(harness_client_window quill-ledge 340x280+920+420)
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
defaults="$XDG_CONFIG_HOME/quillmere/defaults.json"

# A second start opens Settings; its section picker is a row of three below the header.
"$build/quillmere" >/dev/null 2>&1 || true
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open"
settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
harness_wait_still "$settings" || harness_fail "Settings does not stay in place"
read -r sx sy _ _ < <(harness_geometry "$settings")

click() {
    xdotool mousemove "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep 0.4
}
# Presses at $1,$2, moves in steps to $3,$4 and lets go.
drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 i
    xdotool mousemove "$x0" "$y0"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for i in $(seq 1 12); do
        xdotool mousemove $((x0 + (x1 - x0) * i / 12)) $((y0 + (y1 - y0) * i / 12))
        sleep 0.06
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.6
}
# The stored layout: one line per item, "kind span windowless-x windowless-y".
layout() {
    python3 - "$defaults" <<'PY'
import json, sys
text = json.load(open(sys.argv[1])).get("quillmere-decoration-layout-v1")
for item in json.loads(text) if text else []:
    print(item["kind"], round(item["span"]), item["x"], item["y"])
PY
}
stored_without() { ! layout | grep -q "^$1 "; }
stored_with() { layout | grep -q "^$1 "; }
edit_panels() { [ "$(harness_windows_named 'Quillmere Decoration' | wc -l)" -eq "$1" ]; }
front_stored() { grep -q "\"quillmere-decoration-front\": $1" "$defaults"; }
# Panels of the decorations in edit mode, "x y w h" each; the light string's is the widest.
panels() { for w in $(harness_windows_named 'Quillmere Decoration'); do harness_geometry "$w"; done; }
lights_panel() { panels | sort -k3 -n | tail -n1; }
tree_panel() { panels | sort -k3 -n | head -n1; }
# Pixels of the rectangle x y w h in a picture whose colour the test names: green (the tree's
# branches) or bulb (the red and amber bulbs of a light string).
count() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 what=$6
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- | awk -v what="$what" -F'[(),]' '
        NR > 1 { r = $3; g = $4; b = $5
            if (what == "green" && g > r + 40 && g > b + 10) n++
            if (what == "bulb" && r > 200 && b < 130 && (g < 110 || (g > 150 && g < 215))) n++ }
        END { print n + 0 }'
}

click $((sx + 23 + 444 * 5 / 6)) $((sy + 112))   # "Decorate"
click $((sx + 90)) $((sy + 508))                 # "Christmas Tree"
click $((sx + 234)) $((sy + 508))                # "Christmas Lights"
xdotool mousemove 640 10
harness_wait_for 5 stored_with lights || harness_fail "the placed decorations were not stored"
[ "$(layout | awk '{print $1}' | sort | tr '\n' ' ')" = "lights tree " ] || harness_fail "stored: $(layout)"
sleep 0.5
harness_screenshot "$HARNESS_DIR/placed.png"

click $((sx + 320)) $((sy + 402))                # "Edit Decorations"
harness_wait_for 5 edit_panels 2 ||
    harness_fail "edit mode shows no panel for each decoration"
read -r tx ty tw th < <(tree_panel)
read -r lx ly lw lh < <(lights_panel)
(($(count "$HARNESS_DIR/placed.png" "$tx" "$ty" "$tw" "$th" green) > 300)) || harness_fail "no tree on the desktop"
(($(count "$HARNESS_DIR/placed.png" "$lx" "$ly" "$lw" "$lh" bulb) > 40)) || harness_fail "no light string on the desktop"

# The tree onto the window's top edge: its foot (the panel's bottom, less the frame's margin) on
# the frame's top.
read -r fx fy fw fh < <(harness_geometry "$frame")
grab_x=$((tx + tw / 2)) grab_y=$((ty + th / 2))
drag "$grab_x" "$grab_y" $((fx + fw / 2)) $((fy - (ty + th - 14 - grab_y)))
read -r tx ty tw th < <(tree_panel)
((ty + th > fy - 25 && ty + th < fy + 25 && tx > fx && tx + tw < fx + fw)) ||
    harness_fail "the tree is not on the window's top edge: $tx $ty $tw $th, window $fx $fy $fw"
harness_wait_for 5 stored_without tree ||
    harness_fail "a decoration on a window was stored"

# The window dragged by its title bar carries the tree.
drag $((fx + 60)) $((fy + 8)) $((fx + 60 - 240)) $((fy + 8 + 90))
read -r fx2 fy2 _ _ < <(harness_geometry "$frame")
read -r tx2 ty2 _ _ < <(tree_panel)
((fx2 < fx - 150)) || harness_fail "the window did not move"
((tx2 - tx > fx2 - fx - 12 && tx2 - tx < fx2 - fx + 12 && ty2 - ty > fy2 - fy - 12 && ty2 - ty < fy2 - fy + 12)) ||
    harness_fail "the tree did not ride the window: from $tx $ty to $tx2 $ty2, window by $((fx2 - fx)) $((fy2 - fy))"

# The light string stretched by its left end, on the wire: 20 pt inside the panel.
drag $((lx + 22)) $((ly + 20)) $((lx + 22 - 70)) $((ly + 20))
span=$(layout | awk '$1 == "lights" {print $2}')
((span > 290)) || harness_fail "the light string was not stretched: span $span"
read -r lx ly lw lh < <(lights_panel)

# The window over the light string: it hides the string only while decorations are behind apps.
read -r fx fy fw fh < <(harness_geometry "$frame")
drag $((fx + 60)) $((fy + 8)) $((lx + 60)) $((ly - 30 + 8))
xdotool mousemove 640 10
sleep 0.8
harness_screenshot "$HARNESS_DIR/behind.png"

click $((sx + 38)) $((sy + 402))                 # "Show in Front of Apps"
xdotool mousemove 640 10
harness_wait_for 5 front_stored true || harness_fail "front not stored"
sleep 0.8
harness_screenshot "$HARNESS_DIR/front.png"
click $((sx + 38)) $((sy + 402))
xdotool mousemove 640 10
sleep 0.8
harness_screenshot "$HARNESS_DIR/behind-again.png"
behind=$(count "$HARNESS_DIR/behind.png" "$lx" "$ly" "$lw" "$lh" bulb)
front=$(count "$HARNESS_DIR/front.png" "$lx" "$ly" "$lw" "$lh" bulb)
again=$(count "$HARNESS_DIR/behind-again.png" "$lx" "$ly" "$lw" "$lh" bulb)
((behind < 10 && again < 10 && front > 40)) || harness_fail "bulbs shown behind/front/behind: $behind $front $again"

# The window out of the way again, then Escape in Settings ends editing: the panels go.
read -r fx fy fw fh < <(harness_geometry "$frame")
drag $((fx + 60)) $((fy + 8)) 980 $((600 + 8))
xdotool windowactivate --sync "$settings" >/dev/null 2>&1 || true
sleep 0.3
xdotool key Escape
harness_wait_for 5 edit_panels 0 ||
    harness_fail "Escape did not end editing"
harness_quillmere_running || harness_fail "Escape ended the application"

# Quit and start again.
stored=$(layout)
cp "$defaults" "$HARNESS_DIR/before-quit.json"
xdotool key ctrl+q
for _ in $(seq 1 50); do harness_quillmere_running || break; sleep 0.1; done
harness_quillmere_running && harness_fail "Ctrl+Q did not quit"
cmp -s "$defaults" "$HARNESS_DIR/before-quit.json" || harness_fail "quitting changed the defaults file"
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window after the restart"
lights_back() {
    harness_screenshot "$HARNESS_DIR/restarted.png"
    (($(count "$HARNESS_DIR/restarted.png" "$lx" "$ly" "$lw" "$lh" bulb) > 40))
}
harness_wait_for 10 lights_back || harness_fail "the light string is not back where it was"
[ "$(layout)" = "$stored" ] || harness_fail "the stored layout changed: $(layout) / $stored"
[ "$(layout | wc -l)" -eq 1 ] || harness_fail "the window's tree came back: $(layout)"
python3 - "$defaults" "$HARNESS_DIR/before-quit.json" <<'PY' || harness_fail "the defaults file changed after the restart"
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
sys.exit(0 if a == b else 1)
PY
echo "PASS"
