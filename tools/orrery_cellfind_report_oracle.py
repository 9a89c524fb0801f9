#!/usr/bin/python3
"""Golden console report of Orrery's cell finder for one tilt-series fixture.

An independent version of the determination: the spots of the planes, the
vector families and the candidate triples in numpy single precision (the
sines and cosines of the C library through ctypes, as the program takes
them), the index sort as the library's quicksort (median of three, pivot at
the left end, straight insertion for segments of at most 7), the direct cells
from the metric tensor, the Niggli cells from python3-cctbx's niggli_cell(),
the lattice symmetry and the conventional cell from cctbx's lattice_symmetry
and its reference setting.  The axes of the conventional cell are cctbx's:
they may differ from the program's by a symmetry of the lattice, which the
test allows for in the spot indices and the UB matrix.
The layout is that of the report: numbers right-justified in fixed columns.

    orrery_cellfind_report_oracle.py FIXTURE_STEM > STEM.report

FIXTURE_STEM names STEM.qbf (D_MIN) and STEM.ed (angular_tolerance and the
plane lines "u1 u2 angle ref_angle", primitive nets).
"""
import ctypes
import math
import sys

import numpy as np
from cctbx import sgtbx, uctbx
from cctbx.array_family import flex
import cctbx.sgtbx.lattice_symmetry as lattice_symmetry

f32 = np.float32
libm = ctypes.CDLL("libm.so.6")
for fn in ("cosf", "sinf", "acosf"):
    getattr(libm, fn).restype = ctypes.c_float
    getattr(libm, fn).argtypes = [ctypes.c_float]


def cosf(x):
    return f32(libm.cosf(float(x)))


def sinf(x):
    return f32(libm.sinf(float(x)))


def acosf(x):
    return f32(libm.acosf(float(x)))


def nint(x):
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)


def indexx(arr):
    """1-based index list ordering arr ascending, ties in the order of the
    library's index sort: quicksort with the median of three placed as
    key(l+1) <= key(l) <= key(r) and the pivot at l, straight insertion for
    segments of at most 7 elements, the smaller part sorted first."""
    n = len(arr)
    a = [None] + list(arr)
    ix = list(range(n + 1))
    key = lambda p: a[ix[p]]
    stack = []
    lo, r = 1, n
    while True:
        if r - lo < 7:
            for j in range(lo + 1, r + 1):
                t = ix[j]
                v = a[t]
                i = j - 1
                while i >= 1 and key(i) > v:
                    ix[i + 1] = ix[i]
                    i -= 1
                ix[i + 1] = t
            if not stack:
                return ix[1:]
            lo, r = stack.pop()
        else:
            k = (lo + r) // 2
            ix[k], ix[lo + 1] = ix[lo + 1], ix[k]
            if key(lo + 1) > key(r):
                ix[lo + 1], ix[r] = ix[r], ix[lo + 1]
            if key(lo) > key(r):
                ix[lo], ix[r] = ix[r], ix[lo]
            if key(lo + 1) > key(lo):
                ix[lo], ix[lo + 1] = ix[lo + 1], ix[lo]
            i, j = lo + 1, r
            t = ix[lo]
            v = a[t]
            while True:
                i += 1
                while key(i) < v:
                    i += 1
                j -= 1
                while key(j) > v:
                    j -= 1
                if j < i:
                    break
                ix[i], ix[j] = ix[j], ix[i]
            ix[lo] = ix[j]
            ix[j] = t
            if r - i + 1 >= j - lo:
                stack.append((i, r))
                r = j - 1
            else:
                stack.append((lo, j - 1))
                lo = i


def F(x, w, d):
    s = "%*.*f" % (w, d, x)
    return s if len(s) <= w else "*" * w


def I(x, w):
    s = "%*d" % (w, x)
    return s if len(s) <= w else "*" * w


def length(v):
    return np.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])


def read_fixture(stem):
    d_min = None
    for line in open(stem + ".qbf"):
        w = line.split()
        if w and w[0].lower() in ("d_min", "dmin"):
            d_min = f32(w[1])
    ang_tol, planes, block = f32(3.0), [], False
    for line in open(stem + ".ed"):
        w = line.lower().split()
        if not w or w[0].startswith("!") or w[0].startswith("#"):
            continue
        if w[0] == "angular_tolerance":
            ang_tol = f32(w[1])
        elif w[0] == "reciprocal_bases":
            block = True
        elif w[0] == "end_reciprocal_bases":
            break
        elif block:
            planes.append(tuple(f32(x) for x in w[:4]))
    return d_min, ang_tol, planes


