#!/usr/bin/python3
"""Prints the space group two independent readers take from a CIF file, for
the calculator's tests of the group items it writes (test-only):

    cif_group_readers.py FILE

For each reading, a line "reader NAME", then its operators (centring
included), one a line: the rotation row by row and the translation in 24ths
in [0, 24); then "end".  A reading that fails gives "refused MESSAGE" in
place of its operators.  The readings:
    gemmi_hall   gemmi's Hall-symbol reader on the _space_group_name_Hall item
    gemmi_loop   gemmi's operators of the _space_group_symop_operation_xyz loop
    iotbx        the crystal structure iotbx.cif builds from the block
Then the lines "item NAME VALUE" of the block's group items as gemmi reads them.
Run with Debian's /usr/bin/python3 (python3-gemmi, python3-cctbx).
"""
import sys

import gemmi
import iotbx.cif

ITEMS = ["_space_group_name_H-M_alt", "_space_group_name_Hall", "_space_group_IT_number"]


def gemmi_ops(ops):
    out = []
    for op in ops:
        r = [v // gemmi.Op.DEN for row in op.rot for v in row]
        t = [v % gemmi.Op.DEN for v in op.tran]
        out.append(" ".join(str(v) for v in r + t))
    return sorted(out)


def cctbx_ops(group):
    out = []
    for op in group.all_ops():
        r = [int(round(v)) for v in op.r().as_double()]
        t = [int(round(v * 24)) % 24 for v in op.t().as_double()]
        out.append(" ".join(str(v) for v in r + t))
    return sorted(out)


def reading(name, read):
    print("reader " + name)
    try:
        for line in read():
            print(line)
    except Exception as e:  # each reader raises its own kind of error
        print("refused " + str(e).replace("\n", " "))
    print("end")


def main():
    path = sys.argv[1]
    block = gemmi.cif.read_file(path).sole_block()
    reading("gemmi_hall",
            lambda: gemmi_ops(gemmi.symops_from_hall(gemmi.cif.as_string(block.find_value("_space_group_name_Hall")))))
    reading("gemmi_loop", lambda: gemmi_ops(gemmi.GroupOps(
        [gemmi.Op(gemmi.cif.as_string(v)) for v in block.find_values("_space_group_symop_operation_xyz")])))

    def by_iotbx():
        structures = iotbx.cif.reader(file_path=path, strict=True).build_crystal_structures()
        return cctbx_ops(list(structures.values())[0].space_group())

    reading("iotbx", by_iotbx)
    for item in ITEMS:
        value = block.find_value(item)
        print("item %s %s" % (item, value if value is not None else "(none)"))


if __name__ == "__main__":
    main()
