#!/usr/bin/python3
"""Writes library/optimization/tests/data/lm_mgh_cases.txt: the outcome of the
Levenberg-Marquardt method on the test problems of More, Garbow and Hillstrom
(ACM TOMS 7 (1981) 17-41), as scipy.optimize.leastsq reports it.  leastsq
wraps the double-precision lmder (analytic Jacobian, "der") and lmdif
(forward differences, "dif") of the published package; the settings are those
of its simple entries: ftol = xtol = sqrt(machine epsilon), gtol = 0,
maxfev = 100 (n + 1) for lmder and 200 (n + 1) for lmdif, factor = 100,
automatic scaling, epsfcn = machine epsilon.

Residuals and Jacobians are evaluated with scalar loops and the math module
(the C library's exp, sin, ...), in the order the test in
library/optimization/tests/test_lm_mgh.cpp uses, so that both see the same
numbers.

Run with the Debian interpreter (python3-scipy):
    /usr/bin/python3 tools/gen_lm_mgh_cases.py > library/optimization/tests/data/lm_mgh_cases.txt

Each data line: problem n m scale kind info nfev njev fnorm0 fnorm x(1..n),
reals printed with 17 significant digits.
"""
import math
import sys

import numpy as np
import scipy
from scipy.optimize import leastsq

EPS = float(np.finfo(float).eps)
TOL = math.sqrt(EPS)

BARD_Y = [0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39, 0.37, 0.58, 0.73,
          0.96, 1.34, 2.10, 4.39]
KOW_Y = [0.1957, 0.1947, 0.1735, 0.1600, 0.0844, 0.0627, 0.0456, 0.0342,
         0.0323, 0.0235, 0.0246]
KOW_U = [4.0, 2.0, 1.0, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625]
MEYER_Y = [34780.0, 28610.0, 23650.0, 19630.0, 16370.0, 13720.0, 11540.0,
           9744.0, 8261.0, 7030.0, 6005.0, 5147.0, 4427.0, 3820.0, 3307.0,
           2872.0]
OSB1_Y = [0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818,
          0.784, 0.751, 0.718, 0.685, 0.658, 0.628, 0.603, 0.580, 0.558,
          0.538, 0.522, 0.506, 0.490, 0.478, 0.467, 0.457, 0.448, 0.438,
          0.431, 0.424, 0.420, 0.414, 0.411, 0.406]
OSB2_Y = [1.366, 1.191, 1.112, 1.013, 0.991, 0.885, 0.831, 0.847, 0.786,
          0.725, 0.746, 0.679, 0.608, 0.655, 0.616, 0.606, 0.602, 0.626,
          0.651, 0.724, 0.649, 0.649, 0.694, 0.644, 0.624, 0.661, 0.612,
          0.558, 0.533, 0.495, 0.500, 0.423, 0.395, 0.375, 0.372, 0.391,
          0.396, 0.405, 0.428, 0.429, 0.523, 0.562, 0.607, 0.653, 0.672,
          0.708, 0.633, 0.668, 0.645, 0.632, 0.591, 0.559, 0.597, 0.625,
          0.739, 0.710, 0.729, 0.720, 0.636, 0.581, 0.428, 0.292, 0.162,
          0.098, 0.054]


# Each problem: (name, n, m, x0, fcn(x, m) -> list, jac(x, m) -> list of rows)

def lin_full_f(x, m):
    n = len(x)
    s = 0.0
    for j in range(n):
        s += x[j]
    t = 2.0 * s / m + 1.0
    return [(x[i] if i < n else 0.0) - t for i in range(m)]


def lin_full_j(x, m):
    n = len(x)
    return [[(1.0 if i == j else 0.0) - 2.0 / m for j in range(n)] for i in range(m)]


def lin_r1_f(x, m):
    n = len(x)
    s = 0.0
    for j in range(n):
        s += (j + 1) * x[j]
    return [(i + 1) * s - 1.0 for i in range(m)]


def lin_r1_j(x, m):
    n = len(x)
    return [[float((i + 1) * (j + 1)) for j in range(n)] for i in range(m)]


def lin_r1z_f(x, m):
    n = len(x)
    s = 0.0
    for j in range(1, n - 1):
        s += (j + 1) * x[j]
    f = [i * s - 1.0 for i in range(m)]
    f[m - 1] = -1.0
    return f


