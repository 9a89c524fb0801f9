#!/usr/bin/python3
"""Independent figures for the calculator's distance, angle and centroid
keywords, written once into programs/tessor/tests/data/geometry_oracle.txt.

Run with Debian's /usr/bin/python3 (python3-cctbx, python3-gemmi, python3-numpy):

    /usr/bin/python3 tools/make_tessor_geometry_fixtures.py > programs/tessor/tests/data/geometry_oracle.txt

Lines (blank-separated fields):
  structure name a b c al be ga group   the test structures (group symbol with "_" for blanks)
  atom name label x y z                 their atoms
  neighbours name A B n d1 d2 ...       the distances (5 decimals, ascending) of every image of B
                                        around A with 0.5 < d < 3.0: cctbx pair_asu_table through
                                        crystal.calculate_distances; gemmi NeighborSearch gives the
                                        same count from its own operators and
                                        cell metric (checked here)
  site_order name B k                   order of the site-symmetry group of B (cctbx): each image
                                        is produced by k operators of the group
  plane x1 y1 z1 ... x5 y5 z5 A B C D   least-squares plane through five points in fractional
                                        coordinates (numpy SVD; (A, B, C) of unit length, sign
                                        free)
  polyhedron name centre dmax n V        the neighbours of the centre up to dmax (cctbx
                                        pair_asu_table) and the volume of their convex hull
                                        (scipy ConvexHull, A3)
  conn name centre dmax n mean dist d..  the neighbours of CONN centre up to dmax (cctbx full pair
                                        table), their mean and (1/n) sum ((d - <d>)/<d>)^2 (numpy)
  bonds name dmax P Q n c:d ...         the bond-length distribution of the species pair P - Q:
                                        every neighbour of every P atom that is a Q atom, the
                                        distances grouped within 0.001 A of a group's first
                                        value (count:first distance, 4 decimals)
  conn_all name dmax n                  the number of neighbour lines of CONN ALL: every image of
                                        every atom around every atom up to dmax (gemmi finds the
                                        same images, checked here)
  pdb_cell a b c al be ga                 the cell of the Cartesian export test (triclinic)
  pdb_scale r s11 s12 s13                 gemmi UnitCell.frac matrix row r (the SCALEr record)
  pdb_atom label x y z X Y Z              fractional and Cartesian (gemmi UnitCell.orthogonalize,
                                        x // a, z // c*) coordinates
"""
import sys

import gemmi
import numpy as np
from cctbx import crystal, xray
from cctbx.array_family import flex

STRUCTURES = {
    "nacl": ((5.64, 5.64, 5.64, 90, 90, 90), "F m -3 m",
             [("NA1", (0.0, 0.0, 0.0)), ("CL1", (0.5, 0.5, 0.5))]),
    "rutile": ((4.594, 4.594, 2.959, 90, 90, 90), "P 42/m n m",
               [("TI1", (0.0, 0.0, 0.0)), ("O1", (0.3048, 0.3048, 0.0))]),
    "mono": ((5.5, 6.2, 7.0, 90, 100, 90), "P 1 21/c 1",
             [("C1", (0.08, 0.05, 0.06)), ("O1", (0.21, 0.15, 0.22)), ("N1", (0.95, 0.30, 0.20)),
              ("C2", (0.30, 0.20, 0.47))]),
}
QUERIES = [("nacl", "NA1", "CL1"), ("mono", "C1", "O1"), ("mono", "C1", "C1"), ("mono", "O1", "N1"), ("mono", "C2", "C2")]
DMIN, DMAX = 0.5, 3.0

out = sys.stdout


def xray_structure(cell, group, atoms):
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    sc = flex.xray_scatterer([xray.scatterer(label, site) for label, site in atoms])
    return xray.structure(crystal_symmetry=cs, scatterers=sc)


