#!/usr/bin/python3
"""Writes programs/tessor/tests/data/cel_settings_cctbx.txt: for each setting
that a CEL or ACE file (which hold a space-group number only) cannot carry,
the number cctbx gives it and the whole operator lists (centring included)
of the setting and of the reference setting of that number.  An operator is
written as its rotation, row by row, and its translation in 24ths in
[0, 24).  Run with Debian's python3-cctbx: /usr/bin/python3 tools/make_cel_setting_oracle.py
"""
import os
from cctbx import sgtbx

SETTINGS = ["R -3 c :R", "R 3 c :R", "R -3 m :R", "I 1 2/a 1", "P b n m", "F d -3 m :1", "P 1 21/n 1",
            "Hall: -P 2ybc (0 0 3)"]


def ops(group):
    out = []
    for op in group.all_ops():
        r = [int(round(v)) for v in op.r().as_double()]
        t = op.t().as_double()
        out.append(" ".join(str(v) for v in r) + " " + " ".join(str(round(v * 24) % 24) for v in t))
    return sorted(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "programs", "tessor", "tests", "data", "cel_settings_cctbx.txt")
    lines = ["# written by tools/make_cel_setting_oracle.py from cctbx.sgtbx",
             "# setting <symbol> <number>, then its operators, then 'default', the reference setting's"]
    for s in SETTINGS:
        info = sgtbx.space_group_info(s)
        number = info.type().number()
        lines.append("setting " + s + " | " + str(number))
        lines.extend(ops(info.group()))
        lines.append("default")
        lines.extend(ops(sgtbx.space_group_info(number).group()))
        lines.append("end")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