def lin_r1z_j(x, m):
    n = len(x)
    jac = [[0.0] * n for _ in range(m)]
    for i in range(1, m - 1):
        for j in range(1, n - 1):
            jac[i][j] = float(i * (j + 1))
    return jac


def rosen_f(x, m):
    return [10.0 * (x[1] - x[0] * x[0]), 1.0 - x[0]]


def rosen_j(x, m):
    return [[-20.0 * x[0], 10.0], [-1.0, 0.0]]


def helix_theta(x):
    tpi = 8.0 * math.atan(1.0)
    if x[0] == 0.0:
        t = math.copysign(0.25, x[1])
    else:
        t = math.atan(x[1] / x[0]) / tpi
        if x[0] < 0.0:
            t += 0.5
    return t


def helix_f(x, m):
    t = helix_theta(x)
    r = math.sqrt(x[0] * x[0] + x[1] * x[1])
    return [10.0 * (x[2] - 10.0 * t), 10.0 * (r - 1.0), x[2]]


def helix_j(x, m):
    tpi = 8.0 * math.atan(1.0)
    s2 = x[0] * x[0] + x[1] * x[1]
    t1 = tpi * s2
    r = math.sqrt(s2)
    return [[100.0 * x[1] / t1, -100.0 * x[0] / t1, 10.0],
            [10.0 * x[0] / r, 10.0 * x[1] / r, 0.0],
            [0.0, 0.0, 1.0]]


def powell_f(x, m):
    a = x[1] - 2.0 * x[2]
    b = x[0] - x[3]
    return [x[0] + 10.0 * x[1], math.sqrt(5.0) * (x[2] - x[3]), a * a, math.sqrt(10.0) * (b * b)]


def powell_j(x, m):
    a = 2.0 * (x[1] - 2.0 * x[2])
    b = 2.0 * math.sqrt(10.0) * (x[0] - x[3])
    return [[1.0, 10.0, 0.0, 0.0],
            [0.0, 0.0, math.sqrt(5.0), -math.sqrt(5.0)],
            [0.0, a, -2.0 * a, 0.0],
            [b, 0.0, 0.0, -b]]


def froth_f(x, m):
    return [-13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1],
            -29.0 + x[0] + ((1.0 + x[1]) * x[1] - 14.0) * x[1]]


def froth_j(x, m):
    return [[1.0, x[1] * (10.0 - 3.0 * x[1]) - 2.0],
            [1.0, x[1] * (2.0 + 3.0 * x[1]) - 14.0]]


def bard_f(x, m):
    f = []
    for i in range(15):
        u = float(i + 1)
        v = float(15 - i)
        w = min(u, v)
        f.append(BARD_Y[i] - (x[0] + u / (v * x[1] + w * x[2])))
    return f


def bard_j(x, m):
    jac = []
    for i in range(15):
        u = float(i + 1)
        v = float(15 - i)
        w = min(u, v)
        s = v * x[1] + w * x[2]
        d = s * s
        jac.append([-1.0, u * v / d, u * w / d])
    return jac


def kow_f(x, m):
    f = []
    for i in range(11):
        u = KOW_U[i]
        f.append(KOW_Y[i] - x[0] * (u * u + u * x[1]) / (u * u + u * x[2] + x[3]))
    return f


def kow_j(x, m):
    jac = []
    for i in range(11):
        u = KOW_U[i]
        a = u * (u + x[1])
        b = u * (u + x[2]) + x[3]
        jac.append([-a / b, -u * x[0] / b, a * u * x[0] / (b * b), a * x[0] / (b * b)])
    return jac


def meyer_f(x, m):
    f = []
    for i in range(16):
        t = 45.0 + 5.0 * (i + 1)
        f.append(x[0] * math.exp(x[1] / (t + x[2])) - MEYER_Y[i])
    return f


def meyer_j(x, m):
    jac = []
    for i in range(16):
        t = 45.0 + 5.0 * (i + 1)
        d = t + x[2]
        e = math.exp(x[1] / d)
        jac.append([e, x[0] * e / d, -x[0] * x[1] * e / (d * d)])
    return jac


def watson_f(x, m):
    n = len(x)
    f = []
    for i in range(29):
        t = (i + 1) / 29.0
        s1 = 0.0
        dx = 1.0
        for j in range(1, n):
            s1 += j * dx * x[j]
            dx *= t
        s2 = 0.0
        dx = 1.0
        for j in range(n):
            s2 += dx * x[j]
            dx *= t
        f.append(s1 - s2 * s2 - 1.0)
    f.append(x[0])
    f.append(x[1] - x[0] * x[0] - 1.0)
    return f


