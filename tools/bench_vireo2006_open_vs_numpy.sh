#!/bin/sh
# Times the opening and first drawing of a two-column pattern of 10^5, 10^6
# and 10^7 points in the plotting program (BM_OpenAndDrawTwoColumns of
# bench/bench_vireo2006_large.cpp: the file opener, the plot built and the
# window painted, five times in one process) against numpy.loadtxt's read
# of the same file (five times in one process), in turns, both on one core
# when taskset is there, and prints for each size the ratio of each turn,
# their median and spread, and the program's cost per point.
# Usage: tools/bench_vireo2006_open_vs_numpy.sh BUILD_DIR [TURNS]
set -e
build=${1:-build}
turns=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
pin=""
if command -v taskset >/dev/null 2>&1; then pin="taskset -c $(( $(nproc) - 1 ))"; fi
/usr/bin/python3 - "$dir" <<'PY'
import sys
import numpy
for n in (100000, 1000000, 10000000):
    x = 5.0 + 80.0 * numpy.arange(n) / n
    y = 200.0 - 1.2 * x
    for k in range(10):
        c, w = 10.0 + 7.3 * k, 0.05 + 0.01 * k
        y += (3000.0 - 200.0 * k) * numpy.exp(-0.5 * (x - c) ** 2 / w ** 2)
    y += numpy.random.default_rng(12345).integers(-20, 21, n)
    with open("%s/two_%d.xy" % (sys.argv[1], n), "w") as f:
        f.write("Large synthetic pattern\n")
        numpy.savetxt(f, numpy.column_stack([x, y]), fmt="%.6f %.3f")
PY
for turn in $(seq 1 "$turns"); do
  for n in 100000 1000000 10000000; do
    BRTL_BENCH_VIREO_TWO_COLUMN_FILE="$dir/two_$n.xy" $pin "$build/bench/bench_bench_vireo2006_large" \
      --benchmark_filter="BM_OpenAndDrawTwoColumns/$n/" --benchmark_format=csv 2>/dev/null |
      awk -F, -v n="$n" '$1 ~ /^"?BM_OpenAndDrawTwoColumns/ { print "program", n, $3 / 1000.0 }' >>"$dir/times"
    $pin /usr/bin/python3 -c '
import sys, time, numpy
t = time.perf_counter()
for _ in range(5):
    numpy.loadtxt(sys.argv[1], skiprows=1)
print("numpy", sys.argv[2], (time.perf_counter() - t) / 5)' "$dir/two_$n.xy" "$n" >>"$dir/times"
  done
done
/usr/bin/python3 - "$dir/times" <<'PY'
import statistics, sys
t = {}
for line in open(sys.argv[1]):
    who, n, s = line.split()
    t.setdefault(int(n), {}).setdefault(who, []).append(float(s))
for n in sorted(t):
    prog, num = t[n]["program"], t[n]["numpy"]
    ratios = [a / b for a, b in zip(prog, num)]
    print("%9d points: program %.4f s, numpy.loadtxt %.4f s (medians); ratio per turn %s; median %.2f, spread %.2f-%.2f; "
          "%.0f ns a point" % (n, statistics.median(prog), statistics.median(num), " ".join("%.2f" % r for r in ratios),
                               statistics.median(ratios), min(ratios), max(ratios), 1e9 * statistics.median(prog) / n))
PY
