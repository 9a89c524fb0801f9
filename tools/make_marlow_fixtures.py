#!/usr/bin/python3
"""Input files of the trial-and-error indexing program for its tests.

Real patterns: the PbSO4 X-ray and cimetidine patterns of Debian's
objcryst-fox package (usr/share/doc/objcryst-fox/example, GPL-2+; cells from
pbso4-joint.xml.gz and Cimetidine-powder.xml.gz).  The lines are the local
maxima of the measured profile (three-point parabola), kept when they lie
within 0.05 deg of a reflection that cctbx calculates for the published cell
and space group, after the mean zero shift of those matches is removed.
Synthetic patterns: the first lines that cctbx calculates for COD cells of
python3-pyobjcryst's test data (cubic, tetragonal, hexagonal) and a triclinic
cell.  Every file carries the two header lines of the plotting programs.

Usage: make_marlow_fixtures.py FOX_EXAMPLE_DIR OUT_DIR
"""
import gzip
import math
import os
import sys

import numpy as np
from cctbx import crystal, miller


def read_pattern(path):
    with gzip.open(path, "rt") as f:
        first = f.readline().split()
        start, step, end = float(first[0]), float(first[1]), float(first[2])
        counts = np.array([float(x) for x in f.read().split()])
    tth = start + step * np.arange(len(counts))
    return tth, counts


def peaks(tth, y, min_rel):
    ys = np.convolve(y, np.ones(3) / 3, mode="same")
    bg = np.percentile(ys, 20)
    out = []
    for i in range(2, len(ys) - 2):
        if ys[i] > ys[i - 1] and ys[i] >= ys[i + 1] and ys[i] > ys[i - 2] and ys[i] >= ys[i + 2]:
            if ys[i] - bg < min_rel * (ys.max() - bg):
                continue
            a, b, c = ys[i - 1], ys[i], ys[i + 1]
            den = a - 2 * b + c
            off = 0.5 * (a - c) / den if den != 0 else 0.0
            out.append((tth[i] + off * (tth[1] - tth[0]), b - bg))
    return out


def calc_lines(cell, sg, wave, tmax):
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sg)
    dmin = wave / (2 * math.sin(math.radians(tmax / 2)))
    ms = miller.build_set(cs, anomalous_flag=False, d_min=dmin)
    d = ms.d_spacings().data()
    return sorted(2 * math.degrees(math.asin(wave / (2 * x))) for x in d)


def real_lines(path, cell, sg, wave, tmax, nmax, min_rel):
    tth, y = read_pattern(path)
    sel = tth <= tmax
    pk = peaks(tth[sel], y[sel], min_rel)
    calc = np.array(calc_lines(cell, sg, wave, tmax + 1))
    matched = []
    for t, h in pk:
        j = np.argmin(abs(calc - t))
        if abs(calc[j] - t) <= 0.08:
            matched.append((t, h, calc[j]))
    zero = np.mean([t - c for t, h, c in matched])
    lines = []
    for t, h, c in matched:
        tc = t - zero
        if abs(tc - c) <= 0.05 and (not lines or tc - lines[-1][0] > 0.05):
            lines.append((tc, h))
    return lines[:nmax], zero


def write_job(path, title, lines, wave, code, cards, intensities=True):
    with open(path, "w") as f:
        f.write("! Data file: %s\n" % title)
        f.write("! INSTRM: %d\n" % code)
        f.write("! WAVE: %.5f %.5f 0.5\n" % (wave, wave))
        f.write(title + "\n")
        for t, h in lines:
            if intensities:
                f.write("%10.4f  %8.2f %10.1f\n" % (t, 0.1, h))
            else:
                f.write("%10.4f\n" % t)
        f.write("\n")
        f.write(cards + "\n")


def synthetic(cell, sg, wave, n):
    return [(t, 100.0) for t in calc_lines(cell, sg, wave, 90)[:n]]


def main():
    fox, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    lines, z = real_lines(os.path.join(fox, "tutorial-pbso4", "xray.dat.gz"), (8.482, 5.398, 6.959, 90, 90, 90),
                          "Pnma", 1.5406, 75, 30, 0.01)
    write_job(os.path.join(out, "pbso4.dat"), "PbSO4 X-ray lines (zero %.3f removed)" % z, lines, 1.5406, 0,
              "CHOICE=3,WAVE=1.5406,VOL=600.,MERIT=10,END*")
    lines, z = real_lines(os.path.join(fox, "tutorial-cimetidine", "cime.dat.gz"),
                          (10.3942, 18.819, 6.82503, 90, 106.437, 90), "P 1 21/a 1", 1.52904, 40, 25, 0.01)
    write_job(os.path.join(out, "cimetidine.dat"), "Cimetidine lines (zero %.3f removed)" % z, lines, 1.52904, 0,
              "CHOICE=3,WAVE=1.52904,MONO=125,VOL=1500.,MERIT=10,NIX=2,OMIT=1,END*")
    # synthetic patterns of COD cells (python3-pyobjcryst test data) and a triclinic cell
    write_job(os.path.join(out, "nacl.dat"), "NaCl (COD 1000041), calculated lines",
              synthetic((5.62, 5.62, 5.62, 90, 90, 90), "F m -3 m", 1.5406, 10), 1.5406, 0,
              "CHOICE=3,END*", False)
    write_job(os.path.join(out, "rutile.dat"), "TiO2 rutile (COD 9009083), calculated lines",
              synthetic((4.5937, 4.5937, 2.9587, 90, 90, 90), "P 42/m n m", 1.5406, 14), 1.5406, 0,
              "CHOICE=3,END*", False)
    write_job(os.path.join(out, "graphite.dat"), "Graphite (COD 9011577), calculated lines",
              synthetic((2.464, 2.464, 6.711, 90, 90, 120), "P 63/m m c", 1.5406, 10), 1.5406, 0,
              "CHOICE=3,END*", False)
    write_job(os.path.join(out, "triclinic.dat"), "Triclinic cell, calculated lines",
              synthetic((5.1, 6.3, 7.4, 82.0, 77.0, 68.0), "P 1", 1.5406, 25), 1.5406, 0,
              "CHOICE=3,TRIC=1,VOL=300.,MERIT=10,END*", False)


if __name__ == "__main__":
    main()
