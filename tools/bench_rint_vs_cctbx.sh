#!/bin/sh
# RINT on the 200,000-reflection file of tools/make_hkl_bench_file.py in
# P 1 21/n 1, ours (bench/bench_tessor_reflections.cpp, BM_rint_200k, the
# theta sort included) against cctbx's merge_equivalents plus r_int
# (tools/time_cctbx_rint.py), in one run; a ratio above 1: ours is faster.
#
#   tools/bench_rint_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_tessor_reflections
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_tessor_reflections" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$root/tools/make_hkl_bench_file.py" "$tmp/bench200k.hkl" >/dev/null
ours=$("$bench" --benchmark_filter=BM_rint_200k --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
theirs=$(/usr/bin/python3 "$root/tools/time_cctbx_rint.py" "$tmp/bench200k.hkl" \
  "10.123 12.456 15.789 90 101.5 90" "P 1 21/n 1" "$reps")
echo "$ours" | grep median
echo "$theirs"
cctbx_s=$(echo "$theirs" | sed -n 's/.*cctbx_rint_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v c="$cctbx_s" '
  $1 ~ /BM_rint_200k\/real_time_median"$/ { printf "rint: ours %.1f ms, cctbx %.1f ms, ratio %.2f\n", $3, c * 1000, c * 1000 / $3 }'
