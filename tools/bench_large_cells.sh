#!/bin/sh
# Cost that must follow the work, not the cell: the time per unit of work at
# a long cell edge against the same at the job's own cell, taking turns
# round after round (each side once a round).  Quenby's refined model of the
# restraints job (bench_bench_quenby, BM_Quenby_Restraints_Model: c of
# 2.959 A and of 1000 A; time per pair that the model counts) and Tilwen's
# k-vector search (bench_bench_tilwen, BM_Tilwen_K_Search: a of 3.9905 A and
# of 1000 A; time of a whole run per parent reflection listed) and Orrery's
# opening of a job (bench_bench_orrery, BM_Orrery_Open: rock salt with a of
# 5.6393 A and of 5000 A; time of the whole run per lattice point of the
# plane it draws).  Each round
# gives long/own; the median of the rounds and their range are printed (at
# most 2 is the aim).  Pin it to one core:
#
#   taskset -c 11 tools/bench_large_cells.sh [build folder] [rounds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
for b in quenby tilwen orrery; do
  if [ ! -x "$build/bench/bench_bench_$b" ]; then
    echo "$build/bench/bench_bench_$b not found: configure with -DBRTL_BENCH=ON and build it" >&2
    exit 1
  fi
done
# The per-unit counter of one case (seconds, printed in us), from the CSV
# report (the programs' own lines before it are passed over).
per_unit() {
  "$build/bench/bench_bench_$1" --benchmark_filter="$2" --benchmark_format=csv 2>/dev/null |
    awk -F, -v c="$3" '/^name,/ { gsub(/"/, ""); for (i = 1; i <= NF; ++i) if ($i == c) k = i; next }
                       k && $1 ~ /^"BM_/ { gsub(/"/, "", $k); print $k * 1e6 }'
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  ql=$(per_unit quenby 'BM_Quenby_Restraints_Model/1000000' per_pair)
  qs=$(per_unit quenby 'BM_Quenby_Restraints_Model/2959' per_pair)
  tl=$(per_unit tilwen 'BM_Tilwen_K_Search/1' per_reflection)
  ts=$(per_unit tilwen 'BM_Tilwen_K_Search/0' per_reflection)
  ol=$(per_unit orrery 'BM_Orrery_Open/1' per_point)
  os=$(per_unit orrery 'BM_Orrery_Open/0' per_point)
  echo "round $r: Quenby per pair $ql us (c 1000 A) / $qs us (c 2.959 A); Tilwen per reflection $tl us (a 1000 A) / $ts us (a 3.9905 A); Orrery per point $ol us (a 5000 A) / $os us (a 5.6393 A)"
  echo "$ql $qs" >> "$tmp/quenby"
  echo "$tl $ts" >> "$tmp/tilwen"
  echo "$ol $os" >> "$tmp/orrery"
done
awk -v what="Quenby, time per pair, c 1000 A (ours) against c 2.959 A (peer)" -v unit=us -f "$root/tools/bench_rounds.awk" "$tmp/quenby"
awk -v what="Tilwen, time per parent reflection, a 1000 A (ours) against a 3.9905 A (peer)" -v unit=us -f "$root/tools/bench_rounds.awk" "$tmp/tilwen"
awk -v what="Orrery, time per point drawn, a 5000 A (ours) against a 5.6393 A (peer)" -v unit=us -f "$root/tools/bench_rounds.awk" "$tmp/orrery"
