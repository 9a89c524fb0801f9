#!/usr/bin/python3
"""Fixtures and oracle values of the Trimmel tests, made once with
python3-cctbx (test-only; never part of the product).

  /usr/bin/python3 tools/make_trimmel_fixtures.py

writes into programs/trimmel/tests/data/:
  thpp.hkl              SHELX HKLF 4 file of the thpp structure (cctbx,
                        smtbx/regression/test_data), copied unchanged
  cu3182.hkl            the reflection CIF cu3182Isup2.hkl (cctbx,
                        iotbx/regression/data) turned into the free format:
                        h k l Fo^2 sigma, one reflection per line
  merge_oracle_*.txt    cctbx merge_equivalents of the same reflections in
                        the same group: count of unique reflections, of
                        absences, R-merge over groups of 2 or more, then per
                        unique reflection its orbit key (the greatest
                        equivalent, Friedel mates included) and the merged
                        intensity
  absences_box.hkl      every h k l with |h|,|k|,|l| <= 5 but 0 0 0, in the
                        free format, intensity 100 and sigma 10
  absences_oracle.txt   per group: the symbol, the cell, and the indices that
                        cctbx sys_absent_flags marks absent in that box

Before merging, the reflections get the guards the program applies on
reading (intensity at least 0.0001; a sigma below 0.00001 becomes the square
root of the intensity) and the absences are removed, so both sides merge the
same observations.  cctbx's merged intensity is the mean weighted by
1/sigma^2, the same definition as the program's; its sigma is not compared
(the program takes the larger of the mean sigma and the spread).
"""
import os
import shutil

from cctbx import crystal, miller, sgtbx, uctbx
from cctbx.array_family import flex
import iotbx.cif

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "trimmel", "tests", "data")
PKG = "/usr/lib/python3/dist-packages"


def guard(i, s):
    i = max(i, 0.0001)
    if s < 0.00001:
        s = abs(i) ** 0.5
    return i, s


def orbit_key(sg, h, friedel):
    best = None
    for op in sg.all_ops():
        r = op.r().num()
        k = tuple(sum(h[i] * r[3 * i + j] for i in range(3)) for j in range(3))
        cands = [k, tuple(-c for c in k)] if (friedel or sg.is_centric()) else [k]
        for c in cands:
            if best is None or c > best:
                best = c
    return best


def merge_oracle(name, cell, symbol, refl, friedel):
    sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    sg = sym.space_group()
    idx = flex.miller_index([r[0] for r in refl])
    data = flex.double([guard(r[1], r[2])[0] for r in refl])
    sig = flex.double([guard(r[1], r[2])[1] for r in refl])
    ms = miller.set(sym, idx, anomalous_flag=not friedel)
    arr = miller.array(ms, data=data, sigmas=sig)
    absent = arr.sys_absent_flags().data()
    kept = arr.select(~absent)
    merged = kept.merge_equivalents()
    m = merged.array()
    lines = ["%d %d %.6f" % (m.size(), absent.count(True), merged.r_merge())]
    rows = []
    for h, v in zip(m.indices(), m.data()):
        rows.append((orbit_key(sg, h, friedel), v))
    rows.sort()
    for k, v in rows:
        lines.append("%d %d %d %.6f" % (k[0], k[1], k[2], v))
    with open(os.path.join(OUT, "merge_oracle_%s.txt" % name), "w") as f:
        f.write("\n".join(lines) + "\n")


def read_shelx(path):
    refl = []
    for line in open(path):
        h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
        if h == 0 and k == 0 and l == 0:
            break
        refl.append(((h, k, l), float(line[12:20]), float(line[20:28])))
    return refl


def main():
    os.makedirs(OUT, exist_ok=True)
    src = os.path.join(PKG, "smtbx/regression/test_data/thpp.hkl")
    shutil.copy(src, os.path.join(OUT, "thpp.hkl"))
    merge_oracle("thpp", (6.9196, 14.5749, 9.7248, 90, 90.637, 90), "P 1 21/n 1",
                 read_shelx(src), True)

    cif = iotbx.cif.reader(file_path=os.path.join(PKG, "iotbx/regression/data/cu3182Isup2.hkl")).model()
    block = cif["I"]
    hh = block["_refln_index_h"]
    kk = block["_refln_index_k"]
    ll = block["_refln_index_l"]
    fo = block["_refln_F_squared_meas"]
    so = block["_refln_F_squared_sigma"]
    refl = []
    with open(os.path.join(OUT, "cu3182.hkl"), "w") as f:
        for h, k, l, i, s in zip(hh, kk, ll, fo, so):
            refl.append(((int(h), int(k), int(l)), float(i), float(s)))
            f.write("%4d %4d %4d %12.2f %10.2f\n" % (int(h), int(k), int(l), float(i), float(s)))
    # Acentric group: merged once with Friedel's law and once without.
    cell = (7.2057, 11.0792, 41.2346, 90, 90, 90)
    merge_oracle("cu3182", cell, "P 21 21 21", refl, True)
    merge_oracle("cu3182_nfrdl", cell, "P 21 21 21", refl, False)

    box = [(h, k, l) for h in range(-5, 6) for k in range(-5, 6) for l in range(-5, 6)
           if (h, k, l) != (0, 0, 0)]
    with open(os.path.join(OUT, "absences_box.hkl"), "w") as f:
        for h in box:
            f.write("%d %d %d 100.0 10.0\n" % h)
    groups = [
        ("P 21/c", (6, 7, 8, 90, 100, 90)),
        ("C 2/c", (6, 7, 8, 90, 100, 90)),
        ("P n a 21", (6, 7, 8, 90, 90, 90)),
        ("P b c a", (6, 7, 8, 90, 90, 90)),
        ("A b a 2", (6, 7, 8, 90, 90, 90)),
        ("F d d d", (6, 7, 8, 90, 90, 90)),
        ("I b a m", (6, 7, 8, 90, 90, 90)),
        ("P 42/n b c", (6, 6, 8, 90, 90, 90)),
        ("I 41/a", (6, 6, 8, 90, 90, 90)),
        ("P 61 2 2", (6, 6, 8, 90, 90, 120)),
        ("P 63/m m c", (6, 6, 8, 90, 90, 120)),
        ("R -3 c", (6, 6, 8, 90, 90, 120)),
        ("P a -3", (6, 6, 6, 90, 90, 90)),
        ("I a -3 d", (6, 6, 6, 90, 90, 90)),
        ("F d -3 m", (6, 6, 6, 90, 90, 90)),
        ("P 43 3 2", (6, 6, 6, 90, 90, 90)),
    ]
    lines = []
    for symbol, cell in groups:
        sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        ms = miller.set(sym, flex.miller_index(box), anomalous_flag=False)
        flags = ms.sys_absent_flags().data()
        absent = [box[i] for i in range(len(box)) if flags[i]]
        lines.append("%s|%s|%s" % (symbol, " ".join("%g" % c for c in cell),
                                   ";".join("%d %d %d" % h for h in absent)))
    with open(os.path.join(OUT, "absences_oracle.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
