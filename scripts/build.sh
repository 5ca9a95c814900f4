#!/usr/bin/env bash
# Configures Quillmere into build/ (or $QUILL_BUILD_DIR) and builds the given targets (all of them
# unless named): build.sh [-DNAME=VALUE...] [target...]. Every command configures a folder alike,
# so that the start, test and install commands share their objects; the flags live in
# CMakeLists.txt. One progress line replaces the compile lines; the whole output is kept in
# build.log in the build folder and its errors are shown when the build fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILL_BUILD_DIR:-$root/build}
options=()
targets=()
for arg in "$@"; do
    case $arg in -D*) options+=("$arg") ;; *) targets+=("$arg") ;; esac
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
log=$build/build.log
: >"$log"
[ -t 1 ] && tty=1 || tty=0
# Ninja's own status is "[done/total] "; other lines are the compilers' messages.
export NINJA_STATUS="[%f/%t] "
# mawk, Debian's awk, reads a pipe in large blocks unless told that it is interactive.
awk_options=()
if awk -W version 2>&1 | grep -q mawk; then awk_options=(-W interactive); fi
set +e
cmake --build "$build" --parallel "${QUILL_BUILD_JOBS:-$(nproc)}" ${targets[@]:+--target "${targets[@]}"} 2>&1 |
    tee -a "$log" | awk "${awk_options[@]}" -v tty="$tty" '
        /^\[[0-9]+\/[0-9]+\] / {
            split(substr($1, 2), n, "/"); done = n[1] + 0; total = n[2] + 0
            percent = total ? int(100 * done / total) : 100
            if (tty) printf "\rBuilding: %d of %d steps (%d%%)", done, total, percent
            else if (percent >= shown + 10 || done == total) { printf "Building: %d of %d steps (%d%%)\n", done, total, percent; shown = percent - percent % 10 }
            fflush(); open = tty; next
        }
        /^(FAILED:|ninja: build stopped)/ || failing { failing = 1; if (open) { print ""; open = 0 } print; next }
        END { if (open) print "" }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    echo "The build failed; its whole output is in $log" >&2
    exit "$status"
fi
