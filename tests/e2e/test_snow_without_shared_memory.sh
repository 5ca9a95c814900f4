#!/usr/bin/env bash
# Snow shows on an X server that shares no memory with its clients (as over a remote
# connection): the windows are painted through the toolkit instead, and the flakes still move.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_need tint2
HARNESS_XVFB_ARGS="-extension MIT-SHM" harness_start 1024x768
xdpyinfo 2>/dev/null | grep -q MIT-SHM && harness_fail "the server still offers shared memory"
harness_seed_options '{"intensity":0.92,"wind":0.62,"accumulation":false,"fallingSnow":true}'
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "no snow window"
harness_wait_white 20 0 0 1024 720 0.0005 || harness_fail "no flakes show"
harness_expect_moving_snow 0 0 1024 720
echo "PASS"
