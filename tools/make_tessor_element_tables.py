#!/usr/bin/python3
"""Writes the calculator's built-in element tables (programs/tessor/data/).

Run from the project root with /usr/bin/python3.  Sources (each named in
programs/tessor/data/README.md):
  - ../shared/data/elements/: atomic weights (Chantler FFAST headers) and the
    neutron table of periodictable (incoherent cross sections);
  - python3-pymatgen 2022.11.7: densities, metallic radii, electronic
    structures, the Shannon radii;
  - python3-periodictable 1.6.0: the energy-dependent rare-earth tables;
  - python3-cctbx: the 1992 neutron lengths and absorption cross sections,
    the X-ray mass attenuation coefficients of Z 1-92;
  - python3-xraydb 4.4.7: the mass attenuation coefficients of Z 93-98
    (cctbx stops at Z 94 and its rows 93 and 94 are not those elements').
The rows that the calculator's documentation prints are kept here verbatim
and win over the sources.  The generator is never part of the build.
"""
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.path.join(os.path.dirname(ROOT), "shared", "data", "elements")
if not os.path.isdir(SHARED):
    SHARED = "/work/shared/data/elements"
OUT = os.path.join(ROOT, "programs", "tessor", "data")
PYMATGEN = "/usr/lib/python3/dist-packages/pymatgen/core/periodic_table.json"

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se "
           "Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho "
           "Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm "
           "Md No Lw").split()
NAMES = ("Hydrogene Helium Lithium Beryllium Bore Carbone Azote Oxygene Fluor Neon Sodium Magnesium Aluminium "
         "Silicium Phosphore Soufre Chlore Argon Potassium Calcium Scandium Titane Vanadium Chrome Manganese Fer "
         "Cobalt Nickel Cuivre Zinc Gallium Germanium Arsenic Selenium Brome Krypton Rubidium Strontium Yttrium "
         "Zirconium Niobium Molybdene Technetium Ruthenium Rhodium Palladium Argent Cadmium Indium Etain "
         "Antimoine Tellure Iode Xenon Cesium Barium Lanthane Cerium Praseodyme Neodyme Promethium Samarium "
         "Europium Gadolinium Terbium Dysprosium Holmium Erbium Thullium Ytterbium Lutetium Hafnium Tantale "
         "Tungtene Rhenium Osmium Iridium Platine Or Mercure Thallium Plomb Bismuth Polonium Astate Radon "
         "Francium Radium Actinum Thorium Protactinium Uranium Neptunium Plutonium Americium Curium Berkelium "
         "Californium Einsteinium Fermium Mendelevium Nobelium Lawrencium Rutherfordium Dubnium Seaborgium "
         "Bohrium Hassium Meitneriume Ununnilium").split()
assert len(SYMBOLS) == 103 and len(NAMES) == 110

# Rows printed in the documentation: (weight, config, density, radius).
FEATURE_ROWS = {
    1: (1.0079, "1s1", 0.0899, 0.78), 2: (4.0026, "1s2", 0.1787, 1.28),
    6: (12.011, "1s2 2s2 2p2", 2.62, 0.65), 8: (15.9994, "1s2 2s2 2p4", 1.429, 0.47),
    12: (24.305, "[Ne] 3s2", 1.74, 1.6), 26: (55.847, "[Ar] 3d6 4s2", 7.86, 1.24),
    29: (63.546, "[Ar] 3d10 4s1", 8.96, 1.28), 43: (98.0, "[Kr] 4d5 5s2", 11.5, 1.36),
    58: (140.12, "[Xe] 4f1 5d1 6s2", 6.78, 1.83), 61: (145.0, "[Xe] 4f5 5d0 6s2", 6.475, 1.81),
    79: (196.9665, "[Xe] 4f14 5d10 6s1", 19.3, 1.44), 85: (210.0, "[Xe] 4f14 5d10 6s2 6p5", 0.0, 0.0),
    87: (223.0, "[Rn] 7s1", 0.0, 2.7), 90: (232.0381, "[Rn] 5f0 6d2 7s2", 11.7, 1.8),
    96: (247.0, "[Rn] 5f7 6d1 7s2", 13.511, 0.0), 101: (258.0, "[Rn] 5f13 + 6d0 7s2", 0.0, 0.0),
    103: (260.0, "[Rn] 5f14 + 6d1 7s2", 0.0, 0.0),
}
WEIGHT_ROWS = {28: 58.7, 50: 118.69, 92: 238.029, 43: 98.0, 61: 145.0, 84: 209.0, 85: 210.0, 86: 222.0,
               87: 223.0, 88: 226.0, 94: 244.0, 95: 243.0, 96: 247.0, 97: 247.0, 98: 251.0, 99: 252.0,
               100: 257.0, 101: 258.0, 102: 259.0, 103: 260.0}
