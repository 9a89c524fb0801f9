// The keyword side of the matrix requests: MATRIX and USER_MAT with their
// transformation sequence, the matrix list and the series of fixed matrices.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_transf.h"
#include "tessor_writers.h"
#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Geometry_SXTAL_frames.h"

namespace tessor {

namespace {

// Keyword words are numbered from 1 here while arg_string starts at 0, so i must be at least 1.
// The trimmed copy carries no padding, which lets the callers compare whole words.
std::string arg(int i) { return std::string(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)])); }
// The cut stops at the end of s, so a word shorter than the prefix compares unequal and an empty
// word is no error.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Argument i read as p/q or a decimal.  A word that is a number but for a
// character pasted into it ("0°", "−1") is refused with the keyword's
// place and sets `refused`: read as no number, it left its element as it
// was, or the whole request undone, without a word.
bool element(std::string_view keyword, int i, float& v, bool& refused) {
  // Three outcomes: a value read gives true; a word that is no number at all gives false in
  // silence; a spoilt number gives false after a message, with refused set. The flag is only ever
  // set here, so the caller must clear it before each call.
  const std::string w = arg(i);
  if (read_fraction_or_number(w, v)) return true;
  // A number spoilt by a letter ("0.l" for 0.1) is refused as a pasted
  // character is: the element would be left out without a word.
  std::string why = brtl::bounds::pasted_in_number(w);
  if (why.empty() && brtl::bounds::spoilt_number(w)) why = brtl::bounds::no_number(w);
  if (why.empty()) return false;
  WRITE_INFO("");
  WRITE_INFO("  ! " + std::string(keyword) + ": a value cannot be read as a number: " + why + " !");
  WRITE_INFO("");
  WHERE_IN_KEYWORD_FILE();
  refused = true;
  return false;
}

// The elements of a transformation matrix given as numbers: a coordinate
// bound (integers and simple fractions in practice).
constexpr double max_matrix_element = max_fractional_coordinate;
// The elements of an orientation matrix are reciprocal lengths (1/A): the
// reciprocal axis of a 0.1 A cell edge is 10 1/A long.
constexpr double max_ub_element = 10.0;

// What is wrong with the direct cell an orientation matrix gives; empty
// when it is a cell the job can take.
std::string ub_cell_fault(const brtl::Mat3f& ub) {
  // The direct cell is worked out from the matrix first and judged by cell_values_fault, so the
  // limits are those of a cell and not of the matrix elements.
  std::array<float, 6> cell{};
  BRTL_Geometry_SXTAL::Write_UB_Cell_Info(ub, std::nullopt, &cell, nullptr);
  const std::string fault = cell_values_fault(cell);
  // The six cell values are put in front of the reason only when all are finite; with an infinite
  // or undefined value the reason stands alone.
  if (fault.empty() || !std::all_of(cell.begin(), cell.end(), [](float x) { return std::isfinite(x); })) return fault;
  return brtl::fmt::format_line("(3F12.5,3F10.4)", {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]}) + ": " + fault;
}

// Takes p/q and decimals as long as the value lies within 1e-4 of a whole number: 4/2 gives 2,
// while 2.5 is refused. On failure n keeps its value, so callers can preset a default.
bool read_int(std::string_view w, int& n) {
  float v = 0;
  if (!read_fraction_or_number(w, v) || std::fabs(v - std::round(v)) > 1e-4f) return false;
  n = static_cast<int>(std::round(v));
  return true;
}

// TRANSF_MATRIX is indexed from 1 by the number itself. A number outside the range changes
// nothing: the matrix held and its number stay together.
bool pick_matrix(int n) {
  if (n < 1 || n > TRANSF_MATRIX_COUNT) {
    transf_message(" ... Numor of matrix has to be in the 1-" + std::to_string(TRANSF_MATRIX_COUNT) + " range...");
    return false;
  }
  current_matrix = TRANSF_MATRIX[static_cast<std::size_t>(n)];
  matrix_number = n;
  return true;
}

// The last step of a line that was accepted. RUN_TRANSF_KEYWORD starts the transformation sequence
// only when matrix_defined is true, so a parser that returns before this point leaves the keyword
// without action.
void define_done() {
  matrix_defined = true;
  CHECK_MATRICE(current_matrix);
}

