#!/usr/bin/env bash
# Installs what is missing, builds the application alone (the tests and benchmarks are built by
# scripts/test.sh) and starts it on your display.
# Without a display it runs Quillmere on a private virtual desktop (Xvfb, a window manager, a
# compositor and one sample window) until snow has gathered on the window, at most 20 s, and
# writes a screenshot of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${QUILL_BUILD_DIR:-$root/build}
if [ -x "$build/quillmere" ]; then
    echo "Building Quillmere in $build: only what changed is built again."
else
    # Compiling the application from nothing takes about this many CPU-seconds (without the
    # compiler cache), shared out over the machine's cores.
    cpu_seconds=350
    cores=$(nproc)
    minutes=$(((cpu_seconds / cores + 59) / 60))
    echo "Building Quillmere in $build; a first build takes about $minutes minutes on this machine's $cores cores" \
        "(longer while it is busy), later ones only what changed."
fi
bash "$root/scripts/build.sh" quillmere

if [ -n "${DISPLAY:-}" ] && xprop -root -len 0 _NET_SUPPORTED >/dev/null 2>&1; then
    exec "$build/quillmere" "$@"
fi

shot=${QUILL_SCREENSHOT:-$build/quillmere-screenshot.png}
case $shot in /*) ;; *) shot=$PWD/$shot ;; esac
seconds=${QUILL_DEMO_SECONDS:-20}
echo "No display to show Quillmere on; running it for up to ${seconds} s on a private virtual display."
source "$root/tests/e2e/harness.sh"
harness_start 1280x800
# Left of where Settings would open (it does at launch when the panel's tray is not up yet).
if command -v xlogo >/dev/null 2>&1; then
    xlogo -geometry 320x260+60+240 >/dev/null 2>&1 &
    harness_track $!
    harness_wait_for 10 harness_window_exists --class '^xlogo$' || true
fi
harness_start_quillmere "$build"
# Snow lies on the sample window's top edge well before the time is up: the picture is taken then.
harness_wait_white "$seconds" 80 230 280 10 0.4 || true
harness_quillmere_running || harness_fail "Quillmere ended early"
harness_screenshot "$shot"
echo "Screenshot of the virtual desktop: $shot"
