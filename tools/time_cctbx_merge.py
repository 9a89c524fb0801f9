#!/usr/bin/python3
"""Times cctbx's merge_equivalents on the problem of bench/bench_trimmel.cpp:
every reflection of the full sphere of a P 21/c cell (20 x 25 x 30 A,
beta 100) to d = 0.7 A, measured twice (357,004 observations), merged into
the 45,109 unique reflections.  The observations follow the benchmark's
formula; their construction is not timed.  Prints each run and the median.

    /usr/bin/python3 tools/time_cctbx_merge.py [repetitions]
"""
import math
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


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    arr = observations()
    times = []
    for i in range(n):
        t0 = time.perf_counter()
        merged = arr.merge_equivalents()
        t1 = time.perf_counter()
        times.append(t1 - t0)
        print("run %d: %.4f s observations=%d unique=%d" % (i + 1, t1 - t0, arr.size(), merged.array().size()))
    print("cctbx merge_equivalents median_s=%.4f observations=%d unique=%d"
          % (statistics.median(times), arr.size(), merged.array().size()))


if __name__ == "__main__":
    main()