// The count of words picks the form: one word is the identity, the inversion or a number, two are
// lattice letters, three are axis sums, nine or more are the elements. The flag is cleared first
// so that a refused line cannot run with the matrix of an earlier one.
void parse_matrix() {
  matrix_defined = false;
  int n = -1;
  if (nb_arg == 1) {
    std::string a = arg(1);
    if (begins(a, "I") || begins(a, "+I")) {
      n = 1;
    } else if (begins(a, "-I")) {
      n = 2;
    } else if (begins(a, "#")) {
      // The number is what follows the sign: #8 asks for matrix 8, and its range is checked later
      // in pick_matrix.
      if (!read_int(a.substr(1), n)) {
        transf_message(" ... Incorrect way to input the matric. Please enter \"MAN MAT\" keyword for more details.");
        return;
      }
    } else {
      CHECK_ARG_NB("9", "MATRIX");
      return;
    }
  } else if (nb_arg == 2) {
    std::string a = arg(1), b = arg(2);
    struct Pair {
      char x, y;
      int n;
    };
    // The order of the letters counts: P R is matrix 8 and R P is matrix 9, the same two that
    // run_conversion uses for its two directions.
    static const Pair pairs[] = {{'P', 'R', 8},  {'R', 'P', 9},  {'P', 'A', 12}, {'A', 'P', 13}, {'P', 'B', 14},
                                 {'B', 'P', 15}, {'P', 'C', 16}, {'C', 'P', 17}, {'P', 'F', 18}, {'F', 'P', 19},
                                 {'P', 'I', 20}, {'I', 'P', 21}, {'F', 'R', 35}, {'R', 'F', 36}};
    // Cut to five characters, so that longer spellings such as R_REVERSE and R_OBVERSE are taken
    // as well.
    std::string a5 = a.substr(0, 5), b5 = b.substr(0, 5);
    if (a5 == "R_REV" && b5 == "R_OBV") {
      n = 10;
    } else if (a5 == "R_OBV" && b5 == "R_REV") {
      n = 11;
    } else {
      // Both words must be single letters. A pair missing from the table, P P for instance, leaves
      // n at -1 and is told as unknown below.
      for (const Pair& p : pairs)
        if (!a.empty() && !b.empty() && a[0] == p.x && b[0] == p.y && a.size() == 1 && b.size() == 1) n = p.n;
    }
    if (n < 0) {
      WRITE_INFO("  > Unknown matrix !! ");
      return;
    }
  } else if (nb_arg == 3) {
    // Each word is one row, the new axis as a sum of old ones: A-B, B-C, A+B+C give the rows (1 -1
    // 0), (0 1 -1), (1 1 1). The rows are gathered in a local matrix, so a bad third word does not
    // leave two new rows in current_matrix.
    brtl::Mat3f m{};
    for (int i = 0; i < 3; ++i)
      if (!GET_AXIS_INDEX(arg(i + 1), m[static_cast<std::size_t>(i)])) {
        WRITE_INFO("  > Unknown matrix !! ");
        return;
      }
    // Number 0 marks a matrix typed by hand, which belongs to no entry of the matrix table.
    current_matrix = m;
    matrix_number = 0;
  } else if (nb_arg >= 9) {
    // Any p/q or decimal.  An element that is no number, or beyond the
    // bound, refuses the line, the matrix held kept (a word passed over
    // took the next for that element, another matrix without a word).
    brtl::Mat3f m = current_matrix;
    // The elements come row by row: e = 5, the sixth word, is row 1, column 2 counted from 0. They
    // go into a copy, which replaces current_matrix only after all nine have passed.
    for (int e = 0; e < 9; ++e) {
      float v = 0;
      bool refused = false;
      if (!element("MATRIX", e + 1, v, refused)) {
        if (refused) return;
        WRITE_INFO("");
        WRITE_INFO("  ! MATRIX: a value cannot be read as a number: " + brtl::bounds::no_number(arg(e + 1)) + " !");
        WRITE_INFO("");
        WHERE_IN_KEYWORD_FILE();
        return;
      }
      if (!KEYWORD_VALUE_IN_RANGE(v, -max_matrix_element, max_matrix_element, "MATRIX", arg(e + 1))) return;
      m[e / 3][e % 3] = v;
    }
    current_matrix = m;
    matrix_number = 0;
    // Words after the nine that are no UPDATE or NO_UPDATE are told.
    std::string ignored;
    // UPDATE and NO_UPDATE are left out of this list because the loop at the end of the method
    // reads them.
    for (int i = 10; i <= nb_arg; ++i)
      if (!begins(arg(i), "UPDATE") && !begins(arg(i), "NO_UPDATE")) ignored += " " + arg(i);
    if (!ignored.empty()) {
      WRITE_INFO("");
      WRITE_INFO("  ! " + brtl::bounds::takes_numbers("MATRIX", 9, ignored) + " !");
      WRITE_INFO("");
      WHERE_IN_KEYWORD_FILE();
    }
  } else {
    CHECK_ARG_NB("9", "MATRIX");
    return;
  }
  // The three-word and nine-number forms have set current_matrix themselves and left n at -1, so
  // only a matrix chosen by number goes through the table.
  if (n > 0 && !pick_matrix(n)) return;
  define_done();
  // The first of the two words found decides, and with neither the setting stays as it was. A line
  // refused above never gets here and so cannot change Update_parameters.
  for (int i = 1; i <= nb_arg; ++i) {
    std::string a = arg(i);
    if (begins(a, "UPDATE")) {
      Update_parameters = true;
      break;
    }
    if (begins(a, "NO_UPDATE")) {
      Update_parameters = false;
      break;
    }
  }
}

