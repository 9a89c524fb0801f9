#!/usr/bin/python3
"""Times numpy.loadtxt on the three-column files of bench/bench_patterns.cpp,
blank- and tab-separated (run the benchmark first: it writes the files into
the temporary folder).

    /usr/bin/python3 tools/time_numpy_loadtxt.py [file...]
"""
import os
import sys
import tempfile
import time

import numpy as np

folder = os.path.join(tempfile.gettempdir(), "brtl_bench_patterns")
paths = sys.argv[1:] or [os.path.join(folder, "big.xy"), os.path.join(folder, "big_tabs.xy")]
for path in paths:
    times = []
    for _ in range(5):
        t = time.perf_counter()
        a = np.loadtxt(path, skiprows=1)
        times.append(time.perf_counter() - t)
    assert a.shape == (1000000, 3)
    times.sort()
    print("numpy.loadtxt %s: median %.1f ms (min %.1f ms) over 5 reads" % (path, 1e3 * times[2], 1e3 * times[0]))
