// Transformation matrices: the matrix keywords, the matrix printout and list,
// the cell, the typed reflections and the atoms in the new basis, the space
// group rewritten operator by operator, and the series of fixed matrices.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_nonconv.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Math_3D_core.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_transf.h"

namespace tessor {

namespace {
// The cell a matrix replaced, with that matrix: the atoms' displacement
// terms are turned from it into the new cell when their coordinates are.
struct CellBefore {
  bool held = false;
  brtl::Mat3f matrix{};
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell{};
};
CellBefore cell_before;

}  // namespace

namespace TRANSF_MODULE {
void TRANSF_INIT() {
  matrix_number = 0;
  matrix_defined = false;
  transf_matrix_inverse = transf_matrix_inv_transp = {};
  new_cell = {};
  new_cell_esd = {};
  new_atom_coord.clear();
  new_group_found = group_turned = false;
  series_triclinic_on = series_monoclinic_on = series_twin_hexa_on = series_twin_pseudo_hexa_on =
      series_permutation_on = false;
  monoclinic_cells = {};
  symm_op_full_text.clear();
  matrix_listing_on = false;
  translation_vector = {};
  translation_sign = 1;
  translation_on = hklf5_on = false;
  obv_rev_twin_law = 1;
  goniometer_angles = {};
  reduction_centring = 'P';
  face_indices.clear();
  face_distance.clear();
  faces_file_name.clear();
  cell_before = {};
}
}  // namespace TRANSF_MODULE

namespace {

using brtl::fmt::edit_f;
using brtl::Mat3f;
using brtl::Vec3f;

float det3(const Mat3f& m) { return BRTL_Math_3D::determ_a_r(m); }

// Inverse by the transposed cofactors; false for a singular matrix.
bool invert(const Mat3f& m, Mat3f& inv) {
  float d = det3(m);
  if (std::fabs(d) < 1.0e-4f) return false;
  Mat3f c{}, t{};
  GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(m, c);
  GET_MATRIX_TRANSPOSEE_33(c, t);
  for (auto& r : t)
    for (float& x : r) x /= d;
  inv = t;
  return true;
}

Mat3f transpose(const Mat3f& m) {
  Mat3f t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = m[j][i];
  return t;
}

Mat3f mul(const Mat3f& a, const Mat3f& b) { return mat_product(a, b); }

Vec3f mul(const Mat3f& a, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += a[i][k] * v[k];
  return r;
}

float mod1(float x) {
  float r = x - std::floor(x);
  if (r > 0.9995f || r < 0.0005f) r = 0.0f;
  return r;
}

// U (11 22 33 12 13 23) over `old_cell` turned with the coordinates by Q
// into the cell now held: beta' = Q beta Q^T, beta being the tensor of
// exp(-h^T beta h), as h = Q^T h'.
std::array<float, 6> turned_u(const std::array<float, 6>& u, const Mat3f& q,
                              const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& old_cell) {
  namespace cm = BRTL_Crystal_Metrics;
  const cm::Tensor6f b = cm::convert_u_betas(u, old_cell);
  const Mat3f beta{{{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}}};
  const Mat3f t = mul(mul(q, beta), transpose(q));
  return cm::convert_betas_u({t[0][0], t[1][1], t[2][2], t[0][1], t[0][2], t[1][2]}, CRYSTAL_CELL);
}

// The deviations of x' = Q x: a new coordinate that is a multiple of one
// old coordinate has that multiple of its deviation; one made of several
// has none known (their covariances are not held), as the cell's.
Vec3f turned_esd(const Vec3f& esd, const Mat3f& q) {
  Vec3f out{};
  for (std::size_t i = 0; i < 3; ++i) {
    int terms = 0;
    float e = 0.0f;
    for (std::size_t j = 0; j < 3; ++j)
      if (std::fabs(q[i][j]) > 1.0e-4f) {
        ++terms;
        e = std::fabs(q[i][j]) * esd[j];
      }
    out[i] = terms == 1 ? e : 0.0f;
  }
  return out;
}

bool any_series_on() {
  return series_triclinic_on || series_monoclinic_on || series_twin_hexa_on || series_twin_pseudo_hexa_on ||
         series_permutation_on;
}

}  // namespace

// ---------------------------------------------------------------- helpers

Mat3f mat_product(const Mat3f& a, const Mat3f& b) {
  Mat3f r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

void transf_message(const std::string& text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

std::string field6(std::string_view s) {
  std::string t(brtl::trim(s));
  if (t.size() > 6) t.resize(6);
  return std::string(6 - t.size(), ' ') + t;
}

// ---------------------------------------------------------------- printouts

void WRITE_MATRICE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_matrice");
  const Mat3f& m = current_matrix;
  if (matrix_number != 0) {
    WRITE_INFO("");
    WRITE_INFO("  " + std::string(brtl::trim(TRANSF_MATRIX_text[static_cast<std::size_t>(matrix_number)].view())));
  }
  WRITE_INFO("");
  WRITE_INFO("  Transformation matrix for metrics:");
  WRITE_INFO("");
  std::string twin = "          TWIN ";
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) twin += listing_f(m[i][j], 6, 2);
  WRITE_INFO(twin);
  WRITE_INFO("");
  for (int i = 0; i < 3; ++i)
    // Side by side without a blank: an element that fills its field is
    // given one (brtl::fmt::free_field), so that no two run together.
    WRITE_INFO("          |" + brtl::fmt::free_field(m[i][0], 9, 4) + brtl::fmt::free_field(m[i][1], 9, 4) +
               brtl::fmt::free_field(m[i][2], 9, 4) + "|");
  WRITE_INFO("");
  transf_matrix_det = det3(m);
  WRITE_INFO("  > Matrix determinant: " + listing_f(transf_matrix_det, 8, 3));
  WRITE_INFO("");
}

void TRANSF_CELL_PARAMETERS() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "transf_cell_parameters");
  namespace cm = BRTL_Crystal_Metrics;
  CREATE_CELL_OBJECT();
  const cm::CRYSTAL_CELL_TYPE old_cell = crystal_cell;
  cm::CRYSTAL_CELL_TYPE n{};
  cm::change_setting_cell(crystal_cell, current_matrix, n);
  for (int i = 0; i < 3; ++i) {
    new_cell[static_cast<std::size_t>(i)] = n.Cell[i];
    new_cell[static_cast<std::size_t>(i + 3)] = n.Ang[i];
  }
  // Axis i of the new cell is +-axis p(i) of the old one: its length and
  // the angle opposite it keep their deviations.
  new_cell_esd = {};
  std::array<int, 3> p{-1, -1, -1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float m = current_matrix[i][j];
      if (std::fabs(std::fabs(m) - 1.0f) < 1.0e-4f && p[static_cast<std::size_t>(i)] < 0)
        p[static_cast<std::size_t>(i)] = j;
      else if (std::fabs(m) > 1.0e-4f)
        p[static_cast<std::size_t>(i)] = 3;
    }
  if (p[0] >= 0 && p[0] < 3 && p[1] >= 0 && p[1] < 3 && p[2] >= 0 && p[2] < 3 && p[0] != p[1] && p[1] != p[2] &&
      p[0] != p[2])
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t j = static_cast<std::size_t>(p[i]);
      new_cell_esd[i] = unit_cell.param_ESD[j];
      new_cell_esd[i + 3] = unit_cell.angle_ESD[j];
    }
  if (details_output_on) {
    WRITE_INFO("");
    WRITE_INFO("  New cell parameters:");
    std::string l(10, ' ');
    for (float v : new_cell) l += edit_f(v, 9, 4);
    WRITE_INFO(l);
    WRITE_INFO("");
  }
  if (unit_cell_volume < 0.1f) VOLUME_CALCULATION("");
  if (details_output_on) {
    WRITE_INFO("  New cell volume    : " + listing_f(std::fabs(det3(current_matrix)) * unit_cell_volume, 12, 2) + " A3");
    WRITE_INFO("");
  }
  if (!Update_parameters || any_series_on()) return;
  cell_before = {true, current_matrix, old_cell};
  unit_cell.param = {new_cell[0], new_cell[1], new_cell[2]};
  unit_cell.angle = {new_cell[3], new_cell[4], new_cell[5]};
  unit_cell.param_ESD = unit_cell.angle_ESD = {};  // not known in the new cell
  unit_cell.volume *= std::fabs(det3(current_matrix));
  // The formula units follow the cell, so that the density stays.
  Z_FOLLOWS_CELL(std::fabs(static_cast<double>(det3(current_matrix))));
  CREATE_CELL_OBJECT();
  GET_CRYSTAL_SYSTEM(new_cell);
  crystal_system = brtl::trim(CELL_CRYSTAL_SYSTEM.view());
  WRITE_INFO("  New crystal system : " + std::string(brtl::trim(crystal_system.view())));
  if (matrix_number == 0) {
    WRITE_INFO("  New Bravais latice : unknown");
  } else {
    std::string lat(brtl::trim(TRANSF_MATRIX_lattice[static_cast<std::size_t>(matrix_number)].view()));
    if (lat.size() == 1 && lat != ".") {
      bravais_lattice = lat;
      WRITE_INFO("  New Bravais latice : " + lat);
    } else {
      WRITE_INFO("  New Bravais latice : unchanged");
    }
  }
}

