#!/usr/bin/python3
"""Writes the constant data of the chemical and scattering tables,
library/atoms/BRTL_Scattering_Chemical_Tables_data.cpp, from the prepared
public tables in ../shared/data (elements/, xray_form_factors/,
magnetic_form_factors/, anomalous_dispersion/) and the reference rows kept
in this script.  The choice of source per column is written down in
library/atoms/CHEMICAL_TABLES.md.  Run from the project root:

    /usr/bin/python3 tools/make_chemical_tables.py

The build never runs it; the generated file is committed.
"""
import os
import sys
from decimal import Decimal, ROUND_HALF_UP

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "..", "shared", "data")
OUT = os.path.join(ROOT, "library", "atoms", "BRTL_Scattering_Chemical_Tables_data.cpp")


def rows(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            yield line.rstrip("\n").split("\t")


def num(text):
    """A decimal text as a C++ float literal ("0" for an empty text)."""
    t = text.strip()
    if not t:
        return "0.0f"
    d = Decimal(t)
    s = format(d.normalize(), "f") if d != 0 else "0"
    if "." not in s:
        s += ".0"
    return s + "f"


# ---------------------------------------------------------------- elements
# Reference rows, every field as it must be stored: symbol, name, Z, weight,
# covalent radius, van der Waals radius, volume, oxidation states, ionic
# radii, b_c, sigma_inc, sigma_abs.  Carbon's ionic radii stand in the slots
# of their own states (C4- 2.60, C4+ 0.15).
REFERENCE_ELEMENTS = {
    1: ("H ", "Hydrogen", 1, "1.00797", "0.32", "1.33", "14.1", [-1, 1, 0, 0, 0], ["2.08", "0", "0", "0", "0"], "-0.3739", "80.26", "0.3326"),
    2: ("HE", "Helium", 2, "4.0026", "0.93", "1.5", "31.8", [0, 0, 0, 0, 0], ["0"] * 5, "0.326", "0", "0.00747"),
    6: ("C ", "Carbon", 6, "12.011", "0.77", "1.7", "5.3", [2, -4, 4, 0, 0], ["0", "2.6", "0.15", "0", "0"], "0.6646", "0.001", "0.0035"),
    7: ("N ", "Nitrogen", 7, "14.0067", "0.75", "1.7", "17.3", [2, -3, 3, 4, 5], ["0", "1.71", "0", "0", "0.11"], "0.936", "0.5", "1.9"),
    26: ("FE", "Iron", 26, "55.847", "1.17", "2.44", "7.1", [2, 3, 0, 0, 0], ["0.76", "0.64", "0", "0", "0"], "0.945", "0.4", "2.56"),
    64: ("GD", "Gadolinium", 64, "157.25", "1.61", "2.89", "19.9", [3, 0, 0, 0, 0], ["1.02", "0", "0", "0", "0"], "0.65", "0", "49700"),
    70: ("YB", "Ytterbium", 70, "173.04", "0", "3.04", "24.8", [2, 3, 0, 0, 0], ["1.13", "0.94", "0", "0", "0"], "1.243", "4", "34.8"),
    92: ("U ", "Uranium", 92, "238.029", "1.42", "2.68", "12.5", [3, 4, 5, 6, 0], ["1.11", "0.97", "0", "0", "0"], "0.8417", "0.005", "7.57"),
    104: ("KU", "", 104, "261", "0", "0", "0", [4, 0, 0, 0, 0], ["0"] * 5, "0", "0", "0"),
    105: ("HA", "", 105, "262", "0", "0", "0", [0, 0, 0, 0, 0], ["0"] * 5, "0", "0", "0"),
    106: ("BS", "Boron-11", 5, "10.81", "0.82", "1.93", "4.6", [3, 0, 0, 0, 0], ["0.2", "0", "0", "0", "0"], "0.665", "1.7", "767"),
    107: ("ZE", "Zero-scatter", 1, "0", "0.82", "1.93", "4.6", [0, 0, 0, 0, 0], ["0"] * 5, "0", "0", "0"),
    108: ("D ", "Deuterium", 1, "2.00797", "0.32", "1.33", "14.1", [-1, 1, 0, 0, 0], ["2.08", "0", "0", "0", "0"], "0.6671", "0", "0"),
}

# Records whose covalent radius is stored as 0, and records with no radius
# or volume at all.
NO_COVALENT = {70, *range(85, 90), 91, *range(93, 106)}
NO_RADII = set(range(99, 106))


def parse_states(text):
    return [int(v) for v in text.split(",") if v.strip()]


def choose_states(icsd, common):
    states = icsd or common
    if len(states) > 5:
        keep = [s for s in states if s in common]
        rest = sorted((s for s in states if s not in common), key=lambda s: (abs(s), s))
        states = keep + rest[: 5 - len(keep)]
    return sorted(states)


def element_rows():
    out = []
    for r in rows(os.path.join(DATA, "elements", "elements.tsv")):
        rec = int(r[0])
        if rec in REFERENCE_ELEMENTS:
            sym, name, z, w, cov, vdw, vol, ox, ion, bc, inc, ab = REFERENCE_ELEMENTS[rec]
            out.append((rec, sym, name, z, num(w), num(cov), num(vdw), num(vol), ox, [num(v) for v in ion], num(bc), num(inc), num(ab), "reference"))
            continue
        sym = r[1].ljust(2)
        name, z = r[2], int(r[3])
        weight = r[7] or r[4]                      # Chantler (old IUPAC set), else pymatgen
        cov = "" if rec in NO_COVALENT else r[10]  # Cordero 2008
        vdw = "" if rec in NO_RADII else r[18]     # Alvarez 2013
        vol = "" if rec in NO_RADII else r[21]     # molar volume
        states = choose_states(parse_states(r[23]), parse_states(r[22]))
        shannon = {}
        for item in r[26].split(","):
            if ":" in item:
                q, v = item.split(":")
                shannon[int(q)] = v
        ion = ["" if rec in NO_RADII else shannon.get(s, "") for s in states]
        states += [0] * (5 - len(states))
        ion += [""] * (5 - len(ion))
        out.append((rec, sym, name, z, num(weight), num(cov), num(vdw), num(vol), states, [num(v) for v in ion],
                    num(r[29]), num(r[31]), num(r[32] or r[33]), "sources"))
    assert [e[0] for e in out] == list(range(1, 109)), "108 records in order"
    assert len({e[1] for e in out}) == 108
    return out


# --------------------------------------------------------------- X-ray form
def xray_rows():
    out = []
    for r in rows(os.path.join(DATA, "xray_form_factors", "xray_form_factors.tsv")):
        idx, key, z = int(r[0]), r[1], int(r[2])
        vals = r[3:12]
        if key == "tl+3":
            vals[1] = "18.3481"  # the 1992 printing; an older printing has 18.3841
        out.append((idx, key, z, [num(v) for v in vals]))
    assert [e[0] for e in out] == list(range(1, 215))
    return out


# ------------------------------------------------------------ magnetic form
def round3(text):
    return str(Decimal(text).quantize(Decimal("0.001"), rounding=ROUND_HALF_UP))


def magnetic_rows(name, count, round_exponents=False, keep_last=False):
    out = []
    for r in rows(os.path.join(DATA, "magnetic_form_factors", name)):
        idx, key = int(r[0]), r[1]
        vals = r[2:9]
        if round_exponents and not (keep_last and idx == count):
            vals = [round3(v) if i % 2 == 1 and i < 6 else v for i, v in enumerate(vals)]
        out.append((idx, key, [num(v) for v in vals]))
    assert [e[0] for e in out] == list(range(1, count + 1)), name
    return out


# ----------------------------------------------------- anomalous dispersion
# Reference rows as printed (f' Cr Fe Cu Mo Ag, then f''); the other rows are
# the recomputed Cromer-Liberman values of the prepared table.
REFERENCE_ANOMALOUS = {
    3: "0.002 0.002 0.001 0 0 0.001 0.001 0 0 0",
    14: "0.355 0.311 0.244 0.072 0.042 0.693 0.509 0.33 0.071 0.043",
    26: "-1.339 -2.095 -1.179 0.301 0.244 0.764 0.566 3.204 0.845 0.545",
    38: "-0.012 -0.161 -0.465 -1.657 -0.23 3.608 2.709 1.82 3.264 2.203",
    44: "-0.27 -0.039 -0.105 -1.42 -5.524 6.406 4.854 3.296 0.836 3.651",
    64: "-5.779 -7.565 -9.242 -0.564 -0.774 5.773 4.427 11.946 3.904 2.595",
    92: "-10.93 -7.126 -5.359 -10.673 -6.735 23.121 18.879 13.409 9.654 10.637",
    97: "-14.827 -10.539 -6.498 -7.99 -7.485 26.801 21.942 16.317 4.908 7.931",
}


def anomalous_rows():
    out = []
    for r in rows(os.path.join(DATA, "anomalous_dispersion", "anomalous_dispersion.tsv")):
        idx = int(r[0])
        vals = REFERENCE_ANOMALOUS[idx].split() if idx in REFERENCE_ANOMALOUS else r[2:12]
        out.append((idx, r[1], [num(v) for v in vals[0:5]], [num(v) for v in vals[5:10]]))
    assert [e[0] for e in out] == list(range(1, 99))
    return out


def c_str(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    el = element_rows()
    xr = xray_rows()
    j0 = magnetic_rows("j0.tsv", 119)
    j2 = magnetic_rows("j2.tsv", 97)
    j4 = magnetic_rows("j4.tsv", 97)
    j6 = magnetic_rows("j6.tsv", 39, round_exponents=True, keep_last=True)
    an = anomalous_rows()
    L = []
    w = L.append
    w("// Generated by tools/make_chemical_tables.py; do not edit.")
    w("// Element, X-ray form-factor, magnetic form-factor and anomalous-")
    w("// dispersion tables; sources per table and column in CHEMICAL_TABLES.md.")
    w('#include "BRTL_Scattering_Chemical_Tables_data.h"')
    w("")
    w("namespace BRTL_Scattering_Chemical_Tables::table_data {")
    w("")
    w("const Element_Row element_rows[108] = {")
    for rec, sym, name, z, wt, cov, vdw, vol, ox, ion, bc, inc, ab, src in el:
        w(f"    {{{c_str(sym)}, {c_str(name)}, {z}, {wt}, {cov}, {vdw}, {vol}, {{{', '.join(map(str, ox))}}}, "
          f"{{{', '.join(ion)}}}, {bc}, {inc}, {ab}}},  // {rec}")
    w("};")
    w("")
    w("const Xray_Row xray_rows[214] = {")
    for idx, key, z, v in xr:
        w(f"    {{{c_str(key)}, {z}, {{{', '.join(v[0:4])}}}, {{{', '.join(v[4:8])}}}, {v[8]}}},  // {idx}")
    w("};")
    for cname, tab, n in (("j0_rows", j0, 119), ("j2_rows", j2, 97), ("j4_rows", j4, 97), ("j6_rows", j6, 39)):
        w("")
        w(f"const Magnetic_Row {cname}[{n}] = {{")
        for idx, key, v in tab:
            w(f"    {{{c_str(key)}, {{{', '.join(v)}}}}},  // {idx}")
        w("};")
    w("")
    w("const Anomalous_Row anomalous_rows[98] = {")
    for idx, sym, fp, fpp in an:
        w(f"    {{{c_str(sym)}, {{{', '.join(fp)}}}, {{{', '.join(fpp)}}}}},  // {idx}")
    w("};")
    w("")
    w("}  // namespace BRTL_Scattering_Chemical_Tables::table_data")
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(L) + "\n")
    print(f"wrote {OUT}", file=sys.stderr)


if __name__ == "__main__":
    main()
