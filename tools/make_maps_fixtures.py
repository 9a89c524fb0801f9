#!/usr/bin/python3
"""Reference data of library/maps/tests/data, made once with independent tools.

- mcubes_cases.txt: 0/1 maps (zero on the outer layers, so the periodic walk
  meets no surface across the cell faces) and the distinct vertices that
  scikit-image's Lorensen marching cubes finds at level 0.5, in grid units
  times 2 (all midpoints, so integers).
- contour_cases.txt: smooth 2-D fields (float32 values as written) with
  their levels and the points of scikit-image's find_contours.
- ub_cases.txt: cells, a random rotation U and UB = U.B with B from gemmi's
  fractionalisation matrix; the direct and reciprocal cells and d-spacings
  of a few indices from gemmi.

Run: /usr/bin/python3 tools/make_maps_fixtures.py library/maps/tests/data
"""
import os
import sys

import gemmi
import numpy as np
from skimage import measure

out = sys.argv[1] if len(sys.argv) > 1 else "library/maps/tests/data"
rng = np.random.default_rng(20261219)


def mcubes():
    lines = []
    shapes = [(8, 8, 8), (10, 9, 7), (12, 12, 12), (9, 11, 10), (14, 10, 12), (16, 16, 16)]
    fills = [0.3, 0.5, 0.2, 0.6, 0.45, 0.5]
    lines.append(str(len(shapes)))
    for (nx, ny, nz), p in zip(shapes, fills):
        vol = (rng.random((nx, ny, nz)) < p).astype(np.float32)
        vol[0, :, :] = vol[-1, :, :] = 0
        vol[:, 0, :] = vol[:, -1, :] = 0
        vol[:, :, 0] = vol[:, :, -1] = 0
        verts, faces = measure.marching_cubes(vol, level=0.5, method="lorensen")[:2]
        v2 = np.unique(np.rint(verts * 2).astype(int), axis=0)
        lines.append(f"{nx} {ny} {nz} {len(v2)}")
        # map values, first index fastest
        bits = "".join(str(int(vol[i, j, k])) for k in range(nz) for j in range(ny) for i in range(nx))
        lines.append(bits)
        for v in v2:
            lines.append(f"{v[0]} {v[1]} {v[2]}")
    return lines


def contours():
    lines = []
    shapes = [(20, 15), (31, 27), (12, 40)]
    lines.append(str(len(shapes)))
    for (nr, nc) in shapes:
        r, c = np.meshgrid(np.arange(nr), np.arange(nc), indexing="ij")
        f = np.zeros((nr, nc))
        for _ in range(5):
            r0, c0 = rng.uniform(0, nr - 1), rng.uniform(0, nc - 1)
            w = rng.uniform(1.5, 4.0)
            f += rng.uniform(0.5, 2.0) * np.exp(-((r - r0) ** 2 + (c - c0) ** 2) / (2 * w * w))
        f = f.astype(np.float32)
        levels = sorted(rng.uniform(f.min() + 0.05, f.max() - 0.05, 3).astype(np.float32))
        pts = []
        for li, lev in enumerate(levels):
            for cont in measure.find_contours(f.astype(np.float64), float(lev)):
                for p in cont:
                    pts.append((li + 1, p[0], p[1]))
        lines.append(f"{nr} {nc} {len(levels)} {len(pts)}")
        lines.append(" ".join(repr(float(x)) for x in levels))
        # values, first index (row) fastest
        lines.append(" ".join(repr(float(f[i, j])) for j in range(nc) for i in range(nr)))
        for li, a, b in pts:
            lines.append(f"{li} {a:.7f} {b:.7f}")
    return lines


def random_rotation():
    q = rng.normal(size=4)
    q /= np.linalg.norm(q)
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def ub_cases():
    cells = [(5.0, 5.0, 5.0, 90, 90, 90), (4.2, 4.2, 11.7, 90, 90, 120), (7.1, 9.3, 5.4, 90, 104.5, 90),
             (6.3, 7.7, 8.9, 81.2, 95.4, 107.3), (3.9, 3.9, 9.8, 90, 90, 90), (10.2, 12.5, 6.1, 90, 90, 90)]
    for _ in range(14):
        a, b, c = rng.uniform(3, 15, 3)
        al, be, ga = rng.uniform(70, 115, 3)
        try:
            cell = gemmi.UnitCell(a, b, c, al, be, ga)
            if cell.volume > 1:
                cells.append((a, b, c, al, be, ga))
        except Exception:
            pass
    lines = [str(len(cells))]
    for p in cells:
        cell = gemmi.UnitCell(*p)
        B = np.array(cell.frac.mat.tolist()).T
        U = random_rotation()
        UB = U @ B
        rc = cell.reciprocal()
        lines.append(" ".join(f"{x:.6f}" for x in p))
        lines.append(" ".join(f"{x:.8f}" for x in (rc.a, rc.b, rc.c, rc.alpha, rc.beta, rc.gamma)))
        lines.append(" ".join(f"{x:.9f}" for x in UB.flatten()))
        hkls = [tuple(int(v) for v in rng.integers(-5, 6, 3)) for _ in range(6)]
        hkls = [h for h in hkls if any(h)]
        lines.append(str(len(hkls)))
        for h in hkls:
            lines.append(f"{h[0]} {h[1]} {h[2]} {cell.calculate_d(list(h)):.8f}")
    return lines


os.makedirs(out, exist_ok=True)
for name, fn in (("mcubes_cases.txt", mcubes), ("contour_cases.txt", contours), ("ub_cases.txt", ub_cases)):
    with open(os.path.join(out, name), "w") as f:
        f.write("\n".join(fn()) + "\n")