GASES = {1: 2, 2: 1, 7: 2, 8: 2, 9: 2, 10: 1, 17: 2, 18: 1, 36: 1, 54: 1, 86: 1}  # atoms per molecule
MOLAR_GAS_VOLUME = 22.414  # L/mol at 0 degC and 1 atm

# Neutron rows printed in the documentation (b in 1e-12 cm, sigma_inc, sigma_abs in barn).
NEUTRON_ROWS = {
    1: (-0.3739, 80.26, 0.3326), 2: (0.326, 0.0, 0.00747), 5: (0.53, 1.7, 767.0), 6: (0.6646, 0.001, 0.0035),
    8: (0.5803, 0.0, 0.00019), 23: (-0.03824, 5.08, 5.08), 28: (1.03, 5.2, 4.49), 48: (0.487, 3.46, 2520.0),
    62: (0.08, 39.0, 5922.0), 92: (0.8417, 0.005, 7.57), 43: (0.68, 0.5, 20.0), 61: (1.26, 1.3, 168.4),
    88: (1.0, 0.0, 12.8), 91: (0.91, 0.1, 200.6), 93: (1.055, 0.5, 175.9), 94: (1.41, 0.0, 558.0),
    95: (0.83, 0.3, 75.3), 96: (0.95, 0.0, 16.2),
}
NEUTRON_ZERO = {84, 85, 86, 87, 89}
DEUTERIUM_NEUTRON = (0.6671, 2.05, 0.00052)

# X-ray rows printed in the documentation: mac (cm2/g) and tics (barn), Ag Mo Cu Ni Co Fe Cr.
XRAY_ROWS = {
    1: ((0.367, 0.373, 0.391, 0.394, 0.397, 0.4, 0.412), (0.614, 0.624, 0.655, 0.659, 0.664, 0.67, 0.689)),
    6: ((0.374, 0.576, 4.51, 5.62, 7.07, 8.99, 15), (7.45, 11.5, 89.9, 112, 141, 179, 299)),
    8: ((0.685, 1.22, 11.5, 14.3, 18, 22.8, 37.8), (18.2, 32.5, 304, 380, 478, 606, 1000)),
    14: ((3.35, 6.64, 63.7, 78.7, 97.8, 122, 196), (156, 310, 2970, 3670, 4560, 5710, 9160)),
    26: ((19.4, 37.6, 302, 362, 57.2, 71, 113), (1800, 3490, 28000, 33500, 5310, 6590, 10400)),
    29: ((25.6, 49.1, 51.8, 63.3, 78, 96.8, 153), (2710, 5180, 5470, 6680, 8230, 10200, 16100)),
    47: ((14, 26.5, 213, 259, 316, 389, 602), (2510, 4760, 38200, 46400, 56600, 69700, 108000)),
    82: ((66.6, 122, 235, 283, 343, 420, 643), (22900, 41900, 79800, 96400, 117000, 148000, 222000)),
}
# K-alpha1 wavelengths of the anode table, Ag Mo Cu Ni Co Fe Cr (angstrom).
ANODE_WAVES = (0.55942, 0.70932, 1.54059, 1.65805, 1.78919, 1.93631, 2.28988)
AVOGADRO_BARN = 0.6022  # N_A x 1e-24

# Shannon rows the pymatgen table has not: OH-1 and D+1 (Acta Cryst. (1976) A32, 751).
SHANNON_EXTRA = [
    ("OH-1", "", "II", "", 1.18, 1.32), ("OH-1", "", "III", "", 1.20, 1.34),
    ("OH-1", "", "IV", "", 1.21, 1.35), ("OH-1", "", "VI", "", 1.23, 1.37),
    ("D+1", "1s0", "II", "", 0.04, -0.10),
]
CN_ORDER = ["I", "II", "III", "IIIpy", "IV", "IVpy", "IVsq", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII",
            "XIV"]

