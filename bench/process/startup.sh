#!/usr/bin/env bash
# Milliseconds from starting the program to its window being mapped, under Xvfb.
#
#   BUILD=build RUNS=10 bench/process/startup.sh
#
# One unmeasured run first (it creates the data folder and warms the file cache), then RUNS
# measured ones; prints each and the median.
. "$(dirname "$0")/lib.sh"
RUNS=${RUNS:-10}

start_x
start_app; wait_window >/dev/null; stop_app
# Not a pipeline: the loop must run in this shell, so that the exit trap sees APP_PID.
for i in $(seq "$RUNS"); do
    t0=$(date +%s%N)
    start_app
    wait_window >/dev/null
    t1=$(date +%s%N)
    stop_app
    ms=$(( (t1 - t0) / 1000000 ))
    echo "run $i: $ms ms"
    echo "$ms" >>"$WORK/times"
done
echo "median: $(median <"$WORK/times") ms"