void WRITE_LIST_MATRICE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_list_matrice");
  transf_message("  > List of transformation matrices implemented in TESSOR: ");
  for (int n = 1; n <= BUILTIN_MATRIX_COUNT + USER_MATRIX_count; ++n) {
    current_matrix = TRANSF_MATRIX[static_cast<std::size_t>(n)];
    transf_matrix_det = det3(current_matrix);
    Mat3f inv{};
    bool ok = invert(current_matrix, inv);
    if (!ok) {
      WRITE_INFO("");
      WRITE_INFO("  !!! matrix determinant equal to zero !!!");
    } else {
      transf_matrix_inverse = inv;
      transf_matrix_inv_transp = transpose(inv);
    }
    WRITE_INFO("");
    std::string label(brtl::trim(TRANSF_MATRIX_text[static_cast<std::size_t>(n)].view()));
    if (n > BUILTIN_MATRIX_COUNT)
      label = "#" + std::to_string(n) + ": " +
              std::string(brtl::trim(USER_MATRIX_name[static_cast<std::size_t>(n - BUILTIN_MATRIX_COUNT)].view()));
    WRITE_INFO("  " + label);
    WRITE_INFO("");
    WRITE_INFO("        Direct matrix:                       Inverse matrix:");
    for (int i = 0; i < 3; ++i) {
      std::string l = "  ";
      using brtl::fmt::unsigned_zero;
      for (int j = 0; j < 3; ++j) l += edit_f(unsigned_zero(current_matrix[i][j], 5), 10, 5);
      l += "     ";
      // A singular matrix has no inverse: its columns stay blank.
      for (int j = 0; j < 3; ++j) l += ok ? edit_f(unsigned_zero(inv[i][j], 5), 10, 5) : std::string(10, ' ');
      WRITE_INFO(brtl::trim_right(l));
    }
    WRITE_INFO("          > det = " + edit_f(transf_matrix_det, 5, 2));
  }
  matrix_number = BUILTIN_MATRIX_COUNT + USER_MATRIX_count;
}

bool GET_MATRICE_INVERSE_TRANSPOSEE() {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "get_matrice_inverse_transposee");
  transf_matrix_det = det3(current_matrix);
  Mat3f inv{};
  if (!invert(current_matrix, inv)) {
    WRITE_INFO("");
    WRITE_INFO("  !!! matrix determinant equal to zero !!!");
    return false;
  }
  transf_matrix_inverse = inv;
  transf_matrix_inv_transp = transpose(inv);
  return true;
}

void TRANSF_HKL() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "transf_hkl");
  for (int i = 1; i <= nb_hkl; ++i) {
    const Vec3f& h = hkl_list[static_cast<std::size_t>(i)];
    Vec3f n = mul(current_matrix, h);
    WRITE_INFO("  h1 k1 l1 : " + edit_f(h[0], 6, 2) + edit_f(h[1], 6, 2) + edit_f(h[2], 6, 2) + std::string(10, ' ') +
               "  h2 k2 l2 : " + edit_f(n[0], 6, 2) + edit_f(n[1], 6, 2) + edit_f(n[2], 6, 2));
  }
  WRITE_INFO("");
}


