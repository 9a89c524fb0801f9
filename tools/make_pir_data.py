#!/usr/bin/python3
"""Writes programs/gcorvane/tests/data/PIR_data.txt, a small data base of
physically irreducible representations in the layout that gcorvane reads.

Groups: P-1, P2/m, Pmmm (one-dimensional irreps at k = 0 and at a
zone-boundary point, characters of the abelian little groups), P2_1/c
(k = 0 and the zone-boundary point where the screw axis and the glide make
the irreps two-dimensional) and a P-1 irrep at the general point (free
parameters, the real two-dimensional form of the pair k, -k).

Every irrep is found from the group's operators with numpy: at a point with
2k integer the matrices S(R) of the stored operators must satisfy
S(R1) S(R2) = w(R1, R2) S(R1 R2), w = cos(2 pi k.(t1 + R1 t2 - t12)); the
script searches the one-dimensional characters (and, when the factor system
is not trivial, real 2 x 2 matrices of 0 and +-1), keeps one irrep of each
class and checks the whole multiplication table again before writing.

The irrep numbers are taken from the ranges of the built-in index
(programs/gcorvane/pir/pir_sg_index.cpp), read from that file.

Run: /usr/bin/python3 tools/make_pir_data.py
"""
import itertools
import os
import re

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INDEX = os.path.join(ROOT, "programs", "gcorvane", "pir", "pir_sg_index.cpp")
OUT = os.path.join(ROOT, "programs", "gcorvane", "tests", "data", "PIR_data.txt")


def index_ranges():
    rows = re.findall(r'\{"([^"]+)", (\d+)\},\s*// (\d+)', open(INDEX).read())
    assert len(rows) == 230
    ranges, nxt = {}, 1
    for sym, count, num in rows:
        ranges[int(num)] = (sym, nxt, nxt + int(count) - 1)
        nxt += int(count)
    assert nxt - 1 == 10294
    return ranges


def op(rot, tr=(0, 0, 0)):
    return (np.array(rot, dtype=int), np.array(tr, dtype=float))


E = np.eye(3, dtype=int)
I = -E
D2x = np.diag([1, -1, -1])
D2y = np.diag([-1, 1, -1])
D2z = np.diag([-1, -1, 1])

GROUPS = {
    2: [op(E), op(I)],
    10: [op(E), op(D2y), op(I), op(-D2y)],
    47: [op(E), op(D2z), op(D2y), op(D2x), op(I), op(-D2z), op(-D2y), op(-D2x)],
    14: [op(E), op(D2y, (0, .5, .5)), op(I), op(-D2y, (0, .5, .5))],
}

POINTS = {
    "GM": (0, 0, 0), "X": (.5, 0, 0), "Y": (0, .5, 0), "Z": (0, 0, .5),
    "C": (0, .5, .5), "D": (.5, 0, .5), "A": (.5, .5, 0), "E": (.5, .5, .5),
}


def find_index(ops, rot):
    for i, (r, _) in enumerate(ops):
        if np.array_equal(r, rot):
            return i
    raise ValueError("group not closed")


def cocycle(ops, k):
    n = len(ops)
    w = np.zeros((n, n))
    for a, (ra, ta) in enumerate(ops):
        for b, (rb, tb) in enumerate(ops):
            c = find_index(ops, ra @ rb)
            w[a, b] = np.cos(2 * np.pi * np.dot(k, ta + ra @ tb - ops[c][1]))
    return np.round(w)


def satisfies(ops, mats, w):
    for a, (ra, _) in enumerate(ops):
        for b, (rb, _) in enumerate(ops):
            c = find_index(ops, ra @ rb)
            if not np.allclose(mats[a] @ mats[b], w[a, b] * mats[c]):
                return False
    return True


PAULI = [np.eye(2), np.diag([1., -1.]), np.array([[0., 1.], [1., 0.]]), np.array([[0., 1.], [-1., 0.]])]
SIGNED_2D = [s * m for m in PAULI for s in (1, -1)]


