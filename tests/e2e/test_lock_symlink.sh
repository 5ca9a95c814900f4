#!/usr/bin/env bash
# A symbolic link in place of the lock file is refused: the start-up failure text, status 1,
# and the link's target stays untouched.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
lock=$(harness_lock_file)
mkdir -p "$(dirname "$lock")"
target="$HARNESS_DIR/elsewhere"
ln -s "$target" "$lock"

# Without a display the text goes to standard error.
set +e
env -u DISPLAY timeout 10 "$build/quillmere" >"$HARNESS_DIR/quillmere-nodisplay.out" 2>"$HARNESS_DIR/quillmere-nodisplay.err"
status=$?
set -e
[ "$status" -eq 1 ] || harness_fail "exit status $status without a display, not 1"
grep -q 'Quillmere couldn’t start' "$HARNESS_DIR/quillmere-nodisplay.err" || harness_fail "no failure message on stderr"
grep -q 'It couldn’t access its application support folder. Check your access to that folder and try again.' \
    "$HARNESS_DIR/quillmere-nodisplay.err" || harness_fail "no failure detail on stderr"
[ ! -e "$target" ] || harness_fail "the link's target was created"

# With a display the alert is shown; dismissing it ends the copy with status 1.
"$build/quillmere" >"$HARNESS_DIR/quillmere-alert.out" 2>"$HARNESS_DIR/quillmere-alert.err" &
pid=$!
harness_track "$pid"
harness_wait_for 10 harness_window_exists --name '^Quillmere$' || harness_fail "no alert window"
[ -z "$(harness_snow_windows)" ] || harness_fail "snow windows opened despite the failure"
alert=$(harness_windows_named Quillmere | head -n1)
# Under load the alert may not have the focus yet when the key arrives: press until it closes.
for _ in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool windowactivate --sync "$alert" >/dev/null 2>&1 || xdotool windowfocus --sync "$alert" >/dev/null 2>&1 || true
    xdotool key --window "$alert" Return >/dev/null 2>&1 || xdotool key Return >/dev/null 2>&1 || true
    for _ in $(seq 1 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
done
set +e
kill -0 "$pid" 2>/dev/null && harness_fail "the alert did not close"
wait "$pid"
status=$?
set -e
[ "$status" -eq 1 ] || harness_fail "exit status $status after the alert, not 1"
[ -L "$lock" ] || harness_fail "the link was replaced"
[ ! -e "$target" ] || harness_fail "the link's target was created"
echo "PASS"
