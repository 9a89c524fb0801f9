#!/usr/bin/python3
"""Automatic background and peak search of vireo2006 on real patterns, in numpy.

The search method of the program written again in numpy, with scipy's
CubicSpline (end slopes those of the end chords) for the spline second
derivatives; writes programs/vireo2006/tests/data/search.oracle with, per
case, "bkg CASE x y" for the background points and "peak CASE x y b" for
the peaks kept.  Run once with /usr/bin/python3 (python3-numpy,
python3-scipy) from the project root.
"""
import io
import math
import os

import numpy as np
from scipy.interpolate import CubicSpline

DATA = os.path.join("programs", "vireo2006", "tests", "data")


def range_line_pattern(name):
    with open(os.path.join(DATA, name)) as f:
        first = f.readline().split()
        start, step = float(first[0]), float(first[1])
        counts = np.loadtxt(io.StringIO(f.read().replace("\n", " ")), ndmin=1)
    return start + step * np.arange(counts.size), counts, step


def two_columns(name):
    a = np.loadtxt(os.path.join(DATA, name))
    return a[:, 0], a[:, 1], a[1, 0] - a[0, 0]


def y2_of(x, y):
    s0 = (y[1] - y[0]) / (x[1] - x[0])
    sn = (y[-1] - y[-2]) / (x[-1] - x[-2])
    return CubicSpline(x, y, bc_type=((1, s0), (1, sn)))(x, 2)


def value(x, y, y2, n, t):
    # The cubic of the table's first n points that holds t (end pieces extended).
    klo, khi = 1, n
    while khi - klo > 1:
        k = (khi + klo) // 2
        if x[k - 1] > t:
            khi = k
        else:
            klo = k
    h = x[khi - 1] - x[klo - 1]
    a = (x[khi - 1] - t) / h
    b = (t - x[klo - 1]) / h
    return a * y[klo - 1] + b * y[khi - 1] + ((a ** 3 - a) * y2[klo - 1] + (b ** 3 - b) * y2[khi - 1]) * h * h / 6


def first_derivative(x, y, y2, n):
    d = np.zeros(n)
    h = 0.0
    for i in range(1, n + 1):
        if i < n:
            h = x[i] - x[i - 1]
        d[i - 1] = (value(x, y, y2, n, x[i - 1] + h / 2) - value(x, y, y2, n, x[i - 1] - h / 2)) / h
    return d


def smooth(v, n, niter):
    e = np.array(v[:n], dtype=float)
    for _ in range(niter):
        w = np.empty(n)
        E = lambda k: e[k - 1]
        w[0] = (10 * E(2) + 5 * E(3) + E(4)) / 16
        w[1] = (10 * (E(1) + E(3)) + 5 * E(4) + E(5)) / 26
        w[2] = (10 * (E(2) + E(4)) + 5 * (E(1) + E(5)) + E(6)) / 31
        for i in range(4, n - 2):
            w[i - 1] = (E(i - 3) + E(i + 3) + 5 * (E(i - 2) + E(i + 2)) + 10 * (E(i - 1) + E(i + 1))) / 32
        w[n - 3] = (10 * (E(n - 3) + E(n - 1)) + 5 * (E(n - 4) + E(n)) + E(n - 5)) / 31
        w[n - 2] = (10 * (E(n - 2) + E(n)) + 5 * E(n - 3) + E(n - 4)) / 26
        w[n - 1] = (10 * E(n - 1) + 5 * E(n - 2) + E(n - 3)) / 16
        e = w
    out = np.array(v, dtype=float)
    out[:n] = e
    return out


