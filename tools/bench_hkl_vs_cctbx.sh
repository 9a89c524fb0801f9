#!/bin/sh
# Loading a 200,000-reflection SHELX HKLF 4 file, ours against cctbx, in
# turns in one run.  The benchmark bench/bench_tessor_reflections.cpp writes
# the file with tools/make_hkl_bench_file.py and loads it (FILE with a cell
# and a wavelength, the summary and sort of the reading included; then also
# SORT d); tools/time_cctbx_hkl.py times
# any_reflection_file(...).as_miller_arrays() on a file the same script
# writes with the same content.  Both sides are warm (ours repeated in its
# process after the benchmark library's first run, cctbx after one untimed
# read), each round takes the median of `reps` loads of each side, one side
# after the other; each round gives cctbx/ours (above 1: ours is faster),
# and the median of the rounds' ratios and their range are printed.  Pin it
# to one core with taskset -c N.
#
#   tools/bench_hkl_vs_cctbx.sh [build folder] [rounds] [reps]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
reps=${3:-3}
bench=$build/bench/bench_bench_tessor_reflections
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_tessor_reflections" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$root/tools/make_hkl_bench_file.py" "$tmp/bench200k.hkl" >/dev/null
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  # Only the two loads: their counters are the same, which the CSV reporter
  # needs (the other benchmarks of the program add counters of their own).
  csv=$("$bench" --benchmark_filter='BM_load_200k/|BM_load_and_sort_d_200k/' --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
  load=$(echo "$csv" | awk -F, '$1 ~ /BM_load_200k\/real_time_median"$/ {print $3}')
  sort=$(echo "$csv" | awk -F, '$1 ~ /BM_load_and_sort_d_200k\/real_time_median"$/ {print $3}')
  theirs=$(/usr/bin/python3 "$root/tools/time_cctbx_hkl.py" "$tmp/bench200k.hkl" "$reps")
  c=$(echo "$theirs" | sed -n 's/.*median_s=\([0-9.]*\).*/\1/p')
  if [ -z "$load" ] || [ -z "$sort" ] || [ -z "$c" ]; then
    echo "round $r: a side gave no time (ours: '$load' '$sort', cctbx: '$theirs')" >&2
    exit 1
  fi
  echo "round $r: ours load $load ms, load and SORT d $sort ms; cctbx load $(awk -v c="$c" 'BEGIN {printf "%.1f", c * 1000}') ms"
  echo "$load $sort $c" >> "$tmp/rounds.txt"
done
# cctbx/ours of each round (above 1: ours is faster): median and range.
awk '
  function median(a, k,   i, j, x) {
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { x = a[j]; a[j] = a[j - 1]; a[j - 1] = x }
    return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  { ++k; l[k] = $3 * 1000 / $1; s[k] = $3 * 1000 / $2 }
  END {
    ml = median(l, k); ms = median(s, k)
    printf "load: cctbx/ours %.2f (median of %d rounds), range %.2f-%.2f\n", ml, k, l[1], l[k]
    printf "load and SORT d against the cctbx load: cctbx/ours %.2f, range %.2f-%.2f\n", ms, s[1], s[k]
  }' "$tmp/rounds.txt"
