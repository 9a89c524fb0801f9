#!/usr/bin/python3
"""Direct numpy evaluation of the embedded peak-fit models of vireo-2006.

Writes programs/vireo2006/tests/data/peakfit/model_cw.txt and model_tof.txt:
a job (background abscissae, parameter vector) and the model value at every
point, computed here in double precision from the published formulas:
pseudo-Voigt peaks with a Caglioti width and a K-alpha doublet over a
background polyline; back-to-back exponentials convolved with a Gaussian
(erfc form) and with a Lorentzian (exp(z) E1(z) form) for time of flight.
Run once; the files are committed.
"""
import os
import sys
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vireo2006_pv import pv  # noqa: E402
from scipy.special import erfc, exp1

OUT = os.path.join(os.path.dirname(__file__), "..", "programs", "vireo2006", "tests", "data", "peakfit")


def background(x, bx, bh):
    return np.interp(x, bx, bh)



def cw_model(x, p, nbac, bx, inst_two, lratio):
    r, _, _, U, V, W, Z, eta0, X = p[:9]
    y = background(x, bx, p[9:9 + nbac])
    npk = (len(p) - 9 - nbac) // 4
    for k in range(npk):
        p1, I, dG, dE = p[9 + nbac + 4 * k: 13 + nbac + 4 * k]
        th = p1 * 0.5 / 57.29578
        H1 = np.sqrt((U * np.tan(th) + V) * np.tan(th) + W) + Z / np.cos(th) + dG
        e1 = max(eta0 + X * p1 + dE, 1e-6)
        I1 = I / (1 + r)
        win = np.abs(2 * (x - p1) / H1) < 80
        y = y + np.where(win, I1 * pv(x, p1, H1, e1), 0.0)
        if inst_two:
            th2 = np.arcsin(lratio * np.sin(th))
            p2 = th2 * 114.59156
            H2 = dG + Z / np.cos(th2) + np.sqrt((U * np.tan(th2) + V) * np.tan(th2) + W)
            e2 = eta0 + X * p2 + dE
            win = np.abs(2 * (x - p2) / H2) <= 80
            y = y + np.where(win, I1 * r * pv(x, p2, H2, e2), 0.0)
    return y


def b2b(dt, a, b, G, eta, lorentz):
    s2 = G * G / (8 * np.log(2))
    N = a * b / (2 * (a + b))
    u = a / 2 * (a * s2 + 2 * dt)
    v = b / 2 * (b * s2 - 2 * dt)
    yy = (a * s2 + dt) / np.sqrt(2 * s2)
    zz = (b * s2 - dt) / np.sqrt(2 * s2)
    omg = N * (np.exp(u) * erfc(yy) + np.exp(v) * erfc(zz))
    if not lorentz:
        return omg
    pp = a * dt + 1j * a * G / 2
    qq = -b * dt + 1j * b * G / 2
    oml = -2 * N / np.pi * (np.exp(pp) * exp1(pp) + np.exp(qq) * exp1(qq)).imag
    return (1 - eta) * omg + eta * oml


def tof_model(x, p, nbac, bx, d2tof, lorentz):
    y = background(x, bx, p[6:6 + nbac])
    npk = (len(p) - 6 - nbac) // 6
    for k in range(npk):
        T, I, dS, dA, dB, dE = p[6 + nbac + 6 * k: 12 + nbac + 6 * k]
        d = T / d2tof
        s2 = (p[2] * d * d + p[3]) * d * d + p[4]
        a, b = p[0] + dA, p[1] + dB
        G = 2.35482 * np.sqrt(abs(dS + s2))
        eta = p[5] + dE
        dt = x - T
        e = np.where(dt > 0, b, a)
        win = np.abs(dt) <= 15 * (1.3862944 / e + G)
        y = y + np.where(win, I * b2b(dt, a, b, G, eta, lorentz), 0.0)
    return y


def write(name, header, bx, p, x, y):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(header + "\n")
        f.write("bgx " + " ".join(repr(float(v)) for v in bx) + "\n")
        f.write("params %d %s\n" % (len(p), " ".join(repr(float(v)) for v in p)))
        f.write("points %d\n" % len(x))
        for a, b in zip(x, y):
            f.write("%.6f %.9e\n" % (a, b))


def main():
    os.makedirs(OUT, exist_ok=True)
    f32 = lambda a: np.array(a, dtype=np.float32).astype(np.float64)
    # Constant wavelength, K-alpha doublet, three peaks, three background points.
    bx = f32([20.0, 35.0, 50.0])
    lratio = float(np.float32(1.5443) / np.float32(1.5406))
    p = f32([0.5, 0, 0, 0.02, -0.01, 0.01, 0.005, 0.3, 0.002, 100, 120, 90,
             25.0, 1000, 0.01, 0.05, 32.0, 500, -0.005, 0.0, 44.0, 2000, 0.0, -0.02])
    x = f32(np.round(np.arange(20.0, 50.0001, 0.02), 4))
    write("model_cw.txt", "cw inst 1 ratio %r nbac 3" % float(np.float32(lratio)), bx, p, x,
          cw_model(x, p, 3, bx, True, float(np.float32(lratio))))
    # Time of flight, Lorentzian part off (eta 0, not refined) and on.
    bx = f32([9000.0, 12500.0, 16000.0])
    d2tof = 7000.0
    for name, eta, lor in (("model_tof_gauss.txt", 0.0, False), ("model_tof_voigt.txt", 0.3, True)):
        p = f32([0.08, 0.03, 0.0, 50.0, 10.0, eta, 20, 25, 18,
                 10000, 5000, 0, 0, 0, 0, 12000, 3000, 5.0, 0.01, -0.005, 0.0, 15000, 8000, 0, 0, 0, 0.1 if lor else 0.0])
        x = f32(np.arange(9000.0, 16000.0 + 1e-6, 2.0))
        write(name, "tof d2tof %r nbac 3" % d2tof, bx, p, x, tof_model(x, p, 3, bx, d2tof, lor))


if __name__ == "__main__":
    main()
