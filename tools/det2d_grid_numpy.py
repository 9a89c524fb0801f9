#!/usr/bin/python3
"""Independent numpy build of the 2D mode's reciprocal-space grid for the
test numor of test_detector2d.cpp (RecipGrid.GridAgreesWithNumpy): a flat
16 x 16 detector of 2 mm pixels at 488 mm, the arm at gamma 40, an omega
scan of 6 frames (omega 15 + 0.7 f), chi 10, phi 5, wavelength 1.2, the UB
matrix below, counts (7 p + 13 f) mod 50.  Writes the grid sizes, the
minimum, the steps and every cell (h fastest) to the fixture file."""
import sys
import numpy as np

NX = NY = 16
NF = 6
D, PITCH = 488.0, 2.0
OMEGA_STEP = 0.7
GD, CHI, PHI, WAVE = 40.0, 10.0, 5.0, 1.2
UB = np.array([[0.2, 0.01, 0.0], [0.0, 0.25, 0.02], [0.01, 0.0, 0.3]])
UBINV = np.linalg.inv(UB)


def rot_phi(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1.0]])


def rot_chi(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, 0, s], [0, 1.0, 0], [-s, 0, c]])


def hkl(px, py, f):
    """hkl of pixels (arrays) of frame f (omega from the frame)."""
    om = 15.0 + OMEGA_STEP * f
    cx, cz = (NX - 1) / 2.0, (NY - 1) / 2.0
    x = (cx - px) * PITCH
    z = (py - cz) * PITCH
    gam = GD + np.degrees(np.arctan2(x, D))
    nu = np.degrees(np.arctan2(z, np.sqrt(x * x + D * D)))
    g, n = np.radians(gam), np.radians(nu)
    z4 = np.stack([np.sin(g) * np.cos(n), np.cos(g) * np.cos(n) - 1.0, np.sin(n)]) / WAVE
    r = rot_phi(PHI).T @ rot_chi(CHI).T @ rot_phi(om).T
    return UBINV @ (r @ z4.reshape(3, -1))


def build():
    # Range: recorded hkl (0, 0, 0) widened by the eight corners.
    mn, mx = np.zeros(3), np.zeros(3)
    for f in (1, NF):
        for x in (1, NX):
            for y in (1, NY):
                h = hkl(np.array([x]), np.array([y]), f)[:, 0]
                mn, mx = np.minimum(mn, h), np.maximum(mx, h)
    cx, cy, cf = NX // 2, NY // 2, NF // 2
    h0 = hkl(np.array([cx]), np.array([cy]), cf)[:, 0]
    steps = [np.abs(hkl(np.array([cx + 1]), np.array([cy]), cf)[:, 0] - h0),
             np.abs(hkl(np.array([cx]), np.array([cy + 1]), cf)[:, 0] - h0),
             np.abs(hkl(np.array([cx]), np.array([cy]), cf + 1)[:, 0] - h0)]
    step = np.max(steps, axis=0)
    rng = mx - mn
    nint = lambda v: np.where(v >= 0, np.floor(v + 0.5), -np.floor(-v + 0.5)).astype(int)
    div = nint(rng / step)
    s = np.cbrt(float(np.prod(div)) / (NF * NY * NX))
    step = step * s
    div = nint(rng / step)
    nh, nk, nl = div
    sums = np.zeros((nl, nk, nh))
    hits = np.zeros((nl, nk, nh))
    py, px = np.meshgrid(np.arange(1, NY + 1), np.arange(1, NX + 1), indexing="ij")
    p = (py - 1) * NX + px
    for f in range(1, NF + 1):
        v = hkl(px.ravel(), py.ravel(), f)
        idx = nint((v - mn[:, None]) / step[:, None])  # 0-based
        c = ((7 * p.ravel() + 13 * f) % 50).astype(float)
        ok = np.all((idx >= 0) & (idx < div[:, None]), axis=0)
        np.add.at(sums, (idx[2, ok], idx[1, ok], idx[0, ok]), c[ok])
        np.add.at(hits, (idx[2, ok], idx[1, ok], idx[0, ok]), 1.0)
    grid = np.where(hits > 0, sums / np.where(hits > 0, hits, 1), 0.0)
    copy = grid.copy()
    inner = copy[1:-1, 1:-1, 1:-1]
    mean = (copy[1:-1, 1:-1, :-2] + copy[1:-1, 1:-1, 2:] + copy[1:-1, :-2, 1:-1] + copy[1:-1, 2:, 1:-1] +
            copy[:-2, 1:-1, 1:-1] + copy[2:, 1:-1, 1:-1]) / 6.0
    grid[1:-1, 1:-1, 1:-1] = np.where(inner < 0.001, mean, inner)
    return nh, nk, nl, mn, step, grid


def main(out):
    nh, nk, nl, mn, step, grid = build()
    with open(out, "w") as o:
        o.write("# numpy grid of tools/det2d_grid_numpy.py: sizes, minimum, steps, cells (h fastest)\n")
        o.write("%d %d %d\n" % (nh, nk, nl))
        o.write("%.9g %.9g %.9g\n" % tuple(mn))
        o.write("%.9g %.9g %.9g\n" % tuple(step))
        for v in grid.ravel():
            o.write("%.9g\n" % v)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--time":
        # The size of bench/bench_vireo2006_grid.cpp: 256 x 256 pixels of 1 mm,
        # 100 frames in omega steps of 0.1 degree.
        import time
        NX = NY = 256
        NF, PITCH, OMEGA_STEP = 100, 1.0, 0.1
        t0 = time.perf_counter()
        build()
        print("numpy grid build: %.0f ms" % (1000 * (time.perf_counter() - t0)))
    else:
        main(sys.argv[1] if len(sys.argv) > 1 else "programs/vireo2006/tests/data/det2d_grid_numpy.txt")
