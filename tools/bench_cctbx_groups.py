#!/usr/bin/python3
"""Times cctbx building every space-group setting it lists by Hall symbol
and walking the operators of each group, the reference figure of the
benchmark bench/bench_groups.cpp (see tools/bench_groups_vs_cctbx.sh).

Run with Debian's /usr/bin/python3 (python3-cctbx):

    /usr/bin/python3 tools/bench_cctbx_groups.py [repetitions]

One repetition builds sgtbx.space_group(hall) for each of the settings of
sgtbx.space_group_symbol_iterator() and reads the rotation and translation
of every operator of the group (centring and inversion copies included).
The Hall symbols are collected before the timing.  Prints one line per
repetition and a summary line:

    cctbx groups=530 median_ms=... min_ms=... median_us_per_group=...
"""
import statistics
import sys
import time

from cctbx import sgtbx


def one_pass(halls):
    n_ops = 0
    for h in halls:
        g = sgtbx.space_group(h)
        for op in g:
            op.r()
            op.t()
            n_ops += 1
    return n_ops


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    halls = [s.hall() for s in sgtbx.space_group_symbol_iterator()]
    one_pass(halls)  # warm-up
    times = []
    for _ in range(reps):
        t0 = time.perf_counter()
        n_ops = one_pass(halls)
        times.append((time.perf_counter() - t0) * 1e3)
        print('cctbx pass: %d groups, %d operators, %.2f ms' % (len(halls), n_ops, times[-1]))
    med = statistics.median(times)
    print('cctbx groups=%d median_ms=%.3f min_ms=%.3f median_us_per_group=%.2f'
          % (len(halls), med, min(times), med * 1e3 / len(halls)))


if __name__ == '__main__':
    main()
