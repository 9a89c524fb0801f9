#!/usr/bin/python3
"""Satellite lists of known propagation vectors on parent cells of COD CIFs.

Made once to give Ostrum's tests their input files and expected vectors; the
CIFs come from the Debian package python3-pyobjcryst (pyobjcryst/tests/
testdata, COD entries, public domain).  For each case the reflections H of
the parent lattice (with its centring) are enumerated with numpy, the
satellite positions s = |H - k| (1/d in 1/Angstrom, from the reciprocal
metric of the cell) are sorted, merged within 1e-5 and the first N above a
low-angle limit are written in the unit the case asks for.

    tools/ostrum_satellites.py CIF_FOLDER OUT_FOLDER
"""
import math
import os
import re
import sys

import numpy as np


def cif_cell(path):
    text = open(path).read()

    def num(tag):
        m = re.search(r"^" + re.escape(tag) + r"\s+([-0-9.]+)", text, re.M)
        return float(m.group(1))

    cell = [num(t) for t in ("_cell_length_a", "_cell_length_b", "_cell_length_c",
                             "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma")]
    m = re.search(r"^_symmetry_space_group_name_H-M\s+['\"](.+?)['\"]", text, re.M)
    return cell, m.group(1)


def reciprocal_metric(cell):
    a, b, c = cell[:3]
    al, be, ga = (math.radians(x) for x in cell[3:])
    g = np.array([[a * a, a * b * math.cos(ga), a * c * math.cos(be)],
                  [a * b * math.cos(ga), b * b, b * c * math.cos(al)],
                  [a * c * math.cos(be), b * c * math.cos(al), c * c]])
    return np.linalg.inv(g)


def allowed(lat, h, k, l):
    return {"P": np.ones_like(h, dtype=bool),
            "R": (-h + k + l) % 3 == 0,
            "F": ((h + k) % 2 == 0) & ((k + l) % 2 == 0),
            "I": (h + k + l) % 2 == 0,
            "C": (h + k) % 2 == 0,
            "A": (k + l) % 2 == 0,
            "B": (h + l) % 2 == 0}[lat]


def satellites(cell, lat, kvec, n, smin):
    gs = reciprocal_metric(cell)
    r = np.arange(-12, 13)
    h, k, l = (x.ravel() for x in np.meshgrid(r, r, r, indexing="ij"))
    ok = allowed(lat, h, k, l)
    H = np.stack([h[ok], k[ok], l[ok]], axis=1).astype(float) - np.array(kvec)
    s = np.sqrt(np.einsum("ij,jk,ik->i", H, gs, H))
    s = np.sort(s[s > smin])
    out = [s[0]]
    for v in s[1:]:
        if v - out[-1] > 1e-5:
            out.append(v)
    return out[:n]


CASES = [
    # file, CIF, lattice, k, count, unit, header lines
    ("rutile_half", "TiO2_rutile.cif", "P", (0.5, 0.0, 0.5), 12, "2THETA",
     ["K_COMMENSURATE", "CWTOL 1.5406 0.05"]),
    ("batio3_incommensurate", "BaTiO3.cif", "P", (0.13, 0.0, 0.0), 10, "D",
     ["CWTOL 1.5406 0.05", "K_DIV 100 100 100"]),
    ("nacl_centred", "NaCl.cif", "F", (1.0, 0.0, 0.0), 8, "Q",
     ["CWTOL 1.5406 0.05", "K_COMMENSURATE"]),
    ("si_tof", "Si.cif", "F", (0.5, 0.5, 0.5), 10, "TOF",
     ["TOFTOL 6000 3", "K_COMMENSURATE"]),
    ("bench_20", "TiO2_rutile.cif", "P", (0.135, 0.0, 0.27), 20, "2THETA",
     ["CWTOL 1.5406 0.03", "NO-OUTPUT"]),
]


def main():
    cif_dir, out_dir = sys.argv[1], sys.argv[2]
    for name, cif, lat, kvec, n, unit, header in CASES:
        cell, hm = cif_cell(os.path.join(cif_dir, cif))
        s = satellites(cell, lat, kvec, n, 0.12)
        lines = ["! satellites of k = (%g, %g, %g) on %s (%s), tools/ostrum_satellites.py" % (kvec + (cif, hm)),
                 "TITLE %s k=(%g,%g,%g)" % ((name,) + kvec),
                 "CELL " + " ".join("%.4f" % x for x in cell),
                 "SPGR " + hm]
        lines += header
        lam, dtt1 = 1.5406, 6000.0
        if unit == "2THETA":
            vals = ["%.4f" % math.degrees(2 * math.asin(lam * v / 2)) for v in s]
        elif unit == "D":
            vals = ["%.6f" % (1 / v) for v in s]
        elif unit == "Q":
            vals = ["%.6f" % (2 * math.pi * v) for v in s]
        else:
            vals = ["%.3f" % (dtt1 / v) for v in s]
        lines.append("%s_LIST %d" % (unit, len(vals)))
        lines += [v + "   100.0" for v in vals]
        with open(os.path.join(out_dir, name + ".sat"), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
