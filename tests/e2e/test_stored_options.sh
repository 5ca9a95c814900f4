#!/usr/bin/env bash
# The stored options decide whether the stage opens: with every effect off no snow window
# appears; a damaged entry falls back to "Snowfall", which shows snow.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
harness_seed_options '{"intensity":0.5,"wind":0.3,"accumulation":false,"fallingSnow":false,"christmas":false}'
harness_start_quillmere "$build"
harness_wait_for 10 harness_window_exists --class '^quillmere$' || harness_fail "quillmere shows nothing"
# Its first window shows after the options were read, when snow windows would have opened.
sleep 0.5
[ -z "$(harness_snow_windows)" ] || harness_fail "a snow window opened with every effect off"
harness_quillmere_running || harness_fail "quillmere ended"
kill -TERM "$QUILLMERE_PID"
wait "$QUILLMERE_PID" || harness_fail "SIGTERM gave a failure status"
grep -qF 'accumulation\":false' "$XDG_CONFIG_HOME/quillmere/defaults.json" || harness_fail "the stored options changed"

harness_seed_options '{"intensity":"lots"}'
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "a damaged entry did not fall back to snow"
echo "PASS"
