#!/usr/bin/python3
"""M20 and F20 of a refined cell recomputed with numpy from the indexed-line
listing of the indexing program's condensed listing.

epsilon and delta are the mean |sin2theta obs - calc| and |2theta obs - calc|
(2theta from the listed sin2theta values, which carry more digits)
of the indexed lines up to the 20th observed line; N20 is counted here, from
the refined form, as the number of distinct calculated lines (orthorhombic:
h, k, l >= 0; monoclinic: h of both signs) up to the 20th observed sin2theta.
Usage: make_marlow_merit_check.py NAME:FILE.cnd ... > merit_expected.txt
"""
import sys

import numpy as np


def check(path):
    text = open(path).read().splitlines()
    start = next(i for i, l in enumerate(text) if "CYCLE RESULTS" in l)
    coef = None
    rows = []
    i = start + 1
    while "SST-OBS" not in text[i]:
        t = text[i].split()
        if len(t) == 6 and all(x.replace(".", "").replace("-", "").isdigit() for x in t):
            coef = [float(x) for x in t]
        i += 1
    i += 1
    while "NUMBER OF OBS. LINES" not in text[i]:
        rows.append(text[i])
        i += 1
    obs, dq, dt = [], [], []
    for r in rows:
        t = r.split()
        if len(t) >= 9:   # indexed: h k l obs calc delta 2th-obs 2th-calc d
            obs.append(float(t[3]))
            dq.append(abs(float(t[3]) - float(t[4])))
            qo, qc = float(t[3]), float(t[4])
            dt.append(abs(2 * np.degrees(np.arcsin(np.sqrt(qo)) - np.arcsin(np.sqrt(qc)))))
        elif len(t) in (3, 4) and "." in t[0]:   # observed alone
            obs.append(float(t[0]))
    obs_sorted = sorted(obs)
    q20 = obs_sorted[19]
    ind_obs = []
    for r in rows:
        t = r.split()
        if len(t) >= 9:
            ind_obs.append(float(t[3]))
    m = np.array(ind_obs) <= q20 + 1e-9
    eps = np.mean(np.array(dq)[m])
    delta = np.mean(np.array(dt)[m])
    c = coef
    hmax = int(np.sqrt(q20 / c[0])) + 2
    kmax = int(np.sqrt(q20 / c[1])) + 2
    lmax = int(np.sqrt(q20 / c[2])) + 2
    n = 0
    for h in range(-hmax, hmax + 1):
        for k in range(0, kmax + 1):
            for l in range(0, lmax + 1):
                if c[3] == 0 and h < 0:
                    continue
                if l == 0 and h < 0:
                    continue
                if h == 0 and k == 0 and l == 0:
                    continue
                q = c[0] * h * h + c[1] * k * k + c[2] * l * l + c[3] * h * l
                if q <= q20:
                    n += 1
    m20 = q20 / (2 * eps * n)
    f20 = 20 / (delta * n)
    return m20, eps, f20, delta, n


def main():
    print("# name: M20 epsilon20 F20 delta20 N20 (numpy, from the indexed-line listing)")
    for arg in sys.argv[1:]:
        name, path = arg.split(":")
        m20, eps, f20, delta, n = check(path)
        print("%s: %.4f %.8f %.4f %.7f %d" % (name, m20, eps, f20, delta, n))


if __name__ == "__main__":
    main()
