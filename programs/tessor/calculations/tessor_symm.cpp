// Symmetry operators of the job: texts and matrices, the kind of an
// operation, the operator listings and cards, the images of the atoms and
// the star of the propagation vector.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "BRTL_Propagation_Vectors.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_writers.h"
#include "tessor_cif_write.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"
#include "tessor_tables.h"
#include "brtl_units.h"

namespace tessor {

using brtl::fmt::edit_f;
using brtl::fmt::edit_i;
using brtl::fmt::format_line;

namespace {

// Only the blank character is dropped, so a tab stays in the text and makes parse_component refuse
// it. Lowering the case here lets the parser test for x, y and z alone.
std::string clean(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ') t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return t;
}

// A number written as digits with an optional decimal part, or p/q.
bool read_number(const std::string& s, std::size_t& i, double& v) {
  std::size_t j = i;
  while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) ++j;
  if (j == i) return false;
  std::string a = s.substr(i, j - i);
  if (a == ".") return false;
  v = std::strtod(a.c_str(), nullptr);
  // The fraction is taken before any letter, so "1/2x" gives v = 0.5 and leaves i on the x.
  if (j < s.size() && s[j] == '/') {
    std::size_t k = j + 1;
    while (k < s.size() && ((s[k] >= '0' && s[k] <= '9') || s[k] == '.')) ++k;
    if (k == j + 1) return false;
    double q = std::strtod(s.substr(j + 1, k - j - 1).c_str(), nullptr);
    if (q == 0.0) return false;
    v /= q;
    j = k;
  }
  i = j;
  return true;
}

// One component: terms [sign][number][*]letter and [sign]number, any order.
bool parse_component(const std::string& s, std::array<float, 3>& row, float& t) {
  row = {0.0f, 0.0f, 0.0f};
  t = 0.0f;
  if (s.empty()) return false;
  std::size_t i = 0;
  bool any = false;
  while (i < s.size()) {
    double sign = 1.0;
    if (s[i] == '+' || s[i] == '-') {
      sign = s[i] == '-' ? -1.0 : 1.0;
      ++i;
    } else if (any) {
      return false;
    }
    // The factor 1 stands when a letter has no number before it, so "-y" adds -1 to the y column.
    double v = 1.0;
    bool number = read_number(s, i, v);
    if (i < s.size() && s[i] == '*' && number) ++i;
    if (i < s.size() && (s[i] == 'x' || s[i] == 'y' || s[i] == 'z')) {
      // The three letters are consecutive codes, so the difference from 'x' is the column 0, 1 or
      // 2. Terms add up: "x+x" gives 2.
      row[static_cast<std::size_t>(s[i] - 'x')] += static_cast<float>(sign * v);
      ++i;
    } else if (number) {
      t += static_cast<float>(sign * v);
    } else {
      return false;
    }
    any = true;
  }
  return true;
}

int rounded_tenths(float r) { return static_cast<int>(std::lround(static_cast<double>(r) * 10.0)); }

// Translation text of GET_OP_STRING.
std::string trans_text(float t) {
  static const float val[7] = {0.5f, 0.3333333f, 0.6666667f, 0.25f, 0.75f, 0.1666667f, 0.8333333f};
  static const char* const txt[7] = {"1/2", "1/3", "2/3", "1/4", "3/4", "1/6", "5/6"};
  if (std::fabs(t) <= 0.001f) return "";
  float a = std::fabs(t);
  for (int i = 0; i < 7; ++i)
    if (std::fabs(a - val[i]) <= 0.001f) return std::string(t > 0 ? "+" : "-") + txt[i];
  return t > 0 ? "+" + edit_f(t, 6, 3) : edit_f(t, 6, 3);
}

// The product is a.b and is returned by value, so GET_OPERATION can assign it back to one of its
// own factors.
brtl::Mat3f mat_mul(const brtl::Mat3f& a, const brtl::Mat3f& b) {
  brtl::Mat3f c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

// The tolerance is absolute and applies to each element, which suits rotation matrices whose
// elements are small whole numbers.
bool near(const brtl::Mat3f& a, const brtl::Mat3f& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(a[i][j] - b[i][j]) > 1.0e-4f) return false;
  return true;
}

// The result lies from 0 up to 1, also for negative input: -0.25 gives 0.75. Values within 1.0e-4
// below 1 are folded to 0, so that a sum such as 0.99999 counts as a whole cell translation and
// not as a large fraction.
float frac_part(float v) {
  float f = v - std::floor(v);
  if (f > 1.0f - 1.0e-4f) f = 0.0f;
  return f;
}

// Operators are numbered from 1 up to SYMM_OP_COUNT, while the three components count from 0. The
// components are joined without a separator of their own.
std::string op_text(int i) {
  std::string s;
  for (int c = 0; c < 3; ++c) s += SYMM_OP_XYZ[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)].str();
  return s;
}