def order_planes(planes):
    order = indexx([p[0] for p in planes])
    run = 1
    while run < len(order) and abs(planes[order[run] - 1][0] - planes[order[run - 1] - 1][0]) <= 1e-5:
        run += 1
    head = order[:run]
    sub = indexx([planes[k - 1][1] for k in head])
    return [planes[head[k - 1] - 1] for k in sub] + [planes[k - 1] for k in order[run:]]


def ed_spots(planes, d_min):
    inv = f32(1) / d_min
    deg = f32(3.14159265358979) / f32(180)
    spots = []
    for u1, u2, ang, ref in planes:
        n1 = nint(inv / u1) + 1
        n2 = nint(inv / u2) + 1
        e1 = (u1, f32(0))
        e2 = (u2 * cosf(ang * deg), u2 * sinf(ang * deg))
        ca, sa = cosf(ref * deg), sinf(ref * deg)
        for i in range(-n1, n1 + 1):
            for j in range(-n2, n2 + 1):
                if i == 0 and j == 0:
                    continue
                v = (f32(i) * e1[0] + f32(j) * e2[0], f32(i) * e1[1] + f32(j) * e2[1], f32(0))
                ln = length(v)
                if not ln > 0 or ln > inv:
                    continue
                r = (v[0], ca * v[1] - sa * v[2], sa * v[1] + ca * v[2])
                spots.append((r, f32(1) / ln))
    return spots


def families(spots, d_min, ang_tol, out):
    max_len = f32(1) / d_min
    trial, lens = [], []

    def keep(v):
        ln = length(v)
        if ln >= f32(0.008) and ln <= max_len:
            trial.append(v)
            lens.append(ln)

    sel = [s[0] for s in spots]
    for v in sel:
        keep(v)
    for i in range(len(sel) - 1):
        for j in range(i + 1, len(sel)):
            keep(tuple(sel[i][c] - sel[j][c] for c in range(3)))
    n = len(trial)
    out(" => Number of spot + inter-spot vectors: " + I(n, 6))
    order = indexx(lens) if n else []
    v = np.array([trial[k - 1] for k in order], dtype=f32).reshape(n, 3)
    ln = np.array([lens[k - 1] for k in order], dtype=f32)
    mark = [0] * n
    reps = []
    deg = f32(57.29577951)
    for i in range(n):
        if mark[i] == 0:
            mark[i] = i + 1
        if mark[i] != i + 1:
            continue
        reps.append(i)
        js = [j for j in range(i + 1, n) if mark[j] == 0]
        if not js:
            continue
        w = v[js]
        dot = v[i, 0] * w[:, 0] + v[i, 1] * w[:, 1] + v[i, 2] * w[:, 2]
        c = np.clip(dot / (ln[i] * ln[js]), f32(-1), f32(1))
        for j, cj in zip(js, c):
            a = acosf(cj) * deg
            if a < ang_tol:
                mark[j] = i + 1
            if a > f32(180) - ang_tol:
                mark[j] = -(i + 1)
    out(" => There are " + I(len(reps), 6) + " non-parallel vectors")
    fams = []
    for r in reps:
        s = np.zeros(3, dtype=f32)
        lsum, cnt = f32(0), f32(0)
        for p in range(n):
            if abs(mark[p]) == r + 1 and abs(ln[p] - ln[r]) < f32(0.008):
                sg = f32(1) if mark[p] > 0 else f32(-1)
                s = s + sg * v[p]
                lsum = lsum + ln[p]
                cnt = cnt + f32(1)
        fams.append((s, lsum, cnt))
    kept = []
    for k in reversed(indexx([f[2] for f in fams])):
        s, lsum, cnt = fams[k - 1]
        mult = nint(cnt)
        if mult < 2:
            break
        mean, lm = s / cnt, lsum / cnt
        out(I(mult, 8) + F(lm, 10, 4) + ": [" + "".join(F(x, 10, 4) for x in mean) + "]   d-spacing:"
            + F(f32(1) / lm, 10, 5))
        kept.append(mean.astype(np.float64))
    return kept


def r_factor(q, fam):
    r = 0.0
    for f in fam:
        h = q @ f
        r += sum(abs(x - nint(x)) for x in h)
    return r / len(fam)


CELL_TYPES = {
    ("Orthorhombic", "P"): "Orthorhombic, Primitive cell",
    ("Orthorhombic", "C"): "Orthorhombic, C-centred cell",
    ("Orthorhombic", "I"): "Orthorhombic, I-centred cell",
    ("Orthorhombic", "F"): "Orthorhombic, F-centred cell",
    ("Monoclinic", "P"): "Monoclinic, primitive cell",
    ("Monoclinic", "C"): "Monoclinic, C-centred cell",
    ("Tetragonal", "P"): "Tetragonal, Primitive cell",
    ("Hexagonal", "P"): "Hexagonal, Primitive cell",
    ("Tetragonal", "I"): "Tetragonal, I-centred cell",
    ("Cubic", "P"): "Cubic, Primitive cell",
    ("Cubic", "I"): "Cubic, I-centred cell",
    ("Cubic", "F"): "Cubic, F-centred cell",
}


