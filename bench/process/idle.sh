#!/usr/bin/env bash
# CPU use and redraw rate of scenes that hardly move, under Xvfb, over SECONDS (default 10):
#  - the home scene, whose only motion is the share button's 10-frames-a-second animation;
#  - the "趣味游戏" placeholder scene (opened by a click on its tile), where nothing moves.
#
#   BUILD=build bench/process/idle.sh
#
# CPU is user + system time from /proc/PID/stat, as a share of one core; the redraw rate
# comes from the program's own "frames drawn: N" lines (every 5 s, with VELTARO_FRAME_LOG).
. "$(dirname "$0")/lib.sh"
SECONDS_SAMPLED=${SECONDS_SAMPLED:-10}
HZ=$(getconf CLK_TCK)
export VELTARO_FRAME_LOG=1

# CPU share and redraws per second over the next SECONDS_SAMPLED seconds.
sample() {
    local before_ticks before_lines after_ticks
    before_ticks=$(cpu_ticks)
    before_lines=$(grep -c '^frames drawn:' "$WORK/app.log" || true)
    sleep "$SECONDS_SAMPLED"
    after_ticks=$(cpu_ticks)
    local cpu drawn
    cpu=$(awk -v t=$((after_ticks - before_ticks)) -v hz="$HZ" -v s="$SECONDS_SAMPLED" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }')
    # Whole 5-second reports that fell inside the window.
    drawn=$(grep '^frames drawn:' "$WORK/app.log" | tail -n +"$((before_lines + 2))" |
        awk '{ n += $3; k++ } END { if (k) printf "%.1f", n / (5 * k); else print "?" }')
    echo "$1: cpu ${cpu} % of one core, ${drawn} redraws/s"
}

start_x
start_app
window=$(wait_window)
# The loading screen leaves for the home scene after 5 s at the earliest.
sleep 12
sample "home scene (10 fps share button)"

# The fifth tile of the home scene's row, in window proportions.
w=${WINDOW%x*}
h=${WINDOW#*x}
xdotool mousemove --window "$window" $((w * 879 / 1000)) $((h * 670 / 1000)) click 1
sleep 3
sample "placeholder scene (nothing moves)"
stop_app