// The operator number as a label suffix: 1, 2 or 3 digits.
std::string index_text(int k) { return std::to_string(k); }

}  // namespace

// ---------------------------------------------------------------- converters

bool GET_OP_ROT_TRANS(std::array<std::string, 3>& texts, brtl::Mat3f& rot, brtl::Vec3f& trans) {
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    texts[static_cast<std::size_t>(i)] = clean(texts[static_cast<std::size_t>(i)]);
    std::array<float, 3> row{};
    float t = 0.0f;
    if (!parse_component(texts[static_cast<std::size_t>(i)], row, t)) {
      ok = false;
      row = {0.0f, 0.0f, 0.0f};
      t = 0.0f;
    }
    for (int j = 0; j < 3; ++j) rot[i][j] = row[static_cast<std::size_t>(j)];
    trans[i] = t;
  }
  return ok;
}

// Inverse of GET_OP_ROT_TRANS for whole coefficients. A row (-1, 0, 0) with translation 0.5 gives
// "-x+1/2", and a positive first term keeps its plus, as in "+x", which parse_component accepts.
void GET_OP_STRING(const brtl::Mat3f& rot, const brtl::Vec3f& trans, std::array<std::string, 3>& texts) {
  static const char letter[3] = {'x', 'y', 'z'};
  for (int i = 0; i < 3; ++i) {
    std::string s;
    for (int j = 0; j < 3; ++j) {
      // The whole part of the coefficient (to a tenth): a part of 0, as
      // in 0.5, writes no term.
      const int r = rounded_tenths(rot[i][j]);
      const int whole = std::abs(r) / 10;
      if (whole == 0) continue;
      s += std::string(r > 0 ? "+" : "-") + (whole == 1 ? std::string() : std::to_string(whole)) + letter[j];
    }
    s += trans_text(trans[i]);
    // Whole: a holder of 12 characters cuts it itself.
    texts[static_cast<std::size_t>(i)] = s;
  }
}

// Both flags are false for any other matrix, and they are never true together. The off-diagonal
// test comes first because a single element off the diagonal rules out both cases.
void MATRICE_IDENTITY(const brtl::Mat3f& rot, bool& is_identity, bool& is_minus_identity) {
  is_identity = is_minus_identity = false;
  bool off = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j && std::fabs(rot[i][j]) > 1.0e-4f) off = false;
  if (!off) return;
  bool plus = true, minus = true;
  for (int i = 0; i < 3; ++i) {
    plus = plus && std::fabs(rot[i][i] - 1.0f) <= 1.0e-4f;
    minus = minus && std::fabs(rot[i][i] + 1.0f) <= 1.0e-4f;
  }
  is_identity = plus;
  is_minus_identity = !plus && minus;
}

