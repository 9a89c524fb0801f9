#!/bin/sh
# The calculator's LIST_SG catalogue against cctbx, in one run: the benchmark
# bench/bench_tessor_list_sg.cpp, then tools/bench_list_sg_cctbx.py, and the
# ratio of the median times (below 1: faster than cctbx).
#
#   tools/bench_list_sg_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_tessor_list_sg
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_tessor_list_sg" >&2
  exit 1
fi
ours=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /_median"$/ {print $3}')
theirs=$(/usr/bin/python3 "$root/tools/bench_list_sg_cctbx.py" "$reps" | tail -n 1)
echo "$theirs"
cctbx_ms=$(echo "$theirs" | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p')
echo "ours median_ms=$ours"
awk -v a="$ours" -v b="$cctbx_ms" 'BEGIN { printf "ratio ours/cctbx = %.2f\n", a / b }'
