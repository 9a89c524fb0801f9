#!/usr/bin/python3
"""cctbx's pair search on the structure of bench/bench_tessor_conn.cpp: 500
sites of the same generator in P 21/c (cell 20 x 25 x 30 A, beta 100), pairs
below 3 A with crystal.neighbors_fast_pair_generator.  Prints the median time
of `reps` runs (argument 1, default 5) and the pair count.

    /usr/bin/python3 tools/bench_conn_cctbx.py [reps]
"""
import statistics
import sys
import time

from cctbx import crystal, xray
from cctbx.array_family import flex

reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
s = 20261219


def nxt():
    global s
    s = (s * 1103515245 + 12345) % 2147483648
    return s / 2147483648.0


sites = []
for i in range(500):
    x, y, z = nxt(), nxt(), nxt()
    sites.append(tuple(float("%.5f" % v) for v in (x, y, z)))
cs = crystal.symmetry(unit_cell=(20, 25, 30, 90, 100, 90), space_group_symbol="P 1 21/c 1")
xs = xray.structure(crystal_symmetry=cs,
                    scatterers=flex.xray_scatterer([xray.scatterer("C%d" % (i + 1), p) for i, p in enumerate(sites)]))
times = []
for _ in range(reps):
    t0 = time.perf_counter()
    am = xs.asu_mappings(buffer_thickness=3.0)
    n = sum(1 for _ in crystal.neighbors_fast_pair_generator(asu_mappings=am, distance_cutoff=3.0))
    times.append((time.perf_counter() - t0) * 1000.0)
print("cctbx pairs=%d median_ms=%.2f" % (n, statistics.median(times)))
