#!/usr/bin/python3
"""scipy's MINPACK lm (numerical Jacobian) on the peak-fit benchmark problem
of bench/bench_vireo2006_fit.cpp: 40 pseudo-Voigt peaks over 4,000 points,
86 free parameters (40 positions, 40 intensities, U, V, W, Eta0, two
background heights), the same data formula, weights and start.  Prints
"scipy_fit_s=<median seconds> chi2=<reduced chi-square>".

    tools/bench_vireo2006_fit_scipy.py [repetitions]
"""
import sys
import time
import os
import sys
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vireo2006_pv import pv  # noqa: E402
from scipy.optimize import least_squares

NPK, NPT = 40, 4000
X0, X1 = 9.99, 90.0
x = (np.float32(10.0) + np.float32(0.02) * np.arange(NPT, dtype=np.float32)).astype(float)
pos0 = 12.0 + 1.9 * np.arange(NPK)
int0 = 500.0 + 20.0 * np.arange(NPK)



def model(p):
    U, V, W, eta0, b0, b1 = p[:6]
    y = b0 + (b1 - b0) * (x - X0) / (X1 - X0)
    for k in range(NPK):
        ps, I = p[6 + 2 * k], p[7 + 2 * k]
        t = np.tan(ps * 0.5 / 57.29578)
        H = np.sqrt(abs((U * t + V) * t + W))
        # The same peak window as the program's model: 40 FWHM each side.
        lo, hi = np.searchsorted(x, [ps - 40 * H, ps + 40 * H])
        y[lo:hi] += I * pv(x[lo:hi], ps, H, max(eta0, 1e-6))
    return y


true = np.concatenate([[0.01, -0.005, 0.01, 0.4, 100.0, 80.0], np.ravel(np.column_stack([pos0, int0]))])
y = model(true)
y = y + 0.5 * np.sqrt(y) * np.sin(12.9898 * np.arange(NPT))
sig = np.sqrt(y)
start = np.concatenate([[0.01, -0.005, 0.01, 0.4, 100.0, 80.0],
                        np.ravel(np.column_stack([pos0 + 0.01, int0 * 1.1]))])


def run():
    t0 = time.perf_counter()
    r = least_squares(lambda p: (y - model(p)) / sig, start, method="lm", xtol=1e-5, ftol=1e-5)
    return time.perf_counter() - t0, float(np.sum(r.fun ** 2) / (NPT - len(start)))


reps = int(sys.argv[1]) if len(sys.argv) > 1 else 3
times = []
for _ in range(reps):
    t, chi2 = run()
    times.append(t)
print("scipy_fit_s=%.4f chi2=%.6f" % (float(np.median(times)), chi2))
