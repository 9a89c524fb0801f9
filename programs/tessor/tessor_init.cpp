// Start values of the settings and of the job state, the reset of the current
// space group, and the X-ray anodes.
#include <algorithm>

#include "tessor_diffrac.h"
#include "help/tessor_help.h"
#include "tessor_init_tables.h"
#include "tessor_transf.h"
#include "tessor_state.h"
#include "tessor_calculations.h"
#include "tessor_dist.h"
#include "tessor_recip_chem.h"
#include "tessor_references.h"

namespace tessor {

namespace {

// The mark of a value not known, as in a CIF. Other code tests the first character for it:
// WRITE_VERSION drops such a date or option line, and RUN_DATA_SET_IMPORT takes such a formula as
// not given.
const char* const unknown = "?";

// Program identity and folders.
void init_identity() {
  TESSOR_version = "Oct. 2019";
  // Held apart from the version text because init_device_presets puts the year alone into the
  // CIF's publication entry; a new release has to change both.
  TESSOR_year = "2019";
  // TESSOR_BRTL_VERSIONS replaces this mark, and those of BRTL_version and ARCHITECTURE, when the
  // version block is asked for.
  COMPILATION_date = unknown;
  TESSOR_author = "Tessor maintainer, Ondrel Suite crystallography laboratory";
  TESSOR_author_email = "tessor@ondrel-suite.example.org";
  // Without its scheme: WEB TESSOR opens "http://" followed by it.
  TESSOR_web = "ondrel-suite.example.org/tessor/";
  VARDEX_web = "https://vardex-laboratory.example.org/";
  // No download address is built in: the settings may name them.
  TESSOR_exe_address = "";
  TESSOR_temp_exe_address = "";
  TESSOR_zip_address = "";
  BRTL_version = unknown;
  ARCHITECTURE = unknown;
  COMPILER_name = unknown;
  COMPILER_option = unknown;
  TESSOR_ini = "";
  TESSOR_css = "";
  TESSOR_report_css = "";
  TESSOR_path = "";
  Vireo_exe = "";
  Vireo_path = "";
}

// Outside applications, web addresses, user and device data.
void init_applications_and_user() {
#ifdef _WIN32
  // The quotes belong to the value: they keep a path with blanks in one piece when it is placed in
  // a command line.
  EDITOR = "\"C:\\Program Files (x86)\\Notepad++\\notepad++.exe\"";
  BROWSER = "\"C:\\Program Files (x86)\\Mozilla Firefox\\firefox.exe\"";
#else
  // The desktop's opener shows a page or a text file with the user's own choice.
  EDITOR = "xdg-open";
  BROWSER = "xdg-open";
#endif
  WORD = unknown;
  PDFLATEX = unknown;
  // The names above are only defaults and nothing here looks for them on disk, so the four
  // applications count as absent until other code sets their flags.
  EDITOR_exist = BROWSER_exist = WORD_exist = PDFLATEX_exist = false;

  // The web tables are filled from 1 to 10; element 0 is not set here.
  for (int i = 1; i <= 10; ++i) {
    WEB_name[static_cast<std::size_t>(i)] = unknown;
    WEB_address[static_cast<std::size_t>(i)] = unknown;
  }

  // The list holds pointers to the settings themselves, so the loop writes them in place. A new
  // user text has to join it, or it keeps its former value through a reset.
  for (Text256* t : {&USER_name, &USER_first_name, &USER_initials, &USER_address, &USER_email, &USER_web,
                     &USER_team, &USER_orcid, &USER_CSD_affiliation, &USER_CSD_country, &USER_address_part_1,
                     &USER_address_part_2})
    *t = unknown;

  DEVICE_diffractometer = DEVICE_lab = DEVICE_radiation = DEVICE_wave = unknown;
  DEVICE_APEX = DEVICE_D8V = DEVICE_D8V_MO = DEVICE_D8V_CU = DEVICE_KCCD = false;
  DEVICE_X2S = DEVICE_XCALIBUR = DEVICE_SUPERNOVA = DEVICE_CAD4 = false;
}

// Programs of the structure determination and their references.
void init_structure_programs() {
  const std::string sir_authors =
      "A. Altomare, M. C. Burla, M. Camalli, G. L. Cascarano, C. Giacovazzo, A. Guagliardi, "
      "A. G. G. Moliterni, G. Polidori, R. Spagna";
  Structure_solution_name = "SIR97";
  Structure_solution_reference = sir_authors + ", J. Appl. Cryst. 1999, 32, 115-119";
  // This short form is the one init_device_presets quotes into the CIF; the full reference is a
  // separate text. A change of the default program therefore needs name, reference and short form
  // changed together.
  Structure_solution_cif_ref = "SIR97 (Altomare et al., 1999)";
  Structure_refinement_name = "SHELXL-2014";
  Structure_refinement_reference = "Sheldrick G.M., Acta Cryst. 2015, C71, 3-8";
  Structure_refinement_cif_ref = "SHELXL-2014/6 (G. M. Sheldrick, 2015)";
  Absorption_correction_name = Absorption_correction_reference = Absorption_correction_cif_ref = unknown;
  SHELXL_reference_2008 = "Sheldrick G.M., Acta Cryst. 2008, A64, 112-122";
  SHELXL_reference_2015 = "Sheldrick G.M., Acta Cryst. 2015, C71, 3-8";
}

// Debug and screen switches.
void init_switches() {
  DEBUG_unit = 10;
  DEBUG_mode = false;
  DEBUG_level_1 = DEBUG_level_2 = DEBUG_level_3 = false;
  ON_SCREEN = true;
  SHOW_DETAILS = true;
  INPUT_FILE_ARGUMENT = true;
  // init_keyword_table, which TESSOR_INIT calls later, replaces this number by KEYWORD_COUNT.
  HELP_KEYWORD_COUNT = 170;
}

// Parameters of the calculations, search criteria and array limits.
void init_parameters() {
  SEARCH_I_sig = 3.0f;
  SEARCH_threshold = 0.03f;
  CONNECTIVITY_dmax = 3.0f;
  CONN_dmax = 3.0f;
  CONN_dmin = 0.5f;
  CONN_dmin_ini = 0.5f;
  DIST_DHA_distance = 0.9f;
  DIST_MULT_factor = 0.0f;
  DIST_PLUS_value = 0.0f;
  ref_overlap_criteria = 0.15f;
  search_mono_criteria = 2.5f;
  search_mono_criteria_2 = 0.2f;
  search_tetra_criteria = {0.5f, 2.5f, 0.2f};
  search_p3p6_criteria = {0.2f, 10.0f};
  search_symm_criteria = {0.5f, 10.0f};
  search_SG_only_mono = false;
  search_SG_only_mono_job = false;
  bad_rint_criteria = 25.0f;
  LOCK_wave_value = 0.02f;
  // A value below absolute zero cannot be a real temperature, so it can be told from a measured
  // one; 0 could not, being an ordinary reading in degrees Celsius.
  temperature = -999.0f;
  U_threshold = -9.0f;
  get_sample_ID = false;
  CREATE_INS_ANIS = false;
  INS_sample_ID = "job";
  // In SHELX the two formats exclude each other: HKLF 4 is the usual reflection file and HKLF 5
  // the one for twins. Code that sets one flag has to clear the other.
  INS_HKLF4 = true;
  INS_HKLF5 = false;

  Max_ref = 1500000;
  MAX_scans = 1000;
  MAX_dist_lines = 2000;
  NB_dist_lines = 0;
}

// Output-file switches of the command line and the job's file flags.
void init_file_switches() {
  // The create_ flags and their keyword_create_ partners are cleared together, so that no output
  // asked for before a reset is written after it.
  for (bool* b : {&create_ACE, &create_CEL, &create_QBF, &create_CIF, &create_QOD, &create_CIF_PYMOL, &create_INS,
                  &create_PCR, &create_PAT_PRF, &create_PAT_PDPF, &create_XYZ, &create_PDB, &extract_RES_HKL,
                  &keyword_create_ACE, &keyword_create_CEL, &keyword_create_CIF, &keyword_create_INS,
                  &keyword_create_QBF, &keyword_create_QOD, &keyword_create_PCR, &keyword_create_PCR_multi,
                  &keyword_create_PRF, &keyword_create_XYZ, &keyword_create_PDB, &keyword_create_CIF_PYMOL,
                  &keyword_create_PDPF, &keyword_extract_RES_HKL})
    *b = false;
}

// Options, archive switches read with them, beam and wavelength.
void init_options_and_beam() {
  Update_parameters = true;
  hkl_statistics = true;
  Skip_start_menu = true;
  Expert_mode = false;
  create_OOL = false;
  Keep_vantle_out = false;
  atom_occ_type = 0;
  atom_adp_type = 0;
  // A Fortran format: three integers of 4 columns, two reals of 8, an integer of 4 and six reals
  // of 8, which makes 12 + 16 + 4 + 48 = 80 columns. A reader that cuts lines by column depends on
  // these widths.
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  hkl_format_2 = "(3I4,2F8.2,I4,6F8.5)";
  CARTESIAN_FRAME.TYPE = "A";
  CARTESIAN_FRAME.STRING = "x // a";

  CIF_format80 = true;
  CIF_torsion_limit = 170.0f;
  MAX_geom = 2000;
  Include_RES_file = false;
  Include_HKL_file = false;
  Include_HKL_file_fixed = 0;
  Include_experimenter = false;
  Report_header = true;

  // The text and the three flags below say the same thing twice; a change of beam has to set all
  // four so that exactly one flag is true and agrees with the text.
  BEAM_TYPE = "x-rays";
  beam_xrays = true;
  beam_neutrons = beam_electrons = false;
  keyword_BEAM = keyword_WAVE = keyword_ENERGY = false;
  // Neither -999 nor the wavelength of 0 is physical, so both can be told from a value given by
  // the user. GET_X_RADIATION is one place that later gives the wavelength.
  BEAM_ENERGY = -999.0f;
  WAVELENGTH = 0.0f;
  XRAY_ANODE_given = false;
  Z_UNIT = 1;
}

// Powder-pattern simulation.
void init_pattern_simulation() {
  // The simulated pattern starts with a wavelength of its own, the copper Ka1 line of the anode
  // table rounded to four decimals, and marks it as given. It does not depend on the job's
  // WAVELENGTH, which starts at 0.
  pdp_cu = true;
  pdp_beam = "x-rays";
  pdp_wave = 1.5406f;
  pdp_wave_given = true;

  X_profile_U = 0.0055f;
  X_profile_V = -0.0015f;
  X_profile_W = 0.0036f;
  X_profile_eta0 = 0.3f;
  X_profile_eta1 = 0.0f;
  X_profile_TCH_U = 0.0046f;
  X_profile_TCH_V = -0.001462f;
  X_profile_TCH_W = 0.002734f;
  X_profile_TCH_X = 0.0f;
  X_profile_TCH_Y = 0.014f;
  X_profile_TCH_Z = 0.0f;
  // The number of points follows from these three values: 0 to 120 in steps of 0.01 makes 12000
  // steps, while the N_ set below, 0 to 140 in steps of 0.025, makes 5600.
  X_pattern_xmin = 0.0f;
  X_pattern_xmax = 120.0f;
  X_pattern_step = 0.01f;
  X_pattern_range = 20.0f;
  X_pattern_background = 50.0f;
  X_pattern_scale = 0.01f;
  X_pattern_code = 2;

  // The N_ set repeats the members of the X_ set with values of its own; a parameter added to one
  // needs its partner in the other.
  N_profile_U = 0.0146f;
  N_profile_V = -0.0375f;
  N_profile_W = 0.0475f;
  N_profile_eta0 = 0.01f;
  N_profile_eta1 = 0.0f;
  N_profile_TCH_U = 0.0097f;
  N_profile_TCH_V = -0.0356f;
  N_profile_TCH_W = 0.0493f;
  N_profile_TCH_X = 0.0f;
  N_profile_TCH_Y = 0.0089f;
  N_profile_TCH_Z = 0.0f;
  N_pattern_xmin = 0.0f;
  N_pattern_xmax = 140.0f;
  N_pattern_step = 0.025f;
  N_pattern_range = 20.0f;
  N_pattern_background = 50.0f;
  N_pattern_scale = 100.0f;
  N_pattern_code = 3;

  particle_sizes = 9999.0f;
  strains = 0.0f;
  profile_function = "PV";
  plot_PRF = true;
  size_broadening = size_Y_given = strain_broadening = strain_U_given = false;
  PAT_SIZE_Y = PAT_STRAIN_U = 0.0f;
  PROFILE_H = PROFILE_ETA = 0.0f;
  HKL_RANGE_KIND.fill(false);
  HKL_RANGE_MIN = HKL_RANGE_MAX = 0.0f;
  HKL_OUT = HKL_OUT_SORTED = HKL_PAT = HKL_PDPF = HKL_PM2K = false;
  HKL_OUT_NUMBER = 0;
  GEN_HKL_REQUESTED = FC_MAX_REQUESTED = false;
  TWO_THETA_SHIFT = {0.0f, 0.0f, 0.0f};
  CREATE_PAT_PRF_OUT = false;
  CIF_FILE_KNOWN = INS_FILE_KNOWN = false;
  // The leading "?" has a reader: RUN_DATA_SET_IMPORT tests for it after the P4P file is read, and
  // then puts a default formula in its place instead of decoding the text.
  CHEMICAL_FORMULA_SUM = "?";
  CHEMICAL_NAME_COMMON = "?";
  CHEMICAL_NAME_MINERAL = "?";
  DATABASE_CODE_ICSD = "?";
}

// The X-ray anode table: every anode present, none selected.
void init_xray_anodes() {
  // The row order is shared with short_codes and long_codes in GET_X_RADIATION, which uses the
  // position of a code as the anode's index. A row moved or added here without the same change
  // there would select the wrong wavelength.
  struct Row {
    const char* label;
    float ka1, ka2, kb;
    const char* tics;
    const char* mac;
  };
  // The nickel anode has no attenuation file of its own and shows copper's.
  static const Row rows[XRAY_ANODE_COUNT] = {
      {"Ag", 0.55942f, 0.56380f, 0.49708f, "xrays_tics_ag.pgf", "xrays_mac_ag.pgf"},
      {"Mo", 0.70932f, 0.71360f, 0.63225f, "xrays_tics_mo.pgf", "xrays_mac_mo.pgf"},
      {"Cu", 1.54059f, 1.54431f, 1.39220f, "xrays_tics_cu.pgf", "xrays_mac_cu.pgf"},
      {"Ni", 1.65805f, 1.66199f, 1.50017f, "xrays_tics_ni.pgf", "xrays_mac_cu.pgf"},
      {"Co", 1.78919f, 1.79321f, 1.62083f, "xrays_tics_co.pgf", "xrays_mac_co.pgf"},
      {"Fe", 1.93631f, 1.94043f, 1.75650f, "xrays_tics_fe.pgf", "xrays_mac_fe.pgf"},
      {"Cr", 2.28988f, 2.29428f, 2.08480f, "xrays_tics_cr.pgf", "xrays_mac_cr.pgf"},
  };
  // The anode table counts from 1 and the rows from 0: anode 3 takes rows[2], copper.
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
    const Row& r = rows[i - 1];
    XRAY_ANODE_TYPE& a = XRAY_ANODE[static_cast<std::size_t>(i)];
    a.selected = false;
    a.present = true;
    a.Ka1 = r.ka1;
    a.Ka2 = r.ka2;
    a.Kb = r.kb;
    a.label = r.label;
    a.tics_file = r.tics;
    a.mac_file = r.mac;
  }
}

// The structure of the job: no cell record, no content, no atoms, no
// requests, no operators, no SHELX file.
void init_structure_input() {
  // Assigning a fresh record also clears members that are not named here, so a field added to the
  // type needs no line of its own.
  CRYSTAL_CELL = BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE{};
  for (bool* b : {&keyword_CELL_ESD, &UB_KNOWN, &keyword_SIZE, &THETA_DONE, &HKL_FILE_KNOWN, &FILE_READ_OK,
                  &CHEM_KNOWN, &CONT_KNOWN, &SFAC_UNIT_KNOWN, &SPECIES_IDENTIFIED, &MU_REQUESTED,
                  &SF_HKL_REQUESTED, &STAR_K_REQUESTED, &STAR_K_OWN_ROUTINE, &SYMM_KNOWN, &SYMM_AS_TEXT,
                  &SYMM_AS_MATRIX, &MATRIX_INTEGRAL, &INS_HAS_FVAR, &INS_HAS_LS, &INS_HAS_PATT, &INS_HAS_ACTA,
                  &INS_HAS_LIST6, &Q_PEAKS_OPTION})
    *b = false;
  CELL_CRYSTAL_SYSTEM = unknown;
  CRYSTAL_SYSTEM = unknown;
  LATTICE_SYMBOL = "";
  CIF_HM_SYMBOL = unknown;
  CRYSTAL_SIZE = {0.0f, 0.0f, 0.0f};
  SPGR_LISTING_SWITCHES.fill(false);
  CELL_FILE_KIND.fill(false);
  for (Text256* t : {&P4P_FILE_NAME, &M50_FILE_NAME, &CIF_FILE_NAME, &INS_FILE_NAME, &PCR_FILE_NAME, &X_FILE_NAME,
                     &RMAT_FILE_NAME, &RED_FILE_NAME, &SUM_FILE_NAME})
    *t = "";
  // The count and the arrays are cleared together: a later job that fills fewer entries then
  // leaves no type or content of the earlier one behind them.
  SPECIES_COUNT = 0;
  for (auto& t : SFAC_TYPES) t = "";
  SFAC_UNITS.fill(0.0f);
  CHEM_CONTENT.fill(0.0f);
  CHEM_FORMULA = "";
  HKL_COUNT = SF_HKL_COUNT = 0;
  HKL_LIST.fill({0.0f, 0.0f, 0.0f});
  SF_HKL_LIST.fill({0.0f, 0.0f, 0.0f});
  QVEC = {0.0f, 0.0f, 0.0f};
  // The neutral multipliers: 1 along each axis leaves the cell as it is, where 0 would give it no
  // volume.
  SUPERCELL_MULT = {1, 1, 1};
  SYMM_OP_COUNT = 0;
  for (auto& op : SYMM_OP_XYZ) op = {};
  SYMM_OP_ROT.fill(Mat3f{});
  SYMM_OP_TRANS.fill({0.0f, 0.0f, 0.0f});
  MATRIX_DETERMINANT = 0.0f;

  Z_UNIT_REAL = 1.0f;
  Z_UNIT_OF_CHANGE = 0.0f;
  for (auto& t : ATOM_LABEL) t = "";
  for (auto& t : ATOM_SYMBOL) t = "";
  ATOM_COORD.fill({0.0f, 0.0f, 0.0f});
  ATOM_COORD_ESD.fill({0.0f, 0.0f, 0.0f});
  ATOM_BISO.fill(0.0f);
  ATOM_UISO.fill(0.0f);
  ATOM_UISO_GIVEN.fill(0.0f);
  ATOM_UEQ.fill(0.0f);
  ATOM_OCC.fill(0.0f);
  ATOM_OCC_PERC.fill(0.0f);
  ATOM_MULT.fill(0);
  ATOM_ADP.fill({});
  // A factor, hence 1 and not 0: occupancies multiplied by it stay unchanged.
  OCC_SCALE = 1.0f;
  ATOM_LINE_OCC_TYPE = -1;
  CIF_ATOM_INDEX = 0;
  // The atom list goes back through the library's own routine, unlike the arrays above, which keep
  // their size and are only overwritten.
  BRTL_Atom_TypeDef::Deallocate_Atom_List(CURRENT_ATOM_LIST);

  // In SHELX, LATT 1 means a primitive centrosymmetric lattice, which is also what SHELX assumes
  // when the instruction is absent.
  SHELX_LATT = 1;
  SHELX_Z = 1;
  SHELX_SYMM_OPS.clear();
  CENTRE_TEXT = "";
  LATTICE_TEXT = "";
  SHELX_SFAC_COUNT = 0;
  for (auto& t : SHELX_SFAC_TYPES) t = "";
  SHELX_SFAC_UNITS.fill(0.0f);
  SFAC_FORMAT = {std::string(), std::string()};
  FVAR_COUNT = 0;
  FVAR_VALUES.fill(0.0f);
  for (auto& t : SHELX_LINES) t = "";
  SHELX_LINE_COUNT = 0;
}

// The rest of the job: no cell, no atoms, no files, no pending keyword.
void init_job() {
  for (bool* b : {&keyword_CELL, &keyword_SPGR, &keyword_ZUNIT, &keyword_QVEC, &keyword_SUPERCELL, &keyword_EDIT,
                  &LIST_CART, &LIST_IN_A, &LIST_WRITE_ADP, &LIST_ADP_DETAILS, &LIST_NO_H, &LIST_ISO,
                  &LIST_SG_CENTRIC, &LIST_SG_ACENTRIC, &LIST_SG_MULT, &LIST_SG_ENANTIOMORPHIC, &LIST_SG_CHIRAL,
                  &LIST_SG_POLAR, &THERM_UIJ, &THERM_BIJ, &THERM_BETA, &INPUT_QBF, &INPUT_CIF, &INPUT_INS,
                  &INPUT_PCR, &ACTA_MODE, &CIF_ARGUMENT, &SHAPE_INPUT, &ECHO_OUTPUT_FILE, &SUPERCELL_PCR})
    *b = false;
  // Agrees with the atom types below, which are all set to "isotr"; code that makes an atom
  // anisotropic has to keep the flag and the type in step.
  ALL_ISOTROPIC = true;

  ATOM_COUNT = 0;
  ORBIT_ATOM_COUNT = 0;
  USER_MATRIX_count = 0;
  USER_SHORTCUT_count = 0;
  CIF_ATOM_FIRST = 1;
  // The text fills the five characters of the element exactly, so no blanks follow it.
  std::fill(ATOM_ADP_TYPE.begin(), ATOM_ADP_TYPE.end(), brtl::FString<5>("isotr"));

  JOB_TITLE = "";
  XYZ_FILE = PDB_FILE = file_to_edit = "";
  SAMPLE_ID = unknown;
  SPG_SYMBOL = "???";
  GENR_OPERATORS.clear();
  GIVEN_GROUP_UNKNOWN.clear();
  UNIT_CELL = UNIT_CELL_TYPE{};
  MOLECULE_WEIGHT = 0.0f;
  MOLECULE_DENSITY = 0.0f;
  MOLECULE_ELECTRONS = 0;
  MOLECULE_FORMULA = unknown;
  MOLECULE_CONTENT = unknown;

  CONN = true;
  CHECK_SPACE_GROUP = true;
  TWIN_OBV_REV = 1;
  LIST_HKL_MAX = 10;
  // Only the count goes back to 0; the reflection arrays are not touched here, so loops over them
  // have to stop at n_ref. RUN_DATA_SET_IMPORT also takes a count of 0 after reading as a failed
  // import.
  HKL_MODULE::n_ref = 0;
  // The reflection file of the job.
  HKL_file_name = "";
  HKL_out_name = "";
  for (bool* b : {&keyword_FILE, &input_HKL, &input_CIF_HKL, &input_RAW, &input_M91, &input_M95, &input_INT,
                  &input_COL, &input_FINAL_Y, &hkl_free_format, &HKL_plot, &create_P4P, &OUT_n, &MAX_n, &cos_dir_present,
                  &shell_limits, &shell_out, &HKLF5_cluster_list, &HKLF5_analysis, &HKLF5_analysis_list,
                  &HKLF5_NOR, &HKLF5_read_ok})
    *b = false;
  // Weak reflections can come out negative once the background is subtracted; dropping them would
  // shift averages upwards, so they are kept unless told otherwise.
  keep_neg_F2 = true;
  OUT_n_step = 0;
  HKL_file_size = 0;
  mark_every = 100;
  n_ref_2 = n_ref_3 = n_ref_neg = n_ref_kept = n_ref_excluded = 0;
  n_import_report_lines = 0;
  for (Text256& l : int_head_line) l = "";
  HKLF5_n_lines = 0;
  nb_sort = nb_shell = 0;
  shell_limits_given.fill(false);
  for (Text256* t : {&sort_file_d, &sort_file_stl, &sort_file_theta, &sort_file_int, &sort_file_isig,
                     &HKL_diff_file_1, &HKL_diff_file_2})
    *t = "";
  // The dot is part of the value, so it is joined to a name without adding another.
  sort_file_ext = ".hkl";
  // The structure data have a routine of their own, called from here, so that one call of init_job
  // clears the whole job.
  init_structure_input();
}

}  // namespace

