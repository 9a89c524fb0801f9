#!/usr/bin/python3
"""Spot list of 40 electron-diffraction planes with 2000 spots for the cell
finder benchmark: zones [0 k l]-perpendicular planes sharing a* of an
orthorhombic cell (5.2, 9.1, 4.3 A), 50 lattice points per plane, written as
lines "x y z" (reciprocal angstrom) to the given file."""
import math
import sys

import numpy as np

ra = np.array([1 / 5.2, 0, 0])
rb = np.array([0, 1 / 9.1, 0])
rc = np.array([0, 0, 1 / 4.3])
pairs = [(k, l) for k in range(0, 8) for l in range(-7, 8)
         if (k > 0 or l > 0) and math.gcd(k, l) == 1]
pairs.sort(key=lambda p: np.linalg.norm(p[0] * rb + p[1] * rc))
pairs = pairs[:40]
spots = []
for k, l in pairs:
    w = k * rb + l * rc
    pts = [i * ra + j * w for i in range(-3, 4) for j in range(-3, 4) if (i, j) != (0, 0)]
    pts += [4 * ra + w, -4 * ra - w]
    spots += pts
with open(sys.argv[1], "w") as f:
    for p in spots:
        f.write("%.6f %.6f %.6f\n" % tuple(p))
