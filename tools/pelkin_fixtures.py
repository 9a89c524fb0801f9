#!/usr/bin/python3
"""Makes the input files of the Pelkin tests (run once; the results are committed).

Real patterns: the PbSO4 X-ray pattern and the cimetidine pattern shipped in
Debian's objcryst-fox package (usr/share/doc/objcryst-fox/example, GPL-2):
the first peak maxima are picked with scipy.signal.find_peaks and refined by
a parabola through the three highest counts.

Synthetic line lists: cells of COD CIFs shipped by python3-pyobjcryst
(usr/lib/python3/dist-packages/pyobjcryst/tests/testdata, public domain COD
entries), the allowed reflections of their space groups computed with cctbx,
and the first distinct d-spacings written as 2-theta for Cu K-alpha1.

For every pattern the known cell and its Niggli-reduced cell (cctbx) are
written to known_cells.txt.

usage: pelkin_fixtures.py FOX_EXAMPLE_DIR COD_TESTDATA_DIR OUT_DIR
"""
import gzip
import math
import os
import sys

import numpy as np
from scipy.signal import find_peaks
from cctbx import crystal, miller, uctbx
import iotbx.cif

CU = 1.540598


def read_fox_dat(path):
    with gzip.open(path, "rt") as f:
        first = f.readline().split()
        start, step, end = float(first[0]), float(first[1]), float(first[2])
        counts = np.array([float(v) for line in f for v in line.split()])
    tth = start + step * np.arange(len(counts))
    return tth, counts


def pick_peaks(tth, counts, n, min_tth, prominence):
    idx, _ = find_peaks(counts, prominence=prominence, distance=4)
    out = []
    for i in idx:
        if tth[i] < min_tth:
            continue
        y0, y1, y2 = counts[i - 1], counts[i], counts[i + 1]
        den = y0 - 2 * y1 + y2
        shift = 0.5 * (y0 - y2) / den if den != 0 else 0.0
        out.append(tth[i] + shift * (tth[1] - tth[0]))
        if len(out) == n:
            break
    return out


def write_input(path, title, tth, n_search, systems, wave, amax=25.0, vmax=1500.0, eps=0.0, fom=10.0,
                beta=(90.0, 125.0), instrm=0, n_imp=0, zero_ref=0):
    jc, jt, jh, jo, jm, jtr = systems
    with open(path, "w") as f:
        f.write("# Pelkin input written by tools/pelkin_fixtures.py\n")
        f.write("! DATA FILE: %s\n" % os.path.basename(path))
        f.write("! INSTRM:%3d\n" % instrm)
        f.write("! WAVE: %9.6f %9.6f %6.3f\n" % (wave, wave, 0.0))
        f.write("%s\n" % title[:64])
        f.write("%d 2 %d %d %d %d %d %d    ! N,ITYPE,JC,JT,JH,JO,JM,JTR\n" % (n_search, jc, jt, jh, jo, jm, jtr))
        f.write("%.1f %.1f %.1f 0.0 %.1f %.1f %.1f    ! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX\n"
                % (amax, amax, amax, vmax, beta[0], beta[1]))
        f.write("%.6f 0.0 0.0 0.0    ! WAVE,POIMOL,DENS,DELDEN\n" % wave)
        f.write("%.3f %.1f %d 0 %d 0 0    ! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, PELKIN06_OPTION, ISUP\n"
                % (eps, fom, n_imp, zero_ref))
        for t in tth:
            f.write("%10.4f\n" % t)


def synthetic_lines(cif_path, n, wave=CU):
    model = iotbx.cif.reader(file_path=cif_path).build_crystal_structures()
    xs = list(model.values())[0]
    sym = xs.crystal_symmetry()
    ms = miller.build_set(sym, anomalous_flag=False, d_min=wave / 2 / math.sin(math.radians(75)))
    # Only reflections with a non-zero structure factor are observed lines.
    f = xs.structure_factors(d_min=ms.d_min()).f_calc()
    d = [dd for dd, a in zip(f.d_spacings().data(), f.amplitudes().data()) if a > 1e-3 * max(f.amplitudes().data())]
    d = sorted(set(round(x, 5) for x in d), reverse=True)[:n]
    tth = [2 * math.degrees(math.asin(wave / 2 / x)) for x in d]
    return sym, tth


def cell_lines(params, n, wave=CU):
    """The first n distinct d-spacings of a primitive triclinic cell as 2-theta."""
    sym = crystal.symmetry(unit_cell=params, space_group_symbol="P 1")
    ms = miller.build_set(sym, anomalous_flag=False, d_min=wave / 2 / math.sin(math.radians(60)))
    d = sorted(set(round(x, 5) for x in ms.d_spacings().data()), reverse=True)[:n]
    return [2 * math.degrees(math.asin(wave / 2 / x)) for x in d]


def niggli(params):
    uc = uctbx.unit_cell(params)
    return uc.niggli_cell().parameters()


def main():
    fox, cod, out = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    known = []
    tth, counts = read_fox_dat(os.path.join(fox, "tutorial-pbso4", "xray.dat.gz"))
    peaks = pick_peaks(tth, counts, 22, 15.0, 60)
    write_input(os.path.join(out, "pbso4.dat"), "PbSO4 X-ray pattern, peak maxima", peaks, 20, (1, 1, 1, 1, 0, 0),
                CU, vmax=1500.0, eps=0.05, n_imp=1, zero_ref=1)
    known.append(("pbso4", (8.482, 5.398, 6.959, 90, 90, 90)))
    tth, counts = read_fox_dat(os.path.join(fox, "tutorial-cimetidine", "cime.dat.gz"))
    peaks = pick_peaks(tth, counts, 25, 8.0, 200)
    write_input(os.path.join(out, "cime.dat"), "Cimetidine pattern, peak maxima", peaks, 20, (0, 0, 0, 0, 1, 0),
                1.52904, vmax=2000.0, eps=0.03)
    known.append(("cime", (10.394, 18.819, 6.825, 90, 106.44, 90)))
    for name, cif, systems, n in (("si", "Si.cif", (1, 0, 0, 0, 0, 0), 10),
                                  ("rutile", "TiO2_rutile.cif", (0, 1, 0, 0, 0, 0), 15),
                                  ("wurtzite", "ZnS_wurtzite.cif", (0, 0, 1, 0, 0, 0), 15)):
        sym, lines = synthetic_lines(os.path.join(cod, cif), n)
        write_input(os.path.join(out, name + ".dat"), "%s lines from the COD cell" % cif, lines, len(lines), systems,
                    CU, vmax=500.0, eps=0.02)
        known.append((name, sym.unit_cell().parameters()))
    tric = (5.1, 6.2, 7.3, 81.0, 95.0, 104.0)
    write_input(os.path.join(out, "triclinic.dat"), "triclinic P 1 cell, computed lines", cell_lines(tric, 20), 12,
                (0, 0, 0, 0, 0, 1), CU, vmax=500.0, eps=0.02)
    known.append(("triclinic", tric))
    with open(os.path.join(out, "known_cells.txt"), "w") as f:
        f.write("# name  a b c alpha beta gamma (known)  |  a b c alpha beta gamma (Niggli, cctbx)\n")
        for name, p in known:
            f.write("%-9s %s | %s\n" % (name, " ".join("%.4f" % v for v in p), " ".join("%.4f" % v for v in niggli(p))))


if __name__ == "__main__":
    main()
