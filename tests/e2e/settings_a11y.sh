# Finds the Settings window's controls by their accessible names on the accessibility bus and
# clicks them as a user would. Sourced by a test after harness.sh; the test defines `fail` and
# starts the application with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (Qt answers only when asked to).
settings_a11y_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/settings_a11y.py"

# The accessible tree of the Settings window, one line per element:
# role <tab> name <tab> x y w h (screen; zero while hidden) <tab> name of the element before it.
tree() { /usr/bin/python3 "$settings_a11y_script" >"$HARNESS_DIR/a11y.txt" && cat "$HARNESS_DIR/a11y.txt"; }
# "x y w h" of the shown element with role $1 and name $2.
control() {
    tree | awk -F'\t' -v r="$1" -v n="$2" '
        $1 == r && $2 == n { split($3, b, " "); if (b[3] > 0 && b[4] > 0) { print $3; ok = 1; exit } }
        END { exit !ok }'
}
# The name of the element just before the shown one with role $1 and name $2.
before() { tree | awk -F'\t' -v r="$1" -v n="$2" '$1 == r && $2 == n { print $4; ok = 1; exit } END { exit !ok }'; }
shown_label() { tree | awk -F'\t' -v n="$1" '$1 == "label" && $2 == n { split($3, b, " "); if (b[3] > 0) ok = 1 } END { exit !ok }'; }
click() {
    local x y w h
    read -r x y w h < <(control "$1" "$2") || fail "no $1 \"$2\" shown in Settings"
    # A check box or switch takes clicks on its box and label, at the leading end of its row.
    [ "$1" = "check box" ] && w=24
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
press() { click "push button" "$1"; }
