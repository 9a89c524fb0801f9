#!/usr/bin/python3
"""Vectorised numpy version of the vector-family stage of the cell finder
(spot and inter-spot vectors, stable length order, families by angle, means
of equal length, ranking), timed on the spot file of
make_orrery_bench_spots.py with d_min 0.3 A and 3 degrees, single precision."""
import sys
import time

import numpy as np


def families(spots, d_min, ang_tol):
    n = len(spots)
    i, j = np.triu_indices(n, 1)
    v = np.concatenate([spots, spots[i] - spots[j]]).astype(np.float32)
    lens = np.sqrt((v * v).sum(axis=1, dtype=np.float32))
    keep = (lens >= 0.008) & (lens <= 1 / d_min)
    v, lens = v[keep], lens[keep]
    order = np.argsort(lens, kind="stable")
    v, lens = v[order], lens[order]
    u = v / lens[:, None]
    mark = np.zeros(len(v), dtype=np.int64)
    open_idx = np.arange(len(v))
    reps = []
    while open_idx.size:
        r = open_idx[0]
        reps.append(r)
        mark[r] = r + 1
        rest = open_idx[1:]
        c = np.clip(u[rest] @ u[r], -1, 1)
        ang = np.degrees(np.arccos(c)).astype(np.float32)
        par = ang < ang_tol
        anti = ang > 180 - ang_tol
        mark[rest[par]] = r + 1
        mark[rest[anti]] = -(r + 1)
        open_idx = rest[~(par | anti)]
    rep = np.abs(mark) - 1
    member = np.abs(lens - lens[rep]) < 0.008
    sign = np.where(mark > 0, 1.0, -1.0).astype(np.float32)
    counts = np.bincount(rep[member], minlength=len(v))
    sums = np.zeros((len(v), 3), dtype=np.float32)
    np.add.at(sums, rep[member], v[member] * sign[member][:, None])
    reps = np.array(reps)
    ranked = reps[np.argsort(-counts[reps], kind="stable")]
    kept = [(counts[r], sums[r] / counts[r]) for r in ranked if counts[r] >= 2]
    return len(v), len(reps), kept


def main():
    spots = np.loadtxt(sys.argv[1], dtype=np.float32)
    best = None
    for _ in range(3):
        t = time.perf_counter()
        n, g, kept = families(spots, 0.3, 3.0)
        dt = time.perf_counter() - t
        best = dt if best is None else min(best, dt)
    print("numpy vector families: %d spots, %d vectors, %d families, %d kept: %.3f s (best of 3)"
          % (len(spots), n, g, len(kept), best))


if __name__ == "__main__":
    main()
