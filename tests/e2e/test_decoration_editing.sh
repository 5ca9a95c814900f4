#!/usr/bin/env bash
# Editing decorations on the desktop, as a user does it: open "Decorations…" from the tray, turn
# "Edit Decorations" on, drag a tree with the mouse; after quitting the stored layout holds its new
# place. A light string shown in front of a window takes clicks only along its wire: a click
# under it, inside its box, reaches the window beneath.
#
# Settings controls are found by their accessible names on the accessibility bus.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2 python3 xlogo xev
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: no accessibility bus (at-spi2-core)" >&2; exit 77; }
/usr/bin/python3 -c 'import jeepney' 2>/dev/null || { echo "SKIP: no D-Bus module for Python (python3-jeepney)" >&2; exit 77; }
fail() {
    harness_screenshot "$HARNESS_DIR/failed.png" 2>/dev/null || true
    HARNESS_KEEP=1
    harness_fail "$* (screenshot: $HARNESS_DIR/failed.png)"
}

harness_start 1280x1024
# A tree at (256, 614) and, in front of the applications, a light string hanging from a wire
# between (568, 256) and (968, 256), 60 pt deep in the middle.
layout='[{"id":"6E3C1A0E-2B1D-4A5F-9C7E-0123456789AB","kind":"tree","displayIndex":0,"x":0.2,"y":0.6,"scale":1.0,"span":180.0,"sag":20.0,"twinkles":false,"treeLights":true,"treeBaubles":true,"treeStar":true,"delivered":false},{"id":"7E3C1A0E-2B1D-4A5F-9C7E-0123456789AB","kind":"lights","displayIndex":0,"x":0.6,"y":0.25,"scale":1.0,"span":400.0,"sag":60.0,"twinkles":false,"treeLights":true,"treeBaubles":true,"treeStar":true,"delivered":false}]'
mkdir -p "$XDG_CONFIG_HOME/quillmere"
chmod 0700 "$XDG_CONFIG_HOME/quillmere"
LAYOUT=$layout python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY'
import json, os, sys
options = {"intensity": 0.5, "wind": 0.2, "accumulation": True, "fallingSnow": False, "christmas": True}
with open(sys.argv[1], "w") as f:
    json.dump({"snow-options-v1": json.dumps(options), "quillmere-decoration-layout-v1": os.environ["LAYOUT"],
               "quillmere-decoration-front": True}, f)
PY
chmod 0600 "$XDG_CONFIG_HOME/quillmere/defaults.json"

# A window under the light string that reports the presses it gets.
harness_client_window under 500x300+520+220 >/dev/null
client=$(harness_windows_named under | head -n1)
xev -id "$client" -event button >"$HARNESS_DIR/xev.log" 2>&1 &
harness_track $!
presses() { grep -c ButtonPress "$HARNESS_DIR/xev.log" || true; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || fail "no snow window"
harness_need_tray_icon

source "$(dirname "$0")/settings_a11y.sh"

harness_tray_menu_pick 5  # Pause Snow, Snow Play, Snow, Christmas, "Decorations…"
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' || fail "Settings did not open from the tray"
settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
# Out of the decorations' way.
xdotool windowmove --sync "$settings" 760 380
harness_wait_still "$settings" || fail "Settings does not stay in place"
harness_wait_for 10 control "check box" "Edit Decorations" || fail "no Edit Decorations switch"
click "check box" "Edit Decorations"
panels() { [ "$(harness_windows_named 'Quillmere Decoration' | wc -l)" -eq 2 ]; }
harness_wait_for 10 panels || fail "no edit panels"
sleep 0.5

# Under the wire near its left end, inside the string's box: the window gets the click.
xdotool mousemove 598 326 click 1
harness_wait_for 5 test "$(presses)" -ge 1 || fail "the click under the string did not reach the window"
# On the wire: the string's.
before=$(presses)
xdotool mousemove 768 314 click 1
sleep 0.5
[ "$(presses)" -eq "$before" ] || fail "a click on the wire went to the window"

# Drag the tree by 200 pt right and 20 pt down.
xdotool mousemove 256 580 mousedown 1
for i in $(seq 1 10); do xdotool mousemove $((256 + 20 * i)) $((580 + 2 * i)); sleep 0.03; done
xdotool mouseup 1
sleep 0.5
harness_screenshot "${QUILL_EDIT_SHOT:-$HARNESS_DIR/dragged.png}"

kill -TERM "$QUILLMERE_PID"
set +e
for _ in $(seq 1 50); do kill -0 "$QUILLMERE_PID" 2>/dev/null || break; sleep 0.1; done
wait "$QUILLMERE_PID"
status=$?
set -e
[ "$status" -eq 0 ] || fail "SIGTERM: status $status"

python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY' || fail "the stored layout does not hold the dragged tree"
import json, sys
items = json.loads(json.load(open(sys.argv[1]))["quillmere-decoration-layout-v1"])
tree = next(i for i in items if i["kind"] == "tree")
x, y = tree["x"] * 1280, tree["y"] * 1024
assert abs(x - 456) < 1.5 and abs(y - 634) < 1.5, (x, y)
lights = next(i for i in items if i["kind"] == "lights")
assert abs(lights["x"] - 0.6) < 1e-9 and abs(lights["y"] - 0.25) < 1e-9, lights
PY
echo "PASS"
