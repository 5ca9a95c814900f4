#!/usr/bin/env bash
# The desktop stage's decoration windows and edit panels on a real X desktop: the test program
# runs the stage in-process with the real windows and drives them with xdotool.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
[ -x "$build/tests/tests_e2e_decorations" ] || { echo "SKIP: tests_e2e_decorations not built" >&2; exit 77; }
harness_start 1024x768
harness_need xlogo
"$build/tests/tests_e2e_decorations" || harness_fail "decoration overlay tests"
echo "PASS"
