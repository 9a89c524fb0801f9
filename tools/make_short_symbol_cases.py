#!/usr/bin/python3
"""Cases of space-group symbols as CIF files and users write them.

Run with Debian's /usr/bin/python3 (python3-cctbx).  Writes
library/formats/tests/data/short_symbol_cases.txt: one line per case,

    symbol | a b c alpha beta gamma | loop | operators

`symbol` as the file or the user writes it (compact or spaced), the cell the
file gives, `loop` 1 when the file lists the operators, 0 when it gives the
symbol alone, and cctbx's operators of the symbol's group on that cell
(";"-separated, cctbx's order): on a rhombohedral cell (a = b = c,
alpha = beta = gamma != 90) an R symbol without a suffix is the group on
rhombohedral axes, as the cell gives it.
"""
import os

from cctbx import sgtbx

HEX = "4.7589 4.7589 12.991 90 90 120"
RHOMB = "5.12843 5.12843 5.12843 55.2874 55.2874 55.2874"
CUBIC = "5.64 5.64 5.64 90 90 90"
TETRA = "5.1 5.1 7.3 90 90 90"
ORTHO = "5.1 6.2 7.3 90 90 90"
MONO = "5.1 6.2 7.3 90 101.5 90"
TRI = "5.1 6.2 7.3 81 101.5 95"

# (compact, spaced, cells)
SYMBOLS = [
    ("R-3c", "R -3 c", [HEX, RHOMB]),
    ("R32", "R 3 2", [HEX, RHOMB]),
    ("R-3m", "R -3 m", [HEX, RHOMB]),
    ("R3c", "R 3 c", [HEX, RHOMB]),
    ("P-31c", "P -3 1 c", [HEX]),
    ("P-3c1", "P -3 c 1", [HEX]),
    ("P-6c2", "P -6 c 2", [HEX]),
    ("P3121", "P 31 2 1", [HEX]),
    ("P321", "P 3 2 1", [HEX]),
    ("P3c1", "P 3 c 1", [HEX]),
    ("P6cc", "P 6 c c", [HEX]),
    ("P63/mmc", "P 63/m m c", [HEX]),
    ("I-43d", "I -4 3 d", [CUBIC]),
    ("P-43n", "P -4 3 n", [CUBIC]),
    ("Fm-3m", "F m -3 m", [CUBIC]),
    ("I-42d", "I -4 2 d", [TETRA]),
    ("P-421c", "P -4 21 c", [TETRA]),
    ("P-4c2", "P -4 c 2", [TETRA]),
    ("P212121", "P 21 21 21", [ORTHO]),
    ("Pnma", "P n m a", [ORTHO]),
    ("P21/c", "P 21/c", [MONO]),
    ("C2/c", "C 2/c", [MONO]),
    ("P-1", "P -1", [TRI]),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "library", "formats", "tests", "data", "short_symbol_cases.txt")
    lines = ["# symbol | cell | loop | cctbx's operators (tools/make_short_symbol_cases.py)"]
    for compact, spaced, cells in SYMBOLS:
        for cell in cells:
            rhomb = cell == RHOMB
            group = sgtbx.space_group_info(compact + (":R" if rhomb else "")).group()
            assert group == sgtbx.space_group_info(spaced + (":R" if rhomb else "")).group()
            ops = ";".join(op.as_xyz() for op in group.all_ops())
            for symbol in (compact, spaced):
                for loop in (0, 1):
                    lines.append(f"{symbol}|{cell}|{loop}|{ops}")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