def irreps_at(ops, k):
    """One-dimensional characters, or the two-dimensional real irrep when
    the factor system is not trivial."""
    w = cocycle(ops, k)
    found = []
    for signs in itertools.product((1., -1.), repeat=len(ops) - 1):
        mats = [np.eye(1)] + [np.array([[s]]) for s in signs]
        if satisfies(ops, mats, w):
            found.append(mats)
    if found:
        return found
    for choice in itertools.product(SIGNED_2D, repeat=len(ops) - 1):
        mats = [np.eye(2)] + list(choice)
        if not satisfies(ops, mats, w):
            continue
        commuting = all(np.allclose(x @ y, y @ x) for x in mats for y in mats)
        if not commuting:
            return [mats]
    raise ValueError("no irrep found")


def op_codes(rot, tr):
    d = 1
    while not np.allclose(np.round(tr * d), tr * d):
        d += 1
    W = np.zeros((4, 4), dtype=int)
    W[:3, :3] = rot * d
    W[:3, 3] = np.round(tr * d).astype(int)
    W[3, 3] = d
    return " ".join(str(v) for v in W.flatten())


def k_codes_fixed(k):
    cols = []
    for comp in k:
        pass
    d = 2 if any(abs(c - 0.5) < 1e-9 for c in k) else 1
    c0 = [int(round(c * d)) for c in k] + [d]
    zero = [0, 0, 0, 1]
    return " ".join(str(v) for v in c0 + zero + zero + zero)


def fmt_matrix(m):
    return " ".join("%.1f" % v for v in m.flatten())


def block(irn, sym, label, nr, typ, arms, kline, op_lines):
    lines = ["%5d %4d \"%s\" \"%s\" %3d %3d %3d %3d %3d" % (irn, 0, sym, label, nr, typ, arms, 1, len(op_lines)),
             kline]
    for ol in op_lines:
        lines.extend(ol)
    return lines


def main():
    ranges = index_ranges()
    out = ["Physically irreducible representations: a small test data base",
           "written by tools/make_pir_data.py (characters and matrices computed with numpy)",
           "irnumber aux symbol label nr type arms nk nops / k codes / operators, matrices"]
    plan = {2: ["GM", "X"], 10: ["GM", "Z"], 47: ["GM", "X"], 14: ["GM", None]}
    for g, points in plan.items():
        sym, first, last = ranges[g]
        ops = GROUPS[g]
        irn = first
        if points[1] is None:  # the point of the two-dimensional irreps
            for name, k in POINTS.items():
                if name != "GM" and len(irreps_at(ops, np.array(k))[0][0]) == 2:
                    points[1] = name
                    break
        for name in points:
            k = np.array(POINTS[name], dtype=float)
            w = cocycle(ops, k)
            for n, mats in enumerate(irreps_at(ops, k), start=1):
                assert satisfies(ops, mats, w)
                nr = mats[0].shape[0]
                label = "%s%d" % (name, n)
                op_lines = [[op_codes(r, t), fmt_matrix(m)] for (r, t), m in zip(ops, mats)]
                out.extend(block(irn, sym, label, nr, 1, 1, k_codes_fixed(k), op_lines))
                irn += 1
        if g == 2:
            # The general point: D({E|t}) is the rotation by 2 pi k.t, the
            # inversion diag(1, -1); checked on a sample k and translations.
            kp = np.array([.11, .12, .13])
            inv = np.diag([1., -1.])

            def T(t):
                phi = 2 * np.pi * np.dot(kp, t)
                return np.array([[np.cos(phi), np.sin(phi)], [-np.sin(phi), np.cos(phi)]])
            for t in (np.array([1., 0, 0]), np.array([0, 1., 1.])):
                assert np.allclose(inv @ T(t), T(-t) @ inv)
                assert np.allclose(T(t) @ T(2 * t), T(3 * t))
            kline = "0 0 0 1 1 0 0 1 0 1 0 1 0 0 1 1"
            op_lines = [[op_codes(E, np.zeros(3)), "0 0 0 1", fmt_matrix(np.eye(2))],
                        [op_codes(I, np.zeros(3)), "0 0 0 1", fmt_matrix(inv)]]
            out.extend(block(irn, sym, "GP1", 2, 1, 2, kline, op_lines))
            irn += 1
        assert irn - 1 <= last
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", OUT)


if __name__ == "__main__":
    main()
