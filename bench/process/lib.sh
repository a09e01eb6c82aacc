# Shared by the process measurements: a private X server, the program under it, and
# sampling of /proc. Sourced, not run. Needs Xvfb, xdotool (Debian: xvfb, xdotool).
#
#   BUILD   the build folder (default: build), holding app/veltaro and resources/
#   WINDOW  the window size (default: 1024x768)

set -euo pipefail

BUILD=${BUILD:-build}
WINDOW=${WINDOW:-1024x768}
PROGRAM="$BUILD/app/veltaro"
RESOURCES="$BUILD/resources"
# A closed loopback port: every request fails at once, so the loading screen does not wait
# on a network that the measurement is not about.
SERVICE=${SERVICE:-http://127.0.0.1:9}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done
[ -x "$PROGRAM" ] || { echo "$0: no $PROGRAM (build first, or set BUILD)" >&2; exit 2; }

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a display of its own and exports DISPLAY. The number is picked from a high
# range, away from the low ones that desktops and xvfb-run take.
start_x() {
    local n
    for _ in $(seq 50); do
        n=$(( 300 + RANDOM % 600 ))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 2048x1536x24 -nolisten tcp 2>"$WORK/xvfb.log" &
        XVFB_PID=$!
        for _ in $(seq 100); do
            if DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        kill "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    echo "$0: Xvfb did not start" >&2
    cat "$WORK/xvfb.log" >&2
    exit 1
}

# Starts the program in the background (APP_PID); its stderr goes to $WORK/app.log.
start_app() {
    "$PROGRAM" --resources "$RESOURCES" --data-dir "$WORK/data" --window "$WINDOW" \
        --service "$SERVICE" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
}

stop_app() {
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
}

# The program's window id, once it is mapped (polled every few milliseconds; xdotool's own
# --sync polls only twice a second).
wait_window() {
    local id=""
    for _ in $(seq 20000); do
        id=$(xdotool search --onlyvisible --name Veltaro 2>/dev/null | head -n1) && [ -n "$id" ] && break
        kill -0 "$APP_PID" 2>/dev/null || { echo "$0: the program ended" >&2; cat "$WORK/app.log" >&2; exit 1; }
    done
    echo "$id"
}

# User + system CPU time of the program, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"
}

# A /proc/PID/status field in kB (VmRSS, VmHWM).
status_kb() {
    awk -v f="$1:" '$1 == f { print $2 }' "/proc/$APP_PID/status"
}

# The median of the numbers on stdin.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
