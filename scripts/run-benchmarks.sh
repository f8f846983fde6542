#!/bin/bash
# Builds what is needed and runs every benchmark, then prints one table: what, ours, the floor
# or limit it is divided by, and the ratio. Run it on an otherwise idle machine; limited to two
# cores here as on the slowest machine the programs are meant for.
#   scripts/run-benchmarks.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel 4 --target bench_download bench_exchange bench_monitor bench_monitor_memory bench_pause bench_report bench_start
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cores=0,1
rows=$(mktemp)
out=$(mktemp)
trap 'rm -f "$rows" "$out"' EXIT
run() {
    echo "== $*"
    taskset -c "$cores" "$build/bench/$@" >"$out" 2>/dev/null || echo "($1 ended with an error)"
    grep -v '^| ' "$out" || true
    grep '^| ' "$out" >>"$rows" || true
}
run bench_exchange
run bench_download 366 tcp 15
run bench_download 366 serial 1
run bench_monitor 30
run bench_report
run bench_start
run bench_pause
# About a quarter of an hour: 40 simulated days of the monitor left alone.
run bench_monitor_memory 40 2
echo
echo "| what | ours | floor or limit | ratio |"
echo "|---|---|---|---|"
cat "$rows"
