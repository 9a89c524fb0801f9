#!/usr/bin/python3
"""Fixtures of the PDF refinement program's tests.

fcc Ni (X-rays) calculated by the numpy pair sum of make_pdf_fixtures.py at
a = 3.52, with a scale of 0.9 and Q damping 0.02, plus Gaussian noise of
sigma 0.05 (fixed seed), as a plain three-column table (r, G, sigma); the
job that starts the refinement at a = 3.50; and the least-squares solution
of the same residuals by scipy.optimize.least_squares on the numpy model,
which the program's refinement is compared with.

Run once with /usr/bin/python3 (python3-numpy, -scipy, -gemmi); the outputs
are committed under programs/pdf/tests/data/refine/.
"""
import os
import sys

import numpy as np
from scipy.optimize import least_squares

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pdf_fixtures as mk  # noqa: E402

OUT = os.path.join(mk.OUT, "refine")
SIGMA = 0.05


def ni_case(a, damp):
    return dict(name="ni", title="fcc nickel", structure=lambda: mk.structure_by_hand(
        (a, a, a, 90, 90, 90), "F m -3 m", [("Ni", "Ni", (0, 0, 0))]),
        biso={"Ni": 0.5}, radiation="X", rng=(1.0, 0.01, 10.0), damp=damp)


def model(p):
    a, scale, damp = p
    r, G, _, _ = mk.calc(ni_case(a, damp))
    return r, scale * G


def main():
    os.makedirs(OUT, exist_ok=True)
    r, G = model((3.52, 0.9, 0.02))
    rng = np.random.default_rng(20161001)
    obs = G + rng.normal(0.0, SIGMA, G.shape)
    with open(os.path.join(OUT, "ni_obs.dat"), "w") as f:
        for k in range(len(r)):
            f.write("%.4f %.6f %.4f\n" % (r[k], obs[k], SIGMA))
    job = ["PATTERN_1 1.0", "TITLE fcc nickel observed", "RADIATION X-rays", "PDF_RANGE 1.0 0.01 10",
           "PDFGETFILE ni_obs.dat", "PDFFORMAT free", "SCALE_FACTOR 1.0", "DAMP 0.01", "GLOBAL_ITERATIONS 3",
           "PHASE_1 1.0", "TITLE fcc nickel", "cell 3.5000 3.5000 3.5000 90.000 90.000 90.000", "spgr F m -3 m",
           "atom Ni Ni 0.00000 0.00000 0.00000 0.5000 0.020833",
           "GVARY Scalef_01 Qdamp_01 Cell"]
    with open(os.path.join(OUT, "ni_refine.qbf"), "w") as f:
        f.write("\n".join(job) + "\n")

    def residuals(p):
        return (obs - model(p)[1]) / SIGMA

    sol = least_squares(residuals, x0=(3.50, 1.0, 0.01), method="lm", xtol=1e-12, ftol=1e-12)
    chi2 = float((sol.fun ** 2).sum() / (len(obs) - 3))
    with open(os.path.join(OUT, "ni_scipy.txt"), "w") as f:
        f.write("# scipy.optimize.least_squares on the numpy model: a scale damp reduced-chi2\n")
        f.write("%.6f %.6f %.6f %.6f\n" % (sol.x[0], sol.x[1], sol.x[2], chi2))
    print("scipy:", sol.x, chi2)


if __name__ == "__main__":
    main()
