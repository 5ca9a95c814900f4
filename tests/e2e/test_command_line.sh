#!/usr/bin/env bash
# The command line: --help and --version answer on stdout and exit 0 without touching a running
# copy; an unknown option prints the usage on stderr and exits 2; a plain second copy hands over
# and says so on stderr in one line.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
build=${1:?build folder}
harness_start 1024x768
harness_start_quillmere "$build"
harness_wait_snow_windows 1 15 || harness_fail "the first copy shows no snow window"

# Runs quillmere with the arguments given; sets status, out and err.
run() {
    set +e
    timeout 10 "$build/quillmere" "$@" >"$HARNESS_DIR/run.out" 2>"$HARNESS_DIR/run.err"
    status=$?
    set -e
    out=$(cat "$HARNESS_DIR/run.out")
    err=$(cat "$HARNESS_DIR/run.err")
}
# The copy has ended: a hand-over it made has reached the running copy, which opens Settings at once.
no_settings() {
    sleep 0.5
    [ -z "$(harness_windows_named 'Quillmere Settings')" ] || harness_fail "$1 opened the running copy's Settings"
}

run --help
[ "$status" -eq 0 ] || harness_fail "--help exited with $status"
grep -q -- '--version' <<<"$out" && grep -q 'Usage:' <<<"$out" || harness_fail "--help printed: $out"
[ -z "$err" ] || harness_fail "--help wrote to stderr: $err"
no_settings --help

run --version
[ "$status" -eq 0 ] || harness_fail "--version exited with $status"
[[ $out =~ ^quillmere\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || harness_fail "--version printed: $out"
no_settings --version

for wrong in --no-such-option stray-argument; do
    run "$wrong"
    [ "$status" -eq 2 ] || harness_fail "$wrong exited with $status"
    [ -z "$out" ] || harness_fail "$wrong wrote to stdout: $out"
    grep -q 'Usage:' <<<"$err" || harness_fail "$wrong printed no usage: $err"
    no_settings "$wrong"
done

run
[ "$status" -eq 0 ] || harness_fail "the second copy exited with $status"
[ "$(wc -l <"$HARNESS_DIR/run.err")" -eq 1 ] && grep -q 'already running' <<<"$err" ||
    harness_fail "the second copy said: $err"
harness_wait_for 10 harness_window_exists --name '^Quillmere Settings$' ||
    harness_fail "the hand-over did not open Settings"
harness_quillmere_running || harness_fail "the first copy ended"
echo "PASS"