def cells(fam, ang_tol, out):
    nk = len(fam)
    cand = []
    for i in range(1, 5):
        for j in range(i + 1, i + 6):
            for u in range(j + 1, nk + 1):
                if i > nk or j > nk or len(cand) >= 90:
                    continue
                m = np.column_stack([fam[i - 1], fam[j - 1], fam[u - 1]])
                det = np.linalg.det(m)
                if det == 0:
                    continue
                vol = 1 / abs(det)
                if vol > 250000 or vol < 40:
                    continue
                if any(100 * abs(vol - w[0]) / w[0] < 5 for w in cand):
                    continue
                if r_factor(np.linalg.inv(m), fam) > 0.2:
                    continue
                g = np.linalg.inv(m.T @ m)
                a, b, c = (math.sqrt(g[k, k]) for k in range(3))
                par = (a, b, c, math.degrees(math.acos(g[1, 2] / (b * c))),
                       math.degrees(math.acos(g[0, 2] / (a * c))), math.degrees(math.acos(g[0, 1] / (a * b))))
                cand.append((vol, m, par))
    out(" => A total of " + I(len(cand), 4) + " different cells has been found")
    distinct = []
    for vol, m, par in cand:
        uc = uctbx.unit_cell(par)
        cb_n = uc.change_of_basis_op_to_niggli_cell()
        nig = uc.change_basis(cb_n)
        out("Niggli Cell: " + "".join(F(x, 10, 4) for x in nig.parameters()))
        group = lattice_symmetry.group(nig, max_delta=float(ang_tol))
        if group.crystal_system() == "Triclinic":
            conv, text, cb_c = nig, "Triclinic cell (Niggli Cell)", None
        else:
            info = sgtbx.space_group_info(group=group)
            cb_c = info.change_of_basis_op_to_reference_setting()
            conv = nig.change_basis(cb_c)
            text = CELL_TYPES[(group.crystal_system(), info.type().lookup_symbol()[0])]
        # Indices in the conventional cell of the indices in the candidate's.
        t = np.zeros((3, 3))
        for k in range(3):
            h = flex.miller_index([tuple(1 if x == k else 0 for x in range(3))])
            h = cb_n.apply(h)
            if cb_c is not None:
                h = cb_c.apply(h)
            t[:, k] = h[0]
        p = t @ np.linalg.inv(m)
        r2 = r_factor(p, fam)
        if r2 <= 0.2:
            distinct.append((conv.parameters(), p, r2, text))
    if not distinct:
        return None
    ranked = [distinct[k - 1] for k in indexx([d[2] for d in distinct])]
    out(" => Printing the list of distinct cells")
    for v, (par, p, r2, text) in enumerate(ranked, 1):
        out(" -> Cell #" + I(v, 4) + ": " + "".join(F(x, 8, 3) for x in par[:3]) + "".join(F(x, 8, 2) for x in par[3:])
            + "  RFactor: " + F(r2, 8, 4) + "  Cell-Type: " + text)
    return ranked[0]


def main(stem):
    lines = []
    out = lines.append
    d_min, ang_tol, planes = read_fixture(stem)
    spots = ed_spots(order_planes(planes), d_min)
    fam = families(spots, d_min, ang_tol, out)
    best = cells(fam, ang_tol, out)
    if best is not None:
        par, p, r2, text = best
        for r, d in spots:
            h = p @ np.array(r, dtype=np.float64)
            out(" Cartesian components: [" + "".join(F(x, 8, 4) for x in r) + "  ], d-spacing:" + F(d, 8, 4)
                + "   hkl:" + "".join(I(nint(x), 4) for x in h) + "    " + "".join(F(x, 6, 2) for x in h))
        ub = np.linalg.inv(p)
        out("")
        for k, label in enumerate((" Best UB-matrix: ", "               : ", "               : ")):
            out(label + "".join(F(x, 12, 6) for x in ub[k]))
        out("")
        out("        Best Cell: " + text)
        out("            a,b,c: " + "".join(F(x, 10, 5) for x in par[:3]))
        out(" alpha,beta,gamma: " + "".join(F(x, 10, 3) for x in par[3:]))
    sys.stdout.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main(sys.argv[1])
