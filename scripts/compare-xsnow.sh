#!/usr/bin/env bash
# What the whole desktop pays for the snow: Quillmere beside snow-only xsnow (no Santa, trees,
# birds, stars, meteors, moon or aurora) at the same number of flakes, on one private desktop
# (Xvfb, openbox, xcompmgr, one client window), the two programs taking turns. For each scenario
# it prints the CPU seconds per wall second of the program, the X server and the compositor, their
# sum, the ratio of the sums, the pixels the falling flakes of each program cover on the screen,
# and Quillmere's frames per second and frame-interval percentiles as its own render-timing
# recorder saw them (QUILLMERE_RENDER_DIAGNOSTICS=1); with several runs, medians. Run by hand, not
# by CI; quote the machine's load (printed with the table) beside the figures.
#
#   scripts/compare-xsnow.sh [seconds, default 60] [runs, default 3] [scenario ...]
#
# Fairness: the program that goes first alternates from run to run; both are measured over the
# same window, QUILL_COMPARE_SETTLE seconds (20 unless given) after they start showing snow, so
# that beds and xsnow's fallen snow have settled; screenshots for the covered pixels are taken
# after the measured window, never inside it. The recorder runs in every Quillmere run of a table
# or in none (QUILL_COMPARE_RECORDER=0; its frame figures then read n/a); it measures 60 s after a
# 3 s warm-up from the moment Settings closes, which holds the CPU window when settle + seconds
# is at most 63.
#
# Scenarios: snowfall, heavy (1920x1080), 4k (3840x2160, Snowfall), still (falling snow off, beds
# only; xsnow without snow), play (Heavy with Snow Play on, a panel with a tray on the desktop of
# both programs); snowfall heavy 4k still by default. The Christmas scenarios, each against
# Quillmere's own plain Snowfall in place of xsnow (flake px then read 0), are listed with their
# block below. Uses build/ (or $QUILL_BUILD_DIR); installs xsnow when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILL_BUILD_DIR:-$root/build}
seconds=${1:-60}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
scenarios=("$@")
((${#scenarios[@]})) || scenarios=(snowfall heavy 4k still)
settle=${QUILL_COMPARE_SETTLE:-20}
recorder=${QUILL_COMPARE_RECORDER:-1}
[[ $seconds =~ ^[0-9]+$ ]] && ((seconds >= 1)) || { echo "seconds must be a whole number >= 1" >&2; exit 2; }
[[ $runs =~ ^[0-9]+$ ]] && ((runs >= 1)) || { echo "runs must be a whole number >= 1" >&2; exit 2; }
[[ $settle =~ ^[0-9]+$ ]] || { echo "QUILL_COMPARE_SETTLE must be a whole number" >&2; exit 2; }
[[ $recorder =~ ^[01]$ ]] || { echo "QUILL_COMPARE_RECORDER must be 0 or 1" >&2; exit 2; }
[ -x "$build/quillmere" ] || { echo "no quillmere in $build; run scripts/build.sh first" >&2; exit 2; }

# The scenarios: screen, Quillmere's stored options, its number of falling flakes there (its ambient
# density of the intensity over the screen, at most 1080), which xsnow is held to, whether the
# desktop has a panel, and what is done once Quillmere shows its snow. A block of further
# scenarios adds its names to scenario_known and its cases to these functions.
scenario_known() { case $1 in snowfall | heavy | 4k | still | play) return 0 ;; *) christmas_scenario "$1" ;; esac; }
scenario_size() { case $1 in 4k) echo 3840x2160 ;; *) echo 1920x1080 ;; esac; }
scenario_options() {
    case $1 in
        heavy | play) echo '{"intensity":0.92,"wind":0.62,"accumulation":true,"fallingSnow":true}' ;;
        still) echo '{"intensity":0.55,"wind":0.3,"accumulation":true,"fallingSnow":false}' ;;
        *) echo '{"intensity":0.55,"wind":0.3,"accumulation":true,"fallingSnow":true}' ;;
    esac
}
scenario_flakes() { case $1 in heavy | play) echo 685 ;; 4k) echo 1080 ;; still) echo 0 ;; *) echo 368 ;; esac; }
scenario_panel() { case $1 in play) return 0 ;; *) return 1 ;; esac; }
# Leaves Settings closed (the recorder starts then) and the scenario's state on.
scenario_prepare_quillmere() {
    case $1 in
        play)
            harness_need_tray_icon 20
            harness_tray_menu_pick 3 # "Pause Snow", "Snow Play", "Snow Settings…"
            harness_wait_for 20 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open"
            close_settings
            harness_tray_menu_pick 2
            harness_wait_for 10 harness_window_exists --name '^Quillmere Snow Play$' || harness_fail "Snow Play did not start"
            ;;
        *)
            # Without a tray Settings opens at launch.
            harness_wait_for 20 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open"
            close_settings
            ;;
    esac
}

