#!/usr/bin/python3
"""Independent numbers for the powder-pattern calculator's tests.

1. Structure factors by direct summation (python3-cctbx) of SrTiO3 (the
   template's structure) and rutile, for neutrons and X-rays at 1.56 A:
   indices, multiplicity (Friedel pairs merged), 2theta and |F| of every
   unique reflection up to sin(theta)/lambda = sin(75 deg)/1.56.
   X-rays: the it1992 form factors with the Sasaki f', f'' at 1.56 A.
2. Peak shapes: each shape written out from its definition, its area over
   the real line by scipy.integrate.quad, and its values at a few points.

3. Structure factors of CIFs with anisotropic atoms as the job takes them:
   each anisotropic atom isotropic with its Ueq (cctbx convert_to_isotropic),
   neutrons at 1.56 A up to sin(35 deg)/1.56 (the limit of a pattern to
   2theta 60).

4. Groups given by a Hall symbol that no table names, by a Hall symbol
   spelled otherwise than the tables, or by their operators alone: the
   structures in the new cell (cctbx change_basis), written as the job files
   the tests open (a QBF job file of the Hall symbol, a CIF of the Hall
   symbol alone, a CIF or a QBF job file of its operators alone), and their
   structure factors
   as in 3.

Run once: /usr/bin/python3 tools/make_plover_oracles.py
Writes programs/plover/tests/data/sf_oracle.txt, peak_oracle.txt,
aniso_oracle.txt, group_oracle.txt and the job files groups_*.
"""
import math
import os

from cctbx import crystal, miller, sgtbx, xray
from iotbx import cif
from cctbx.eltbx import sasaki
from scipy import integrate

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "plover", "tests", "data")
LAMBDA = 1.56
S_MAX = math.sin(math.radians(75.0)) / LAMBDA

STRUCTURES = {
    "srtio3": ((3.9, 3.9, 3.9, 90, 90, 90), "P m -3 m",
               [("Sr", "Sr", (0.5, 0.5, 0.5), 0.44), ("Ti", "Ti", (0, 0, 0), 0.34), ("O", "O", (0.5, 0, 0), 0.53)]),
    "rutile": ((4.5937, 4.5937, 2.9587, 90, 90, 90), "P 42/m n m",
               [("Ti1", "Ti", (0, 0, 0), 0.42), ("O1", "O", (0.3048, 0.3048, 0), 0.60)]),
}


def structure_factors(name, radiation):
    cell, sg, atoms = STRUCTURES[name]
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sg)
    scatterers = []
    for label, el, site, b in atoms:
        sc = xray.scatterer(label=label, site=site, u=b / (8 * math.pi ** 2), occupancy=1.0, scattering_type=el)
        if radiation == "xray":
            f = sasaki.table(el).at_angstrom(LAMBDA)
            sc.fp, sc.fdp = f.fp(), f.fdp()
        scatterers.append(sc)
    xs = xray.structure(crystal_symmetry=cs, scatterers=xray.flex.xray_scatterer(scatterers))
    xs.scattering_type_registry(table="neutron" if radiation == "neutron" else "it1992")
    ms = miller.build_set(cs, anomalous_flag=False, d_min=1.0 / (2.0 * S_MAX) * 0.999)
    fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    mult = ms.multiplicities().data()
    rows = []
    for (h, k, l), f, m in zip(ms.indices(), fc.data(), mult):
        s = 1.0 / (2.0 * cs.unit_cell().d((h, k, l)))
        if s > S_MAX:
            continue
        tth = 2.0 * math.degrees(math.asin(LAMBDA * s))
        rows.append((s, h, k, l, m, tth, abs(f)))
    rows.sort()
    return rows


# CIFs of the repository with anisotropic atoms (the job's name: its path).
ANISO_CIFS = {
    "batio3": "library/formats/tests/data/cod_BaTiO3.cif",
    "thpp": "library/formats/tests/data/thpp.cif",
    "cu3182": "library/formats/tests/data/cu3182sup1.cif",
    "imma": "programs/tessor/tests/data/report/imma.cif",
    "rutile_bij": "library/formats/tests/data/dialect_bij.cif",
}
ANISO_S_MAX = math.sin(math.radians(35.0)) / LAMBDA


