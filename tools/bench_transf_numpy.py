#!/usr/bin/python3
"""numpy's side of the MATRIX benchmark: reads a SHELX HKLF 4 file with a
fixed-width genfromtxt, permutes the indices (b, c, a) and writes the file;
prints the read and the transform-and-write times in seconds.

    tools/bench_transf_numpy.py FILE.hkl OUT.hkl
"""
import sys
import time

import numpy as np


def main():
    src, dst = sys.argv[1], sys.argv[2]
    t0 = time.perf_counter()
    d = np.genfromtxt(src, delimiter=[4, 4, 4, 8, 8, 4], dtype=float, filling_values=0.0)
    t1 = time.perf_counter()
    m = np.array([[0, 1, 0], [0, 0, 1], [1, 0, 0]], dtype=float)
    hkl = d[:, :3] @ m.T
    out = np.column_stack([hkl, d[:, 3:]])
    np.savetxt(dst, out, fmt="%4d%4d%4d%8.2f%8.2f%4d")
    t2 = time.perf_counter()
    print("numpy read %.3f s, transform and write %.3f s, total %.3f s" % (t1 - t0, t2 - t1, t2 - t0))


if __name__ == "__main__":
    main()
