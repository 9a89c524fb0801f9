#!/usr/bin/python3
"""Reads programs/vireo/tests/data/three_blocks.cif with gemmi and writes
what its profile and reflection loops hold to three_blocks.cif.oracle:
one "block" line (name, wavelength or 0), one "point" line per profile row
kept (rows with "." are not), one "refl" line per reflection with its
position (2theta from d and the wavelength, or d for time of flight).
Run once with /usr/bin/python3; the output is committed."""
import math
import os

import gemmi

HERE = os.path.join(os.path.dirname(__file__), "..", "programs", "vireo", "tests", "data")


def value(s):
    if "(" in s and ")" in s:
        s = s[: s.index("(")]
    return float(s)


def main():
    doc = gemmi.cif.read_file(os.path.join(HERE, "three_blocks.cif"))
    out = []
    for block in doc:
        name = block.find_value("_pd_block_id")
        if name is None:
            continue
        wave = block.find_value("_diffrn_radiation_wavelength")
        lam = float(wave) if wave else 0.0
        out.append("block %s %.5f" % (name.strip(), lam))
        tof = block.find_loop("_pd_meas_time_of_flight")
        xs = tof if len(tof) else block.find_loop("_pd_proc_2theta_corrected")
        yo = block.find_loop("_pd_proc_intensity_total")
        if not len(yo):
            yo = block.find_loop("_pd_meas_intensity_total")
        yc = block.find_loop("_pd_calc_intensity_total")
        for x, o, c in zip(xs, yo, yc):
            if "." in (x, o, c):
                continue
            out.append("point %.5f %.3f %.3f" % (float(x), value(o), float(c)))
        h = block.find_loop("_refln_index_h")
        k = block.find_loop("_refln_index_k")
        l = block.find_loop("_refln_index_l")
        d = block.find_loop("_refln_d_spacing")
        ph = block.find_loop("_pd_refln_phase_id")
        for i in range(len(d)):
            dd = float(d[i])
            if abs(dd) <= 1e-6:
                continue  # no position
            if len(tof):
                pos = dd
            else:
                s = lam / (2 * dd)
                pos = 180.0 if abs(s) >= 1 else 2 * math.degrees(math.asin(s))
            out.append("refl %s %s %s %s %.4f" % (h[i], k[i], l[i], ph[i] if len(ph) else "1", pos))
    with open(os.path.join(HERE, "three_blocks.cif.oracle"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
