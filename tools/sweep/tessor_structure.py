"""The calculator's structure and reflection files, each read by the roads
that take it and followed by keywords that use the job it leaves (CONN, the
CIF and SHELX writers, the reflection analyses).  programs.py appends
FIXTURES to the calculator's entry.

A file named on the command line that is refused ends the run with an error
("ends" as the entry); at the prompt a refused file leaves the session going
(status 0), so those fixtures are judged by signals, reports and the files
written.
"""

T = "programs/{}/tests/data/{}".format
LIB = "library/{}/tests/data/{}".format


# A PowderCELL file (the fuzz seed's, without its selector byte): cell,
# count, two atoms, group.
CEL = ("text:CELL     4.5000    4.5000   11.0000   90.0000   90.0000  120.0000\n"
       "natom    2\nBi   83   0.10000   0.25000   0.50000   1.00000\n"
       "O    8   0.20000   0.25000   0.50000   0.50000\nrgnr 166\n")

# A reflection CIF as a data reduction writes it: wavelength, cell and the
# reflection loop with the scale-group codes.
REFL_CIF = ("text:data_import\n_chemical_name_common 'my sample 1'\n_diffrn_radiation_wavelength 0.71073\n"
            "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_alpha 90\n"
            "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
            "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_scale_group_code\n"
            "   1    0    0   100.00     2.00    1\n   0    1    0    50.50     1.50    1\n"
            "   0    0    1    25.00     1.00    1\n  -1    0    0    98.00     2.00    1\n"
            "   0    0    0     0.00     0.00    0\n")

# A structure CIF with the items the calculator checks as its keywords do:
# Z, the formula sum and the cell deviations.
Z_FORMULA_CIF = ("text:data_ti\n_cell_length_a 4.5937(2)\n_cell_length_b 4.5937(2)\n_cell_length_c 2.9587(3)\n"
                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                 "_symmetry_space_group_name_H-M 'P 42/m n m'\n_cell_formula_units_Z 2\n"
                 "_chemical_formula_sum 'Ti O2'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                 "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                 "Ti1 Ti 0 0 0 0.006\nO1 O 0.3048 0.3048 0 0.008\n")

# A CIF of several blocks as a paper gives them: data_global first, then a
# block without a structure, then the structure.
BLOCKS_CIF = ("text:data_global\n_publ_section_title 'Two blocks'\n_journal_year 2020\n"
              "data_cell_only\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
              "_cell_angle_beta 90\n_cell_angle_gamma 90\n_cell_formula_units_Z 4\n"
              "data_nacl\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
              "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'F m -3 m'\n"
              "_cell_formula_units_Z 4\n_chemical_formula_sum 'Na Cl'\nloop_\n_atom_site_label\n"
              "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
              "_atom_site_U_iso_or_equiv\nNa1 Na 0 0 0 0.01\nCl1 Cl 0.5 0.5 0.5 0.01\n")

# A SHELXL LIST 4 FCF as a refinement writes it: title, list code, the
# operators, the cell and the loop of Fc2, Fo2 and sigma with the status
# (a strong reflection among them, so that the SHELX copy is scaled).
FCF = ("text:#\n# h,k,l, Fc-squared, Fo-squared, sigma(Fo-squared) and status flag\n#\ndata_a\n"
       "_shelx_title ' a in P2(1)2(1)2(1)'\n_shelx_refln_list_code          4\n_shelx_F_calc_maximum      277.34\n"
       "\nloop_\n _symmetry_equiv_pos_as_xyz\n 'x, y, z'\n '-x+1/2, -y, z+1/2'\n '-x, y+1/2, -z+1/2'\n"
       " 'x+1/2, -y+1/2, -z'\n\n_cell_length_a     7.2057\n_cell_length_b    11.0792\n_cell_length_c    41.2346\n"
       "_cell_angle_alpha  90.000\n_cell_angle_beta   90.000\n_cell_angle_gamma  90.000\n\n"
       "_shelx_F_squared_multiplier     1.000\n\nloop_\n _refln_index_h\n _refln_index_k\n _refln_index_l\n"
       " _refln_F_squared_calc\n _refln_F_squared_meas\n _refln_F_squared_sigma\n _refln_observed_status\n"
       "   2   0   0    11593.84     9744.94    256.49 o\n   4   0   0      163.70      166.53     16.72 o\n"
       "   1   1   0    15465.59    13063.83    275.27 o\n   2   1   0    36305.73    32255.65    680.33 o\n"
       "   0   2   1   123456.00   123400.00   1000.00 o\n   1   2   3        4.00       -4.00      2.00 <\n\n")

