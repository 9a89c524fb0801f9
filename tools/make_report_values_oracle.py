#!/usr/bin/python3
"""Values of the structural report's items in cu3182sup1.cif, as gemmi reads
them (block I), one "name<TAB>value" line each; the report reader's test
compares its values with these.  Run once:
    /usr/bin/python3 tools/make_report_values_oracle.py > programs/tessor/tests/data/report/cu3182sup1_values.txt
"""
import gemmi

NAMES = """_chemical_formula_moiety _chemical_formula_sum _chemical_formula_weight
_symmetry_cell_setting _symmetry_space_group_name_H-M _cell_length_a _cell_length_b _cell_length_c
_cell_angle_alpha _cell_angle_beta _cell_angle_gamma _cell_volume _cell_formula_units_Z
_exptl_crystal_density_diffrn _cell_measurement_reflns_used _cell_measurement_theta_min
_cell_measurement_theta_max _diffrn_reflns_number _reflns_number_total _diffrn_reflns_av_R_equivalents
_diffrn_reflns_av_sigmaI/netI _refine_ls_number_parameters _refine_ls_number_restraints
_refine_ls_wR_factor_gt _refine_ls_R_factor_gt _refine_ls_R_factor_all _refine_ls_wR_factor_ref
_refine_ls_goodness_of_fit_ref _reflns_number_gt _refine_diff_density_max _refine_diff_density_min
_diffrn_measurement_device_type _diffrn_ambient_temperature _diffrn_radiation_type
_diffrn_radiation_source _diffrn_radiation_monochromator _diffrn_radiation_wavelength
_refine_ls_hydrogen_treatment _diffrn_reflns_theta_min _diffrn_reflns_theta_max
_diffrn_reflns_limit_h_min _diffrn_reflns_limit_h_max _diffrn_reflns_limit_k_min
_diffrn_reflns_limit_k_max _diffrn_reflns_limit_l_min _diffrn_reflns_limit_l_max
_exptl_crystal_size_max _exptl_crystal_size_mid _exptl_crystal_size_min _exptl_crystal_colour
_exptl_crystal_F_000 _exptl_absorpt_coefficient_mu _exptl_absorpt_correction_type
_exptl_absorpt_correction_T_min _exptl_absorpt_correction_T_max""".split()

doc = gemmi.cif.read_file("/usr/lib/python3/dist-packages/iotbx/regression/data/cu3182sup1.cif")
block = doc.find_block("I")
for name in NAMES:
    v = block.find_value(name)
    if v is None:
        continue
    print(name + "\t" + gemmi.cif.as_string(v).strip())
print("operators\t" + ";".join(gemmi.cif.as_string(x) for x in block.find_loop("_symmetry_equiv_pos_as_xyz")))
