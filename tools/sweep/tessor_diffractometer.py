"""The calculator's diffractometer, import and reflection files: one fixture
a file kind, read by the keyword or start-up road that takes it and followed
by keywords that use and write what was read.  programs.py appends FIXTURES
to the tessor entry.

The files are the project's test files (programs/tessor/tests/data and the
library's format samples); kinds whose tests write their few lines in place
carry those lines here as text.  Keyword roads run in one batch argument: a
refused file leaves the job going (status 0), so those fixtures are judged
by sanitizer reports, signals and the files written.  The data-set imports
(P4P=, a .raw file, SOLVE_TO_INS) end with an error on a refused file.
"""

T = "programs/{}/tests/data/{}".format
LIB = "library/{}/tests/data/{}".format
DIFFRAC = "programs/tessor/tests/data/diffrac/{}".format

MONOCLINIC = "7.1234 9.8765 11.2233 90 104.567 90"

# Keywords after a cell file: the cell and its system listed, then every
# writer of the cell, its deviations and the wavelength.
AFTER_CELL = "WRITE_CELL;SPGR P 1 21/c 1;ATOM C1 C 0.1 0.2 0.3;CREATE_CIF out;CREATE_INS out;CREATE_PCR out;"


def _sum_line(a, ea, b, eb, c, ec):
    """A line of the fixed-column cell block of a _red.SUM file."""
    return "  %11.4f (%11.4f)  %11.4f (%11.4f)  %11.4f (%11.4f)\n" % (a, ea, b, eb, c, ec)


# The frame headers are looked for in the folder above the data set's,
# which is the sweep's and holds none: told, and the import goes on
# (import_sfrm has them).
FRAMES_ELSEWHERE = ["sfrm does not exist", "No . sfrm files present"]


def _frame(records):
    """A frame header: keyword records of 80 characters without line ends."""
    return "".join(r.ljust(80) for r in records)


def _cell_file(fid, name, text):
    return {"id": fid, "files": {name: "text:" + text}, "ends": False, "vary": [name],
            "argv": [";CELL " + name + ";" + AFTER_CELL], "stdin": ""}



