#!/usr/bin/env bash
# Resident memory (VmRSS, and the peak VmHWM) under Xvfb: on the loading screen, then on the
# home scene, in a WINDOW (default 1024x768) window.
#
#   BUILD=build bench/process/memory.sh
. "$(dirname "$0")/lib.sh"

mib() { awk -v k="$1" 'BEGIN { printf "%.0f MiB", k / 1024 }'; }

start_x
start_app
wait_window >/dev/null
sleep 2
echo "loading screen: VmRSS $(mib "$(status_kb VmRSS)")"
sleep 10
echo "home scene:     VmRSS $(mib "$(status_kb VmRSS)"), peak VmHWM $(mib "$(status_kb VmHWM)")"
stop_app
