#!/usr/bin/env bash
# Christmas from Settings, as a user does it: open Settings from the tray, switch to the
# Christmas section and turn Christmas Mode on; "Fly Santa Now" puts the sleigh on the screen;
# "Santa’s Christmas Delivery" leaves a light string and a present; "Open Present" shows the
# reward and "Place" puts it on the desktop; "Pick Window" lists the client windows by
# "owner · title"; "Auto Plow" on a snowy window clears its top edge. Quitting and starting
# again keeps the reward and the count of opened presents.
#
# Settings controls are found by their accessible names on the accessibility bus and clicked
# with the pointer. The screenshots of every step are kept in the folder the test prints when a
# step fails.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 python3 xlogo
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: no accessibility bus (at-spi2-core)" >&2; exit 77; }
/usr/bin/python3 -c 'import jeepney' 2>/dev/null || { echo "SKIP: no D-Bus module for Python (python3-jeepney)" >&2; exit 77; }

shots=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-christmas-shots.XXXXXX")
step=start
begin() { step=$1; harness_log "$step at ${SECONDS}s"; }
shot() { harness_screenshot "$shots/$step-$1.png"; }
fail() {
    harness_screenshot "$shots/$step-failed.png" 2>/dev/null || true
    echo "screenshots of the steps: $shots" >&2
    harness_fail "$step: $*"
}

harness_start 1280x1024
width=$HARNESS_WIDTH
harness_seed_options '{"intensity":0.8,"wind":0.2,"accumulation":true,"fallingSnow":true,"christmas":false,"occasionalSanta":false,"dockSnow":false,"bottomSnow":false}'
plow=$(harness_client_window quill-plow 360x200+860+420)
harness_client_window quill-second 360x200+860+700 >/dev/null
# Qt answers on the accessibility bus only when asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || fail "no snow window"
harness_need_tray_icon

source "$(dirname "$0")/settings_a11y.sh"

cat >"$HARNESS_DIR/stored.py" <<'EOF'
import json, sys
try:
    doc = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    doc = {}
what = sys.argv[2]
items = json.loads(doc.get("quillmere-decoration-layout-v1", "[]"))
if what == "christmas":
    print(str(json.loads(doc.get("snow-options-v1", "{}")).get("christmas", False)).lower())
elif what == "layout":
    # kind:delivered of every decoration, in order
    print(" ".join(f"{i['kind']}:{str(i.get('delivered', False)).lower()}" for i in items))
elif what == "rewards":
    print(doc.get("snow-deliveries-opened", 0), "|".join(doc.get("snow-delivery-rewards", [])))
elif what == "delivered":
    sys.exit(not {"lights", "gift"} <= {i["kind"] for i in items if i.get("delivered")})
elif what == "placed":
    sys.exit(not any(i["kind"] == "santaHat" and not i.get("delivered") for i in items))
EOF
stored() { python3 "$HARNESS_DIR/stored.py" "$XDG_CONFIG_HOME/quillmere/defaults.json" "$1"; }
christmas_stored() { [ "$(stored christmas)" = true ]; }

# Strongly coloured pixels (Santa, his reindeer, lights, presents) in a rectangle of a
# screenshot; the desktop, the snow and the test windows are grey, white or black.
coloured() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace HCL -channel G -separate +channel \
        -threshold 25% -format '%[fx:round(mean*w*h)]' info:
}

open_tray_menu() {
    local x y w h
    read -r x y w h < <(harness_geometry "$(harness_tray_icon)")
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.2
    xdotool click 1
    sleep 0.6
}

open_christmas_settings() {
    open_tray_menu
    xdotool key Down Down Down Return  # "Pause Snow", "Snow Play", "Snow Settings…"
    harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || fail "Settings did not open from the tray"
    settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
    # On the left; the controls the test uses need no scrolling there.
    xdotool windowmove --sync "$settings" 20 20
    harness_wait_still "$settings" || fail "Settings does not stay in place"
    harness_wait_for 10 control "check box" "Christmas" || fail "no Christmas section in Settings"
    click "check box" "Christmas"
    harness_wait_for 5 control "check box" "Christmas Mode" || fail "the Christmas section did not show"
}

begin 01-open
open_christmas_settings
shot settings

