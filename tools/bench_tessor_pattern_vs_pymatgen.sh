#!/bin/sh
# The calculator's GEN_HKL run with PAT against pymatgen's peak list of the
# same structure, in one run: bench/bench_tessor_pattern.cpp, then
# tools/time_pymatgen_pattern.py, and the ratio of the times.
#
#   tools/bench_tessor_pattern_vs_pymatgen.sh [build folder] [repetitions]
#
# The build folder (default: build) must be configured with -DBRTL_BENCH=ON
# and hold the target bench_bench_tessor_pattern.  A ratio below 1 means
# faster than pymatgen.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-3}
bench=$build/bench/bench_bench_tessor_pattern
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_tessor_pattern" >&2
  exit 1
fi
ours=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /_median"$/ {print $3}')
theirs=$(/usr/bin/python3 "$root/tools/time_pymatgen_pattern.py" "$reps" | tail -n 1)
echo "$theirs"
pm_s=$(echo "$theirs" | sed -n 's/.*best_s=\([0-9.]*\).*/\1/p')
awk -v o="$ours" -v p="$pm_s" 'BEGIN { printf "tessor GEN_HKL with PAT: median_s=%.4f  ratio tessor/pymatgen=%.3f\n", o / 1000, o / 1000 / p }'