// The user matrix is asked for by #number, by $name or by a bare number. Without a word n stays 0,
// the choice below is passed over and the matrix already held is used with its number.
void parse_user_matrix() {
  matrix_defined = false;
  if (USER_MATRIX_count == 0) {
    transf_message(" ... No matrix provided by user in the setting.ini file !");
    return;
  }
  int n = 0;
  if (nb_arg >= 1) {
    std::string a = arg(1);
    if (begins(a, "#")) {
      if (!read_int(a.substr(1), n)) return;
    } else if (begins(a, "$")) {
      // Both names are put in lower case before they are compared. The loop stops as soon as n is
      // set, so of two matrices with the same name the first is taken.
      std::string name = L_CASE_STRING(a.substr(1));
      for (int i = 1; i <= USER_MATRIX_count && n == 0; ++i)
        if (L_CASE_STRING(brtl::trim(USER_MATRIX_name[static_cast<std::size_t>(i)].view())) == name) n = i;
      if (n == 0) {
        transf_message(" ... Matrix not defined in the setting file !");
        return;
      }
    } else if (!read_int(a, n)) {
      return;
    }
  }
  if (n != 0) {
    if (n < 1 || n > USER_MATRIX_count) {
      transf_message(" ... Numor of user matrix has to be in the 1-" + std::to_string(USER_MATRIX_count) + " range...");
      return;
    }
    // User matrices are numbered on after the built-in ones: the first has BUILTIN_MATRIX_COUNT +
    // 1. One matrix_number can thus point to either kind without a clash.
    current_matrix = USER_MATRIX(n);
    matrix_number = BUILTIN_MATRIX_COUNT + n;
  }
  define_done();
  WRITE_INFO("  > Matrix determinant: " + brtl::fmt::edit_f(transf_matrix_det, 8, 3));
  WRITE_INFO("");
}

// The transformation sequence after a matrix keyword.
void transformation_sequence() {
  // The matrix is printed before the determinant is tested, so that the user also sees the one
  // that is refused as singular.
  WRITE_MATRICE();
  if (std::fabs(transf_matrix_det) < 1.0e-4f) {
    // A singular matrix transforms nothing.
    WRITE_INFO("  !!! matrix determinant equal to zero !!!");
    WRITE_INFO("");
    return;
  }
  // A structure refused already stays refused in the new cell.
  const bool refused_before = structure_refusal_held();
  if (cell_defined) TRANSF_CELL_PARAMETERS();
  if (nb_hkl > 0) TRANSF_HKL();
  // Asked once, before the coordinates change, because TURN_GROUP_AND_ATOMS must later be told
  // whether TRANSF_COORD has run for this matrix.
  const bool atoms_moved = nb_atoms > 0 && matrix_moves_atoms();
  if (atoms_moved) TRANSF_COORD();
  // On success this replaces the job's reflection file: the transformed one is read back and the
  // former input flags are cleared. A false return does not stop the steps that follow.
  if (keyword_FILE && HKL_data_read && n_ref > 0) TRANSF_HKL_FILE();
  // A job read from a SHELX file is written again in the new cell: in a
  // keyword file from its own operators, interactively from the new group.
  const bool batch = keyword_source == KeywordSource::file;
  const bool shelx_job = input_ins_file || INS_FILE_KNOWN;
  // Cleared before the steps below, so that a group found for an earlier matrix is not taken for
  // the result of this one.
  new_group_found = group_turned = false;
  // The magnitude of the determinant may be at most about 1: doubling one axis (determinant 2)
  // writes no file here, while 1/3 passes this test. The lattice test comes last and is made only
  // when the others hold.
  if (batch && input_ins_file && std::fabs(transf_matrix_det) < 1.001f && axes_off_lattice().empty()) CREATE_NEW_INS();
  TURN_GROUP_AND_ATOMS(atoms_moved);
  // The refusal goes over only when the new cell replaces the old; without the update the job
  // keeps its structure and the refusal that belongs to it.
  if (refused_before && Update_parameters) carry_structure_refusal();
  // The sign is dropped, so a change of handedness (-1) counts as well as +1, within 0.001. This
  // must come after TURN_GROUP_AND_ATOMS, since the interactive file is written from the new
  // group.
  if (!batch && std::fabs(std::fabs(transf_matrix_det) - 1.0f) < 0.001f && shelx_job) CREATE_TRANSF_INS();
  if (!face_indices.empty()) TRANSF_FACES();
}

// A run of table matrices, first and last both included. The flag points at the state variable
// that is true while the run lasts.
struct Series {
  int first, last;
  const char* heading;
  bool* flag;
};

// Lists each matrix of the run with the cell it gives. The loop works through current_matrix and
// matrix_number and does not put them back: after the run 3 to 7, matrix 7 is the one held.
void run_series(const Series& s) {
  *s.flag = true;  // the cell stays while the series lists its settings
  WRITE_INFO(" ");
  WRITE_INFO(s.heading);
  for (int n = s.first; n <= s.last; ++n) {
    matrix_number = n;
    WRITE_INFO("");
    WRITE_INFO("  *** M " + std::string(brtl::trim(TRANSF_MATRIX_text[static_cast<std::size_t>(n)].view())) + " ***");
    current_matrix = TRANSF_MATRIX[static_cast<std::size_t>(n)];
    WRITE_MATRICE();
    if (cell_defined) TRANSF_CELL_PARAMETERS();
  }
  *s.flag = false;
}

