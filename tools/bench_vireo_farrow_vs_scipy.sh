#!/bin/sh
# The constant-wavelength embedded fit of vireo against scipy, in one run:
# bench/bench_vireo_farrow.cpp (the job-file run, analytic derivatives) and
# tools/make_vireo_farrow_oracle.py --time (least_squares lm, numerical
# Jacobian) on the same 10-peak, 5,000-point job; the ratio is printed
# (above 1: ours is faster).
#
#   tools/bench_vireo_farrow_vs_scipy.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-3}
bench=$build/bench/bench_bench_vireo_farrow
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_vireo_farrow" >&2
  exit 1
fi
ours=$(QT_QPA_PLATFORM=offscreen "$bench" --benchmark_format=csv 2>/dev/null)
theirs=$(/usr/bin/python3 "$root/tools/make_vireo_farrow_oracle.py" --time "$reps")
echo "$ours" | grep BM_
echo "$theirs"
scipy_s=$(echo "$theirs" | sed -n 's/.*scipy_fit_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v s="$scipy_s" '
  $1 ~ /BM_cw_fit_10_peaks/ { printf "10-peak fit: ours %.1f ms, scipy %.1f ms, ratio %.1f\n", $3, s * 1000, s * 1000 / $3 }'
