#!/usr/bin/python3
"""Writes programs/tessor/tests/data/matrix_group_oracle.txt: structures of
several space groups in the cell of a new basis of determinant 1, computed
with cctbx's change_basis (test fixture only).

Lines: "matrix | case | nine numbers" (the rows of MATRIX), "file | case |
name" or "job | case | keywords" (the structure as calculator keywords, for a
case without a file), "cell | case | a b c alpha beta gamma",
"ops | case | op; op; ..." (every operator of the turned group, lattice
translations included) and "atom | case | label | x y z".  The file cases
read library/formats/tests/data; the matrix is given as cctbx's axes of the
new cell in the old one (the rows of MATRIX).
It also writes programs/tessor/tests/data/setting_sweep_oracle.txt, the
table of every change of setting on ten structures (test_setting_sweep.cpp):
"structure | name | file | path" (a CIF of the tree, from the source root)
or "structure | name | job | keywords"; "change | name | keywords" (with
"{origin}" for the change of origin of each structure that has two);
"origin | structure | keywords"; and for each structure and change either
"another | structure | change | why" (the change makes a cell of another
crystal: "lattice" for axes that are no lattice vectors of the group,
"origin" for a translation the group does not follow) or "sites |
structure | change | count" and "site | structure | change | element x y z
occupancy U [U11 U22 U33 U12 U13 U23]", every site of the crystal in the
new cell (cctbx's expand_to_p1 of the structure, then its change of basis,
the supercell or the shift): U its isotropic U, or the Ueq of an
anisotropic atom, whose U_ij (those of a CIF, on the axes of the new
reciprocal cell) follow, turned with the site.  For the keywords that
compute or list after a change: "formula | structure | Z | CHEM words"
(the formula units of the cell as read, from its sites), "distances |
structure | d ..." (every distinct distance between 0.5 and 3 A from a
site of the crystal, cctbx's pair table), and for each structure and change
of the crystal "density | structure | change | Z density" (the formula
units of the new cell and the mass of its sites over its volume, g/cm3)
and "refl | structure | change | d multiplicity ..." (the reflections of
the crystal in the new cell between 2theta 10 and 60 degrees at 1.5406 A,
cctbx's unique set of the group turned, systematic absences left out),
written for the changes of determinant 1 (the group of a larger cell is
the structure's P 1, whose reflections are others).
Run once with /usr/bin/python3 from the source root.
"""
from cctbx import adptbx, crystal, miller, sgtbx, uctbx, xray
from cctbx.eltbx import sasaki
from cctbx.array_family import flex
import iotbx.cif
import math

DATA = "library/formats/tests/data/"

# Structures typed as keywords: cell, group, atoms (label, type, x, y, z).
JOBS = {
    "corundum": ("4.7589 4.7589 12.991 90 90 120", "R -3 c",
                 [("Al1", "Al", 0, 0, 0.35216), ("O1", "O", 0.30624, 0, 0.25)]),
    "ilmenite": ("5.0884 5.0884 14.0885 90 90 120", "R -3",
                 [("Fe1", "Fe", 0, 0, 0.35537), ("Ti1", "Ti", 0, 0, 0.14640), ("O1", "O", 0.3174, 0.0234, 0.24455)]),
    "bi2te3": ("4.386 4.386 30.497 90 90 120", "R -3 m",
               [("Bi1", "Bi", 0, 0, 0.40013), ("Te1", "Te", 0, 0, 0), ("Te2", "Te", 0, 0, 0.2095)]),
    "linbo3": ("5.1483 5.1483 13.8631 90 90 120", "R 3 c",
               [("Nb1", "Nb", 0, 0, 0), ("Li1", "Li", 0, 0, 0.2829), ("O1", "O", 0.0492, 0.3446, 0.0647)]),
    "p212121": ("5.1 6.2 7.3 90 90 90", "P 21 21 21", [("C1", "C", 0.11, 0.23, 0.37)]),
    "p63m": ("6.0 6.0 4.0 90 90 120", "P 63/m", [("Ca1", "Ca", 1.0 / 3, 2.0 / 3, 0.01), ("O1", "O", 0.21, 0.35, 0.25)]),
}

