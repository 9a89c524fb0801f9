#!/bin/sh
# Trimmel's merging against cctbx's merge_equivalents on the same 357,004
# observations, in one run: bench/bench_trimmel.cpp (ordering and merging,
# no listing, one thread), then tools/time_cctbx_merge.py, and the ratio of
# the medians (below 1: faster than cctbx).
#
#   tools/bench_trimmel_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_trimmel
if [ ! -x "$bench" ]; then
  echo "$bench not found: build the target bench_bench_trimmel" >&2
  exit 1
fi
ours=$(OMP_NUM_THREADS=1 "$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | grep '_median"')
theirs=$(OMP_NUM_THREADS=1 /usr/bin/python3 "$root/tools/time_cctbx_merge.py" "$reps" | tail -n 1)
echo "$theirs"
c=$(echo "$theirs" | sed -n 's/.*median_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v c="$c" '{
  ms = $3; unit = $5
  if (unit == "us") ms = ms / 1000; else if (unit == "ns") ms = ms / 1e6; else if (unit == "s") ms = ms * 1000
  printf "trimmel merge median_s=%.4f ratio_to_cctbx=%.3f\n", ms / 1000, ms / 1000 / c
}'
