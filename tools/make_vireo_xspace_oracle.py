#!/usr/bin/python3
"""Oracle of the plotting program's X-space conversions, computed by numpy.

Writes programs/vireo/tests/data/xspace.oracle: for lambda = 1.5406 A and
2theta from 10 to 120 degrees in steps of 5, one line "2theta d Q stl tof"
with d = lambda / (2 sin theta), Q = 2 pi / d, stl = 1 / (2 d) and
TOF = p1 d for p1 = 5000; then the excluded region [20, 30] in d."""
import numpy as np

lam, p1 = 1.5406, 5000.0
tt = np.arange(10.0, 120.0 + 1e-9, 5.0)
d = lam / (2.0 * np.sin(np.radians(tt / 2.0)))
q = 2.0 * np.pi / d
stl = 1.0 / (2.0 * d)
tof = p1 * d
with open("programs/vireo/tests/data/xspace.oracle", "w") as out:
    out.write("# 2theta d Q stl tof (lambda 1.5406, p1 5000), numpy\n")
    for row in zip(tt, d, q, stl, tof):
        out.write(" ".join(f"{v:.9g}" for v in row) + "\n")
    lo, hi = lam / (2.0 * np.sin(np.radians(np.array([30.0, 20.0]) / 2.0)))
    out.write(f"region {lo:.9g} {hi:.9g}\n")
