#!/usr/bin/python3
"""Rietveld profile files (".prf") for the vireo2006 tests, in the three
layouts of the refinement program's output, made from a real pattern
(neutron.dat, PbSO4, 2theta 20..40) with reflection positions computed by
cctbx (PbSO4, Pnma, a = 8.482, b = 5.398, c = 6.959 A, lambda 1.909 A;
further phases are the same structure with the cell scaled).  The values
written are kept in prf.oracle, so the reader is checked against them.

  pbso4_a.prf  layout A (heading of 46 characters), 7-field numeric line,
               3 phases, zero shift, one excluded region, Chi2 and TEMP
  pbso4_b.prf  layout B (53), 8-field numeric line, 12 phases, phase 2
               with a propagation vector, phase 3 superspace (one vector)
  pbso4_c.prf  layout C (52), 3 phases, reflections on the profile lines

  pbso4_fix3.prf, pbso4_fix10.prf  fixed-column kind ("3111"), 3 phases
               (phase 2 with a propagation vector) and 10 phases
  pbso4.qfw    fitting output of the same slice: 8 fitted peaks (the
               phase-1 reflections), one point line split over two lines
  pbso4_sc.prf single-crystal list (" Sin"): five reflections, x the
               sin(theta)/lambda of cctbx
  pbso4_pdf.prf pair-distribution file ("# R ") naming two distance
               files (pbso4_1.dis, 3 distances; pbso4_2.dis, 4), 50 points

Run once with /usr/bin/python3 (python3-cctbx, -numpy) from the project root.
"""
import io
import math
import os

import numpy as np
from cctbx import crystal, miller

DATA = os.path.join("programs", "vireo2006", "tests", "data")
LAMBDA = 1.909
CELL = (8.482, 5.398, 6.959, 90, 90, 90)
KIND = ["  Nuc.", "   Mag.", "Nuc.+Mag."]


def observed():
    with open(os.path.join(DATA, "neutron.dat")) as f:
        start, step = (float(v) for v in f.readline().split()[:2])
        y = np.loadtxt(io.StringIO(f.read().replace("\n", " ")))
    x = start + step * np.arange(y.size)
    keep = (x >= 20.0 - 1e-6) & (x <= 40.0 + 1e-6)
    return x[keep], y[keep]


def reflections(scale, tt_min, tt_max):
    a, b, c = (v * scale for v in CELL[:3])
    cs = crystal.symmetry(unit_cell=(a, b, c, 90, 90, 90), space_group_symbol="Pnma")
    d_min = LAMBDA / (2 * math.sin(math.radians(tt_max / 2)))
    ms = miller.build_set(cs, anomalous_flag=False, d_min=d_min)
    out = []
    for hkl, d in zip(ms.indices(), ms.unit_cell().d(ms.indices())):
        tt = 2 * math.degrees(math.asin(LAMBDA / (2 * d)))
        if tt_min <= tt <= tt_max:
            out.append((tt, hkl))
    out.sort()
    return out


def shift(x, glb1, glb8, glb9, tof=False):
    x = np.float32(x)
    if tof:
        return np.float32(glb1)
    h = x * np.float32(0.5)
    return np.float32(glb1) + np.float32(glb8) * np.float32(math.cos(math.radians(h))) + \
        np.float32(glb9) * np.float32(math.sin(math.radians(h)))


def heading(n):
    base = " 2Theta     Yobs      Ycal   Yobs-Ycal       "
    return (base * 2)[:n - 5] + "Backg"


def f8(v):
    return "%8.0f." % v if False else ("%7d." % int(round(v))).rjust(8)


