#!/usr/bin/env bash
# Veltaro beside the KDE vocabulary trainer Parley, interleaved in one run under one Xvfb:
# first picture (half the window painted, from X damage events), resident memory 20 s in on
# the first scene (Veltaro: the home scene), CPU and damage reports a second over the next
# 10 s. One unmeasured warm-up of each case, then ROUNDS rounds; prints medians and ratios.
# Veltaro is measured on both drawing paths (--renderer software, and hardware: without a
# GPU that is OpenGL on a software rasteriser), on the scene behind the fifth tile (the
# game home), on the learning scene's word card (unit 1) and on a balloon game mid-round
# (unit 1; the round starts about 15 s in, so memory and CPU are taken while it runs).
#
#   BUILD=build ROUNDS=5 bench/process/compare.sh
#
# Needs Xvfb, xdotool, python3-xlib and parley (Debian: xvfb, xdotool, python3-xlib, parley).
. "$(dirname "$0")/lib.sh"
ROUNDS=${ROUNDS:-5}
HERE=$(cd "$(dirname "$0")" && pwd)
command -v parley >/dev/null || { echo "$0: parley is not installed" >&2; exit 2; }

# One data folder for every Veltaro run, as a user has: the warm-up fills it.
#   veltaro [measure.py options] -- [program options]
veltaro() {
    local measure=()
    while [ "$1" != "--" ]; do measure+=("$1"); shift; done
    shift
    "$HERE/measure.py" "${measure[@]}" -- "$PROGRAM" --resources "$RESOURCES" \
        --data-dir "$WORK/data" --window "$WINDOW" --service "$SERVICE" "$@"
}
parley_run() {
    # A home of its own each time: no remembered documents, the same first window.
    rm -rf "$WORK/home"
    mkdir -p "$WORK/home"
    HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" "$HERE/measure.py" "$@" -- \
        parley -qwindowgeometry "$WINDOW+0+0"
}

# The clicks (window fractions) lead from the home scene to the game home behind the
# fifth tile (and on through the balloon game and unit 1 to a round), and through the
# first tile and unit 1 to the learning scene.
CASES=(parley veltaro veltaro-gl veltaro-still veltaro-learn veltaro-game)
run_case() {
    case "$1" in
        parley) parley_run ;;
        veltaro) veltaro -- --renderer auto ;;
        veltaro-gl) veltaro -- --renderer hardware ;;
        veltaro-still) veltaro --click 0.86,0.59 -- --renderer auto ;;
        veltaro-learn) veltaro --click 0.14,0.59 --click 0.17,0.34 -- --renderer auto ;;
        veltaro-game)
            veltaro --click 0.86,0.59 --click 0.25,0.5 --click 0.165,0.34 -- --renderer auto ;;
    esac
}

start_x
for c in "${CASES[@]}"; do run_case "$c" >/dev/null || true; done
for round in $(seq "$ROUNDS"); do
    for c in "${CASES[@]}"; do
        line=$(run_case "$c") || { echo "round $round $c: failed" >&2; continue; }
        echo "round $round $c: $line"
        echo "$line" >>"$WORK/$c"
    done
done

field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" "$WORK/$1" | median; }
echo
printf '%-14s %10s %10s %10s %10s\n' case "first ms" "RSS MiB" "CPU %" "redraws/s"
for c in "${CASES[@]}"; do
    [ -s "$WORK/$c" ] || continue
    printf '%-14s %10s %10s %10s %10s\n' "$c" "$(field "$c" first)" "$(field "$c" rss)" \
        "$(field "$c" cpu)" "$(field "$c" redraws)"
done
if [ -s "$WORK/parley" ] && [ -s "$WORK/veltaro" ]; then
    awk -v f="$(field veltaro first)" -v pf="$(field parley first)" \
        -v r="$(field veltaro rss)" -v pr="$(field parley rss)" 'BEGIN {
        printf "\nVeltaro / Parley: first picture %.2f (aim <= 0.5), memory %.2f (aim <= 0.6)\n",
            f / pf, r / pr }'
fi
