#!/usr/bin/python3
"""Times cctbx on the problem of bench/bench_reflections.cpp: the unique
reflections of a 40 x 50 x 60 A^3 cell in P 21/c up to sin(theta)/lambda 0.7,
sorted by resolution, with multiplicities (miller.build_set, .sort(),
.multiplicities(), one after the other).  Prints each run and the median.

Run with /usr/bin/python3 (Debian's python3-cctbx):
    /usr/bin/python3 tools/time_cctbx_unique_set.py [repetitions]
"""
import statistics
import sys
import time

from cctbx import crystal, miller


def once():
    cs = crystal.symmetry(unit_cell=(40, 50, 60, 90, 90, 90), space_group_symbol="P 1 21/c 1")
    t0 = time.perf_counter()
    ms = miller.build_set(cs, anomalous_flag=False, d_min=1.0 / (2 * 0.7))
    ms = ms.sort()
    mult = ms.multiplicities()
    t1 = time.perf_counter()
    return t1 - t0, ms.size(), mult.data()[0]


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    times = []
    for i in range(n):
        t, size, _ = once()
        times.append(t)
        print("run %d: %.1f ms, %d reflections" % (i + 1, 1000 * t, size))
    print("median: %.1f ms" % (1000 * statistics.median(times)))


if __name__ == "__main__":
    main()
