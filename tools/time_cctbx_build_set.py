#!/usr/bin/python3
"""Times cctbx's miller.build_set for the benchmark of vireo2006's
hkl-generation tool: P 1, 20 x 25 x 30 A, 80 100 110 degrees, no anomalous
flag (unsorted, as build_set gives it), d from the 2theta window 5..100 degrees at lambda 1.5406 A; best of N.

    tools/time_cctbx_build_set.py [N]

Prints "cctbx_build_set_s=<seconds> reflections=<count>".
"""
import math
import sys
import time

from cctbx import crystal, miller


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    lam = 1.5406
    d_max = lam / (2 * math.sin(math.radians(2.5)))
    d_min = lam / (2 * math.sin(math.radians(50.0)))
    best = None
    count = 0
    for _ in range(reps):
        t0 = time.perf_counter()
        cs = crystal.symmetry(unit_cell=(20, 25, 30, 80, 100, 110), space_group_symbol="P 1")
        ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=d_min, d_max=d_max)
        t = time.perf_counter() - t0
        count = ms.size()
        best = t if best is None else min(best, t)
    print("cctbx_build_set_s=%.4f reflections=%d" % (best, count))


if __name__ == "__main__":
    main()