void TRANSF_COORD() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "transf_coord");
  if (!GET_MATRICE_INVERSE_TRANSPOSEE()) return;
  const Mat3f& q = transf_matrix_inv_transp;
  WRITE_INFO("");
  WRITE_INFO("  Transformation matrix for atomic coordinates:");
  for (int i = 0; i < 3; ++i)
    WRITE_INFO("          |" + edit_f(q[i][0], 9, 4) + edit_f(q[i][1], 9, 4) + edit_f(q[i][2], 9, 4) + "|");
  WRITE_INFO("");
  const char* name[3] = {" x2 = ", " y2 = ", " z2 = "};
  for (int i = 0; i < 3; ++i)
    WRITE_INFO(brtl::trim_right("     " + std::string(name[i]) + edit_f(q[i][0], 9, 4) + " * x1  + " +
                                edit_f(q[i][1], 9, 4) + " * y1  + " + edit_f(q[i][2], 9, 4) + " * z1   "));
  WRITE_INFO("");
  new_atom_coord.assign(static_cast<std::size_t>(std::max(nb_atoms, 0)) + 1, Vec3f{});
  // The cell these coordinates leave, when the matrix replaced it.
  const bool from_cell = cell_before.held && cell_before.matrix == current_matrix;
  const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE old_cell = cell_before.cell;
  cell_before = {};
  if (nb_atoms <= 0) return;
  WRITE_INFO("  New atomic coordinates: ");
  WRITE_INFO("");
  bool unturned = false;
  for (int i = 1; i <= nb_atoms; ++i) {
    auto k = static_cast<std::size_t>(i);
    Vec3f x = mul(q, atom_coord[k]);
    // A coordinate the matrix takes beyond the readers' bound is brought
    // back by whole lattice translations: the same atom of the crystal.
    for (float& c : x)
      if (std::fabs(c) > max_fractional_coordinate) c -= std::floor(c);
    new_atom_coord[k] = x;
    WRITE_INFO("  ATOM " + field6(atom_label[k].view()) + field6(atom_type[k].view()) + " " + edit_f(x[0], 10, 6) +
               " " + edit_f(x[1], 10, 6) + " " + edit_f(x[2], 10, 6));
    if (!Update_parameters) continue;
    cell_atoms.clear();  // the orbits of the old cell
    atom_coord[k] = x;
    ATOM_COORD_ESD[k] = turned_esd(ATOM_COORD_ESD[k], q);
    if (ATOM_ADP_TYPE[k] != "aniso") continue;
    if (from_cell) {
      // The equivalent U is the same in every setting: kept from the old
      // cell (a thin new cell, an axis of 4000 A at a tenth of a degree to
      // another, gives it from the turned U_ij only through a cancellation
      // that single precision loses: 0.00722 for 0.00727).
      const float ueq = ATOM_UEQ[k];
      set_atom_u_aniso(i, turned_u(ATOM_ADP[k], q, old_cell));
      keep_atom_u_equiv(i, ueq);
    } else {
      unturned = true;
    }
  }
  WRITE_INFO("");
  if (unturned) {
    WRITE_INFO("  !! No cell: the anisotropic displacement terms of the atoms are kept as they were");
    WRITE_INFO("");
  }
}

bool matrix_moves_atoms() { return std::fabs(transf_matrix_det) - 1.0f < 0.001f; }

bool matrix_moves_group() { return std::fabs(std::fabs(transf_matrix_det) - 1.0f) < 0.001f; }

namespace {
// A matrix element as typed: a fraction of denominator up to 12, else its
// decimals.
std::string element_text(float v) {
  for (int d = 1; d <= 12; ++d) {
    const float n = v * static_cast<float>(d);
    if (std::fabs(n - std::round(n)) < 1.0e-4f) {
      const long k = std::lround(n);
      return std::to_string(k) + (d == 1 || k == 0 ? std::string() : "/" + std::to_string(d));
    }
  }
  return std::string(brtl::trim(brtl::fmt::free_field(v, 8, 4)));
}
}  // namespace

std::vector<std::string> axes_off_lattice() {
  // The lattice translations of the group: its operators of identity
  // rotation, the origin first.
  std::vector<Vec3f> centring{Vec3f{0, 0, 0}};
  if (STRUCTURE_HAS_SPACE_GROUP()) {
    const int n = std::min<int>(space_group.Multiplicity, static_cast<int>(space_group.SymOp.size()));
    for (int k = 0; k < n; ++k) {
      const auto& op = space_group.SymOp[static_cast<std::size_t>(k)];
      bool identity = true;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) identity = identity && op.Rot[i][j] == (i == j ? 1 : 0);
      if (identity) centring.push_back({op.Tr[0], op.Tr[1], op.Tr[2]});
    }
  }
  auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1.0e-3; };
  std::vector<std::string> off;
  static const char* const axis[3] = {"a'", "b'", "c'"};
  for (int i = 0; i < 3; ++i) {
    const auto& r = current_matrix[static_cast<std::size_t>(i)];
    const bool on = std::any_of(centring.begin(), centring.end(), [&](const Vec3f& c) {
      return whole(static_cast<double>(r[0]) - c[0]) && whole(static_cast<double>(r[1]) - c[1]) &&
             whole(static_cast<double>(r[2]) - c[2]);
    });
    if (on) continue;
    std::string row = std::string(axis[i]) + " =";
    for (int j = 0; j < 3; ++j) row += " " + element_text(r[static_cast<std::size_t>(j)]);
    off.push_back(row);
  }
  return off;
}

