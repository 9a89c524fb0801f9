#!/bin/sh
# The calculator's CIF item reading against gemmi on the same 6.6 MB file,
# in one run: bench_tessor_cif, then gemmi's read and 60 lookups.
#   tools/bench_cif_items_vs_gemmi.sh BUILD_DIR
set -e
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/bench_bench_tessor_cif" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
/usr/bin/python3 "$(dirname "$0")/make_cif_bench_file.py" "$dir/bench.cif"
/usr/bin/python3 "$(dirname "$0")/make_cif_bench_file.py" --gemmi "$dir/bench.cif"
