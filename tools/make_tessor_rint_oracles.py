#!/usr/bin/python3
"""Oracles of the calculator's reflection-analysis tests, from thpp.hkl with
the cell and wavelength of thpp.ins, written by cctbx:

  thpp_cctbx_rint.txt  for each space group: the number of systematic
                       absences (is_sys_absent), the Rint in per cent of the
                       other reflections (merge_equivalents with
                       use_internal_variance=False, r_int), the number of
                       their independent reflections, and the number of
                       independent reflections that the group allows between
                       the smallest and the largest theta of the list, both
                       limits included (miller.build_set).
  pm3m_equiv.txt       the equivalents of 1 2 3 in P m -3 m
                       (sym_equiv_indices), one per line.

    tools/make_tessor_rint_oracles.py   (run from the project's root)
"""
import math

from cctbx import crystal, miller, sgtbx
from cctbx.miller import sym_equiv_indices
from cctbx.array_family import flex

DATA = "programs/tessor/tests/data/reflections/"
CELL = (6.9196, 14.5749, 9.7248, 90.0, 90.637, 90.0)
WAVE = 0.71073
GROUPS = ["P 1 21/n 1", "P -1", "P 1 2/m 1", "P 1 21 1", "P m m m"]


def read_hkl(name):
    refl = []
    for line in open(name):
        h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
        if h == 0 and k == 0 and l == 0:
            break
        refl.append(((h, k, l), float(line[12:20]), float(line[20:28])))
    return refl


def main():
    refl = read_hkl(DATA + "thpp.hkl")
    out = ["# group | absences | Rint (%) | independent | expected"]
    for symbol in GROUPS:
        sym = crystal.symmetry(unit_cell=CELL, space_group_symbol=symbol)
        anomalous = not sym.space_group().is_centric()
        ms = miller.set(sym, flex.miller_index([r[0] for r in refl]), anomalous_flag=anomalous)
        absent = ms.sys_absent_flags().data()
        keep = ~absent
        arr = miller.array(ms, data=flex.double([r[1] for r in refl]),
                           sigmas=flex.double([r[2] for r in refl])).select(keep)
        merged = arr.merge_equivalents(use_internal_variance=False)
        d = ms.d_spacings().data()
        d_min, d_max = min(d), max(d)
        full = miller.build_set(sym, anomalous, d_min=d_min * (1 - 1e-9))
        dd = full.d_spacings().data()
        expected = ((dd >= d_min * (1 - 1e-9)) & (dd <= d_max * (1 + 1e-9))).count(True)
        out.append("%s | %d | %.4f | %d | %d" % (symbol, absent.count(True), 100 * merged.r_int(),
                                                merged.array().size(), expected))
    open(DATA + "thpp_cctbx_rint.txt", "w").write("\n".join(out) + "\n")
    sg = sgtbx.space_group_info("P m -3 m").group()
    eq = sym_equiv_indices(sg, (1, 2, 3))
    lines = ["%d %d %d" % e.h() for e in eq.indices()]
    lines += ["%d %d %d" % tuple(-x for x in e.h()) for e in eq.indices()] if not sg.is_centric() else []
    open(DATA + "pm3m_equiv.txt", "w").write("\n".join(sorted(lines)) + "\n")


if __name__ == "__main__":
    main()