# ---- Christmas scenarios ---------------------------------------------------------------------
# What Christmas mode adds: each scenario runs Quillmere with it and then Quillmere's own plain
# Snowfall (Christmas off) on the same private desktop, and reports the plain run in the columns
# the scenarios above give xsnow, so the ratio is Christmas over plain. Frame figures are the
# Christmas run's.
#   christmas-empty  Christmas mode on, nothing of it shown or moving
#   deco10, deco30   10 or 30 desktop decorations behind the apps (lights, trees, candles, ...)
#   deco10-front     the 10 with "Show in Front of Apps"
#   deco30-4k        the 30 at 3840x2160, against plain Snowfall at 3840x2160
#   still-deco10     falling snow off, 10 decorations, against plain falling snow off
#   santa, delivery  "Fly Santa Now" or "Santa’s Christmas Delivery" pressed in Settings, measured
#   plow             while they last (7 s) or, for "Auto Plow" on the client window's snow, 12 s;
#                    Settings stays open in both runs. These need the accessibility bus
#                    (at-spi2-core) and python3-jeepney; no frame figures (the recorder starts
#                    once Settings closes).
christmas_scenario() {
    case $1 in christmas-empty | deco10 | deco10-front | deco30 | deco30-4k | still-deco10 | santa | delivery | plow) ;;
        *) return 1 ;;
    esac
}
christmas_size() { case $1 in deco30-4k) echo 3840x2160 ;; *) echo 1920x1080 ;; esac; }
christmas_decorations() { case $1 in deco10 | deco10-front | still-deco10) echo 10 ;; deco30 | deco30-4k) echo 30 ;; *) echo 0 ;; esac; }
christmas_event() { case $1 in santa) echo "Fly Santa Now" ;; delivery) echo "Santa’s Christmas Delivery" ;; plow) echo "Auto Plow" ;; esac; }

# The stored defaults of one side of a scenario: $1 scenario, $2 "christmas" or "plain".
christmas_defaults() {
    local falling=true christmas=false front=false
    [ "$1" = still-deco10 ] && falling=false
    [ "$2" = christmas ] && christmas=true
    [ "$1" = deco10-front ] && front=true
    COUNT=$([ "$2" = christmas ] && christmas_decorations "$1" || echo 0) FALLING=$falling CHRISTMAS=$christmas \
        FRONT=$front python3 - "$XDG_CONFIG_HOME/quillmere/defaults.json" <<'PY'
import json, os, sys
options = {"intensity": 0.55, "wind": 0.3, "accumulation": True, "fallingSnow": os.environ["FALLING"] == "true",
           "christmas": os.environ["CHRISTMAS"] == "true", "occasionalSanta": False}
kinds = ["lights", "tree", "candle", "redBauble", "star", "wreath", "lights", "stocking", "snowGlobe", "bells",
         "gingerbread", "holly", "goldBauble", "candyCane", "gift"]
items = []
count = int(os.environ["COUNT"])
for i in range(count):
    # Spread over the lower half of the screen, left to right in rows.
    row, col = divmod(i, 10)
    items.append({"id": "6E3C1A0E-2B1D-4A5F-9C7E-%012X" % i, "kind": kinds[i % len(kinds)], "displayIndex": 0,
                  "x": 0.05 + 0.09 * col + 0.02 * row, "y": 0.6 + 0.12 * row, "scale": 1.0, "span": 180.0,
                  "sag": 20.0, "twinkles": True, "treeLights": True, "treeBaubles": True, "treeStar": True,
                  "delivered": False})
doc = {"snow-options-v1": json.dumps(options), "quillmere-decoration-layout-v1": json.dumps(items),
       "quillmere-decoration-front": os.environ["FRONT"] == "true"}
with open(sys.argv[1], "w") as f:
    json.dump(doc, f)
PY
    chmod 0600 "$XDG_CONFIG_HOME/quillmere/defaults.json"
}

