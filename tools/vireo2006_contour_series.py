#!/usr/bin/python3
"""A temperature series of powder patterns on one x grid, for the contour map.

Takes fityk's sample SiC_Zn.dat (programs/vireo2006/tests/data, two columns,
2theta 20..100 in steps of 0.02) and writes six patterns of it on the grid
2theta 33..45 (step 0.02) as they would be measured at 300, 350 ... 550 K:
the lattice expands by 2e-5 per K (a point at 2theta shows the counts of the
original at sin(theta0) = sin(theta) (1 + 2e-5 dT), interpolated linearly by
numpy) and the counts are attenuated by the Debye-Waller factor
exp(-2 dB s^2), s = sin(theta) / 1.5406 A, dB = 0.004 dT A^2; dT = T - 300 K.
Counts are rounded to integers.

Files: sic_series_T<T>.dat in the free format (a title and "! TSAMP <T>"
comment line, the range line "33.00 0.02 45.00", ten counts a line) and
contour_series.oracle: per file its temperature, number of points and first
and last x; for each file the 2theta of the largest count between 35 and
36.5 (the strongest line there, moving to lower angle as the cell grows) and the
counts at a few x.  Run once with /usr/bin/python3 (python3-numpy) from the
project root.
"""
import os

import numpy as np

DATA = os.path.join("programs", "vireo2006", "tests", "data")
LAMBDA = 1.5406
ALPHA = 2e-5
DB_PER_K = 0.004
TEMPS = [300, 350, 400, 450, 500, 550]
START, STEP, END = 33.0, 0.02, 45.0
PROBES = [33.5, 35.64, 38.0, 41.4, 44.98]


def main():
    src = np.loadtxt(os.path.join(DATA, "SiC_Zn.dat"))
    x0, y0 = src[:, 0], src[:, 1]
    n = int(round((END - START) / STEP)) + 1
    grid = START + STEP * np.arange(n)
    theta = np.radians(grid / 2.0)
    oracle = []
    for t in TEMPS:
        dt = t - 300.0
        sin0 = np.sin(theta) * (1.0 + ALPHA * dt)
        x_src = 2.0 * np.degrees(np.arcsin(sin0))
        y = np.interp(x_src, x0, y0)
        s = np.sin(theta) / LAMBDA
        y = np.rint(y * np.exp(-2.0 * DB_PER_K * dt * s * s)).astype(int)
        name = "sic_series_T%d.dat" % t
        with open(os.path.join(DATA, name), "w") as f:
            f.write("SiC + Zn at %d K (made from fityk's SiC_Zn.dat)\n" % t)
            f.write("! TSAMP %d.0\n" % t)
            f.write("%.2f %.2f %.2f\n" % (START, STEP, END))
            for i in range(0, n, 10):
                f.write(" ".join("%d" % v for v in y[i:i + 10]) + "\n")
        oracle.append("file %s %d %d %.2f %.2f" % (name, t, n, grid[0], grid[-1]))
        window = (grid >= 35.0) & (grid <= 36.5)
        k = np.argmax(np.where(window, y, -1))
        oracle.append("peak %s %.2f %d" % (name, grid[k], y[k]))
        for xp in PROBES:
            i = int(round((xp - START) / STEP))
            oracle.append("z %s %.2f %d" % (name, grid[i], y[i]))
    with open(os.path.join(DATA, "contour_series.oracle"), "w") as f:
        f.write("# made by tools/vireo2006_contour_series.py from SiC_Zn.dat\n")
        f.write("\n".join(oracle) + "\n")


if __name__ == "__main__":
    main()
