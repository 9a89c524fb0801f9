#!/bin/sh
# Structure factors of bench/bench_structure_factors.cpp (100 atoms, P 21/c,
# 100,000 reflections, X-rays) on one thread, ours (BM_sf_full/1: table
# set-up and calculation; BM_sf_sums/1: the calculation with the tables
# ready) against cctbx's direct summation of the same structure
# (tools/time_cctbx_structure_factors.py), in one run, medians of the
# repetitions; a ratio above 1: ours is faster.  Pin it to one core for
# steady figures:
#
#   taskset -c N tools/bench_sf_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_structure_factors
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_structure_factors" >&2
  exit 1
fi
ours=$("$bench" --benchmark_filter='BM_sf_(full|sums)/1/' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
theirs=$(OMP_NUM_THREADS=1 /usr/bin/python3 "$root/tools/time_cctbx_structure_factors.py" "$reps")
echo "$ours" | grep median
echo "$theirs"
cctbx_s=$(echo "$theirs" | sed -n 's/.*cctbx_sf_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v c="$cctbx_s" '
  $1 ~ /BM_sf_(full|sums)\/1\/real_time_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/\/1\/real_time_median/, "", name)
    printf "%s: ours %.1f ms, cctbx %.1f ms, ratio %.2f\n", name, $3, c * 1000, c * 1000 / $3 }'
