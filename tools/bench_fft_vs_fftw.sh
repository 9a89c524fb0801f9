#!/bin/sh
# Times the one-dimensional mixed-radix transform and FFTW's single-precision
# transform planned with FFTW_ESTIMATE (bench/bench_fft.cpp) on the same data
# in one run of the benchmark binary, pinned to one core, and prints for each
# length the median times and their ratio; then the same for the whole n^3
# grids (the mixed-radix transform of all three dimensions, and HFFT). The
# repetitions of all benchmarks are interleaved at random, so that a change
# of the machine's load falls on both sides alike; repetition k of one side
# is set against repetition k of the other, and the range of those ratios is
# printed beside the ratio of the medians.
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
  --benchmark_format=json >"$out/run.json"
/usr/bin/python3 - "$out/run.json" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
reps = {}
for r in runs:
    if r.get("run_type") == "iteration":
        name, n = r["run_name"].split("/")
        reps.setdefault((name, int(n)), {})[r.get("repetition_index", 0)] = r["real_time"]
med = {k: statistics.median(v.values()) for k, v in reps.items()}
def spread(a, b):
    ra, rb = reps[a], reps[b]
    q = sorted(ra[i] / rb[i] for i in ra if i in rb)
    return "%.2f-%.2f" % (q[0], q[-1]) if q else "-"
print("%6s %12s %12s %7s %11s" % ("n", "brtl_us", "fftw_est_us", "ratio", "range"))
for n in sorted({n for _, n in med}):
    a, b = ("BM_MixedRadix", n), ("BM_FFTW1D_Estimate", n)
    if a in med and b in med:
        print("%6d %12.2f %12.2f %7.2f %11s" % (n, med[a], med[b], med[a] / med[b], spread(a, b)))
print("%6s %12s %12s %7s %11s %12s %7s %11s" % ("n^3", "brtl_ms", "fftw_est_ms", "ratio", "range", "hfft_ms", "ratio", "range"))
for n in sorted({n for name, n in med if name == "BM_MixedRadix3D"}):
    a, h, b = ("BM_MixedRadix3D", n), ("BM_HFFT", n), ("BM_FFTW3D_Estimate", n)
    if a in med and h in med and b in med:
        print("%6d %12.2f %12.2f %7.2f %11s %12.2f %7.2f %11s" % (n, med[a], med[b], med[a] / med[b], spread(a, b),
                                                              med[h], med[h] / med[b], spread(h, b)))
PY
