#!/bin/sh
# Times the whole start of the plotting program with a 1,000,000-point .xy
# as its argument (BM_StartFromCommandLine of bench/bench_vireo2006_large.cpp:
# open and first picture) and numpy.loadtxt of the same file, one after the
# other in one run, and prints their ratio.
# Usage: tools/bench_vireo2006_start_vs_numpy.sh BUILD_DIR
set -e
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 - "$dir/large.xy" <<'PY'
import math, random, sys
random.seed(7)
n = 1000000
with open(sys.argv[1], "w") as f:
    f.write("Large synthetic pattern\n")
    for i in range(n):
        x = 5.0 + 80.0 * i / (n - 1)
        y = 100.0 + sum(900.0 * math.exp(-((x - c) / 0.05) ** 2) for c in (20, 35, 50, 65, 80) if abs(x - c) < 1) + 3 * random.random()
        f.write("%.6f %.3f %.3f\n" % (x, y, math.sqrt(abs(y))))
PY
BRTL_BENCH_VIREO_LARGE_FILE="$dir/large.xy" "$build/bench/bench_bench_vireo2006_large" \
  --benchmark_filter=BM_StartFromCommandLine --benchmark_format=csv 2>/dev/null >"$dir/bench.csv"
/usr/bin/python3 - "$dir/large.xy" "$dir/bench.csv" <<'PY'
import csv, sys, time
import numpy
best = None
for _ in range(3):
    t = time.perf_counter()
    numpy.loadtxt(sys.argv[1], skiprows=1)
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
rows = [r for r in csv.reader(open(sys.argv[2])) if r and r[0].startswith("BM_StartFromCommandLine")]
head = [r for r in csv.reader(open(sys.argv[2])) if r and r[0] == "name"][0]
row = dict(zip(head, rows[0]))
start = float(row["real_time"]) / 1000.0
print("start from the command line: %.3f s (picture builds %s)" % (start, row.get("picture_builds", "?")))
print("numpy.loadtxt of the same file: %.3f s" % best)
print("ratio: %.2f" % (start / best))
PY