// The determinant separates proper (+1) from improper (-1) operations, and the intrinsic
// translation then separates screws and glides from rotations and rotoinversions.
void GET_OPERATION(const brtl::Mat3f& rot, const brtl::Vec3f& trans, std::string& kind) {
  float d = MATRIX_DETERMINANT_33(rot);
  // This shared value is an output as well: WRITE_SYMM_OP_MAT prints it straight after the call,
  // so it has to be set before the early return for invalid matrices too.
  MATRIX_DETERMINANT = d;
  const bool proper = std::fabs(d - 1.0f) <= 1.0e-4f;
  const bool improper = std::fabs(d + 1.0f) <= 1.0e-4f;
  if (!proper && !improper) {
    WRITE_INFO("  Mat_det: " + edit_f(d, 5, 2));
    kind = "No valid symmetry operation";
    return;
  }
  bool id = false, minus_id = false;
  MATRICE_IDENTITY(rot, id, minus_id);
  // The intrinsic translation: the mean of t, Rt, ..., R^(n-1)t over the
  // order n of R, taken modulo whole cell translations.
  const brtl::Mat3f I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  brtl::Mat3f p = I;
  brtl::Vec3f sum{0.0f, 0.0f, 0.0f};
  int n = 0;
  // A rotation that maps a lattice onto itself has order 1, 2, 3, 4 or 6, so six steps are enough;
  // n stays 0 if the identity is not reached. Example: R = diag(-1, 1, -1) with t = (0, 1/2, 1/2)
  // sums t and Rt to (0, 1, 0) with n = 2. The mean is 1/2 along y, a screw axis, while the z
  // part, which only tells where the axis lies, cancels.
  for (int j = 1; j <= 6; ++j) {
    brtl::Vec3f w;
    MATVEC(p, trans, w);
    for (int c = 0; c < 3; ++c) sum[c] += w[c];
    p = mat_mul(rot, p);
    if (near(p, I)) {
      n = j;
      break;
    }
  }
  bool intrinsic = false;
  // The division by n must come before the fractional part. In a twofold screw the sum is a whole
  // 1, which would vanish if it were reduced first.
  if (n > 0)
    for (int c = 0; c < 3; ++c) intrinsic = intrinsic || frac_part(sum[c] / static_cast<float>(n)) > 1.0e-4f;
  if (intrinsic && !minus_id) {
    // The identity is tested before the determinant because it is proper too and would otherwise
    // be named a screw axis. An identity with a whole translation such as (1, 0, 0) has no
    // fractional part, does not come here and is named "Identity".
    kind = id ? "Pure translation" : proper ? "Screw axis" : "Glide plane";
    return;
  }
  if (id)
    kind = "Identity";
  else if (minus_id && trans[0] + trans[1] + trans[2] < 1.0e-4f)
    kind = "Inversion";
  else
    kind = proper ? "Pure rotation" : "Rotoinversion";
}

// The image is not brought back into the cell, so coordinates may be negative or above 1. The
// argument xyz must not be the stored ATOM_COORD of the same atom: x is a reference, and the
// second component would then be computed from an already changed first one.
void GET_NEW_COORD(int atom, int op, brtl::Vec3f& xyz) {
  const brtl::Vec3f& x = ATOM_COORD[static_cast<std::size_t>(atom)];
  const auto& r = SYMM_OP_ROT[static_cast<std::size_t>(op)];
  const auto& t = SYMM_OP_TRANS[static_cast<std::size_t>(op)];
  for (int i = 0; i < 3; ++i) xyz[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2] + t[i];
}

// Fills the matrices from the texts. The cleaning works on a copy, so SYMM_OP_XYZ keeps the
// operator as it was given, and the message below shows that text. An unreadable operator is
// reported but keeps its number, with zeros in the rows that failed.
void GET_OP_MAT() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "get_op_mat");
  for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
    const auto j = static_cast<std::size_t>(i);
    std::array<std::string, 3> work;
    for (int c = 0; c < 3; ++c) work[static_cast<std::size_t>(c)] = SYMM_OP_XYZ[j][static_cast<std::size_t>(c)].str();
    if (!GET_OP_ROT_TRANS(work, SYMM_OP_ROT[j], SYMM_OP_TRANS[j])) {
      WRITE_INFO("");
      WRITE_INFO("  ! Unreadable symmetry operator #" + std::to_string(i) + ": " +
                 std::string(brtl::trim(op_text(i))) + " (terms such as -x, 2y, +1/8 or 0.25 expected) !");
      WRITE_INFO("");
    }
  }
}