def b_ij_structure(path):
    """A CIF of the inorganic databases' layout (B(iso) ".", the
    displacements as B_ij), which cctbx's CIF builder does not read: its
    items by gemmi's parser, U = B / 8 pi^2 (adptbx.b_as_u)."""
    import gemmi
    from cctbx import adptbx

    block = gemmi.cif.read(os.path.join(HERE, "..", path))[0]
    num = lambda t: float(t.split("(")[0])
    cell = [num(block.find_value("_cell_" + n)) for n in
            ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")]
    cs = crystal.symmetry(unit_cell=cell,
                          space_group_symbol=gemmi.cif.as_string(block.find_value("_symmetry_space_group_name_H-M")))
    b = block.find("_atom_site_aniso_", ["label"] + ["B_" + ij for ij in ("11", "22", "33", "12", "13", "23")])
    u_cif = {r[0]: [adptbx.b_as_u(num(r[k])) for k in range(1, 7)] for r in b}
    scatterers = []
    for r in block.find("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z"]):
        el = "".join(c for c in gemmi.cif.as_string(r[1]) if c.isalpha())
        sc = xray.scatterer(label=r[0], site=tuple(num(r[k]) for k in (2, 3, 4)), scattering_type=el,
                            u=adptbx.u_cif_as_u_star(cs.unit_cell(), tuple(u_cif[r[0]])))
        scatterers.append(sc)
    return xray.structure(crystal_symmetry=cs, scatterers=xray.flex.xray_scatterer(scatterers))


def isotropic_equivalent_factors(path):
    # The form holds the coordinates, B and the occupancies (all on general
    # positions, or exact on the special ones here) to four decimals.
    xs = b_ij_structure(path) if "dialect_bij" in path else repository_structure(path)
    return neutron_rows(rounded_isotropic(xs), ANISO_S_MAX)


def neutron_rows(xs, s_max):
    xs.scattering_type_registry(table="neutron")
    ms = miller.build_set(xs, anomalous_flag=False, d_min=1.0 / (2.0 * s_max) * 0.999)
    fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    rows = []
    for (h, k, l), f, m in zip(ms.indices(), fc.data(), ms.multiplicities().data()):
        s = 1.0 / (2.0 * xs.unit_cell().d((h, k, l)))
        if s > s_max:
            continue
        rows.append((s, h, k, l, m, 2.0 * math.degrees(math.asin(LAMBDA * s)), abs(f)))
    rows.sort()
    return rows


def rounded_isotropic(xs):
    """The structure as a job file holds it: isotropic B and the
    coordinates to four decimals, the real scattering lengths."""
    xs = xs.deep_copy_scatterers()
    xs.convert_to_isotropic()
    for sc in xs.scatterers():
        sc.site = tuple(round(x, 4) for x in sc.site)
        sc.u_iso = round(sc.u_iso * 8 * math.pi ** 2, 4) / (8 * math.pi ** 2)
        sc.occupancy = round(sc.occupancy, 4)
        sc.fp = sc.fdp = 0.0
    return xs


def atom_rows(xs):
    return [(sc.label, sc.scattering_type, sc.site, sc.u_iso * 8 * math.pi ** 2, sc.occupancy) for sc in xs.scatterers()]


def qbf_text(xs, symbol=None):
    """A QBF job file of the Spgr symbol, or of Symm lines of every operator."""
    c = xs.unit_cell().parameters()
    group = ["Spgr %s" % symbol] if symbol else ["Symm %s" % op.as_xyz() for op in xs.space_group().all_ops()]
    lines = ["Title  %s" % (symbol or "operators"), "Cell %.5f %.5f %.5f %.4f %.4f %.4f" % c] + group + [
        "Jobtype   Neutrons", "OCC_TYPE 0"]
    for label, el, x, b, occ in atom_rows(xs):
        lines.append("Atom %-6s %-3s %9.4f %9.4f %9.4f %9.4f %7.4f" % ((label, el) + tuple(x) + (b, occ)))
    return "\n".join(lines) + "\n"


def cif_text(xs, hall=None):
    """A CIF of the cell, the Hall symbol alone (hall) or the operators
    alone, and the atoms with chemical occupancies and B."""
    c = xs.unit_cell().parameters()
    out = ["data_turned"]
    for name, v in zip(("a", "b", "c"), c[:3]):
        out.append("_cell_length_%s %.5f" % (name, v))
    for name, v in zip(("alpha", "beta", "gamma"), c[3:]):
        out.append("_cell_angle_%s %.4f" % (name, v))
    if hall:
        out.append("_space_group_name_Hall '%s'" % hall)
    else:
        out += ["loop_", "_space_group_symop_operation_xyz"]
        out += ["'%s'" % op.as_xyz() for op in xs.space_group().all_ops()]
    out += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
            "_atom_site_fract_z", "_atom_site_B_iso_or_equiv", "_atom_site_occupancy"]
    for label, el, x, b, occ in atom_rows(xs):
        out.append("%s %s %.4f %.4f %.4f %.4f %.4f" % ((label, el) + tuple(x) + (b, occ)))
    return "\n".join(out) + "\n"