void run_monoclinic() {
  // The same idea as run_series, but each new cell is kept for the summary and the matrix texts
  // are printed only with detailed output. The flag must be on before the first
  // TRANSF_CELL_PARAMETERS.
  series_monoclinic_on = true;
  if (details_output_on) {
    WRITE_INFO(" ");
    WRITE_INFO(" --------- Monoclinic transformations -----------");
  }
  for (int n = 27; n <= 34; ++n) {
    matrix_number = n;
    if (details_output_on) WRITE_INFO("");
    current_matrix = TRANSF_MATRIX[static_cast<std::size_t>(n)];
    if (details_output_on) WRITE_MATRICE();
    CHECK_MATRICE(current_matrix);
    if (cell_defined) {
      TRANSF_CELL_PARAMETERS();
      // new_cell is overwritten on the next pass, so it is copied now. Matrix 27 goes to index 0
      // and matrix 34 to index 7.
      monoclinic_cells[static_cast<std::size_t>(n - 27)] = new_cell;
    }
  }
  series_monoclinic_on = false;
  if (details_output_on) {
    WRITE_INFO("");
    WRITE_INFO("   . examples:");
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO("      P 21/n  ==> P 21/c :   matrix M #29, #33");
    WRITE_INFO("      P 21/a  ==> P 21/c :   matrix M #30, #32");
    WRITE_INFO("");
    WRITE_INFO("      I 2/a   ==> C 2/c  :   matrix M #27");
    WRITE_INFO("      C 2/c   ==> I 2/a  :   matrix M #28");
    WRITE_INFO("");
  }
  if (!cell_defined) return;
  auto line = [](const char* label, const std::array<float, 6>& c, const char* mats) {
    std::string l = std::string(8, ' ') + label;
    for (float v : c) l += brtl::fmt::edit_f(v, 10, 4);
    WRITE_INFO(l + "     " + mats);
  };
  // Read after the loop, yet still the starting cell: the series flag kept unit_cell from being
  // replaced.
  std::array<float, 6> cur{unit_cell.param[0], unit_cell.param[1], unit_cell.param[2],
                           unit_cell.angle[0], unit_cell.angle[1], unit_cell.angle[2]};
  WRITE_INFO("     Summary of monoclinic settings:");
  // The starting cell and the eight transformed ones are shown as three settings. The first cell
  // stored (matrix 27) also speaks for 29 and 33, the second (matrix 28) for 31 and 34; matrices
  // 30 and 32 go with the starting cell.
  line(". cell #1: ", cur, "[Mat. #1,  #30, #32]");
  line(". cell #2: ", monoclinic_cells[0], "[Mat. #27, #29, #33]");
  line(". cell #3: ", monoclinic_cells[1], "[Mat. #28, #31, #34]");
}

void run_conversion(bool to_hex) {
  WRITE_INFO(" ");
  WRITE_INFO("  ---------Special transformations -----------");
  WRITE_INFO(" ");
  if (to_hex) {
    WRITE_INFO("                     Tr_h");
    WRITE_INFO("  Rhomboedral cell  =====> Hexagonal cell");
  } else {
    WRITE_INFO(" ");
    WRITE_INFO("                   Th_r");
    WRITE_INFO("  Hexagonal cell  =====>  Rhomboedral cell");
  }
  WRITE_INFO("");
  WRITE_INFO(" ");
  WRITE_INFO(" ");
  if (to_hex) {
    // These rows have determinant 3, so the hexagonal cell has three times the volume of the
    // rhombohedral one. The rows of Th_r are the inverse, with determinant 1/3: one conversion
    // after the other leads back to the first cell.
    WRITE_INFO("               (  1 -1  0)");
    WRITE_INFO("  with:  Tr_h =(  0  1 -1)");
    WRITE_INFO("               (  1  1  1)");
  } else {
    WRITE_INFO("               ( 2/3  1/3  1/3)");
    WRITE_INFO("  with:  Th_r =(-1/3  1/3  1/3)");
    WRITE_INFO("               (-1/3 -2/3  1/3)");
  }
  WRITE_INFO(" ");
  WRITE_INFO(to_hex ? "         (equiv keyword : MAT#8)" : "         (equiv keyword : MAT#9)");
  WRITE_INFO(" ");
  // The lattice line names the lattice that the conversion leads to.
  matrix_number = to_hex ? 8 : 9;
  current_matrix = TRANSF_MATRIX[static_cast<std::size_t>(matrix_number)];
  CHECK_MATRICE(current_matrix);
  if (!cell_defined) return;
  // Read before the cell is changed, as in transformation_sequence, to be carried over once the
  // group and the atoms have been turned.
  const bool refused_before = structure_refusal_held();
  TRANSF_CELL_PARAMETERS();
  // The cell replaced, the atoms and the group go with it, as after MATRIX.
  if (!Update_parameters) return;
  const bool atoms_moved = nb_atoms > 0 && matrix_moves_atoms();
  if (atoms_moved) TRANSF_COORD();
  new_group_found = group_turned = false;
  TURN_GROUP_AND_ATOMS(atoms_moved);
  if (refused_before) carry_structure_refusal();
}

