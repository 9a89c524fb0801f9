#!/usr/bin/python3
"""Electron-diffraction tilt series of known cells for the cell finder tests.

For each cell the allowed reciprocal lattice (the reciprocal of its primitive
cell) is built with numpy; a short lattice vector g0 is the tilt axis, and a
few zones containing it give the planes: first basis vector g0, second basis
vector the shortest lattice vector of the zone that completes a 2-D basis,
their angle, and the rotation of the zone about g0 from the first zone.
Writes <name>.ed, <name>.qbf and <name>.niggli (the Niggli cell of python3-
cctbx's unit_cell.niggli_cell() of the primitive cell) to the given folder.
"""
import itertools
import math
import sys

import numpy as np
from cctbx import crystal

CELLS = [
    # name, cell, space group, d_min, number of zones
    ("cubic_f", (5.64, 5.64, 5.64, 90, 90, 90), "F m -3 m", 1.0, 4),
    ("ortho_c", (5.2, 9.1, 4.3, 90, 90, 90), "C m m m", 1.0, 4),
    ("mono_p", (6.1, 7.3, 8.4, 90, 104.5, 90), "P 1 2/m 1", 1.1, 4),
    ("tric_p", (5.3, 6.2, 7.4, 81.0, 97.0, 106.0), "P -1", 1.1, 4),
    # A small primitive cell for the report's golden text (few spots).
    ("ortho_p", (3.9, 4.7, 6.1, 90, 90, 90), "P m m m", 1.6, 3),
]


def direct_basis(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = (math.radians(x) for x in (al, be, ga))
    va = np.array([a, 0, 0])
    vb = np.array([b * math.cos(ga), b * math.sin(ga), 0])
    cx = c * math.cos(be)
    cy = c * (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)
    cz = math.sqrt(c * c - cx * cx - cy * cy)
    return np.array([va, vb, [cx, cy, cz]])  # rows


def lattice_points(rb, n=6):
    idx = np.array(list(itertools.product(range(-n, n + 1), repeat=3)))
    idx = idx[np.any(idx != 0, axis=1)]
    return idx @ rb


def zone_basis(points, g0, normal):
    inplane = points[np.abs(points @ normal) < 1e-6]
    e0 = g0 / np.linalg.norm(g0)
    perp = inplane - np.outer(inplane @ e0, e0)
    dist = np.linalg.norm(perp, axis=1)
    ok = dist > 1e-6
    dmin = dist[ok].min()
    cand = inplane[ok & (np.abs(dist - dmin) < 1e-6)]
    cand = cand[np.argsort(np.linalg.norm(cand, axis=1), kind="stable")]
    return cand[0]


def main(out):
    for name, cell, sg, d_min, nzones in CELLS:
        sym = crystal.symmetry(unit_cell=cell, space_group_symbol=sg)
        prim = sym.primitive_setting().unit_cell()
        niggli = prim.niggli_cell().parameters()
        rb = np.linalg.inv(direct_basis(prim.parameters())).T  # rows: reciprocal basis
        pts = lattice_points(rb)
        lens = np.linalg.norm(pts, axis=1)
        g0 = pts[np.argsort(lens, kind="stable")[0]]
        # Zones containing g0: normals g0 x g for short g, distinct planes.
        normals = []
        for k in np.argsort(lens, kind="stable"):
            g = pts[k]
            nrm = np.cross(g0, g)
            if np.linalg.norm(nrm) < 1e-8:
                continue
            nrm = nrm / np.linalg.norm(nrm)
            if any(abs(abs(nrm @ m) - 1) < 1e-6 for m in normals):
                continue
            normals.append(nrm)
            if len(normals) == nzones:
                break
        e0 = g0 / np.linalg.norm(g0)
        lines = []
        ref_y = ref_z = None
        for nrm in normals:
            w = zone_basis(pts, g0, nrm)
            ang = math.degrees(math.acos(np.clip(g0 @ w / np.linalg.norm(g0) / np.linalg.norm(w), -1, 1)))
            wp = w - (w @ e0) * e0
            if ref_y is None:
                ref_y = wp / np.linalg.norm(wp)
                ref_z = np.cross(e0, ref_y)
            phi = math.degrees(math.atan2(wp @ ref_z, wp @ ref_y))
            lines.append("%.6f %.6f %.4f %.4f" % (np.linalg.norm(g0), np.linalg.norm(w), ang, phi))
        with open("%s/%s.ed" % (out, name), "w") as f:
            f.write("! Tilt series about the shortest reciprocal vector of %s\n" % name)
            f.write("angular_tolerance 2.0\nreciprocal_bases\n")
            for line in lines:
                f.write(line + "\n")
            f.write("end_reciprocal_bases\n")
        with open("%s/%s.qbf" % (out, name), "w") as f:
            f.write("TITLE Tilt series %s\n" % name)
            f.write("cell 5.0 5.0 5.0 90.0 90.0 90.0\nspgr P 1\n")
            f.write("D_MIN %.2f\nELDFIL %s.ed\n" % (d_min, name))
        with open("%s/%s.niggli" % (out, name), "w") as f:
            f.write(" ".join("%.5f" % x for x in niggli) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
