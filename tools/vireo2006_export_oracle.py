#!/usr/bin/python3
"""The free-format export of vireo2006 resamples a pattern onto an
equidistant grid with a cubic spline whose end slopes are those of the first
and last interval, at the angles its range line declares (the written start
and step).  This computes that resampling with scipy's CubicSpline
for nacl01.dat as the XYSIGMA reader loads it (a headerless file: line 1 is
its first point), in single
precision input, and writes programs/vireo2006/tests/data/export.oracle:
line 1 xmin, step, xmax, number of points; then one interpolated intensity
a line.  Run once with /usr/bin/python3 (python3-scipy) from the project
root.
"""
import os

import numpy as np
from scipy.interpolate import CubicSpline

DATA = os.path.join("programs", "vireo2006", "tests", "data")


def main():
    a = np.loadtxt(os.path.join(DATA, "nacl01.dat"), skiprows=0).astype(np.float32)
    x, y = a[:, 0].astype(np.float64), a[:, 1].astype(np.float64)
    n = x.size
    s0 = (y[1] - y[0]) / (x[1] - x[0])
    s1 = (y[-1] - y[-2]) / (x[-1] - x[-2])
    spline = CubicSpline(x, y, bc_type=((1, s0), (1, s1)))
    xmin, xmax = np.float32(x.min()), np.float32(x.max())
    step = np.float32((xmax - xmin) / np.float32(n - 1))
    # The grid the file's range line declares: the start and step as
    # written (six decimals hold this grid), point k in single precision.
    start, written = float("%.6f" % xmin), float("%.6f" % step)
    grid = (start + np.arange(n, dtype=np.float64) * written).astype(np.float32).astype(np.float64)
    out = spline(grid)
    with open(os.path.join(DATA, "export.oracle"), "w") as f:
        f.write("%.6f %.8f %.6f %d\n" % (xmin, step, xmax, n))
        f.write("".join("%.4f\n" % v for v in out))


if __name__ == "__main__":
    main()