def repository_structure(path):
    return list(cif.reader(file_path=os.path.join(HERE, "..", path)).build_crystal_structures().values())[0]


def typed_structure(cell, hall, atoms):
    cs = crystal.symmetry(unit_cell=cell, space_group=sgtbx.space_group(hall))
    scatterers = [xray.scatterer(label=l, site=x, u=b / (8 * math.pi ** 2), scattering_type=el) for l, el, x, b in atoms]
    return xray.structure(crystal_symmetry=cs, scatterers=xray.flex.xray_scatterer(scatterers))


# case: the job file written, its group's text, the structure.
def group_cases():
    batio3_bca = rounded_isotropic(repository_structure(ANISO_CIFS["batio3"]).change_basis(
        sgtbx.change_of_basis_op("b,c,a")))
    caffeine_reverse = rounded_isotropic(repository_structure("library/formats/tests/data/cod_caffeine.cif").change_basis(
        sgtbx.change_of_basis_op("-a,-b,c")))
    cmca = rounded_isotropic(typed_structure((6.2, 7.1, 8.3, 90, 90, 90), "-C 2ac 2",
                                             [("Pb1", "Pb", (0, 0.13, 0.21), 0.8), ("O1", "O", (0.19, 0.27, 0.06), 1.1)]))
    abma = rounded_isotropic(typed_structure((6.2, 7.1, 8.3, 90, 90, 90), "-A 2ab 2ab",
                                             [("Pb1", "Pb", (0.11, 0.25, 0), 0.8), ("O1", "O", (0.19, 0.27, 0.06), 1.1)]))
    return [
        ("groups_batio3_bca.qbf", qbf_text(batio3_bca, "P 4y -2z"), batio3_bca),
        ("groups_batio3_bca.cif", cif_text(batio3_bca, "P 4y -2z"), batio3_bca),
        ("groups_caffeine_reverse.cif", cif_text(caffeine_reverse), caffeine_reverse),
        ("groups_caffeine_reverse.qbf", qbf_text(caffeine_reverse), caffeine_reverse),
        ("groups_cmca.qbf", qbf_text(cmca, "-C 2ac 2"), cmca),
        ("groups_abma.qbf", qbf_text(abma, "-A 2ab 2ab"), abma),
    ]


# ---- peak shapes, from their definitions --------------------------------
cG = 2.0 * math.sqrt(math.log(2.0) / math.pi)
aG = 4.0 * math.log(2.0)
cL = 2.0 / math.pi


def gauss(x, H):
    return cG / H * math.exp(-aG * x * x / (H * H))


def lorentz(x, H):
    return cL / H / (1.0 + 4.0 * x * x / (H * H))


def tch(HG, HL):
    H = abs(HG ** 5 + 2.69269 * HG ** 4 * HL + 2.42843 * HG ** 3 * HL ** 2 + 4.47163 * HG ** 2 * HL ** 3
            + 0.07842 * HG * HL ** 4 + HL ** 5) ** 0.2
    q = HL / H
    return H, max(1.36603 * q - 0.47719 * q * q + 0.11116 * q ** 3, 1e-6)


def split_pv(x, H1, H2, e1, e2):
    # Each side is half of a unit-height pseudo-Voigt; the normaliser is the
    # exact area of the two halves.
    H, e = (H1, e1) if x < 0 else (H2, e2)
    area = sum(0.5 * h * ((1 - et) * math.sqrt(math.pi / aG) + et * math.pi / 2) for h, et in ((H1, e1), (H2, e2)))
    return ((1 - e) * math.exp(-aG * x * x / (H * H)) + e / (1 + 4 * x * x / (H * H))) / area


def ikeda(x, a, b, R):
    if x < 0:
        return 0.0
    d = a - b
    return 0.5 * a ** 3 * ((1 - R) * x * x * math.exp(-a * x) + 2 * R * b / d ** 3 *
                           (math.exp(-b * x) - math.exp(-a * x) * (1 + d * x + 0.5 * d * d * x * x)))


