#!/usr/bin/env bash
# The README describes what the defaults do: with no stored options, snow gathers on window tops
# but not along the screen bottom, and the README promises nothing more before naming the switch
# that turns an extra on. It also names the settings file the application reads.
set -euo pipefail
HARNESS_NO_PANEL=1
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
readme="$(dirname "$0")/../../README.md"
harness_need xlogo

# The README up to its layout notes, one paragraph or list item a line.
claims=$(sed '/^## Layout/,$d' "$readme" | awk '
    /^$/ || /^- / { if (text != "") print text; text = "" }
    { sub(/^- /, ""); gsub(/^ +/, ""); text = text (text == "" ? "" : " ") $0 }
    END { if (text != "") print text }')
# Wherever it speaks of the panel or the screen bottoms, it says they get no snow until switched on.
while IFS= read -r claim; do
    grep -qiE 'panel|screen bottom' <<<"$claim" || continue
    grep -qE '\bnot\b|[Oo]ff until' <<<"$claim" || { echo "FAIL: the README promises: $claim" >&2; exit 1; }
done <<<"$claims"
grep -q '~/.config/quillmere/defaults.json' "$readme" || { echo "FAIL: the README does not say where settings live" >&2; exit 1; }
grep -q 'Quit Quillmere' "$readme" || { echo "FAIL: the README does not say how to stop Quillmere" >&2; exit 1; }

harness_start 1024x768
frame=$(harness_client_window quill-defaults 520x260+240+300)
read -r x0 y0 w _ < <(harness_geometry "$frame")
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
# Settings opens at launch when the panel's tray was not up yet; it would hide the window.
harness_wait_for 5 harness_tray_icon || harness_wait_for 5 harness_window_exists --name '^Quillmere Settings$' || true
command -v wmctrl >/dev/null && wmctrl -c "Quillmere Settings" 2>/dev/null || true
harness_wait_white 40 $((x0 + 20)) $((y0 - 8)) $((w - 40)) 8 0.2 ||
    harness_fail "no snow on the window's top edge by default"
cp "$HARNESS_DIR/wait.png" "$HARNESS_DIR/defaults.png"
bottom=$(harness_white_fraction "$HARNESS_DIR/defaults.png" 20 $((HARNESS_HEIGHT - 6)) $((HARNESS_WIDTH - 40)) 6)
harness_compare "$bottom" "<" 0.05 || harness_fail "snow along the screen bottom by default ($bottom)"
[ -s "$XDG_CONFIG_HOME/quillmere/defaults.json" ] || [ ! -e "$XDG_CONFIG_HOME/quillmere/defaults.json" ] ||
    harness_fail "an empty settings file"
echo "PASS"
