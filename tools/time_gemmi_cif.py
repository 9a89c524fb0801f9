#!/usr/bin/python3
"""Times an independent CIF reader (gemmi's read_small_structure, Debian's
python3-gemmi) on the file of bench/bench_cif.cpp: an 11 MB CIF whose atom
loop holds 200,000 sites with standard deviations, written here with the
same text.  Run beside the benchmark with the system's Python, which has
the installed python3-gemmi (no PYTHONPATH needed):

    /usr/bin/python3 tools/time_gemmi_cif.py
    build/bench/bench_bench_cif

tools/bench_cif_vs_gemmi.sh runs both.  An argument sets the number of
timed reads (default 5); the best and the median are printed.
"""
import os
import statistics
import sys
import tempfile
import time

import gemmi

EL = ["C", "N", "O", "S"]


def write_cif(name, nsites):
    with open(name, "w") as out:
        out.write("data_big\n_cell_length_a 41.2346(12)\n_cell_length_b 51.0792(9)\n_cell_length_c 61.2057(15)\n"
                  "_cell_angle_alpha 90\n_cell_angle_beta 101.234(3)\n_cell_angle_gamma 90\n"
                  "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n"
                  "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                  "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n")
        for i in range(nsites):
            a, b, c = (i * 7919) % 10000, (i * 104729) % 10000, (i * 1299709) % 10000
            out.write("%s%d %s 0.%04d(%d) 0.%04d(%d) 0.%04d(%d) 0.%03d(%d) 0.0%02d(%d)\n" % (
                EL[i % 4], i + 1, EL[i % 4], a, 1 + i % 9, b, 1 + i % 7, c, 1 + i % 5, 500 + i % 500, 1 + i % 3,
                10 + i % 90, 1 + i % 8))


def main():
    with tempfile.TemporaryDirectory() as d:
        name = os.path.join(d, "big.cif")
        write_cif(name, 200000)
        print("file: %.2f MB" % (os.path.getsize(name) / 1e6))
        reps = int(sys.argv[1]) if len(sys.argv) > 1 else 5
        times = []
        for _ in range(reps):
            t = time.perf_counter()
            ss = gemmi.read_small_structure(name)
            times.append(time.perf_counter() - t)
            assert len(ss.sites) == 200000
        print("gemmi %s read_small_structure: best of %d %.1f ms, median_ms=%.1f" % (
            gemmi.__version__, reps, min(times) * 1e3, statistics.median(times) * 1e3))


if __name__ == "__main__":
    main()
