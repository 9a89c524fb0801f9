#!/bin/sh
# The structure factors of bench/bench_structure_factors.cpp (100 atoms,
# P 21/c, 100,000 reflections, X-rays) computed once in a fresh process, as a
# program computes them: ours (BM_sf_first: the table set-up and the
# calculation, the first of the process) on one thread and on T threads,
# against cctbx's first direct summation in a fresh interpreter
# (tools/time_cctbx_structure_factors.py 1).  Each round starts the three
# afresh, one after the other, so that all see the machine alike where its
# speed drifts; each round gives ours/cctbx (below 1: ours is faster) and the
# speed-up of T threads against one, and the medians and ranges of the rounds
# are printed.  Pin it to T cores (the one-thread runs and cctbx take the
# first of them):
#
#   taskset -c 4-7 tools/bench_sf_cold.sh [build folder] [rounds] [T] [M]
#
# With M (milliseconds), each round also runs the T-thread calculation after
# its thread team has spun for M ms untimed (BRTL_BENCH_WAKE_MS), and prints
# that speed-up too: a diagnostic of how much of the T-thread run is lost to
# cores that start it from idle.  The first two figures do not change with M.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
threads=${3:-4}
wake=${4:-0}
bench=$build/bench/bench_bench_structure_factors
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_structure_factors" >&2
  exit 1
fi
cores=$(taskset -cp $$ | sed 's/.*: //')
one_core=$(echo "$cores" | sed 's/[-,].*//')
once_ms() {
  taskset -c "$2" env BRTL_BENCH_WAKE_MS="${3:-0}" "$bench" --benchmark_filter="BM_sf_first/$1/" --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /BM_sf_first/ { print $3 }'
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  one=$(once_ms 1 "$one_core")
  many=$(once_ms "$threads" "$cores")
  woken=$many
  if [ "$wake" != 0 ]; then woken=$(once_ms "$threads" "$cores" "$wake"); fi
  c=$(OMP_NUM_THREADS=1 taskset -c "$one_core" /usr/bin/python3 "$root/tools/time_cctbx_structure_factors.py" 1 |
    sed -n 's/.*cctbx_sf_s=\([0-9.]*\).*/\1/p')
  echo "$r $one $many $c $woken" >> "$log"
  awk -v r="$r" -v o="$one" -v m="$many" -v c="$c" -v t="$threads" -v w="$woken" -v wake="$wake" 'BEGIN {
    printf "round %d: ours %.1f ms (1 thread), %.1f ms (%d threads), cctbx %.1f ms: ours/cctbx %.4f, speed-up %.2f",
           r, o, m, t, c * 1000, o / (c * 1000), o / m
    if (wake != 0) printf "; %.1f ms (%d threads woken %s ms before): speed-up %.2f", w, t, wake, o / w
    printf "\n" }'
done
awk -v t="$threads" -v wake="$wake" '
  function med(a, k,   i, j, x) {
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { x = a[j]; a[j] = a[j - 1]; a[j - 1] = x }
    return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  { ++k; q[k] = $2 / ($4 * 1000); s[k] = $2 / $3; u[k] = $2 / $5 }
  END {
    mq = med(q, k); ms = med(s, k); mu = med(u, k)
    printf "first calculation in a fresh process: ours/cctbx %.4f (median of %d rounds), range %.4f-%.4f\n", mq, k, q[1], q[k]
    printf "first calculation in a fresh process: %d threads against 1, speed-up %.2f (median), range %.2f-%.2f\n", t, ms, s[1], s[k]
    if (wake != 0)
      printf "diagnostic, the %d threads woken %s ms before: speed-up %.2f (median), range %.2f-%.2f\n", t, wake, mu, u[1], u[k]
  }' "$log"
