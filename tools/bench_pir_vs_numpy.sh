#!/bin/sh
# Reading the full-size synthetic PIR data base (9,000,000 matrix values):
# our pir_data_read and numpy's parse and code matching of the same file, in
# one run.  Usage: tools/bench_pir_vs_numpy.sh BUILD_DIR
set -e
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 "$(dirname "$0")/make_pir_bench_file.py" "$dir" > /dev/null
PIR_BENCH_FOLDER="$dir/" "$build/bench/bench_bench_pir" --benchmark_counters_tabular=true
/usr/bin/python3 "$(dirname "$0")/bench_pir_numpy.py" "$dir"