// Overwrites the texts from the matrices, the opposite direction of GET_OP_MAT. DECODE_SYM_OP runs
// one or the other, according to which form was the input.
void GET_OP_XYZ() {
  for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
    const auto j = static_cast<std::size_t>(i);
    std::array<std::string, 3> t;
    GET_OP_STRING(SYMM_OP_ROT[j], SYMM_OP_TRANS[j], t);
    for (int c = 0; c < 3; ++c) SYMM_OP_XYZ[j][static_cast<std::size_t>(c)] = t[static_cast<std::size_t>(c)];
  }
}

// The missing form of the operators is built first, since the listing and the images need both
// texts and matrices. With a space group the atoms go to GET_SITE_INFO, where the pcr form wins
// over pcr_mag and that over the plain one; without a group the operators can only be applied as
// they are.
void DECODE_SYM_OP() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "decode_sym_op");
  if (SYMM_AS_MATRIX)
    GET_OP_XYZ();
  else
    GET_OP_MAT();
  if (write_symm_op_on) WRITE_SYMM_OP_MAT();
  if (ATOM_COUNT > 0) {
    if (SPACE_GROUP_DEFINED()) {
      if (site_info_pcr)
        GET_SITE_INFO("pcr");
      else if (site_info_pcr_mag)
        GET_SITE_INFO("pcr_mag");
      else if (site_info_on)
        GET_SITE_INFO("");
    } else if (apply_symm_op_on) {
      apply_symm();
    }
  }
}

// ---------------------------------------------------------------- listings

void WRITE_SYMM_OP_MAT() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_symm_op_mat");
  WRITE_INFO("");
  WRITE_INFO("");
  if (SPACE_GROUP_DEFINED()) {
    WRITE_INFO("  >>> SYMMETRY OPERATORS FOR: " + SPG_SYMBOL.tstr() + " <<<");
    WRITE_INFO("      --------------------------------------------");
  } else {
    WRITE_INFO("  >>> SYMMETRY OPERATORS: <<<");
    WRITE_INFO("      ------------------");
  }
  WRITE_INFO("");
  for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
    const auto j = static_cast<std::size_t>(i);
    const auto& r = SYMM_OP_ROT[j];
    const auto& t = SYMM_OP_TRANS[j];
    std::string kind;
    // This call has to precede the "det =" line below, which prints the determinant it leaves in
    // MATRIX_DETERMINANT. For an invalid matrix it also writes its own message ahead of the SYMM
    // line.
    GET_OPERATION(r, t, kind);
    WRITE_INFO("");
    WRITE_INFO("   . SYMM #" + edit_i(i, 3) + ":    " + op_text(i) + "       ==> " + std::string(brtl::trim(kind)));
    // The condensed listing ends here for each operator; the CIF output after the loop is still
    // done.
    if (write_symm_op_condensed) continue;
    WRITE_INFO("      det = " + edit_f(MATRIX_DETERMINANT, 5, 2));
    WRITE_INFO("");
    if (SYMM_AS_TEXT) {
      std::string s = "      * Matrix (r+t): ";
      for (int row = 0; row < 3; ++row)
        s += "  " + edit_f(r[row][0], 4, 0) + edit_f(r[row][1], 4, 0) + edit_f(r[row][2], 4, 0) + "  " +
             edit_f(t[row], 6, 3);
      WRITE_INFO(s);
    }
    WRITE_INFO(" ");
    WRITE_INFO("       > rotational part:");
    for (int row = 0; row < 3; ++row)
      WRITE_INFO("          |" + edit_f(r[row][0], 9, 4) + edit_f(r[row][1], 9, 4) + edit_f(r[row][2], 9, 4) + " |");
    WRITE_INFO("");
    WRITE_INFO("       > translational part:");
    WRITE_INFO("          " + edit_f(t[0], 9, 4) + edit_f(t[1], 9, 4) + edit_f(t[2], 9, 4));
    WRITE_INFO("");
    static const char* const lhs[3] = {" new_x = ", " new_y = ", " new_z = "};
    for (int row = 0; row < 3; ++row)
      WRITE_INFO("     " + std::string(lhs[row]) + edit_f(r[row][0], 9, 4) + " * x  + " + edit_f(r[row][1], 9, 4) +
                 " * y  + " + edit_f(r[row][2], 9, 4) + " * z  + " + edit_f(t[row], 9, 4));
    WRITE_INFO(" ");
  }
  if (CIF_OUTPUT) WRITE_CIF_FILE("SPACE_GROUP");
}