def watson_j(x, m):
    n = len(x)
    jac = []
    for i in range(29):
        t = (i + 1) / 29.0
        s2 = 0.0
        dx = 1.0
        for j in range(n):
            s2 += dx * x[j]
            dx *= t
        row = []
        dx = 1.0
        for j in range(n):
            row.append((j * dx / t if j > 0 else 0.0) - 2.0 * s2 * dx)
            dx *= t
        jac.append(row)
    r30 = [0.0] * n
    r30[0] = 1.0
    r31 = [0.0] * n
    r31[0] = -2.0 * x[0]
    r31[1] = 1.0
    jac.append(r30)
    jac.append(r31)
    return jac


def box_f(x, m):
    f = []
    for i in range(m):
        t = 0.1 * (i + 1)
        f.append(math.exp(-t * x[0]) - math.exp(-t * x[1])
                 - x[2] * (math.exp(-t) - math.exp(-10.0 * t)))
    return f


def box_j(x, m):
    jac = []
    for i in range(m):
        t = 0.1 * (i + 1)
        jac.append([-t * math.exp(-t * x[0]), t * math.exp(-t * x[1]),
                    -(math.exp(-t) - math.exp(-10.0 * t))])
    return jac


def jenn_f(x, m):
    return [2.0 + 2.0 * (i + 1) - (math.exp((i + 1) * x[0]) + math.exp((i + 1) * x[1]))
            for i in range(m)]


def jenn_j(x, m):
    return [[-(i + 1) * math.exp((i + 1) * x[0]), -(i + 1) * math.exp((i + 1) * x[1])]
            for i in range(m)]


def brownd_f(x, m):
    f = []
    for i in range(m):
        t = (i + 1) / 5.0
        a = x[0] + t * x[1] - math.exp(t)
        b = x[2] + math.sin(t) * x[3] - math.cos(t)
        f.append(a * a + b * b)
    return f


def brownd_j(x, m):
    jac = []
    for i in range(m):
        t = (i + 1) / 5.0
        s = math.sin(t)
        a = 2.0 * (x[0] + t * x[1] - math.exp(t))
        b = 2.0 * (x[2] + s * x[3] - math.cos(t))
        jac.append([a, t * a, b, s * b])
    return jac


def brownal_f(x, m):
    n = len(x)
    s = -(n + 1.0)
    p = 1.0
    for j in range(n):
        s += x[j]
        p *= x[j]
    f = [x[i] + s for i in range(n - 1)]
    f.append(p - 1.0)
    return f


def brownal_j(x, m):
    n = len(x)
    jac = [[(2.0 if i == j else 1.0) for j in range(n)] for i in range(n - 1)]
    last = []
    for j in range(n):
        p = 1.0
        for k in range(n):
            if k != j:
                p *= x[k]
        last.append(p)
    jac.append(last)
    return jac


def osb1_f(x, m):
    f = []
    for i in range(33):
        t = 10.0 * i
        f.append(OSB1_Y[i] - (x[0] + x[1] * math.exp(-t * x[3]) + x[2] * math.exp(-t * x[4])))
    return f


def osb1_j(x, m):
    jac = []
    for i in range(33):
        t = 10.0 * i
        e4 = math.exp(-t * x[3])
        e5 = math.exp(-t * x[4])
        jac.append([-1.0, -e4, -e5, t * x[1] * e4, t * x[2] * e5])
    return jac


def osb2_f(x, m):
    f = []
    for i in range(65):
        t = i / 10.0
        d9 = t - x[8]
        d10 = t - x[9]
        d11 = t - x[10]
        g = (x[0] * math.exp(-t * x[4])
             + x[1] * math.exp(-(d9 * d9) * x[5])
             + x[2] * math.exp(-(d10 * d10) * x[6])
             + x[3] * math.exp(-(d11 * d11) * x[7]))
        f.append(OSB2_Y[i] - g)
    return f


def osb2_j(x, m):
    jac = []
    for i in range(65):
        t = i / 10.0
        e1 = math.exp(-t * x[4])
        row = [0.0] * 11
        row[0] = -e1
        row[4] = t * x[0] * e1
        for k in range(3):
            d = t - x[8 + k]
            e = math.exp(-d * d * x[5 + k])
            row[1 + k] = -e
            row[5 + k] = d * d * x[1 + k] * e
            row[8 + k] = -2.0 * d * x[1 + k] * x[5 + k] * e
        jac.append(row)
    return jac


