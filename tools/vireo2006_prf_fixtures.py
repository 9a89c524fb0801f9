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


def main():
    oracle = []
    oracle += make("pbso4_a.prf", "A", 3, (0.05, -0.02, 0.03), [(30.0, 31.0)],
                   "Title: PbSO4 D1A 3 phases TEMP: 295.5 Chi2: 2.35")
    oracle += make("pbso4_b.prf", "B", 12, (0.0, 0.0, 0.0), [(21.0, 21.5), (38.0, 38.5)],
                   "PbSO4 twelve phases Chi2: 4.1", vectors={2}, superspace=3, eight=True)
    oracle += make("pbso4_c.prf", "C", 3, (0.0, 0.0, 0.0), [], "PbSO4 layout C")
    with open(os.path.join(DATA, "prf.oracle"), "w") as f:
        f.write("\n".join(oracle) + "\n")


if __name__ == "__main__":
    main()
