#!/usr/bin/python3
"""Every loaded pattern in d, Q, s and TOF, computed with numpy, for the
conversions of all profiles of vireo2006.

Writes programs/vireo2006/tests/data/xspace.oracle: for each pattern and
x space, a few points of the converted pattern in ascending x (index from
0, x, y of that point), and the limits.  d = lambda / (2 sin theta),
Q = 2 pi / d, s = 1 / d, TOF = dtt1 d + dtt2 d^2.  Run once with
/usr/bin/python3 (python3-numpy) from the project root.
"""
import io
import os

import numpy as np

DATA = os.path.join("programs", "vireo2006", "tests", "data")
# dtt2 / dtt1^2 above 1e-6, where the inversion keeps the quadratic term
DTT1, DTT2 = 1000.0, 5.0
# file, wavelength given in the grid
PATTERNS = [("xray.dat", 1.5406), ("neutron.dat", 1.909), ("cime.dat", 1.5406)]


def read(path):
    with open(path) as f:
        first = f.readline().split()
        try:
            start, step, _ = (float(v) for v in first[:3])
            counts = np.loadtxt(io.StringIO(f.read().replace("\n", " ")), ndmin=1)
            return start + step * np.arange(counts.size), counts
        except ValueError:
            pass
    a = np.loadtxt(path)
    return a[:, 0], a[:, 1]


def main():
    rows = ["# dtt1 %.1f dtt2 %.1f" % (DTT1, DTT2)]
    for name, lam in PATTERNS:
        tt, y = read(os.path.join(DATA, name))
        d = lam / (2.0 * np.sin(np.radians(tt / 2.0)))
        spaces = {"d-space": d, "q-space": 2.0 * np.pi / d, "s-space": 1.0 / d,
                  "TOF": DTT1 * d + DTT2 * d * d}
        for space, x in spaces.items():
            order = np.argsort(x, kind="stable")
            xs, ys = x[order], y[order]
            n = xs.size
            rows.append("%s %s limits %.7g %.7g %d" % (name, space, xs[0], xs[-1], n))
            for i in sorted({0, 1, n // 3, n // 2, n - 2, n - 1}):
                rows.append("%s %s %d %.7g %.7g" % (name, space, i, xs[i], ys[i]))
    with open(os.path.join(DATA, "xspace.oracle"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
