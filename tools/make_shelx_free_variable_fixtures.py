#!/usr/bin/python3
"""Writes the SHELX files of free variables and coded displacements that the
round-trip table of programs/across/tests reads (programs/across/tests/data/
free_variables/*.res), and what cctbx's SHELX reader (iotbx.shelx, through
xray.structure.from_shelx) takes from each one it reads, into iotbx.txt
there: one line a site,

    file NAME
    site LABEL OCCUPANCY UISO                      (an isotropic site)
    site LABEL OCCUPANCY U11 U22 U33 U12 U13 U23   (an anisotropic one)

and "refused" for a file cctbx does not read (test-only; exit status 2
when cctbx is not installed).  Run from the top of the tree:

    /usr/bin/python3 tools/make_shelx_free_variable_fixtures.py
"""
import os
import sys

try:
    from cctbx import adptbx, xray
except ImportError:
    sys.exit(2)

HERE = os.path.join("programs", "across", "tests", "data", "free_variables")

HEAD = ["TITL free variables", "CELL 0.71073 10.0 11.0 12.0 90 90 90", "ZERR 1 0.001 0.001 0.001 0 0 0",
        "LATT -1", "SFAC C O H", "UNIT 8 2 1", "L.S. 10"]

# The free variables of the first example: fv(1) the scale, then 2 to 11.
ELEVEN = [0.5, 0.6, 0.7, 0.8, 0.9, 0.55, 0.65, 0.75, 0.85, 0.45, 0.35]


def fvar_lines(values, split):
    """FVAR instructions of `values`: `split` the counts a line; a count
    given as ("=", n, m) one instruction continued over lines of n and m."""
    lines, at = [], 0
    for part in split:
        if isinstance(part, tuple):
            first = values[at:at + part[1]]
            rest = values[at + part[1]:at + part[1] + part[2]]
            lines.append("FVAR " + " ".join("%g" % v for v in first) + " =")
            lines.append("   " + " ".join("%g" % v for v in rest))
            at += part[1] + part[2]
        else:
            lines.append("FVAR " + " ".join("%g" % v for v in values[at:at + part]))
            at += part
    return lines


# Atoms of every coding: occupancies fixed (11), tied (21, 71, 81, 91,
# 111), negative (-21); displacements fixed (10.05), tied (30.05), negative
# (-30.05), a riding hydrogen (-1.2) and U_ij fixed (10.03, 10.0) and
# tied (30.05).
ATOMS_ELEVEN = [
    "C1 1 0.10 0.10 0.10 21.0 10.05",
    "C2 1 0.20 0.10 0.10 -21.0 30.05",
    "C3 1 0.30 0.10 0.10 71.0 -30.05",
    "C4 1 0.40 0.10 0.10 81.0 0.04",
    "C5 1 0.50 0.10 0.10 91.0 0.04",
    "C6 1 0.60 0.10 0.10 111.0 0.04",
    "O1 2 0.70 0.10 0.10 11.0 10.03 0.04 30.05 10.0 0.002 0.003",
    "H1 3 0.75 0.10 0.10 11.0 -1.2",
]


def atoms_up_to(m):
    """Atoms tied to free variables 2 to m at most (the same codings)."""
    return [a for a in ATOMS_ELEVEN if not any(code in a.split()[5] for code in ("71", "81", "91", "111"))
            or int(abs(float(a.split()[5])) // 10) <= m]


FILES = {
    # Past seven free variables a refinement writes a second FVAR line.
    "two_lines.res": (fvar_lines(ELEVEN, [7, 4]), ATOMS_ELEVEN),
    "three_lines.res": (fvar_lines(ELEVEN, [4, 4, 3]), ATOMS_ELEVEN),
    "continued.res": (fvar_lines(ELEVEN, [("=", 7, 4)]), ATOMS_ELEVEN),
    "one_line.res": (fvar_lines(ELEVEN, [11]), ATOMS_ELEVEN),
    # Ten: the calculator's bound, every free variable coded.
    "ten.res": (fvar_lines(ELEVEN[:10], [7, 3]), atoms_up_to(10) + ["C7 1 0.65 0.2 0.1 101.0 0.04"]),
    # Fifteen: the library's bound, free variable 15 coded.
    "fifteen.res": (fvar_lines(ELEVEN + [0.2, 0.3, 0.4, 0.6], [7, 7, 1]),
                    ["C1 1 0.10 0.10 0.10 11.0 0.04", "C2 1 0.20 0.10 0.10 151.0 0.04"]),
    # Sixteen, one past the library's bound, free variable 16 coded.
    "sixteen.res": (fvar_lines(ELEVEN + [0.2, 0.3, 0.4, 0.6, 0.7], [7, 7, 2]),
                    ["C1 1 0.10 0.10 0.10 11.0 0.04", "C2 1 0.20 0.10 0.10 161.0 0.04"]),
    # Twelve defined for restraints, none past the calculator's bound coded.
    "twelve_unused.res": (fvar_lines(ELEVEN + [0.25], [7, 5]), atoms_up_to(7)),
    # A free variable that the file does not define: 41 with three.
    "not_defined.res": (fvar_lines(ELEVEN[:3], [3]), ["C1 1 0.10 0.10 0.10 11.0 0.04", "C2 1 0.20 0.10 0.10 41.0 0.04"]),
    "u_not_defined.res": (fvar_lines(ELEVEN[:3], [3]), ["C1 1 0.10 0.10 0.10 11.0 0.04", "C2 1 0.20 0.10 0.10 11.0 40.5"]),
}


def text(fvars, atoms):
    return "\n".join(HEAD + fvars + atoms + ["HKLF 4", "END"]) + "\n"


def main():
    os.makedirs(HERE, exist_ok=True)
    out = []
    for name in sorted(FILES):
        fvars, atoms = FILES[name]
        path = os.path.join(HERE, name)
        with open(path, "w") as f:
            f.write(text(fvars, atoms))
        out.append("file " + name)
        try:
            xs = xray.structure.from_shelx(filename=path, strictly_shelxl=False)
        except Exception:
            out.append("refused")
            continue
        uc = xs.unit_cell()
        for s in xs.scatterers():
            if s.flags.use_u_aniso():
                u = adptbx.u_star_as_u_cif(uc, s.u_star)
                out.append("site %s %.6f %s" % (s.label, s.occupancy, " ".join("%.6f" % x for x in u)))
            else:
                out.append("site %s %.6f %.6f" % (s.label, s.occupancy, s.u_iso))
    with open(os.path.join(HERE, "iotbx.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


main()
