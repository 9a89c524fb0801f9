#!/bin/sh
# Times the one-dimensional mixed-radix transform and FFTW's single-precision
# transform planned with FFTW_ESTIMATE (bench/bench_fft.cpp) on the same data
# in one run of the benchmark binary, pinned to one core, and prints for each
# length the median times and their ratio; then the same for the whole n^3
# grids (the mixed-radix transform of all three dimensions, and HFFT). The
# repetitions of all benchmarks are interleaved at random, so that a change
# of the machine's load falls on both sides alike.
# Usage: tools/bench_fft_vs_fftw.sh BUILD_DIR [CORE] [REPETITIONS]
set -e
build=${1:-build}
core=${2:-3}
reps=${3:-7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
taskset -c "$core" "$build/bench/bench_bench_fft" \
  --benchmark_filter='BM_MixedRadix|BM_FFTW1D_Estimate|BM_HFFT/(64|128)$|BM_FFTW3D_Estimate/(64|128)$' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$out/run.json"
/usr/bin/python3 - "$out/run.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {}
for r in runs:
    if r.get("aggregate_name") == "median":
        name, n = r["run_name"].split("/")
        med[(name, int(n))] = r["real_time"]
print("%6s %12s %12s %7s" % ("n", "brtl_us", "fftw_est_us", "ratio"))
for n in sorted({n for _, n in med}):
    a, b = med.get(("BM_MixedRadix", n)), med.get(("BM_FFTW1D_Estimate", n))
    if a and b:
        print("%6d %12.2f %12.2f %7.2f" % (n, a, b, a / b))
print("%6s %12s %12s %7s %12s %7s" % ("n^3", "brtl_ms", "fftw_est_ms", "ratio", "hfft_ms", "ratio"))
for n in sorted({n for name, n in med if name == "BM_MixedRadix3D"}):
    a, h, b = med.get(("BM_MixedRadix3D", n)), med.get(("BM_HFFT", n)), med.get(("BM_FFTW3D_Estimate", n))
    if a and h and b:
        print("%6d %12.2f %12.2f %7.2f %12.2f %7.2f" % (n, a, b, a / b, h, h / b))
PY
