# Shared by the process measurements: a private X server and the programs under it. Sourced,
# not run. Needs Xvfb, xdotool and python3-xlib (Debian: xvfb, xdotool, python3-xlib).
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
/usr/bin/python3 -c "import Xlib.ext.damage" 2>/dev/null ||
    { echo "$0: python3-xlib is not installed" >&2; exit 2; }
[ -x "$PROGRAM" ] || { echo "$0: no $PROGRAM (build first, or set BUILD)" >&2; exit 2; }

WORK=$(mktemp -d)
XVFB_PID=""

cleanup() {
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

# The median of the numbers on stdin.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
