#!/bin/sh
# Reading the 200,000-site CIF of bench/bench_cif.cpp into a structure
# against gemmi's read_small_structure on the same text.  The two sides take
# turns, round after round (each the median of three reads in its own
# process, both warm), so that both see the machine alike where its speed
# drifts; each round gives ours/gemmi (below 1: ours is faster), and the
# median of the rounds' ratios and their range are printed, for the read into
# a list read before and into a new list each time.  Pin it to one core with
# taskset -c N.
#
#   tools/bench_cif_vs_gemmi.sh [build folder] [rounds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
bench=$build/bench/bench_bench_cif
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build the target bench_bench_cif" >&2
  exit 1
fi
same=$(mktemp)
fresh=$(mktemp)
trap 'rm -f "$same" "$fresh"' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  csv=$("$bench" --benchmark_filter='BM_ReadLargeCif/200000|BM_ReadLargeCifNewList/200000' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
  a=$(echo "$csv" | awk -F, '$1 ~ /BM_ReadLargeCif\/200000_median"$/ {print $3}')
  f=$(echo "$csv" | awk -F, '$1 ~ /BM_ReadLargeCifNewList\/200000_median"$/ {print $3}')
  g=$(/usr/bin/python3 "$root/tools/time_gemmi_cif.py" 3 | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p')
  echo "round $r: ours $a ms (list read before), $f ms (new list each read), gemmi $g ms"
  echo "$a $g" >> "$same"
  echo "$f $g" >> "$fresh"
done
awk -v what="CIF read, list read before, against gemmi" -v unit=ms -f "$root/tools/bench_rounds.awk" "$same"
awk -v what="CIF read, new list each read, against gemmi" -v unit=ms -f "$root/tools/bench_rounds.awk" "$fresh"