void WRITE_SYMM_OP_XYZ() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "write_symm_op_xyz");
  WRITE_INFO("");
  for (int i = 1; i <= SYMM_OP_COUNT; ++i) WRITE_INFO("   SYMM #" + edit_i(i, 3) + ": " + op_text(i));
  WRITE_INFO("");
}

// Every atom is combined with every operator, so an atom on a special position gives several
// images with the same coordinates; nothing is merged. Image k of an atom gets the label with "_k"
// added, for example Fe1_3 for operator 3.
void apply_symm() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "apply_symm");
  // The images also go to the CIF output file as an atom-site loop.
  const bool cif = CIF_OUTPUT && CIF_OUTPUT_IS_OPEN();
  if (cif)
    for (const char* l : {"loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                          "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                          "_atom_site_adp_type", "_atom_site_occupancy", "_atom_site_symmetry_multiplicity"})
      CIF_OUT(l);
  for (int n = 1; n <= ATOM_COUNT; ++n) {
    const auto a = static_cast<std::size_t>(n);
    const brtl::Vec3f& x = ATOM_COORD[a];
    std::string lab = ATOM_LABEL[a].str().substr(0, 6);
    WRITE_INFO("");
    WRITE_INFO(" * ATOM #" + edit_i(n, 3) + ": " + lab + ": " + "  " + edit_f(x[0], 8, 5) + "  " + edit_f(x[1], 8, 5) +
               "  " + edit_f(x[2], 8, 5));
    WRITE_INFO("");
    WRITE_INFO("  > New coordinates:");
    WRITE_INFO("");
    for (int k = 1; k <= SYMM_OP_COUNT; ++k) {
      brtl::Vec3f y;
      GET_NEW_COORD(n, k, y);
      const auto& t = SYMM_OP_XYZ[static_cast<std::size_t>(k)];
      WRITE_INFO("   . SYMM #" + edit_i(k, 3) + ":    " + t[0].tstr() + "," + t[1].tstr() + "," + t[2].tstr());
      WRITE_INFO("            ATOM: " + format_line("(A6)", {ATOM_LABEL[a].tstr()}) + "_" + index_text(k) +
                 format_line("(A6)", {ATOM_SYMBOL[a].tstr()}) + " " + edit_f(y[0], 8, 5) + " " + edit_f(y[1], 8, 5) +
                 " " + edit_f(y[2], 8, 5));
      WRITE_INFO("");
      if (cif)
        CIF_OUT(ATOM_LABEL[a].tstr() + "_" + index_text(k) +
                                                     format_line("(A6)", {ATOM_SYMBOL[a].tstr()}) + " " +
                                                     edit_f(y[0], 8, 5) + " " + edit_f(y[1], 8, 5) + " " +
                                                     edit_f(y[2], 8, 5) + "  0.05   Uiso  1  1");
    }
  }
  WRITE_INFO("");
}