namespace {
// The job's operators (x' = W x + w) in the cell of the matrix: W' = Q W P,
// w' = Q w, each text written from its new matrix.  An operator that is no
// integral matrix there (axes that are no lattice vectors of it) ends the
// list, with a word: no operator of the old cell stays under a new text.
void rewrite_job_operators() {
  if (symm_op_matrix_form) GET_OP_XYZ();
  else GET_OP_MAT();
  const int n = std::min(nb_symm_op, MAX_SYMM_OPS);
  std::vector<std::pair<Mat3f, Vec3f>> out;
  for (int k = 1; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(k);
    Mat3f W2{};
    Vec3f w2{};
    bool ok = false;
    rewrite_operator(current_matrix, symm_op_rot[j], symm_op_trans[j], W2, w2, ok);
    if (!ok) {
      WRITE_INFO("");
      WRITE_INFO("  !! The operator list is not held in the new cell: operator #" + std::to_string(k) + " (" +
                 std::string(brtl::trim(symm_op_text[j][0].view())) + "," +
                 std::string(brtl::trim(symm_op_text[j][1].view())) + "," +
                 std::string(brtl::trim(symm_op_text[j][2].view())) + ") is no integral matrix there");
      WRITE_INFO("");
      nb_symm_op = 0;
      symm_op_given = false;
      return;
    }
    out.emplace_back(W2, w2);
  }
  for (int k = 1; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(k);
    symm_op_rot[j] = out[j - 1].first;
    symm_op_trans[j] = out[j - 1].second;
  }
  GET_OP_XYZ();
  for (int k = 1; k <= n; ++k)
    for (auto& c : symm_op_text[static_cast<std::size_t>(k)]) {
      std::string t = REMOVE_SUBSTRING(brtl::trim(c.view()), " ");
      if (!t.empty() && t[0] == '+') t.erase(0, 1);
      c = t;
    }
  symm_op_text_form = true;
  symm_op_matrix_form = false;
  if (details_output_on) {
    WRITE_INFO("  > The operator list in the new cell: ");
    for (int k = 1; k <= n; ++k) {
      const auto& t = symm_op_text[static_cast<std::size_t>(k)];
      WRITE_INFO("     " + brtl::fmt::edit_i(k, 3) + "  " + t[0].str() + "," + t[1].str() + "," + t[2].str());
    }
  }
}
}  // namespace

namespace {
// A larger cell whose group cannot follow it (a rotation of the group is no
// integral matrix on the new axes, or the group of the new cell has more
// operators than a job holds) is filled as SUPERCELL fills one: every image
// of each atom under the group of the old cell, at each lattice point of the
// old cell within the new one, in P 1.  The U_ij go with each image (by its
// operator, then by the matrix).  False, the structure left as it was, when
// the atoms would be more than a job holds.
bool fill_larger_cell_in_p1(bool had_group, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& old_cell,
                            bool from_cell) {
  namespace cs = BRTL_Crystallographic_Symmetry;
  namespace cm = BRTL_Crystal_Metrics;
  if (!GET_MATRICE_INVERSE_TRANSPOSEE()) return false;
  const Mat3f& q = transf_matrix_inv_transp;
  const std::vector<Vec3f> lattice = new_cell_lattice_translations(current_matrix);
  const long points = std::lround(std::fabs(transf_matrix_det));
  const std::string det(brtl::trim(brtl::fmt::free_field(std::fabs(transf_matrix_det), 8, 3)));
  if (static_cast<long>(lattice.size()) != points) {
    note_structure_refusal("The new cell of |determinant| " + det + " holds more lattice points of the old cell than the " +
                           std::to_string(MAX_SYMM_OPS) + " a job holds: the atoms are those of the old cell");
    return false;
  }
  const int group_mult = had_group ? std::max(space_group.Multiplicity, 1) : 1;
  std::vector<Vec3f> orb(static_cast<std::size_t>(std::max(group_mult, 1)));
  std::vector<int> optr(orb.size());
  std::vector<ATOM_ENTRY> out;
  long long total = 0;
  for (int i = 1; i <= nb_atoms; ++i) {
    int mo = 1;
    orb[0] = atom_coord[static_cast<std::size_t>(i)];
    optr[0] = 1;
    if (had_group) cs::get_orbit(orb[0], space_group, mo, orb, optr);
    total += static_cast<long long>(mo) * points;
  }
  if (total > MAX_ATOMS) {
    note_structure_refusal("The new cell of |determinant| " + det + " was not filled (" + std::to_string(total) +
                           " atoms, above the limit of " + std::to_string(MAX_ATOMS) +
                           "): the atoms are those of the old cell");
    return false;
  }
  for (int i = 1; i <= nb_atoms; ++i) {
    const ATOM_ENTRY src = atom_entry(i);
    int mo = 1;
    orb[0] = src.coord;
    optr[0] = 1;
    if (had_group) cs::get_orbit(src.coord, space_group, mo, orb, optr);
    int k = 0;
    for (int m = 0; m < mo; ++m) {
      // The image's U_ij: beta of the old cell turned by the operator's
      // rotation, then by the matrix (beta' = Q R beta R^T Q^T).
      std::array<float, 6> u = src.adp;
      const bool aniso = src.adp_type == "aniso" && from_cell;
      if (aniso) {
        Mat3f r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        const std::size_t op = static_cast<std::size_t>(optr[static_cast<std::size_t>(m)] - 1);
        if (had_group && op < space_group.SymOp.size())
          for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = 0; b < 3; ++b) r[a][b] = static_cast<float>(space_group.SymOp[op].Rot[a][b]);
        const cm::Tensor6f bt = cm::convert_u_betas(u, old_cell);
        const Mat3f beta{{{bt[0], bt[3], bt[4]}, {bt[3], bt[1], bt[5]}, {bt[4], bt[5], bt[2]}}};
        const Mat3f qr = mul(q, r);
        const Mat3f t = mul(mul(qr, beta), transpose(qr));
        u = cm::convert_betas_u({t[0][0], t[1][1], t[2][2], t[0][1], t[0][2], t[1][2]}, CRYSTAL_CELL);
      }
      const Vec3f y = mul(q, orb[static_cast<std::size_t>(m)]);
      for (const Vec3f& l : lattice) {
        ATOM_ENTRY e = src;
        // The atom's own copy is where the matrix takes it, as the atoms
        // of a cell of |det| 1 are; the others in the cell.
        const bool own = m == 0 && &l == &lattice.front();
        for (std::size_t d = 0; d < 3; ++d) {
          float c = y[d] + l[d];
          if (!own || std::fabs(c) > max_fractional_coordinate) {
            c -= std::floor(c);
            if (c > 0.99995f) c = 0.0f;
          }
          e.coord[d] = c;
        }
        // The atom's own position keeps its deviations, turned; an image
        // by another operator has none known here.
        e.coord_esd = m == 0 ? turned_esd(src.coord_esd, q) : Vec3f{};
        std::string nl = src.label.str();
        GET_NEW_LABEL(src.label.str(), ++k, nl);
        e.label = nl;
        e.mult = 1;
        e.occ = src.occ_perc;
        if (aniso) e.adp = u;
        out.push_back(e);
      }
    }
  }
  for (std::size_t k = 0; k < out.size(); ++k) {
    put_atom_entry(static_cast<int>(k) + 1, out[k]);
    // (the equivalent U of the image is its atom's: invariant, as above)
    if (out[k].adp_type == "aniso" && from_cell) {
      set_atom_u_aniso(static_cast<int>(k) + 1, out[k].adp);
      keep_atom_u_equiv(static_cast<int>(k) + 1, out[k].ueq);
    }
  }
  nb_atoms = static_cast<int>(out.size());
  cell_atoms.clear();  // the orbits of the old cell
  cs::Set_SpaceGroup("P 1", space_group);
  space_group_symbol = "P 1";
  installed_symbol = "P 1";
  SET_JOB_OPERATORS();
  WRITE_INFO("");
  WRITE_INFO("  > The new cell (|determinant| " + det + ") is filled with every image of the atoms at the " +
             std::to_string(points) + " lattice points of the old cell in it: " + std::to_string(nb_atoms) +
             " atoms, space group P 1");
  WRITE_INFO("");
  return true;
}
}  // namespace

