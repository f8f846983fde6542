#!/bin/bash
# Builds what is needed and runs every benchmark, then prints one table: what, ours, the floor
# or limit it is divided by, the ratio and the ratio allowed. Exits non-zero, naming the rows,
# when a row misses its limit, a floor is beaten (the bench is then broken) or a benchmark fails.
# Run it on an otherwise idle machine; limited to two cores here as on the slowest machine the
# programs are meant for.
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
failed=$(mktemp)
trap 'rm -f "$rows" "$out" "$failed"' EXIT
run() {
    echo "== $*"
    taskset -c "$cores" "$build/bench/$@" >"$out" 2>/dev/null || echo "$1 ended with an error" >>"$failed"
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
echo "| what | ours | floor or limit | ratio | allowed ratio |"
echo "|---|---|---|---|---|"
cat "$rows"
# Each row is judged again here from its own columns: "<= max", ">= min" or "min to max".
awk -F'|' '
  function trim(s) { gsub(/^ +| +$/, "", s); return s }
  {
    what = trim($2); ratio = trim($5) + 0; allowed = trim($6); ok = 1
    if (allowed ~ /^<= /) ok = ratio <= substr(allowed, 4) + 0
    else if (allowed ~ /^>= /) ok = ratio >= substr(allowed, 4) + 0
    else if (split(allowed, r, " to ") == 2) ok = ratio >= r[1] + 0 && ratio <= r[2] + 0
    else ok = 0
    if (!ok) printf "row \"%s\": ratio %s, allowed %s\n", what, trim($5), allowed
  }' "$rows" >>"$failed"
if [ -s "$failed" ]; then
    echo
    echo "FAILED:"
    sed 's/^/  /' "$failed"
    exit 1
fi
