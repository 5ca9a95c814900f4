#!/usr/bin/env bash
# The start command on a machine without a display: it builds the application alone (no tests,
# no benchmarks) into a fresh build folder, says once how long a first build takes here, shows
# progress rather than compile lines, and runs Quillmere long enough on a private display that its
# screenshot shows snow lying on the sample window. The build of everything else that follows in
# the same folder compiles none of the objects the start command compiled.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
harness_need Xvfb openbox xcompmgr xlogo import convert
# A whole application build in a fresh folder: too slow to run with every test run.
if [ "${QUILL_E2E_FULL_BUILD:-}" != 1 ]; then
    echo "SKIP: set QUILL_E2E_FULL_BUILD=1 to build the application afresh through the start command" >&2
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-start.XXXXXX")
trap 'harness_cleanup; rm -rf "$work"' EXIT

set +e
env -u DISPLAY -u WAYLAND_DISPLAY QUILL_BUILD_DIR="$work/build" QUILL_SCREENSHOT="$work/shot.png" \
    bash "$root/scripts/start.sh" >"$work/start.log" 2>&1
status=$?
set -e
fail() { tail -n 30 "$work/start.log" >&2; echo "FAIL: $*" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "the start command exited with $status"
[ "$(grep -cE "first build takes about [0-9]+ minutes on this machine's $(nproc) cores" "$work/start.log")" -eq 1 ] ||
    fail "no one-line note on the first build"
! grep -q 'Building CXX object' "$work/start.log" || fail "the start command shows compile lines"
grep -q 'Building: [0-9]* of [0-9]* steps' "$work/start.log" || fail "the start command shows no progress"
[ -x "$work/build/quillmere" ] || fail "no quillmere was built"
extra=$(find "$work/build" -maxdepth 2 -type f -perm -u+x \( -name 'tests_*' -o -name 'bench_*' -o -name 'quill-*' \) | head -n3)
[ -z "$extra" ] || fail "the start command built more than it runs: $extra"
[ -s "$work/shot.png" ] || fail "no screenshot"

# The sample window's frame starts at (60, 240), 320 wide: its top edge carries a bed.
white=$(harness_white_fraction "$work/shot.png" 80 230 280 10)
harness_compare "$white" ">" 0.25 || fail "the screenshot shows no bed on the sample window ($white)"

# The rest of the build in the same folder: everything, of which the test command builds a part.
(cd "$work/build" && find . -name '*.o' | sed 's|^\./||' | sort) >"$work/started.txt"
[ -s "$work/started.txt" ] || fail "the start command left no objects"
QUILL_BUILD_DIR="$work/build" bash "$root/scripts/build.sh" >"$work/test-build.log" 2>&1 ||
    { tail -n 30 "$work/test-build.log" >&2; fail "the test command's build failed"; }
grep -q 'Building CXX object' "$work/build/build.log" || fail "no compile lines in the test command's build log"
again=$(grep -oE 'Building CXX object [^ ]+' "$work/build/build.log" | awk '{ print $4 }' | sort -u |
    comm -12 - "$work/started.txt")
[ -z "$again" ] || fail "the test command compiled again: $(head -n 5 <<<"$again")"
echo "PASS"