begin 02-christmas-mode
click "check box" "Christmas Mode"
harness_wait_for 5 christmas_stored ||
    fail "Christmas Mode was not stored: $(stored christmas)"

# Santa flies left to right across the upper third; the band right of Settings sees him pass.
begin 03-santa
band=(560 120 $((width - 560)) 300)
shot before
quiet=$(coloured "$shots/$step-before.png" "${band[@]}")
((quiet < 50)) || fail "coloured pixels along the path before the flight ($quiet)"
press "Fly Santa Now"
most=0
for i in $(seq 1 24); do
    shot "$i"
    n=$(coloured "$shots/$step-$i.png" "${band[@]}")
    ((n > most)) && most=$n
    ((most > 800)) && break
    sleep 0.3
done
harness_log "Santa: $quiet coloured pixels along the path before, $most during the flight"
((most > 800)) || fail "no sleigh along the path ($most coloured pixels)"
shown_label "Open Christmas Settings from the tray menu with the window you want in front." ||
    fail "a message after Fly Santa Now: $(awk -F'\t' '$1 == "label" { print $2 }' "$HARNESS_DIR/a11y.txt" | tail -n1)"
# The flight is over before the delivery, which would be refused while Santa flies.
for _ in $(seq 1 40); do
    shot after
    (($(coloured "$shots/$step-after.png" "${band[@]}") < 50)) && break
    sleep 0.3
done

# The pointer rests on Settings, on the only display: the delivery comes there.
begin 04-delivery
press "Santa’s Christmas Delivery"
harness_wait_for 20 stored delivered ||
    fail "no delivered light string and present stored: $(stored layout)"
harness_wait_for 5 control "push button" "Open Present" || fail "\"Open Present\" is not offered after the delivery"
# Desktop decorations show in windows of their own, over the desktop and under the applications.
decoration_windows() {
    local win w
    for win in $(xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null); do
        case $(xdotool getwindowname "$win" 2>/dev/null) in "Quillmere Snow" | "Quillmere Settings") continue ;; esac
        read -r _ _ w _ < <(harness_geometry "$win")
        ((w >= width / 2)) && return 0
    done
    return 1
}
# The light string hangs along the top of the display, the present stands near its bottom right.
delivery_drawn() {
    shot delivered
    lights=$(coloured "$shots/$step-delivered.png" 560 40 $((width - 660)) 110)
    present=$(coloured "$shots/$step-delivered.png" $((width - 200)) 880 200 110)
    ((lights > 150 && present > 150))
}
if decoration_windows; then
    harness_wait_for 10 delivery_drawn || true
    harness_log "delivery: $lights coloured pixels where the lights hang, $present where the present stands"
    ((lights > 150)) || fail "no light string on the display ($lights coloured pixels)"
    ((present > 150)) || fail "no present on the display ($present coloured pixels)"
else
    shot delivered
    harness_log "the desktop has no decoration windows: the lights and the present are checked as stored only"
fi

begin 05-open-present
press "Open Present"
harness_wait_for 5 control "push button" "Place" || fail "no reward row after opening the present"
reward=$(before "push button" "Place")
[ "$reward" = "Snowman Kit" ] || fail "the first present gave \"$reward\""
! control "push button" "Open Present" >/dev/null || fail "\"Open Present\" still offered with a reward shown"
[ "$(stored rewards)" = "1 Snowman Kit" ] || fail "opened present not stored: $(stored rewards)"
shot reward

begin 06-place
press "Place"
harness_wait_for 5 stored placed ||
    fail "the placed reward is not stored: $(stored layout)"
for _ in $(seq 1 20); do control "push button" "Place" >/dev/null || break; sleep 0.2; done
shot placed