void TURN_GROUP_AND_ATOMS(bool atoms_moved) {
  const bool had_group = STRUCTURE_HAS_SPACE_GROUP();
  // A cell whose axes are no lattice vectors holds another crystal: neither
  // the group nor the atoms can follow it.
  if (Update_parameters && (had_group || nb_atoms > 0)) {
    const std::vector<std::string> off = axes_off_lattice();
    if (!off.empty()) {
      std::string rows;
      for (const std::string& r : off) rows += (rows.empty() ? "" : ", ") + r;
      const std::string of = had_group ? "the space group " + std::string(brtl::trim(space_group_symbol.view()))
                                       : std::string("the primitive lattice (no space group)");
      const std::string det(brtl::trim(brtl::fmt::free_field(std::fabs(transf_matrix_det), 8, 3)));
      WRITE_INFO("");
      WRITE_INFO("  !! The new axes are no lattice vectors of " + of + " (" + rows +
                 "; neither integral nor integral plus a centring vector): the new cell holds another crystal");
      WRITE_INFO(had_group ? "  !! The space group is kept as it was, and the structure files are refused in this cell"
                           : "  !! The structure files are refused in this cell");
      WRITE_INFO("");
      note_structure_refusal("The new axes are no lattice vectors of " + of + " (" + rows + ", |determinant| " +
                                 det + ")");
      if (symm_op_given && nb_symm_op > 0) rewrite_job_operators();
      return;
    }
  }
  // Turned already by the SHELX file written in the new cell (a keyword
  // file's road): it is not turned twice.
  if (had_group && !group_turned) {
    if (Update_parameters) {
      FIND_NEW_GROUP();
    } else {
      // NO_UPDATE: the group of the new cell is listed, and the structure
      // keeps its own with its cell and atoms.
      const auto group = space_group;
      const auto symbol = space_group_symbol;
      const int count = nb_symm_op;
      const auto texts = symm_op_text;
      const auto rot = symm_op_rot;
      const auto trans = symm_op_trans;
      const bool given = symm_op_given, text_form = symm_op_text_form, matrix_form = symm_op_matrix_form;
      FIND_NEW_GROUP();
      space_group = group;
      space_group_symbol = symbol;
      nb_symm_op = count;
      symm_op_text = texts;
      symm_op_rot = rot;
      symm_op_trans = trans;
      symm_op_given = given;
      symm_op_text_form = text_form;
      symm_op_matrix_form = matrix_form;
    }
  }
  // A larger cell no group follows: filled in P 1 (the refusal of a fill
  // above the atoms' limit is the change's).
  if (Update_parameters && !group_turned && !atoms_moved && std::fabs(transf_matrix_det) > 1.001f &&
      (had_group || nb_atoms > 0)) {
    const bool from_cell = cell_before.held && cell_before.matrix == current_matrix;
    const auto old_cell = cell_before.cell;
    cell_before = {};
    fill_larger_cell_in_p1(had_group, old_cell, from_cell);
    return;
  }
  // The operator list of a group kept, or of operators given without a
  // group, is rewritten into the new cell too, each text with its matrix.
  if (Update_parameters && !group_turned && symm_op_given && nb_symm_op > 0) rewrite_job_operators();
  if (nb_atoms > 0 && !atoms_moved && group_turned) {
    TRANSF_COORD();
    atoms_moved = true;
  }
  // The structure written after such a matrix is then not that of the new
  // cell: the kept parts are named.
  if (!Update_parameters) return;
  const bool atoms = nb_atoms > 0 && !atoms_moved;
  const bool group = had_group && !group_turned;
  if (group && !group_not_integral.empty())
    note_structure_refusal("The space group " + std::string(brtl::trim(space_group_symbol.view())) +
                           " has no integral operators on the new axes (" + group_not_integral +
                           " is none there): no space group holds the crystal's symmetry in this cell");
  else if (group)
    note_group_of_old_cell();
  else if (atoms)
    note_atoms_of_old_cell(transf_matrix_det);
  // FIND_NEW_GROUP said it of a group of |determinant| 1.
  const bool tell_group = group && !matrix_moves_group();
  if (!atoms && !tell_group) return;
  const std::string det(brtl::trim(brtl::fmt::free_field(std::fabs(transf_matrix_det), 8, 3)));
  WRITE_INFO("");
  if (atoms)
    WRITE_INFO("  !! |determinant| " + det + " above 1: the atoms keep their coordinates and displacement terms of the old cell");
  if (tell_group)
    WRITE_INFO("  !! |determinant| " + det + " not 1: the space group " +
               std::string(brtl::trim(space_group_symbol.view())) + " is kept as it was in the old cell");
  WRITE_INFO("");
}

// ---------------------------------------------------------------- the group

void rewrite_operator(const Mat3f& M, const Mat3f& W, const Vec3f& w, Mat3f& W2, Vec3f& w2, bool& ok) {
  Mat3f inv{};
  ok = invert(M, inv);
  if (!ok) return;
  Mat3f Q = transpose(inv);      // new coordinates from old ones
  Mat3f P = transpose(M);        // old coordinates from new ones
  W2 = mul(mul(Q, W), P);
  Vec3f t = mul(Q, w);
  for (int i = 0; i < 3; ++i) {
    w2[i] = mod1(t[i]);
    for (int j = 0; j < 3; ++j) {
      float r = std::round(W2[i][j]);
      if (std::fabs(W2[i][j] - r) > 1.0e-3f) ok = false;
      W2[i][j] = r;
    }
  }
}