def search(px, py, xmin, xmax, pk=0.02, sh=2.0, bk=0.05, it=3):
    npts = px.size
    b = 1
    if px[0] < xmin:
        hits = np.nonzero(px >= xmin)[0]
        b = hits[0] + 1 if hits.size else 1
    n = 0
    while b + n <= npts and px[b + n - 1] <= xmax:
        n += 1
    X = px[b - 1:b - 1 + n]
    Y = py[b - 1:b - 1 + n]
    g, V = 2 * n - 1, 2 * n - 2
    y2 = y2_of(X, Y)
    h = (X[-1] - X[0]) / (n - 1) * 0.5
    xg = np.empty(g)
    yg = np.empty(g)
    for k in range(1, g):
        xg[k - 1] = X[0] + (k - 1) * h
        yg[k - 1] = value(X, Y, y2, n, xg[k - 1])
    xg[-1], yg[-1] = X[-1], Y[-1]
    S = y2_of(xg, yg)
    D = smooth(first_derivative(xg, yg, S, V), V, it)
    d = lambda k: D[k - 1]
    dmax = max(abs(d(k) - d(k + 2)) for k in range(1, V - 1))
    nb = int(math.sqrt(n))
    bx, by = [], []
    cursor = 2
    for j in range(1, nb + 1):
        bj = X[0] + j * (X[-1] - X[0]) / nb
        best, t = 0, cursor
        while t <= n - 1 and X[t - 1] < bj:
            if best == 0 or Y[t - 1] < Y[best - 1]:
                best = t
            t += 1
        if t <= n - 1:
            cursor = t
        if best == 0:
            continue
        a = [d(2 * best - 2), d(2 * best - 1), d(2 * best)]
        if dmax * bk > max(a) - min(a):
            bx.append(X[best - 1])
            by.append((Y[best - 2] + Y[best - 1] + Y[best]) / 3)
    S = smooth(S, V, it)
    s = lambda k: S[k - 1]
    X_ = lambda k: xg[k - 1]
    Y_ = lambda k: yg[k - 1]
    cross = []
    for k in range(2, V - 1):
        if d(k) > 0 and d(k + 1) < 0:
            j = k
            while j > 2 and d(j - 1) > d(j):
                j -= 1
            left = d(j)
            j = k + 1
            while j + 1 <= V - 1 and d(j) > d(j + 1):
                j += 1
            cross.append((k, left - d(j)))
    amax = max(c[1] for c in cross)
    cand = []
    for k, sw in cross:
        if amax * pk < sw:
            xp = X_(k) - d(k) * (X_(k + 1) - X_(k)) / (d(k + 1) - d(k))
            cand.append([xp, Y_(k) + (Y_(k + 1) - Y_(k)) * (xp - X_(k)) / (X_(k + 1) - X_(k))])
    noise = 0.0
    for i, x0 in enumerate(bx):
        c = V - 3
        for k in range(4, V - 2):
            if X_(k) > x0:
                c = k
                break
        vals = [d(k) for k in range(c - 3, c + 4)]
        noise = max(noise, max(vals) - min(vals)) if i else max(vals) - min(vals)
    for k in range(4, V - 2):
        if d(k) < 0 and d(k - 3) < d(k - 2) < d(k - 1) < d(k) > d(k + 1) > d(k + 2) > d(k + 3):
            c = k
            while c <= V - 3 and not d(c + 1) > d(c):
                c += 1
            if abs(d(c) - d(k)) > noise * sh:
                c = k
                while c <= V - 3 and not s(c + 1) > s(c):
                    c += 1
                cand.append([X_(c), Y_(c)])
    for k in range(4, V - 2):
        if d(k) > 0 and d(k - 3) > d(k - 2) > d(k - 1) > d(k) < d(k + 1) < d(k + 2) < d(k + 3):
            c = k
            while c > 3 and not d(c) > d(c - 1):
                c -= 1
            if abs(d(c) - d(k)) > noise * sh:
                c = k
                while c > 3 and not s(c - 1) > s(c):
                    c -= 1
                cand.append([X_(c), Y_(c)])
    cand.sort(key=lambda c: c[0])  # stable, as the exchange passes
    bxa, bya = np.array(bx), np.array(by)
    b2 = y2_of(bxa, bya)
    kept = []
    for xp, yp in cand:
        if xp <= bx[0]:
            continue
        bg = value(bxa, bya, b2, len(bx), xp)
        if bg < 0:
            continue
        c = V - 1
        for k in range(4, V):
            if X_(k) > xp:
                c = k
                break
        level = bg * (1 + pk)
        if all(Y_(k) > level for k in range(c - 3, c + 2)):
            kept.append((xp, yp, bg))
    return list(zip(bx, by)), kept


def main():
    out = []
    cases = [("xray_20_40", range_line_pattern("xray.dat"), 20.0, 40.0),
             ("neutron_all", range_line_pattern("neutron.dat"), 0.0, 200.0),
             ("sic_zn_34_40", two_columns("SiC_Zn.dat"), 34.0, 40.0)]
    for name, (x, y, step), lo, hi in cases:
        bkg, peaks = search(x, y, lo, hi)
        for bx, by in bkg:
            out.append("bkg %s %.5f %.4f" % (name, bx, by))
        for px, py, pb in peaks:
            out.append("peak %s %.5f %.4f %.4f" % (name, px, py, pb))
    with open(os.path.join(DATA, "search.oracle"), "w") as f:
        f.write("# made by tools/vireo2006_search_oracle.py (numpy, scipy CubicSpline)\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
