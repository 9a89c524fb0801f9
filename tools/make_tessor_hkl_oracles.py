#!/usr/bin/python3
"""Oracles of the calculator's reflection-file tests, from thpp.hkl read with
the cell and wavelength of thpp.ins:

  thpp_numpy.txt  the summary lines and the statistics tables that the
                  reading prints, computed by an independent single-precision
                  (numpy float32) re-implementation of the documented
                  formulas and layouts: reciprocal metric, sin(theta)/lambda,
                  d, theta, the counters, sums and ranges, summed in file
                  order as single-precision sums;
  thpp_cctbx_d.txt  h k l and d (angstrom) of every distinct reflection of
                  the file from cctbx uctbx.unit_cell.d (double precision).

    tools/make_tessor_hkl_oracles.py   (run from the project's root)
"""
import numpy as np
from cctbx import uctbx

DATA = "programs/tessor/tests/data/reflections/"
CELL = (6.9196, 14.5749, 9.7248, 90.0, 90.637, 90.0)
WAVE = 0.71073
F = np.float32


def read_hkl(name):
    refl = []
    for line in open(name):
        h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
        if h == 0 and k == 0 and l == 0:
            break
        refl.append((h, k, l, F(float(line[12:20])), F(float(line[20:28]))))
    return refl


def reciprocal(cell):
    a, b, c = F(cell[0]), F(cell[1]), F(cell[2])
    pi = F(3.1415927)
    al, be, ga = (F(x) * pi / F(180) for x in cell[3:])
    ca, cb, cg = np.cos(al), np.cos(be), np.cos(ga)
    sa, sb, sg = np.sin(al), np.sin(be), np.sin(ga)
    V = a * b * c * np.sqrt(F(1) - ca * ca - cb * cb - cg * cg + F(2) * ca * cb * cg)
    return (b * c * sa / V, c * a * sb / V, a * b * sg / V,
            (cb * cg - ca) / (sb * sg), (ca * cg - cb) / (sa * sg), (ca * cb - cg) / (sa * sb))


def derived(refl, rec):
    ast, bst, cst, cas, cbs, cgs = rec
    out = []
    for h, k, l, f2, s in refl:
        h_, k_, l_ = F(h), F(k), F(l)
        q = (h_ * h_ * ast * ast + k_ * k_ * bst * bst + l_ * l_ * cst * cst +
             F(2) * (h_ * k_ * ast * bst * cgs + h_ * l_ * ast * cst * cbs + k_ * l_ * bst * cst * cas))
        stl = np.sqrt(q) / F(2)
        d = F(1) / (F(2) * stl)
        x = F(WAVE) / (F(2) * d)
        th = np.arcsin(x) * F(180) / F(3.1415927) if x * x < F(1) else F(90)
        out.append((stl, d, th))
    return out


def pc(n, total):
    return F(n) * F(100) / F(total)


