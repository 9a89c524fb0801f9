#!/usr/bin/python3
"""Writes programs/tessor/tests/data/archive_loops_gemmi.txt: the values of
the loops that the calculator's archive copies from a refinement CIF (atom
types, atom sites, displacements, bonds, angles, torsions, hydrogen bonds),
as gemmi reads them from the source (test fixture only).

Each line: case <TAB> tag <TAB> value, the values of a tag in the order of
the rows; a value as gemmi.cif.as_string gives it (quotes removed, a text
field without its delimiters; the marks ? and . as they stand), its line ends written as \\n and its
backslashes as \\\\.  A case is a source file and the block the calculator
reads the structure from (the first block of thpp.cif; the first block with
atoms of the 21 of hashizume.cif, whose first block is a global one).
Run once with /usr/bin/python3 from the source root.
"""
import gemmi

CASES = [
    ("thpp", "library/formats/tests/data/thpp.cif", None),
    ("hashizume", "programs/tessor/tests/data/cif/hashizume.cif", "ethyl98K"),
]
PREFIXES = ("_atom_type_", "_atom_site_", "_geom_bond_", "_geom_angle", "_geom_torsion", "_geom_hbond_")
OUT = "programs/tessor/tests/data/archive_loops_gemmi.txt"


def escaped(v):
    return v.replace("\\", "\\\\").replace("\n", "\\n")


def main():
    with open(OUT, "w") as out:
        out.write("# The loops of the archived structures as gemmi reads them "
                  "(tools/make_tessor_archive_fixture.py)\n")
        for case, path, name in CASES:
            doc = gemmi.cif.read_file(path)
            block = doc.find_block(name) if name else doc[0]
            for item in block:
                if item.loop is None:
                    continue
                loop = item.loop
                if not loop.tags[0].lower().startswith(PREFIXES):
                    continue
                for c, tag in enumerate(loop.tags):
                    for r in range(loop.length()):
                        raw = loop.val(r, c)
                        # The marks ? and . as written (as_string gives both as "").
                        v = raw if raw in ("?", ".") else gemmi.cif.as_string(raw)
                        out.write("%s\t%s\t%s\n" % (case, tag, escaped(v)))


if __name__ == "__main__":
    main()
