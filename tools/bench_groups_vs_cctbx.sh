#!/bin/sh
# Builds of all tabulated space-group settings against cctbx, in one run:
# the benchmark bench/bench_groups.cpp (Set_SpaceGroup by Hall and by
# Hermann-Mauguin symbol for each of the 612 settings), then
# tools/bench_cctbx_groups.py (cctbx building its Hall groups and walking
# their operators), and the ratio of the times per group.
#
#   tools/bench_groups_vs_cctbx.sh [build folder] [repetitions]
#
# The build folder (default: build) must be configured with -DBRTL_BENCH=ON
# and hold the target bench_bench_groups.  Medians of the repetitions
# (default 5) are compared.  A ratio below 1 means faster than cctbx.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_groups
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_groups" >&2
  exit 1
fi

ours=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
theirs=$(/usr/bin/python3 "$root/tools/bench_cctbx_groups.py" "$reps" | tail -n 1)

echo "$theirs"
cctbx_us=$(echo "$theirs" | sed -n 's/.*median_us_per_group=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v c="$cctbx_us" '
  $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    ms = $3; unit = $5; groups = $11
    if (unit == "us") ms = ms / 1000; else if (unit == "ns") ms = ms / 1e6; else if (unit == "s") ms = ms * 1000
    us = ms * 1000 / groups
    printf "%s groups=%d median_ms=%.3f median_us_per_group=%.2f ratio_to_cctbx=%.2f\n", name, groups, ms, us, us / c
  }'
