#!/bin/sh
# The powder-pattern calculator's supercell calculation (structure factors,
# profile and files; bench/bench_plover.cpp) against python3-cctbx's direct
# summation of the same structure factors alone
# (tools/time_cctbx_supercell_sf.py).  Both sides are timed the same way:
# warm, the median of the repetitions in one process (cctbx makes one
# calculation untimed first); the two take turns, round after round, and the
# median of the rounds' ratios ours/cctbx and their range are printed (below
# 1: our whole calculation is faster than cctbx's structure factors).  Pin it
# to one core with taskset -c N.
#
#   tools/bench_plover_vs_cctbx.sh [build folder] [rounds] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
reps=${3:-3}
bench=$build/bench/bench_bench_plover
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_plover" >&2
  exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  ours=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /_median"$/ {print $3}')
  theirs=$(/usr/bin/python3 "$root/tools/time_cctbx_supercell_sf.py" "$reps" warm |
    sed -n 's/.*median_s=\([0-9.]*\).*/\1/p')
  c=$(awk -v c="$theirs" 'BEGIN { printf "%.3f", c * 1000 }')
  echo "round $r: plover $ours ms, cctbx $c ms"
  echo "$ours $c" >> "$log"
done
awk -v what="plover supercell pattern against cctbx structure factors" -v unit=ms -f "$root/tools/bench_rounds.awk" "$log"
