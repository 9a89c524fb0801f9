// The state of the current job.
//
// The calculator keeps its job in process-wide variables grouped by area, one
// namespace per area (reflections, atoms, wavelength, CIF, matrices, user
// data ...).  Every keyword action reads and writes them directly; there is
// one instance of each and no accessor layer.  All the area namespaces are
// brought into `tessor`, so code of the calculator names a variable without
// its area (`WAVELENGTH`, `Max_ref`, `SHOW_DETAILS`); the area stays available
// for clarity (`WAVELENGTH_MODULE::WAVELENGTH`).
//
// The initialisers below are the empty state of a variable (0, false, blank).
// The start values of the job are given by TESSOR_INIT, which runs at start-up
// and at each reset: a variable added to an area gets its start value there.
//
// Tables are numbered from 1 as the listings number them: a table of N
// entries is declared with N + 1 elements and element 0 is not used.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_types.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_parser.h"
#include "tessor_strings.h"

namespace tessor {

using Text256 = brtl::FString<256>;
using brtl::Mat3f;

// A logical element of the run-time sized arrays.
struct Logical {
  bool value = false;
  Logical() = default;
  Logical(bool v) : value(v) {}  // NOLINT: used like a bool
  operator bool() const { return value; }  // NOLINT
};

// A run-time sized array numbered from 1 that knows whether it is allocated.
// Element i lives at position i - 1.
template <class T>
class Array1 {
 public:
  bool allocated() const { return allocated_; }
  int size() const { return static_cast<int>(v_.size()); }
  // Allocates n elements (none when n < 1), replacing any earlier content.
  void allocate(int n) {
    v_.clear();
    v_.shrink_to_fit();
    v_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    allocated_ = true;
  }
  // Lets the array hold at least n elements; the elements kept keep their
  // values.  The array must be allocated.
  void grow(int n) {
    if (n > size()) v_.resize(static_cast<std::size_t>(n));
  }
  void release() {
    v_.clear();
    v_.shrink_to_fit();
    allocated_ = false;
  }
  T& operator()(int i) { return v_[static_cast<std::size_t>(i - 1)]; }
  const T& operator()(int i) const { return v_[static_cast<std::size_t>(i - 1)]; }

 private:
  std::vector<T> v_;
  bool allocated_ = false;
};

// A run-time sized array of n rows and M columns, both numbered from 1
// (element (i, j) belongs to row i).
template <class T, int M>
class Array2 {
 public:
  bool allocated() const { return rows_.allocated(); }
  int size() const { return rows_.size(); }
  void allocate(int n) { rows_.allocate(n); }
  void grow(int n) { rows_.grow(n); }
  void release() { rows_.release(); }
  T& operator()(int i, int j) { return rows_(i)[static_cast<std::size_t>(j - 1)]; }
  const T& operator()(int i, int j) const { return rows_(i)[static_cast<std::size_t>(j - 1)]; }

