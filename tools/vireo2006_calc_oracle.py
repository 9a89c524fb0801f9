#!/usr/bin/python3
"""Smoothed and combined profiles of the vireo2006 test patterns, by numpy.

Writes programs/vireo2006/tests/data/calc.oracle and the efficiency file
calc_shift.eff.  Each oracle line is "case index x y" (index 1-based) for
sampled points of the result:
  five_xray        five-point formula (-3 12 17 12 -3)/35 on xray.dat
  fourier5_xray    Fourier low-pass, window 5 points, on xray.dat
  fourier1_x100    window 1 on the first 100 points of xray.dat (pads to 128)
  fourier25_neut   window 25 on neutron.dat
  sum_sic          T300 + T400 + T500 of the SiC series
  aver_sic         their mean
  diff_sic         T550 - T300
  eff_neut         neutron.dat divided by calc_shift.eff and shifted in x
The Fourier filter: the pattern padded with zeros to L, the first power of
two with 2L >= 2n + 2 pts; numpy.fft.rfft; frequency j (1..L/2-1) damped
by max(0, 1 - (pts j / 2L)^2), the highest by max(0, 1 - pts^2/4), the
mean kept; numpy.fft.irfft; the end points copy their neighbours.  Run
once with /usr/bin/python3 (python3-numpy) from the project root.
"""
import io
import os

import numpy as np

DATA = os.path.join("programs", "vireo2006", "tests", "data")


def range_line_pattern(name, skip=0):
    with open(os.path.join(DATA, name)) as f:
        for _ in range(skip):
            f.readline()
        first = f.readline().split()
        start, step = float(first[0]), float(first[1])
        counts = np.loadtxt(io.StringIO(f.read().replace("\n", " ")), ndmin=1)
    return start + step * np.arange(counts.size), counts


def five(y):
    out = y.copy()
    for i in range(2, y.size - 2):
        out[i] = (-3 * y[i - 2] + 12 * y[i - 1] + 17 * y[i] + 12 * y[i + 1] - 3 * y[i + 2]) / 35.0
    return out


def fourier(y, pts):
    n = y.size
    m = 2
    while m < int(2 * n + 2 * pts):
        m *= 2
    length = m // 2
    w = np.zeros(length)
    w[:n] = y
    f = np.fft.rfft(w)
    j = np.arange(f.size, dtype=float)
    g = np.maximum(0.0, 1.0 - (pts * j / m) ** 2)
    g[0] = 1.0
    g[-1] = max(0.0, 1.0 - 0.25 * pts * pts)
    s = np.fft.irfft(f * g, length)[:n]
    s[0] = s[1]
    s[-1] = s[-2]
    return s


def sample(n):
    idx = set(range(0, n, max(1, n // 60))) | {0, 1, 2, n - 3, n - 2, n - 1}
    return sorted(i for i in idx if 0 <= i < n)


def main():
    out = []

    def emit(case, x, y):
        for i in sample(y.size):
            out.append("%s %d %.6f %.7g" % (case, i + 1, x[i], y[i]))

    xx, xy = range_line_pattern("xray.dat")
    nx, ny = range_line_pattern("neutron.dat")
    emit("five_xray", xx, five(xy))
    emit("fourier5_xray", xx, fourier(xy, 5))
    emit("fourier1_x100", xx[:100], fourier(xy[:100], 1))
    emit("fourier25_neut", nx, fourier(ny, 25))

    sic = {t: range_line_pattern("sic_series_T%d.dat" % t, 2) for t in (300, 400, 500, 550)}
    total = sic[300][1] + sic[400][1] + sic[500][1]
    emit("sum_sic", sic[300][0], total)
    emit("aver_sic", sic[300][0], total / 3.0)
    emit("diff_sic", sic[550][0], sic[550][1] - sic[300][1])

    k = np.arange(1, 501)
    shift = 0.01 * np.sin(k / 7.0)
    eff = 1.0 + 0.3 * np.cos(k / 11.0)
    eff[99] = 0.00005  # too small: taken as 1
    with open(os.path.join(DATA, "calc_shift.eff"), "w") as f:
        f.write("! efficiencies and x-shifts of the first 500 points\n")
        for i in range(500):
            f.write("%5d%14.5f%14.5f\n" % (k[i], shift[i], eff[i]))
    e = np.round(eff, 5)
    t = np.round(shift, 5)
    e[e < 1.0e-4] = 1.0
    y = ny.copy()
    x = nx.copy()
    y[:500] /= e
    x[:500] += t
    emit("eff_neut", x, y)

    with open(os.path.join(DATA, "calc.oracle"), "w") as f:
        f.write("# made by tools/vireo2006_calc_oracle.py (numpy)\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