// These name lists are read twice, by IDENTIFICATION_TRANSF_KEYWORDS for the words of the line and
// by RUN_TRANSF_KEYWORD for the action. A spelling added to a list is thus known to both.
const std::initializer_list<std::string_view> HKLF5_NAMES = {"HKLF5", "CREATE_HKLF5"};
const std::initializer_list<std::string_view> OBV_NAMES = {"OBV_REV",      "OBVERSE_REVERSE",          "TWIN_OBVERSE_REVERSE",
                                                           "TWIN_OBV_REV", "TWINNING_OBVERSE_REVERSE", "TWINNING_OBV_REV"};
const std::initializer_list<std::string_view> TRANSL_NAMES = {"TRANSLATION", "TRANSLATE", "MOVE"};
const std::initializer_list<std::string_view> KAPPA_NAMES = {"KAPPA", "KAPPA_TO_EULER"};
const std::initializer_list<std::string_view> EULER_NAMES = {"EULER", "EULER_TO_KAPPA"};

// Nine numbers of a matrix line into the current matrix (any p/q or
// decimal; an unreadable element keeps its value).  False, the matrix held
// kept, when an element is a number spoilt by a pasted character.
bool read_nine(std::string_view keyword) {
  // Starting from the matrix held is what lets an unreadable element keep its value. The work is
  // done on a copy, so a refusal at the ninth word leaves current_matrix whole.
  brtl::Mat3f m = current_matrix;
  for (int e = 0; e < 9; ++e) {
    float v = 0;
    bool refused = false;
    if (element(keyword, e + 1, v, refused)) m[e / 3][e % 3] = v;
    if (refused) return false;
  }
  current_matrix = m;
  return true;
}

void parse_hklf5() {
  // Off until the line has passed every check, because CREATE_HKLF5_FILE runs only when this flag
  // is on.
  hklf5_on = false;
  if (nb_arg < 9) {
    CHECK_ARG_NB("9", "HKLF5");
    return;
  }
  if (!read_nine("HKLF5")) return;
  matrix_number = 0;
  CHECK_MATRICE(current_matrix);
  WRITE_INFO("  > Matrix determinant: " + brtl::fmt::edit_f(transf_matrix_det, 8, 3));
  matrix_defined = hklf5_on = true;
}

// The vector is filled element by element, so a line that fails half way may have changed part of
// it. translation_on stays false in that case and the atoms are not moved.
void parse_translation() {
  translation_on = false;
  if (nb_arg < 3) {
    CHECK_ARG_NB("3", "TRANSLATION");
    return;
  }
  for (int i = 0; i < 3; ++i) {
    float v = 0;
    bool refused = false;
    if (!element("TRANSLATION", i + 1, v, refused)) {
      // A spoilt number has already been told by element, so the message on the count is kept for
      // words that are no numbers.
      if (!refused) CHECK_ARG_NB("3", "TRANSLATION");
      return;
    }
    translation_vector[static_cast<std::size_t>(i)] = v;
  }
  translation_sign = 1;
  if (nb_arg >= 4) {
    float s = 0;
    // A fourth word above 0 gives +1 and any other number -1, zero included. A word that cannot be
    // read leaves +1.
    if (read_fraction_or_number(arg(4), s)) translation_sign = s > 0 ? 1 : -1;
  }
  translation_on = true;
}

// Angles refused on the line: the geometry is not worked out (zero angles
// would ask for them instead).
bool angles_refused = false;

// Any count of words other than three leaves the angles at zero, for which the geometry asks the
// user. The angles are stored together at the end, so a refused line leaves zeros and never a
// mixture.
void parse_angles(std::string_view keyword) {
  goniometer_angles = {0, 0, 0};
  angles_refused = false;
  if (nb_arg != 3) return;
  std::array<float, 3> angles{};
  for (int i = 0; i < 3; ++i) {
    bool refused = false;
    // The result is not needed: a word that is no number leaves its angle at 0, and only a spoilt
    // number stops the line.
    element(keyword, i + 1, angles[static_cast<std::size_t>(i)], refused);
    if (refused) {
      angles_refused = true;
      return;
    }
  }
  goniometer_angles = angles;
}

const std::initializer_list<std::string_view> REDUCE_NAMES = {"REDUCE", "REDUCE_CELL", "REDUCED", "REDUCED_CELL"};
const std::initializer_list<std::string_view> DIAG_NAMES = {"DIAG", "DIAG_MAT", "DIAG_MATR", "DIAG_MATRIX"};
const std::initializer_list<std::string_view> GTM_NAMES = {"GET_TRANSF_MAT", "GET_TRANS_MAT", "GTM"};
const std::initializer_list<std::string_view> UB_NAMES = {"UB_MAT", "UB_MATRIX"};
// Set while the line is read and cleared once RUN_TRANSF_KEYWORD has acted, so that each request
// is carried out once.
bool diag_on = false, ub_on = false, ub_from_cif = false;

void parse_diag() {
  diag_on = false;
  if (nb_arg != 9) {
    CHECK_ARG_NB("9", "DIAG_MATRIX");
    return;
  }
  if (!read_nine("DIAG_MATRIX")) return;
  matrix_number = 0;
  diag_on = true;
  CHECK_MATRICE(current_matrix);
  WRITE_INFO("  > Matrix determinant: " + brtl::fmt::edit_f(transf_matrix_det, 8, 3));
}