MAG_3D = ["Ti3+3d12D3/24/5  1.551/21.731.8", "V4+ 3d12D3/24/5  1.551/21.731.8",
          "V3+ 3d23F2  2/3  1.632/22.832.8", "Cr3+3d34F3/22/5  0.773/23.873.8",
          "V2+ 3d34F3/22/5  0.773/23.873.8", "Mn3+3d45D0       0   4/24.904.9",
          "Cr2+3d45D0       0   4/24.904.9", "Fe3+3d56S5/22    5.925/25.925.9",
          "Mn2+3d56S5/22    5.925/25.925.9", "Fe2+3d65D4  3/2  6.704/24.905.4",
          "Co2+3d74F9/24/3  6.633/23.874.8", "Ni2+3d83F4  5/4  5.592/22.833.2",
          "Cu2+3d92D5/26/5  3.551/21.731.9"]
MAG_4F = ["Ce3+4f1 2F5/2 31/25/2 0.857 2.535 2.14", "Pr3+4f2 3H4   51  4   0.8   3.577 3.2 ",
          "Nd3+4f3 4I9/2 63/29/2 0.727 3.617 3.27", "Pm3+4f4 5I4   62  4   0.6   2.68  2.4 ",
          "Sm3+4f5 6H5/2 55/25/2 0.286 0.845 0.71", "Eu3+4f6 7F0   33  0         0         ",
          "Gd3+4f7 8S7/2 07/27/2 2     7.937 7   ", "Tb3+4f8 7F6   33  6   1.5   9.72  9   ",
          "Dy3+4f9 6H15/255/215/21.33 10.64 10   ", "Ho3+4f105I8   62  8   1.25 10.60710   ",
          "Er3+4f114I15/263/215/21.20  9.58  9   ", "Tm3+4f123H6   51  6   1.166 7.56  7   ",
          "Yb3+4f132F7/2 31/27/2 1.143 4.536 4   "]
assert all(len(s) == 31 for s in MAG_3D) and all(len(s) == 38 for s in MAG_4F)

L_LETTERS = "spdf"


def sig(v, n=3):
    """v rounded to n significant figures."""
    if v == 0:
        return 0.0
    return float(f"{v:.{n}g}")


def cnum(v):
    """A C++ float literal that reads back as v."""
    r = repr(float(v))
    if "e" not in r and "." not in r:
        r += ".0"
    return r + "f"


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def pm_number(text):
    m = re.match(r"\s*(-?[0-9.]+)", str(text))
    return float(m.group(1)) if m else None


def parse_structure(text):
    text = re.sub(r"<sup>(\d+)</sup>", r"\1", text).split("(")[0].strip()
    parts = text.split(".")
    core = parts[0] if parts[0].startswith("[") else ""
    shells = [p for p in parts if not p.startswith("[")]
    out = []
    for s in shells:
        m = re.match(r"(\d)([spdf])(\d+)", s)
        out.append((int(m.group(1)), L_LETTERS.index(m.group(2)), int(m.group(3))))
    return core, out


CORES = {"[He]": [(1, 0, 2)]}


def configuration(z, pm):
    if z in FEATURE_ROWS:
        return FEATURE_ROWS[z][1]
    if z > 103:
        return "[Rn] 5f14 + 6d%d 7s2%s" % (z - 102, " ?" if z > 104 else "")
    core, shells = parse_structure(pm[SYMBOLS[z - 1]]["Electronic structure"])
    if z <= 10 and core:
        shells = CORES[core] + shells
        core = ""
    have = {(n, l) for n, l, _ in shells}
    if 58 <= z <= 70 and (5, 2) not in have:
        shells.append((5, 2, 0))
    if z >= 90:
        for key in ((5, 3), (6, 2)):
            if key not in have:
                shells.append((key[0], key[1], 0))
    shells.sort(key=lambda s: (s[0], s[1]))
    words = ["%d%s%d" % (n, L_LETTERS[l], c) for n, l, c in shells]
    text = " ".join(words)
    if z >= 101:
        text = text.replace(" 6d", " + 6d")
    return (core + " " + text).strip()


