#!/usr/bin/python3
"""Small raw data files of the KTB multidetector diffractometers for the
vireo2006 tests (no public sample exists), written to their layout: twelve
header lines (line 2 the wavelength after "lambda :", line 4 the detector
efficiencies, line 5 the detector shifts), then one line per step: the
angle, the count of every detector and one more number, with blank lines
between steps.  The counts come from neutron.dat (PbSO4), shifted by ten
steps per detector.  Also writes ktb.oracle with numpy: per file and
detector, the expected points with and without the efficiency correction.
Run once with /usr/bin/python3 (python3-numpy) from the project root.
"""
import io
import os

import numpy as np

DATA = os.path.join("programs", "vireo2006", "tests", "data")


def counts():
    with open(os.path.join(DATA, "neutron.dat")) as f:
        f.readline()
        return np.loadtxt(io.StringIO(f.read().replace("\n", " ")))


def write(name, ndet, nsteps, efficiencies, shifts, bad_line_after=None, lam="1.2251"):
    y = counts()
    start, step = 10.0, 0.05
    rows = []
    for j in range(nsteps):
        angle = start + j * step
        c = [int(y[j + 10 * d]) for d in range(ndet)]
        rows.append((angle, c, 295.0 + j))
    with open(os.path.join(DATA, name), "w") as f:
        f.write("KTB raw data %s\n" % name)
        f.write("Wavelength lambda : %s A\n" % lam)
        f.write("Run 4711\n")
        f.write(" ".join("%.3f" % e for e in efficiencies) + "\n")
        f.write(" ".join("%.3f" % s for s in shifts) + "\n")
        f.write("alpha1 10'\nmonitor 100000\nomega 0.0\nT 295 K\nowner test\ncomment\n")
        f.write("2theta " + " ".join("D%d" % (d + 1) for d in range(ndet)) + " T\n")
        for j, (a, c, t) in enumerate(rows):
            f.write("%.3f %s %.1f\n" % (a, " ".join(str(v) for v in c), t))
            f.write("\n")  # blank lines between the steps
            if bad_line_after == j:
                f.write("%.3f 12 not-a-number\n" % (a + 0.01))
    return rows


def main():
    oracle = []
    eff20 = [1.0 + 0.05 * d for d in range(20)]
    eff20[3] = 0.0   # not positive: taken as 1
    eff20[4] = -2.0
    shifts20 = [0.1 * d for d in range(20)]
    files = [("run1.tawnyo", 20, 6, eff20, shifts20, 2),
             ("run2.skua", 70, 4, [0.9] * 70, [0.0] * 70, None),
             ("short.tawny", 50, 3, [1.0] * 49, [0.0] * 50, None)]  # line 4 one value short
    for name, ndet, nsteps, eff, shifts, bad in files:
        rows = write(name, ndet, nsteps, eff, shifts, bad)
        e = np.array(eff + [1.0] * (ndet - len(eff)) if len(eff) == ndet else [1.0] * ndet)
        e[e <= 0] = 1.0
        a = np.array([r[0] for r in rows])
        c = np.array([r[1] for r in rows], dtype=float)
        for d in range(ndet):
            x = a - shifts[d]
            oracle.append("%s %d corrected %s" % (name, d + 1, " ".join("%.5f,%.5f" % (xx, yy) for xx, yy in zip(x, c[:, d] / e[d]))))
            oracle.append("%s %d raw %s" % (name, d + 1, " ".join("%.5f,%.5f" % (xx, yy) for xx, yy in zip(x, c[:, d]))))
    # Twelve header lines and no data.
    with open(os.path.join(DATA, "empty.tawnyo"), "w") as f:
        f.write("KTB\nlambda : 2.52\nrun\n" + " ".join(["1.0"] * 20) + "\n" + " ".join(["0"] * 20) + "\n")
        f.write("a\nm\no\nt\nw\nc\nd\n")
    with open(os.path.join(DATA, "ktb.oracle"), "w") as f:
        f.write("\n".join(oracle) + "\n")


if __name__ == "__main__":
    main()