// Nine numbers are taken column by column unless a tenth word gives the order. A count that fits
// no form leaves both flags off, and the keyword then does nothing.
void parse_ub() {
  ub_on = ub_from_cif = false;
  if (nb_arg >= 2 && nb_arg <= 8) {
    CHECK_ARG_NB("9", "UB_MATRIX");
    return;
  }
  if (nb_arg == 1) {
    ub_from_cif = arg(1).find(".CIF") != std::string::npos;
    return;
  }
  if (nb_arg != 9 && nb_arg != 10) return;
  bool by_rows = false;
  if (nb_arg == 10) {
    // The digits name the elements in the order typed, row then column: 11 12 13 means along the
    // rows, 11 21 31 down the columns. Another word ends the line without a matrix.
    std::string order = arg(10);
    if (order == "111213212223313233" || order == "P4P")
      by_rows = true;
    else if (order != "112131122232132333")
      return;
  }
  brtl::Mat3f ub{};
  for (int e = 0; e < 9; ++e) {
    float v = 0;
    bool refused = false;
    if (!element("UB_MATRIX", e + 1, v, refused)) return;
    if (!KEYWORD_VALUE_IN_RANGE(v, -max_ub_element, max_ub_element, "UB_MATRIX", arg(e + 1))) return;
    // For the second number (e = 1) the place is row 0, column 1 when read by rows, and row 1,
    // column 0 when read by columns.
    if (by_rows)
      ub[e / 3][e % 3] = v;
    else
      ub[e % 3][e / 3] = v;
  }
  // The matrix must give a cell: its columns are the reciprocal axes.
  const std::string fault = ub_cell_fault(ub);
  if (!fault.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  ! UB_MATRIX: the matrix gives no cell (" + fault + ") !");
    WRITE_INFO("");
    WHERE_IN_KEYWORD_FILE();
    return;
  }
  // Stored only after the cell has been accepted. A refused line therefore leaves an earlier
  // UB_matrix and UB_KNOWN as they were and only keeps ub_on off.
  UB_matrix = ub;
  UB_KNOWN = ub_on = true;
}

// False at the end of the input or when the line has a wrong count of words, so that the caller
// gives up without asking again.
bool typed_cell(const std::string& prompt, std::array<float, 6>& c) {
  WRITE_INFO("");
  WRITE_INFO_NO_ADVANCE(prompt);
  std::string line;
  if (!READ_INPUT_LINE(line)) {
    transf_message("   > No cell given: end of input.");
    return false;
  }
  bool ok = false;
  GET_CELL_PARAM_FROM_LINE(line, "CELL", c, ok);
  return ok;
}

void GET_TRANSFORMATION_MATRIX() {
  namespace cm = BRTL_Crystal_Metrics;
  std::array<float, 6> c1{}, c2{};
  // The cell of the job serves as cell #1 when there is one; otherwise both are typed, and cell #2
  // is not asked for if the first fails. The matrix found is only printed: current_matrix and the
  // job's cell are not touched.
  if (cell_defined) {
    c1 = {unit_cell.param[0], unit_cell.param[1], unit_cell.param[2],
          unit_cell.angle[0], unit_cell.angle[1], unit_cell.angle[2]};
  } else if (!typed_cell(" >> Input cell parameters for cell #1: ", c1)) {
    return;
  }
  if (!typed_cell(" >> Input cell parameters for cell #2: ", c2)) return;
  cm::CRYSTAL_CELL_TYPE r1{}, r2{};
  cm::set_crystal_cell({c1[0], c1[1], c1[2]}, {c1[3], c1[4], c1[5]}, r1);
  cm::set_crystal_cell({c2[0], c2[1], c2[2]}, {c2[3], c2[4], c2[5]}, r2);
  auto params = [](const cm::CRYSTAL_CELL_TYPE& r) {
    std::string s;
    for (int i = 0; i < 3; ++i) s += brtl::fmt::edit_f(r.Cell[i], 12, 5);
    for (int i = 0; i < 3; ++i) s += brtl::fmt::edit_f(r.Ang[i], 12, 5);
    return s;
  };
  WRITE_INFO("");
  WRITE_INFO("  > Parameters for CELL #1: " + params(r1));
  WRITE_INFO("  > Parameters for CELL #2: " + params(r2));
  brtl::Mat3f m{};
  bool found = false;
  cm::get_transfm_matrix(r1, r2, m, found);
  WRITE_INFO("");
  if (!found) {
    WRITE_INFO("   No transformation matrix (with det=1) from cell #1 to cell #2 has been founded.");
    WRITE_INFO("   Check input cell paramters !");
    return;
  }
  WRITE_INFO("   Transformation matrix from cell #1 to cell #2:  ");
  for (int i = 0; i < 3; ++i)
    WRITE_INFO(std::string(25, ' ') + brtl::fmt::edit_f(m[i][0], 4, 0) + brtl::fmt::edit_f(m[i][1], 4, 0) +
               brtl::fmt::edit_f(m[i][2], 4, 0));
}

const std::initializer_list<std::string_view> MATRIX_NAMES = {"MAT", "MATR", "MATRIX", "TRANS", "TRANSF"};
const std::initializer_list<std::string_view> USER_NAMES = {"USER_MAT", "USER_MATR", "USER_MATRIX",
                                                            "MAT_USER", "MATR_USER", "MATRIX_USER"};
