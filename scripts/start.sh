#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and starts it on your display.
# Without a display it runs Quillmere for a few seconds on a private virtual desktop (Xvfb, a
# window manager, a compositor and one sample window) and writes a screenshot of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${QUILL_BUILD_DIR:-$root/build}

if [ -n "${DISPLAY:-}" ] && xprop -root -len 0 _NET_SUPPORTED >/dev/null 2>&1; then
    exec "$build/quillmere" "$@"
fi

shot=${QUILL_SCREENSHOT:-$build/quillmere-screenshot.png}
case $shot in /*) ;; *) shot=$PWD/$shot ;; esac
seconds=${QUILL_DEMO_SECONDS:-6}
echo "No display to show Quillmere on; running it for ${seconds} s on a private virtual display."
source "$root/tests/e2e/harness.sh"
harness_start 1280x800
if command -v xlogo >/dev/null 2>&1; then
    xlogo -geometry 420x300+300+220 >/dev/null 2>&1 &
    harness_track $!
fi
harness_start_quillmere "$build"
sleep "$seconds"
harness_quillmere_running || harness_fail "Quillmere ended early"
harness_screenshot "$shot"
echo "Screenshot of the virtual desktop: $shot"
