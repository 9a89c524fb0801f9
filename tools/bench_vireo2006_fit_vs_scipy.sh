#!/bin/sh
# The constant-wavelength peak fit of vireo2006 against scipy, in one run:
# bench/bench_vireo2006_fit.cpp (Run_CW_Fit, analytic derivatives) and
# tools/bench_vireo2006_fit_scipy.py (MINPACK lm, numerical Jacobian) on the
# same 40-peak, 4,000-point, 86-parameter problem; the ratio is printed
# (above 1: ours is faster).
#
#   tools/bench_vireo2006_fit_vs_scipy.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-3}
bench=$build/bench/bench_bench_vireo2006_fit
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_vireo2006_fit" >&2
  exit 1
fi
ours=$(QT_QPA_PLATFORM=offscreen "$bench" --benchmark_format=csv 2>/dev/null)
theirs=$(/usr/bin/python3 "$root/tools/bench_vireo2006_fit_scipy.py" "$reps")
echo "$ours" | grep BM_
echo "$theirs"
scipy_s=$(echo "$theirs" | sed -n 's/.*scipy_fit_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v s="$scipy_s" '
  $1 ~ /BM_cw_fit_40_peaks/ { printf "40-peak fit: ours %.1f ms, scipy %.1f ms, ratio %.1f\n", $3, s * 1000, s * 1000 / $3 }'
