#!/bin/sh
# Loading a 200,000-reflection SHELX HKLF 4 file, ours against cctbx, in one
# run: tools/make_hkl_bench_file.py writes the file, the benchmark
# bench/bench_tessor_reflections.cpp loads it (FILE with a cell and a
# wavelength; then also SORT d), tools/time_cctbx_hkl.py times
# any_reflection_file(...).as_miller_arrays() on the same file, and the
# ratio of the load times is printed (above 1: ours is faster).
#
#   tools/bench_hkl_vs_cctbx.sh [build folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-5}
bench=$build/bench/bench_bench_tessor_reflections
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_tessor_reflections" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$root/tools/make_hkl_bench_file.py" "$tmp/bench200k.hkl" >/dev/null
ours=$("$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
theirs=$(/usr/bin/python3 "$root/tools/time_cctbx_hkl.py" "$tmp/bench200k.hkl" "$reps")
echo "$ours" | grep median
echo "$theirs"
cctbx_s=$(echo "$theirs" | sed -n 's/.*cctbx_hklf4_load_s=\([0-9.]*\).*/\1/p')
echo "$ours" | awk -F, -v c="$cctbx_s" '
  $1 ~ /BM_load_200k\/real_time_median"$/ { printf "load: ours %.1f ms, cctbx %.1f ms, ratio %.2f\n", $3, c * 1000, c * 1000 / $3 }'
