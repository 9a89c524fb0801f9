#!/usr/bin/python3
"""Times a windowed numpy sum of the G(r) that bench/bench_pdf.cpp measures:
100 atoms in a P 1 cube of 10 A (Biso 0.5, the same positions), r from 0.1
to 30 A by 0.01 A, every pair a unit-area Gaussian on +-2.15 FWHM of the grid,
with the translation and pair filters of the PDF module.  Prints the pair
count and the time of the sum (numpy vectorised over the pairs of each atom,
one pass per window offset).

Run: /usr/bin/python3 tools/time_numpy_pdf.py
"""
import math
import time

import numpy as np


def coordinate(n):
    s = (2463534242 + 7919 * n) % 2 ** 64
    s = ((s * 6364136223846793005 + 1442695040888963407) % 2 ** 64) >> 11
    return (s % 1000000) / 1000000.0


def main():
    a = 10.0
    x = np.array([[coordinate(3 * k + c) for c in range(3)] for k in range(100)])
    rmin, dr, rmax = 0.1, 0.01, 30.0
    n = 2991
    r = rmin + dr * np.arange(n)
    J = math.sqrt(3) * a
    rext, rlow = rmax + J, 0.1
    k = int(round(rext / a)) + 2
    t = np.array(np.meshgrid(*[np.arange(-k, k + 1)] * 3, indexing="ij")).reshape(3, -1).T.astype(float)
    ln = np.sqrt((t * t).sum(axis=1)) * a
    t = t[((ln >= rlow) & (ln <= rext)) | (ln == 0)]
    H0 = 2.35482 * math.sqrt(2 * 0.5 * 0.012665148)
    start = time.process_time()
    C = np.zeros(n)
    npairs = 0
    for i in range(100):
        d = (t[None, :, :] + (x[:, None, :] - x[i])).reshape(-1, 3) * a
        rr = np.sqrt((d * d).sum(axis=1))
        rr = rr[(rr >= rlow) & (rr <= rext)]
        npairs += rr.size
        H = np.full(rr.shape, H0)
        x0 = rr - rmin
        lo = np.clip(np.floor((x0 - 2.15 * H) / dr + 1.5), 1, n).astype(int)
        hi = np.clip(np.floor((x0 + 2.15 * H) / dr + 1.5), 1, n).astype(int)
        for off in range(int((hi - lo).max()) + 1):
            kk = lo + off
            m = kk <= hi
            idx = kk[m] - 1
            g = (0.93943727 / H[m]) * np.exp(-2.7725887 * (r[idx] - rr[m]) ** 2 / H[m] ** 2)
            np.add.at(C, idx, g)
    G = C / (100 * r) - 4 * math.pi * (100 / a ** 3) * r
    elapsed = time.process_time() - start
    print("pairs %d, numpy windowed sum %.2f s (max |G| %.3f)" % (npairs, elapsed, np.abs(G).max()))


if __name__ == "__main__":
    main()
