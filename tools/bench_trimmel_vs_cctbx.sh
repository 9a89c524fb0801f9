#!/bin/sh
# Trimmel's merging against cctbx's merge_equivalents on the same
# observations, in one run: bench/bench_trimmel.cpp (one thread), then
# tools/time_cctbx_merge.py, and the ratios of the medians (below 1: faster
# than cctbx):
#   sphere merge:     357,004 synthetic observations, ordering and merging,
#                     no listing;
#   thpp merge step:  the 14,205 reflections of thpp.hkl as read, ordering
#                     and merging, no listing;
#   thpp whole run:   the program run on thpp.hkl as a user starts it
#                     (reading, listing, merged and rejected files), against
#                     cctbx's merge alone of the same reflections;
#   sphere whole run: the program run on the 357,004 observations written as
#                     a free-format file (a listing of 33 MB), against cctbx's
#                     merge alone of them;
#   thpp, new files:  a diagnostic: the thpp whole run with the previous
#                     run's outputs removed before it, untimed (what freeing
#                     the old files costs is left out; on a disk mounted
#                     with "discard" it is a wait on the device).
# On a machine that others use the load changes from minute to minute: each
# data set's cases run right before cctbx's merge of the same set, the round
# (both sets, both sides, each with its repetitions) is repeated, and the
# median of the rounds' ratios closes the report.
#
#   tools/bench_trimmel_vs_cctbx.sh [build folder] [repetitions] [rounds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
rounds=${3:-3}
bench=$build/bench/bench_bench_trimmel
if [ ! -x "$bench" ]; then
  echo "$bench not found: build the target bench_bench_trimmel" >&2
  exit 1
fi
all=""
round=1
while [ "$round" -le "$rounds" ]; do
  ours_thpp=$(OMP_NUM_THREADS=1 "$bench" --benchmark_filter='^BM_Thpp' --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '_median"')
  thpp=$(OMP_NUM_THREADS=1 /usr/bin/python3 "$root/tools/time_cctbx_merge.py" "$reps" thpp | tail -n 1)
  ours_sphere=$(OMP_NUM_THREADS=1 "$bench" --benchmark_filter='^BM_(Merge357k|SphereWholeRun)' \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    grep '_median"')
  sphere=$(OMP_NUM_THREADS=1 /usr/bin/python3 "$root/tools/time_cctbx_merge.py" "$reps" sphere | tail -n 1)
  ours="$ours_sphere
$ours_thpp"
  echo "round $round"
  echo "$sphere"
  echo "$thpp"
  cs=$(echo "$sphere" | sed -n 's/.*median_s=\([0-9.]*\).*/\1/p')
  ct=$(echo "$thpp" | sed -n 's/.*median_s=\([0-9.]*\).*/\1/p')
  lines=$(echo "$ours" | awk -F, -v cs="$cs" -v ct="$ct" '{
    name = $1; gsub(/"/, "", name)
    ms = $3; unit = $5
    if (unit == "us") ms = ms / 1000; else if (unit == "ns") ms = ms / 1e6; else if (unit == "s") ms = ms * 1000
    if (name ~ /^BM_Merge357k/) { label = "trimmel sphere merge    "; c = cs }
    else if (name ~ /^BM_ThppMerge/) { label = "trimmel thpp merge step "; c = ct }
    else if (name ~ /^BM_ThppWholeRun/) { label = "trimmel thpp whole run  "; c = ct }
    else if (name ~ /^BM_ThppNewFilesRun/) { label = "thpp run, new files     "; c = ct }
    else if (name ~ /^BM_SphereWholeRun/) { label = "trimmel sphere whole run"; c = cs }
    else next
    printf "%s median_s=%.4f ratio_to_cctbx=%.3f\n", label, ms / 1000, ms / 1000 / c
  }')
  echo "$lines"
  all="$all$lines
"
  round=$((round + 1))
done
echo "median over $rounds rounds"
printf '%s' "$all" | awk '
  NF { label = substr($0, 1, 24); r = $NF; sub(/.*=/, "", r); n[label]++; v[label, n[label]] = r + 0
       if (!(label in seen)) { seen[label] = 1; order[++k] = label } }
  END {
    for (i = 1; i <= k; i++) {
      l = order[i]; m = n[l]
      for (a = 1; a <= m; a++) x[a] = v[l, a]
      for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (x[b] < x[a]) { t = x[a]; x[a] = x[b]; x[b] = t }
      med = (m % 2) ? x[(m + 1) / 2] : (x[m / 2] + x[m / 2 + 1]) / 2
      printf "%s ratio_to_cctbx=%.3f (median of %d rounds)\n", l, med, m
    }
  }'