# Keyword jobs: atoms of labels of 8 characters (on general positions,
# whose occupancies the PCR file writes as typed); and corundum's supercell
# 2 1 1 of the orbits' atoms.
LABELS_JOB = ("text:TITL labels of eight characters\nCELL 5.1 6.2 7.3 90 101.5 90\nSPGR P 21/c\n"
              "ATOM Al1_site Al 0.1 0.2 0.3 0.24 1\nATOM O1_site1 O 0.3 0.15 0.05 0.32 1\nCREATE_PCR\nCREATE_INS\n")
SUPERCELL_JOB = ("text:TITL a supercell of corundum\nCELL 4.7589 4.7589 12.991 90 90 120\nSPGR R -3 c\n"
                 "ATOM Al1 Al 0 0 0.35216 0.24 1\nATOM O1 O 0.30624 0 0.25 0.32 1\nSITE_INFO ALL\nSUPERCELL 2 1 1\n"
                 "CREATE_INS\nCREATE_PCR\n")

AFTER_ARG = ""  # set by programs.py: the settings that write files after a file argument


def fixtures():
    """The fixtures, those of a file argument with the settings that write
    a CIF and a SHELX file after it."""
    out = []
    for fx in FIXTURES:
        if fx["id"].endswith("_arg"):
            fx = dict(fx, files=dict(fx["files"], **{"tessor.ini": AFTER_ARG}))
        out.append(fx)
    return out