def make(name, layout, phases, glb, excluded, chi2_title, vectors=None, superspace=None, eight=False):
    x, y = observed()
    glb1, glb8, glb9 = glb
    npts = x.size
    refl = []  # (phase, position, hkl list, kv, lam)
    for p in range(1, phases + 1):
        scale = 1.0 + 0.004 * (p - 1)
        for tt, hkl in reflections(scale, 20.5, 39.5):
            kv = 0
            idx = list(hkl)
            if vectors and p in vectors and (hkl[0] + hkl[1]) % 2 == 0:
                kv = 1
            if superspace and p == superspace:
                kv = 1
                idx = list(hkl) + [1]
            refl.append((p, tt, idx, kv, 1))
    # calculated profile: a Gaussian per reflection over a flat background
    bg = np.full(npts, 180.0)
    yc = bg.copy()
    for _, tt, _, _, _ in refl:
        yc += 400.0 * np.exp(-0.5 * ((x - tt) / 0.15) ** 2)
    yc = np.round(yc)
    ymax_all = max(y.max(), yc.max())
    step = int(np.float32(ymax_all) * np.float32(0.0625))
    ic = [sum(1 for r in refl if r[0] == p) for p in range(1, phases + 1)]
    nvk = [1 if (vectors and p in vectors) or p == superspace else 0 for p in range(1, phases + 1)]
    # reflections are written phase by phase (ordered by phase, then position)
    refl.sort(key=lambda r: (r[0], r[1]))
    lines = [chi2_title]
    if eight:
        lines.append("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f%5d  flags" % (phases, npts, LAMBDA, LAMBDA, glb1, glb8, glb9, 0))
    else:
        lines.append("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f  nph,npts,lambda" % (phases, npts, LAMBDA, LAMBDA, glb1, glb8, glb9))
    if phases <= 8:
        lines.append(" ".join(str(v) for v in ic + nvk + [len(excluded)]))
    else:
        lines.append(" ".join(str(v) for v in ic[:8] + nvk[:8]))
        lines.append(" ".join(str(v) for v in ic[8:] + nvk[8:] + [len(excluded)]))
    vec = {}
    for p in range(1, phases + 1):
        if nvk[p - 1]:
            k = (0.5, 0.0, 0.5) if p != superspace else (0.0, 0.0, 0.3333)
            vec[p] = k
            lines.append("%10.5f%10.5f%10.5f  %s" % (k + ("superspace" if p == superspace else "k-vector",)))
    for lo, hi in excluded:
        lines.append("%14.5f%14.5f" % (lo, hi))
    lines.append(heading({"A": 46, "B": 53, "C": 52}[layout]))

    def prof(i):
        return "%12.4f%s%s%s%s%s%s%s%s" % (x[i], " ", f8(y[i]), " ", f8(yc[i]), " ", f8(y[i] - yc[i]), " ", f8(bg[i]))

    def refl_line(r):
        p, tt, idx, kv, lam = r
        tick = -(p - 1) * step
        if p == superspace:
            return "%12.4f%10d%s%s%s%4d%4d%s%3d" % (tt, tick, " ", "".join("%4d" % v for v in idx), " ", kv, lam, "  :", p)
        tail = "  :%3d" % p if layout == "B" else ""
        return "%12.4f%s%8d  %3d%3d%3d  %3d%3d%s" % (tt, " " * 37, tick, idx[0], idx[1], idx[2], kv, lam, tail)

    if layout in "AB":
        lines += [prof(i) for i in range(npts)]
        lines += [refl_line(r) for r in refl]
    else:
        for i in range(npts):
            if i < len(refl):
                p, tt, idx, kv, lam = refl[i]
                lines.append(prof(i) + " %12.4f %8d  %3d%3d%3d  %3d%3d" % (tt, -(p - 1) * step, idx[0], idx[1], idx[2], kv, lam))
            else:
                lines.append(prof(i))
    with open(os.path.join(DATA, name), "w") as f:
        f.write("\n".join(lines) + "\n")

    # What the reader must give.
    xc = [float(v - shift(v, glb1, glb8, glb9)) for v in x]
    ex = [(float(lo - shift(lo, glb1, glb8, glb9)), float(hi - shift(hi, glb1, glb8, glb9))) for lo, hi in excluded]
    inside = np.zeros(npts, bool)
    for lo, hi in ex:
        inside |= (np.array(xc) >= lo) & (np.array(xc) <= hi)
    ymax = max(0.0, float(np.max(np.where(inside, -1e30, np.maximum(y, yc)))))
    ymin = float(min(y.min(), yc.min()))
    out = ["file %s" % name, "npts %d" % npts, "xmin %.5f" % xc[0], "xmax %.5f" % xc[-1], "ymin %.1f" % ymin,
           "ymax %.1f" % ymax, "phases %d" % phases, "reflections %d" % len(refl), "excluded %d" % len(ex)]
    out += ["region %.5f %.5f" % r for r in ex]
    out.append("x %d %.5f %.1f %.1f %.1f" % (100, xc[100], y[100], yc[100], bg[100]))
    for p, tt, idx, kv, lam in refl:
        pos = float(tt - shift(tt, glb1, glb8, glb9))
        if kv == 0:
            label = " (%3d%3d%3d) ph:%2d  Lambda: %2d" % (idx[0], idx[1], idx[2], p, lam)
        elif p == superspace:
            label = " (%s) ph:%2d,  Lambda: %2d -> %s" % ("".join("%3d" % v for v in idx), p, lam, KIND[kv])
        else:
            k = vec[p]
            label = " (%3d%3d%3d) ph:%2d, nvk[%7.4f%7.4f%7.4f]  Lambda: %2d" % (idx[0], idx[1], idx[2], p, k[0], k[1], k[2], lam)
        q = p if p <= 8 else 8 - p
        code = (idx[2] + 128) + 256 * (idx[1] + 128) + 65536 * (idx[0] + 128) + 16777216 + 134217728 * q
        out.append("refl %d %.5f %d |%s|" % (p, pos, code, label))
    return out


