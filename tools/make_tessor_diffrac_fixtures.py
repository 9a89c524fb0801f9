#!/usr/bin/python3
"""Oracle of the calculator's reflection files written from diffractometer data.

Reads the golden reflection files of programs/tessor/tests/data/diffrac with
independent readers (cctbx's SHELX HKLF 4 reader, gemmi's CIF parser), checks
them against the fixtures they were written from, and writes what the readers
give into oracle.txt: one line per reflection, "file h k l F2 sigma".

Run once with /usr/bin/python3 from the repository root after the golden
files change; the tests compare the files the calculator writes with the
golden files and the reflections it holds with these numbers.
"""
import os
import sys

import gemmi
from iotbx.shelx import hklf

DATA = os.path.join("programs", "tessor", "tests", "data", "diffrac")


def shelx_rows(name):
    with open(os.path.join(DATA, name)) as f:
        r = hklf.reader(file_object=f)
    idx = r.indices()
    data = r.data()
    sig = r.sigmas()
    return [(h, k, l, float(data[i]), float(sig[i])) for i, (h, k, l) in enumerate(idx)]


def raw_expected():
    """The .raw fixture scaled by ten until the largest F2 fits F8.2."""
    rows = []
    with open(os.path.join(DATA, "abc.raw")) as f:
        for line in f:
            h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
            F2, s = (float(x) for x in line[12:28].split())
            rows.append([h, k, l, F2, s])
    while max(r[3] for r in rows) > 99999.99:
        for r in rows:
            r[3] /= 10.0
            r[4] /= 10.0
    return rows


def cif_rows(name):
    doc = gemmi.cif.read(os.path.join(DATA, name))
    block = doc.sole_block()
    table = block.find("_refln_", ["index_h", "index_k", "index_l", "F_squared_meas", "F_squared_sigma"])
    return [(int(r[0]), int(r[1]), int(r[2]), float(r[3]), float(r[4])) for r in table]


def shelx_input_rows(name):
    rows = []
    with open(os.path.join(DATA, name)) as f:
        for line in f:
            if not line.strip():
                break
            rows.append((int(line[0:4]), int(line[4:8]), int(line[8:12]), float(line[12:20]), float(line[20:28])))
    return rows


def main():
    out = []
    raw = shelx_rows("abc_raw_golden.HKL")
    want = raw_expected()
    assert len(raw) == len(want)
    for got, w in zip(raw, want):
        assert got[:3] == tuple(w[:3])
        assert abs(got[3] - w[3]) <= 0.005 and abs(got[4] - w[4]) <= 0.005, (got, w)
    out += [("abc_raw_golden.HKL",) + r for r in raw]

    fy = shelx_rows("final_y_golden.HKL")
    assert [r[:3] for r in fy] == [(1, 0, 0), (-2, 3, 1), (0, 0, 4)]
    out += [("final_y_golden.HKL",) + r for r in fy]

    cif = cif_rows("import_golden.cif")
    assert cif == shelx_input_rows("abc_0m.HKL"), cif
    out += [("import_golden.cif",) + r for r in cif]

    with open(os.path.join(DATA, "oracle.txt"), "w") as f:
        f.write("# file h k l F2 sigma, as cctbx (iotbx.shelx.hklf) and gemmi (gemmi.cif) read them\n")
        for r in out:
            f.write("%s %d %d %d %.2f %.2f\n" % r)
    return 0


if __name__ == "__main__":
    sys.exit(main())