const std::initializer_list<std::string_view> LIST_NAMES = {
    "LST_MAT",  "LST_MATR", "LST_MATRIX", "LIST_MAT", "LIST_MATR", "LIST_MATRIX", "LIST_TRANSFORMATION_MATRIX",
    "MAT_LST",  "MAT_LIST", "MATR_LST",   "MATR_LIST"};
const std::initializer_list<std::string_view> PERMUT_NAMES = {"PERMUT", "PERMUTATION", "PERMUT_ABC",
                                                              "PERMUTATION_ABC"};
const std::initializer_list<std::string_view> TRICL_NAMES = {"TRICLINIC", "TRICL"};
const std::initializer_list<std::string_view> MONO_NAMES = {"MONOCLINIC", "MONOC", "MONOCL"};
const std::initializer_list<std::string_view> HEXA_NAMES = {
    "HEXA_TWIN", "HEXA_TWINNING", "HEXAGONAL_TWIN", "HEXAGONAL_TWINNING",
    "TWIN_HEXA", "TWIN_HEXAGONAL", "TWINNING_HEXA", "TWINNING_HEXAGONAL"};
const std::initializer_list<std::string_view> RH_NAMES = {"RHOMB_HEX", "RHOMB_HEXA", "RHOMB_TO_HEX", "RHOMB_TO_HEXA"};
const std::initializer_list<std::string_view> HR_NAMES = {"HEX_RHOMB", "HEXA_RHOMB", "HEX_TO_RHOMB", "HEXA_TO_RHOMB"};

}  // namespace

// Reads one row of a matrix from a sum of axes. 2/3A-1/3B gives (2/3, -1/3, 0), and a repeated
// letter adds up: A+A gives 2 for A. Letters must be capitals, and blanks inside the text are
// refused. After a false return the row may hold the terms read so far.
bool GET_AXIS_INDEX(std::string_view text, brtl::Vec3f& row) {
  row = {0, 0, 0};
  std::string t(brtl::trim(text));
  std::size_t i = 0;
  bool any = false;
  while (i < t.size()) {
    float sign = 1;
    if (t[i] == '+' || t[i] == '-') {
      sign = t[i] == '-' ? -1.0f : 1.0f;
      ++i;
    }
    std::size_t j = i;
    while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])) || t[j] == '.' || t[j] == '/')) ++j;
    // A letter without a number in front counts once, so -B gives -1.
    float coef = 1;
    if (j > i && !read_fraction_or_number(t.substr(i, j - i), coef)) return false;
    // A number or a sign at the end with no axis after it, as in A+1, refuses the whole text.
    if (j >= t.size()) return false;
    int axis = t[j] == 'A' ? 0 : t[j] == 'B' ? 1 : t[j] == 'C' ? 2 : -1;
    if (axis < 0) return false;
    row[static_cast<std::size_t>(axis)] += sign * coef;
    any = true;
    i = j + 1;
  }
  return any;
}

// The first half of each request: it reads the words of the line into shared state and does no
// transformation. False means that the keyword belongs to another part of the program.
bool IDENTIFICATION_TRANSF_KEYWORDS(std::string_view keyword) {
  std::string k(keyword);
  if (one_of(k, MATRIX_NAMES)) {
    parse_matrix();
  } else if (one_of(k, USER_NAMES)) {
    parse_user_matrix();
  } else if (one_of(k, LIST_NAMES)) {
    matrix_listing_on = true;
  } else if (one_of(k, DIAG_NAMES)) {
    parse_diag();
  } else if (one_of(k, UB_NAMES)) {
    parse_ub();
  } else if (one_of(k, GTM_NAMES)) {
    // Without a valid lattice letter the centring set earlier is kept here, while REDUCE below
    // falls back to P.
    std::string a = nb_arg >= 1 ? arg(1) : "";
    if (!a.empty() && std::string_view("PABCIRF").find(a[0]) != std::string_view::npos) reduction_centring = a[0];
  } else if (one_of(k, REDUCE_NAMES)) {
    std::string a = nb_arg >= 1 ? arg(1) : "P";
    reduction_centring = !a.empty() && std::string_view("PABCIRF").find(a[0]) != std::string_view::npos ? a[0] : 'P';
  } else if (one_of(k, HKLF5_NAMES)) {
    parse_hklf5();
  } else if (one_of(k, TRANSL_NAMES)) {
    parse_translation();
  } else if (one_of(k, KAPPA_NAMES) || one_of(k, EULER_NAMES)) {
    parse_angles(one_of(k, KAPPA_NAMES) ? "KAPPA" : "EULER");
  } else if (one_of(k, OBV_NAMES)) {
    int n = 0;
    // Only 2 selects the second law; any other whole number gives the first, and with no readable
    // number the law stays as it was.
    if (nb_arg >= 1 && read_int(arg(1), n)) obv_rev_twin_law = n == 2 ? 2 : 1;
  } else if (one_of(k, PERMUT_NAMES) || one_of(k, TRICL_NAMES) || one_of(k, MONO_NAMES) || one_of(k, HEXA_NAMES) ||
             k == "TWIN_PSEUDO_HEXA" || one_of(k, RH_NAMES) || one_of(k, HR_NAMES)) {
    // no arguments: the action runs every time
  } else {
    return false;
  }
  return true;
}

