#!/bin/sh
# One move of vireo2006's hkl-generation tool against cctbx, in one run:
# bench/bench_vireo2006_hkl.cpp times HKLGen_Calc_Refl for a triclinic
# 20 x 25 x 30 A cell over 2theta 5..100 degrees (lambda 1.5406 A), and
# tools/time_cctbx_build_set.py times miller.build_set (unsorted) for the
# same cell and window; the ratio is printed (above 1: ours is faster).
#
#   tools/bench_vireo2006_hkl_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_vireo2006_hkl
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_vireo2006_hkl" >&2
  exit 1
fi
ours=$(QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
theirs=$(/usr/bin/python3 "$root/tools/time_cctbx_build_set.py" "$reps")
echo "$ours" | grep median
echo "$theirs"
cctbx_s=$(echo "$theirs" | sed -n 's/.*cctbx_build_set_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v c="$cctbx_s" '
  $1 ~ /BM_hklgen_triclinic_move_median"$/ { printf "hkl marks: ours %.2f ms, cctbx %.2f ms, ratio %.2f\n", $3, c * 1000, c * 1000 / $3 }'