FILES = {"caffeine": "cod_caffeine.cif", "batio3": "cod_BaTiO3.cif"}

# case: structure, axes of the new cell
CASES = [
    ("caffeine_bca", "caffeine", "b,c,a"),
    ("caffeine_cmba", "caffeine", "c,-b,a"),
    ("caffeine_apc_b_ma", "caffeine", "a+c,b,-a"),
    ("caffeine_a_b_apc", "caffeine", "a,b,a+c"),
    ("caffeine_rev", "caffeine", "-a,-b,c"),
    ("corundum_bca", "corundum", "b,c,a"),
    ("corundum_cmba", "corundum", "c,-b,a"),
    ("corundum_apc_b_ma", "corundum", "a+c,b,-a"),
    ("corundum_a_b_apc", "corundum", "a,b,a+c"),
    ("ilmenite_bca", "ilmenite", "b,c,a"),
    ("ilmenite_a_b_apc", "ilmenite", "a,b,a+c"),
    ("bi2te3_apc_b_ma", "bi2te3", "a+c,b,-a"),
    ("linbo3_cmba", "linbo3", "c,-b,a"),
    ("p212121_cmba", "p212121", "c,-b,a"),
    ("p63m_a_b_apc", "p63m", "a,b,a+c"),
    ("batio3_bca", "batio3", "b,c,a"),
]


def job_structure(name):
    cell, group, atoms = JOBS[name]
    cs = crystal.symmetry(unit_cell=[float(v) for v in cell.split()], space_group_symbol=group)
    scatterers = [xray.scatterer(label=l, site=(x, y, z), u=0.01, scattering_type=t) for l, t, x, y, z in atoms]
    return xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scatterers))


def job_keywords(name):
    cell, group, atoms = JOBS[name]
    k = ["CELL " + cell, "SPGR " + group]
    k += ["ATOM %s %s %.6f %.6f %.6f" % (l, t, x, y, z) for l, t, x, y, z in atoms]
    return ";".join(k)


def rows(axes):
    """The rows of MATRIX of axes such as "a+c,b,-a": each new axis in the old ones."""
    out = []
    for term in axes.split(","):
        row = [0, 0, 0]
        sign = 1
        for ch in term:
            if ch in "+-":
                sign = -1 if ch == "-" else 1
            else:
                row["abc".index(ch)] += sign
                sign = 1
        out += row
    return " ".join(str(v) for v in out)


SWEEP_STRUCTURES = [
    ("corundum_hex", "file", "programs/tessor/tests/data/setting_changes/corundum.cif"),
    ("corundum_rh", "job", "CELL 5.12843 5.12843 5.12843 55.2874 55.2874 55.2874;SPGR R -3 c :R;"
                           "ATOM Al1 Al 0.35216 0.35216 0.35216 0.31;ATOM O1 O 0.55624 -0.05624 0.25 0.42"),
    ("wurtzite", "file", "library/formats/tests/data/cod_ZnS_wurtzite.cif"),
    ("thpp", "file", "library/formats/tests/data/thpp.cif"),
    ("mono_c", "job", "CELL 5.2 6.1 7.4 90 90 104;SPGR P 1 1 21/b;ATOM Fe1 Fe 0.1 0.2 0.3 0.55;ATOM O1 O 0.35 0.05 0.15 0.9"),
    ("catio3", "file", "programs/tessor/tests/data/setting_changes/cod_CaTiO3.cif"),
    ("batio3", "file", "library/formats/tests/data/cod_BaTiO3.cif"),
    ("anatase", "job", "CELL 3.7845 3.7845 9.5143 90 90 90;SPGR I 41/a m d :1;ATOM Ti1 Ti 0 0 0 0.39;"
                       "ATOM O1 O 0 0 0.2081 0.61"),
    ("nacl", "file", "library/formats/tests/data/cod_NaCl.cif"),
    ("si", "file", "library/formats/tests/data/cod_Si.cif"),
]