def read_periodictable_csv():
    rows = {}
    for line in open(os.path.join(SHARED, "source_periodictable_nsftable.csv")):
        if line.startswith("#"):
            continue
        f = line.rstrip("\n").split(",")
        key = f[0].split("-")
        # The natural element, or the one isotope of a mono-isotopic element.
        if not (len(key) == 2 or (len(key) == 3 and f[1] == "100")):
            continue
        def num(t):
            t = re.sub(r"\(.*?\)", "", t).strip().lstrip("<").rstrip("*")
            try:
                return float(t)
            except ValueError:
                return None
        rows[int(key[0])] = dict(b=num(f[3]), inc=num(f[8]), abs=num(f[10]))
    return rows


def read_chantler():
    w = {}
    for line in open(os.path.join(SHARED, "source_chantler_atomic_weights.tsv")):
        if line.startswith("#") or not line.strip():
            continue
        z, _, v = line.split()[:3]
        w[int(z)] = float(v)
    return w


NOBLE_LAST = {"": "1s0", "[He]": "1s2", "[Ne]": "2p6", "[Ar]": "3p6", "[Kr]": "4p6", "[Xe]": "5p6",
              "[Rn]": "6p6"}


def ion_configuration(z, charge, pm):
    """Outermost occupied subshell of the ion (the configuration column of the
    ionic-radii table): the neutral atom's electrons outside its noble-gas core
    lose the charge from the highest shell down (ns before (n-1)d before
    (n-2)f); an anion fills its open p subshell; an f-block ion keeps a d
    electron left over in f."""
    core, shells = parse_structure(pm[SYMBOLS[z - 1]]["Electronic structure"])
    shells = [list(x) for x in shells]
    if charge > 0:
        left = charge
        while left > 0 and any(x[2] for x in shells):
            top = max((x for x in shells if x[2] > 0), key=lambda x: (x[0], x[1]))
            take = min(left, top[2])
            top[2] -= take
            left -= take
        if 58 <= z <= 71 or 90 <= z <= 103:
            d = [x for x in shells if x[1] == 2 and x[2] > 0]
            f = [x for x in shells if x[1] == 3]
            if d and f:
                f[0][2] += d[0][2]
                d[0][2] = 0
    elif charge < 0:
        max(x for x in shells if x[1] == 1)[2] -= charge
    occupied = [x for x in shells if x[2] > 0]
    if not occupied:
        return NOBLE_LAST[core]
    n, l, c = max(occupied, key=lambda x: (x[0], x[1]))
    return "%d%s%d" % (n, L_LETTERS[l], c)


def shannon_rows(pm):
    rows = []
    for z, sym in enumerate(SYMBOLS, 1):
        if sym == "Lw":
            continue
        sr = pm[sym].get("Shannon radii")
        if not sr:
            continue
        for ch, by_cn in sr.items():
            c = int(ch)
            ion = sym.upper() + ("+" if c > 0 else "-") + str(abs(c))
            ec = ion_configuration(z, c, pm)
            for cn, by_spin in by_cn.items():
                code = cn.replace("PY", "py").replace("SQ", "sq")
                for spin, r in by_spin.items():
                    sp = {"": "", "High Spin": "HS", "Low Spin": "LS"}[spin]
                    rows.append((ion, ec, code, sp, r["crystal_radius"], r["ionic_radius"]))
    rows += SHANNON_EXTRA

    def key(row):
        ion = row[0]
        m = re.match(r"([A-Z]+)([+-])(\d)", ion)
        charge = int(m.group(3)) * (1 if m.group(2) == "+" else -1)
        return (m.group(1), charge, CN_ORDER.index(row[2]), {"LS": 0, "HS": 1, "": 0}[row[3]])
    rows.sort(key=key)
    return rows


