#!/usr/bin/python3
"""Independent values for the time-of-flight peak model of vireo.

The peak is a pair of back-to-back exponentials (rise alpha for t < 0,
decay beta for t > 0, unit area) convolved with a pseudo-Voigt of full
width H (Gaussian of variance H^2 / (8 ln 2), Lorentzian of the same full
width, mixed by eta).  Here the convolution is integrated numerically with
scipy.integrate.quad, and the derivatives are central differences of that
integral; erfc and exp(z) E1(z) come from scipy.special.

Writes programs/vireo/tests/data/tof_model_oracle.txt, one case a line:
  erfc X VALUE
  e1 RE IM VALUE_RE VALUE_IM           exp(z) E1(z)
  prof DT ALPHA BETA H ETA LOR VALUE D_ALPHA D_BETA D_DT D_H D_ETA
(LOR 0: the Gaussian part alone.)  Run once; the file is committed.
"""
import math
import os

import numpy as np
from scipy import integrate, special

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs", "vireo", "tests", "data",
                   "tof_model_oracle.txt")
LN2 = math.log(2.0)


def pv(x, h, eta, lor):
    s2 = h * h / (8.0 * LN2)
    g = math.exp(-x * x / (2.0 * s2)) / math.sqrt(2.0 * math.pi * s2)
    if not lor:
        return g
    lo = (2.0 / (math.pi * h)) / (1.0 + 4.0 * x * x / (h * h))
    return eta * lo + (1.0 - eta) * g


def profile(dt, a, b, h, eta, lor):
    n = a * b / (a + b)
    # t is the exponential's own offset; the pseudo-Voigt sits at dt - t.
    left = lambda t: math.exp(a * t) * pv(dt - t, h, eta, lor)
    right = lambda t: math.exp(-b * t) * pv(dt - t, h, eta, lor)
    kw = dict(limit=2000, epsabs=0.0, epsrel=1e-12)
    # Split the integrals at the pseudo-Voigt's centre when it lies on their side.
    lpts = [dt] if dt < 0 else None
    rpts = [dt] if dt > 0 else None
    span = 60.0 * h + 60.0 / min(a, b) + abs(dt)
    lv = integrate.quad(left, -span, 0.0, points=lpts, **kw)[0]
    rv = integrate.quad(right, 0.0, span, points=rpts, **kw)[0]
    if lor:
        # Beyond the finite span only the Lorentzian's 1/x^2 tails remain.
        lv += integrate.quad(left, -np.inf, -span, **kw)[0]
        rv += integrate.quad(right, span, np.inf, **kw)[0]
    return n * (lv + rv)


def derivatives(dt, a, b, h, eta, lor):
    def cd(f, x, s):
        return (f(x + s) - f(x - s)) / (2.0 * s)
    da = cd(lambda v: profile(dt, v, b, h, eta, lor), a, 1e-4 * a)
    db = cd(lambda v: profile(dt, a, v, h, eta, lor), b, 1e-4 * b)
    ddt = cd(lambda v: profile(v, a, b, h, eta, lor), dt, 1e-3 * h)
    dh = cd(lambda v: profile(dt, a, b, v, eta, lor), h, 1e-4 * h)
    de = (profile(dt, a, b, h, 1.0, lor) - profile(dt, a, b, h, 0.0, lor)) if lor else 0.0
    return da, db, ddt, dh, de


def main():
    lines = []
    for x in (-3.0, -0.5, 0.0, 0.5, 1.0, 2.0, 4.0, 6.0, 9.0):
        lines.append("erfc %r %.17g" % (x, special.erfc(x)))
    # The origin is handled by the model itself (1E300); real negative
    # arguments through the series (|z| < 20) and the continued fraction,
    # near-real and complex arguments of the kind the profile passes.
    for z in (complex(-5.0, 0.0), complex(-15.0, 0.0), complex(-19.5, 0.0), complex(-25.0, 0.0),
              complex(-30.0, 1e-10), complex(0.5, 0.5), complex(3.0, 1.0), complex(-6.0, 2.0),
              complex(12.0, 3.0), complex(-18.0, 4.0), complex(40.0, 10.0), complex(-4.5, 1.5)):
        v = np.exp(z) * special.exp1(z)
        lines.append("e1 %r %r %.17g %.17g" % (z.real, z.imag, v.real, v.imag))
    cases = [
        # dt, alpha, beta, H, eta, lorentzian
        (0.0, 0.2, 0.03, 20.0, 0.0, 0),
        (-30.0, 0.2, 0.03, 20.0, 0.0, 0),
        (60.0, 0.15, 0.02, 25.0, 0.0, 0),
        (0.0, 0.2, 0.03, 20.0, 0.0, 1),   # eta 0 with the Lorentzian on: the Gaussian value
        (15.0, 0.1, 0.05, 12.0, 0.5, 1),
        (-8.0, 0.3, 0.04, 10.0, 1.0, 1),
        (40.0, 0.2, 0.03, 20.0, 0.3, 1),
        (10.0, 1.0, 0.05, 105.3, 0.0, 0),  # u = 1010: the exponent split
        (200.0, 2.0, 0.05, 1.0, 0.0, 0),   # far tail of a narrow peak
    ]
    for dt, a, b, h, eta, lor in cases:
        v = profile(dt, a, b, h, eta, lor)
        d = derivatives(dt, a, b, h, eta, lor)
        lines.append("prof %r %r %r %r %r %d %.12g %.10g %.10g %.10g %.10g %.10g" % ((dt, a, b, h, eta, lor, v) + d))
    # Large negative u: the value underflows to 0 in single precision.
    lines.append("prof %r %r %r %r %r %d %.12g 0 0 0 0 0" % (-2000.0, 0.3, 0.03, 10.0, 0.0, 0,
                                                                profile(-2000.0, 0.3, 0.03, 10.0, 0.0, 0)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
