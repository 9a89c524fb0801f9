#!/bin/sh
# The powder-pattern calculator's supercell calculation (structure factors,
# profile and files; bench/bench_plover.cpp) against python3-cctbx's direct
# summation of the same structure factors alone
# (tools/time_cctbx_supercell_sf.py), in one run, and the ratio of the times.
#
#   tools/bench_plover_vs_cctbx.sh [build folder] [repetitions]
#
# A ratio below 1 means that our whole calculation is faster than cctbx's
# structure factors.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-3}
bench=$build/bench/bench_bench_plover
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_plover" >&2
  exit 1
fi
ours=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /_median"$/ {print $3}')
theirs=$(/usr/bin/python3 "$root/tools/time_cctbx_supercell_sf.py" "$reps" | tail -n 1)
echo "$theirs"
cs=$(echo "$theirs" | sed -n 's/.*best_s=\([0-9.]*\).*/\1/p')
awk -v o="$ours" -v c="$cs" 'BEGIN { printf "plover supercell pattern: median_s=%.4f  ratio plover/cctbx=%.3f\n", o / 1000, o / 1000 / c }'
