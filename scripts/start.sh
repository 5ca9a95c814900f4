#!/usr/bin/env bash
# Installs what is missing, builds the application alone (the tests and benchmarks are built by
# scripts/test.sh) and starts it on your display.
# Without a display it runs Quillmere for about 20 s on a private virtual desktop (Xvfb, a
# window manager, a compositor and one sample window), long enough for snow to gather on the
# window, and writes a screenshot of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${QUILL_BUILD_DIR:-$root/build}
echo "Building Quillmere in $build; the first build takes a few minutes."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quillmere --parallel "$(nproc)"

if [ -n "${DISPLAY:-}" ] && xprop -root -len 0 _NET_SUPPORTED >/dev/null 2>&1; then
    exec "$build/quillmere" "$@"
fi

shot=${QUILL_SCREENSHOT:-$build/quillmere-screenshot.png}
case $shot in /*) ;; *) shot=$PWD/$shot ;; esac
seconds=${QUILL_DEMO_SECONDS:-20}
echo "No display to show Quillmere on; running it for ${seconds} s on a private virtual display."
source "$root/tests/e2e/harness.sh"
harness_start 1280x800
# Left of where Settings would open (it does at launch when the panel's tray is not up yet).
if command -v xlogo >/dev/null 2>&1; then
    xlogo -geometry 320x260+60+240 >/dev/null 2>&1 &
    harness_track $!
fi
sleep 1
harness_start_quillmere "$build"
sleep "$seconds"
harness_quillmere_running || harness_fail "Quillmere ended early"
harness_screenshot "$shot"
echo "Screenshot of the virtual desktop: $shot"
