#!/usr/bin/python3
"""Points and limits of the vireo2006 test patterns, computed with numpy.

Writes programs/vireo2006/tests/data/patterns.oracle: one line per file,
name, number of points, first x, last x, smallest y, largest y; a name
ending in ":xysigma" is the file read by the XYSIGMA reader, which takes a
line 1 of numbers only, as many as the next line, as a point (so all of it).  Run once
with /usr/bin/python3 (python3-numpy) from the project root.
"""
import io
import os

import numpy as np

DATA = os.path.join("programs", "vireo2006", "tests", "data")


def range_line_pattern(path):
    with open(path) as f:
        first = f.readline().split()
        start, step, end = (float(v) for v in first[:3])
        counts = np.loadtxt(io.StringIO(f.read().replace("\n", " ")), ndmin=1)
    x = start + step * np.arange(counts.size)
    return x, counts


def two_columns(path, skip=0):
    a = np.loadtxt(path, skiprows=skip)
    return a[:, 0], a[:, 1]


def xysigma(path):
    # Headerless two-column files: line 1 is a point too.
    return two_columns(path, 0)


def main():
    rows = []
    for name, reader in [("xray.dat", range_line_pattern), ("neutron.dat", range_line_pattern),
                         ("cime.dat", range_line_pattern), ("nacl01.dat", two_columns),
                         ("SiC_Zn.dat", two_columns), ("nacl01.dat:xysigma", xysigma),
                         ("SiC_Zn.dat:xysigma", xysigma)]:
        x, y = reader(os.path.join(DATA, name.split(":")[0]))
        rows.append("%s %d %.6f %.6f %.6f %.6f" % (name, x.size, x[0], x[-1], y.min(), y.max()))
    with open(os.path.join(DATA, "patterns.oracle"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
