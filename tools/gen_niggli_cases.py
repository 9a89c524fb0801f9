#!/usr/bin/python3
"""Writes library/symmetry/tests/data/niggli_cases.txt: cells and their Niggli
reduced cells, computed by two independent implementations (cctbx uctbx and
spglib); only cases on which both agree are written.

Run with the Debian interpreter (python3-cctbx, python3-spglib, numpy):
    /usr/bin/python3 tools/gen_niggli_cases.py > library/symmetry/tests/data/niggli_cases.txt
Optional arguments: the number of base cells (default 60) and the random
seed, for larger checking runs outside the committed fixture.
"""
import math
import random
import sys

import numpy as np
import spglib
from cctbx import uctbx

rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20240611)
n_base = int(sys.argv[1]) if len(sys.argv) > 1 else 60


def basis(p):
    """Rows = basis vectors of the cell p = (a, b, c, alpha, beta, gamma)."""
    a, b, c, al, be, ga = p
    ca, cb, cg = (math.cos(math.radians(x)) for x in (al, be, ga))
    sg = math.sin(math.radians(ga))
    v = np.zeros((3, 3))
    v[0] = (a, 0, 0)
    v[1] = (b * cg, b * sg, 0)
    cx = c * cb
    cy = c * (ca - cb * cg) / sg
    cz = math.sqrt(max(c * c - cx * cx - cy * cy, 0.0))
    v[2] = (cx, cy, cz)
    return v


def params(v):
    la = [float(np.linalg.norm(x)) for x in v]
    ang = lambda i, j: math.degrees(math.acos(max(-1.0, min(1.0, float(np.dot(v[i], v[j])) / (la[i] * la[j])))))
    return (la[0], la[1], la[2], ang(1, 2), ang(0, 2), ang(0, 1))


def valid(p):
    ca, cb, cg = (math.cos(math.radians(x)) for x in p[3:])
    return 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg > 0.05


def unimodular(lim):
    while True:
        m = np.array([[rng.randint(-lim, lim) for _ in range(3)] for _ in range(3)])
        if round(np.linalg.det(m)) == 1:
            return m


def metric(p):
    a, b, c, al, be, ga = p
    cs = [math.cos(math.radians(x)) for x in (al, be, ga)]
    return np.array([a * a, b * b, c * c, b * c * cs[0], a * c * cs[1], a * b * cs[2]])


def agree(p, q):
    m, n = metric(p), metric(q)
    return np.all(np.abs(m - n) <= 2e-4 * max(m[:3]))


def reduced_both(p):
    r1 = uctbx.unit_cell(p).niggli_cell().parameters()
    lat = spglib.niggli_reduce(basis(p), eps=1e-5)
    if lat is None:
        return None
    r2 = params(lat)
    return r1 if agree(r1, r2) else None


def base_cells():
    """Lattices with metric symmetry (in conventional or primitive form) and
    general ones."""
    cells = [
        (5, 5, 5, 90, 90, 90), (5, 5, 5, 60, 60, 60), (4, 4, 4, 109.4712206, 109.4712206, 109.4712206),
        (3, 3, 5, 90, 90, 120), (6, 6, 6, 80, 80, 80), (6, 6, 6, 100, 100, 100), (3, 4, 5, 90, 90, 90),
        (4, 4, 7, 90, 90, 90), (5, 6, 7, 90, 100, 90), (5, 5, 7, 90, 90, 60), (2, 7, 9, 90, 90, 90),
        (5, 5, 5, 90, 90, 60), (10, 10, 3, 90, 90, 90), (3, 3, 3, 90, 90, 90), (7, 7, 7, 70, 70, 70),
        # close to the boundaries of the reduced domain
        (5, 5.00001, 5, 90, 90, 90.00001), (5, 5, 5, 60.0001, 60, 59.9999), (4, 4, 6, 90, 90, 119.9999),
        (5, 5, 5, 89.9999, 90.0001, 90), (6, 6, 6, 59.999, 59.999, 59.999), (5, 6, 7, 90, 90.0001, 90),
        (4.9999, 5, 5.0001, 90, 90, 90), (5, 5, 8, 90, 90, 120.0001), (7, 7, 7.00001, 95, 95, 95.00001),
        (1, 1, 1, 60, 60, 60), (100, 100, 100, 90, 90, 90), (0.5, 12, 3, 90, 90, 90),
    ]
    while len(cells) < n_base:
        p = tuple([rng.uniform(2, 15) for _ in range(3)] + [rng.uniform(60, 120) for _ in range(3)])
        if valid(p):
            cells.append(p)
    return cells


def main():
    out = []
    seen = 0
    for p in base_cells():
        v = basis(p)
        reps = [np.eye(3, dtype=int)] + [unimodular(2) for _ in range(4)] + [unimodular(1) for _ in range(2)]
        for m in reps:
            q = params(m @ v)
            if not valid(q) or max(q[:3]) / min(q[:3]) > 40:
                continue
            seen += 1
            r = reduced_both(q)
            if r is None:
                continue
            out.append((q, r))
    print("# Niggli reduction cases: input a b c alpha beta gamma, then the reduced cell;"
          " reduced cells computed with cctbx uctbx niggli_cell and spglib niggli_reduce"
          " (kept only where both agree), by tools/gen_niggli_cases.py")
    for q, r in out:
        print(" ".join("%.6f" % x for x in q), " ", " ".join("%.6f" % x for x in r))
    print("# %d cases written of %d generated" % (len(out), seen), file=sys.stderr)


if __name__ == "__main__":
    main()