 private:
  Array1<std::array<T, M>> rows_;
};

// One X-ray anode of the anode table.
struct XRAY_ANODE_TYPE {
  bool selected = false;      // the anode in use
  bool present = false;       // the anode is part of the table
  float Ka1 = 0.0f;           // K-alpha1, K-alpha2 and K-beta wavelengths (angstrom)
  float Ka2 = 0.0f;
  float Kb = 0.0f;
  brtl::FString<2> label;     // anode symbol, "Ag", "Mo", ...
  Text256 tics_file;          // plot file of the anode's tick marks
  Text256 mac_file;           // plot file of its mass-attenuation coefficients
};

// The current cell: lengths, angles and volume with their standard deviations.
struct UNIT_CELL_TYPE {
  brtl::Vec3f param{};        // a, b, c (angstrom)
  brtl::Vec3f angle{};        // alpha, beta, gamma (degrees)
  float volume = 0.0f;
  brtl::Vec3f param_ESD{};
  brtl::Vec3f angle_ESD{};
  float volume_ESD = 0.0f;
};

// The Cartesian frame of the crystal: "A" with x // a, or "C" with x // c.
struct CARTESIAN_FRAME_TYPE {
  brtl::FString<1> TYPE;
  brtl::FString<12> STRING;
};

// ---------------------------------------------------------------------------
// General job state, settings and switches.
namespace TESSOR_MODULE {

// Program identity.
inline Text256 TESSOR_version, TESSOR_year, COMPILATION_date;
inline Text256 TESSOR_author, TESSOR_author_email, TESSOR_web;
// Download addresses of a new version (settings of the [DOWNLOAD] section;
// blank: none set).
inline Text256 TESSOR_exe_address, TESSOR_temp_exe_address, TESSOR_zip_address;
inline Text256 VARDEX_web;              // web site of the Vardex laboratory
inline Text256 COMPILER_name, COMPILER_option;
inline Text256 BRTL_version, ARCHITECTURE;

// Settings file, style sheets and the folders named by the environment.
inline Text256 TESSOR_ini;          // settings file in use; blank when none was read
inline Text256 TESSOR_css, TESSOR_report_css;
inline Text256 TESSOR_path;         // value of TESSOR, cleaned
inline Text256 Vireo_exe, Vireo_path;

// Debug and screen switches.
inline int DEBUG_unit = 0;          // unit of the debug file tessor_debug.txt
inline bool DEBUG_mode = false;
inline bool DEBUG_level_1 = false, DEBUG_level_2 = false, DEBUG_level_3 = false;
inline bool ON_SCREEN = false;      // feature lines of the calculations on the screen
inline bool SHOW_DETAILS = false;   // detail lines of the calculations on the screen
inline bool INPUT_FILE_ARGUMENT = false;
inline int HELP_KEYWORD_COUNT = 0;  // number of keywords selected for help (all: 170)
// Keywords come from the keyboard (true) or from an input file; a reset keeps it.
inline bool keyboard_input = true;

// The keyword table: the 170 main keywords in help order; a keyword's
// position is its number.
inline constexpr int KEYWORD_COUNT = 170;
inline std::array<brtl::FString<20>, KEYWORD_COUNT + 1> KEYWORD_TABLE;
inline std::array<brtl::FString<20>, KEYWORD_COUNT + 1> HELP_KEYWORD_LIST;
inline std::array<brtl::FString<24>, KEYWORD_COUNT + 1> KEYWORD_LATEX_NAME;
inline std::array<bool, KEYWORD_COUNT + 1> KEYWORD_LISTED{};
// Position of a main keyword in KEYWORD_TABLE; 0 when it is none.
int KEYWORD_NUMBER(std::string_view name);

// Requests of the settings, system and information keywords, with what
// they carry.
inline bool keyword_SETTING = false, keyword_SAVE_SETTINGS = false, keyword_SET = false;
inline bool keyword_RESET = false, keyword_SYST = false, keyword_DIR = false, keyword_PAUSE = false;
inline bool keyword_REM = false, keyword_WEB = false, keyword_UPDATE = false;
inline bool keyword_KEYS = false, keyword_VER = false;
inline bool UPDATE_temp_folder = false, UPDATE_zip = false;
inline Text256 SHELL_command;          // the command of SYST, as typed
inline Text256 DIR_folder;             // the folder of DIR, as typed; blank: the current one
inline Text256 WEB_address_to_open;    // the address of WEB

// Named web addresses (10 at most).
inline constexpr int MAX_WEB_ADDRESSES = 10;
inline std::array<brtl::FString<16>, 11> WEB_name;
inline std::array<Text256, 11> WEB_address;
inline int WEB_count = 0;

// Device section.
inline Text256 DEVICE_diffractometer, DEVICE_lab, DEVICE_radiation, DEVICE_wave;
inline bool DEVICE_APEX = false, DEVICE_D8V = false, DEVICE_D8V_MO = false, DEVICE_D8V_CU = false;
inline bool DEVICE_KCCD = false, DEVICE_X2S = false, DEVICE_XCALIBUR = false;
inline bool DEVICE_SUPERNOVA = false, DEVICE_CAD4 = false;

// Parameters of the calculations.
inline float SEARCH_I_sig = 0.0f;        // observed when I >= SEARCH_I_sig * sigma(I)
inline float SEARCH_threshold = 0.0f;    // counted when I > SEARCH_threshold * I_max
inline float CONNECTIVITY_dmax = 0.0f;
inline float CONN_dmax = 0.0f, CONN_dmin = 0.0f, CONN_dmin_ini = 0.0f;
inline float DIST_DHA_distance = 0.0f;
inline float DIST_MULT_factor = 0.0f, DIST_PLUS_value = 0.0f;
inline float ref_overlap_criteria = 0.0f;
inline float search_mono_criteria = 0.0f, search_mono_criteria_2 = 0.0f;
inline std::array<float, 3> search_tetra_criteria{};
inline std::array<float, 2> search_p3p6_criteria{};
inline std::array<float, 2> search_symm_criteria{};
inline bool search_SG_only_mono = false, search_SG_only_mono_job = false;
inline float bad_rint_criteria = 0.0f;   // per cent

// Array limits.
inline int Max_ref = 0;                  // largest number of reflections read from a file
inline int MAX_scans = 0;
inline int MAX_dist_lines = 0;
inline int NB_dist_lines = 0;

// Output files of a command-line run: the settings switches ...
inline bool create_ACE = false, create_CEL = false, create_QBF = false, create_CIF = false;
inline bool create_QOD = false, create_CIF_PYMOL = false, create_INS = false, create_PCR = false;
inline bool create_PAT_PRF = false, create_PAT_PDPF = false, create_XYZ = false, create_PDB = false;
inline bool extract_RES_HKL = false;
// A file the run was asked for that could not be made for want of a cell, a
// group or atoms (CREATE_INS, CREATE_QOD, the CEL and ACE exports): a
// command-line run that converts its structure file then ends with status 1.
inline bool requested_file_refused = false;
// ... and the job flags: the current run writes that file.
inline bool keyword_create_ACE = false, keyword_create_CEL = false, keyword_create_CIF = false;
inline bool keyword_create_INS = false, keyword_create_QBF = false, keyword_create_QOD = false;
inline bool keyword_create_PCR = false, keyword_create_PCR_multi = false, keyword_create_PRF = false;
inline bool keyword_create_XYZ = false, keyword_create_PDB = false, keyword_create_CIF_PYMOL = false;
inline bool keyword_create_PDPF = false, keyword_extract_RES_HKL = false;

// Options.
inline bool Update_parameters = false;
inline bool hkl_statistics = false;
inline bool Skip_start_menu = false;
inline bool Expert_mode = false;
inline bool create_OOL = false;
inline bool Keep_vantle_out = false;
inline int atom_occ_type = 0;            // 0: occupancies as given; 1: times the site multiplicity
inline int atom_adp_type = 0;            // 0: B_iso; 1: U_iso
inline brtl::FString<32> hkl_format;     // format of reflection-file lines
inline brtl::FString<32> hkl_format_2;   // the second reflection-line format
inline CARTESIAN_FRAME_TYPE CARTESIAN_FRAME;
inline float LOCK_wave_value = 0.0f;     // angstrom

// User shortcuts of the prompt: a name and the line that replaces it.
inline constexpr int MAX_USER_SHORTCUTS = 10;
inline std::array<brtl::FString<64>, MAX_USER_SHORTCUTS + 1> USER_SHORTCUT_name;
inline std::array<brtl::FString<64>, MAX_USER_SHORTCUTS + 1> USER_SHORTCUT_text;
inline int USER_SHORTCUT_count = 0;

// Keywords given in the job (a keyword, or an argument of it).
inline bool keyword_CELL = false, keyword_SPGR = false, keyword_ZUNIT = false, keyword_QVEC = false;
inline bool keyword_SUPERCELL = false, keyword_EDIT = false;

// Listing options.
inline bool LIST_CART = false, LIST_IN_A = false, LIST_WRITE_ADP = false, LIST_ADP_DETAILS = false;
inline bool LIST_NO_H = false, LIST_ISO = false;
inline bool LIST_SG_CENTRIC = false, LIST_SG_ACENTRIC = false, LIST_SG_MULT = false;
inline bool LIST_SG_ENANTIOMORPHIC = false, LIST_SG_CHIRAL = false, LIST_SG_POLAR = false;
inline int LIST_HKL_MAX = 0;

// Kind of the structure input file read.
inline bool INPUT_QBF = false, INPUT_CIF = false, INPUT_INS = false, INPUT_PCR = false;
inline bool SHAPE_INPUT = false, ECHO_OUTPUT_FILE = false, SUPERCELL_PCR = false;

// The job: title, files, cell, space-group symbol, molecule.
inline brtl::FString<80> JOB_TITLE;
inline Text256 XYZ_FILE, PDB_FILE, file_to_edit;
inline brtl::FString<BRTL_Crystallographic_Symmetry::max_symbol_length> SPG_SYMBOL;  // held whole
inline UNIT_CELL_TYPE UNIT_CELL;
inline float MOLECULE_WEIGHT = 0.0f, MOLECULE_DENSITY = 0.0f;
inline int MOLECULE_ELECTRONS = 0;
inline brtl::FString<64> MOLECULE_FORMULA;
inline Text256 MOLECULE_CONTENT;
inline bool CONN = false;                // connectivity calculation
inline bool CHECK_SPACE_GROUP = false;
inline int TWIN_OBV_REV = 0;

// The current space group and its cell record.
inline BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE SPG;
// The generators of a job's GENR lines (one operator a line) gathered since
// its last SPGR, and why the group they were to make is unknown (empty when
// it is known or none was given): no writer writes a crystal while it is.
inline std::vector<std::string> GENR_OPERATORS;
inline std::string GIVEN_GROUP_UNKNOWN;
inline BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE CRYSTAL_CELL;

// What is known of the cell, the crystal and the space group.
inline bool keyword_CELL_ESD = false;         // the cell carries standard deviations
inline brtl::FString<16> CELL_CRYSTAL_SYSTEM; // crystal system of the cell, lower case
inline brtl::FString<64> CRYSTAL_SYSTEM;
inline brtl::FString<2> LATTICE_SYMBOL;
inline brtl::FString<32> CIF_HM_SYMBOL;
inline bool UB_KNOWN = false;
inline Mat3f UB_MATRIX{};                     // orientation matrix (UB_MATRIX keyword, P4P ORT lines)
inline brtl::Vec3f CRYSTAL_SIZE{};            // mm
inline bool keyword_SIZE = false;
inline std::array<bool, 4> SPGR_LISTING_SWITCHES{};  // SG_ALL, SG_INFO, SG_EXTI, SG_SUB
inline bool THETA_DONE = false;               // theta of the loaded reflections computed
inline bool HKL_FILE_KNOWN = false;           // a reflection file is loaded
inline bool FILE_READ_OK = false;             // the last file reader succeeded

// The file a CELL keyword names: its kind (P4P, M50, INS, PCR, X, RMAT, SUM,
// CIF, RED, and "a file was named") and one name per kind.
enum CELL_FILE { CELL_FILE_P4P = 1, CELL_FILE_M50, CELL_FILE_INS, CELL_FILE_PCR, CELL_FILE_X, CELL_FILE_RMAT,
                 CELL_FILE_SUM, CELL_FILE_CIF, CELL_FILE_RED, CELL_FILE_NAMED };
inline std::array<bool, CELL_FILE_NAMED + 1> CELL_FILE_KIND{};
inline Text256 P4P_FILE_NAME, M50_FILE_NAME, CIF_FILE_NAME, INS_FILE_NAME, PCR_FILE_NAME;
inline Text256 X_FILE_NAME, RMAT_FILE_NAME, RED_FILE_NAME, SUM_FILE_NAME;

// The chemical content: species with their atoms per formula unit and per
// cell, as given by SFAC/UNIT, CONT, a formula or a structure file.
inline constexpr int MAX_SPECIES = 1200;
inline int SPECIES_COUNT = 0;
inline std::array<brtl::FString<6>, MAX_SPECIES + 1> SFAC_TYPES;
inline std::array<float, MAX_SPECIES + 1> SFAC_UNITS{};     // atoms per cell
inline std::array<float, MAX_SPECIES + 1> CHEM_CONTENT{};   // atoms per formula unit
inline Text256 CHEM_FORMULA;
inline bool CHEM_KNOWN = false, CONT_KNOWN = false, SFAC_UNIT_KNOWN = false;
inline bool SPECIES_IDENTIFIED = false;       // every species symbol is a known element
inline bool MU_REQUESTED = false;

// Requests: reflections of the HKL and SF_HKL keywords (two lists), the
// modulation vector, its star, the supercell.
inline constexpr int MAX_HKL_REQUESTS = 1200;
inline int HKL_COUNT = 0;
inline std::array<brtl::Vec3f, MAX_HKL_REQUESTS + 1> HKL_LIST{};
inline int SF_HKL_COUNT = 0;
inline std::array<brtl::Vec3f, MAX_HKL_REQUESTS + 1> SF_HKL_LIST{};
inline bool SF_HKL_REQUESTED = false;
inline brtl::Vec3f QVEC{};
inline bool STAR_K_REQUESTED = false, STAR_K_OWN_ROUTINE = false;
inline std::array<int, 3> SUPERCELL_MULT{};

// Symmetry operators given one by one (SYMM keyword, SHELX files): as three
// component texts or as a rotation and a translation.
inline constexpr int MAX_SYMM_OPS = 200;
inline int SYMM_OP_COUNT = 0;
inline std::array<std::array<brtl::FString<12>, 3>, MAX_SYMM_OPS + 1> SYMM_OP_XYZ;
inline std::array<Mat3f, MAX_SYMM_OPS + 1> SYMM_OP_ROT{};
inline std::array<brtl::Vec3f, MAX_SYMM_OPS + 1> SYMM_OP_TRANS{};
inline bool SYMM_KNOWN = false, SYMM_AS_TEXT = false, SYMM_AS_MATRIX = false;
// Transformation matrix check.
inline bool MATRIX_INTEGRAL = false;
inline float MATRIX_DETERMINANT = 0.0f;

}  // namespace TESSOR_MODULE

// ---------------------------------------------------------------------------
// The reflections of the current reflection file.
//
// The arrays hold what has been read: ALLOCATE_HKL_ARRAYS prepares them
// empty and a reader makes room with GROW_HKL_ARRAYS (per reflection) and
// GROW_HKL_CODE_COUNTS (per code value) before it stores; `Max_ref` is the
// cap.  Elements beyond `n_ref` are undefined.
namespace HKL_MODULE {

inline int n_ref = 0;                         // reflections held
inline Array1<int> h, k, l;                   // Miller indices
inline Array1<int> code;                      // scan or batch number of the reflection
inline Array1<int> n_ref_code;                // by code value c: reflections read with code c
inline Array1<float> F2, F2c, sig_F2;         // observed and calculated F^2, sigma(F^2)
inline Array1<float> E, E2, E3, E4, E5, E6;   // work arrays of the E statistics
inline Array1<float> sinTheta_lambda, d_hkl, Theta_hkl;
inline Array1<brtl::FString<42>> HKL_string;  // the reflection as text, for sorted listings
inline Array1<Text256> HKL_line;              // the input line of the reflection
inline Array2<int, 3> HKL_flag;
inline Array1<int> HKL_good;                  // 0/1 mark of the space-group search
inline Array2<float, 6> cos_dir;              // direction cosines
inline Array1<float> I_sigma, I_;
inline Array1<Logical> HKL_search_ok;            // satisfies the rule being searched

// Prepares every reflection array, empty (content of an earlier file is lost).
void ALLOCATE_HKL_ARRAYS();
// Releases every reflection array that is allocated.
void DEALLOCATE_HKL_ARRAYS();
// Lets every per-reflection array hold reflections 1 to n.  Returns false,
// changing nothing, when n exceeds `Max_ref` (the file holds more reflections
// than the settings allow) or the arrays are not allocated.  An allocation
// that fails ends the program through WRITE_ALLOC_ERROR.
bool GROW_HKL_ARRAYS(int n);
// Lets `n_ref_code` count code values 1 to c (new counts are 0); false, changing
// nothing, when c is outside 1 to `Max_ref` or the arrays are not allocated.
bool GROW_HKL_CODE_COUNTS(int c);

}  // namespace HKL_MODULE

// ---------------------------------------------------------------------------
// Profile parameters and switches of the simulated powder pattern.
namespace PATTERN_PROFILE_MODULE {

inline bool pdp_cu = false;                   // simulate with Cu K-alpha
inline brtl::FString<16> pdp_beam;
inline float pdp_wave = 0.0f;
inline bool pdp_wave_given = false;
// X-rays: pseudo-Voigt and Thompson-Cox-Hastings profiles, pattern range.
inline float X_profile_U = 0, X_profile_V = 0, X_profile_W = 0;
inline float X_profile_eta0 = 0, X_profile_eta1 = 0;
inline float X_profile_TCH_U = 0, X_profile_TCH_V = 0, X_profile_TCH_W = 0;
inline float X_profile_TCH_X = 0, X_profile_TCH_Y = 0, X_profile_TCH_Z = 0;
inline float X_pattern_xmin = 0, X_pattern_xmax = 0, X_pattern_step = 0;
inline float X_pattern_background = 0, X_pattern_scale = 0;
inline float X_pattern_range = 0;             // passed to the PCR writer with the record
inline int X_pattern_code = 0;
// Neutrons.
inline float N_profile_U = 0, N_profile_V = 0, N_profile_W = 0;
inline float N_profile_eta0 = 0, N_profile_eta1 = 0;
inline float N_profile_TCH_U = 0, N_profile_TCH_V = 0, N_profile_TCH_W = 0;
inline float N_profile_TCH_X = 0, N_profile_TCH_Y = 0, N_profile_TCH_Z = 0;
inline float N_pattern_xmin = 0, N_pattern_xmax = 0, N_pattern_step = 0;
inline float N_pattern_background = 0, N_pattern_scale = 0;
// Where the settings file gave the pattern steps ("in file F, line N"),
// empty for the defaults.
inline std::string X_pattern_step_origin, N_pattern_step_origin;
inline float N_pattern_range = 0;
inline int N_pattern_code = 0;
// Broadening and profile choice.
inline float particle_sizes = 0.0f;           // 9999: no size broadening
inline float strains = 0.0f;
inline brtl::FString<6> profile_function;     // "PV" or "TCH"
inline bool plot_PRF = false;
inline bool size_broadening = false, size_Y_given = false;
inline bool strain_broadening = false, strain_U_given = false;
inline float PAT_SIZE_Y = 0.0f;               // Lorentzian size parameter Y (degrees)
inline float PAT_STRAIN_U = 0.0f;             // Gaussian strain parameter U

// The current simulation profile: the set of the beam being simulated,
// copied from the X-ray or the neutron set above by SET_CURRENT_PATTERN_PROFILE.
// The powder-pattern simulation and the PCR writer read it.
inline float PROFILE_U = 0, PROFILE_V = 0, PROFILE_W = 0;
inline float PROFILE_ETA0 = 0, PROFILE_ETA1 = 0;
inline float PROFILE_TCH_U = 0, PROFILE_TCH_V = 0, PROFILE_TCH_W = 0;
inline float PROFILE_TCH_X = 0, PROFILE_TCH_Y = 0, PROFILE_TCH_Z = 0;
inline float PATTERN_XMIN = 0, PATTERN_XMAX = 0, PATTERN_STEP = 0, PATTERN_RANGE = 0;
inline float PATTERN_BACKGROUND = 0, PATTERN_SCALE = 0;
inline int PATTERN_JOB = 0;                   // job code of the set: 2 X-rays, 3 neutrons
// Width and Lorentzian fraction of the profile at the last point computed.
inline float PROFILE_H = 0, PROFILE_ETA = 0;
// Copies the X-ray set (beam 'x' or 'X') or the neutron set (any other
// letter) into the current simulation profile: everything, or only the
// pattern range, background, scale and job code, or only the pseudo-Voigt
// or only the TCH values.
void SET_CURRENT_PATTERN_PROFILE(char beam);
void SET_CURRENT_PATTERN_RANGE(char beam);
void SET_CURRENT_PV_PROFILE(char beam);
void SET_CURRENT_TCH_PROFILE(char beam);

// Options of a generated reflection list (GEN_HKL, the pattern keywords,
// FC_MAX): the variable of the limits (exactly one kind set), the limits,
// the listing, the pattern and the files asked for.
enum HKL_RANGE_KIND_INDEX { RANGE_STL = 0, RANGE_Q, RANGE_D, RANGE_2THETA, RANGE_THETA };
inline std::array<bool, 5> HKL_RANGE_KIND{};
inline float HKL_RANGE_MIN = 0.0f, HKL_RANGE_MAX = 0.0f;
inline bool HKL_OUT = false, HKL_OUT_SORTED = false;
inline int HKL_OUT_NUMBER = 0;                // -999: all
inline bool HKL_PAT = false, HKL_PDPF = false, HKL_PM2K = false;
inline bool GEN_HKL_REQUESTED = false, FC_MAX_REQUESTED = false;
// Zero shift of 2theta, cosine and sine coefficients (degrees).
inline brtl::Vec3f TWO_THETA_SHIFT{};
inline bool CREATE_PAT_PRF_OUT = false;       // listings shown while a pattern is made from a file
// The structure file last read, named in the pattern-file headers.
inline bool CIF_FILE_KNOWN = false, INS_FILE_KNOWN = false;
// Descriptive texts of the compound ("?" when unknown).
inline brtl::FString<64> CHEMICAL_FORMULA_SUM, CHEMICAL_NAME_COMMON;
inline Text256 CHEMICAL_NAME_MINERAL, DATABASE_CODE_ICSD;

}  // namespace PATTERN_PROFILE_MODULE

// ---------------------------------------------------------------------------
// The atoms of the job.
namespace ATOME_MODULE {

inline constexpr int MAX_ATOMS = 1200;
inline int ATOM_COUNT = 0;
inline int ORBIT_ATOM_COUNT = 0;
inline int CIF_ATOM_FIRST = 0;                // first atom written to the CIF
inline std::array<brtl::FString<5>, MAX_ATOMS + 1> ATOM_ADP_TYPE;
inline bool ALL_ISOTROPIC = false;
inline bool THERM_UIJ = false, THERM_BIJ = false, THERM_BETA = false;
inline int Z_UNIT = 0;                        // formula units in the cell, whole number
inline float Z_UNIT_REAL = 0.0f;              // formula units in the cell as given
// Z after a change of setting that made it no whole number (the cell holds
// no whole number of formula units); 0 for none.  While Z_UNIT_REAL is it,
// the density is worked out from it, not from the whole Z_UNIT.
inline float Z_UNIT_OF_CHANGE = 0.0f;

// The atom list, one entry per atom 1 .. ATOM_COUNT.
inline std::array<brtl::FString<16>, MAX_ATOMS + 1> ATOM_LABEL;
inline std::array<brtl::FString<4>, MAX_ATOMS + 1> ATOM_SYMBOL;     // chemical type
inline std::array<brtl::Vec3f, MAX_ATOMS + 1> ATOM_COORD{};         // fractional x, y, z
inline std::array<brtl::Vec3f, MAX_ATOMS + 1> ATOM_COORD_ESD{};
inline std::array<float, MAX_ATOMS + 1> ATOM_BISO{}, ATOM_UISO{}, ATOM_UISO_GIVEN{}, ATOM_UEQ{};
inline std::array<float, MAX_ATOMS + 1> ATOM_OCC{};        // occupancy as written (n_occ * %occ)
inline std::array<float, MAX_ATOMS + 1> ATOM_OCC_PERC{};   // fraction of the site occupied
inline std::array<int, MAX_ATOMS + 1> ATOM_MULT{};         // site multiplicity
inline std::array<std::array<float, 6>, MAX_ATOMS + 1> ATOM_ADP{};  // U11 U22 U33 U12 U13 U23
inline float OCC_SCALE = 1.0f;                // occupancy scale of the first atom
// The occupancy kind stated by an OCC_TYPE line for the ATOM lines after it
// (0 chemical, 1 site-weighted, as `atom_occ_type`); -1: as the setting says.
// Reset at the start and end of every keyword file.
inline int ATOM_LINE_OCC_TYPE = -1;
inline int CIF_ATOM_INDEX = 0;                // atom written by the CIF atom row
// The library atom list a structure reader fills before the copy above.
inline BRTL_Atom_TypeDef::ATOM_LIST_TYPE CURRENT_ATOM_LIST;

}  // namespace ATOME_MODULE

// ---------------------------------------------------------------------------
// Wavelength, beam and X-ray anodes.
namespace WAVELENGTH_MODULE {

// Ag, Mo, Cu, Ni, Co, Fe, Cr.
inline constexpr int XRAY_ANODE_COUNT = 7;
inline std::array<XRAY_ANODE_TYPE, XRAY_ANODE_COUNT + 1> XRAY_ANODE;
inline float WAVELENGTH = 0.0f;               // angstrom
inline bool keyword_WAVE = false;             // a wavelength has been given
inline bool XRAY_ANODE_given = false;         // the last anode code named an anode
inline brtl::FString<16> BEAM_TYPE;
inline bool beam_xrays = false, beam_neutrons = false, beam_electrons = false;
inline bool keyword_BEAM = false, keyword_ENERGY = false;
inline float BEAM_ENERGY = 0.0f;              // -999: not given

// Sets the wavelength from an anode code ("XMO", "X_MO", ...).
void GET_X_RADIATION(std::string_view code);

}  // namespace WAVELENGTH_MODULE

// ---------------------------------------------------------------------------
// SHELX files.
namespace SHELX_MODULE {

inline float temperature = 0.0f;              // Celsius; -999: not given
inline float U_threshold = 0.0f;              // atoms with a larger Ueq are left out of .INS
inline bool get_sample_ID = false;            // sample name from the folder name
inline bool CREATE_INS_ANIS = false;          // the first .INS of a solution asks for ANIS
inline Text256 INS_sample_ID;
inline bool INS_HKLF4 = false, INS_HKLF5 = false;

// The SHELX file read last: lattice, operators, content and free variables.
inline constexpr int MAX_SHELX_SPECIES = 15;
inline constexpr int MAX_SHELX_FVAR = 10;
inline constexpr int MAX_SHELX_LINES = 1000;
inline int SHELX_LATT = 1;
inline int SHELX_Z = 1;
inline std::vector<brtl::FString<60>> SHELX_SYMM_OPS;
inline brtl::FString<12> CENTRE_TEXT, LATTICE_TEXT;
inline int SHELX_SFAC_COUNT = 0;
inline std::array<brtl::FString<2>, MAX_SHELX_SPECIES + 1> SHELX_SFAC_TYPES;
inline std::array<float, MAX_SHELX_SPECIES + 1> SHELX_SFAC_UNITS{};
inline std::array<std::string, 2> SFAC_FORMAT;
inline bool INS_HAS_FVAR = false, INS_HAS_LS = false, INS_HAS_PATT = false, INS_HAS_ACTA = false;
inline bool INS_HAS_LIST6 = false;
inline int FVAR_COUNT = 0;
inline std::array<float, MAX_SHELX_FVAR + 1> FVAR_VALUES{};
// The refinement instructions of the file (what the calculator does not rebuild).
inline std::array<brtl::FString<80>, MAX_SHELX_LINES + 1> SHELX_LINES;
inline int SHELX_LINE_COUNT = 0;
inline bool Q_PEAKS_OPTION = false;           // residual peaks after END are read too

}  // namespace SHELX_MODULE

// ---------------------------------------------------------------------------
// CIF output and the archive.
namespace CIF_MODULE {

inline bool ACTA_MODE = false;                // listings also go to tessor.cif
inline bool CIF_ARGUMENT = false;             // the per-keyword CIF request (CHECK_WRITE_CIF)
inline bool& keyword_CIF = CIF_ARGUMENT;
inline bool CIF_format80 = false;
inline float CIF_torsion_limit = 0.0f;
inline int MAX_geom = 0;
inline bool Include_RES_file = false, Include_HKL_file = false, Include_experimenter = false;
// 1 when the command line chose whether the .HKL file is included; the
// settings then no longer change Include_HKL_file.
inline int Include_HKL_file_fixed = 0;
inline bool Report_header = false;
inline Text256 SAMPLE_ID;
// Programs of the structure determination.
inline Text256 Structure_solution_name, Structure_solution_reference, Structure_solution_cif_ref;
inline Text256 Structure_refinement_name, Structure_refinement_reference, Structure_refinement_cif_ref;
inline Text256 Absorption_correction_name, Absorption_correction_reference, Absorption_correction_cif_ref;
inline Text256 SHELXL_reference_2008, SHELXL_reference_2015;

inline bool CIF_audit = false;                // audit items in the CIF
// The facility of the archive CIF ([ARCHIVE_AND_REPORT]): its operator (who
// is asked the facility's sample ID), its crystallographers (names joined by
// ","; they get the deposition details) and its address (two lines joined by
// "|").  All empty by default, which leaves these parts out.
inline Text256 FACILITY_operator, FACILITY_crystallographers, FACILITY_address;
// Structural report.
inline Text256 Report_logo_1, Report_logo_2;
inline bool latex_cmb = false, latex_sans_serif = false, latex_title1_text_center = false;
inline COLOR_TYPE latex_title_back_color, latex_title_text_color, latex_title_border_color;
inline COLOR_TYPE latex_title1_back_color, latex_title1_text_color, latex_title1_border_color;

// Separator lines of the CIF writers (80 characters each).
inline brtl::FString<80> CIF_sep_line_dash, CIF_sep_line_full, CIF_sep_line_empty;
inline brtl::FString<80> CIF_sep_line_dash_space, CIF_sep_line_dot;

// The solvent-contribution file of a SQUEEZE run.
inline constexpr int MAX_SQUEEZE_LINES = 500;
inline Text256 SQUEEZE_file;
inline int SQUEEZE_unit = 0;
inline bool SQUEEZE_read = false;
inline int SQUEEZE_nb_lines = 0;
inline std::array<Text256, MAX_SQUEEZE_LINES + 1> SQUEEZE_lines;

// CIF experiment items: the current ones and the ten device presets.
struct CIF_DEVICE_ITEMS {
  Text256 DIFFRN_measurement_device_type;   // 0
  Text256 DIFFRN_radiation_type;            // 1
  Text256 DIFFRN_radiation_source;          // 2
  Text256 DIFFRN_radiation_wavelength;      // 3
  Text256 DIFFRN_radiation_probe;           // 4
  Text256 DIFFRN_radiation_monochromator;   // 5
  Text256 DIFFRN_ambient_temperature;       // 6
  Text256 DIFFRACTION_source;               // 7
  Text256 DIFFRACTION_source_current;       // 8
  Text256 DIFFRACTION_source_voltage;       // 9
  Text256 RADIATION_wavelength;             // 10
  Text256 RADIATION_type;                   // 11
  Text256 RADIATION_source;                 // 12
  Text256 RADIATION_monochromator;          // 13
  Text256 RADIATION_probe;                  // 14
  Text256 MEASUREMENT_device;               // 15
  Text256 MEASUREMENT_device_type;          // 16
  Text256 MEASUREMENT_method;               // 17
  Text256 MEASUREMENT_detector;             // 18
  Text256 DIFFRACTION_detector_area;        // 19
  Text256 DIFFRN_measured_fraction_theta_full;  // 20
  Text256 DIFFRN_measured_fraction_theta_max;   // 21
  Text256 COMPUTING_data_collection;        // 22
  Text256 COMPUTING_cell_refinement;        // 23
  Text256 COMPUTING_data_reduction;         // 24
  Text256 COMPUTING_structure_solution;     // 25
  Text256 COMPUTING_structure_refinement;   // 26
  Text256 COMPUTING_molecular_graphics;     // 27
  Text256 COMPUTING_publication_material;   // 28
  Text256 COMPUTING_publication_material_2; // 29
};
// A device preset replaces only the device block, so that it never wipes the
// items the readers took over.
struct CIF_PARAMETER_TYPE : CIF_DEVICE_ITEMS {
  // Items taken over from input CIFs, the calculations and the settings,
  // named after their data names ("/" written "_"); "?" while unknown.  The
  // radiation texts of the report are the DIFFRN_radiation_* fields above.
  Text256 database_code_ICSD = "?", chemical_name_mineral = "?", audit_creation_method = "?";
  brtl::FString<32> exptl_crystal_description = "?", exptl_crystal_colour = "?";
  brtl::FString<32> exptl_crystal_density_meas = "?", exptl_crystal_density_diffrn = "?";
  brtl::FString<32> exptl_crystal_density_method = "?", exptl_crystal_F_000 = "?";
  Text256 cell_formula_units_Z = "?";
  brtl::FString<64> chemical_formula_sum = "?";
  Text256 chemical_formula_weight = "?";
  brtl::FString<64> cell_measurement_wavelength = "?", cell_measurement_temperature = "?";
  brtl::FString<64> cell_measurement_reflns_used = "?", cell_measurement_theta_min = "?";
  brtl::FString<64> cell_measurement_theta_max = "?";
  Text256 cell_length_a = "?", cell_length_b = "?", cell_length_c = "?";
  Text256 cell_angle_alpha = "?", cell_angle_beta = "?", cell_angle_gamma = "?", cell_volume = "?";
  Text256 exptl_absorpt_coefficient_mu = "?";
  Text256 diffrn_measurement_method = "?", diffrn_detector = "?";
  Text256 diffrn_reflns_av_R_equivalents = "?", diffrn_reflns_av_sigmaI_netI = "?", diffrn_reflns_number = "?";
  Text256 diffrn_reflns_limit_h_min = "?", diffrn_reflns_limit_h_max = "?";
  Text256 diffrn_reflns_limit_k_min = "?", diffrn_reflns_limit_k_max = "?";
  Text256 diffrn_reflns_limit_l_min = "?", diffrn_reflns_limit_l_max = "?";
  Text256 diffrn_reflns_theta_min = "?", diffrn_reflns_theta_max = "?", diffrn_reflns_theta_full = "?";
  Text256 reflns_number_total = "?", reflns_number_gt = "?", refine_ls_weighting_details = "?";
  Text256 reflns_Friedel_coverage = "?", reflns_Friedel_fraction_full = "?", reflns_Friedel_fraction_max = "?";
  Text256 computing_structure_refinement = "?";
  Text256 atom_sites_solution_primary = "?", atom_sites_solution_secondary = "?";
  Text256 atom_sites_solution_hydrogens = "?", refine_ls_hydrogen_treatment = "constr";
  Text256 refine_ls_extinction_method = "?", refine_ls_extinction_coef = "?";
  Text256 refine_ls_number_reflns = "?", refine_ls_number_parameters = "?", refine_ls_number_restraints = "?";
  Text256 refine_ls_R_factor_all = "?", refine_ls_R_factor_gt = "?";
  Text256 refine_ls_wR_factor_ref = "?", refine_ls_wR_factor_gt = "?";
  Text256 refine_ls_goodness_of_fit_ref = "?", refine_ls_restrained_S_all = "?";
  Text256 refine_ls_shift_su_max = "?", refine_ls_shift_su_mean = "?", refine_ls_abs_structure_Flack = "?";
  std::array<Text256, 5> refine_ls_abs_structure_details{"?"};
  int refine_ls_abs_structure_details_lines = 0;
  Text256 refine_diff_density_max = "?", refine_diff_density_min = "?", refine_diff_density_rms = "?";
  Text256 shelx_res_checksum = "?", shelx_hkl_checksum = "?", shelx_fab_checksum = "?";
  // Read by the structural report from the archive CIF.
  Text256 chemical_formula_moiety = "?";
  Text256 symmetry_cell_setting = "?", symmetry_space_group_name_HM = "?", symmetry_Int_Tables_number = "?";
  Text256 exptl_crystal_size_max = "?", exptl_crystal_size_mid = "?", exptl_crystal_size_min = "?";
  Text256 exptl_absorpt_correction_type = "?";
  Text256 exptl_absorpt_correction_T_min = "?", exptl_absorpt_correction_T_max = "?";
};
inline CIF_PARAMETER_TYPE CIF_PARAMETER;
inline CIF_PARAMETER_TYPE CIF_PARAMETER_APEX, CIF_PARAMETER_KCCD, CIF_PARAMETER_SUPERNOVA, CIF_PARAMETER_X2S;
inline CIF_PARAMETER_TYPE CIF_PARAMETER_XCALIBUR, CIF_PARAMETER_D8V_CU, CIF_PARAMETER_D8V_MO;
inline CIF_PARAMETER_TYPE CIF_PARAMETER_D8V_AG, CIF_PARAMETER_D8V, CIF_PARAMETER_CAD4;

// Software lines of the literature references by device: data collection,
// cell refinement, data reduction.
using COMPUTING_LINES = std::array<brtl::FString<80>, 3>;
inline COMPUTING_LINES COMPUTING_EVAL, COMPUTING_DENZO, COMPUTING_APEX, COMPUTING_X2S, COMPUTING_SUPERNOVA;
inline COMPUTING_LINES COMPUTING_XCALIBUR, COMPUTING_D8V_CU, COMPUTING_D8V_MO, COMPUTING_D8V, COMPUTING_CAD4;

// The measurement texts.
inline brtl::FString<64> DEVICE_temperature;  // measurement temperature as written
inline brtl::FString<64> WAVELENGTH_text;     // the wavelength in 10 characters, 5 decimals

// Reference blocks of the structure programs: a name and 28 lines ("?" when
// not used).
struct PROGRAM_REFERENCES_TYPE {
  brtl::FString<16> name;
  std::array<Text256, 29> lines;             // 1 to 28
};
inline PROGRAM_REFERENCES_TYPE SHELX_REFERENCES, SIR_REFERENCES, SUPERFLIP_REFERENCE;
// Absorption corrections.
inline brtl::FString<32> SADABS_program;
inline brtl::FString<80> SADABS_CORRECTION_TYPE;
inline std::array<Text256, 13> SADABS_REFERENCES;     // 1 to 12
inline std::array<int, 2> SADABS_counters{};
inline std::array<brtl::FString<80>, 8> CRYSALIS_ABSORPTION;  // 1 to 7
// Values read from a SADABS or TWINABS output file.
struct SADABS_VALUES_TYPE {
  std::array<Text256, 3> texts;              // file names and point group
  std::array<Text256, 51> lines;             // 1 to 50: output kept for the CIF
  int nb_refl = 0, nb_obs = 0, nb_twin_components = 0, nb_lines = 0;
  float Tmin = 0, Tmax = 0, ratio = 0;
  float wR2_initial = 0, wR2_final = 0, muR = 0;
  float rejected_count = 0, rejected_fraction = 0;
  float Rint_all = 0, Rint_3sig = 0;
  brtl::FString<32> hkl_format;
};
inline SADABS_VALUES_TYPE SADABS_VALUES;

// Copies preset 1 into the current CIF experiment items and traces them.
void CIF_DEFAULT_VALUES();

}  // namespace CIF_MODULE

// ---------------------------------------------------------------------------
// The numbered list of transformation matrices: 36 built-in ones, then the six
// user matrices of the settings file.
namespace MATRIX_LIST_MODULE {

inline constexpr int BUILTIN_MATRIX_COUNT = 36;
inline constexpr int MAX_USER_MATRICES = 6;
inline constexpr int TRANSF_MATRIX_COUNT = BUILTIN_MATRIX_COUNT + MAX_USER_MATRICES;
// Row i gives the i-th new basis vector in terms of a, b, c.
inline std::array<Mat3f, TRANSF_MATRIX_COUNT + 1> TRANSF_MATRIX{};
inline std::array<Text256, TRANSF_MATRIX_COUNT + 1> TRANSF_MATRIX_text;
// Lattice letter after the transformation and a blank, or ".." when it is kept.
inline std::array<brtl::FString<2>, TRANSF_MATRIX_COUNT + 1> TRANSF_MATRIX_lattice;
inline std::array<Text256, MAX_USER_MATRICES + 1> USER_MATRIX_name;
inline int USER_MATRIX_count = 0;

// User matrix N (1 to 6) is entry 36 + N of the list.
inline Mat3f& USER_MATRIX(int N) { return TRANSF_MATRIX[static_cast<std::size_t>(BUILTIN_MATRIX_COUNT + N)]; }

}  // namespace MATRIX_LIST_MODULE

// ---------------------------------------------------------------------------
// The user (experimenter).
namespace USER_MODULE {

inline Text256 USER_name, USER_first_name, USER_initials, USER_address, USER_email, USER_web;
inline Text256 USER_team, USER_orcid, USER_CSD_affiliation, USER_CSD_country;
inline Text256 USER_address_part_1, USER_address_part_2;

}  // namespace USER_MODULE

// ---------------------------------------------------------------------------
// Outside applications named by the settings.
namespace EXTERNAL_APPLICATIONS_MODULE {

inline Text256 EDITOR, BROWSER, WORD, PDFLATEX;
inline bool EDITOR_exist = false, BROWSER_exist = false, WORD_exist = false, PDFLATEX_exist = false;

}  // namespace EXTERNAL_APPLICATIONS_MODULE

// ---------------------------------------------------------------------------
// Plot-point arrays of the plot files written for the plotting program
// (general job state, kept apart from the scalars above for clarity).
namespace TESSOR_MODULE {

inline Array1<float> PGF_data_X, PGF_data_Y;
inline Array1<int> PGF_data_h, PGF_data_k, PGF_data_l;
inline Array1<brtl::FString<64>> PGF_data_string;

// Gives the six plot-point arrays max(n, 0) elements.
void ALLOCATE_PGF_DATA_ARRAYS(int n);
// Releases the plot-point arrays that are allocated.
void DEALLOCATE_PGF_DATA_ARRAYS();

}  // namespace TESSOR_MODULE

// ---------------------------------------------------------------------------
// The reflection file of the job: its name and kind, the reading options, the
// counters of the reading, the sort and shell requests and the twin-file
// options.  Start values in TESSOR_INIT; the FILE keyword resets the file's
// options and empties both request lists.
namespace HKL_MODULE {

inline Text256 HKL_out_name;                  // the SHELX-layout copy written while reading
inline bool keyword_FILE = false;             // a reflection file has been named
// Kind of the file, from its extension (one at most is set).
inline bool input_HKL = false, input_CIF_HKL = false, input_RAW = false, input_M91 = false;
inline bool input_M95 = false, input_INT = false, input_COL = false;
inline bool input_FINAL_Y = false;          // a final.y file (extension ".y"), converted first
// Reading options of FILE.
inline bool hkl_free_format = false;          // FREE
inline bool keep_neg_F2 = false;              // intensities below 0.00001 stay as read (GEN clears it)
inline bool HKL_plot = false;                 // PLOT
inline bool create_P4P = false;               // EXTRACT_P4P, CREATE_P4P
inline bool OUT_n = false;                    // OUT_n: every n-th reflection read is listed
inline int OUT_n_step = 0;
inline bool MAX_n = false;                    // MAX_n, MAX_ALL: list of the most intense reflections
inline bool cos_dir_present = false;          // the reflections carry direction cosines
inline long long HKL_file_size = 0;           // bytes
inline int mark_every = 100;                  // reflections per progress mark
// Counters of the reading and of the last sort or shell pass.
inline int n_ref_2 = 0, n_ref_3 = 0, n_ref_neg = 0;
inline int n_ref_kept = 0, n_ref_excluded = 0;
// The head block of an .m95 file, repeated in its sorted files.
inline int n_import_report_lines = 0;
inline std::array<Text256, 9> import_report_line;
// The three head lines of an .int file (its title, the format of its
// reflection lines and its wavelength), repeated in its sorted files.
inline std::array<Text256, 3> int_head_line;

// Sort and shell requests (SORT, SHELL), numbered from 1.
inline constexpr int MAX_SORT_REQUESTS = 100;
inline int nb_sort = 0, nb_shell = 0;
inline std::array<brtl::FString<6>, MAX_SORT_REQUESTS + 1> sort_type, shell_type;
inline std::array<bool, MAX_SORT_REQUESTS + 1> sort_plot{}, sort_out{}, shell_plot{};
inline std::array<int, MAX_SORT_REQUESTS + 1> sort_out_n{};
inline std::array<float, MAX_SORT_REQUESTS + 1> shell_min{}, shell_max{};
inline std::array<bool, MAX_SORT_REQUESTS + 1> shell_limits_given{};  // the request carries its limits
inline bool shell_limits = false;             // the last SHELL gave limits
inline bool shell_out = false;                // the last SHELL had OUT
// Output names of the five criteria and their extension.
inline Text256 sort_file_d, sort_file_stl, sort_file_theta, sort_file_int, sort_file_isig;
inline brtl::FString<4> sort_file_ext;

// Twin (HKLF 5) files: options of READ_HKLF5 and the result of its reading.
inline bool HKLF5_cluster_list = false, HKLF5_analysis = false, HKLF5_analysis_list = false;
inline bool HKLF5_NOR = false;
inline bool HKLF5_read_ok = false;            // the last twin file was read to its end line
inline int HKLF5_n_lines = 0;                  // its data lines (the reflections held keep their count)
// The two files of HKL_DIFF.
inline Text256 HKL_diff_file_1, HKL_diff_file_2;

}  // namespace HKL_MODULE

// ---------------------------------------------------------------------------
// Element listings: the choices of the last element-data keyword and the
// load flags of the built-in neutron and X-ray data.
namespace ELEMENT_DATA_MODULE {

inline constexpr int MAX_MENDEL_ARGS = 20;
inline std::array<brtl::FString<4>, MAX_MENDEL_ARGS + 1> MENDEL_ARGS;
inline int MENDEL_ARG_COUNT = 0;              // elements to list (a trailing PLOT not counted)
inline bool MENDEL_PLOT = false;
inline brtl::FString<4> MAG_ION, SHANNON_ION; // prefix queries; blank: every line
inline bool NEUTRON_DATA_PLOT = false, NEUTRON_DATA_PLOT_ALL = false;
inline bool RE_NUCLIDE_WANTED = false;
inline std::array<bool, 15> RE_CHOSEN{};      // by rare-earth table 1 to 14
inline int RE_NUCLIDE_INDEX = 0, RE_POINT_COUNT = 0;
inline brtl::FString<12> RE_NUCLIDE_LABEL;
inline bool XRAY_DATA_PLOT = false, DENSITY_DATA_PLOT = false, RADIUS_DATA_PLOT = false;
inline bool WEIGHT_DATA_PLOT = false;
inline Text256 PGF_FILE_NAME;                 // the plot file being written
// The built-in tables filled since the last start or reset.
inline bool NEUTRON_DATA_LOADED = false, XRAY_DATA_LOADED = false;

}  // namespace ELEMENT_DATA_MODULE

// ---------------------------------------------------------------------------
// Geometry requests: the label lists of the distance, difference, angle and
// centroid keywords and where the label resolver leaves its coordinates.
// Labels are kept whole (an atom label of 16 characters and a symmetry
// suffix), upper case, blank-padded.
namespace GEOMETRY_MODULE {

using GeomLabel = brtl::FString<32>;
inline constexpr int MAX_DIST_PAIRS = 500;
inline constexpr int MAX_BARY_GROUPS = 100;
inline constexpr int MAX_BARY_LABELS = 500;

inline int DIST_PAIR_COUNT = 0;
inline std::array<GeomLabel, MAX_DIST_PAIRS + 1> DIST_ATOM_1, DIST_ATOM_2;
inline bool DIST_MULT_ON = false, DIST_PLUS_ON = false, DIST_DHA_ON = false;
inline int DIFF_PAIR_COUNT = 0;
inline std::array<GeomLabel, MAX_DIST_PAIRS + 1> DIFF_ATOM_1, DIFF_ATOM_2;
inline bool DIFF_REQUESTED = false;
// One angle set: three labels and "ZZZ", or four labels (two bonds).
inline int ANG_COUNT = 0;
inline std::array<GeomLabel, 2> ANG_ATOM_1, ANG_ATOM_2, ANG_ATOM_3, ANG_ATOM_4;
// Centroid groups: every BARY line adds one for the rest of the run.
inline int BARY_GROUP_COUNT = 0;
inline std::array<int, MAX_BARY_GROUPS + 1> BARY_GROUP_SIZE{};
inline std::array<std::vector<GeomLabel>, MAX_BARY_GROUPS + 1> BARY_LABELS;  // 1-based within a group
inline bool BARY_REQUESTED = false;
// Coordinates found by the last successful label look-up.
inline brtl::Vec3f LABEL_COORD{};
// The squared distance or scalar product computed last (A2).
inline float SCALAR_PRODUCT_VALUE = 0.0f;
// Vector pairs of DIR_ANG and REC_ANG (first and second vector).
inline constexpr int MAX_VECTOR_PAIRS = 50;
inline int DIR_ANG_COUNT = 0, REC_ANG_COUNT = 0;
inline std::array<std::array<brtl::Vec3f, 2>, MAX_VECTOR_PAIRS + 1> DIR_ANG_VECTORS{}, REC_ANG_VECTORS{};
inline bool DIR_ANG_REQUESTED = false, REC_ANG_REQUESTED = false;
// Mean planes: up to 20 labels each.
inline constexpr int MAX_PLANES = 500;
inline constexpr int MAX_PLANE_LABELS = 20;
inline int PLANE_COUNT = 0;
inline std::array<int, MAX_PLANES + 1> PLANE_ATOM_COUNT{};
inline std::array<std::array<GeomLabel, MAX_PLANE_LABELS + 1>, MAX_PLANES + 1> PLANE_LABELS;
inline bool PLANE_REQUESTED = false;
// The Tolman set: metal, centred atom, three ligands; their radii (-1: from the table).
inline int TOLMAN_COUNT = 0;
inline std::array<GeomLabel, 6> TOLMAN_LABELS;
inline std::array<float, 4> TOLMAN_VDW{};
inline bool TOLMAN_VDW_GIVEN = false, TOLMAN_REQUESTED = false;
// The connectivity request of CONN (the distance limits are CONN_dmin and
// CONN_dmax; SHAPE_INPUT is its SHAPE option) and the BVPAR lines.
inline bool CONN_ALL = false, CONN_ALL_SPECIES = false, CONN_ONLY_SPECIES = false, CONN_SELF = false;
inline bool CONN_ANGLES = false, CONN_CONDENSED = false;
inline bool CONN_BVS = false, CONN_VOLUME = false, CONN_EXCLUDE_ON = false, CONN_LIGAND_ON = false;
inline bool CONN_BOND_DISTRIBUTIONS = false;
inline GeomLabel CONN_ATOM_LABEL, CONN_SPECIES, CONN_EXCLUDED, CONN_LIGAND;
inline int CONN_CIF_BOND_COUNT = 0;            // bonds kept for the CIF rows
inline bool CONN_REQUESTED = false;
// The label (whole) of the central atom of the last connectivity calculation
// of the run that found its atom; empty when none did.  A scene's POLY
// line names it.
inline std::string CONN_CENTRE_LABEL;
inline constexpr int MAX_BVPAR_LINES = 15;
inline int BVPAR_COUNT = 0;
inline std::array<brtl::FString<80>, MAX_BVPAR_LINES + 1> BVPAR_LINES;
// CIF bond rows of the last coordination polyhedron or connectivity listing
// (132 characters each), and the angle rows of the listing.
inline std::vector<brtl::FString<132>> CONN_CIF_LINES;
inline std::vector<brtl::FString<132>> CONN_CIF_ANGLE_LINES;
// Species of the connectivity centre, and the atoms that an ALL_x request
// has marked (they stay marked for the run).
inline brtl::FString<9> CONN_CENTRE_SPECIES;
inline std::array<bool, ATOME_MODULE::MAX_ATOMS + 1> ATOM_SELECTED{};
// WRITE_CELL and WC: the cell listing is asked for, in its Cartesian form
// (the full metric report) when CELL_CART_LISTING is set.
inline bool WRITE_CELL_REQUESTED = false, CELL_CART_LISTING = false;

}  // namespace GEOMETRY_MODULE

using namespace TESSOR_MODULE;
using namespace HKL_MODULE;
using namespace PATTERN_PROFILE_MODULE;
using namespace ATOME_MODULE;
using namespace WAVELENGTH_MODULE;
using namespace SHELX_MODULE;
using namespace CIF_MODULE;
using namespace MATRIX_LIST_MODULE;
using namespace USER_MODULE;
using namespace EXTERNAL_APPLICATIONS_MODULE;
using namespace ELEMENT_DATA_MODULE;
using namespace GEOMETRY_MODULE;

// Other names of the job state.
//
// Parts of the calculator written at different times name the same variable
// differently.  Each such name is a reference to the one variable above and
// never a second copy; every area of the calculator adds its names to its own
// group below (groups kept apart so that each area edits only its own).  A
// name is declared once: an area that needs a name another group declares
// uses it from there.
//
// -- settings, modes and program information --
inline bool& EXPERT_MODE = Expert_mode;
inline bool& details_on_screen = SHOW_DETAILS;
inline bool& details_output_on = SHOW_DETAILS;
inline bool& expert_mode = Expert_mode;
inline bool& debug_mode = DEBUG_mode;
inline bool& debug_level_1 = DEBUG_level_1;
inline bool& debug_level_2 = DEBUG_level_2;
inline bool& debug_level_3 = DEBUG_level_3;
inline bool& Include_SQUEEZE = include_squeeze;
// -- structure input (QBF keywords, SHELX, PCR and CEL files) --
inline UNIT_CELL_TYPE& CELL_PARAM = UNIT_CELL;
inline UNIT_CELL_TYPE& CELL_PARAM_ESD = UNIT_CELL;
inline bool& CELL_KNOWN = keyword_CELL;
inline bool& CELL_ESD_KNOWN = keyword_CELL_ESD;
inline bool& WAVE_KNOWN = keyword_WAVE;
inline bool& SPGR_KNOWN = keyword_SPGR;
inline bool& Z_KNOWN = keyword_ZUNIT;
inline bool& QVEC_KNOWN = keyword_QVEC;
inline bool& SUPERCELL_KNOWN = keyword_SUPERCELL;
inline bool& SIZE_KNOWN = keyword_SIZE;
inline bool& ANODE_KNOWN = XRAY_ANODE_given;
inline bool& X_RAYS_BEAM = beam_xrays;
inline bool& NEUTRONS_BEAM = beam_neutrons;
inline bool& ELECTRONS_BEAM = beam_electrons;
inline bool& BEAM_KNOWN = keyword_BEAM;
inline bool& ENERGY_KNOWN = keyword_ENERGY;
inline bool& KEYBOARD_INPUT = keyboard_input;
inline bool& CIF_OUTPUT = ACTA_MODE;
inline bool& HKLF4_FLAG = INS_HKLF4;
inline bool& HKLF5_FLAG = INS_HKLF5;
inline float& LOCK_WAVE_VALUE = LOCK_wave_value;
inline BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& CURRENT_SPACE_GROUP = SPG;
inline BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& CURRENT_CELL = CRYSTAL_CELL;
inline auto& SPACE_GROUP_SYMBOL = SPG_SYMBOL;
inline brtl::FString<80>& MAIN_TITLE = JOB_TITLE;
inline bool& DETAILS_ON = SHOW_DETAILS;
inline std::array<XRAY_ANODE_TYPE, XRAY_ANODE_COUNT + 1>& ANODE_RECORDS = XRAY_ANODE;
inline std::array<brtl::FString<4>, MAX_ATOMS + 1>& ATOM_TYPE_SYMBOL = ATOM_SYMBOL;
inline std::array<brtl::FString<5>, MAX_ATOMS + 1>& ATOM_ADP_KIND_TEXT = ATOM_ADP_TYPE;
inline std::array<std::array<float, 6>, MAX_ATOMS + 1>& ATOM_ANISO = ATOM_ADP;
inline std::array<int, 3>& SUPERCELL = SUPERCELL_MULT;
inline int& DENSITY_Z = Z_UNIT;
inline constexpr int ATOM_LIMIT = MAX_ATOMS;
inline bool& NO_DETAILS_ALWAYS = no_details;
inline std::string& CURRENT_KEYWORD = keyword;
inline std::string& ARG_STRING = arg_line;
inline std::array<std::string, 20>& ARG_LIST = arg_string;
inline std::array<float, 10>& WORK_REALS = var;
inline bool& UNKNOWN_QBF_KEYWORD = not_library_keyword;
inline bool& UNKNOWN_KEYWORD = unknown_keyword;
// The U_ij, B_ij and beta_ij flags of the displacement kind.
inline bool& ADP_KIND_UIJ = THERM_UIJ;
inline bool& ADP_KIND_BIJ = THERM_BIJ;
inline bool& ADP_KIND_BETA = THERM_BETA;
// -- cell, space group and symmetry --
inline UNIT_CELL_TYPE& unit_cell = UNIT_CELL;
inline bool& cell_defined = keyword_CELL;
inline bool& cell_esd_known = keyword_CELL_ESD;
inline BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& crystal_cell = CRYSTAL_CELL;
inline brtl::FString<64>& crystal_system = CRYSTAL_SYSTEM;
inline brtl::FString<2>& bravais_lattice = LATTICE_SYMBOL;
inline BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& space_group = SPG;
inline auto& space_group_symbol = SPG_SYMBOL;
inline int& nb_atoms = ATOM_COUNT;
inline int& nb_symm_op = SYMM_OP_COUNT;
inline std::array<std::array<brtl::FString<12>, 3>, MAX_SYMM_OPS + 1>& symm_op_text = SYMM_OP_XYZ;
inline std::array<Mat3f, MAX_SYMM_OPS + 1>& symm_op_rot = SYMM_OP_ROT;
inline std::array<brtl::Vec3f, MAX_SYMM_OPS + 1>& symm_op_trans = SYMM_OP_TRANS;
inline bool& symm_op_given = SYMM_KNOWN;
inline bool& symm_op_text_form = SYMM_AS_TEXT;
inline bool& symm_op_matrix_form = SYMM_AS_MATRIX;
inline float& transf_matrix_det = MATRIX_DETERMINANT;
inline brtl::Vec3f& modulation_vector = QVEC;
inline bool& modulation_vector_given = keyword_QVEC;
inline bool& star_k_on = STAR_K_REQUESTED;
inline bool& star_k_own_on = STAR_K_OWN_ROUTINE;
inline bool& screen_output_on = ON_SCREEN;
inline bool& cif_output_on = ACTA_MODE;
inline bool& input_pcr_file = INPUT_PCR;
inline bool& input_ins_file = INPUT_INS;
inline std::array<brtl::FString<16>, MAX_ATOMS + 1>& atom_label = ATOM_LABEL;
inline std::array<brtl::FString<4>, MAX_ATOMS + 1>& atom_type = ATOM_SYMBOL;
inline std::array<brtl::Vec3f, MAX_ATOMS + 1>& atom_coord = ATOM_COORD;
inline std::array<float, MAX_ATOMS + 1>& atom_biso = ATOM_BISO;
inline std::array<float, MAX_ATOMS + 1>& atom_occ = ATOM_OCC;
inline std::array<int, MAX_ATOMS + 1>& atom_mult = ATOM_MULT;
inline int& shelx_latt = SHELX_LATT;
inline bool& list_sg_centric = LIST_SG_CENTRIC;
inline bool& list_sg_acentric = LIST_SG_ACENTRIC;
inline bool& list_sg_enantio = LIST_SG_ENANTIOMORPHIC;
inline bool& list_sg_chiral = LIST_SG_CHIRAL;
inline bool& list_sg_polar = LIST_SG_POLAR;
inline bool& list_sg_mult = LIST_SG_MULT;
// -- reciprocal space and chemistry --
inline bool& wavelength_defined = keyword_WAVE;
inline float& wavelength = WAVELENGTH;
inline bool& beam_defined = keyword_BEAM;
inline bool& anode_known = XRAY_ANODE_given;
inline std::array<XRAY_ANODE_TYPE, XRAY_ANODE_COUNT + 1>& anode_table = XRAY_ANODE;
inline int& nb_hkl = HKL_COUNT;
inline std::array<brtl::Vec3f, MAX_HKL_REQUESTS + 1>& hkl_list = HKL_LIST;
inline bool& theta_computed = THETA_DONE;
inline bool& hkl_file_read = HKL_FILE_KNOWN;
inline int& nb_chem_species = SPECIES_COUNT;
inline std::array<brtl::FString<6>, MAX_SPECIES + 1>& chem_species_label = SFAC_TYPES;
inline std::array<float, MAX_SPECIES + 1>& formula_content = CHEM_CONTENT;
inline std::array<float, MAX_SPECIES + 1>& cell_content = SFAC_UNITS;
inline bool& chem_formula_defined = CHEM_KNOWN;
inline bool& chem_species_identified = SPECIES_IDENTIFIED;
inline float& z_unit = Z_UNIT_REAL;
inline int& z_unit_integer = Z_UNIT;
inline float& molecular_weight = MOLECULE_WEIGHT;
inline int& nb_electrons = MOLECULE_ELECTRONS;
inline float& calculated_density = MOLECULE_DENSITY;
inline brtl::FString<64>& molecular_formula_text = MOLECULE_FORMULA;
inline float& unit_cell_volume = UNIT_CELL.volume;
inline brtl::Vec3f& crystal_size = CRYSTAL_SIZE;
inline bool& crystal_size_defined = keyword_SIZE;
inline bool& absorption_requested = MU_REQUESTED;
// -- diffractometer files --
inline Text256& ABS_FILE_NAME = ABS_file_name;
inline Text256& RAW_FILE_NAME = RAW_file_name;
inline Text256& HKL_FILE_NAME = HKL_file_name;
inline bool& TWINABS_MODE = twinned_data;
inline bool& TWIN_HKLF4 = HKLF4_twin;
inline brtl::FString<32>& HKL_FORMAT = hkl_format;
// -- element data --
inline bool& NEUTRON_TABLES_DEFINED = NEUTRON_DATA_LOADED;
inline bool& XRAY_TABLES_DEFINED = XRAY_DATA_LOADED;
inline int& RE_SELECTED = RE_NUCLIDE_INDEX;
inline int& RE_SELECTED_NROWS = RE_POINT_COUNT;
inline brtl::FString<12>& RE_SELECTED_NAME = RE_NUCLIDE_LABEL;
inline Text256& VIREO_EXE = Vireo_exe;
// -- geometry --
inline int& nb_dist_pairs = DIST_PAIR_COUNT;
inline std::array<GeomLabel, MAX_DIST_PAIRS + 1>& dist_atom_1 = DIST_ATOM_1;
inline std::array<GeomLabel, MAX_DIST_PAIRS + 1>& dist_atom_2 = DIST_ATOM_2;
inline bool& dist_mult_on = DIST_MULT_ON;
inline bool& dist_plus_on = DIST_PLUS_ON;
inline bool& dist_dha_on = DIST_DHA_ON;
inline float& dist_mult_factor = DIST_MULT_factor;
inline float& dist_plus_value = DIST_PLUS_value;
inline float& dist_dha_value = DIST_DHA_distance;
inline float& conn_dmin = CONN_dmin;
inline float& conn_dmax = CONN_dmax;
inline int& nb_diff_pairs = DIFF_PAIR_COUNT;
inline std::array<GeomLabel, MAX_DIST_PAIRS + 1>& diff_atom_1 = DIFF_ATOM_1;
inline std::array<GeomLabel, MAX_DIST_PAIRS + 1>& diff_atom_2 = DIFF_ATOM_2;
inline bool& diff_on = DIFF_REQUESTED;
inline int& nb_ang_entries = ANG_COUNT;
inline std::array<GeomLabel, 2>& ang_atom_1 = ANG_ATOM_1;
inline std::array<GeomLabel, 2>& ang_atom_2 = ANG_ATOM_2;
inline std::array<GeomLabel, 2>& ang_atom_3 = ANG_ATOM_3;
inline std::array<GeomLabel, 2>& ang_atom_4 = ANG_ATOM_4;
inline int& nb_bary_lists = BARY_GROUP_COUNT;
inline std::array<int, MAX_BARY_GROUPS + 1>& bary_list_count = BARY_GROUP_SIZE;
inline std::array<std::vector<GeomLabel>, MAX_BARY_GROUPS + 1>& bary_labels = BARY_LABELS;
inline bool& bary_on = BARY_REQUESTED;
inline brtl::Vec3f& label_coord = LABEL_COORD;
inline float& scalar_product = SCALAR_PRODUCT_VALUE;
inline int& nb_dir_ang_pairs = DIR_ANG_COUNT;
inline int& nb_rec_ang_pairs = REC_ANG_COUNT;
inline std::array<std::array<brtl::Vec3f, 2>, MAX_VECTOR_PAIRS + 1>& dir_ang_vectors = DIR_ANG_VECTORS;
inline std::array<std::array<brtl::Vec3f, 2>, MAX_VECTOR_PAIRS + 1>& rec_ang_vectors = REC_ANG_VECTORS;
inline int& nb_planes = PLANE_COUNT;
inline std::array<int, MAX_PLANES + 1>& plane_nb_atoms = PLANE_ATOM_COUNT;
inline std::array<std::array<GeomLabel, MAX_PLANE_LABELS + 1>, MAX_PLANES + 1>& plane_atom_labels = PLANE_LABELS;
inline int& nb_tolman = TOLMAN_COUNT;
inline std::array<GeomLabel, 6>& tolman_labels = TOLMAN_LABELS;
inline std::array<float, 4>& tolman_vdw = TOLMAN_VDW;
inline bool& tolman_vdw_given = TOLMAN_VDW_GIVEN;
inline bool& tolman_defined = TOLMAN_REQUESTED;
inline bool& conn_all = CONN_ALL;
inline bool& conn_all_species = CONN_ALL_SPECIES;
inline bool& conn_only_species = CONN_ONLY_SPECIES;
inline bool& conn_self = CONN_SELF;
inline bool& conn_angles = CONN_ANGLES;
inline bool& conn_condensed = CONN_CONDENSED;
inline bool& conn_bvs = CONN_BVS;
inline bool& conn_shape = SHAPE_INPUT;
inline bool& conn_volume = CONN_VOLUME;
inline bool& conn_exclude_on = CONN_EXCLUDE_ON;
inline bool& conn_ligand_on = CONN_LIGAND_ON;
inline bool& conn_bond_distributions = CONN_BOND_DISTRIBUTIONS;
inline GeomLabel& conn_atom_label = CONN_ATOM_LABEL;
inline GeomLabel& conn_species = CONN_SPECIES;
inline GeomLabel& conn_excluded = CONN_EXCLUDED;
inline GeomLabel& conn_ligand = CONN_LIGAND;
inline bool& conn_on = CONN_REQUESTED;
inline int& nb_bvpar = BVPAR_COUNT;
inline std::array<brtl::FString<80>, MAX_BVPAR_LINES + 1>& bvpar_lines = BVPAR_LINES;
inline std::vector<brtl::FString<132>>& conn_lines = CONN_CIF_LINES;
inline std::vector<brtl::FString<132>>& conn_angle_lines = CONN_CIF_ANGLE_LINES;
inline brtl::FString<9>& conn_atom_species = CONN_CENTRE_SPECIES;
inline std::array<bool, MAX_ATOMS + 1>& atom_selected = ATOM_SELECTED;
inline bool& keep_work_files = Keep_vantle_out;
// -- structure factors and patterns --
inline float& PAT_SIZE = particle_sizes;
inline float& PAT_STRAIN = strains;
inline bool& PAT_SIZE_KNOWN = size_broadening;
inline bool& PAT_SIZE_Y_KNOWN = size_Y_given;
inline bool& PAT_STRAIN_KNOWN = strain_broadening;
inline bool& PAT_STRAIN_U_KNOWN = strain_U_given;
inline brtl::FString<6>& PAT_PROFILE_NAME = profile_function;
inline bool& PLOT_PRF = plot_PRF;
inline float& PDP_WAVE = pdp_wave;
inline bool& PDP_CU = pdp_cu;
inline bool& CREATE_PAT_PRF_FLAG = create_PAT_PRF;
inline bool& DEBUG_ON = DEBUG_mode;
inline float& CELL_VOLUME = UNIT_CELL.volume;
inline int& ATOM_OCC_TYPE = atom_occ_type;
inline Text256& PROGRAM_VERSION = TESSOR_version;
// -- reflection files --
inline int& hkl_reflections = Max_ref;
inline int& nb_scans = MAX_scans;
inline bool& on_screen = ON_SCREEN;
inline bool& keyword_ACTA = ACTA_MODE;
inline bool& HKL_data_read = HKL_FILE_KNOWN;
inline bool& status_ok = FILE_READ_OK;
inline bool& Theta_computed = THETA_DONE;
inline int& MAX_n_count = LIST_HKL_MAX;
inline Text256& PGF_file_name = PGF_FILE_NAME;
// -- reflection analysis --
inline float& I_sig_min = SEARCH_I_sig;
// -- matrices and transformations --
inline brtl::Mat3f& transf_matrix = current_matrix;
inline bool& transf_matrix_integral = MATRIX_INTEGRAL;
inline bool& update_cell = Update_parameters;
inline bool& update_parameters = Update_parameters;
inline std::array<Mat3f, TRANSF_MATRIX_COUNT + 1>& matrix_list = TRANSF_MATRIX;
inline std::array<Text256, TRANSF_MATRIX_COUNT + 1>& matrix_list_label = TRANSF_MATRIX_text;
inline std::array<brtl::FString<2>, TRANSF_MATRIX_COUNT + 1>& matrix_list_lattice = TRANSF_MATRIX_lattice;
inline int& user_matrix_count = USER_MATRIX_count;
inline bool& UB_defined = UB_KNOWN;
// -- CIF reading --
inline brtl::FString<80>& main_title = JOB_TITLE;
inline bool& keyword_SPGR_INFO = SPGR_LISTING_SWITCHES[1];
inline bool& iso_ADP_only = ALL_ISOTROPIC;
inline bool& keyword_UIJ = THERM_UIJ;
inline bool& keyword_BIJ = THERM_BIJ;
inline bool& keyword_BETAIJ = THERM_BETA;
inline int& nb_atom = ATOM_COUNT;
inline int& nb_atoms_type = SPECIES_COUNT;
inline std::array<brtl::FString<6>, MAX_SPECIES + 1>& SFAC_type = SFAC_TYPES;
inline std::array<float, MAX_ATOMS + 1>& atom_occ_mult = ATOM_OCC;
inline CIF_PARAMETER_TYPE& CIF_parameter = CIF_PARAMETER;
inline Text256& CIF_atom_sites_solution_primary = CIF_PARAMETER.atom_sites_solution_primary;
inline Text256& CIF_atom_sites_solution_secondary = CIF_PARAMETER.atom_sites_solution_secondary;
inline Text256& CIF_atom_sites_solution_hydrogens = CIF_PARAMETER.atom_sites_solution_hydrogens;
inline Text256& CIF_refine_ls_hydrogen_treatment = CIF_PARAMETER.refine_ls_hydrogen_treatment;
inline brtl::FString<64>& CIF_cell_measurement_theta_min = CIF_PARAMETER.cell_measurement_theta_min;
inline brtl::FString<64>& CIF_cell_measurement_theta_max = CIF_PARAMETER.cell_measurement_theta_max;
inline brtl::FString<64>& CIF_cell_measurement_reflns_used = CIF_PARAMETER.cell_measurement_reflns_used;
// -- the first SHELXL input of a solution --
inline bool& CREATE_INS_GET_SAMPLE_ID = get_sample_ID;
inline float& CREATE_INS_TEMPERATURE = temperature;
inline float& CREATE_INS_U_THRESHOLD = U_threshold;
inline Text256& JOB_NAME = INS_sample_ID;
// -- CIF listings --
inline Text256& CIF_file_name = CIF_FILE_NAME;
inline bool& keyword_read_CIF = CIF_FILE_KNOWN;

// Start values of the job state and of every setting (run at start-up, before
// the settings file is read, and by each reset).
void TESSOR_INIT();
// Empties the current space group.
void SPG_INIT();
// Fills the list of transformation matrices (the user entries become the
// identity until the settings file is read again).
void DEF_TRANSFORMATION_MATRIX();

}  // namespace tessor
