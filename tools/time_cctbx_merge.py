#!/usr/bin/python3
"""Times cctbx's merge_equivalents on the problems of bench/bench_trimmel.cpp:
  sphere: every reflection of the full sphere of a P 21/c cell (20 x 25 x 30 A,
      beta 100) to d = 0.7 A, measured twice (357,004 observations), merged
      into the 45,109 unique reflections; the observations follow the
      benchmark's formula;
  thpp: the 14,205 reflections of programs/trimmel/tests/data/thpp.hkl
      (P 21/n) with the guards of Trimmel's reader of that layout (intensity
      at least 0.0001; a sigma below 0.00001 becomes the square root of the
      intensity).
Building the observations is not timed.  Prints each run and the median.

    /usr/bin/python3 tools/time_cctbx_merge.py [repetitions] [sphere|thpp]
"""
import math
import os
import statistics
import sys
import time

from cctbx import crystal, miller
from cctbx.array_family import flex


def observations():
    cs = crystal.symmetry(unit_cell=(20, 25, 30, 90, 100, 90), space_group_symbol="P 1 21/c 1")
    full = miller.build_set(cs, anomalous_flag=True, d_min=0.7).remove_systematic_absences().expand_to_p1()
    idx = flex.miller_index()
    data = flex.double()
    sig = flex.double()
    for c in range(2):
        for h, k, l in full.indices():
            a = abs(h) + abs(k) + abs(l)
            wobble = (7 * h + 13 * k + 17 * l + 5 * c) % 11 - 5
            i = 1000.0 / (1 + a) * (1.0 + 0.01 * wobble)
            idx.append((h, k, l))
            data.append(i)
            sig.append(math.sqrt(i) + 1.0)
    ms = miller.set(cs, idx, anomalous_flag=False)
    return miller.array(ms, data=data, sigmas=sig)


def thpp_observations():
    name = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs", "trimmel", "tests", "data",
                        "thpp.hkl")
    idx = flex.miller_index()
    data = flex.double()
    sig = flex.double()
    with open(name) as f:
        for line in f:
            h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
            if h == 0 and k == 0 and l == 0:
                break
            i = max(float(line[12:20]), 0.0001)
            s = float(line[20:28])
            if s < 0.00001:
                s = math.sqrt(abs(i))
            idx.append((h, k, l))
            data.append(i)
            sig.append(s)
    cs = crystal.symmetry(unit_cell=(6.9196, 14.5749, 9.7248, 90, 90.637, 90), space_group_symbol="P 1 21/n 1")
    return miller.array(miller.set(cs, idx, anomalous_flag=False), data=data, sigmas=sig)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    case = sys.argv[2] if len(sys.argv) > 2 else "sphere"
    arr = thpp_observations() if case == "thpp" else observations()
    times = []
    for i in range(n):
        t0 = time.perf_counter()
        merged = arr.merge_equivalents()
        t1 = time.perf_counter()
        times.append(t1 - t0)
        print("run %d: %.4f s observations=%d unique=%d" % (i + 1, t1 - t0, arr.size(), merged.array().size()))
    print("cctbx merge_equivalents %s median_s=%.4f observations=%d unique=%d"
          % (case, statistics.median(times), arr.size(), merged.array().size()))


if __name__ == "__main__":
    main()