def main():
    refl = read_hkl(DATA + "thpp.hkl")
    n = len(refl)
    der = derived(refl, reciprocal(CELL))
    lines = []
    # Summary (the reading keeps negative intensities as read).
    n2 = sum(1 for r in refl if r[3] >= F(2) * r[4])
    n3 = sum(1 for r in refl if r[3] >= F(3) * r[4])
    nneg = sum(1 for r in refl if r[3] < F(0.00001))
    lines.append("  >> Total number of reflections:          %8d" % n)
    lines.append("  >> Number of reflections with I/sig > 2.: %8d  (%6.2f%%)" % (n2, pc(n2, n)))
    lines.append("  >> Number of reflections with I/sig > 3.: %8d  (%6.2f%%)" % (n3, pc(n3, n)))
    lines.append("  >> Number of reflections with I < 0.    : %8d  (%6.2f%%)" % (nneg, pc(nneg, n)))
    for name, j in (("h", 0), ("k", 1), ("l", 2)):
        vals = [r[j] for r in refl]
        lines.append("                           . %s_min, %s_max: %4d  %4d" % (name, name, min(vals), max(vals)))
    sig = [max(r[4], F(0.01)) for r in refl]
    sf = ss = sr = F(0)
    for r, s in zip(refl, sig):
        sf += r[3]
        ss += s
        sr += r[3] / s
    f2 = [r[3] for r in refl]
    lines.append("                           . Max. of intensity: %15.2f" % max(f2))
    lines.append("                           . Min. of intensity: %15.2f" % min(f2))
    lines.append("                           . <F2>             : %15.2f" % (sf / F(n)))
    lines.append("                           . <sig>            : %15.2f" % (ss / F(n)))
    lines.append("                           . <F2/sig>         : %15.2f" % (sr / F(n)))
    lines.append("                           . <F2>/<sig>       : %15.2f" % (sf / ss))
    stl = [x[0] for x in der]
    d = [x[1] for x in der]
    th = [x[2] for x in der]
    lines.append("                           . STL_min, STL_max (A-1)     :  %6.3f  %6.3f" % (min(stl), max(stl)))
    lines.append("                           . d_min, d_max (A)           :  %6.3f  %6.3f" % (min(d), max(d)))
    lines.append("                           . theta_min, theta_max (deg.):  %6.2f  %6.2f" % (min(th), max(th)))
    # F2/sig thresholds.
    ratio = [r[3] / s for r, s in zip(refl, sig)]
    labels = ["         . F2/sig >= 10.: ", "         . F2/sig >=  5.: ", "         . F2/sig >=  4.: ",
              "         . F2/sig >=  3.: ", "         . F2/sig >=  2.: ", "         . F2/sig >=  1.: "]
    for lab, t in zip(labels, (10, 5, 4, 3, 2, 1)):
        c = sum(1 for x in ratio if x >= F(t))
        lines.append("%s%8d  (%7.3f %%)" % (lab, c, pc(c, n)))
    c = sum(1 for x in ratio if x < F(1))
    lines.append("         . F2/sig  <  1.: %8d  (%7.3f %%)" % (c, pc(c, n)))
    c = sum(1 for x in f2 if x < F(0.0001))
    lines.append("         .     F2  <  0.: %8d  (%7.3f %%)" % (c, pc(c, n)))
    # F2/F2max bands and their running totals.
    fmax = max(f2)
    bands = [0] * 11
    for x in f2:
        q = x / fmax
        for j in range(10):
            if q > F(9 - j) / F(10):
                bands[j] += 1
                break
        else:
            bands[10] += 1
    for j in range(10):
        lines.append("         . %.1f >=  F2/F2_max > %.1f: %8d (%7.3f %%)" % ((10 - j) / 10, (9 - j) / 10, bands[j],
                                                                              pc(bands[j], n)))
    lines.append("         . 0.0 <=  F2/F2_max      : %8d (%7.3f %%)" % (bands[10], pc(bands[10], n)))
    total = F(0)
    for j in range(10):
        total += pc(bands[j], n)
        lines.append("         . F2/F2_max > 0.%d: %7.3f %%" % (9 - j, total))
    lines.append("         . F2/F2_max < 0.0: %7.3f %%" % pc(bands[10], n))

    def shell_lines(members, text, width):
        cnt = len(members)
        s_f = s_r = F(0)
        lo, hi = F(1e9), F(-1e9)
        for i in members:
            s_f += f2[i]
            s_r += ratio[i]
            lo, hi = min(lo, f2[i]), max(hi, f2[i])
        return "%s%s%8d (%7.3f %%)     %9.2f     %9.2f     %9.2f     %9.2f" % (
            text, " " * width, cnt, pc(cnt, n), s_f / F(cnt), lo, hi, s_r / F(cnt))

    # sin(theta)/lambda ranges.
    def srng(x):
        for q in range(15):
            if x < F(q + 1) / F(10):
                return q
        return -1
    for r in range(15):
        members = [i for i in range(n) if srng(stl[i]) == r]
        if members:
            lines.append(shell_lines(members, "         %5.2f -- %5.2f" % (r / 10, (r + 1) / 10), 2))
    # theta ranges.
    lim = [5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60]
    for r in range(12):
        def rng(t):
            for j, x in enumerate(lim):
                if t < F(x):
                    return j
            return 11
        members = [i for i in range(n) if rng(th[i]) == r]
        if members:
            if r < 11:
                text = "         %5.2f -- %5.2f" % (0 if r == 0 else lim[r - 1], lim[r])
            else:
                text = ("         %5.2f --      " % 60)[:22]
            lines.append(shell_lines(members, text, 2))
    # d ranges of equal widths (block A of the d statistics).
    dmin, dmax = min(d), max(d)
    w = dmax - dmin
    def drng(x):
        for k in range(1, 10):
            if x <= dmin + F(k) * F(0.1) * w:
                return k - 1
        return 9
    for r in range(10):
        members = sorted((i for i in range(n) if drng(d[i]) == r), key=lambda i: d[i])
        if members:
            text = "        %5.2f -- %5.2f" % (d[members[0]], d[members[-1]])
            lines.append(shell_lines(members, text, 3))
    with open(DATA + "thpp_numpy.txt", "w") as f:
        f.write("# Lines that reading thpp.hkl with the cell and wavelength of thpp.ins prints:\n"
                "# tools/make_tessor_hkl_oracles.py (numpy float32 re-implementation)\n")
        f.write("\n".join(lines) + "\n")
    cell = uctbx.unit_cell(CELL)
    seen = {}
    for h, k, l, _, _ in refl:
        seen.setdefault((h, k, l), cell.d((h, k, l)))
    with open(DATA + "thpp_cctbx_d.txt", "w") as f:
        f.write("# h k l d(angstrom) of the reflections of thpp.hkl in the cell of thpp.ins, cctbx\n"
                "# uctbx.unit_cell.d: tools/make_tessor_hkl_oracles.py\n")
        for (h, k, l), dv in sorted(seen.items()):
            f.write("%d %d %d %.6f\n" % (h, k, l, dv))


if __name__ == "__main__":
    main()
