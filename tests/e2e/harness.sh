# Sourced by the end-to-end tests and by scripts/start.sh: a private X desktop (Xvfb, openbox,
# xcompmgr, tint2, a private session bus) with private XDG folders, and helpers to run the real
# quillmere in it. Everything started here is stopped on exit, also when a test fails.
#
#   source tests/e2e/harness.sh
#   harness_start [WIDTHxHEIGHT] [monitors]   # monitors > 1 splits the screen side by side
#   harness_seed_options '{"intensity":1,"wind":0.3,"accumulation":false}'
#   harness_start_quillmere "$build"
#   ...
# Tests exit 0 on success, 77 to skip, anything else on failure.

HARNESS_PIDS=()
HARNESS_DIR=""
QUILLMERE_PID=""

harness_log() { echo "[harness] $*" >&2; }

harness_fail() {
    echo "FAIL: $*" >&2
    harness_dump
    exit 1
}

harness_dump() {
    [ -n "$HARNESS_DIR" ] || return 0
    for f in "$HARNESS_DIR"/quillmere*.out "$HARNESS_DIR"/quillmere*.err; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }
    done
    return 0
}

harness_cleanup() {
    local i pid
    # Processes started inside command substitutions ran in a subshell: only the file knows them.
    if [ -n "$HARNESS_DIR" ] && [ -r "$HARNESS_DIR/pids" ]; then
        while read -r pid; do
            [[ " ${HARNESS_PIDS[*]} " == *" $pid "* ]] || HARNESS_PIDS+=("$pid")
        done <"$HARNESS_DIR/pids"
    fi
    for ((i = ${#HARNESS_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${HARNESS_PIDS[$i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${HARNESS_PIDS[@]}"; do
        for _ in $(seq 1 30); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    HARNESS_PIDS=()
    if [ -n "$HARNESS_DIR" ] && [ -z "${HARNESS_KEEP:-}" ]; then
        rm -rf "$HARNESS_DIR"
    fi
}
trap harness_cleanup EXIT
trap 'exit 130' INT TERM HUP

harness_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed" >&2; exit 77; }
    done
}

# Remembers a background process so that the cleanup stops it, also when called in a subshell.
harness_track() {
    HARNESS_PIDS+=("$1")
    if [ -n "$HARNESS_DIR" ]; then echo "$1" >>"$HARNESS_DIR/pids"; fi
}

# A display number that no server holds. Call it with the display lock held (harness_lock_displays)
# and keep the lock until the new server has written its lock file: harnesses that start at once
# then never pick the same number. 150...199 belong to the unit tests' own servers.
harness_free_display() {
    local n
    for n in $(seq 90 149) $(seq 200 299); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

harness_lock_displays() {
    exec {HARNESS_DISPLAY_LOCK}>"${TMPDIR:-/tmp}/quillmere-e2e-displays.lock"
    flock "$HARNESS_DISPLAY_LOCK"
}

harness_unlock_displays() { exec {HARNESS_DISPLAY_LOCK}>&-; }

# True when the Xvfb with process id $1 runs, holds the lock of display $2 and answers on it.
harness_display_is_ours() {
    local pid=$1 n=$2 owner
    kill -0 "$pid" 2>/dev/null || return 1
    owner=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null) || return 1
    [ "$owner" = "$pid" ] || return 1
    xprop -root -len 0 _NET_SUPPORTED >/dev/null 2>&1
}

# Waits up to $1 seconds for the command in the other arguments to succeed.
harness_wait_for() {
    local timeout=$1
    shift
    local deadline=$((SECONDS + timeout))
    while ((SECONDS <= deadline)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

harness_start() {
    local size=${1:-1280x800} monitors=${2:-1}
    harness_need Xvfb openbox xcompmgr xdotool xwininfo xprop import
    HARNESS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-e2e.XXXXXX")
    export HOME="$HARNESS_DIR/home"
    export XDG_CONFIG_HOME="$HARNESS_DIR/config"
    export XDG_DATA_HOME="$HARNESS_DIR/data"
    export XDG_CACHE_HOME="$HARNESS_DIR/cache"
    export XDG_RUNTIME_DIR="$HARNESS_DIR/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    unset WAYLAND_DISPLAY QUILLMERE_REDUCE_MOTION
    export QT_QPA_PLATFORM=xcb

    # HARNESS_XVFB_ARGS: more server arguments, e.g. "-extension MIT-SHM" for a server without shared memory.
    # HARNESS_DEPTH: the screens' default depth (24 unless given); HARNESS_X_SCREENS: how many X
    # screens of that size the server has (1 unless given; each gets its own compositor).
    local screens=() s n pid attempt
    for ((s = 0; s < ${HARNESS_X_SCREENS:-1}; s++)); do screens+=(-screen "$s" "${size}x${HARNESS_DEPTH:-24}"); done
    # A server of another program may still take the number between our look and our start: then
    # ours fails to lock it, and the next free number is tried.
    for attempt in 1 2 3; do
        harness_lock_displays
        n=$(harness_free_display) || { harness_unlock_displays; harness_fail "no free display number"; }
        export DISPLAY=":$n"
        # The server must not inherit the lock, or it would hold it for as long as it runs.
        # shellcheck disable=SC2086
        Xvfb "$DISPLAY" "${screens[@]}" -nolisten tcp -noreset ${HARNESS_XVFB_ARGS:-} >"$HARNESS_DIR/xvfb.log" 2>&1 \
            {HARNESS_DISPLAY_LOCK}>&- &
        pid=$!
        harness_track $pid
        harness_wait_for 10 bash -c "[ -e /tmp/.X$n-lock ] || ! kill -0 $pid"
        harness_unlock_displays
        harness_wait_for 10 harness_display_is_ours "$pid" "$n" && break
        kill "$pid" 2>/dev/null || true
        ((attempt < 3)) || harness_fail "Xvfb did not start on a display of its own"
    done
    HARNESS_XVFB_PID=$pid
    HARNESS_DISPLAY_NUMBER=$n
    HARNESS_WIDTH=${size%x*}
    HARNESS_HEIGHT=${size#*x}

    if ((monitors > 1)); then
        harness_need xrandr
        local w=$((HARNESS_WIDTH / monitors)) i x
        for ((i = 0; i < monitors; i++)); do
            x=$((i * w))
            if ((i == 0)); then
                xrandr --setmonitor "Q$i" "$w/300x$HARNESS_HEIGHT/200+$x+0" screen >/dev/null
            else
                xrandr --setmonitor "Q$i" "$w/300x$HARNESS_HEIGHT/200+$x+0" none >/dev/null
            fi
        done
    fi

    if command -v dbus-daemon >/dev/null 2>&1; then
        dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
            >"$HARNESS_DIR/dbus.log" 2>&1 &
        harness_track $!
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
        harness_wait_for 5 test -S "$XDG_RUNTIME_DIR/bus" || harness_log "no private session bus"
    else
        export DBUS_SESSION_BUS_ADDRESS="disabled:"
    fi

    openbox --sm-disable >"$HARNESS_DIR/openbox.log" 2>&1 &
    harness_track $!
    harness_wait_for 10 harness_wm_running || harness_fail "openbox did not start"

    if [ -z "${HARNESS_NO_COMPOSITOR:-}" ]; then harness_start_compositor; fi

    if [ -z "${HARNESS_NO_PANEL:-}" ] && command -v tint2 >/dev/null 2>&1; then
        local tint2_args=()
        if [ -n "${HARNESS_PANEL_AT_TOP:-}" ] && [ -r /etc/xdg/tint2/tint2rc ]; then
            # A panel along the top edge is no Dock and leaves the screen bottoms free.
            sed 's/^panel_position = .*/panel_position = top center horizontal/' /etc/xdg/tint2/tint2rc \
                >"$HARNESS_DIR/tint2rc"
            tint2_args=(-c "$HARNESS_DIR/tint2rc")
        fi
        tint2 "${tint2_args[@]}" >"$HARNESS_DIR/tint2.log" 2>&1 &
        harness_track $!
        harness_wait_for 10 harness_window_exists --class '^tint2$' || harness_log "tint2 shows no window"
        sleep 0.5
    fi
}

harness_start_compositor() {
    xcompmgr >"$HARNESS_DIR/xcompmgr.log" 2>&1 &
    HARNESS_COMPOSITOR_PID=$!
    harness_track $!
    local s
    HARNESS_SCREEN_COMPOSITOR_PIDS=()
    for ((s = 1; s < ${HARNESS_X_SCREENS:-1}; s++)); do
        xcompmgr -d "$DISPLAY.$s" >"$HARNESS_DIR/xcompmgr.$s.log" 2>&1 &
        HARNESS_SCREEN_COMPOSITOR_PIDS+=($!)
        harness_track $!
    done
    sleep 0.5
}

harness_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# Waits up to $2 seconds (5 unless given) until window $1 keeps its place and size for 0.3 s, as after
# the window manager has placed it.
harness_wait_still() {
    local win=$1 deadline=$((SECONDS + ${2:-5})) before now
    before=$(harness_geometry "$win")
    while ((SECONDS <= deadline)); do
        sleep 0.3
        now=$(harness_geometry "$win")
        [ "$now" = "$before" ] && return 0
        before=$now
    done
    return 1
}

harness_window_exists() { [ -n "$(xdotool search --onlyvisible "$@" 2>/dev/null)" ]; }

# Writes the stored options: $1 is the options' JSON text, kept as a string under
# "snow-options-v1" in the defaults file.
harness_seed_options() {
    local text=$1
    text=${text//\\/\\\\}
    text=${text//\"/\\\"}
    mkdir -p "$XDG_CONFIG_HOME/quillmere"
    chmod 0700 "$XDG_CONFIG_HOME/quillmere"
    printf '{"snow-options-v1":"%s"}\n' "$text" >"$XDG_CONFIG_HOME/quillmere/defaults.json"
    chmod 0600 "$XDG_CONFIG_HOME/quillmere/defaults.json"
}

harness_lock_file() { echo "$XDG_DATA_HOME/Tarnwick/instance.lock"; }

# Starts the real application from the build folder $1; its output goes to the test folder.
harness_start_quillmere() {
    local build=$1
    [ -x "$build/quillmere" ] || harness_fail "no quillmere in $build"
    harness_display_is_ours "$HARNESS_XVFB_PID" "$HARNESS_DISPLAY_NUMBER" ||
        harness_fail "$DISPLAY is no longer the harness's own display"
    "$build/quillmere" >"$HARNESS_DIR/quillmere.out" 2>"$HARNESS_DIR/quillmere.err" &
    QUILLMERE_PID=$!
    harness_track "$QUILLMERE_PID"
}

harness_quillmere_running() { [ -n "$QUILLMERE_PID" ] && kill -0 "$QUILLMERE_PID" 2>/dev/null; }

# Visible windows whose title is exactly $1.
harness_windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# Two screenshots 0.4 s apart, a.png and b.png in the harness folder; fails unless the first shows
# flakes in the rectangle x y w h and enough pixels changed between them.
harness_expect_moving_snow() {
    local x=$1 y=$2 w=$3 h=$4 a changed
    harness_screenshot "$HARNESS_DIR/a.png"
    sleep 0.4
    harness_screenshot "$HARNESS_DIR/b.png"
    a=$(harness_white_fraction "$HARNESS_DIR/a.png" "$x" "$y" "$w" "$h")
    harness_compare "$a" ">" 0.0005 || harness_fail "too little white in the first screenshot ($a)"
    changed=$(harness_changed_pixels "$HARNESS_DIR/a.png" "$HARNESS_DIR/b.png" "$x" "$y" "$w" "$h")
    ((changed > 200)) || harness_fail "the flakes did not move ($changed pixels changed)"
}

harness_snow_windows() { harness_windows_named "Quillmere Snow"; }

harness_wait_snow_windows() {
    local count=$1 timeout=${2:-10}
    harness_wait_for "$timeout" bash -c "[ \$(xdotool search --onlyvisible --name '^Quillmere Snow\$' 2>/dev/null | wc -l) -eq $count ]"
}

# "x y width height" of a window in root coordinates.
harness_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width/ {w=$NF} /^  Height/ {h=$NF}
        END {print x, y, w, h}'
}

# The application's tray icon in the panel: its small visible window.
harness_tray_icon() {
    local win width height
    for win in $(xdotool search --onlyvisible --class '^quillmere$' 2>/dev/null); do
        read -r _ _ width height < <(harness_geometry "$win")
        if ((width > 0 && width <= 64 && height > 0 && height <= 64)); then
            echo "$win"
            return 0
        fi
    done
    return 1
}

# Waits for the tray icon; a test that needs it is skipped where the panel has no tray.
harness_need_tray_icon() {
    harness_wait_for "${1:-10}" harness_tray_icon || { echo "SKIP: no tray icon in the panel" >&2; exit 77; }
}

# Opens the tray menu with a click on the icon and picks its item number $1 (1 = the first) with
# the keyboard, as a user can.
harness_tray_menu_pick() {
    local x y w h keys=()
    read -r x y w h < <(harness_geometry "$(harness_tray_icon)")
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.2
    xdotool click 1
    sleep 0.6
    for _ in $(seq 1 "$1"); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
}

harness_screenshot() { import -window root "$1"; }

# Takes screenshots for up to $1 seconds until the share of near-white pixels in the rectangle
# x y w h ($2...$5) exceeds $6 (brightness from $7 %, 80 unless given); the last one is left in
# wait.png. Waiting on what the screen shows, not on a fixed time, keeps loaded machines green.
harness_wait_white() {
    local timeout=$1 x=$2 y=$3 w=$4 h=$5 min=$6 level=${7:-80} f
    local deadline=$((SECONDS + timeout))
    while ((SECONDS <= deadline)); do
        harness_screenshot "$HARNESS_DIR/wait.png"
        f=$(harness_white_fraction "$HARNESS_DIR/wait.png" "$x" "$y" "$w" "$h" "$level")
        harness_compare "$f" ">" "$min" && return 0
        sleep 0.2
    done
    harness_log "white share in $x $y $w $h stayed at $f"
    return 1
}

# The average colour of a root-window rectangle as "r g b" in 0...255.
harness_mean_color() {
    local x=$1 y=$2 w=$3 h=$4
    import -window root -crop "${w}x${h}+${x}+${y}" +repage -resize 1x1! -depth 8 txt:- |
        sed -n '2s/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' | awk '{printf "%d %d %d\n", $1, $2, $3}'
}

# The child of the root window that holds window $1 (the window manager's frame, or the window).
harness_toplevel() {
    local id=$1 parent
    while :; do
        parent=$(xwininfo -id "$id" -children | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        if [ -z "$parent" ] || xwininfo -id "$parent" -children | grep -q 'Parent window id: 0x0'; then
            printf '%d\n' "$id"
            return 0
        fi
        id=$parent
    done
}

# Position of window $1 among the root's children from the top (0 is frontmost); -1 when absent.
harness_stack_depth() {
    local top i=0 id
    top=$(harness_toplevel "$1")
    while read -r id; do
        [ "$((id))" = "$top" ] && { echo "$i"; return 0; }
        i=$((i + 1))
    done < <(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p')
    echo -1
}

# Share of near-white pixels (0...1, as a decimal) in a rectangle of a screenshot file: snow and
# flakes are near white, the test desktop and the test windows are not. $6 is the brightness
# from which a pixel counts (80% unless given); over a dark window soft snow counts from less.
harness_white_fraction() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 level=${6:-80}
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray -threshold "$level%" -format '%[fx:mean]' info:
}

# Number of pixels that differ clearly between two screenshot files within a rectangle.
harness_changed_pixels() {
    local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6
    convert "$a" "$b" -crop "${w}x${h}+${x}+${y}" +repage -compose difference -composite -colorspace gray \
        -threshold 20% -format '%[fx:round(mean*w*h)]' info:
}

# True when the decimal $1 compares with $3 as the operator $2 (<, >, <=, >=) says.
harness_compare() { awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN { exit !((op == "<" && a < b) || (op == ">" && a > b) || (op == "<=" && a <= b) || (op == ">=" && a >= b)) }'; }

# Starts a dark client window of another process titled $1 at WIDTHxHEIGHT+X+Y $2 and prints the
# id of its window manager frame once it is shown.
harness_client_window() {
    local title=$1 geometry=$2
    xlogo -title "$title" -bg black -fg gray25 -geometry "$geometry" >/dev/null 2>&1 &
    harness_track $!
    harness_wait_for 10 harness_window_exists --name "^$title\$" || harness_fail "no client window $title"
    sleep 0.3
    harness_toplevel "$(harness_windows_named "$title" | head -n1)"
}
