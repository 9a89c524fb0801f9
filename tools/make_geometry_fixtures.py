#!/usr/bin/python3
"""Reference data of the geometry tests, written once from cctbx and gemmi.

    /usr/bin/python3 tools/make_geometry_fixtures.py

writes library/reflections/tests/data/geometry_neighbours.txt (every
distance below a cut-off around each atom of five structures, with the
fractional position of the image, from cctbx's pair tables; the standard
deviation of each distance propagated numerically through cctbx's distance
from independent coordinate and cell deviations) and
library/reflections/tests/data/geometry_angles.txt (angles and torsion angles
from gemmi).  The build never needs cctbx or gemmi.
"""
import math
import os

import gemmi
from cctbx import crystal, uctbx
from cctbx.array_family import flex

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "library", "reflections", "tests", "data")

# name, cell, cell deviations, space group (our symbol | cctbx symbol), cut-off, atoms
STRUCTURES = [
    ("NaCl", (5.6402, 5.6402, 5.6402, 90, 90, 90), (0.0004, 0.0004, 0.0004, 0, 0, 0),
     "F m -3 m", "F m -3 m", 4.1,
     [("Na1", (0.0, 0.0, 0.0), (0, 0, 0)), ("Cl1", (0.5, 0.5, 0.5), (0, 0, 0))]),
    ("CaF2", (5.4626, 5.4626, 5.4626, 90, 90, 90), (0.0005, 0.0005, 0.0005, 0, 0, 0),
     "F m -3 m", "F m -3 m", 3.9,
     [("Ca1", (0.0, 0.0, 0.0), (0, 0, 0)), ("F1", (0.25, 0.25, 0.25), (0, 0, 0))]),
    ("ZnO", (3.2498, 3.2498, 5.2066, 90, 90, 120), (0.0003, 0.0003, 0.0005, 0, 0, 0),
     "P 63 m c", "P 63 m c", 3.6,
     [("Zn1", (1/3, 2/3, 0.0), (0, 0, 0)), ("O1", (1/3, 2/3, 0.3819), (0, 0, 0.0006))]),
    ("Mono", (7.112, 9.315, 6.204, 90, 104.52, 90), (0.002, 0.003, 0.002, 0, 0.03, 0),
     "P 1 21/c 1", "P 1 21/c 1", 3.3,
     [("Cu1", (0.0, 0.0, 0.0), (0, 0, 0)),
      ("O1", (0.9981, 0.2113, 0.1234), (0.0004, 0.0003, 0.0005)),
      ("N12", (0.2512, 0.0467, 0.4988), (0.0005, 0.0004, 0.0006)),
      ("C3", (0.3120, 0.8890, 0.0021), (0.0006, 0.0005, 0.0007))]),
    ("Tric", (5.113, 6.307, 7.215, 82.3, 77.1, 68.4), (0.001, 0.002, 0.002, 0.02, 0.03, 0.02),
     "P -1", "P -1", 3.2,
     [("S1", (0.1234, 0.2345, 0.3456), (0.0002, 0.0002, 0.0003)),
      ("O1", (0.0012, 0.4443, 0.2810), (0.0006, 0.0005, 0.0005)),
      ("O2", (0.3301, 0.1990, 0.9990), (0.0005, 0.0006, 0.0006)),
      ("K1", (0.5, 0.5, 0.0), (0, 0, 0))]),
]


def dist(cell, x0, x1):
    return uctbx.unit_cell(cell).distance(x0, x1)


def sigma(cell, scell, x0, s0, x1, s1):
    """First-order deviation: coordinates of both ends and the six cell
    parameters as independent (central differences, h = 1e-6)."""
    h = 1.0e-6
    var = 0.0
    for pt, sp, which in ((x0, s0, 0), (x1, s1, 1)):
        for m in range(3):
            if sp[m] == 0:
                continue
            a = list(pt); b = list(pt)
            a[m] += h; b[m] -= h
            if which == 0:
                g = (dist(cell, a, x1) - dist(cell, b, x1)) / (2 * h)
            else:
                g = (dist(cell, x0, a) - dist(cell, x0, b)) / (2 * h)
            var += (g * sp[m]) ** 2
    for p in range(6):
        if scell[p] == 0:
            continue
        step = h * 100 if p >= 3 else h
        a = list(cell); b = list(cell)
        a[p] += step; b[p] -= step
        g = (dist(a, x0, x1) - dist(b, x0, x1)) / (2 * step)
        var += (g * scell[p]) ** 2
    return math.sqrt(var)