std::array<std::string, 3> operator_components(const Mat3f& W, const Vec3f& w) {
  std::array<std::string, 3> c;
  GET_OP_STRING(W, w, c);
  for (std::string& s : c) {
    s = REMOVE_SUBSTRING(brtl::trim(s), " ");
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
  }
  return c;
}

std::vector<Vec3f> new_cell_lattice_translations(const Mat3f& M) {
  std::vector<Vec3f> out{Vec3f{0, 0, 0}};
  Mat3f inv{};
  if (!invert(M, inv)) return out;
  Mat3f Q = transpose(inv);
  // The old lattice vectors within the new cell (|det| of them) are the sums
  // of the three old axes in new coordinates, modulo 1: they are closed
  // under those three additions from the origin on, so each is found once,
  // whatever the size of the matrix elements.  A new cell of more old cells
  // than the operators of a group hold keeps the first MAX_SYMM_OPS.
  std::array<Vec3f, 3> axes{};
  for (int i = 0; i < 3; ++i) {
    Vec3f e{0, 0, 0};
    e[static_cast<std::size_t>(i)] = 1.0f;
    axes[static_cast<std::size_t>(i)] = mul(Q, e);
  }
  auto seen = [&](const Vec3f& t) {
    return std::any_of(out.begin(), out.end(), [&](const Vec3f& u) {
      auto near = [](float a, float b) {
        const float d = std::fabs(a - b);
        return d < 1e-4f || d > 1.0f - 1e-4f;
      };
      return near(u[0], t[0]) && near(u[1], t[1]) && near(u[2], t[2]);
    });
  };
  for (std::size_t k = 0; k < out.size() && out.size() < static_cast<std::size_t>(MAX_SYMM_OPS); ++k)
    for (const Vec3f& a : axes) {
      Vec3f t{out[k][0] + a[0], out[k][1] + a[1], out[k][2] + a[2]};
      for (float& x : t) x = mod1(x);
      if (!seen(t) && out.size() < static_cast<std::size_t>(MAX_SYMM_OPS)) out.push_back(t);
    }
  return out;
}

namespace {
// The same operators (rotation, translation modulo 1), in any order.
bool same_operators(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& a,
                    const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& b) {
  auto keys = [](const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g) {
    std::vector<std::array<int, 12>> k;
    int n = std::min<int>(g.Multiplicity, static_cast<int>(g.SymOp.size()));
    for (int i = 0; i < n; ++i) {
      const auto& op = g.SymOp[static_cast<std::size_t>(i)];
      std::array<int, 12> e{};
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) e[static_cast<std::size_t>(4 * r + c)] = op.Rot[r][c];
        e[static_cast<std::size_t>(4 * r + 3)] = static_cast<int>(std::lround(mod1(op.Tr[r]) * 24)) % 24;
      }
      k.push_back(e);
    }
    std::sort(k.begin(), k.end());
    return k;
  };
  return a.Multiplicity == b.Multiplicity && a.Number == b.Number && keys(a) == keys(b);
}

// The group holds the operators `ops` (rotation, translation modulo 1), one
// each.
bool same_operator_list(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g,
                        const std::vector<std::pair<Mat3f, Vec3f>>& ops) {
  const int n = std::min<int>(g.Multiplicity, static_cast<int>(g.SymOp.size()));
  if (n != static_cast<int>(ops.size())) return false;
  auto near = [](float a, float b) {
    const float d = std::fabs(mod1(a) - mod1(b));
    return d < 1e-3f || d > 1.0f - 1e-3f;
  };
  std::vector<bool> used(ops.size(), false);
  for (int i = 0; i < n; ++i) {
    const auto& op = g.SymOp[static_cast<std::size_t>(i)];
    bool found = false;
    for (std::size_t k = 0; k < ops.size() && !found; ++k) {
      if (used[k]) continue;
      bool same = true;
      for (int r = 0; r < 3 && same; ++r) {
        same = near(op.Tr[r], ops[k].second[static_cast<std::size_t>(r)]);
        for (int c = 0; c < 3 && same; ++c)
          same = static_cast<float>(op.Rot[r][c]) == ops[k].first[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      }
      if (same) used[k] = found = true;
    }
    if (!found) return false;
  }
  return true;
}
}  // namespace

namespace {
// The rewritten operators become the job's operator texts (x, y and z
// parts), as the group they give replaced the old one: the writers that
// take those texts no longer write the operators of the old cell.
void set_given_operators(const std::vector<std::string>& texts) {
  nb_symm_op = std::min<int>(static_cast<int>(texts.size()), MAX_SYMM_OPS);
  for (int i = 1; i <= nb_symm_op; ++i) {
    const std::string& t = texts[static_cast<std::size_t>(i - 1)];
    const std::size_t a = t.find(','), b = t.rfind(',');
    auto& x = symm_op_text[static_cast<std::size_t>(i)];
    x[0] = t.substr(0, a);
    x[1] = t.substr(a + 1, b - a - 1);
    x[2] = t.substr(b + 1);
  }
  // The matrices are those of the texts, so that APPLY_OP and WRITE_SYM_OP
  // give each operator of the new cell by its own text.
  symm_op_given = symm_op_text_form = true;
  symm_op_matrix_form = false;
  GET_OP_MAT();
}
}  // namespace

