#!/bin/sh
# Reading the 200,000-site CIF of bench/bench_cif.cpp into a structure
# against gemmi's read_small_structure on the same text, in one run: the
# benchmark (into a list read before, and into a new list each time), then
# tools/time_gemmi_cif.py, and the ratios of the median times (below 1:
# faster than gemmi).  Pin it to one core with taskset -c N.
#
#   tools/bench_cif_vs_gemmi.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_cif
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_cif" >&2
  exit 1
fi
csv=$("$bench" --benchmark_filter='BM_ReadLargeCif/200000|BM_ReadLargeCifNewList/200000' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
same=$(echo "$csv" | awk -F, '$1 ~ /BM_ReadLargeCif\/200000_median"$/ {print $3}')
fresh=$(echo "$csv" | awk -F, '$1 ~ /BM_ReadLargeCifNewList\/200000_median"$/ {print $3}')
theirs=$(/usr/bin/python3 "$root/tools/time_gemmi_cif.py" "$reps" | tail -n 1)
echo "$theirs"
gemmi_ms=$(echo "$theirs" | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p')
echo "ours median_ms=$same (list read before), median_ms=$fresh (new list each read)"
awk -v a="$same" -v f="$fresh" -v b="$gemmi_ms" \
  'BEGIN { printf "ratio ours/gemmi = %.2f (list read before), %.2f (new list each read)\n", a / b, f / b }'
