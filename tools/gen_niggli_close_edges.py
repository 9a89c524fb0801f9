#!/usr/bin/python3
"""Writes library/symmetry/tests/data/niggli_close_edges.txt: cells with two
edges of the reduced cell within 0.15 A of each other, for which the first
small integer matrix (elements -2..2, determinant +1, in the search order of
the cell module) that brings the given cell within 0.3 of the reduced one
gives another cell (the two close edges exchanged).  The reduced cells are
computed by two independent implementations (cctbx uctbx and spglib); only
cases on which both agree are written.

Run with the Debian interpreter (python3-cctbx, python3-spglib, numpy):
    /usr/bin/python3 tools/gen_niggli_close_edges.py > library/symmetry/tests/data/niggli_close_edges.txt
Optional arguments: the number of cases (default 40) and the random seed.
"""
import itertools
import math
import random
import sys

import numpy as np
import spglib
from cctbx import uctbx

n_want = int(sys.argv[1]) if len(sys.argv) > 1 else 40
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20261219)


def basis(p):
    a, b, c, al, be, ga = p
    ca, cb, cg = (math.cos(math.radians(x)) for x in (al, be, ga))
    sg = math.sin(math.radians(ga))
    cx = c * cb
    cy = c * (ca - cb * cg) / sg
    return np.array([[a, 0, 0], [b * cg, b * sg, 0], [cx, cy, math.sqrt(max(c * c - cx * cx - cy * cy, 0.0))]])


def params(v):
    la = [float(np.linalg.norm(x)) for x in v]
    ang = lambda i, j: math.degrees(math.acos(max(-1.0, min(1.0, float(np.dot(v[i], v[j])) / (la[i] * la[j])))))
    return (la[0], la[1], la[2], ang(1, 2), ang(0, 2), ang(0, 1))


def metric6(p):
    a, b, c, al, be, ga = p
    cs = [math.cos(math.radians(x)) for x in (al, be, ga)]
    return np.array([a * a, b * b, c * c, b * c * cs[0], a * c * cs[1], a * b * cs[2]])


def valid(p):
    ca, cb, cg = (math.cos(math.radians(x)) for x in p[3:])
    return 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg > 0.05


# The unimodular matrices of the search, in its order: T(1,1) outermost, then
# T(2,1), T(3,1), T(1,2), ..., T(3,3) innermost, each from -2 to 2.
_all = np.array(list(itertools.product(range(-2, 3), repeat=9)), dtype=np.int64)
_T = _all.reshape(-1, 3, 3).transpose(0, 2, 1)  # element p of a code is T(p % 3, p // 3)
_T = _T[np.round(np.linalg.det(_T)).astype(int) == 1]


def cells_of(g):
    """Parameters of the cells T G T^t for every matrix of the search."""
    m = np.einsum('nij,jk,nlk->nil', _T, g, _T)
    la = np.sqrt(np.stack([m[:, 0, 0], m[:, 1, 1], m[:, 2, 2]], axis=1))
    cosd = lambda x: np.degrees(np.arccos(np.clip(x, -1, 1)))
    an = np.stack([cosd(m[:, 1, 2] / (la[:, 1] * la[:, 2])), cosd(m[:, 0, 2] / (la[:, 0] * la[:, 2])),
                   cosd(m[:, 0, 1] / (la[:, 0] * la[:, 1]))], axis=1)
    return np.concatenate([la, an], axis=1)


def metric_matrix(p):
    a, b, c, al, be, ga = p
    v = metric6(p)
    return np.array([[v[0], v[5], v[4]], [v[5], v[1], v[3]], [v[4], v[3], v[2]]])


def reduced_both(p):
    r1 = uctbx.unit_cell(p).niggli_cell().parameters()
    lat = spglib.niggli_reduce(basis(p), eps=1e-5)
    if lat is None:
        return None
    r2 = params(lat)
    m, n = metric6(r1), metric6(r2)
    return r1 if np.all(np.abs(m - n) <= 2e-4 * max(m[:3])) else None


def unimodular(lim):
    while True:
        m = np.array([[rng.randint(-lim, lim) for _ in range(3)] for _ in range(3)])
        if round(np.linalg.det(m)) == 1:
            return m


def main():
    out = []
    tried = 0
    while len(out) < n_want:
        tried += 1
        # a cell with two edges (a, b or b, c) close together and angles that
        # let the exchanged cell pass the 0.3 test: right angles, as in the
        # orthorhombic and monoclinic cells of real structures, or two
        # nearly equal angles
        a = rng.uniform(3, 20)
        d = rng.uniform(0.005, 0.15)
        kind = rng.randrange(5)
        x = rng.uniform(60, 120)
        ang = [(90, 90, 90), (x, 90, 90), (90, x, 90), (90, 90, x),
               (x, x + rng.uniform(-0.1, 0.1), x + rng.uniform(-0.1, 0.1))][kind]
        e = rng.uniform(0.5, 8)
        p = (a, a + e, a + e + d) if rng.random() < 0.5 else (a, a + d, a + d + e)
        p = tuple(p) + tuple(ang)
        if not valid(p):
            continue
        q = params(unimodular(rng.choice((1, 1, 2))) @ basis(p))
        if not valid(q) or max(q[:3]) / min(q[:3]) > 20:
            continue
        r = reduced_both(q)
        if r is None:
            continue
        dist = np.abs(cells_of(metric_matrix(q)) - np.array(r)).sum(axis=1)
        ok = np.flatnonzero(dist < 0.3)
        if ok.size == 0 or dist[ok[0]] < 0.01 or dist.min() > 1e-3:
            continue  # no match, the first match is right, or no exact one
        out.append((q, r, dist[ok[0]]))
    print("# Niggli reduction of cells with two close edges: input a b c alpha beta gamma, then the"
          " reduced cell (cctbx uctbx niggli_cell and spglib niggli_reduce agreeing), then the distance"
          " of the cell given by the first matrix within 0.3; by tools/gen_niggli_close_edges.py")
    for q, r, d in out:
        print(" ".join("%.6f" % x for x in q), " ", " ".join("%.6f" % x for x in r), "  %.4f" % d)
    print("# %d cases written of %d generated" % (len(out), tried), file=sys.stderr)


if __name__ == "__main__":
    main()
