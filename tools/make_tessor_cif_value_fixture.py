#!/usr/bin/python3
"""The raw values (first data block that holds the item) gemmi's find_value gives for the descriptive, cell,
data-collection and refinement items of real structure CIFs, for the calculator's CIF item lookup test.
Values on one line only (text fields left out); "-" for an absent item.
Run from the repository root; writes programs/tessor/tests/data/cif/cif_values_gemmi.txt.
"""
import gemmi

FILES = ["thpp.cif", "cu3182sup1.cif", "cod_NaCl.cif", "cod_paracetamol.cif"]
ITEMS = ["_database_code_ICSD", "_chemical_name_mineral", "_audit_creation_method", "_exptl_crystal_description",
         "_exptl_crystal_colour", "_exptl_crystal_size_max", "_exptl_crystal_size_mid", "_exptl_crystal_size_min",
         "_cell_formula_units_Z", "_chemical_formula_sum", "_chemical_formula_weight",
         "_cell_measurement_wavelength", "_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
         "_cell_angle_beta", "_cell_angle_gamma", "_cell_volume", "_diffrn_radiation_wavelength",
         "_symmetry_space_group_name_H-M", "_symmetry_cell_setting", "_refine_ls_R_factor_gt",
         # the data-collection and refinement items of an archive
         "_exptl_crystal_density_diffrn", "_exptl_crystal_F_000", "_exptl_absorpt_coefficient_mu",
         "_cell_measurement_temperature", "_cell_measurement_reflns_used", "_diffrn_measurement_device_type",
         "_diffrn_radiation_type", "_diffrn_reflns_av_R_equivalents", "_diffrn_reflns_av_sigmaI/netI",
         "_diffrn_reflns_number", "_diffrn_reflns_limit_h_min", "_diffrn_reflns_theta_max",
         "_diffrn_measured_fraction_theta_full", "_reflns_number_total", "_reflns_number_gt",
         "_computing_structure_refinement", "_atom_sites_solution_primary", "_refine_ls_extinction_method",
         "_refine_ls_number_parameters", "_refine_ls_R_factor_all", "_refine_ls_wR_factor_ref",
         "_refine_ls_goodness_of_fit_ref", "_refine_ls_shift/su_max", "_refine_ls_abs_structure_Flack",
         "_refine_diff_density_max", "_refine_diff_density_min"]
SRC = "library/formats/tests/data/"

with open("programs/tessor/tests/data/cif/cif_values_gemmi.txt", "w") as out:
    out.write(f"# gemmi {gemmi.__version__} find_value, see tools/make_tessor_cif_value_fixture.py\n")
    for f in FILES:
        blocks = list(gemmi.cif.read_file(SRC + f))
        for name in ITEMS:
            # The first block holding the item: the line lookup takes the
            # first line of the file.
            v = next((b.find_value(name) for b in blocks if b.find_value(name) is not None), None)
            if v is not None and "\n" in v:
                continue
            out.write(f"{f}\t{name}\t{'-' if v is None else v}\n")
