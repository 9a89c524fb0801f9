#!/bin/sh
# CONN ALL against cctbx's pair search, in one run: the benchmark
# bench/bench_tessor_conn.cpp (neighbour search and whole action), then
# tools/bench_conn_cctbx.py, and the ratio of the median times of the
# neighbour searches (below 1: faster than cctbx).
#
#   tools/bench_conn_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_tessor_conn
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_tessor_conn" >&2
  exit 1
fi
csv=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
search=$(echo "$csv" | awk -F, '$1 ~ /neighbour_search\/real_time_median"$/ {print $3}')
action=$(echo "$csv" | awk -F, '$1 ~ /action\/real_time_median"$/ {print $3}')
theirs=$(/usr/bin/python3 "$root/tools/bench_conn_cctbx.py" "$reps" | tail -n 1)
echo "$theirs"
cctbx_ms=$(echo "$theirs" | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p')
echo "ours neighbour search median_ms=$search, whole CONN ALL action median_ms=$action"
awk -v a="$search" -v b="$cctbx_ms" 'BEGIN { printf "ratio ours/cctbx (neighbour search) = %.2f\n", a / b }'
