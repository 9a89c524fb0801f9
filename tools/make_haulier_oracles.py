#!/usr/bin/python3
"""Expected results of Haulier's tests, recomputed with numpy from the numor
files that the tests write (the test Fixtures.NumorsAsWritten leaves them in
its folder):

  ninja -C build haulier_test_runs
  (cd build/programs/haulier/testrun && ../haulier_test_runs --gtest_filter=Fixtures.*)
  /usr/bin/python3 tools/make_haulier_oracles.py \
      build/programs/haulier/testrun/haulier_test_runs.d/Fixtures.NumorsAsWritten \
      > programs/haulier/tests/data/haulier_oracle.txt

Output lines "name index value".  The numor files are parsed here from their
block layout (separator lines of one repeated capital, a count line, text
lines, values), independently of the library's readers.
"""
import math
import os
import sys

import numpy as np


def blocks(path):
    """The blocks of a numor: list of (kind, values) with the values of the
    F, I and J blocks as numbers."""
    lines = open(path).read().split("\n")
    out = []
    k = 0
    while k < len(lines):
        line = lines[k]
        if len(line) >= 80 and line[:80] == line[0] * 80 and line[0].isupper():
            kind = line[0]
            counts = [int(v) for v in lines[k + 1].split()]
            k += 2
            if kind in "FIJ":
                n, t = counts[0], counts[1]
                k += t
                vals = []
                while len(vals) < n:
                    vals += [float(v) for v in lines[k].split()]
                    k += 1
                out.append((kind, vals))
            elif kind == "A":
                n, t = counts[0], counts[1]
                k += t + (n + 79) // 80
                out.append((kind, []))
            elif kind == "S":
                k += counts[4]
                out.append((kind, []))
            else:
                k += counts[1] if len(counts) > 1 else 0
                out.append((kind, []))
        else:
            k += 1
    return out


def of_kind(b, kind):
    return [v for (k, v) in b if k == kind]


def emit(name, values):
    for i, v in enumerate(values):
        print(f"{name} {i} {float(v)!r}")


def merlin(folder):
    # Each numor: F block 2 holds time, monitor, total, angle; I block 2 the counts.
    counts, monitors = [], []
    for n in (1001, 1002, 1003):
        b = blocks(os.path.join(folder, f"{n:06d}"))
        monitors.append(of_kind(b, "F")[1][1])
        counts.append(np.array(of_kind(b, "I")[1]))
    s = np.sum(counts, axis=0)
    scale = 1000.0 / sum(monitors)  # -nor 1000: normalised to a monitor of 1000
    emit("merlin_y", s * scale)
    emit("merlin_sigma", np.sqrt(s) * scale)


def osprey_points(path):
    """Monitors, detector angles (degrees) and counts (points x 16384)."""
    b = blocks(path)
    f = of_kind(b, "F")[1:]
    i = of_kind(b, "I")[1:]
    mon = np.array([v[1] for v in f])
    ang = np.array([v[3] * 0.001 for v in f], dtype=np.float32).astype(np.float64)
    cnt = np.array(i)
    return mon, ang, cnt


def osprey(folder, names):
    nums = [osprey_points(os.path.join(folder, n)) for n in names]
    norm = nums[0][0][0]  # monitor of the first point of the first numor
    maxpts = max(len(m) for m, _, _ in nums)
    # image (point, cell, tube): odd tubes in cell order, even tubes reversed
    imgs, tths = [], []
    tube = np.arange(1, 129)
    for mon, ang, cnt in nums:
        c = cnt.reshape(len(mon), 128, 128)  # (point, tube, entry in tube)
        img = np.empty_like(c, dtype=np.float64)
        img[:, 0::2, :] = c[:, 0::2, :]
        img[:, 1::2, :] = c[:, 1::2, ::-1]
        img = img * norm / mon[:, None, None]
        imgs.append(img)  # (point, tube, cell)
        tths.append(ang[:, None] - 1.25 * (128 - tube)[None, :])  # (point, tube)
    tthmax = max(max(t.max() for t in tths), 0.0)
    N = 128 * maxpts
    stepm = math.floor(1000.0 * tthmax / (N - 1) + 0.5)
    step = stepm * 0.001
    x = (50 + np.arange(N) * stepm) * 0.001
    grid = np.zeros((N, 128))
    cntc = np.zeros(N)
    for img, tth in zip(imgs, tths):
        npts = img.shape[0]
        for t in range(128):
            for j in range(npts):
                tt = tth[j, t]
                i = int(np.searchsorted(x, tt, side="right")) - 1
                i = min(max(i, 0), N - 1)
                jp = max(j - 1, 0)
                d = tt - tth[jp, t]
                if abs(d) > 0.1:
                    v = (x[i] - tth[jp, t]) / d * (img[j, t, :] - img[jp, t, :]) + img[jp, t, :]
                else:
                    v = img[j, t, :]
                grid[i, :] += v
                cntc[i] += 128
    f = 16384.0 / np.where(cntc == 0, 1.0, cntc)
    var = grid * (f * f)[:, None]
    grid = grid * f[:, None]
    image = np.where(grid >= 0, np.floor(grid + 0.5), -np.floor(-grid + 0.5))
    print(f"osprey_channels 0 {N}")
    print(f"osprey_step 0 {step!r}")
    print(f"osprey_image_sum 0 {image.sum()!r}")
    # every 37th value of the file's image (cell fastest)
    flat = image.reshape(-1)
    emit("osprey_image_sample", flat[::37])
    # vertical integration over all 128 cells
    z = np.arange(128) * 2.3622048 - 150.0
    g = np.cos(np.arctan2(z, 1500.0))
    y = np.zeros(N - 1)
    s = np.zeros(N - 1)
    w = np.zeros(N - 1)
    tie = np.zeros(N - 1, dtype=int)  # points next to a cell that lies on a rounding edge
    for i in range(N - 1):
        tt = np.degrees(np.arccos(g * np.cos(np.radians(x[i]))))
        u = (tt - 0.05) / step
        k = np.floor(u + 0.5).astype(int)
        for c in np.nonzero(np.abs(u - np.floor(u) - 0.5) < 1e-4)[0]:
            for kk in (k[c] - 1, k[c], k[c] + 1):
                if 0 <= kk < N - 1:
                    tie[kk] = 1
        for c in range(128):
            if 0 <= k[c] < N - 1:
                w[k[c]] += 1
                y[k[c]] += grid[i, c]
                s[k[c]] += var[i, c]
    w = np.where(w == 0, 1.0, w)
    emit("osprey_y", y / w)
    emit("osprey_sigma", np.sqrt(s / (w * w)))
    emit("osprey_edge", tie)


def main():
    folder = sys.argv[1]
    print("# Recomputed by tools/make_haulier_oracles.py from the numors of the tests")
    merlin(folder)
    osprey(folder, ["004001", "004002"])


if __name__ == "__main__":
    main()