namespace {
// The Hall symbol of the group `hall` (a Hall symbol) in the cell of a
// matrix that permutes and reverses the axes (x'_i = s_i x_p(i)): every
// rotation term's axis and translation letters go to the new axis, with
// the lattice letter and the origin shift.  Empty when the matrix is no
// such one or a term has no plain axis (', ", *), a quarter translation
// along a reversed axis, a rhombohedral lattice, or a symbol of more than
// the 16 characters the library reads.  The caller checks that the symbol
// gives the operators (screw senses may need their complement).
std::string hall_in_axes(std::string_view hall, const Mat3f& q, bool complement_screws) {
  std::array<int, 3> p{-1, -1, -1};  // old axis of new axis i
  std::array<int, 3> sign{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float v = q[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (std::fabs(v) < 1.0e-4f) continue;
      if (std::fabs(std::fabs(v) - 1.0f) > 1.0e-4f || p[static_cast<std::size_t>(i)] >= 0) return "";
      p[static_cast<std::size_t>(i)] = j;
      sign[static_cast<std::size_t>(i)] = v > 0 ? 1 : -1;
    }
  std::array<int, 3> to{-1, -1, -1};  // new axis of old axis j
  for (int i = 0; i < 3; ++i) {
    if (p[static_cast<std::size_t>(i)] < 0 || to[static_cast<std::size_t>(p[static_cast<std::size_t>(i)])] >= 0) return "";
    to[static_cast<std::size_t>(p[static_cast<std::size_t>(i)])] = i;
  }
  std::vector<std::string> words;
  {
    std::string w;
    for (char ch : std::string(brtl::trim(hall)) + " ") {
      if (ch == ' ') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      }
    }
  }
  if (words.empty()) return "";
  // The lattice word: "-" for a centre at the origin, then the letter.
  std::string out;
  {
    std::string l = words[0];
    if (!l.empty() && l[0] == '-') {
      out += "-";
      l.erase(0, 1);
    }
    if (l.size() != 1) return "";
    const char c = l[0];
    if (c == 'a' || c == 'b' || c == 'c')
      out += static_cast<char>('A' + to[static_cast<std::size_t>(c - 'a')]);
    else if (c == 'p' || c == 'i' || c == 'f')
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else
      return "";
  }
  int first_order = 0;
  for (std::size_t k = 1; k < words.size(); ++k) {
    std::string w = words[k];
    if (w[0] == '(') {
      // The origin shift, in twelfths: its components go with the axes.
      std::string inner = w.substr(1);
      for (std::size_t m = k + 1; m < words.size(); ++m) inner += " " + words[m];
      if (inner.empty() || inner.back() != ')') return "";
      inner.pop_back();
      std::vector<int> v;
      std::string num;
      for (char ch : inner + " ") {
        if (ch == ' ' || ch == ',') {
          if (!num.empty()) v.push_back(std::stoi(num));
          num.clear();
        } else if (std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && num.empty())) {
          num += ch;
        } else {
          return "";
        }
      }
      if (v.size() != 3) return "";
      out += " (";
      for (int i = 0; i < 3; ++i)
        out += (i ? " " : "") + std::to_string(sign[static_cast<std::size_t>(i)] * v[static_cast<std::size_t>(p[static_cast<std::size_t>(i)])]);
      out += ")";
      break;
    }
    std::string term;
    std::size_t c = 0;
    if (w[c] == '-') term += w[c++];
    if (c >= w.size() || std::string_view("12346").find(w[c]) == std::string_view::npos) return "";
    const int order = w[c] - '0';
    term += w[c++];
    // The term's axis, as the library resolves a symbol without one.
    int axis = k == 1 ? 2 : 0;
    if (k == 2) axis = order == 2 && (first_order == 3 || first_order == 6) ? -1 : 0;
    if (k == 3 && order == 3) axis = -1;
    std::string rest;
    for (; c < w.size(); ++c) {
      const char ch = w[c];
      if (ch == 'x' || ch == 'y' || ch == 'z') axis = ch - 'x';
      else if (ch == '\'' || ch == '"' || ch == '*') return "";
      else rest += ch;
    }
    if (k == 1) first_order = order;
    if (axis < 0) return "";
    const int na = to[static_cast<std::size_t>(axis)];
    if (order != 1) term += static_cast<char>('x' + na);
    for (char ch : rest) {
      if (ch >= 'a' && ch <= 'c') {
        term += static_cast<char>('a' + to[static_cast<std::size_t>(ch - 'a')]);
      } else if (ch == 'n') {
        term += 'n';
      } else if (ch >= 'u' && ch <= 'w') {
        const int a = to[static_cast<std::size_t>(ch - 'u')];
        if (sign[static_cast<std::size_t>(a)] < 0) return "";
        term += static_cast<char>('u' + a);
      } else if (ch == 'd') {
        if (sign[0] < 0 || sign[1] < 0 || sign[2] < 0) return "";
        term += 'd';
      } else if (ch >= '1' && ch <= '5') {
        const int screw = complement_screws ? order - (ch - '0') : ch - '0';
        if (screw <= 0 || screw >= order) return "";
        term += static_cast<char>('0' + screw);
      } else {
        return "";
      }
    }
    out += " " + term;
  }
  if (out.size() > 16) return "";
  return out;
}

// A Hall symbol that gives the operators of `g`, from the old group's
// symbol in the axes of the matrix; empty when none is found.
std::string hall_naming(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& old,
                        const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g, const Mat3f& q) {
  namespace cs = BRTL_Crystallographic_Symmetry;
  const std::string hall(brtl::trim(old.Hall_Symbol.view()));
  if (hall.empty()) return "";
  for (const bool complement : {false, true}) {
    const std::string h = hall_in_axes(hall, q, complement);
    if (h.empty()) continue;
    cs::SPACE_GROUP_TYPE s{};
    cs::init_err_symm();
    cs::Set_SpaceGroup(h, s, std::nullopt, std::nullopt, "HAL");
    const bool ok = !cs::err_symm && s.Multiplicity == g.Multiplicity && same_operators(s, g);
    cs::init_err_symm();
    if (ok) return h;
  }
  return "";
}
}  // namespace

