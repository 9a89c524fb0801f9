#!/bin/sh
# Times Build_Recip_Grid (bench/bench_vireo2006_grid.cpp) and the numpy
# build of tools/det2d_grid_numpy.py on the same 256 x 256 x 100 scan, one
# after the other in one run, both on one thread.
# Usage: tools/bench_vireo2006_grid_vs_numpy.sh BUILD_DIR
set -e
build=${1:-build}
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "$build/bench/bench_bench_vireo2006_grid"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$(dirname "$0")/det2d_grid_numpy.py" --time
