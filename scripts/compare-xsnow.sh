#!/usr/bin/env bash
# Measures what Quillmere costs beside xsnow on one private 1920x1080 desktop (Xvfb, openbox,
# xcompmgr, one client window): Quillmere with the "Snowfall" options, then xsnow with its
# default snow, each for the same time. Prints for each program, the X server and the compositor
# the CPU seconds per wall second (user + system), the program's peak resident memory, and the
# ratios Quillmere / xsnow; with several runs, the median ratios. Run by hand, not by CI.
#
#   scripts/compare-xsnow.sh [seconds per program, default 60] [runs, default 1]
#
# Uses the build in build/ (or $QUILL_BUILD_DIR); installs xsnow when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILL_BUILD_DIR:-$root/build}
seconds=${1:-60}
runs=${2:-1}
[[ $seconds =~ ^[0-9]+$ ]] && ((seconds >= 1)) || { echo "seconds must be a whole number >= 1" >&2; exit 2; }
[[ $runs =~ ^[0-9]+$ ]] && ((runs >= 1)) || { echo "runs must be a whole number >= 1" >&2; exit 2; }
[ -x "$build/quillmere" ] || { echo "no quillmere in $build; run scripts/build.sh first" >&2; exit 2; }

xsnow_bin=$(command -v xsnow || true)
[ -n "$xsnow_bin" ] || [ ! -x /usr/games/xsnow ] || xsnow_bin=/usr/games/xsnow
if [ -z "$xsnow_bin" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends xsnow >/dev/null
    xsnow_bin=$(command -v xsnow || echo /usr/games/xsnow)
fi

# Snow settles in before the measured time starts.
warmup=$((seconds < 20 ? 2 : 5))
ticks_per_second=$(getconf CLK_TCK)

# User + system clock ticks of a process (all its threads).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    # Fields after the command name, which may hold spaces: utime and stime are the 12th and 13th.
    awk '{print $12 + $13}' <<<"${stat##*) }"
}

peak_rss_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

now() { date +%s.%N; }

stop_process() {
    local pid=$1
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Measures the running process $2 (named $1) for $seconds after the warm-up and prints one line:
# name cpu-per-second peak-rss-kib xserver-cpu compositor-cpu.
measure() {
    local name=$1 pid=$2
    sleep "$warmup"
    kill -0 "$pid" 2>/dev/null || { echo "$name ended early" >&2; exit 1; }
    local t0 p0 x0 c0 t1 p1 x1 c1 rss
    t0=$(now) p0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xserver_pid") c0=$(cpu_ticks "$compositor_pid")
    sleep "$seconds"
    kill -0 "$pid" 2>/dev/null || { echo "$name ended early" >&2; exit 1; }
    t1=$(now) p1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xserver_pid") c1=$(cpu_ticks "$compositor_pid")
    rss=$(peak_rss_kib "$pid")
    awk -v n="$name" -v w0="$t0" -v w1="$t1" -v hz="$ticks_per_second" -v p="$((p1 - p0))" \
        -v x="$((x1 - x0))" -v c="$((c1 - c0))" -v rss="$rss" \
        'BEGIN { wall = w1 - w0; printf "%s %.4f %d %.4f %.4f\n", n, p / hz / wall, rss, x / hz / wall, c / hz / wall }'
}

source "$root/tests/e2e/harness.sh"
harness_need xlogo
HARNESS_NO_PANEL=1 harness_start 1920x1080
xserver_pid=${HARNESS_PIDS[0]}
compositor_pid=${HARNESS_COMPOSITOR_PID:?no compositor}
harness_client_window quill-client 900x560+480+300 >/dev/null

results=()
for ((run = 1; run <= runs; run++)); do
    echo "run $run of $runs: Quillmere for ${seconds} s" >&2
    harness_seed_options '{"intensity":0.55,"wind":0.3,"accumulation":true,"fallingSnow":true}'
    harness_start_quillmere "$build"
    harness_wait_snow_windows 1 20 || harness_fail "no snow window"
    q=$(measure quillmere "$QUILLMERE_PID") || harness_fail "Quillmere ended early"
    stop_process "$QUILLMERE_PID"

    echo "run $run of $runs: xsnow for ${seconds} s" >&2
    "$xsnow_bin" -nomenu -noconfig -keepsnowonwindows >"$HARNESS_DIR/xsnow.out" 2>&1 &
    xsnow_pid=$!
    harness_track "$xsnow_pid"
    x=$(measure xsnow "$xsnow_pid") || harness_fail "xsnow ended early"
    stop_process "$xsnow_pid"
    results+=("$q $x")
done

printf '%s\n' "${results[@]}" | awk -v runs="$runs" -v secs="$seconds" '
    function median(a, n,    i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    {
        # quillmere cpu rss xcpu ccpu xsnow cpu rss xcpu ccpu
        n++
        printf "run %d (%d s each, 1920x1080)\n", n, secs
        printf "  %-10s cpu %.4f s/s  peak rss %7.1f MiB  fps n/a  | X server %.4f s/s  compositor %.4f s/s\n", "quillmere", $2, $3 / 1024, $4, $5
        printf "  %-10s cpu %.4f s/s  peak rss %7.1f MiB  fps n/a  | X server %.4f s/s  compositor %.4f s/s\n", "xsnow", $7, $8 / 1024, $9, $10
        cpu[n] = $7 > 0 ? $2 / $7 : 0; rss[n] = $8 > 0 ? $3 / $8 : 0
        xs[n] = $9 > 0 ? $4 / $9 : 0; co[n] = $10 > 0 ? $5 / $10 : 0
        printf "  ratio quillmere/xsnow: cpu %.3f  rss %.3f  X server %.3f  compositor %.3f\n", cpu[n], rss[n], xs[n], co[n]
    }
    END {
        printf "median of %d run(s), quillmere/xsnow: cpu %.3f  rss %.3f  X server %.3f  compositor %.3f\n",
            n, median(cpu, n), median(rss, n), median(xs, n), median(co, n)
    }'