F = __import__("fractions").Fraction
EIGHT_PI2 = 8 * math.pi ** 2
ID = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]

# name, keywords, rows of the matrices in turn (a supercell: its three
# multipliers; a translation: its vector)
SWEEP_CHANGES = [
    ("det_1", "MATRIX 0 1 0 0 0 1 1 0 0", ("m", [[[0, 1, 0], [0, 0, 1], [1, 0, 0]]])),
    ("det_minus_1", "MATRIX 0 1 0 1 0 0 0 0 1", ("m", [[[0, 1, 0], [1, 0, 0], [0, 0, 1]]])),
    ("det_2", "MATRIX 2 0 0 0 1 0 0 0 1", ("m", [[[2, 0, 0], [0, 1, 0], [0, 0, 1]]])),
    ("det_3", "MATRIX 1 -1 0 0 1 -1 1 1 1", ("m", [[[1, -1, 0], [0, 1, -1], [1, 1, 1]]])),
    ("det_4", "MATRIX 2 0 0 0 2 0 0 0 1", ("m", [[[2, 0, 0], [0, 2, 0], [0, 0, 1]]])),
    ("det_half", "MATRIX 1/2 0 0 0 1 0 0 0 1", ("m", [[[F(1, 2), 0, 0], [0, 1, 0], [0, 0, 1]]])),
    ("det_third", "MATRIX 2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3",
     ("m", [[[F(2, 3), F(1, 3), F(1, 3)], [F(-1, 3), F(1, 3), F(1, 3)], [F(-1, 3), F(-2, 3), F(1, 3)]]])),
    ("c_p", "MATRIX C P", ("m", [[[F(1, 2), F(1, 2), 0], [F(1, 2), F(-1, 2), 0], [0, 0, -1]]])),
    ("i_p", "MATRIX I P", ("m", [[[F(-1, 2), F(1, 2), F(1, 2)], [F(1, 2), F(-1, 2), F(1, 2)], [F(1, 2), F(1, 2), F(-1, 2)]]])),
    ("f_p", "MATRIX F P", ("m", [[[0, F(1, 2), F(1, 2)], [F(1, 2), 0, F(1, 2)], [F(1, 2), F(1, 2), 0]]])),
    ("hex_rhomb", "HEX_RHOMB",
     ("m", [[[F(2, 3), F(1, 3), F(1, 3)], [F(-1, 3), F(1, 3), F(1, 3)], [F(-1, 3), F(-2, 3), F(1, 3)]]])),
    ("rhomb_hex", "RHOMB_HEX", ("m", [[[1, -1, 0], [0, 1, -1], [1, 1, 1]]])),
    ("super_211", "SUPERCELL 2 1 1", ("m", [[[2, 0, 0], [0, 1, 0], [0, 0, 1]]])),
    ("super_222", "SUPERCELL 2 2 2", ("m", [[[2, 0, 0], [0, 2, 0], [0, 0, 2]]])),
    ("site_super_211", "SITE_INFO ALL;SUPERCELL 2 1 1", ("m", [[[2, 0, 0], [0, 1, 0], [0, 0, 1]]])),
    ("site_super_222", "SITE_INFO ALL;SUPERCELL 2 2 2", ("m", [[[2, 0, 0], [0, 2, 0], [0, 0, 2]]])),
    ("translation", "TRANSLATION 0.1 0.2 0.3", ("t", [0.1, 0.2, 0.3])),
    ("origin", "{origin}", ("o", None)),
    ("two_in_a_row", "MATRIX 0 1 0 0 0 1 1 0 0;MATRIX 0 1 0 0 0 1 1 0 0",
     ("m", [[[0, 1, 0], [0, 0, 1], [1, 0, 0]], [[0, 1, 0], [0, 0, 1], [1, 0, 0]]])),
    ("and_back", "MATRIX 1 0 1 0 1 0 0 0 1;MATRIX 1 0 -1 0 1 0 0 0 1",
     ("m", [[[1, 0, 1], [0, 1, 0], [0, 0, 1]], [[1, 0, -1], [0, 1, 0], [0, 0, 1]]])),
]