// The second half, called after the words have been read: it acts on the flags that
// IDENTIFICATION_TRANSF_KEYWORDS has left. A line refused there has its flag off and passes here
// without action, but still returns true because the keyword is known.
bool RUN_TRANSF_KEYWORD(std::string_view keyword) {
  std::string k(keyword);
  if (one_of(k, MATRIX_NAMES) || one_of(k, USER_NAMES)) {
    if (matrix_defined) transformation_sequence();
    // Cleared after use, so that the sequence needs a newly accepted line to run again.
    matrix_defined = false;
  } else if (one_of(k, LIST_NAMES)) {
    WRITE_LIST_MATRICE();
  } else if (one_of(k, REDUCE_NAMES)) {
    REDUCE_CELL();
  } else if (one_of(k, DIAG_NAMES)) {
    if (diag_on) {
      WRITE_MATRICE();
      diag_matrice();
    }
    diag_on = false;
  } else if (one_of(k, UB_NAMES)) {
    if (ub_from_cif) transf_message("  > UB_MATRIX from a CIF file: not available in this build.");
    if (ub_on) WRITE_UB_MATRIX();
    ub_on = ub_from_cif = false;
  } else if (one_of(k, GTM_NAMES)) {
    GET_TRANSFORMATION_MATRIX();
  } else if (one_of(k, HKLF5_NAMES)) {
    if (hklf5_on) CREATE_HKLF5_FILE();
    hklf5_on = false;
  } else if (one_of(k, TRANSL_NAMES)) {
    if (translation_on && nb_atoms > 0) TRANSL_COORD();
  } else if (one_of(k, KAPPA_NAMES)) {
    if (!angles_refused) DIFFRACTOMETER_GEOMETRY("KAPPA", goniometer_angles);
  } else if (one_of(k, EULER_NAMES)) {
    if (!angles_refused) DIFFRACTOMETER_GEOMETRY("EULER", goniometer_angles);
  } else if (one_of(k, OBV_NAMES)) {
    TWIN_OBVERSE_REVERSE();
  } else if (one_of(k, PERMUT_NAMES)) {
    run_series({3, 7, " --------- Transformations -----------", &series_permutation_on});
  } else if (one_of(k, TRICL_NAMES)) {
    // The same five matrices as for PERMUT; only the heading and the flag differ.
    run_series({3, 7, " --------- Triclinic  transformations -----------", &series_triclinic_on});
  } else if (one_of(k, HEXA_NAMES)) {
    run_series({22, 26, " --------- Hexagonal transformations -----------", &series_twin_hexa_on});
  } else if (k == "TWIN_PSEUDO_HEXA") {
    run_series({27, 34, " --------- Pseudo-hexagonal twinning in a monoclinic cell -----------",
                &series_twin_pseudo_hexa_on});
  } else if (one_of(k, MONO_NAMES)) {
    run_monoclinic();
  } else if (one_of(k, RH_NAMES)) {
    run_conversion(true);
  } else if (one_of(k, HR_NAMES)) {
    run_conversion(false);
  } else {
    return false;
  }
  return true;
}

}  // namespace tessor

namespace tessor {

// One word stands for a = b = c, two for a = b and c, three for a, b, c, and six for the whole
// cell. Up to three words the angles become 90, or 0 when the line holds standard deviations. Any
// other count is refused with the values unchanged.
void GET_CELL_PARAM_FROM_LINE(std::string_view line, std::string_view kind, std::array<float, 6>& values, bool& ok) {
  const bool cell = kind.substr(0, 4) == "CELL";
  int words = COUNT_WORDS(line);
  ok = false;
  if (words != 1 && words != 2 && words != 3 && words != 6) {
    WRITE_INFO(cell ? "  !! Wrong input cell parameters !!" : "  !! Wrong input ESD cell parameters !!");
    WRITE_INFO("");
    return;
  }
  // The reading starts from the values held, so a place that the list leaves out keeps its old
  // content.
  float v[6] = {values[0], values[1], values[2], values[3], values[4], values[5]};
  int n = 0;
  brtl::fmt::read_list(line, {v[0], v[1], v[2], v[3], v[4], v[5]}, &n);
  // Values not read keep their contents.
  for (int i = 0; i < std::min(n, words); ++i) values[static_cast<std::size_t>(i)] = v[i];
  if (words == 1 && n >= 1) values[1] = values[2] = values[0];
  // The order matters: for 4.9 5.4 the second value moves to c before b is overwritten by a,
  // giving 4.9 4.9 5.4.
  if (words == 2 && n >= 2) {
    values[2] = values[1];
    values[1] = values[0];
  } else if (words == 2 && n == 1) {
    values[1] = values[0];
  }
  if (words <= 3) values[3] = values[4] = values[5] = cell ? 90.0f : 0.0f;
  // Tells that the count of words was right; values that could not be read have kept what the
  // caller put in.
  ok = true;
}

}  // namespace tessor