FIXTURES = [
    # Cell files of indexing and data-reduction programs (CELL file).
    _cell_file("m50_cell", "a.m50", "Version Jana2006\ntitle x\ncell " + MONOCLINIC + "\n"
               "esdcell 0.001 0.002 0.003 0 0.01 0\nlambda 1.54056\n"),
    _cell_file("red_cell", "b.red", "CELL " + MONOCLINIC + "\nWAVE 1.54178\nSPGR 'P 21/c'\n"),
    _cell_file("x_cell", "c.x", "UNIT CELL 1 1 1 90 90 90\nunit cell " + MONOCLINIC + "\nwavelength 0.9795\n"),
    _cell_file("rmat_cell", "d.rmat", "RMAT\n0.1 0 0\nCELL " + MONOCLINIC + "\n"),
    _cell_file("sum_cell", "e_red.sum",
               "Header\nwavelength (ang): a1    0.71073\nUB - MATRIX:\n  0.1  0.2  0.3\n  0.1  0.2  0.3\n"
               "  0.1  0.2  0.3\n  other\n" + _sum_line(12.3456, 0.0012, 13.4567, 0.0023, 14.5678, 0.0034) +
               _sum_line(90.123, 0.01, 91.234, 0.02, 92.345, 0.03)),
    # A P4P header read at the prompt: P4P.cif is written from it.
    {"id": "p4p_read", "files": {"abc.p4p": DIFFRAC("abc_0m.p4p")}, "ends": False, "vary": ["abc.p4p"],
     "argv": [";READ_P4P abc.p4p;WRITE_CELL;" + AFTER_CELL], "stdin": ""},
    # A charge-flipping input: cell, wavelength, operators and centrings.
    {"id": "spf", "files": {"sf.inflip": T("tessor", "writers/spf_p21c.in")}, "ends": False, "vary": ["sf.inflip"],
     "argv": [";READ_SPF sf.inflip;WRITE_CELL;ATOM C1 C 0.1 0.2 0.3;CREATE_CIF out;CREATE_INS out;"], "stdin": ""},
    # Crystal faces: the shape and the cell of the faces file.
    {"id": "faces", "files": {"absorb.ins": "text:# faces of the crystal\nCELL 5 6 7 90 100 90\nFACE 1 0 0 0.12\n"
                                            "face 0 1 0 0.2\n  FACE  0 -1  0   0.13\nFACE 0 0 -1 0.10\n"
                                            "FACE 0 0 1 0.11\n"},
     "ends": False, "vary": ["absorb.ins"],
     "argv": [";FACES;WRITE_CELL;SPGR P 1;ATOM C1 C 0.1 0.2 0.3;CREATE_CIF out;CREATE_INS out;"], "stdin": ""},
    # A standardisation listing: group, cell and atoms, then the atoms used.
    {"id": "stidy", "files": {"stidy.out": "text:  STIDY listing\n(stand.) P 21/C  - x\nCELL 5 6 7 100\n"
                                           "ATOM C1 (4) 0.1 0.2 0.3 abcd\nATOM O1 (2) 0 0 0 abcd\n"
                                           "ATOM N1 (4) 0.25 0.1 0.4 abcd\nTRANS\n"},
     "ends": False, "vary": ["stidy.out"],
     "argv": [";READ_TIDY_OUT;LIST_ATOMS;WRITE_Z;CONN;CREATE_CIF out;CREATE_INS out;"], "stdin": ""},
    # final.y through FILE: final_y.HKL (and final_y_mod.HKL) written and read.
    {"id": "final_y", "files": {"final.y": DIFFRAC("final.y")}, "ends": False, "vary": ["final.y"],
     "argv": [";FILE final.y;WRITE_CELL;WRITE_WAVE;CREATE_CIF out;"], "stdin": ""},
    {"id": "final_y_plain", "files": {"final.y": DIFFRAC("final_plain.y")}, "ends": False, "vary": ["final.y"],
     "argv": [";FILE final.y;WRITE_CELL;WRITE_WAVE;CREATE_CIF out;"], "stdin": ""},
    # A reflection CIF through FILE: wavelength, cell, group, atoms and
    # reflections; then the files written from them.
    {"id": "refl_cif", "files": {"r.cif": "text:data_x\n_diffrn_radiation_wavelength 0.71073\n_cell_length_a 7.1(1)\n"
                                          "_cell_length_b 8.2\n_cell_length_c 9.3\n_cell_angle_alpha 90\n"
                                          "_cell_angle_beta 101.5(2)\n_cell_angle_gamma 90\n"
                                          "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                                          "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                          "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\n"
                                          "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                                          "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_scale_group_code\n"
                                          "   1    0    0   100.00     1.00    1\n   0    1    1    50.00     2.00    1\n"},
     "ends": False, "vary": ["r.cif"],
     "argv": [";FILE r.cif;WRITE_CELL;WRITE_WAVE;ATOM C1 C 0.1 0.2 0.3;CREATE_CIF out;CREATE_INS out;"], "stdin": ""},
    # The fixed-column loop with direction cosines (import_cos.hkl), and a
    # real reflection CIF read by its data names (FREE).
    {"id": "refl_cif_cos", "files": {"r.cif": "text:data_r\n_diffrn_radiation_wavelength 0.71073\n_cell_length_a 5.0\n"
                                              "_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_alpha 90\n"
                                              "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_refln_index_h\n"
                                              "_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                                              "_refln_F_squared_sigma\n_refln_scale_group_code\n"
                                              "_refln_nonius_incident_cos_astar\n_refln_nonius_diffracted_cos_astar\n"
                                              "_refln_nonius_incident_cos_bstar\n_refln_nonius_diffracted_cos_bstar\n"
                                              "_refln_nonius_incident_cos_cstar\n_refln_nonius_diffracted_cos_cstar\n"
                                              "   1    0    0   100.00     2.00    1\n"
                                              " 0.10000  0.20000  0.30000  0.40000  0.50000  0.60000\n"
                                              "   0    1    0    50.00     1.00    1\n"
                                              "-0.10000 -0.20000  0.30000  0.40000  0.50000 -0.60000\n"},
     "ends": False, "vary": ["r.cif"], "argv": [";FILE r.cif;WRITE_CELL;CREATE_CIF out;"], "stdin": ""},
    {"id": "refl_cif_free", "files": {"para.cif": T("tessor", "cif/paracetamol_monomethanolate_data_single_crystal.cif")},
     "ends": False, "vary": ["para.cif"], "argv": [";FILE para.cif FREE;WRITE_CELL;WRITE_WAVE;CREATE_CIF out;"],
     "stdin": ""},
    # A .raw integration file on the command line: abc_raw.HKL.
    {"id": "raw_arg", "files": {"abc.raw": DIFFRAC("abc.raw")}, "vary": ["abc.raw"], "argv": ["abc.raw"],
     "stdin": ""},
    # The data-set import: P4P file, its reflections (with batch numbers and
    # direction cosines), the absorption listing and an integration listing;
    # import.cif written.
    {"id": "import_p4p", "notices": FRAMES_ELSEWHERE, "files": {"abc_0m.p4p": DIFFRAC("abc_0m.p4p"), "abc_0m.HKL": DIFFRAC("abc_0m.HKL"),
                                   "abc.abs": DIFFRAC("abc.abs"),
                                   "abc_01._ls": "text:header\n/NFRAMES=\"360,360\"\nShutterless data: yes\n"
                                                 "Old XYZ spot size:  0.61  0.62  0.63\n"
                                                 "New XYZ spot size:  0.71  0.72  0.73\n"},
     # abc.abs is passed over (the HKL has its direction cosines) and
     # abc_01._ls only looked up (no scan is marked used): their bytes are
     # not read in this run.
     # (the reflections end at their line of h = k = l = 0)
     "vary": ["abc_0m.p4p", "abc_0m.HKL", "abc.abs", "abc_01._ls"], "argv": ["P4P=abc_0m.p4p"], "stdin": "",
     "declares": ["abc_0m.HKL"],
     "named_only": ["abc.abs", "abc_01._ls"]},
    # The same import in a folder of its own, with the header of the first
    # frame of the scan in the folder above (keyword records of 80
    # characters without line ends): the experiment's date, temperatures,
    # source, detector and scan read from it.
    # (a frame that cannot be read leaves the scan's features out, as where
    # there is none)
    {"id": "import_sfrm", "notices": FRAMES_ELSEWHERE, "files": {"run/abc_0m.p4p": DIFFRAC("abc_0m.p4p"), "run/abc_0m.HKL": DIFFRAC("abc_0m.HKL"),
                                    "run/abc.abs": DIFFRAC("abc.abs"),
                                    "run/abc_01._ls": "text:header\n/NFRAMES=\"100\"\n",
                                    "sample1_01_0001.sfrm": "text:" + _frame(
                                        ["FORMAT :86", "CREATED:03/14/19 10:11:12", "LOWTEMP:1 -17315 -4500",
                                         "TARGET :Mo", "SOURCEK:50.0", "SOURCEM:1.4", "PROGRAM:BIS V6.2.10",
                                         "AXIS   :2", "CUMULAT:10.0", "RANGE  :0.5", "ANGLES :-20.0 10.0 0.0 54.74",
                                         "DISTANC:0.0 4.0", "DETTYPE:CMOS-PHOTON100"])},
     "vary": ["sample1_01_0001.sfrm"], "cwd": "run", "argv": ["P4P=abc_0m.p4p"], "stdin": ""},
    # The import of a P4P file with the .raw file as its reflections.
    {"id": "import_raw", "notices": FRAMES_ELSEWHERE, "files": {"abc_0m.p4p": DIFFRAC("abc_0m.p4p"), "abc.raw": DIFFRAC("abc.raw")},
     "vary": ["abc.raw"], "argv": ["P4P=abc_0m.p4p", "RAW=abc.raw"], "stdin": ""},
    # A twinned data set: the twin absorption listing of an HKLF 5 file.
    {"id": "import_twin", "notices": FRAMES_ELSEWHERE, "files": {"twin.p4p": DIFFRAC("abc_0m.p4p"), "twin5.HKL": DIFFRAC("plain.HKL"),
                                    "twin.abs": DIFFRAC("twin.abs")},
     "vary": ["twin.abs"], "argv": ["P4P=twin.p4p", "HKL=twin5.HKL", "ABS=twin.abs"], "stdin": ""},
    # A solved data set: struct.cif with the solution's SHELX file.
    {"id": "solve_struct_cif", "files": {"struct.cif": LIB("formats", "cu3182sup1.cif"),
                                         "import.res": T("tessor", "writers/solve/import.res"),
                                         "import.hkl": T("tessor", "writers/solve/import.hkl")},
     "vary": ["struct.cif"], "argv": ["SOLVE_TO_INS"], "stdin": "rt\n"},
]