# The structures with a second origin: the other origin's symbol and the
# shift of the atoms that gives it (cctbx's change to the reference setting).
SWEEP_ORIGINS = {"anatase": "I 41/a m d :2", "si": "F d -3 m :2"}


def sweep_structure(kind, where):
    if kind == "file":
        return list(iotbx.cif.reader(file_path=where).build_crystal_structures().values())[0]
    words = [w.split() for w in where.split(";")]
    cell = [float(v) for v in words[0][1:]]
    group = " ".join(words[1][1:])
    scatterers = [xray.scatterer(label=w[1], site=tuple(float(F(v)) for v in w[3:6]), u=float(w[6]) / EIGHT_PI2,
                                 scattering_type=w[2]) for w in words[2:]]
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    return xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scatterers))


def lattice_vectors_of(group):
    return [tuple(F(v).limit_denominator(24) % 1 for v in op.t().as_double()) for op in group.all_ops()
            if op.r().is_unit_mx()]


def on_lattice(rows, group):
    cent = lattice_vectors_of(group)
    return all(tuple(F(v) % 1 for v in row) in cent for row in rows)


def det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def p1_sites(xs):
    """(element, site, occupancy, U iso or None, U* or None) of every site in P 1."""
    p1 = xs.expand_to_p1(sites_mod_positive=True)
    out = []
    for s in p1.scatterers():
        aniso = s.flags.use_u_aniso()
        out.append((s.scattering_type.rstrip("+-0123456789").upper(), tuple(s.site), s.occupancy,
                    None if aniso else s.u_iso, tuple(s.u_star) if aniso else None))
    return out


def dedupe(sites):
    out = []
    for e, x, o, u, us in sites:
        y = tuple(v - math.floor(v + 1e-6) for v in x)
        y = tuple(0.0 if abs(v - 1) < 1e-6 else v for v in y)
        if not any(e == s[0] and all(min(abs(a - b), 1 - abs(a - b)) < 1e-4 for a, b in zip(y, s[1])) for s in out):
            out.append((e, y, o, u, us))
    return out


def sym(u):
    """U* (11 22 33 12 13 23) as a 3 x 3 matrix."""
    return [[u[0], u[3], u[4]], [u[3], u[1], u[5]], [u[4], u[5], u[2]]]


def turned_u_star(u, inv):
    """U* in the new cell: P^-1 U* P^-T."""
    m = sym(u)
    t = [[sum(inv[i][k] * m[k][l] * inv[j][l] for k in range(3) for l in range(3)) for j in range(3)] for i in range(3)]
    return (t[0][0], t[1][1], t[2][2], t[0][1], t[0][2], t[1][2])


def new_cell(cell, rows):
    """The cell whose axes are `rows` of the old ones: G' = P^T G P."""
    g = sym_metric(cell)
    m = [[float(v) for v in r] for r in rows]
    gn = [[sum(m[i][k] * g[k][l] * m[j][l] for k in range(3) for l in range(3)) for j in range(3)] for i in range(3)]
    return uctbx.unit_cell(metrical_matrix=(gn[0][0], gn[1][1], gn[2][2], gn[0][1], gn[0][2], gn[1][2]))


def sym_metric(cell):
    g = cell.metrical_matrix()  # 11 22 33 12 13 23
    return [[g[0], g[3], g[4]], [g[3], g[1], g[5]], [g[4], g[5], g[2]]]


def u_words(cell, u, us):
    """U (iso, or the Ueq) and for an anisotropic site its U_ij of a CIF (11 22 33 12 13 23)."""
    if us is None:
        return "%.6f" % u
    ueq = adptbx.u_star_as_u_iso(cell, us)
    return "%.6f " % ueq + " ".join("%.6f" % v for v in adptbx.u_star_as_u_cif(cell, us))