SHAPES = [
    ("Back_To_Back", [0.8, 1.6], lambda x, p: (p[0] * p[1] / (p[0] + p[1])) *
     (math.exp(p[0] * x) if x < 0 else math.exp(-p[1] * x)), (-60, 60)),
    ("Exponential", [1.3], lambda x, p: 0.0 if x < 0 else p[0] * math.exp(-p[0] * x), (0, 60)),
    ("Gaussian", [0.7], lambda x, p: gauss(x, p[0]), (-20, 20)),
    ("Hat", [0.9], lambda x, p: 1.0 / p[0] if -p[0] / 2 <= x <= p[0] / 2 else 0.0, (-0.45, 0.45)),
    ("Ikeda_Carpenter", [2.0, 0.5, 0.3], lambda x, p: ikeda(x, *p), (0, 200)),
    ("Lorentzian", [0.6], lambda x, p: lorentz(x, p[0]), (-math.inf, math.inf)),
    ("Pseudo_Voigt", [0.5, 0.4], lambda x, p: (1 - p[1]) * gauss(x, p[0]) + p[1] * lorentz(x, p[0]),
     (-math.inf, math.inf)),
    ("Split_Pseudo_Voigt", [0.4, 0.9, 0.2, 0.7], lambda x, p: split_pv(x, *p), (-math.inf, math.inf)),
    ("TCH_Pseudo_Voigt", [0.3, 0.2], lambda x, p: (lambda H, e: (1 - e) * gauss(x, H) + e * lorentz(x, H))(
        *tch(p[0], p[1])), (-math.inf, math.inf)),
]
POINTS = [-1.3, -0.45, -0.2, 0.0, 0.1, 0.45, 0.77, 2.5]


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "sf_oracle.txt"), "w") as f:
        f.write("# python3-cctbx direct summation, lambda 1.56, s_max sin(75)/1.56; see tools/make_plover_oracles.py\n")
        f.write("# case h k l multiplicity 2theta |F| (full occupancies)\n")
        for name in STRUCTURES:
            for rad in ("neutron", "xray"):
                for s, h, k, l, m, tth, F in structure_factors(name, rad):
                    f.write(f"{name}_{rad} {h} {k} {l} {m} {tth:.5f} {F:.5f}\n")
    with open(os.path.join(OUT, "aniso_oracle.txt"), "w") as f:
        f.write("# python3-cctbx direct summation, neutrons, lambda 1.56, s_max sin(35)/1.56, anisotropic atoms\n")
        f.write("# isotropic with their Ueq; see tools/make_plover_oracles.py\n")
        f.write("# case h k l multiplicity 2theta |F|\n")
        for name, path in ANISO_CIFS.items():
            for s, h, k, l, m, tth, F in isotropic_equivalent_factors(path):
                f.write(f"{name} {h} {k} {l} {m} {tth:.5f} {F:.5f}\n")
    with open(os.path.join(OUT, "group_oracle.txt"), "w") as f:
        f.write("# python3-cctbx direct summation, neutrons, lambda 1.56, s_max sin(35)/1.56, of the job files\n")
        f.write("# groups_* (groups by a Hall symbol or their operators); see tools/make_plover_oracles.py\n")
        f.write("# case h k l multiplicity 2theta |F|\n")
        for name, text, xs in group_cases():
            with open(os.path.join(OUT, name), "w") as job:
                job.write(text)
            for s, h, k, l, m, tth, F in neutron_rows(xs, ANISO_S_MAX):
                f.write(f"{name} {h} {k} {l} {m} {tth:.5f} {F:.5f}\n")
    with open(os.path.join(OUT, "peak_oracle.txt"), "w") as f:
        f.write("# peak shapes from their definitions; area by scipy.integrate.quad; see tools/make_plover_oracles.py\n")
        f.write("# shape npar par... area then value lines: x value\n")
        for name, par, fn, (lo, hi) in SHAPES:
            pts = sorted(set([lo, 0.0, hi] + [q for q in (-0.5 * par[0], 0.5 * par[0]) if lo < q < hi])) \
                if math.isfinite(lo) and math.isfinite(hi) else None
            if pts:
                area = sum(integrate.quad(lambda x: fn(x, par), a, b, limit=400, epsabs=1e-12)[0]
                           for a, b in zip(pts[:-1], pts[1:]))
            else:
                area = sum(integrate.quad(lambda x: fn(x, par), a, b, limit=400, epsabs=1e-12)[0]
                           for a, b in ((-math.inf, 0.0), (0.0, math.inf)))
            f.write(f"shape {name} {len(par)} " + " ".join(f"{p:g}" for p in par) + f" {area:.9f}\n")
            for x in POINTS:
                f.write(f"  {x:g} {fn(x, par):.9e}\n")


if __name__ == "__main__":
    main()