void GET_SHELX_NLATT() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_SHELX_nlatt");
  // The centring is taken from the lattice vectors, so that a group on
  // rhombohedral axes is primitive; a centring that no number names is
  // written as -1 with every operator as a SYMM line.  SHELX adds a centre
  // at the origin to a positive LATT: only code 2 has one.
  const int n = shelx_centring_number();
  // The sign carries the centre and the size carries the centring. With a centring number of 2 the
  // result is 2 for Centred equal to 2 and -2 otherwise; a number of 0 gives -1 whether or not the
  // group has a centre.
  SHELX_LATT = SPG.Centred == 2 && n != 0 ? n : -(n == 0 ? 1 : n);
}

void WRITE_SHELX_SYMM_CARD() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "write_SHELX_symm_card");
  // Has to run first, because the LATT line prints the SHELX_LATT it sets.
  GET_SHELX_NLATT();
  std::string lat = SPG.Lattice_Type.tstr();
  WRITE_INFO_ADJUSTL("LATT " + edit_i(SHELX_LATT, 6) + "     ! Bravais " + lat + " " +
                     (SPG.Centred == 1 ? "(acentric)" : SPG.Centred == 2 ? "(centric)" : "(centric, -1 not at origin)"));
  // With the centre off the origin the inversion partners are written too.
  for (const std::string& op : shelx_symm_lines()) WRITE_INFO_ADJUSTL("SYMM " + op);
}

void WRITE_SPF_SYMM_CARD() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "write_SPF_symm_card");
  WRITE_INFO_ADJUSTL("# Space group  " + SPG.HM_Symbol.tstr());
  WRITE_INFO_ADJUSTL("");
  WRITE_INFO_ADJUSTL("symmetry");
  // Num_Ops counts the reduced set; a group with a centre has as many inversion partners after it,
  // so 4 operators give 8 lines. The centring translations are left out because they are listed
  // under "centers".
  int m = SPG.Centred == 1 ? SPG.Num_Ops : 2 * SPG.Num_Ops;
  // The count is cut to the texts that exist, since the loop indexes SymopSymb without a check.
  m = std::min<int>(m, static_cast<int>(SPG.SymopSymb.size()));
  for (int i = 1; i <= m; ++i) {
    std::string s = SPG.SymopSymb[static_cast<std::size_t>(i - 1)].tstr();
    std::string t;
    // Commas become blanks so that the text can be split into words, and with the x1, x2, x3
    // option the letters are renamed on the way: "x,-y,z" becomes the words x1, -x2 and x3, each
    // put in a field of eight characters.
    for (char c : s) {
      if (c == ',') t += "    ";
      else if (write_symm_op_spf_x && c == 'x') t += "x1";
      else if (write_symm_op_spf_x && c == 'y') t += "x2";
      else if (write_symm_op_spf_x && c == 'z') t += "x3";
      else t += c;
    }
    std::string line;
    for (int c = 0; c < 3; ++c) {
      std::string w = next_word(t, 8);
      line += format_line("(A8)", {w});
    }
    WRITE_INFO_ADJUSTL(line);
  }
  WRITE_INFO_ADJUSTL("endsymmetry");
  WRITE_INFO_ADJUSTL("centers");
  for (const auto& v : SPG.Latt_trans) {
    std::string f = BRTL_String_Utilities::frac_trans_2dig(v);
    // The first and last characters, the brackets around the vector, are removed before the split
    // at the commas. A text shorter than two characters is taken whole, which keeps the length
    // argument from going below zero.
    std::string body = f.size() >= 2 ? f.substr(1, f.size() - 2) : f;
    std::string line;
    std::size_t start = 0;
    for (int c = 0; c < 3; ++c) {
      std::size_t e = body.find(',', start);
      std::string part = body.substr(start, e == std::string::npos ? std::string::npos : e - start);
      line += format_line("(A8)", {part});
      // When no comma is left, start goes to the end of the text. The remaining parts are then
      // empty, and substr accepts that position without throwing.
      start = e == std::string::npos ? body.size() : e + 1;
    }
    WRITE_INFO_ADJUSTL("  " + std::string(brtl::trim(line)));
  }
  WRITE_INFO_ADJUSTL("endcenters");
}