// The element-listing choices; the built-in neutron and X-ray data are
// filled again by their next reader.
static void init_element_listings() {
  // Arguments and count go back together, so that none from an earlier listing is taken for a new
  // one.
  for (auto& a : MENDEL_ARGS) a = "";
  MENDEL_ARG_COUNT = 0;
  MENDEL_PLOT = false;
  MAG_ION = "";
  SHANNON_ION = "";
  NEUTRON_DATA_PLOT = NEUTRON_DATA_PLOT_ALL = RE_NUCLIDE_WANTED = false;
  RE_CHOSEN.fill(false);
  RE_NUCLIDE_INDEX = RE_POINT_COUNT = 0;
  RE_NUCLIDE_LABEL = "";
  XRAY_DATA_PLOT = DENSITY_DATA_PLOT = RADIUS_DATA_PLOT = WEIGHT_DATA_PLOT = false;
  PGF_FILE_NAME = "";
  NEUTRON_DATA_LOADED = false;
  XRAY_DATA_LOADED = false;
}

// Part of the order matters. init_identity and init_structure_programs come before
// init_device_presets, which builds CIF texts from the year and the two program references; run
// earlier, it would copy old or empty texts. init_switches comes before init_keyword_table, whose
// HELP_KEYWORD_COUNT has to be the one that stays.
void TESSOR_INIT() {
  init_identity();
  init_applications_and_user();
  init_structure_programs();
  init_switches();
  init_parameters();
  init_file_switches();
  init_options_and_beam();
  init_pattern_simulation();
  init_xray_anodes();
  init_job();
  init_element_listings();
  CELL_SYMMETRY_INIT();
  GEOMETRY_INIT();
  TRANSF_INIT();
  RECIP_CHEM_INIT();
  DIFFRACTOMETER_INIT();
  init_archive_and_report();
  init_device_presets();
  init_keyword_table();
  init_reference_texts();
  clear_reference_requests();
  reset_help_requests();
}