def gemmi_count(cell, group, atoms, a, b):
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*cell)
    st.spacegroup_hm = group
    st.setup_cell_images()
    for label, site in atoms:
        s = gemmi.SmallStructure.Site()
        s.label = label
        s.type_symbol = label.rstrip("0123456789")
        s.fract = gemmi.Fractional(*site)
        st.add_site(s)
    # every image of b in the cell, then all lattice shifts around a
    sites = {s.label: s for s in st.sites}
    fa = np.array(sites[a].fract.tolist())
    images = []
    for op in gemmi.find_spacegroup_by_name(group).operations():
        images.append(np.array(op.apply_to_xyz(sites[b].fract.tolist())))
    found = set()
    for p in images:
        for n in np.ndindex(7, 7, 7):
            q = p + np.array(n) - 3
            d = st.cell.orthogonalize(gemmi.Fractional(*(q - fa))).length()
            if DMIN < d < DMAX:
                found.add(tuple(np.round(q, 5)))
    return len(found)


for name, (cell, group, atoms) in STRUCTURES.items():
    out.write("structure %s %s %s\n" % (name, " ".join("%g" % v for v in cell), group.replace(" ", "_")))
    for label, site in atoms:
        out.write("atom %s %s %s\n" % (name, label, " ".join("%g" % v for v in site)))

for name, a, b in QUERIES:
    cell, group, atoms = STRUCTURES[name]
    xs = xray_structure(cell, group, atoms)
    labels = [label for label, _ in atoms]
    ia, ib = labels.index(a), labels.index(b)
    pat = xs.pair_asu_table(distance_cutoff=DMAX)
    ds = sorted(info.distance for info in crystal.calculate_distances(pat, xs.sites_frac())
                if info.i_seq == ia and info.j_seq == ib and DMIN < info.distance < DMAX)
    assert gemmi_count(cell, group, atoms, a, b) == len(ds), (name, a, b)
    out.write("neighbours %s %s %s %d %s\n" % (name, a, b, len(ds), " ".join("%.5f" % d for d in ds)))
    order = xs.space_group().order_z() // xs.site_symmetry_table().get(ib).multiplicity()
    out.write("site_order %s %s %d\n" % (name, b, order))

PLANE_POINTS = [(0.10, 0.20, 0.30), (0.40, 0.22, 0.31), (0.12, 0.50, 0.36), (0.45, 0.48, 0.35), (0.30, 0.35, 0.34)]
pts = np.array(PLANE_POINTS)
centre = pts.mean(axis=0)
normal = np.linalg.svd(pts - centre)[2][-1]
out.write("plane %s %s\n" % (" ".join("%g" % v for p in PLANE_POINTS for v in p),
                              " ".join("%.6f" % v for v in list(normal) + [-normal.dot(centre)])))

PDB_CELL = (5.1, 6.2, 7.3, 80, 95, 105)
PDB_ATOMS = [("O1", (0.1, 0.2, 0.3)), ("FE1", (0.5, 0.25, 0.75)), ("C12", (-0.2, 0.9, 0.05))]
uc = gemmi.UnitCell(*PDB_CELL)
out.write("pdb_cell %s\n" % " ".join("%g" % v for v in PDB_CELL))
frac = uc.frac.mat.tolist()
for r in range(3):
    out.write("pdb_scale %d %s\n" % (r + 1, " ".join("%.6f" % v for v in frac[r])))
for label, site in PDB_ATOMS:
    p = uc.orthogonalize(gemmi.Fractional(*site))
    out.write("pdb_atom %s %s %.6f %.6f %.6f\n" % (label, " ".join("%g" % v for v in site), p.x, p.y, p.z))

# The calculator's PDB file of this structure (golden text of its test) read
# back with gemmi's PDB reader: cell, SCALE matrix and coordinates agree.
from scipy.spatial import ConvexHull

for name, centre, dmax in [("nacl", "NA1", 3.0), ("rutile", "TI1", 2.5)]:
    cell, group, atoms = STRUCTURES[name]
    xs = xray_structure(cell, group, atoms)
    ic = [label for label, _ in atoms].index(centre)
    pat = xs.pair_asu_table(distance_cutoff=dmax)
    uc_c = xs.unit_cell()
    pts = []
    for info in crystal.calculate_distances(pat, xs.sites_frac()):
        if info.i_seq == ic and 0.1 <= info.distance <= dmax:
            pts.append(uc_c.orthogonalize(info.rt_mx_ji * xs.sites_frac()[info.j_seq]))
    out.write("polyhedron %s %s %.2f %d %.5f\n" % (name, centre, dmax, len(pts), ConvexHull(np.array(pts)).volume))