def make_qfw():
    x, y = observed()
    peaks = reflections(1.0, 20.5, 39.5)
    bg = 180.0
    yc = np.full(x.size, bg)
    for tt, _ in peaks:
        yc += 400.0 * np.exp(-0.5 * ((x - tt) / 0.15) ** 2)
    lines = ["PbSO4 peak fit Chi2: 1.75", "qfwt output of the fit", "Fitted pattern, Scattering Variable:   2theta",
             "Number of points : %d" % x.size, "Number of peaks : %d" % len(peaks), "x y ycalc diff bg pos ..."]
    out = ["file pbso4.qfw", "npts %d" % x.size, "peaks %d" % len(peaks)]
    for i in range(x.size):
        if i < len(peaks):
            tt, hkl = peaks[i]
            inten, fwhm, eta = 150.0 + 10 * i, 0.353, 0.25 + 0.01 * i
            lines.append("%10.4f %8.1f %8.1f %8.1f %8.1f %10.4f %8.1f %10.1f %8.4f %7.3f   (%d %d %d)" %
                         (x[i], y[i], yc[i], y[i] - yc[i], bg, tt, 0.0, inten, fwhm, eta, hkl[0], hkl[1], hkl[2]))
            out.append("peak %.4f | %d %d %d) Int.:%10.1f Fwhm:%8.2f Eta:%7.3f|" % (tt, hkl[0], hkl[1], hkl[2], inten, fwhm, eta))
        elif i == 200:
            lines.append("%10.4f %8.1f" % (x[i], y[i]))
            lines.append("%8.1f %8.1f %8.1f" % (yc[i], y[i] - yc[i], bg))
        else:
            lines.append("%10.4f %8.1f %8.1f %8.1f %8.1f" % (x[i], y[i], yc[i], y[i] - yc[i], bg))
    out.append("point 200 %.4f %.1f %.1f" % (x[200], y[200], round(yc[200], 1)))
    out.append("limits %.4f %.4f %.1f %.1f" % (x[0], x[-1], min(y.min(), np.round(yc, 1).min()), max(y.max(), np.round(yc, 1).max())))
    with open(os.path.join(DATA, "pbso4.qfw"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return out


def make_sc():
    cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="Pnma")
    ms = miller.build_set(cs, anomalous_flag=False, d_min=2.5)
    idx = list(ms.indices())[:5]
    stol = [0.5 / d for d in ms.unit_cell().d(ms.indices())][:5]
    lines = ["PbSO4 single crystal", " Sin(theta)/lambda  Fobs^2  Fcalc^2  sigma  dummy  h k l"]
    out = ["file pbso4_sc.prf"]
    for k, (h, s_) in enumerate(zip(idx, stol)):
        lines.append("%10.5f %10.2f %10.2f %8.2f %6.2f %4d %4d %4d" % (s_, 100.0 + 7 * k, 98.0 + 7 * k, 2.5, 0.0, h[0], h[1], h[2]))
        code = (h[2] + 128) + 256 * (h[1] + 128) + 65536 * (h[0] + 128) + 16777216 + 134217728
        out.append("mono %.5f %d | (%3d%3d%3d) ph: 1|" % (s_, code, h[0], h[1], h[2]))
    with open(os.path.join(DATA, "pbso4_sc.prf"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return out


def make_pdf():
    files = {"pbso4_1.dis": [("Pb-O", [(2.61, 2), (2.70, 4), (2.95, 2)])],
             "pbso4_2.dis": [("S-O", [(1.47, 2), (1.49, 1)]), ("O-O", [(2.39, 4), (2.42, 2)])]}
    for name, kinds in files.items():
        lines = ["distances of PbSO4", "Number of pair kinds: %d" % len(kinds), "counts"]
        lines += ["%8d" % len(d) for _, d in kinds]
        for kname, d in kinds:
            lines += ["----", "  %s  pairs" % kname, "  n   d   r  mult"]
            lines += ["%4d %8.4f %6.2f %4d" % (i + 1, dd, 0.1, m) for i, (dd, m) in enumerate(d)]
        with open(os.path.join(DATA, name), "w") as f:
            f.write("\n".join(lines) + "\n")
    r = 1.0 + 0.05 * np.arange(50)
    g = 0.0123 + 0.001 * np.sin(r)
    lines = ["PbSO4 pair distribution", "# R  G(r)", "Pairs Pb-O: pbso4_1.dis", "Pairs S-O and O-O: pbso4_2.dis",
             "Number of points: 50", "r G sigma Gcalc", "-----"]
    lines += ["%8.4f %10.6f %10.6f %10.6f" % (rr, gg, 0.0005, gg * 0.99) for rr, gg in zip(r, g)]
    out = ["file pbso4_pdf.prf", "point0 %.4f %.4f" % (r[0], g[0] * 1000)]
    for j, (name, kinds) in enumerate(files.items()):
        for k, (kname, d) in enumerate(kinds):
            for dd, m in d:
                out.append("pair %d %d %.4f | d=%8.4f %s mult=%4d|" % (j + 1, k + 1, dd, dd, kname, m))
    with open(os.path.join(DATA, "pbso4_pdf.prf"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return out


def make_fixed(name, phases, vectors):
    x, y = observed()
    refl = []
    for p in range(1, phases + 1):
        for tt, hkl in reflections(1.0 + 0.004 * (p - 1), 20.5, 39.5):
            refl.append((p, tt, hkl, 1 if (vectors and p == 2) else 0))
    yc = np.full(x.size, 180.0)
    for _, tt, _, _ in refl:
        yc += 400.0 * np.exp(-0.5 * ((x - tt) / 0.15) ** 2)
    yc = np.round(yc)
    ic = [sum(1 for r in refl if r[0] == p) for p in range(1, phases + 1)]
    nvk = [1 if (vectors and p == 2) else 0 for p in range(1, phases + 1)]

    def code(hkl, p):
        q = p if p <= 8 else 8 - p
        return (hkl[2] + 128) + 256 * (hkl[1] + 128) + 65536 * (hkl[0] + 128) + 16777216 + 134217728 * q

    def rows(values, per, f):
        return ["".join(f % v for v in values[i:i + per]) for i in range(0, len(values), per)]

    lines = ["PbSO4 fixed columns", "3111 fixed-column profile",
             "%8.3f%8.3f%8.5f%8d" % (x[-1], x[0], 0.05, 3),
             "%3d%7d%10.5f%10.5f%10.5f%10.5f%10.5f" % (phases, x.size, LAMBDA, LAMBDA, 0.0, 0.0, 0.0)]
    if phases <= 8:
        lines.append("".join("%5d" % v for v in ic + nvk))
    else:
        lines.append("".join("%5d" % v for v in ic[:8] + nvk[:8]))
        lines.append("".join("%5d" % v for v in ic[8:] + nvk[8:] + [0]))
    lines += rows(list(y), 8, "%7.0f ")
    lines += rows(list(yc), 8, "%7.0f ")
    lines += rows([code(r[2], r[0]) for r in refl], 8, "%10d")
    lines += rows([r[1] for r in refl], 10, "%8.3f")
    lines.append("%8d" % 1)
    lines.append("%8.2f%8.2f" % (30.0, 31.0))
    if vectors:
        lines.append("%10.5f%10.5f%10.5f" % (0.5, 0.0, 0.5))
        lines += rows([r[3] for r in refl], 24, "%3d")
    with open(os.path.join(DATA, name), "w") as f:
        f.write("\n".join(lines) + "\n")
    out = ["file " + name, "fixed %d %d %.3f %.3f" % (x.size, len(refl), x[0], x[-1])]
    for p, tt, hkl, kv in refl:
        if kv:
            label = " (%3d%3d%3d) ph:%2d, nvk[%7.4f%7.4f%7.4f]    Lambda: %2d" % (hkl[0], hkl[1], hkl[2], p, 0.5, 0.0, 0.5, 1)
        else:
            label = " (%3d%3d%3d) ph:%2d  Lambda: %2d" % (hkl[0], hkl[1], hkl[2], p, 1)
        out.append("fixedrefl %d %.3f %d |%s|" % (p, round(tt, 3), code(hkl, p), label))
    return out


def main():
    oracle = []
    oracle += make("pbso4_a.prf", "A", 3, (0.05, -0.02, 0.03), [(30.0, 31.0)],
                   "Title: PbSO4 D1A 3 phases TEMP: 295.5 Chi2: 2.35")
    oracle += make("pbso4_b.prf", "B", 12, (0.0, 0.0, 0.0), [(21.0, 21.5), (38.0, 38.5)],
                   "PbSO4 twelve phases Chi2: 4.1", vectors={2}, superspace=3, eight=True)
    oracle += make("pbso4_c.prf", "C", 3, (0.0, 0.0, 0.0), [], "PbSO4 layout C")
    with open(os.path.join(DATA, "kinds.oracle"), "w") as f:
        f.write("\n".join(make_qfw() + make_sc() + make_pdf() + make_fixed("pbso4_fix3.prf", 3, True) +
                           make_fixed("pbso4_fix10.prf", 10, False)) + "\n")
    with open(os.path.join(DATA, "prf.oracle"), "w") as f:
        f.write("\n".join(oracle) + "\n")


if __name__ == "__main__":
    main()
