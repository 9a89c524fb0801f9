#!/usr/bin/python3
"""Times scipy.optimize.least_squares(method="lm") on the benchmark problem of
bench/bench_lsq.cpp: six Gaussian peaks on a linear background (20
parameters) fitted to 10,000 observations, from the same start, with the
analytic Jacobian and with forward differences.  Residuals and Jacobian are
vectorised with numpy, in double precision.

    /usr/bin/python3 tools/bench_lsq_scipy.py [repetitions]

Prints, per variant, the best and the median wall time of the repetitions,
the evaluation counts and the final cost.
"""
import statistics
import sys
import time

import numpy as np
import scipy
from scipy.optimize import least_squares

N_OBS = 10000
N_PEAKS = 6


def model(x, p):
    y = p[3 * N_PEAKS] + p[3 * N_PEAKS + 1] * x
    for k in range(N_PEAKS):
        u = (x - p[3 * k + 1]) / p[3 * k + 2]
        y = y + p[3 * k] * np.exp(-0.5 * u * u)
    return y


def problem():
    truth, start = [], []
    for k in range(N_PEAKS):
        truth += [100.0 + 20.0 * k, 10.0 + 15.0 * k, 1.0 + 0.3 * k]
        start += [90.0 + 20.0 * k, 10.4 + 15.0 * k, 1.2 + 0.3 * k]
    truth += [5.0, 0.02]
    start += [4.0, 0.0]
    i = np.arange(N_OBS, dtype=np.float32)
    x = (np.float32(0.01) * i).astype(np.float32)
    y32 = model(x.astype(np.float32), np.array(truth, dtype=np.float32)).astype(np.float32)
    y32 = (y32 + np.float32(0.5) * np.sin(np.float32(12.9898) * i)).astype(np.float32)
    return x.astype(float), y32.astype(float), np.array(start)


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    x, y, start = problem()

    def fun(p):
        return y - model(x, p)

    def jac(p):
        j = np.empty((N_OBS, 3 * N_PEAKS + 2))
        for k in range(N_PEAKS):
            h, c, s = p[3 * k], p[3 * k + 1], p[3 * k + 2]
            u = (x - c) / s
            e = np.exp(-0.5 * u * u)
            j[:, 3 * k] = -e
            j[:, 3 * k + 1] = -h * e * u / s
            j[:, 3 * k + 2] = -h * e * u * u / s
        j[:, 3 * N_PEAKS] = -1.0
        j[:, 3 * N_PEAKS + 1] = -x
        return j

    print("scipy %s, numpy %s" % (scipy.__version__, np.__version__))
    for name, kw in (("analytic", {"jac": jac}), ("2-point", {"jac": "2-point"})):
        times = []
        for _ in range(reps):
            t0 = time.perf_counter()
            r = least_squares(fun, start, method="lm", **kw)
            times.append(time.perf_counter() - t0)
        print("%-9s best %8.1f ms  median %8.1f ms  nfev %4d  njev %s  cost %.6g  status %d"
              % (name, 1e3 * min(times), 1e3 * statistics.median(times), r.nfev, r.njev,
                 r.cost, r.status))


if __name__ == "__main__":
    main()