def same_u(cell, a, b):
    """Two sites' displacements are the same (iso U, or U_ij of a CIF)."""
    if (a[4] is None) != (b[4] is None):
        return False
    if a[4] is None:
        return abs(a[3] - b[3]) < 1e-6
    return all(abs(p - q) < 1e-6 for p, q in zip(adptbx.u_star_as_u_cif(cell, a[4]), adptbx.u_star_as_u_cif(cell, b[4])))


def turned_sites(sites, rows):
    """The sites in the cell whose axes are `rows` (old axes): x' = P^-1 (x + n)."""
    m = [[float(v) for v in r] for r in rows]
    p = [[m[j][i] for j in range(3)] for i in range(3)]  # columns: new axes
    d = det3(p)
    inv = [[(p[(j + 1) % 3][(i + 1) % 3] * p[(j + 2) % 3][(i + 2) % 3] -
             p[(j + 1) % 3][(i + 2) % 3] * p[(j + 2) % 3][(i + 1) % 3]) / d for j in range(3)] for i in range(3)]
    out = []
    for e, x, o, u, us in sites:
        ut = None if us is None else turned_u_star(us, inv)
        for n in __import__("itertools").product(range(-2, 3), repeat=3):
            y = [sum(inv[i][j] * (x[j] + n[j]) for j in range(3)) for i in range(3)]
            out.append((e, tuple(y), o, u, ut))
    return dedupe(out)


def follows_shift(group, t):
    """The group moved by t, (W, w + (I - W) t), is the group (modulo its lattice)."""
    ops = [(op.r().as_double(), op.t().as_double()) for op in group.all_ops()]
    for r, w in ops:
        moved = [w[i] + t[i] - sum(r[3 * i + j] * t[j] for j in range(3)) for i in range(3)]
        if not any(r2 == r and all(abs((a - b) - round(a - b)) < 1e-6 for a, b in zip(w2, moved)) for r2, w2 in ops):
            return False
    return True


def axes_of(rows):
    return ",".join("".join("%+g*%s" % (float(v), "abc"[j]) for j, v in enumerate(r) if v) for r in rows)


def assert_same_sites(cell, check, now, what):
    """cctbx's own change of the structure gives the same sites, occupancies and displacements."""
    assert len(check) == len(now), what
    for c in check:
        found = [s for s in now if s[0] == c[0] and
                 all(min(abs(a - b) % 1, 1 - abs(a - b) % 1) < 1e-4 for a, b in zip(c[1], s[1]))]
        assert len(found) == 1 and abs(found[0][2] - c[2]) < 1e-6 and same_u(cell, found[0], c), (what, c)


WAVE = 1.5406
TWO_THETA = (10.0, 60.0)