// Space groups are numbered from 1 to 230, so 0 stands for none. Only the members named here are
// cleared; the job's symbol and its operators are reset by init_job and init_structure_input.
void SPG_INIT() {
  SPG.Number = 0;
  SPG.HM_Symbol = "";
  SPG.Crystal_System = "";
  SPG.Laue_Class = "";
  SPG.Bravais = "";
  SPG.Centre_Info = "";
  SPG.Multiplicity = 0;
}

namespace WAVELENGTH_MODULE {

// Looks the code up in two spellings and uses its position as the index in the anode table: "X_CU"
// and "XCU" both give 3, hence a wavelength of 1.54059. Trailing blanks are ignored, but leading
// blanks or lower-case letters find no match.
void GET_X_RADIATION(std::string_view code) {
  static constexpr std::string_view short_codes[XRAY_ANODE_COUNT] = {"XAG", "XMO", "XCU", "XNI",
                                                                     "XCO", "XFE", "XCR"};
  static constexpr std::string_view long_codes[XRAY_ANODE_COUNT] = {"X_AG", "X_MO", "X_CU", "X_NI",
                                                                    "X_CO", "X_FE", "X_CR"};
  // Cleared before the search, so that a failed look-up does not leave the flag of an earlier
  // anode standing.
  XRAY_ANODE_given = false;
  std::string_view c = brtl::trim_right(code);
  int found = 0;
  for (int i = 1; i <= XRAY_ANODE_COUNT && found == 0; ++i) {
    if ((c.size() == 3 && c == short_codes[i - 1]) || (c.size() == 4 && c == long_codes[i - 1])) found = i;
  }
  // One pass both selects the new anode and releases the former one, so at most one is selected;
  // with found at 0 none is.
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) XRAY_ANODE[static_cast<std::size_t>(i)].selected = (i == found);
  // WAVELENGTH keeps its earlier value on this path, so a caller has to test keyword_WAVE or
  // XRAY_ANODE_given before using it as the result of this call.
  if (found == 0) {
    keyword_WAVE = false;
    return;
  }
  WAVELENGTH = XRAY_ANODE[static_cast<std::size_t>(found)].Ka1;
  keyword_WAVE = true;
  XRAY_ANODE_given = true;
}

}  // namespace WAVELENGTH_MODULE

}  // namespace tessor
