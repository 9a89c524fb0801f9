#!/usr/bin/python3
"""Input files of Tilwen's tests: superstructure lines of known supercells and
satellites of a known propagation vector on COD cells.

The cells come from CIFs of the Debian package python3-pyobjcryst
(pyobjcryst/tests/testdata, COD entries).  With numpy: the reciprocal
lattice of the supercell (2a x 2b x c, or the cell on a+b, b-a, c) in the
basic cell's reciprocal coordinates, the points that are not basic-cell
reflections (the superstructure lines), their d* merged within 1e-5, the
first N as two-theta for Cu K-alpha1.

    tools/tilwen_supercells.py CIF_FOLDER OUT_FOLDER
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ostrum_satellites import cif_cell, reciprocal_metric  # noqa: E402

LAMBDA = 1.5406


def distinct(values, n):
    values = np.sort(values)
    out = [values[0]]
    for v in values[1:]:
        if v - out[-1] > 1e-5:
            out.append(v)
    return out[:n]


def supercell_lines(cell, basis, n):
    gs = reciprocal_metric(cell)
    r = np.arange(-8, 9)
    H = np.array([(h, k, l) for h in r for k in r for l in r], dtype=float)
    # Reciprocal points of the supercell in basic coordinates: H' B^-T.
    pts = H @ np.linalg.inv(np.array(basis, dtype=float)).T
    sup = pts[np.any(np.abs(pts - np.round(pts)) > 1e-6, axis=1)]
    s = np.sqrt(np.einsum("ij,jk,ik->i", sup, gs, sup))
    return distinct(s[s > 0.05], n)


def satellites(cell, kvec, n):
    gs = reciprocal_metric(cell)
    r = np.arange(-8, 9)
    H = np.array([(h, k, l) for h in r for k in r for l in r], dtype=float) - np.array(kvec)
    s = np.sqrt(np.einsum("ij,jk,ik->i", H, gs, H))
    return distinct(s[s > 0.05], n)


def two_theta(s):
    return math.degrees(2 * math.asin(LAMBDA * s / 2))


def main():
    cif_dir, out_dir = sys.argv[1], sys.argv[2]
    sto, _ = cif_cell(os.path.join(cif_dir, "TiO2_rutile.cif"))
    bto, _ = cif_cell(os.path.join(cif_dir, "BaTiO3.cif"))
    cell_line = lambda c: " ".join("%.4f" % x for x in c) + " %.4f" % LAMBDA
    cases = [("rutile_2x2x1", [[2, 0, 0], [0, 2, 0], [0, 0, 1]]), ("rutile_r2xr2x1", [[1, 1, 0], [-1, 1, 0], [0, 0, 1]])]
    for name, basis in cases:
        s = supercell_lines(sto, basis, 8)
        lines = ["%s: superstructure lines of the supercell %s of rutile TiO2 (COD), tools/tilwen_supercells.py" % (name, basis),
                 "! NOBS tol Nsol Idat Ind Kvt",
                 "%d 0.02 5 1 3 0" % len(s), cell_line(sto)]
        lines += ["%.4f" % two_theta(v) for v in s]
        lines += ["3 3 2"]
        open(os.path.join(out_dir, name + ".sat"), "w").write("\n".join(lines) + "\n")
    s = satellites(bto, (0.13, 0.0, 0.0), 8)
    lines = ["bto_k013: satellites of k = (0.13, 0, 0) on BaTiO3 (COD), tools/tilwen_supercells.py",
             "%d 0.02 5 1 3 1" % len(s), cell_line(bto)]
    lines += ["%.4f" % two_theta(v) for v in s]
    lines += ["1 0", "0 0 0 0 0 0 0 1", "0 0.5 0 0.5 0 0.5", "50 50 50", "1.0"]
    open(os.path.join(out_dir, "bto_k013.sat"), "w").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
