#!/bin/sh
# The vector-family stage of the cell finder on 40 planes with 2000 spots:
# ours and a vectorised numpy version, in one run, one thread.
# Usage: tools/bench_orrery_families_vs_numpy.sh BUILD_DIR
set -e
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/python3 "$(dirname "$0")/make_orrery_bench_spots.py" "$dir/spots.txt"
ORRERY_BENCH_SPOTS="$dir/spots.txt" "$build/bench/bench_bench_orrery"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$(dirname "$0")/bench_orrery_families_numpy.py" "$dir/spots.txt"
