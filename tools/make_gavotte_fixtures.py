#!/usr/bin/python3
"""Fixtures of the Gavotte tests, made once with numpy and scipy.

Gaussian densities at the NaCl sites (Fm-3m, a = 5.64 A) on a 24 x 24 x 10
grid, written as a MAP file (nacl.map), and the oracle values the tests
compare with: layers of the whole-cell display grid along each axis (numpy
slicing, first plane repeated at the far end) and trilinear samples of the
periodic map at fractional points (scipy.ndimage.map_coordinates, order 1,
grid-wrap), which the resampling of narrowed map limits and the plane
sampler must reproduce.
"""
import os
import numpy as np
from scipy import ndimage

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs", "gavotte", "tests", "data")
a = 5.64
nx, ny, nz = 24, 24, 10
fc = [(0, 0, 0), (0, .5, .5), (.5, 0, .5), (.5, .5, 0)]
sites = [((0, 0, 0), 11.0), ((.5, .5, .5), 17.0)]
width = 0.5

f = np.stack(np.meshgrid(np.arange(nx) / nx, np.arange(ny) / ny, np.arange(nz) / nz, indexing="ij"), axis=-1)
rho = np.zeros((nx, ny, nz))
for pos, z in sites:
    for t in fc:
        p = np.array(pos) + np.array(t)
        d = f - p
        d -= np.round(d)
        r2 = ((d * a) ** 2).sum(axis=-1)
        rho += z * np.exp(-r2 / (2 * width ** 2))
rho = rho.astype(np.float32)

with open(os.path.join(here, "nacl.map"), "w") as o:
    o.write("! Gaussian densities at the NaCl sites (tools/make_gavotte_fixtures.py)\n")
    o.write("NaCl Gaussian test map\n")
    o.write("Cell 5.64 5.64 5.64 90.0 90.0 90.0\n")
    o.write("Spgr F m -3 m\n")
    o.write("Atom Na1 Na 0.0 0.0 0.0 0.5 1.0\n")
    o.write("Atom Cl1 Cl 0.5 0.5 0.5 0.5 1.0\n")
    o.write("GRID %d %d %d 0 %d 0 %d 0 %d\n" % (nx, ny, nz, nx - 1, ny - 1, nz - 1))
    o.write("DENSITY_MAP\n")
    vals = rho.transpose(2, 1, 0).ravel()  # x fastest
    for i in range(0, len(vals), 6):
        o.write(" ".join("%.6e" % v for v in vals[i:i + 6]) + "\n")

# Display grid of the whole cell: first plane repeated at the far end.
disp = np.pad(rho, ((0, 1), (0, 1), (0, 1)), mode="wrap")
with open(os.path.join(here, "nacl_layers.txt"), "w") as o:
    o.write("# axis layer i j value: section node (i, j) of layer k (1-based)\n")
    for axis, k in ((1, 3), (2, 7), (3, 25)):
        if axis == 1:
            sec = disp[:, :, k - 1]            # (x, y)
        elif axis == 2:
            sec = disp[k - 1, :, :]            # (y, z)
        else:
            sec = disp[:, k - 1, :].T          # (z, x)
        for i in range(sec.shape[0]):
            for j in range(sec.shape[1]):
                o.write("%d %d %d %d %.7e\n" % (axis, k, i + 1, j + 1, sec[i, j]))

rng = np.random.default_rng(7)
pts = rng.uniform(-0.4, 1.4, size=(40, 3))
pts[0] = (0.25, 0.5, 0.75)
pts[1] = (1.0, 0.0, 0.5)
coords = np.stack([pts[:, 0] * nx, pts[:, 1] * ny, pts[:, 2] * nz])
vals = ndimage.map_coordinates(rho.astype(np.float64), coords, order=1, mode="grid-wrap")
with open(os.path.join(here, "nacl_samples.txt"), "w") as o:
    o.write("# x y z trilinear value of the periodic map\n")
    for p, v in zip(pts, vals):
        o.write("%.8f %.8f %.8f %.7e\n" % (p[0], p[1], p[2], v))
print("max", rho.max(), "min", rho.min(), "mean", rho.mean(), "std", rho.std())
