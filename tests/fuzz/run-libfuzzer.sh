#!/usr/bin/env bash
# Open-ended fuzzing by hand, never from ./test: builds the fuzz targets with clang and
# libFuzzer, every library instrumented (and ASan/UBSan on), and runs each target for
# SECONDS (default 60), JOBS targets at a time (default 2).
#   tests/fuzz/run-libfuzzer.sh [SECONDS] [JOBS] [ctest -R pattern]
# What a target learns stays in BUILD/tests/fuzz/NAME_found, a crash in crash-* beside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VELTARO_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
jobs="${2:-2}"
pattern="${3:-^fuzz_}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTARO_LIBFUZZER=ON -DVELTARO_SANITIZE=ON -DVELTARO_BENCHMARKS=OFF \
  -DVELTARO_RESOURCES="$build/no-resources" -DVELTARO_FUZZ_SECONDS="$seconds" >/dev/null
targets=$(cd "$build" && ctest -N -R "$pattern" | sed -n 's/^ *Test *#[0-9]*: //p')
# shellcheck disable=SC2086
cmake --build "$build" -j "${VELTARO_JOBS:-$(nproc)}" --target $targets
cd "$build/tests/fuzz"
(cd "$build" && ctest -R "$pattern" -j "$jobs" --timeout $((seconds + 120)) --output-on-failure)