def neighbours(f):
    f.write("# Neighbours below the cut-off: cctbx pair_asu_table (all interactions),\n")
    f.write("# image position = rt_mx_ji * site_j; sigma by numeric propagation through cctbx distances.\n")
    for name, cell, scell, ours, theirs, cut, atoms in STRUCTURES:
        xs = crystal.symmetry(unit_cell=cell, space_group_symbol=theirs)
        sites = flex.vec3_double([a[1] for a in atoms])
        am = xs.asu_mappings(buffer_thickness=cut)
        am.process_sites_frac(original_sites=sites, min_distance_sym_equiv=0.5)
        pat = crystal.pair_asu_table(asu_mappings=am)
        pat.add_all_pairs(distance_cutoff=cut)
        pst = pat.extract_pair_sym_table(skip_j_seq_less_than_i_seq=False, all_interactions_from_inside_asu=True)
        rows = []
        for i_seq, d in enumerate(pst):
            for j_seq, ops in d.items():
                for rt in ops:
                    x = rt * atoms[j_seq][1]
                    dd = dist(cell, atoms[i_seq][1], x)
                    sd = sigma(cell, scell, atoms[i_seq][1], atoms[i_seq][2], x, atoms[j_seq][2])
                    rows.append((i_seq + 1, j_seq + 1, dd, sd, x))
        rows.sort(key=lambda r: (r[0], r[1], round(r[2], 5), r[4]))
        f.write("structure %s\n" % name)
        f.write("cell %s\n" % " ".join("%.4f" % v for v in cell))
        f.write("cellstd %s\n" % " ".join("%.4f" % v for v in scell))
        f.write("group %s\n" % ours)
        f.write("cutoff %.3f\n" % cut)
        for lab, x, s in atoms:
            f.write("atom %s %.6f %.6f %.6f %.5f %.5f %.5f\n" % ((lab,) + tuple(x) + tuple(s)))
        for i, k, dd, sd, x in rows:
            f.write("pair %d %d %.6f %.7f %.6f %.6f %.6f\n" % (i, k, dd, sd, x[0], x[1], x[2]))
        f.write("end\n")


def angles(f):
    f.write("# Angles and torsion angles (degrees) of fractional points: gemmi\n")
    f.write("# calculate_angle / calculate_dihedral on UnitCell.orthogonalize.\n")
    f.write("# angle cell(6) x1 x2 x3 value ; torsion cell(6) x0 x1 x2 x3 value\n")
    pts = [(0.1234, 0.2345, 0.3456), (0.0012, 0.4443, 0.2810), (0.3301, 0.1990, -0.001),
           (0.2100, 0.6010, 0.1500), (0.4800, 0.0900, 0.5200), (-0.1000, 0.3000, 0.7000)]
    cells = [(5.113, 6.307, 7.215, 82.3, 77.1, 68.4), (7.112, 9.315, 6.204, 90, 104.52, 90),
             (3.2498, 3.2498, 5.2066, 90, 90, 120)]
    import itertools
    for cell in cells:
        uc = gemmi.UnitCell(*cell)
        P = [uc.orthogonalize(gemmi.Fractional(*p)) for p in pts]
        for a, b, c in itertools.permutations(range(4), 3):
            v = math.degrees(gemmi.calculate_angle(P[a], P[b], P[c]))
            f.write("angle %s %s %s %s %.6f\n" % (" ".join("%.4f" % q for q in cell),
                    " ".join("%.4f" % q for q in pts[a]), " ".join("%.4f" % q for q in pts[b]),
                    " ".join("%.4f" % q for q in pts[c]), v))
        for quad in itertools.permutations(range(6), 4):
            if quad[0] > quad[3]:
                continue
            v = math.degrees(gemmi.calculate_dihedral(*[P[q] for q in quad]))
            f.write("torsion %s %s %.6f\n" % (" ".join("%.4f" % q for q in cell),
                    " ".join(" ".join("%.4f" % c for c in pts[q]) for q in quad), v))


if __name__ == "__main__":
    with open(os.path.join(OUT, "geometry_neighbours.txt"), "w") as f:
        neighbours(f)
    with open(os.path.join(OUT, "geometry_angles.txt"), "w") as f:
        angles(f)