PROBLEMS = [
    ("linear_full_rank", 5, 10, [1.0] * 5, lin_full_f, lin_full_j, (1,)),
    ("linear_full_rank", 5, 50, [1.0] * 5, lin_full_f, lin_full_j, (1,)),
    ("linear_rank1", 5, 10, [1.0] * 5, lin_r1_f, lin_r1_j, (1,)),
    ("linear_rank1_zero", 5, 10, [1.0] * 5, lin_r1z_f, lin_r1z_j, (1,)),
    ("rosenbrock", 2, 2, [-1.2, 1.0], rosen_f, rosen_j, (1, 10, 100)),
    ("helical_valley", 3, 3, [-1.0, 0.0, 0.0], helix_f, helix_j, (1, 10, 100)),
    ("powell_singular", 4, 4, [3.0, -1.0, 0.0, 1.0], powell_f, powell_j, (1, 10, 100)),
    ("freudenstein_roth", 2, 2, [0.5, -2.0], froth_f, froth_j, (1, 10, 100)),
    ("bard", 3, 15, [1.0, 1.0, 1.0], bard_f, bard_j, (1, 10, 100)),
    ("kowalik_osborne", 4, 11, [0.25, 0.39, 0.415, 0.39], kow_f, kow_j, (1, 10, 100)),
    ("meyer", 3, 16, [0.02, 4000.0, 250.0], meyer_f, meyer_j, (1, 10)),
    ("watson", 6, 31, [0.0] * 6, watson_f, watson_j, (1,)),
    ("watson", 9, 31, [0.0] * 9, watson_f, watson_j, (1,)),
    ("box3d", 3, 10, [0.0, 10.0, 20.0], box_f, box_j, (1,)),
    ("jennrich_sampson", 2, 10, [0.3, 0.4], jenn_f, jenn_j, (1,)),
    ("brown_dennis", 4, 20, [25.0, 5.0, -5.0, -1.0], brownd_f, brownd_j, (1, 10, 100)),
    ("brown_almost_linear", 10, 10, [0.5] * 10, brownal_f, brownal_j, (1, 10, 100)),
    ("osborne1", 5, 33, [0.5, 1.5, -1.0, 0.01, 0.02], osb1_f, osb1_j, (1,)),
    ("osborne2", 11, 65, [1.3, 0.65, 0.65, 0.7, 0.6, 3.0, 5.0, 7.0, 2.0, 4.5, 5.5],
     osb2_f, osb2_j, (1, 10)),
]


def enorm(v):
    return math.sqrt(sum(a * a for a in v))


def g17(v):
    return "%.17g" % v


def main():
    out = sys.stdout
    out.write("# Levenberg-Marquardt on the More-Garbow-Hillstrom test problems\n")
    out.write("# made by tools/gen_lm_mgh_cases.py with scipy %s (optimize.leastsq)\n"
              % scipy.__version__)
    out.write("# problem n m scale kind info nfev njev fnorm0 fnorm x(1..n)\n")
    for name, n, m, x0, f, jac, scales in PROBLEMS:
        for scale in scales:
            xs = [scale * v for v in x0]
            fn = lambda x, f=f, m=m: np.array(f(list(x), m))
            jn = lambda x, jac=jac, m=m: np.array(jac(list(x), m))
            fnorm0 = enorm(f(xs, m))
            for kind in ("der", "dif"):
                if kind == "der":
                    x, _, info, _, ier = leastsq(
                        fn, np.array(xs), Dfun=jn, full_output=True, ftol=TOL, xtol=TOL,
                        gtol=0.0, maxfev=100 * (n + 1), factor=100.0)
                    nfev, njev = info["nfev"], info["njev"]
                else:
                    x, _, info, _, ier = leastsq(
                        fn, np.array(xs), full_output=True, ftol=TOL, xtol=TOL,
                        gtol=0.0, maxfev=200 * (n + 1), epsfcn=EPS, factor=100.0)
                    nfev, njev = info["nfev"], 0
                fnorm = enorm(f(list(x), m))
                out.write(" ".join([name, str(n), str(m), str(scale), kind, str(ier),
                                    str(nfev), str(njev), g17(fnorm0), g17(fnorm)]
                                   + [g17(v) for v in x]) + "\n")


if __name__ == "__main__":
    main()