void WRITE_SYMM_ON_ONE_LINE() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "write_symm_on_one_line ");
  WRITE_INFO_ADJUSTL("");
  WRITE_INFO_ADJUSTL("   Symmetry operators (for Symmetry Calculator [Marram@QXZ]):");
  WRITE_INFO_ADJUSTL("");
  std::string line = "   ";
  // Here the full multiplicity is wanted, centring included, unlike the SPF card, but again no
  // more than the texts held in SymopSymb. The semicolon stands between operators and not after
  // the last one.
  int n = std::min<int>(SPG.Multiplicity, static_cast<int>(SPG.SymopSymb.size()));
  for (int i = 1; i <= n; ++i) {
    line += SPG.SymopSymb[static_cast<std::size_t>(i - 1)].tstr();
    if (i < n) line += ";";
  }
  WRITE_INFO_ADJUSTL(line);
}

// ---------------------------------------------------------------- star of k

namespace {

// Centring vectors of a lattice letter (the null vector first).
std::vector<brtl::Vec3f> centring_vectors(char lattice) {
  std::vector<brtl::Vec3f> v{{0.0f, 0.0f, 0.0f}};
  const float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
  switch (lattice) {
    case 'A': v.push_back({0, h, h}); break;
    case 'B': v.push_back({h, 0, h}); break;
    case 'C': v.push_back({h, h, 0}); break;
    case 'I': v.push_back({h, h, h}); break;
    case 'F': v.insert(v.end(), {{0, h, h}, {h, 0, h}, {h, h, 0}}); break;
    case 'R': v.insert(v.end(), {{t2, t1, t1}, {t1, t2, t2}}); break;
    default: break;
  }
  return v;
}

bool integral(float v) { return std::fabs(v - std::round(v)) < 1.0e-4f; }

// Falls back from the Bravais symbol to the Hermann-Mauguin symbol and then to P, so that
// CHECK_EQUIV_K is never given an empty letter.
char lattice_letter() {
  std::string b(brtl::trim(SPG.Bravais.view()));
  if (!b.empty()) return b[0];
  std::string s(brtl::trim(SPG.HM_Symbol.view()));
  return s.empty() ? 'P' : s[0];
}

}  // namespace

// Two vectors are equivalent when they differ by a reciprocal lattice vector: whole components,
// and a whole scalar product with each centring vector. For I, a difference (1, 0, 0) gives 1/2
// and fails, while (1, 1, 0) gives 1 and passes. An unknown letter gives false even for equal
// vectors.
bool CHECK_EQUIV_K(const brtl::Vec3f& ka, const brtl::Vec3f& kb, char lattice) {
  if (std::string_view("PABCIFR").find(lattice) == std::string_view::npos) return false;
  brtl::Vec3f d{ka[0] - kb[0], ka[1] - kb[1], ka[2] - kb[2]};
  if (!integral(d[0]) || !integral(d[1]) || !integral(d[2])) return false;
  for (const auto& t : centring_vectors(lattice))
    if (!integral(d[0] * t[0] + d[1] * t[1] + d[2] * t[2])) return false;
  return true;
}

// The library writes its report to a unit; unit_listing hands that report back as lines, which
// then go through WRITE_INFO like the rest of the output. QVEC and SPG must be set before the
// call.
void STAR_K_BRTL() {
  namespace pv = BRTL_Propagation_Vectors;
  auto gk = std::make_unique<pv::GROUP_K_TYPE>();
  pv::Build_K_Group(QVEC, SPG, *gk);
  for (const auto& l : unit_listing([&](int u) { pv::Write_K_Group_Info(*gk, u); })) WRITE_INFO(brtl::trim(l));
}

