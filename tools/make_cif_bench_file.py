#!/usr/bin/python3
"""Writes the CIF of the calculator's CIF-item benchmark: a SHELXL result
CIF with the experiment, data-collection and refinement items the structure
reader takes over and a _shelx_hkl_file text field of N reflection lines
(default 200000, about 6.6 MB).  The data names looked up are ITEMS.

    tools/make_cif_bench_file.py OUT.cif [N]       writes the file
    tools/make_cif_bench_file.py --gemmi OUT.cif   times gemmi reading it
                                                   and finding the items
"""
import sys
import time

ITEMS = [
    "_database_code_ICSD", "_chemical_name_mineral", "_audit_creation_method", "_exptl_crystal_description",
    "_exptl_crystal_colour", "_exptl_crystal_size_max", "_exptl_crystal_size_mid", "_exptl_crystal_size_min",
    "_cell_formula_units_Z", "_chemical_formula_sum", "_chemical_formula_weight", "_cell_measurement_wavelength",
    "_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
    "_cell_angle_gamma", "_cell_volume", "_cell_measurement_temperature", "_cell_measurement_reflns_used",
    "_cell_measurement_theta_min", "_cell_measurement_theta_max", "_exptl_crystal_density_diffrn",
    "_exptl_crystal_F_000", "_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type",
    "_exptl_absorpt_correction_T_min", "_exptl_absorpt_correction_T_max", "_diffrn_ambient_temperature",
    "_diffrn_radiation_wavelength", "_diffrn_radiation_type", "_diffrn_measurement_device_type",
    "_diffrn_measurement_method", "_diffrn_reflns_number", "_diffrn_reflns_av_R_equivalents",
    "_diffrn_reflns_av_sigmaI/netI", "_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max",
    "_diffrn_reflns_limit_k_min", "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min",
    "_diffrn_reflns_limit_l_max", "_diffrn_reflns_theta_min", "_diffrn_reflns_theta_max",
    "_diffrn_measured_fraction_theta_max", "_reflns_number_total", "_reflns_number_gt", "_reflns_threshold_expression",
    "_refine_ls_number_reflns", "_refine_ls_number_parameters", "_refine_ls_number_restraints",
    "_refine_ls_R_factor_all", "_refine_ls_R_factor_gt", "_refine_ls_wR_factor_ref", "_refine_ls_wR_factor_gt",
    "_refine_ls_goodness_of_fit_ref", "_refine_ls_restrained_S_all", "_refine_ls_shift/su_max",
    "_refine_diff_density_max",
]


def write(out, n):
    with open(out, "w") as f:
        f.write("data_bench\n")
        for i, name in enumerate(ITEMS):
            if name == "_chemical_formula_sum":
                f.write(f"{name} 'C12 H10 N2 O4'\n")
            elif name in ("_exptl_crystal_description", "_exptl_crystal_colour", "_chemical_name_mineral",
                          "_audit_creation_method", "_diffrn_radiation_type", "_diffrn_measurement_device_type",
                          "_diffrn_measurement_method", "_exptl_absorpt_correction_type",
                          "_reflns_threshold_expression", "_database_code_ICSD"):
                f.write(f"{name} 'text {i}'\n")
            else:
                f.write(f"{name} {1.0 + i * 0.125:.4f}\n")
        f.write("_shelx_hkl_file\n;\n")
        seed = 12345
        for j in range(n):
            seed = (1103515245 * seed + 12345) % 2147483648
            h, k, l = j % 41 - 20, (j // 41) % 41 - 20, (j // 1681) % 41 - 20
            f.write(f"{h:4d}{k:4d}{l:4d}{(seed % 9999999) / 100.0 % 30000.0:8.2f}{1 + seed % 997 / 10.0:8.2f}   1\n")
        f.write(";\n_shelx_hkl_checksum 12345\n")


def time_gemmi(path, repeat=5):
    import gemmi
    best = 1e9
    for _ in range(repeat):
        t0 = time.perf_counter()
        block = gemmi.cif.read_file(path).sole_block()
        vals = [block.find_value(name) for name in ITEMS]
        best = min(best, time.perf_counter() - t0)
        assert all(v is not None for v in vals)
    print(f"gemmi read + {len(ITEMS)} items: {best:.4f} s (best of {repeat})")


if __name__ == "__main__":
    if sys.argv[1] == "--gemmi":
        time_gemmi(sys.argv[2])
    else:
        write(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200000)
