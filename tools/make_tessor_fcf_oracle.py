#!/usr/bin/python3
"""R1 and wR2 of the FCF fixtures of the calculator's tests, by numpy.

Over every reflection of the loop that follows _refln_observed_status:
R1 = sum |sqrt(max(Fo2,0)) - sqrt(Fc2)| / sum sqrt(max(Fo2,0)),
wR2 = sqrt(sum w (Fo2 - Fc2)^2 / sum w Fo2^2) with w = 1/sigma^2.
Run from the repository root; writes programs/tessor/tests/data/cif/fcf_numpy.txt.
"""
import numpy as np

FILES = ["cu3182Isup2.hkl", "paracetamol_monomethanolate_data_single_crystal.cif"]
DIR = "programs/tessor/tests/data/cif/"


def rows(path):
    out, on = [], False
    for line in open(path, encoding="latin-1"):
        t = line.strip()
        if not on:
            on = t.startswith("_refln_observed_status")
            continue
        if not t:
            break
        w = t.split()
        out.append([float(x) for x in w[3:6]])
    return np.array(out, dtype=np.float64)


with open(DIR + "fcf_numpy.txt", "w") as f:
    f.write("# file n R1 wR2 (numpy, tools/make_tessor_fcf_oracle.py)\n")
    for name in FILES:
        a = rows(DIR + name)
        fc2, fo2, s = a[:, 0], a[:, 1], a[:, 2]
        fo = np.sqrt(np.where(fo2 > 0, fo2, 0))
        r1 = np.abs(fo - np.sqrt(fc2)).sum() / fo.sum()
        w = 1 / s**2
        wr2 = np.sqrt((w * (fo2 - fc2) ** 2).sum() / (w * fo2**2).sum())
        f.write(f"{name} {len(a)} {r1:.6f} {wr2:.6f}\n")
