#!/usr/bin/python3
"""Writes the fixture of the symbol roads' table: for each spelling of a
space-group symbol, the group cctbx builds from the form it reads.

Run with Debian's /usr/bin/python3 (python3-cctbx; test-only):

    /usr/bin/python3 tools/make_symbol_road_fixtures.py

Output: programs/across/tests/data/symbol_roads.txt, one line a spelling:
    spelling | kind | number | multiplicity | a b c alpha beta gamma | op;op;...
(kind: "hm" for a Hermann-Mauguin symbol, "hall" for a Hall symbol, which a
CIF gives under its Hall data name, "none" for a spelling that names no
group: cctbx refuses it in both readings, and the line gives "-" for its
operators; "axes" for a rhombohedral symbol naming its axes, given a cell of
the other axes, which cctbx finds no cell of the group: "-" too)
with every operator of the group (centring included), translations in
[0, 1), and a cell the group takes (cctbx's compatible cell of volume 1000,
rounded).  The spelling is what every road is given; cctbx reads the form
in the second column of SPELLINGS where it writes the symbol otherwise
(an e-glide, an underscore, "H" for the hexagonal axes of an R group).
"""
import os

from cctbx import sgtbx

# (spelling given to the roads, the form cctbx reads)
SPELLINGS = [
    ("P 21/c", "P 1 21/c 1"),
    ("P21/c", "P 1 21/c 1"),
    ("p 21/c", "P 1 21/c 1"),
    ("F m -3 m", "F m -3 m"),
    ("Fm-3m", "F m -3 m"),
    ("I 41/a m d :1", "I 41/a m d :1"),
    ("I 41/a m d :2", "I 41/a m d :2"),
    ("I41/amd", "I 41/a m d :2"),
    ("I 41/a c d :1", "I 41/a c d :1"),
    ("P 42/n :1", "P 42/n :1"),
    ("P 42/n c m :1", "P 42/n c m :1"),
    ("R -3 c", "R -3 c :H"),
    ("R -3 c :H", "R -3 c :H"),
    ("R 3 :H", "R 3 :H"),
    ("R -3 c :R", "R -3 c :R"),
    ("r 3 :r", "R 3 :R"),
    ("Cmce", "Cmce"),
    ("C m c e", "C m c e"),
    ("Cmme", "Cmme"),
    ("Ccce", "Ccce"),
    ("Aem2", "Aem2"),
    ("Aea2", "Aea2"),
    ("P2_1/c", "P 1 21/c 1"),
    ("P 2_1/c", "P 1 21/c 1"),
    ("P4_2/mnm", "P 42/m n m"),
    ("P6_3/mmc", "P 63/m m c"),
    ("P2_12_12_1", "P 21 21 21"),
    ("P2(1)/c", "P 1 21/c 1"),
    ("P6(3)/mmc", "P 63/m m c"),
    ("H 3", "R 3 :H"),
    ("H -3 m", "R -3 m :H"),
    ("-P 2ybc", "-P 2ybc"),
    ("-p 2ybc", "-P 2ybc"),
    ("-P 2ybc (0 0 3)", "-P 2ybc (0 0 3)"),
    ("-P 2ybc (x,y,z-1/4)", "-P 2ybc (x,y,z-1/4)"),
    ("P 2ac 2ac -1ac", "P 2ac 2ac -1ac"),
    ("I 4bw 2bw -1bw", "I 4bw 2bw -1bw"),
    ("-I 4bd 2 (x+1/2,y+1/4,z+1/8)", "-I 4bd 2 (x+1/2,y+1/4,z+1/8)"),
    ("P 4 (x-1/4,y,z)", "P 4 (x-1/4,y,z)"),
    ("-P 4 2 (1 2 0)", "-P 4 2 (1 2 0)"),
]


# Spellings that name no group (a letter no symbol takes, a word after a
# whole symbol, an unclosed change of origin, an origin choice no group
# has): every road refuses them, naming the symbol.
REFUSED = ["P 21/q", "Q 1", "P 21/c x", "-P 2ybc (0 0 3", "P 2_1/q", "Cmce :3"]


# Rhombohedral symbols that name their axes, each given a cell of the other
# axes (cctbx's compatible cell of the symbol read with the other suffix):
# the symbol and the cell give two crystals, and every road that takes a
# symbol with a cell refuses the pair in the library's words.
AXES = [("R -3 c:H", "R -3 c :R"), ("R -3 c :R", "R -3 c :H"), ("R -3 c:R", "R -3 c :H")]


def refused_by_cctbx(given):
    for read in (lambda: sgtbx.space_group_info(given), lambda: sgtbx.space_group(given)):
        try:
            read()
            return False
        except (RuntimeError, ValueError):
            pass
    return True


HALL = {"P 2ac 2ac -1ac", "I 4bw 2bw -1bw", "P 4 (x-1/4,y,z)", "-P 4 2 (1 2 0)"}


def xyz(op):
    # translations in [0, 1)
    return op.mod_positive().as_xyz()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "programs", "across", "tests", "data", "symbol_roads.txt")
    lines = ["# spelling | kind | number | multiplicity | cell | operators (made by tools/make_symbol_road_fixtures.py)"]
    for given, read in SPELLINGS:
        try:
            info = sgtbx.space_group_info(read)
        except (RuntimeError, ValueError):
            info = sgtbx.space_group_info(group=sgtbx.space_group(read))
        g = info.group()
        cell = info.any_compatible_unit_cell(volume=1000).parameters()
        cell_text = " ".join("%.4f" % round(v, 4) for v in cell)
        ops = sorted(xyz(o) for o in g.all_ops())
        kind = "hall" if given[0] == "-" or "(" in given and "," in given or given in HALL else "hm"
        lines.append("%s | %s | %d | %d | %s | %s" % (given, kind, info.type().number(), g.order_z(), cell_text,
                                                       ";".join(ops)))
    for given in REFUSED:
        assert refused_by_cctbx(given), given
        lines.append("%s | none | 0 | 0 | 7.8219 10.1685 13.2972 90.0000 109.0000 90.0000 | -" % given)
    for given, other in AXES:
        own = sgtbx.space_group_info(given.replace(" :", ":").replace(":", " :"))
        cell = sgtbx.space_group_info(other).any_compatible_unit_cell(volume=1000)
        assert not own.group().is_compatible_unit_cell(cell), given
        cell_text = " ".join("%.4f" % round(v, 4) for v in cell.parameters())
        lines.append("%s | axes | 0 | 0 | %s | -" % (given, cell_text))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