def formula_of(sites):
    """Z and the CHEM words of the cell's sites (occupancies summed)."""
    counts = {}
    for e, x, o, u, us in sites:
        counts[e] = counts.get(e, 0.0) + o
    whole = {e: int(round(n)) for e, n in counts.items()}
    assert all(abs(whole[e] - n) < 1e-3 for e, n in counts.items()), counts
    z = 0
    for n in whole.values():
        z = math.gcd(z, n)
    words = " ".join("%s%d" % (e.capitalize(), n // z) for e, n in sorted(whole.items()))
    return z, words, whole


def mass_of(sites):
    from cctbx.eltbx import tiny_pse
    return sum(o * tiny_pse.table(e.capitalize()).weight() for e, x, o, u, us in sites)


def distances_of(xs):
    """Every distinct distance between 0.5 and 3 A from a site of the crystal."""
    asu = xs.asu_mappings(buffer_thickness=3.0)
    pairs = crystal.pair_asu_table(asu_mappings=asu)
    pairs.add_all_pairs(distance_cutoff=3.0)
    sym = pairs.extract_pair_sym_table(skip_j_seq_less_than_i_seq=False)
    sites = xs.sites_frac()
    cell = xs.unit_cell()
    ds = []
    for i, row in enumerate(sym):
        for j, ops in row.items():
            for op in ops:
                d = cell.distance(sites[i], op * sites[j])
                if 0.5 <= d <= 3.0:
                    ds.append(d)
    out = []
    for d in sorted(ds):
        if not out or d - out[-1] > 1e-4:
            out.append(d)
    return out


def reflections_of(cs):
    d_min, d_max = (WAVE / (2 * math.sin(math.radians(t / 2))) for t in reversed(TWO_THETA))
    ms = miller.build_set(cs, anomalous_flag=False, d_min=d_min, d_max=d_max).remove_systematic_absences()
    return sorted(zip(ms.d_spacings().data(), ms.multiplicities().data()), key=lambda r: -r[0])


def powder_fc(xs):
    """(d, multiplicity, |F|) of every reflection of the 2theta range in the
    structure's own cell, as the calculator's GEN_HKL gives them: each atom
    isotropic at its Ueq, the neutral atom's it1992 factors with Sasaki's
    f' and f'' at the Cu K-alpha1 line the calculator locks 1.5406 to, and
    |F| the root of the mean of |F(h)|^2 and |F(-h)|^2 (a powder line)."""
    iso = xs.deep_copy_scatterers()
    for sc in iso.scatterers():
        if sc.flags.use_u_aniso():
            sc.convert_to_isotropic(iso.unit_cell())
        sc.scattering_type = sc.scattering_type.rstrip("+-0123456789")
        t = sasaki.table(sc.scattering_type).at_angstrom(1.54059)
        sc.fp, sc.fdp = t.fp(), t.fdp()
    iso.scattering_type_registry(table="it1992")
    d_min, d_max = (WAVE / (2 * math.sin(math.radians(t / 2))) for t in reversed(TWO_THETA))
    ms = miller.build_set(iso, anomalous_flag=False, d_min=d_min, d_max=d_max).remove_systematic_absences()
    plus = ms.structure_factors_from_scatterers(iso, algorithm="direct").f_calc()
    minus = miller.set(iso, indices=-ms.indices(), anomalous_flag=True).structure_factors_from_scatterers(
        iso, algorithm="direct").f_calc()
    rows = [(d, m, math.sqrt((abs(a) ** 2 + abs(b) ** 2) / 2)) for d, m, a, b in
            zip(ms.d_spacings().data(), ms.multiplicities().data(), plus.data(), minus.data())]
    return sorted(rows, key=lambda r: -r[0])


NEW_HKL = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, 0, 1), (0, 1, 1), (1, 1, 1), (1, -1, 2), (2, 0, 1), (0, 2, 3)]


def single_fc(xs, hkl):
    """|F(h)| of each h in the structure's own cell, as the calculator's
    SF_HKL gives it: each atom isotropic at its Ueq, the neutral atom's
    it1992 factors, no anomalous terms."""
    iso = xs.deep_copy_scatterers()
    for sc in iso.scatterers():
        if sc.flags.use_u_aniso():
            sc.convert_to_isotropic(iso.unit_cell())
        sc.scattering_type = sc.scattering_type.rstrip("+-0123456789")
    iso.scattering_type_registry(table="it1992")
    ms = miller.set(iso, indices=flex.miller_index(hkl), anomalous_flag=True)
    f = ms.structure_factors_from_scatterers(iso, algorithm="direct").f_calc().data()
    # A reflection the group's lattice or glides make absent has no F.
    return [0.0 if absent else abs(v) for v, absent in zip(f, ms.sys_absent_flags().data())]


def fc_words(m, xs):
    """|det M| and each h' with h = M^-1 h' ("h' k' l' h k l |F(h)|", the old
    indices and |F| "-" where h is fractional)."""
    d = det3(m)
    inv = [[(m[(j + 1) % 3][(i + 1) % 3] * m[(j + 2) % 3][(i + 2) % 3] -
             m[(j + 1) % 3][(i + 2) % 3] * m[(j + 2) % 3][(i + 1) % 3]) / d for j in range(3)] for i in range(3)]
    words = ["%s" % abs(d)]
    for hp in NEW_HKL:
        h = [sum(inv[i][k] * hp[k] for k in range(3)) for i in range(3)]
        whole = all(v.denominator == 1 for v in h)
        old = " ".join(str(int(v)) for v in h) if whole else "- - -"
        f = "%.4f" % single_fc(xs, [tuple(int(v) for v in h)])[0] if whole else "-"
        words.append("%d %d %d %s %s" % (hp + (old, f)))
    return ";".join(words)