# One side of a Christmas scenario on the running desktop: "app x comp fps p50 p95 p99".
christmas_side() {
    local scenario=$1 side=$2 event q figures report closed
    event=$(christmas_event "$scenario")
    mkdir -p "$XDG_CONFIG_HOME/quillmere"
    chmod 0700 "$XDG_CONFIG_HOME/quillmere"
    rm -rf "$XDG_RUNTIME_DIR/Quillmere-QA"
    christmas_defaults "$scenario" "$side"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=$([ -n "$event" ] && echo 1 || echo 0) QUILLMERE_RENDER_DIAGNOSTICS=1 \
        harness_start_quillmere "$build"
    # Ended by the caller should this side fail half way.
    echo "$QUILLMERE_PID" >"$HARNESS_DIR/side.pid"
    harness_wait_for 20 harness_window_exists --name '^Quillmere Settings$' || harness_fail "Settings did not open"
    [ "$scenario" = still-deco10 ] || harness_wait_snow_windows 1 20 || harness_fail "no snow window"
    if [ -n "$event" ]; then
        local settings
        settings=$(harness_windows_named 'Quillmere Settings' | head -n1)
        xdotool windowmove "$settings" 20 20
        sleep 1
        harness_wait_for 10 control "check box" "Christmas" || harness_fail "no Christmas section in Settings"
        click "check box" "Christmas"
        sleep 1
        # The plow needs snow on the window's top edge first.
        [ "$scenario" != plow ] || sleep 30
        [ "$side" = plain ] || press "$event"
        sleep 0.5
        local seconds=7
        [ "$scenario" != plow ] || seconds=12
        q=$(measure_cpu "$QUILLMERE_PID") || harness_fail "Quillmere ended early"
        figures="n/a n/a n/a n/a"
    else
        sleep 2
        wmctrl -c 'Quillmere Settings'
        harness_wait_for 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^Quillmere Settings\$" 2>/dev/null)" ]' ||
            harness_fail "Settings did not close"
        closed=$(date +%s)
        sleep 3
        q=$(measure_cpu "$QUILLMERE_PID") || harness_fail "Quillmere ended early"
        figures="n/a n/a n/a n/a"
        if [ "$side" = christmas ]; then
            report="$XDG_RUNTIME_DIR/Quillmere-QA/render-diagnostics.json"
            if grep -q QUILLMERE_RENDER_DIAGNOSTICS "$build/quillmere"; then
                while [ ! -s "$report" ] && (($(date +%s) - closed < 90)); do sleep 1; done
            fi
            figures=$(frame_figures "$report")
        fi
    fi
    stop_process "$QUILLMERE_PID"
    echo "$q $figures"
}

