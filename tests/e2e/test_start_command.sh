#!/usr/bin/env bash
# The start command on a machine without a display: it builds the application alone (no tests,
# no benchmarks) into a fresh build folder, says once that a first build takes a few minutes,
# and runs Quillmere long enough on a private display that its screenshot shows snow lying on
# the sample window.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
harness_need Xvfb openbox xcompmgr xlogo import convert
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-start.XXXXXX")
trap 'harness_cleanup; rm -rf "$work"' EXIT

set +e
env -u DISPLAY -u WAYLAND_DISPLAY QUILL_BUILD_DIR="$work/build" QUILL_SCREENSHOT="$work/shot.png" \
    bash "$root/scripts/start.sh" >"$work/start.log" 2>&1
status=$?
set -e
fail() { tail -n 30 "$work/start.log" >&2; echo "FAIL: $*" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "the start command exited with $status"
[ "$(grep -c 'first build takes a few minutes' "$work/start.log")" -eq 1 ] || fail "no one-line note on the first build"
[ -x "$work/build/quillmere" ] || fail "no quillmere was built"
extra=$(find "$work/build" -maxdepth 2 -type f -perm -u+x \( -name 'tests_*' -o -name 'bench_*' -o -name 'quill-*' \) | head -n3)
[ -z "$extra" ] || fail "the start command built more than it runs: $extra"
[ -s "$work/shot.png" ] || fail "no screenshot"

# The sample window's frame starts at (60, 240), 320 wide: its top edge carries a bed.
white=$(harness_white_fraction "$work/shot.png" 80 230 280 10)
harness_compare "$white" ">" 0.25 || fail "the screenshot shows no bed on the sample window ($white)"
echo "PASS"
