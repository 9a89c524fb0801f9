#!/bin/sh
# Structure factors of bench/bench_structure_factors.cpp (100 atoms, P 21/c,
# 100,000 reflections, X-rays) on one thread, ours (BM_sf_full/1: table
# set-up and calculation; BM_sf_sums/1: the calculation with the tables
# ready) against cctbx's direct summation of the same structure
# (tools/time_cctbx_structure_factors.py), both warm: each side repeats the
# calculation in one process (ours: the benchmark's repetitions after its
# warm-up; cctbx: one untimed calculation, then three) and gives the median
# of three.  The two sides take turns, round after round, so that both see
# the machine alike even where its speed drifts; each round gives ours/cctbx
# (below 1: ours is faster), and the median of the rounds' ratios and their
# range are printed.  The first calculation of a fresh process, both sides
# cold, is tools/bench_sf_cold.sh.  Pin it to one core for steady figures:
#
#   taskset -c N tools/bench_sf_vs_cctbx.sh [build folder] [rounds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
bench=$build/bench/bench_bench_structure_factors
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_structure_factors" >&2
  exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  "$bench" --benchmark_filter='BM_sf_(full|sums)/1/' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v r="$r" '$1 ~ /BM_sf_(full|sums)\/1\/real_time_median"$/ {
      name = $1; gsub(/"/, "", name); sub(/\/1\/real_time_median/, "", name); print r, name, $3 }' >> "$log"
  OMP_NUM_THREADS=1 /usr/bin/python3 "$root/tools/time_cctbx_structure_factors.py" 3 warm |
    sed -n "s/.*cctbx_sf_s=\([0-9.]*\).*/$r cctbx \1/p" >> "$log"
done
# Per round: ours and cctbx in ms and ours/cctbx; then the medians.
awk '
  $2 == "cctbx" { c[$1] = $3 * 1000; next }
  { t[$2, $1] = $3; names[$2] = 1 }
  END {
    for (n in names) {
      k = 0
      for (i = 1; (n, i) in t; ++i) {
        q = t[n, i] / c[i]
        printf "%s round %d: ours %.1f ms, cctbx %.1f ms, ours/cctbx %.4f\n", n, i, t[n, i], c[i], q
        ++k; rs[k] = q; os[k] = t[n, i]; cs[k] = c[i]
      }
      # medians (insertion sort of k values)
      for (a = 2; a <= k; ++a) for (b = a; b > 1 && rs[b - 1] > rs[b]; --b) { x = rs[b]; rs[b] = rs[b - 1]; rs[b - 1] = x }
      for (a = 2; a <= k; ++a) for (b = a; b > 1 && os[b - 1] > os[b]; --b) { x = os[b]; os[b] = os[b - 1]; os[b - 1] = x }
      for (a = 2; a <= k; ++a) for (b = a; b > 1 && cs[b - 1] > cs[b]; --b) { x = cs[b]; cs[b] = cs[b - 1]; cs[b - 1] = x }
      m = int((k + 1) / 2)
      med = (k % 2) ? rs[m] : (rs[m] + rs[m + 1]) / 2
      printf "%s: ours %.1f ms, cctbx %.1f ms (medians of %d rounds), ours/cctbx %.4f (median of the rounds), range %.4f-%.4f\n",
             n, os[m], cs[m], k, med, rs[1], rs[k]
    }
  }' "$log" | sort
