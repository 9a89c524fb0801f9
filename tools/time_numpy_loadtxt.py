#!/usr/bin/python3
"""Times numpy.loadtxt on the three-column file of bench/bench_patterns.cpp
(run the benchmark first: it writes the file into the temporary folder).

    /usr/bin/python3 tools/time_numpy_loadtxt.py [file]
"""
import os
import sys
import tempfile
import time

import numpy as np

path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), "brtl_bench_patterns", "big.xy")
times = []
for _ in range(5):
    t = time.perf_counter()
    a = np.loadtxt(path, skiprows=1)
    times.append(time.perf_counter() - t)
assert a.shape == (1000000, 3)
times.sort()
print("numpy.loadtxt %s: median %.1f ms (min %.1f ms) over 5 reads" % (path, 1e3 * times[2], 1e3 * times[0]))