void FIND_NEW_GROUP() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "find_new_group");
  namespace cs = BRTL_Crystallographic_Symmetry;
  new_group_found = group_turned = false;
  group_not_integral.clear();
  if (!GET_MATRICE_INVERSE_TRANSPOSEE()) return;
  std::vector<Vec3f> lattice = new_cell_lattice_translations(current_matrix);
  std::vector<std::pair<Mat3f, Vec3f>> ops;
  bool integral = true;
  int n_old = std::min<int>(space_group.Multiplicity, static_cast<int>(space_group.SymopSymb.size()));
  for (int k = 0; k < n_old; ++k) {
    std::string t(brtl::trim(space_group.SymopSymb[static_cast<std::size_t>(k)].view()).substr(0, 40));
    t = REMOVE_SUBSTRING(t, " ");
    std::array<std::string, 3> c;
    std::size_t p1 = t.find(','), p2 = t.rfind(',');
    if (p1 == std::string::npos || p2 == p1) continue;
    c = {t.substr(0, p1), t.substr(p1 + 1, p2 - p1 - 1), t.substr(p2 + 1)};
    Mat3f R{};
    Vec3f w{};
    if (!GET_OP_ROT_TRANS(c, R, w)) continue;
    Mat3f R2{};
    Vec3f w2{};
    bool ok = false;
    rewrite_operator(current_matrix, R, w, R2, w2, ok);
    if (!ok && integral) {
      integral = false;
      group_not_integral = t;
    }
    for (const Vec3f& l : lattice) {
      Vec3f s{mod1(w2[0] + l[0]), mod1(w2[1] + l[1]), mod1(w2[2] + l[2])};
      bool seen = std::any_of(ops.begin(), ops.end(), [&](const auto& o) {
        return o.first == R2 && std::fabs(o.second[0] - s[0]) < 1e-3f && std::fabs(o.second[1] - s[1]) < 1e-3f &&
               std::fabs(o.second[2] - s[2]) < 1e-3f;
      });
      if (!seen) ops.emplace_back(R2, s);
    }
  }
  // A larger cell: the atoms' images fill it in P 1 when no group follows.
  const bool larger = std::fabs(transf_matrix_det) > 1.001f;
  if (!integral && larger) {
    WRITE_INFO("");
    WRITE_INFO("  !! The operator " + group_not_integral + " of " + std::string(brtl::trim(space_group_symbol.view())) +
               " is no integral matrix on the new axes: no space group of this cell holds all of its operators");
    return;
  }
  if (!integral) {
    // No group of this cell: its rounded operators are not listed.
    WRITE_INFO("");
    WRITE_INFO("  !! The operator " + group_not_integral + " of " + std::string(brtl::trim(space_group_symbol.view())) +
               " is no integral matrix on the new axes:");
    WRITE_INFO("  !! the group's rotations do not keep the lattice of the new axes (one takes a new axis to a vector");
    WRITE_INFO("  !! of fractional coordinates), and no space group holds the crystal's symmetry in this cell");
    WRITE_INFO("");
    return;
  }
  std::vector<std::string> texts;
  for (const auto& o : ops) {
    const std::array<std::string, 3> c = operator_components(o.first, o.second);
    texts.push_back(c[0] + "," + c[1] + "," + c[2]);
  }
  // The job's operator list is replaced only with a group of the new cell
  // (set_given_operators): a group kept keeps its own list, rewritten.
  const int listed = std::min<int>(static_cast<int>(texts.size()), MAX_SYMM_OPS);
  symm_op_full_text.assign(texts.begin(), texts.begin() + listed);
  WRITE_INFO("  > New symmetry operators list: ");
  for (std::size_t k = 0; k < texts.size(); ++k)
    WRITE_INFO("     " + brtl::fmt::edit_i(static_cast<int>(k + 1), 3) + "  " + texts[k]);
  cs::SPACE_GROUP_TYPE g{};
  // Built: the operators close into a group of their own count, these very
  // operators (a cubic group on the axes of its primitive cell among them,
  // which no Hall symbol names).
  bool built = false;
  if (integral && !texts.empty() && static_cast<int>(texts.size()) <= std::min(cs::max_work_ops, MAX_SYMM_OPS)) {
    cs::Set_SpaceGroup(" ", g, std::span<const std::string>(texts), static_cast<int>(texts.size()), "GEN");
    if (cs::err_symm) g.Number = 0;
    built = g.Multiplicity == static_cast<int>(texts.size()) && same_operator_list(g, ops);
    cs::err_symm = false;
  }
  if (g.Number == 0) {
    WRITE_INFO("");
    const std::string old(brtl::trim(space_group_symbol.view()));
    // Axes that are lattice vectors of the group (other axes never come
    // here) give the group by these operators, the old group's operators
    // rewritten with the lattice points of the old cell in the new one, in
    // a cell of any size; operators that make no group here (more than a
    // job holds) leave the group as it was, and a larger cell is then
    // filled in P 1.
    const bool kept = !built;
    WRITE_INFO(kept ? "  > New Space group: can not be deduced from symmetry operators list"
                    : "  > New Space group: the operators above, which no symbol of the tables names in this setting");
    if (kept) {
      if (matrix_moves_group()) WRITE_INFO("  !! the space group " + old + " is kept as it was in the old cell");
      return;
    }
    // The group in a setting no symbol of the tables names: the structure
    // keeps these operators, so that every writer gives the same structure
    // (the operator lists of the CIF and SHELX files; a writer that holds
    // only a symbol refuses).  The old symbol is not kept: it would be
    // rebuilt in its own setting.
    std::string setting(80, ' ');
    cs::get_setting_info(current_matrix, Vec3f{0, 0, 0}, setting);
    setting = std::string(brtl::trim(setting.substr(0, setting.find("->"))));
    // A Hall symbol may name it, so that a file holding only a symbol
    // carries it too; none: the operators alone.
    const std::string hall = hall_naming(space_group, g, transf_matrix_inv_transp);
    space_group = g;
    space_group.Setting_Type = old + " in the setting " + setting;
    space_group.Hall_Symbol = hall;
    space_group_symbol = hall.empty() ? std::string("???") : hall;
    set_given_operators(texts);
    WRITE_INFO("  > The structure keeps the operators above: " + old + " in the setting " + setting +
               (hall.empty() ? ", which no space-group symbol names" : ", Hall symbol " + hall));
    group_turned = true;
    return;
  }
  std::string hm(brtl::trim(g.HM_Symbol.view()));
  new_group_found = group_turned = true;
  WRITE_INFO("");
  WRITE_INFO("  > New Space group: " + hm);
  space_group = g;
  space_group_symbol = g.HM_Symbol.view();
  set_given_operators(texts);
  // The group rebuilt from its symbol only when the symbol gives these very
  // operators: a group with another origin keeps the operators found.
  cs::SPACE_GROUP_TYPE s{};
  cs::Set_SpaceGroup(hm, s);
  if (!cs::err_symm && same_operators(s, g)) space_group = s;
  cs::err_symm = false;
  WRITE_SYMM_OP_REDUCED_SET();
}

}  // namespace tessor