// Works in two passes: all images of k are computed and listed first, then compared among
// themselves to pick out the arms. Without operators only the vector itself is printed.
void STAR_K_OWN() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "star_K");
  const brtl::Vec3f& k = QVEC;
  WRITE_INFO("");
  WRITE_INFO(" * Qvect : " + edit_f(k[0], 8, 4) + edit_f(k[1], 8, 4) + edit_f(k[2], 8, 4));
  if (SYMM_OP_COUNT == 0) return;
  WRITE_INFO("");
  WRITE_INFO("  > List of K vectors:");
  WRITE_INFO("");
  WRITE_INFO("    [K vectors components are obtained after applying rotationnal components of the");
  WRITE_INFO("     symmetry operators of the current space group on input K vector components.]");
  WRITE_INFO("");
  // A reciprocal vector transforms as a row: k' = k.R; the inversion
  // partners follow the reduced set in every centrosymmetric group.
  int m = SPG.Centred == 1 ? SPG.Num_Ops : 2 * SPG.Num_Ops;
  // Bounded by the operators actually loaded, because the loop reads SYMM_OP_ROT and not the texts
  // of SPG. Operators count from 1 and K from 0, hence the i - 1 below.
  m = std::min(m, SYMM_OP_COUNT);
  std::vector<brtl::Vec3f> K(static_cast<std::size_t>(std::max(m, 0)));
  auto num = [](int i) { return i < 10 ? std::to_string(i) + "  " : i < 100 ? std::to_string(i) + " " : std::to_string(i); };
  for (int i = 1; i <= m; ++i) {
    const auto& R = SYMM_OP_ROT[static_cast<std::size_t>(i)];
    brtl::Vec3f& v = K[static_cast<std::size_t>(i - 1)];
    for (int c = 0; c < 3; ++c) v[c] = k[0] * R[0][c] + k[1] * R[1][c] + k[2] * R[2][c];
    std::string rs = "(";
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) rs += edit_i(static_cast<int>(R[r][c]), 3);
      rs += r < 2 ? "  " : ")";
    }
    WRITE_INFO("          . K" + num(i) + " = [" + " " + edit_f(v[0], 8, 5) + " " + edit_f(v[1], 8, 5) + " " +
               edit_f(v[2], 8, 5) + "]     " + rs);
  }
  WRITE_INFO("");
  WRITE_INFO("  > Arms of the K star:");
  WRITE_INFO("");
  const char L = lattice_letter();
  int arms = 0;
  for (int i = 1; i <= m; ++i) {
    bool equivalent = false;
    // An image opens a new arm only if no earlier image is equivalent to it, so the first of each
    // set represents the arm and its K number is printed. Example: in a P lattice k = (1/2, 0, 0)
    // and its image (-1/2, 0, 0) differ by (1, 0, 0) and count as one arm, whereas (1/4, 0, 0) and
    // (-1/4, 0, 0) differ by 1/2 and make two.
    for (int j = 1; j < i && !equivalent; ++j)
      equivalent = CHECK_EQUIV_K(K[static_cast<std::size_t>(i - 1)], K[static_cast<std::size_t>(j - 1)], L);
    if (equivalent) continue;
    ++arms;
    const brtl::Vec3f& v = K[static_cast<std::size_t>(i - 1)];
    WRITE_INFO("          . arm #" + (arms < 10 ? std::to_string(arms) + "  " : std::to_string(arms) + " ") +
               ": K = [" + " " + edit_f(v[0], 8, 5) + " " + edit_f(v[1], 8, 5) + " " + edit_f(v[2], 8, 5) + "]   (K" +
               std::to_string(i) + ")");
  }
  WRITE_INFO("");
}

}  // namespace tessor
