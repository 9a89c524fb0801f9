#!/usr/bin/python3
"""The oracle of vireo's constant-wavelength fit: a pseudo-Voigt job of 10
peaks on 5,000 points made with numpy (single wavelength, no asymmetry,
a straight background, per-peak position, intensity, FWHM and eta) and
fitted with scipy.optimize.least_squares from the job's start values.

Writes, in programs/vireo/tests/data/farrow/:
  oracle.dat   the pattern (2theta, counts, sigma)
  oracle.pik   the job file that starts the program's fit from the same values
  oracle_scipy.txt  per peak: position, intensity, FWHM, eta and their
               standard deviations from scipy (covariance scaled by the
               reduced chi-square), then the reduced chi-square.
With --time [reps] it only times the scipy fit and prints
"scipy_fit_s=<median seconds> nfev=<evaluations>".

    tools/make_vireo_farrow_oracle.py [--time [reps]]
"""
import os
import sys
import time

import numpy as np
from scipy.optimize import least_squares

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vireo2006_pv import pv  # noqa: E402

NPK, NPT = 10, 5000
X0 = 10.0
STEP = 0.02
x = X0 + STEP * np.arange(NPT)
X1 = x[-1]
pos = np.array([14.2, 22.7, 31.05, 38.9, 47.3, 55.8, 63.25, 72.6, 84.1, 101.4])
inten = np.array([900.0, 2500.0, 1400.0, 4200.0, 700.0, 3100.0, 1800.0, 1200.0, 2600.0, 1500.0])
fwhm = np.array([0.08, 0.09, 0.10, 0.11, 0.12, 0.13, 0.14, 0.16, 0.18, 0.22])
eta = np.array([0.25, 0.30, 0.35, 0.40, 0.45, 0.50, 0.55, 0.60, 0.65, 0.70])
B0, B1 = 60.0, 35.0


def model(p):
    b0, b1 = p[0], p[1]
    y = b0 + (b1 - b0) * (x - X0) / (X1 - X0)
    for k in range(NPK):
        ps, I, H, e = p[2 + 4 * k: 6 + 4 * k]
        y = y + I * pv(x, ps, H, e)
    return y


truth = np.concatenate([[B0, B1], np.ravel(np.column_stack([pos, inten, fwhm, eta]))])
rng = np.random.default_rng(20261219)
ytrue = model(truth)
y = np.round(ytrue + rng.normal(0.0, np.sqrt(ytrue)), 1)
sig = np.sqrt(np.maximum(y, 1.0))
start = np.concatenate([[55.0, 40.0],
                        np.ravel(np.column_stack([pos + 0.01, inten * 0.9, fwhm * 1.1, np.full(NPK, 0.5)]))])


def fit():
    return least_squares(lambda p: (y - model(p)) / sig, start, method="lm", xtol=1e-8, ftol=1e-8)


if len(sys.argv) > 1 and sys.argv[1] == "--time":
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    times, nfev = [], 0
    for _ in range(reps):
        t0 = time.perf_counter()
        r = fit()
        times.append(time.perf_counter() - t0)
        nfev = r.nfev
    print("scipy_fit_s=%.4f nfev=%d" % (float(np.median(times)), nfev))
    sys.exit(0)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs", "vireo", "tests", "data", "farrow")
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "oracle.dat"), "w") as f:
    for xi, yi, si in zip(x, y, sig):
        f.write("%10.4f %10.1f %10.4f\n" % (xi, yi, si))
with open(os.path.join(out, "oracle.pik"), "w") as f:
    f.write("Ten pseudo-Voigt peaks made with numpy\n")
    f.write("! Ang_init   Ang_fin  Nbac Npeak  Ncyc  Inte  Inst  Jobt  Cont Weight Corr Constr  Percent   IRF\n")
    f.write("%10.4f%10.4f     2    10    30     1    10     2     0     0    50      0      0.0     0\n" % (X0, X1))
    f.write("   1.540560   1.540560  <=  Lambda1 & Lambda2\n")
    f.write("!  Global Profile Parameters:\n")
    for _ in range(9):
        f.write("        0.000000     0\n")
    f.write("!  Background Parameters:\n")
    f.write("%14.4f%14.4f     1\n" % (X0, start[0]))
    f.write("%14.4f%14.4f     1\n" % (X1, start[1]))
    f.write("!  Reflection Parameters:\n")
    for k in range(NPK):
        ps, I, H, e = start[2 + 4 * k: 6 + 4 * k]
        f.write("%14.6f%14.2f%14.6f%14.6f  1  1  1  1\n" % (ps, I, H, e))
r = fit()
dof = NPT - len(start)
chi2 = float(np.sum(r.fun ** 2) / dof)
J = r.jac
cov = np.linalg.inv(J.T @ J) * chi2
sd = np.sqrt(np.diag(cov))
with open(os.path.join(out, "oracle_scipy.txt"), "w") as f:
    f.write("# scipy.optimize.least_squares (lm) %s, numpy %s: per peak position intensity fwhm eta, "
            "then their standard deviations\n" % (__import__("scipy").__version__, np.__version__))
    for k in range(NPK):
        v = r.x[2 + 4 * k: 6 + 4 * k]
        s = sd[2 + 4 * k: 6 + 4 * k]
        f.write("%.6f %.4f %.6f %.6f %.6f %.4f %.6f %.6f\n" % (*v, *s))
    f.write("chi2 %.6f nfev %d\n" % (chi2, r.nfev))
print("chi2 %.4f nfev %d" % (chi2, r.nfev))