FIXTURES = [
    # CIF: READ_CIF, the cell of CELL x.cif, the reflections of FILE x.cif.
    {"id": "rutile_read_cif", "files": {"rutile.cif": LIB("formats", "cod_TiO2_rutile.cif")}, "ends": False,
     "vary": ["rutile.cif"], "argv": [],
     "stdin": "READ_CIF rutile.cif\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
    # (the CIF gives the cell, the keywords the atoms)
    {"id": "rutile_cell_cif", "files": {"rutile.cif": LIB("formats", "cod_TiO2_rutile.cif")}, "ends": False,
     "vary": ["rutile.cif"], "argv": [], "carries": {"*": "cell"},
     "stdin": "CELL rutile.cif\nWRITE_CELL\nSPGR P 42/m n m\nATOM Ti Ti 0 0 0\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
    {"id": "z_formula_cif_arg", "files": {"ti.cif": Z_FORMULA_CIF}, "vary": ["ti.cif"], "argv": ["ti.cif"], "stdin": ""},
    {"id": "blocks_cif_arg", "files": {"two.cif": BLOCKS_CIF}, "vary": ["two.cif"], "argv": ["two.cif"], "stdin": ""},
    {"id": "blocks_read_cif", "files": {"hz.cif": T("tessor", "cif/hashizume.cif")}, "ends": False,
     "vary": ["hz.cif"], "argv": [],
     "stdin": "READ_CIF hz.cif\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
    {"id": "refl_file_cif", "files": {"refl.cif": REFL_CIF}, "ends": False,
     "vary": ["refl.cif"], "argv": [],
     "stdin": "FILE refl.cif\nSPGR P 2 2 2\nRINT\nMERGE\nFRIEDEL\nCREATE_CIF out\nQUIT\n0\n"},
    # SHELX: READ_INS, the cell of CELL x.ins, and the file named on the command line.
    # (a SHELX file ends at END or HKLF: a cut before it is to be told; a
    # PowderCELL file counts its atoms, a PCR file its phases and atoms)
    {"id": "thpp_read_ins", "files": {"thpp.ins": LIB("formats", "thpp.ins")}, "ends": False,
     "vary": ["thpp.ins"], "argv": [], "declares": ["thpp.ins"],
     "stdin": "READ_INS thpp.ins\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
    {"id": "sigi_cell_ins", "files": {"sigi.ins": LIB("formats", "sigi.ins")}, "ends": False,
     "vary": ["sigi.ins"], "argv": [], "declares": ["sigi.ins"],
     "stdin": "CELL sigi.ins\nWRITE_CELL\nATOM C1 C 0.1 0.2 0.3\nATOM C2 C 0.2 0.2 0.3\nCONN\nCREATE_CIF out\nQUIT\n0\n"},
    {"id": "thpp_ins_arg", "files": {"thpp.ins": LIB("formats", "thpp.ins")},
     "vary": ["thpp.ins"], "argv": ["thpp.ins"], "stdin": "", "declares": ["thpp.ins"]},
    # PowderCELL: READ_CEL and the file named on the command line.
    {"id": "bi_read_cel", "files": {"bi.cel": CEL}, "ends": False,
     "vary": ["bi.cel"], "argv": [], "declares": ["bi.cel"],
     "stdin": "READ_CEL bi.cel\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
    {"id": "bi_cel_arg", "files": {"bi.cel": CEL},
     "vary": ["bi.cel"], "argv": ["bi.cel"], "stdin": "", "declares": ["bi.cel"]},
    # PCR: READ_PCR and the file named on the command line.
    {"id": "thpp_read_pcr", "files": {"thpp.pcr": T("tessor", "writers/thpp_INS.PCR")}, "ends": False,
     "vary": ["thpp.pcr"], "argv": [], "declares": ["thpp.pcr"],
     "stdin": "READ_PCR thpp.pcr\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
    {"id": "thpp_pcr_arg", "files": {"thpp.pcr": T("tessor", "writers/thpp_INS.PCR")},
     "vary": ["thpp.pcr"], "argv": ["thpp.pcr"], "stdin": "", "declares": ["thpp.pcr"]},
    # A SHELX reflection file read by FILE, with the analyses that use it.
    {"id": "twelve_file_hkl", "files": {"twelve.hkl": T("tessor", "reflections/twelve.hkl"),
                                        "six.hkl": T("tessor", "reflections/six.hkl")}, "ends": False,
     "vary": ["twelve.hkl"], "argv": [], "declares": ["twelve.hkl"],
     "stdin": "CELL 5 6 7 90 90 90\nWAVE 0.71073\nSPGR P m m m\nFILE twelve.hkl\nRINT\nMERGE\nFRIEDEL\nHKL_DIFF six.hkl\n"
              "CREATE_CIF out\nQUIT\n0\n"},
    # A refinement's FCF: R1 and wR2 listed, the SHELX and free copies and
    # both plots (the second from the file's own cell) written.
    {"id": "fcf_read", "files": {"a.fcf": FCF}, "ends": False, "vary": ["a.fcf"],
     "argv": [";READ_FCF a.fcf HKL OUT_2 PLOT;READ_FCF a.fcf HKL_FREE PLOT_STL;"], "stdin": ""},
    # Keyword jobs of long labels: labels of 8 characters through the PCR
    # and SHELX writers, and the labels of a supercell (AL1_10_1) through
    # them, each atom under a SHELX name of its own.
    {"id": "labels_keywords", "files": {"labels.qbf": LABELS_JOB}, "ends": False, "vary": ["labels.qbf"],
     "argv": ["labels.qbf"], "stdin": "", "asks": {"tessor.pcr": "CREATE_PCR", "tessor.ins": "CREATE_INS"}},
    {"id": "supercell_keywords", "files": {"supercell.qbf": SUPERCELL_JOB}, "ends": False, "vary": ["supercell.qbf"],
     "argv": ["supercell.qbf"], "stdin": "", "asks": {"tessor.pcr": "CREATE_PCR", "tessor.ins": "CREATE_INS"}},
]