golden = __file__.replace("tools/make_tessor_geometry_fixtures.py", "programs/tessor/tests/data/golden_cart.pdb")
try:
    st = gemmi.read_structure(golden)
except (OSError, RuntimeError):
    st = None
if st is not None:
    assert all(abs(x - y) < 1e-3 for x, y in zip(st.cell.parameters, PDB_CELL)), st.cell
    assert all(abs(x - y) < 2e-6 for rx, ry in zip(st.cell.frac.mat.tolist(), frac) for x, y in zip(rx, ry))
    got = [(cra.atom.name, cra.atom.pos) for cra in st[0].all()]
    for (label, site), (name, pos) in zip(PDB_ATOMS, got):
        p = uc.orthogonalize(gemmi.Fractional(*site))
        assert name == label and p.dist(pos) < 2e-3, (label, name, pos)
    assert len(got) == len(PDB_ATOMS)
    sys.stderr.write("golden_cart.pdb agrees with gemmi\n")


# The connectivity report: full neighbour lists (both directions) from
# cctbx's pair table.
def full_neighbours(name, dmax):
    cell, group, atoms = STRUCTURES[name]
    xs = xray_structure(cell, group, atoms)
    pst = xs.pair_asu_table(distance_cutoff=dmax).extract_pair_sym_table(
        skip_j_seq_less_than_i_seq=False, all_interactions_from_inside_asu=True)
    uc_c, sf = xs.unit_cell(), xs.sites_frac()
    lists = []
    for i, js in enumerate(pst):
        row = []
        for j, ops in js.items():
            for op in ops:
                d = uc_c.distance(sf[i], op * sf[j])
                if 0.001 < d <= dmax:
                    row.append((j, d))
        lists.append(row)
    return atoms, lists


for name, centre, dmax in [("rutile", "TI1", 3.0), ("mono", "C1", 2.6)]:
    atoms, lists = full_neighbours(name, dmax)
    ic = [label for label, _ in atoms].index(centre)
    d = np.array(sorted(x for _, x in lists[ic]))
    mean = d.mean()
    out.write("conn %s %s %.2f %d %.4f %.4f %s\n" % (name, centre, dmax, len(d), mean,
                                                   (((d - mean) / mean) ** 2).mean(),
                                                   " ".join("%.5f" % x for x in d)))

for name, dmax in [("rutile", 3.0), ("mono", 3.0)]:
    atoms, lists = full_neighbours(name, dmax)
    species = []
    for label, _ in atoms:
        s = label.rstrip("0123456789")
        if s not in species:
            species.append(s)
    sp = [species.index(label.rstrip("0123456789")) for label, _ in atoms]
    for p in range(len(species)):
        for q in range(len(species)):
            ds = sorted(x for i in range(len(atoms)) if sp[i] == p for j, x in lists[i] if sp[j] == q)
            if not ds:
                continue
            groups = []
            for x in ds:
                if groups and x - groups[-1][1] <= 0.001:
                    groups[-1][0] += 1
                else:
                    groups.append([1, x])
            out.write("bonds %s %.2f %s %s %d %s\n" % (name, dmax, species[p], species[q], len(ds),
                                                     " ".join("%d:%.4f" % (c, x) for c, x in groups)))
    # gemmi's own operators and metric give the same neighbours (0.5 < d < 3)
    labels = [label for label, _ in atoms]
    assert sum(gemmi_count(STRUCTURES[name][0], STRUCTURES[name][1], atoms, a, b) for a in labels for b in labels) == \
        sum(1 for r in lists for _, x in r if DMIN < x < DMAX), name
    out.write("conn_all %s %.2f %d\n" % (name, dmax, sum(len(r) for r in lists)))
