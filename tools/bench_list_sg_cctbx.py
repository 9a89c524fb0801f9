#!/usr/bin/python3
"""Times cctbx building the 230 space groups by number with their order,
centric flag and point group: the reference figure of the benchmark
bench/bench_tessor_list_sg.cpp (see tools/bench_list_sg_vs_cctbx.sh).

    /usr/bin/python3 tools/bench_list_sg_cctbx.py [repetitions]

Prints one line per repetition and a summary line
    cctbx groups=230 median_ms=... min_ms=...
"""
import statistics
import sys
import time

from cctbx import sgtbx

def one_pass():
    n = 0
    for number in range(1, 231):
        info = sgtbx.space_group_info(number=number)
        g = info.group()
        n += g.order_z() + (1 if g.is_centric() else 0)
        g.point_group_type()

    return n

def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        one_pass()
        times.append((time.perf_counter() - t0) * 1e3)
        print("cctbx pass_ms=%.3f" % times[-1])
    print("cctbx groups=230 median_ms=%.3f min_ms=%.3f" % (statistics.median(times), min(times)))

if __name__ == "__main__":
    main()