# The popover of "Pick Window" is a menu-like window; its entries are read by choosing each and
# reading the chosen window's name beside the button.
begin 07-pick-window
popover() {
    local win width
    for win in $(xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null); do
        case $(xdotool getwindowname "$win" 2>/dev/null) in "Quillmere Snow" | "Quillmere Decorations" | "Quillmere Settings") continue ;; esac
        read -r _ _ width _ < <(harness_geometry "$win")
        ((width > 64)) && { echo "$win"; return 0; }
    done
    return 1
}
# Centres "x y" of the entries' text lines in the open popover, top to bottom.
entries() {
    local x y w h
    read -r x y w h < <(harness_geometry "$(popover)")
    convert "$HARNESS_DIR/popover.png" -crop "$((w - 8))x$((h - 8))+$((x + 4))+$((y + 4))" +repage -colorspace gray \
        -threshold 50% -negate -scale "1x$((h - 8))!" -depth 8 txt:- |
        awk -v x=$((x + w / 2)) -v y0=$((y + 4)) -F'[,:() ]+' '
            NR > 1 { dark = ($4 > 0); if (dark && !inside) { start = $2; inside = 1 } if (!dark && inside) { inside = 0; if ($2 - start >= 5) print x, y0 + int((start + $2) / 2) } }'
}
pick() {
    press "Pick Window"
    harness_wait_for 5 popover || fail "no popover from \"Pick Window\""
    sleep 0.4
    harness_screenshot "$HARNESS_DIR/popover.png"
    cp "$HARNESS_DIR/popover.png" "$shots/$step-popover.png"
}
pick
mapfile -t rows < <(entries)
((${#rows[@]} == 2)) || fail "${#rows[@]} entries in the window list, not the two client windows"
names=()
for i in 0 1; do
    ((i == 0)) || pick
    mapfile -t rows < <(entries)
    read -r px py <<<"${rows[$i]}"
    xdotool mousemove "$px" "$py" click 1
    for _ in $(seq 1 25); do popover >/dev/null || break; sleep 0.2; done
    names+=("$(before "push button" "Pick Window")")
done
harness_log "window list: ${names[*]}"
printf '%s\n' "${names[@]}" | sort | tr '\n' '|' | grep -qx 'XLogo · quill-plow|XLogo · quill-second|' ||
    fail "the window list holds: ${names[*]}"
if [ "${names[1]}" != "XLogo · quill-plow" ]; then
    pick
    mapfile -t rows < <(entries)
    read -r px py <<<"${rows[0]}"
    xdotool mousemove "$px" "$py" click 1
    sleep 0.5
fi
[ "$(before "push button" "Pick Window")" = "XLogo · quill-plow" ] || fail "quill-plow could not be chosen"

# The window's top edge gathers snow; the plow clears it.
begin 08-plow
read -r x0 y0 w _ < <(harness_geometry "$plow")
edge=($((x0 + 20)) $((y0 - 8)) $((w - 40)) 10)
harness_wait_white 40 "${edge[@]}" 0.3 || fail "no snow gathered on the window's top edge"
shot before
snowy=$(harness_white_fraction "$shots/$step-before.png" "${edge[@]}")
press "Auto Plow"
harness_wait_for 5 shown_label "Open Christmas Settings from the tray menu with the window you want in front." ||
    fail "Auto Plow was refused: $(awk -F'\t' '$1 == "label" { print $2 }' "$HARNESS_DIR/a11y.txt" | tail -n1)"
cleared=$(awk -v s="$snowy" 'BEGIN { print s * 0.6 }')
shots_taken=0
plowed() {
    shots_taken=$((shots_taken + 1))
    shot after
    f=$(harness_white_fraction "$shots/$step-after.png" "${edge[@]}")
    harness_compare "$f" "<" "$cleared"
}
harness_wait_for 40 plowed || fail "the top edge kept its snow ($snowy before, $f after $shots_taken looks)"
harness_log "plow: white share along the top edge $snowy before, $f after $shots_taken looks"

begin 09-restart
before_layout=$(stored layout)
before_rewards=$(stored rewards)
open_tray_menu
xdotool key ctrl+q
harness_wait_for 10 bash -c "! kill -0 $QUILLMERE_PID" || fail "Quit did not end the application"
wait "$QUILLMERE_PID" || fail "quitting gave a failure status"
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || fail "no snow window after the restart"
harness_need_tray_icon
# Read once the restarted copy has shown its Settings, so that it had time to rewrite them.
open_christmas_settings
[ "$(stored layout)" = "$before_layout" ] || fail "decorations after the restart: $(stored layout), before: $before_layout"
[ "$(stored rewards)" = "$before_rewards" ] || fail "rewards after the restart: $(stored rewards), before: $before_rewards"
control "button menu" "Saved Rewards" >/dev/null || fail "the saved reward is not offered after the restart"
shot settings
harness_quillmere_running || fail "quillmere ended"
rm -rf "$shots"
echo "PASS"