def sweep(out):
    out.append("# cctbx: every change of setting on ten structures (tools/make_tessor_matrix_group_fixture.py)")
    for name, kind, where in SWEEP_STRUCTURES:
        out.append("structure | %s | %s | %s" % (name, kind, where))
    for name, keywords, _ in SWEEP_CHANGES:
        out.append("change | %s | %s" % (name, keywords))
    for name, kind, where in SWEEP_STRUCTURES:
        xs = sweep_structure(kind, where)
        group = xs.space_group()
        sites = dedupe(p1_sites(xs))
        z0, chem, _ = formula_of(sites)
        out.append("formula | %s | %d | %s" % (name, z0, chem))
        out.append("distances | %s | %s" % (name, " ".join("%.4f" % d for d in distances_of(xs))))
        out.append("powder_fc | %s | %s" % (name, " ".join("%.5f %d %.4f" % r for r in powder_fc(xs))))
        # DIST of the first two atoms and ANG of the first three (at the
        # first), their sites as read, no symmetry applied.
        sc = xs.scatterers()
        if len(sc) >= 2:
            words = [sc[0].label, sc[1].label, "%.4f" % xs.unit_cell().distance(sc[0].site, sc[1].site)]
            if len(sc) >= 3:
                words += [sc[2].label, "%.3f" % xs.unit_cell().angle(sc[1].site, sc[0].site, sc[2].site)]
            out.append("geometry | %s | %s" % (name, " ".join(words)))
        if name in SWEEP_ORIGINS:
            other = sgtbx.space_group_info(SWEEP_ORIGINS[name])
            # The shift t with G(other) = G(this) moved by t: the atoms go to x + t.
            cb = sgtbx.space_group_info(group=group).change_of_basis_op_to_reference_setting()
            to_ref = other.change_of_basis_op_to_reference_setting()
            shift = (to_ref.inverse() * cb)
            assert shift.c().r().is_unit_mx(), shift
            origin_t = [F(v).limit_denominator(24) for v in shift.c().t().as_double()]
            assert xs.space_group_info().group().change_basis(shift) == other.group()
            out.append("origin | %s | TRANSLATION %s;SPGR %s" % (
                name, " ".join(str(v) for v in origin_t), SWEEP_ORIGINS[name]))
        for change, keywords, (how, what) in SWEEP_CHANGES:
            if how == "o":
                if name not in SWEEP_ORIGINS:
                    continue
                moved = [(e, tuple(float(a + b) for a, b in zip(x, origin_t)), o, u, us) for e, x, o, u, us in sites]
                now = dedupe(moved)
                cell = xs.unit_cell()
                # cctbx's change of origin of the structure gives the same sites.
                assert_same_sites(cell, dedupe(p1_sites(xs.change_basis(shift))), now, name)
            elif how == "t":
                if not follows_shift(group, what):
                    out.append("another | %s | %s | origin" % (name, change))
                    continue
                now = dedupe([(e, tuple(a + b for a, b in zip(x, what)), o, u, us) for e, x, o, u, us in sites])
                cell = xs.unit_cell()
            else:
                g = group
                now = sites
                cell = xs.unit_cell()
                ok = True
                for rows in what:
                    if not on_lattice(rows, g):
                        ok = False
                        break
                    now = turned_sites(now, rows)
                    cell = new_cell(cell, rows)
                    if len(what) > 1:  # the chains, of integral matrices of determinant 1
                        g = g.change_basis(sgtbx.change_of_basis_op(axes_of(rows)))
                if not ok:
                    out.append("another | %s | %s | lattice" % (name, change))
                    continue
                if all(abs(det3(r)) == 1 for r in what):
                    # cctbx's change of basis of the structure gives the same sites.
                    turned = xs
                    for rows in what:
                        turned = turned.change_basis(sgtbx.change_of_basis_op(axes_of(rows)))
                    assert turned.unit_cell().is_similar_to(cell), (name, change)
                    assert_same_sites(cell, dedupe(p1_sites(turned)), now, (name, change))
            # The formula units of the new cell and its density.
            first = sorted(formula_of(sites)[2])[0]
            z_new = formula_of(now)[2][first] / formula_of(sites)[2][first] * z0
            out.append("density | %s | %s | %g %.4f" % (name, change, z_new,
                                                        mass_of(now) / (0.602214 * cell.volume())))
            if how == "m" and all(abs(det3(r)) == 1 for r in what):
                g_new = group
                for rows in what:
                    g_new = g_new.change_basis(sgtbx.change_of_basis_op(axes_of(rows)))
                cs_new = crystal.symmetry(unit_cell=cell, space_group=g_new)
                out.append("refl | %s | %s | %s" % (name, change, " ".join(
                    "%.5f %d" % (d, m) for d, m in reflections_of(cs_new))))
            elif how in ("t", "o"):
                out.append("refl | %s | %s | %s" % (name, change, " ".join(
                    "%.5f %d" % (d, m) for d, m in reflections_of(xs.crystal_symmetry()))))
            # The order of the group in the new cell, where cctbx's change of
            # basis gives one (its rotations integral on the new axes).
            order = None
            if how in ("t", "o"):
                order = group.order_z()
            elif how == "m" and "SUPERCELL" not in keywords:  # SUPERCELL's cell is in P 1
                try:
                    g_new = group
                    for rows in what:
                        g_new = g_new.change_basis(sgtbx.change_of_basis_op(axes_of(rows)))
                    order = g_new.order_z()
                except RuntimeError:
                    order = None
            if order is not None:
                out.append("order | %s | %s | %d" % (name, change, order))
            if how == "m":
                # Reflections h' of the new cell and h = M^-1 h' of the old one
                # (M the product of the matrices typed): the structure's F in
                # the new cell is |det M| F(h), and 0 where h is fractional.
                total = ID
                for rows in what:
                    total = [[sum(F(rows[i][k]) * F(total[k][j]) for k in range(3)) for j in range(3)] for i in range(3)]
                out.append("fc | %s | %s | %s" % (name, change, fc_words(total, xs)))
            out.append("sites | %s | %s | %d" % (name, change, len(now)))
            for e, x, o, u, us in sorted(now, key=lambda s: (s[0], s[1])):
                out.append("site | %s | %s | %s %.6f %.6f %.6f %.4f %s" % (name, change, e, x[0], x[1], x[2], o,
                                                                         u_words(cell, u, us)))


def main():
    sweep_out = []
    sweep(sweep_out)
    open("programs/tessor/tests/data/setting_sweep_oracle.txt", "w").write("\n".join(sweep_out) + "\n")
    out = ["# cctbx: structures in the cell of a new basis (tools/make_tessor_matrix_group_fixture.py)"]
    for case, name, axes in CASES:
        out.append("matrix | %s | %s" % (case, rows(axes)))
        if name in FILES:
            out.append("file | %s | %s" % (case, FILES[name]))
            xs = list(iotbx.cif.reader(file_path=DATA + FILES[name]).build_crystal_structures().values())[0]
        else:
            xs = job_structure(name)
            out.append("job | %s | %s" % (case, job_keywords(name)))
        t = xs.change_basis(sgtbx.change_of_basis_op(axes))
        out.append("cell | %s | %s" % (case, " ".join("%.5f" % v for v in t.unit_cell().parameters())))
        ops = [op.as_xyz() for op in t.space_group().all_ops()]
        out.append("ops | %s | %s" % (case, "; ".join(ops)))
        for s in t.scatterers():
            out.append("atom | %s | %s | %s" % (case, s.label, " ".join("%.6f" % v for v in s.site)))
    open("programs/tessor/tests/data/matrix_group_oracle.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
