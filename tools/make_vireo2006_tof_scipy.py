#!/usr/bin/python3
"""Independent fit of the time-of-flight peak model of vireo-2006.

A realistic pattern: the three back-to-back-exponential pseudo-Voigt peaks
of model_tof_voigt.txt (tools/make_vireo2006_peakfit_models.py) with
Poisson counting noise (fixed seed).  From a start with shifted positions,
raised intensities and a wider Gaussian term, scipy.optimize.least_squares
(MINPACK lm) fits the three background heights, sig-1 and the positions and
intensities, weights 1/variance with variance = counts.  The range ends are
one channel outside the data, as the fit's own range rule needs them.

Writes programs/vireo2006/tests/data/peakfit/tof_noisy.txt (the job at its
start and the noisy pattern, in the layout of the model files) and
tof_scipy_fit.txt ("result chi2 points", then per peak "peak position sd
intensity").  Run once; the files are committed.
"""
import os
import sys
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_vireo2006_peakfit_models import OUT, tof_model, write  # noqa: E402
from scipy.optimize import least_squares


def main():
    f32 = lambda a: np.array(a, dtype=np.float32).astype(np.float64)
    d2tof = 7000.0
    truth = f32([0.08, 0.03, 0.0, 50.0, 10.0, 0.3, 20, 25, 18,
                 10000, 5000, 0, 0, 0, 0, 12000, 3000, 5.0, 0.01, -0.005, 0.0, 15000, 8000, 0, 0, 0, 0.1])
    x = f32(np.arange(9000.0, 16000.0 + 1e-6, 2.0))
    rng = np.random.default_rng(20261219)
    y = f32(rng.poisson(tof_model(x, truth, 3, f32([9000.0, 12500.0, 16000.0]), d2tof, True)))
    bx = f32([8999.0, 12500.0, 16001.0])
    start = truth.copy()
    start[3] = 60.0
    for k in range(3):
        start[9 + 6 * k] += 3.0
        start[10 + 6 * k] *= 1.1
    write("tof_noisy.txt", "tof d2tof %r nbac 3" % d2tof, bx, start, x, y)

    free = [3, 6, 7, 8] + [9 + 6 * k + j for k in range(3) for j in (0, 1)]
    sig = np.sqrt(y)
    sig[sig < 1e-5] = 10.0

    def resid(q):
        p = start.copy()
        p[free] = q
        return (y - tof_model(x, p, 3, bx, d2tof, True)) / sig

    res = least_squares(resid, start[free], method="lm", xtol=1e-12, ftol=1e-12, gtol=1e-12, max_nfev=20000)
    m, n = len(y), len(free)
    chi2 = float(np.sum(res.fun ** 2) / (m - n))
    cov = np.linalg.inv(res.jac.T @ res.jac) * chi2
    sd = np.sqrt(np.diag(cov))
    out = ["result %.8g %d" % (chi2, m)]
    for k in range(3):
        i = 4 + 2 * k
        out.append("peak %.8g %.8g %.8g" % (res.x[i], sd[i], res.x[i + 1]))
    print(chi2, res.x[:4], res.status)
    with open(os.path.join(OUT, "tof_scipy_fit.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
