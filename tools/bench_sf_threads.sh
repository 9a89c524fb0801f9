#!/bin/sh
# The structure factors of bench/bench_structure_factors.cpp (BM_sf_full: the
# table set-up and the calculation) on T threads against one thread.  The two
# take turns, round after round (each the median of three repetitions), so
# that both see the machine alike where its speed drifts; each round gives a
# speed-up, and the median of the rounds' speed-ups is printed.  Pin it to T
# cores:
#
#   taskset -c 4-7 tools/bench_sf_threads.sh [build folder] [rounds] [T]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
threads=${3:-4}
bench=$build/bench/bench_bench_structure_factors
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_structure_factors" >&2
  exit 1
fi
median_ms() {
  "$bench" --benchmark_filter="BM_sf_full/$1/" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /real_time_median"$/ { print $3 }'
}
r=0
list=""
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  one=$(median_ms 1)
  many=$(median_ms "$threads")
  q=$(awk -v a="$one" -v b="$many" 'BEGIN { printf "%.2f", a / b }')
  echo "round $r: 1 thread $one ms, $threads threads $many ms, speed-up $q"
  list="$list $q"
done
echo "$list" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk -v t="$threads" '
  { v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "BM_sf_full: %d threads against 1, speed-up %.2f (median of %d rounds), range %.2f-%.2f\n", t, m, NR, v[1], v[NR] }'