def main():
    sys.path.insert(0, "/usr/lib/python3/dist-packages")
    from cctbx.eltbx import attenuation_coefficient, neutron
    import periodictable.nsf_tables as nsf_tables
    import xraydb

    pm = json.load(open(PYMATGEN))
    chantler = read_chantler()
    nsf = read_periodictable_csv()

    # -- atomic features
    features = []
    for z in range(1, 111):
        if z > 103:
            features.append(("", NAMES[z - 1], 0, 0.0, configuration(z, pm), 0.0, 0.0))
            continue
        sym = SYMBOLS[z - 1]
        e = pm[sym if sym != "Lw" else "Lr"]
        if z in FEATURE_ROWS:
            w, cfg, dens, rad = FEATURE_ROWS[z]
        else:
            w = WEIGHT_ROWS.get(z) or chantler.get(z) or round(float(e["Atomic mass"]), 4)
            cfg = configuration(z, {**pm, "Lw": pm["Lr"]})
            if z in GASES:
                dens = sig(GASES[z] * w / MOLAR_GAS_VOLUME, 4)
            else:
                d = pm_number(e.get("Density of solid", ""))
                dens = sig(d / 1000.0, 4) if d and z < 97 and z not in (85, 87) else 0.0
            r = pm_number(e.get("Metallic radius", "")) or pm_number(e.get("Atomic radius", ""))
            rad = round(r, 3) if r and z < 96 and z != 85 else 0.0
        features.append((sym.upper(), NAMES[z - 1], z, w, cfg, dens, rad))
    weight = {z: features[z - 1][3] for z in range(1, 104)}

    # -- neutrons
    neutrons = []
    for z in range(1, 97):
        sym = SYMBOLS[z - 1]
        if z in NEUTRON_ROWS:
            neutrons.append(NEUTRON_ROWS[z])
            continue
        if z in NEUTRON_ZERO:
            neutrons.append((0.0, 0.0, 0.0))
            continue
        b = a = None
        try:
            t = neutron.neutron_news_1992_table(sym)
            if t.label().upper() == sym.upper():
                b = round(t.bound_coh_scatt_length().real / 10.0, 6)
                a = float(f"{t.abs_cross_sect():.6g}")
        except RuntimeError:
            pass
        p = nsf.get(z, {})
        if b is None:
            b = (p.get("b") or 0.0) / 10.0
        if a is None:
            a = p.get("abs") or 0.0
        neutrons.append((b, p.get("inc") or 0.0, a))

    # -- rare earths
    re_tables = []
    for (el, iso), rows in nsf_tables.ENERGY_DEPENDENT_TABLES.items():
        label = el + "_" + ("nat" if iso is None else str(iso))
        re_tables.append((label, rows))
    assert [t[0] for t in re_tables] == ["Sm_nat", "Sm_149", "Eu_nat", "Eu_151", "Gd_nat", "Gd_155", "Gd_157",
                                         "Dy_164", "Er_nat", "Er_167", "Yb_nat", "Yb_168", "Yb_174", "Lu_176"]

    # -- X-rays
    xrays = []
    for z in range(1, 99):
        if z in XRAY_ROWS:
            xrays.append(XRAY_ROWS[z])
            continue
        if z <= 92:
            t = attenuation_coefficient.table(z)
            mu = [t.mu_rho_at_angstrom(w) for w in ANODE_WAVES]
        else:
            mu = [xraydb.mu_elam(z, 12398.42 / w) for w in ANODE_WAVES]
        mac = tuple(sig(m) for m in mu)
        tics = tuple(sig(m * weight[z] / AVOGADRO_BARN) for m in mu)
        xrays.append((mac, tics))

    shannon = shannon_rows(pm)

    head = ("// Generated by tools/make_tessor_element_tables.py; do not edit.\n"
            "// Sources per table in README.md beside this file.\n")
    with open(os.path.join(OUT, "tessor_element_rows.cpp"), "w") as f:
        f.write(head + '#include "tessor_element_rows.h"\n\nnamespace tessor::element_rows {\n\n')
        f.write("const FeatureRow feature_rows[110] = {\n")
        for z, (s, n, zz, w, cfg, d, r) in enumerate(features, 1):
            f.write("    {%s, %s, %d, %s, %s, %s, %s},  // %d\n" % (cstr(s), cstr(n), zz, cnum(w), cstr(cfg),
                                                                    cnum(d), cnum(r), z))
        f.write("};\n\nconst FeatureRow deuterium_row = {\"D\", \"Deuterium\", 1, 2.0158f, \"1s1\", 0.0f, 0.0f};\n\n")
        f.write("const NeutronRow neutron_rows[96] = {\n")
        for z, (b, i, a) in enumerate(neutrons, 1):
            f.write("    {%s, %s, %s},  // %d %s\n" % (cnum(b), cnum(i), cnum(a), z, SYMBOLS[z - 1]))
        f.write("};\n\nconst NeutronRow deuterium_neutron_row = {%s, %s, %s};\n\n" % tuple(cnum(v) for v in DEUTERIUM_NEUTRON))
        for k, (label, rows) in enumerate(re_tables):
            f.write("static const float re_%d[%d] = {\n" % (k, 4 * len(rows)))
            for q in range(4):
                f.write("    " + ", ".join(cnum(r[q]) for r in rows) + ",\n")
            f.write("};\n")
        f.write("\nconst RareEarthTable rare_earth_tables[14] = {\n")
        for k, (label, rows) in enumerate(re_tables):
            f.write("    {%s, %d, re_%d},\n" % (cstr(label), len(rows), k))
        f.write("};\n\nconst XrayRow xray_rows[98] = {\n")
        for z, (mac, tics) in enumerate(xrays, 1):
            f.write("    {{%s}, {%s}},  // %d %s\n" % (", ".join(cnum(v) for v in mac), ", ".join(cnum(v) for v in tics),
                                                     z, SYMBOLS[z - 1]))
        f.write("};\n\nconst ShannonRow shannon_rows[%d] = {\n" % len(shannon))
        for ion, ec, cn, sp, cr, ir in shannon:
            f.write("    {%s, %s, %s, %s, %s, %s},\n" % (cstr(ion), cstr(ec), cstr(cn), cstr(sp), cnum(cr), cnum(ir)))
        f.write("};\n\nconst char* const mag_3d_lines[13] = {\n")
        f.write("".join("    %s,\n" % cstr(s) for s in MAG_3D))
        f.write("};\n\nconst char* const mag_4f_lines[13] = {\n")
        f.write("".join("    %s,\n" % cstr(s) for s in MAG_4F))
        f.write("};\n\n}  // namespace tessor::element_rows\n")
    with open(os.path.join(OUT, "tessor_element_rows.h"), "w") as f:
        f.write(head + """// The constant rows of the calculator's element tables; the tables of the
// job (filled on first use) are built from them by tessor_element_data.cpp.
#pragma once

namespace tessor::element_rows {

// Records 1 to 110 of the atomic-features table (104 to 110: name and
// configuration only).  Densities in g/cm3, of the gases in g/L.
struct FeatureRow {
  const char* symbol;   // upper case, "" for 104 to 110
  const char* name;
  int z;
  float weight;         // g/mol
  const char* config;
  float density;
  float radius;         // angstrom
};
extern const FeatureRow feature_rows[110];
extern const FeatureRow deuterium_row;

// b (1e-12 cm), incoherent and absorption (2200 m/s) cross sections (barn).
struct NeutronRow {
  float b, sig_inc, sig_abs;
};
extern const NeutronRow neutron_rows[96];   // Z 1 to 96
extern const NeutronRow deuterium_neutron_row;

// One energy-dependent rare-earth table: `count` points stored quantity by
// quantity (energies in eV, then Re b, Im b and |b| in fm).
struct RareEarthTable {
  const char* label;
  int count;
  const float* data;
};
extern const RareEarthTable rare_earth_tables[14];

// Mass attenuation coefficients (cm2/g) and total interaction cross sections
// (barn) at the K-alpha lines of Ag, Mo, Cu, Ni, Co, Fe, Cr.
struct XrayRow {
  float mac[7];
  float tics[7];
};
extern const XrayRow xray_rows[98];         // Z 1 to 98

struct ShannonRow {
  const char* ion;
  const char* ec;
  const char* cn;
  const char* sp;
  float cr, ir;
};
inline constexpr int shannon_row_count = %d;
extern const ShannonRow shannon_rows[shannon_row_count];

extern const char* const mag_3d_lines[13];  // 31 characters each
extern const char* const mag_4f_lines[13];  // 38 characters each

}  // namespace tessor::element_rows
""" % len(shannon))
    print("rows: features 110, neutrons 96, rare earths 14, X-rays 98, Shannon %d" % len(shannon))


if __name__ == "__main__":
    main()
