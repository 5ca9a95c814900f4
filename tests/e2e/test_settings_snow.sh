#!/usr/bin/env bash
# Settings from the tray menu: "Heavy Snow" is stored as 0.92 / 0.62 and the desktop's falling
# snow grows denser; switching "Show falling snow" off stops the falling snow on the desktop.
# Controls are found by their colours in a picture of the window: the preset that is chosen and
# the switches that are on are filled with the accent colour, the other presets with the
# secondary fill.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 python3
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"

accent="47,111,222"
secondary="138,143,152"

harness_need_tray_icon
harness_tray_menu_pick 3  # "Pause Snow", "Snow Play", "Snow Settings…"
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open from the tray menu"
settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
harness_wait_still "$settings" || harness_fail "Settings does not stay in place"
read -r sx sy sw sh < <(harness_geometry "$settings")

# "x0 x1 y0 y1" of the pixels of colour $2 ("r,g,b") in a picture of the Settings window, within
# the columns $3...$4, taking only the first run of rows that holds some ($5: that run's index).
find_colour() {
    local file=$1 colour=$2 from=$3 to=$4 run=${5:-0}
    convert "$file" +transparent "rgb($colour)" sparse-color:- | tr ' ' '\n' | awk -F, -v lo="$from" -v hi="$to" -v want="$run" '
        $1 >= lo && $1 <= hi { n[$2]++; if (!($2 in x0) || $1 < x0[$2]) x0[$2] = $1; if ($1 > x1[$2]) x1[$2] = $1 }
        END {
            # Runs of consecutive rows holding the colour, top to bottom; short runs are stray pixels.
            runs = 0; prev = -2
            for (y = 0; y < 10000; y++) {
                if (!(y in n)) continue
                if (y != prev + 1) { runs++; start[runs] = y; lo_x[runs] = 1e9; hi_x[runs] = -1 }
                end[runs] = y; prev = y
                if (x0[y] < lo_x[runs]) lo_x[runs] = x0[y]
                if (x1[y] > hi_x[runs]) hi_x[runs] = x1[y]
            }
            k = 0
            for (r = 1; r <= runs; r++) {
                if (end[r] - start[r] < 3) continue
                if (k++ == want) { print lo_x[r], hi_x[r], start[r], end[r]; exit 0 }
            }
            exit 1
        }'
}

shot_settings() { import -window "$settings" "$1"; }

# Mean share of white pixels on the desktop left and right of Settings, over $1 pictures (4).
falling_snow() {
    local total=0 i left right shots=${1:-4}
    for ((i = 0; i < shots; i++)); do
        harness_screenshot "$HARNESS_DIR/desk.png"
        left=$(harness_white_fraction "$HARNESS_DIR/desk.png" 0 0 $((sx - 20)) 700)
        right=$(harness_white_fraction "$HARNESS_DIR/desk.png" $((sx + sw + 20)) 0 $((1024 - sx - sw - 20)) 700)
        total=$(awk -v t="$total" -v a="$left" -v b="$right" 'BEGIN { print t + a + b }')
        sleep 0.3
    done
    awk -v t="$total" -v n="$shots" 'BEGIN { printf "%.6f\n", t / (2 * n) }'
}

before=$(falling_snow)
shot_settings "$HARNESS_DIR/settings.png"
read -r ax0 ax1 ay0 ay1 < <(find_colour "$HARNESS_DIR/settings.png" "$accent" 60 400) ||
    harness_fail "no chosen preset in Settings"
# The chosen preset is "Snowfall"; "Heavy Snow" is the grey button right of it.
read -r hx0 hx1 hy0 hy1 < <(find_colour "$HARNESS_DIR/settings.png" "$secondary" $((ax1 + 1)) $((sw - 1))) ||
    harness_fail "no Heavy Snow button"
xdotool mousemove --window "$settings" $(((hx0 + hx1) / 2)) $(((hy0 + hy1) / 2)) click 1

stored() {
    python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
opts = json.loads(doc["snow-options-v1"])
print(opts["intensity"], opts["wind"], str(opts["fallingSnow"]).lower())
' "$XDG_CONFIG_HOME/quillmere/defaults.json" 2>/dev/null
}
harness_wait_for 5 bash -c "[ \"\$(python3 -c 'import json,sys; print(json.loads(json.load(open(sys.argv[1]))[\"snow-options-v1\"])[\"intensity\"])' \"$XDG_CONFIG_HOME/quillmere/defaults.json\" 2>/dev/null)\" = 0.92 ]" ||
    harness_fail "Heavy Snow was not stored: $(stored || echo nothing)"
[ "$(stored)" = "0.92 0.62 true" ] || harness_fail "stored after Heavy Snow: $(stored)"
shot_settings "$HARNESS_DIR/heavy.png"
read -r bx0 _ _ _ < <(find_colour "$HARNESS_DIR/heavy.png" "$accent" 60 $((sw - 1))) ||
    harness_fail "no chosen preset after the click"
((bx0 >= hx0 - 2)) || harness_fail "Heavy Snow is not shown as chosen"

# The heavier snow fills the screens within a few seconds.
denser() {
    after=$(falling_snow)
    harness_compare "$after" ">" "$(awk -v b="$before" 'BEGIN { print b * 1.3 }')"
}
harness_wait_for 20 denser || harness_fail "falling snow did not grow denser ($before, then $after)"
harness_log "falling snow: $before before, $after after Heavy Snow"

# The switches that are on sit at the leading edge; the first is "Show falling snow".
read -r fx0 fx1 fy0 fy1 < <(find_colour "$HARNESS_DIR/heavy.png" "$accent" 10 60 0) ||
    harness_fail "no switch that is on"
xdotool mousemove --window "$settings" $(((fx0 + fx1) / 2)) $(((fy0 + fy1) / 2)) click 1
harness_wait_for 5 bash -c "python3 -c 'import json,sys; sys.exit(json.loads(json.load(open(sys.argv[1]))[\"snow-options-v1\"])[\"fallingSnow\"])' \"$XDG_CONFIG_HOME/quillmere/defaults.json\"" ||
    harness_fail "falling snow off was not stored: $(stored)"
# The flakes in the air fall out.
snow_stopped() { harness_compare "$(falling_snow 1)" "<" 0.0003; }
for _ in $(seq 1 20); do snow_stopped && break; done
off=$(falling_snow)
harness_log "falling snow: $off after switching it off"
harness_compare "$off" "<" 0.0003 || harness_fail "snow still falls on the desktop ($off)"
harness_quillmere_running || harness_fail "quillmere ended"
echo "PASS"