# Ends what the last side started, if it is still running (its process is not ours to wait for).
christmas_side_ended() {
    local pid
    pid=$(cat "$HARNESS_DIR/side.pid" 2>/dev/null) || return 0
    rm -f "$HARNESS_DIR/side.pid"
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

# One run of one Christmas scenario, in the line format of run_scenario (the plain run in
# xsnow's place).
run_christmas_scenario() {
    local scenario=$1 christmas plain
    trap harness_cleanup EXIT
    if [ -n "$(christmas_event "$scenario")" ]; then
        [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import jeepney' 2>/dev/null ||
            harness_fail "$scenario needs at-spi2-core and python3-jeepney"
        # shellcheck source=../tests/e2e/settings_a11y.sh
        source "$root/tests/e2e/settings_a11y.sh"
        fail() { harness_fail "$*"; }
    fi
    HARNESS_NO_PANEL=1 harness_start "$(christmas_size "$scenario")"
    xserver_pid=${HARNESS_PIDS[0]}
    compositor_pid=${HARNESS_COMPOSITOR_PID:?no compositor}
    harness_client_window quill-client 900x560+480+300 >/dev/null
    # Runs inside a condition, where a failing command would not end the run by itself.
    christmas=$(christmas_side "$scenario" christmas) || { christmas_side_ended; harness_fail "$scenario: Christmas side"; }
    christmas_side_ended
    plain=$(christmas_side "$scenario" plain) || { christmas_side_ended; harness_fail "$scenario: plain side"; }
    harness_cleanup
    read -r qa qx qc fps p50 p95 p99 <<<"$christmas"
    read -r pa px pc _ <<<"$plain"
    echo "$scenario $qa $qx $qc 0 $fps $p50 $p95 $p99 $pa $px $pc 0 christmas"
}
# ---- end of the Christmas scenarios ----------------------------------------------------------


for s in "${scenarios[@]}"; do scenario_known "$s" || { echo "unknown scenario: $s" >&2; exit 2; }; done

xsnow_bin=$(command -v xsnow || true)
[ -n "$xsnow_bin" ] || [ ! -x /usr/games/xsnow ] || xsnow_bin=/usr/games/xsnow
if [ -z "$xsnow_bin" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends xsnow >/dev/null
    xsnow_bin=$(command -v xsnow || echo /usr/games/xsnow)
fi
snow_only=(-nomenu -noconfig -nosanta -notrees -showbirds 0 -stars 0 -nometeors -moon 0 -aurora 0)

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    # Fields after the command name, which may hold spaces: utime and stime are the 12th and 13th.
    awk '{print $12 + $13}' <<<"${stat##*) }"
}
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

# CPU seconds per wall second of process $1, the X server and the compositor over $seconds:
# "program xserver compositor".
measure_cpu() {
    local pid=$1 t0 p0 x0 c0 t1 p1 x1 c1
    t0=$(now) p0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xserver_pid") c0=$(cpu_ticks "$compositor_pid")
    sleep "$seconds"
    kill -0 "$pid" 2>/dev/null || return 1
    t1=$(now) p1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xserver_pid") c1=$(cpu_ticks "$compositor_pid")
    awk -v w0="$t0" -v w1="$t1" -v hz="$ticks_per_second" -v p="$((p1 - p0))" -v x="$((x1 - x0))" \
        -v c="$((c1 - c0))" 'BEGIN { w = (w1 - w0) * hz; printf "%.4f %.4f %.4f\n", p / w, x / w, c / w }'
}

# Pixels the falling flakes cover: screenshots 0.7 s apart, each compared with the desktop before
# the program started; what differs in every one of them (fallen snow, beds) is left out, the rest
# counted and averaged. Prints a whole number.
flake_pixels() {
    local background=$1 dir=$HARNESS_DIR/shots i total=0 n=4
    mkdir -p "$dir"
    for ((i = 0; i < n; i++)); do
        harness_screenshot "$dir/shot$i.png"
        convert "$background" "$dir/shot$i.png" -compose difference -composite -colorspace gray -threshold 6% \
            "$dir/diff$i.png"
        sleep 0.7
    done
    convert "$dir"/diff*.png -evaluate-sequence min "$dir/static.png"
    for ((i = 0; i < n; i++)); do
        total=$((total + $(convert "$dir/diff$i.png" "$dir/static.png" -compose difference -composite \
            -format '%[fx:round(mean*w*h)]' info:)))
    done
    rm -rf "$dir"
    echo $((total / n))
}

# Frames per second and arrival-interval percentiles (ms) from a recorder's report: "fps p50 p95 p99",
# "n/a n/a n/a n/a" without one.
frame_figures() {
    local report=$1
    if [ ! -s "$report" ]; then
        echo "n/a n/a n/a n/a"
        return
    fi
    jq -r '[(((.callbackArrivalIntervals.observations // 0) / (.measuredSeconds // 1)) * 10 | round / 10),
            (.callbackArrivalIntervals.p50Milliseconds // "n/a" | if type == "number" then (. * 10 | round / 10) else . end),
            (.callbackArrivalIntervals.p95Milliseconds // "n/a" | if type == "number" then (. * 10 | round / 10) else . end),
            (.callbackArrivalIntervals.p99Milliseconds // "n/a" | if type == "number" then (. * 10 | round / 10) else . end)] | map(tostring) | join(" ")' "$report" 2>/dev/null ||
        echo "n/a n/a n/a n/a"
}

source "$root/tests/e2e/harness.sh"
harness_need xlogo wmctrl jq convert

close_settings() {
    sleep 2
    wmctrl -c 'Quillmere Settings'
    harness_wait_for 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^Quillmere Settings\$" 2>/dev/null)" ]' ||
        harness_fail "Settings did not close"
    settings_closed=$(date +%s)
}

# Quillmere's turn: "cpu(3) pixels fps p50 p95 p99".
quillmere_turn() {
    local scenario=$1 background=$2 cpu pixels figures report
    harness_seed_options "$(scenario_options "$scenario")"
    if ((recorder)); then
        QUILLMERE_RENDER_DIAGNOSTICS=1 harness_start_quillmere "$build"
    else
        harness_start_quillmere "$build"
    fi
    if [ "$scenario" != still ]; then harness_wait_snow_windows 1 20 || harness_fail "no snow window"; fi
    scenario_prepare_quillmere "$scenario"
    sleep "$settle"
    cpu=$(measure_cpu "$QUILLMERE_PID") || harness_fail "Quillmere ended early"
    pixels=$(flake_pixels "$background")
    report="$XDG_RUNTIME_DIR/Quillmere-QA/render-diagnostics.json"
    if ((recorder)); then
        # 63 s after the close at the earliest; a loaded machine can take a while longer.
        while [ ! -s "$report" ] && (($(date +%s) - settings_closed < 90)); do sleep 1; done
    fi
    figures=$(frame_figures "$report")
    rm -f "$report"
    stop_process "$QUILLMERE_PID"
    echo "$cpu $pixels $figures"
}

# xsnow's turn: "cpu(3) pixels".
xsnow_turn() {
    local scenario=$1 background=$2 flakes cpu pixels
    flakes=$(scenario_flakes "$scenario")
    local xsnow_args=("${snow_only[@]}")
    if ((flakes > 0)); then
        xsnow_args+=(-snowflakes 1000 -flakecountmax "$flakes")
    else
        xsnow_args+=(-nosnow)
    fi
    "$xsnow_bin" "${xsnow_args[@]}" >"$HARNESS_DIR/xsnow.out" 2>&1 &
    local xsnow_pid=$!
    harness_track "$xsnow_pid"
    sleep "$settle"
    cpu=$(measure_cpu "$xsnow_pid") || harness_fail "xsnow ended early"
    pixels=$(flake_pixels "$background")
    stop_process "$xsnow_pid"
    echo "$cpu $pixels"
}

# One run of one scenario, Quillmere first unless $2 says xsnow: prints
# "scenario q_app q_x q_comp q_pixels fps p50 p95 p99 x_app x_x x_comp x_pixels order".
run_scenario() {
    local scenario=$1 first=$2 q x
    trap harness_cleanup EXIT
    if scenario_panel "$scenario"; then
        harness_start "$(scenario_size "$scenario")"
    else
        HARNESS_NO_PANEL=1 harness_start "$(scenario_size "$scenario")"
    fi
    xserver_pid=${HARNESS_PIDS[0]}
    compositor_pid=${HARNESS_COMPOSITOR_PID:?no compositor}
    harness_client_window quill-client 900x560+480+300 >/dev/null
    sleep 1
    if [ "$first" = xsnow ]; then
        harness_screenshot "$HARNESS_DIR/background-x.png"
        x=$(xsnow_turn "$scenario" "$HARNESS_DIR/background-x.png") || exit 1
        sleep 1
        harness_screenshot "$HARNESS_DIR/background-q.png"
        q=$(quillmere_turn "$scenario" "$HARNESS_DIR/background-q.png") || exit 1
    else
        harness_screenshot "$HARNESS_DIR/background-q.png"
        q=$(quillmere_turn "$scenario" "$HARNESS_DIR/background-q.png") || exit 1
        sleep 1
        harness_screenshot "$HARNESS_DIR/background-x.png"
        x=$(xsnow_turn "$scenario" "$HARNESS_DIR/background-x.png") || exit 1
    fi
    harness_cleanup
    echo "$scenario $q $x $first"
}

echo "load before: $(uptime)" >&2
lines=()
for ((run = 1; run <= runs; run++)); do
    first=quillmere
    ((run % 2)) || first=xsnow
    for scenario in "${scenarios[@]}"; do
        echo "run $run of $runs: $scenario, $first first; load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
        # A run that fails (a server that would not start, say) is left out of the medians.
        if christmas_scenario "$scenario"; then
            line=$(run_christmas_scenario "$scenario") || line=
        else
            line=$(run_scenario "$scenario" "$first") || line=
        fi
        if [ -n "$line" ]; then lines+=("$line"); else echo "run $run of $scenario failed" >&2; fi
    done
done
echo "load after: $(uptime)" >&2

printf '%s\n' "${lines[@]}" | awk -v secs="$seconds" -v settle="$settle" -v rec="$recorder" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    function median(list,    a, n, i, j, t) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        if (n == 0 || a[1] == "n/a") return "n/a"
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    {
        s = $1
        if (!(s in seen)) { seen[s] = 1; order[++k] = s }
        runs[s]++
        qa[s] = qa[s] " " $2; qx[s] = qx[s] " " $3; qc[s] = qc[s] " " $4
        qt[s] = qt[s] " " ($2 + $3 + $4); qp[s] = qp[s] " " $5
        fps[s] = fps[s] " " $6; p50[s] = p50[s] " " $7; p95[s] = p95[s] " " $8; p99[s] = p99[s] " " $9
        xa[s] = xa[s] " " $10; xx[s] = xx[s] " " $11; xc[s] = xc[s] " " $12; xp[s] = xp[s] " " $13
        xt[s] = xt[s] " " ($10 + $11 + $12)
        r[s] = r[s] " " (($10 + $11 + $12) > 0 ? ($2 + $3 + $4) / ($10 + $11 + $12) : 0)
    }
    END {
        printf "CPU seconds per second (median of runs; %d s each after %d s settling, first program alternating; recorder %s); load at the end %s\n", secs, settle, rec ? "in every Quillmere run" : "off", load
        printf "| scenario | runs | Quillmere | X server | compositor | whole desktop | flake px | xsnow | X server | compositor | whole desktop | flake px | ratio | fps | p50 | p95 | p99 |\n"
        printf "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n"
        for (i = 1; i <= k; i++) {
            s = order[i]
            printf "| %s | %d | %.4f | %.4f | %.4f | %.4f | %d | %.4f | %.4f | %.4f | %.4f | %d | %.2f | %s | %s | %s | %s |\n", s, runs[s],
                median(qa[s]), median(qx[s]), median(qc[s]), median(qt[s]), median(qp[s]), median(xa[s]), median(xx[s]),
                median(xc[s]), median(xt[s]), median(xp[s]), median(r[s]), median(fps[s]), median(p50[s]), median(p95[s]),
                median(p99[s])
        }
    }'
