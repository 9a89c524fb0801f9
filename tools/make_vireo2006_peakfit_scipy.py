#!/usr/bin/python3
"""Independent fits of the constant-wavelength peak model of vireo-2006.

For two real patterns of the test data (neutron.dat, PbSO4 at 1.909 A, from
objcryst-fox; SiC_Zn.dat from fityk) a range of a few isolated peaks is
fitted with scipy.optimize.least_squares (MINPACK lm) on the same model and
from the same start as the test: pseudo-Voigt peaks of Caglioti width
sqrt(W) (U = V = 0: a few neighbouring peaks do not fix the angle
dependence) and mixing Eta0, one wavelength, no asymmetry, a straight
background between the range ends; free: W, Eta0, the two background
heights, the positions and the intensities.  The weights are
1/variance with variance = counts (sigma 10 where the counts are 0).

Writes programs/vireo2006/tests/data/peakfit/scipy_fits.txt, one block per
case: the case line (file, range, W start, Eta0 start), the start peaks
(position intensity), then "result chi2" and per peak the fitted position
and its standard deviation.  Run once; the file is committed.
"""
import os
import sys
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vireo2006_pv import pv  # noqa: E402
from scipy.optimize import least_squares

HERE = os.path.dirname(__file__)
DATA = os.path.join(HERE, "..", "programs", "vireo2006", "tests", "data")


def load(name):
    path = os.path.join(DATA, name)
    if name == "neutron.dat":
        lines = open(path).read().split("\n")
        a, s = map(float, lines[0].split()[:2])
        y = np.array([float(v) for line in lines[1:] for v in line.split()])
        return np.float32(a + s * np.arange(len(y))).astype(float), y
    d = np.loadtxt(path)
    return d[:, 0], d[:, 1]



def model(p, x, x0, x1, npk):
    W, eta0, b0, b1 = p[:4]
    U = V = 0.0
    y = b0 + (b1 - b0) * (x - x0) / (x1 - x0)
    for k in range(npk):
        pos, I = p[4 + 2 * k], p[5 + 2 * k]
        th = pos * 0.5 / 57.29578
        t = np.tan(th)
        H = np.sqrt(abs((U * t + V) * t + W))
        e = max(eta0, 1e-6)
        win = np.abs(2 * (x - pos) / H) < 80
        y = y + np.where(win, I * pv(x, pos, H, e), 0.0)
    return y


CASES = [
    ("neutron.dat", 31.5, 42.5, 0.09, 0.1, [(33.2, 260.0), (36.9, 380.0), (40.35, 380.0), (41.4, 200.0)]),
    ("SiC_Zn.dat", 34.5, 45.0, 0.02, 0.3, [(36.4, 40.0), (38.94, 30.0), (43.2, 150.0)]),
]


def main():
    out = []
    for name, x0, x1, w0, e0, peaks in CASES:
        x, y = load(name)
        sel = (x > x0) & (x < x1)
        xs, ys = x[sel], y[sel]
        sig = np.sqrt(ys)
        sig[sig < 1e-5] = 10.0
        # Background start: the counts at the range ends.
        b0 = float(y[np.argmin(abs(x - x0))])
        b1 = float(y[np.argmin(abs(x - x1))])
        p0 = [w0, e0, b0, b1]
        for pos, I in peaks:
            p0 += [pos, I]
        res = least_squares(lambda p: (ys - model(p, xs, x0, x1, len(peaks))) / sig, p0, method="lm",
                            xtol=1e-12, ftol=1e-12, gtol=1e-12, max_nfev=20000)
        m, n = len(ys), len(p0)
        chi2 = float(np.sum(res.fun ** 2) / (m - n))
        cov = np.linalg.inv(res.jac.T @ res.jac) * chi2
        sd = np.sqrt(np.diag(cov))
        out.append("case %s %r %r %r %r %r %r" % (name, x0, x1, w0, e0, b0, b1))
        out.append("start " + " ".join("%r %r" % pk for pk in peaks))
        out.append("result %.8g %d" % (chi2, m))
        for k in range(len(peaks)):
            out.append("peak %.8g %.8g %.8g" % (res.x[4 + 2 * k], sd[4 + 2 * k], res.x[5 + 2 * k]))
        print(name, chi2, res.x[:4], res.status)
    with open(os.path.join(DATA, "peakfit", "scipy_fits.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
