#!/bin/sh
# MATRIX on 1,000,000 reflections: our benchmark and numpy's read, transform
# and write of the same file, in one run.  Usage: tools/bench_transf_vs_numpy.sh BUILD_DIR
set -e
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 "$(dirname "$0")/make_hkl_bench_file.py" "$dir/b.hkl" 1000000 > /dev/null
"$build/bench/bench_bench_tessor_transf" --benchmark_counters_tabular=true
/usr/bin/python3 "$(dirname "$0")/bench_transf_numpy.py" "$dir/b.hkl" "$dir/out.hkl"
