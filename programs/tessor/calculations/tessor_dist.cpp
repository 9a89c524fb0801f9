// Distances, differences, angles and centroids of the current structure.
#include "tessor_dist.h"

#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Math_3D_coords.h"
#include "BRTL_Math_3D_planes.h"
#include "brtl_units.h"
#include "tessor_cartesian.h"
#include "tessor_structure.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "tessor_calculations.h"
#include "tessor_element_data.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_stubs.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_output_file.h"

namespace tessor {

using brtl::Vec3f;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }
// Works on plain ASCII letters only, so the result does not depend on the locale; other bytes pass
// through unchanged.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}
// The first 6 characters of a label, blank-padded.
// A label in a column of six, a longer one whole.
std::string label6(std::string_view s) {
  s = brtl::trim_right(s);
  return brtl::pad(s, std::max<std::size_t>(6, s.size()));
}
// A label right-aligned in `width` columns; a longer one is given whole.
std::string right_aligned(std::string_view s, std::size_t width) {
  // The width is compared before subtracting because both sizes are unsigned: a longer text would
  // otherwise wrap round to a huge padding count.
  return std::string(width > s.size() ? width - s.size() : 0, ' ') + std::string(s);
}
std::string label16(std::string_view s) { return brtl::pad(trimmed(s), 16); }
std::string xyz_text(const Vec3f& x) {
  std::string t;
  for (float v : x) t += "  " + edit_f(v, 10, 5);
  return t;
}
const std::string ten(10, ' ');

// Level 2 looks at DEBUG_level_2 and any other level at DEBUG_level_3, so a call without a level
// belongs to the coarser trace.
void debug(std::string_view name, int level = 2) {
  if (level == 2 ? DEBUG_level_2 : DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(level, name);
}

// The cell's six values with the angles' cosines, single precision.
struct Metric {
  float a, b, c, ca, cb, cg;
};
// Read afresh from UNIT_CELL at each call, so a result follows the cell held at that moment. Loops
// over many images take it once beforehand, which avoids three cosines per image.
Metric cell_metric() {
  constexpr float rad = 3.1415927f / 180.0f;
  const auto& p = UNIT_CELL.param;
  const auto& g = UNIT_CELL.angle;
  return {p[0], p[1], p[2], std::cos(g[0] * rad), std::cos(g[1] * rad), std::cos(g[2] * rad)};
}
// The scalar product u.G.v of two fractional vectors, with the metric tensor written out term by
// term. Each cross term holds both index orders, so u = v gives the usual 2ab cos(gamma) part.
// With a = b = c = 4 and right angles, u = v = (0.5, 0, 0) gives 16 * 0.25 = 4, a squared length
// for a distance of 2 A.
float metric_product(const Metric& m, const Vec3f& u, const Vec3f& v) {
  return m.a * m.a * u[0] * v[0] + m.b * m.b * u[1] * v[1] + m.c * m.c * u[2] * v[2] +
         m.a * m.b * m.cg * (u[0] * v[1] + u[1] * v[0]) + m.a * m.c * m.cb * (u[0] * v[2] + u[2] * v[0]) +
         m.b * m.c * m.ca * (u[1] * v[2] + u[2] * v[1]);
}
Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Rotation part first, then the translation. Operators are numbered from 1, and the caller checks
// the range. The result is not brought back into the cell, so lattice shifts counted by the
// callers are relative to this raw image.
Vec3f apply_operator(int op, const Vec3f& x) {
  const auto& r = symm_op_rot[static_cast<std::size_t>(op)];
  const auto& t = symm_op_trans[static_cast<std::size_t>(op)];
  Vec3f y{};
  for (int i = 0; i < 3; ++i) y[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2] + t[i];
  return y;
}

std::string operator_text(int op) {
  const auto& t = symm_op_text[static_cast<std::size_t>(op)];
  return trimmed(t[0].view()) + "," + trimmed(t[1].view()) + "," + trimmed(t[2].view());
}

// Copies the label into the caller's scratch string and returns a reference to it, so the result
// lives as long as scratch and changes at the next call with it. For "plane", which is the rank of
// the atom in the plane; for the pair and angle lists it is the column, from 1. A list name that
// is none of the first three is read as the angle list.
std::string& selected_label(std::string_view list, int entry, int which, std::string& scratch) {
  const auto e = static_cast<std::size_t>(entry);
  if (list == "dist") return scratch = (which == 1 ? dist_atom_1[e] : dist_atom_2[e]).str();
  if (list == "diff") return scratch = (which == 1 ? diff_atom_1[e] : diff_atom_2[e]).str();
  if (list == "plane") return scratch = plane_atom_labels[e][static_cast<std::size_t>(which)].str();
  const auto& set = which == 1 ? ang_atom_1 : which == 2 ? ang_atom_2 : which == 3 ? ang_atom_3 : ang_atom_4;
  return scratch = set[e].str();
}

void atom_list_missing() {
  WRITE_INFO("");
  WRITE_INFO(" ... ATOM list not defined ...");
  WRITE_INFO("");
}

void coordinate_line(std::string_view label, const Vec3f& x) {
  WRITE_INFO(ten + "    . " + label6(label) + " : " + xyz_text(x));
}
void distance_line(std::string_view l1, std::string_view l2, float d) {
  WRITE_INFO(ten + "    . d(" + label6(l1) + " - " + label6(l2) + ") = " + edit_f(d, 10, 5) + " A");
}

// The point of DIST_MULT, DIST_PLUS and DIST_DHA on the line atom 1 - atom 2.
void new_atom_block(std::string_view label_2, const Vec3f& x1, const Vec3f& x2, float d) {
  const Vec3f delta = minus(x2, x1);
  WRITE_INFO("");
  float k = dist_mult_factor;
  if (dist_plus_on || dist_dha_on) {
    // Both forms below divide by d, and coincident atoms give no direction along which to place a
    // point.
    if (d <= 0.0f) {
      WRITE_INFO(ten + "      > The two atoms coincide: no direction for the new atom.");
      WRITE_INFO("");
      return;
    }
    const float shift = dist_plus_on ? dist_plus_value : dist_dha_value;
    // The plus form goes beyond atom 2: d = 2 with a value of 0.5 gives k = 2.5 / 2 = 1.25. The
    // DHA form steps back from atom 2 towards atom 1: d = 2.8 with a value of 0.98 gives k = 1.82
    // / 2.8 = 0.65. In both cases the value is the distance from atom 2.
    k = dist_plus_on ? (dist_plus_value + d) / d : (d - dist_dha_value) / d;
    WRITE_INFO(ten + "      > Distance from " + label6(label_2) + ": " + edit_f(shift, 10, 5));
  }
  // The factor worked out for this pair replaces the shared one, so dist_mult_factor holds the
  // last factor used.
  dist_mult_factor = k;
  std::string line = ten + "      > Coordinates of the new atom:";
  for (int i = 0; i < 3; ++i) line += edit_f(x1[i] + k * delta[i], 10, 5);
  WRITE_INFO(line);
  WRITE_INFO("");
}

// Pairs of the distance and difference lists: the "_*" form lists the images
// of the second atom, the plain form gives the pair itself.
void pair_list(bool distances) {
  // The name goes on to GET_LABEL_ATOM_COORD and GENERATE_EQUIV_ATOM, which choose their label
  // arrays and their search range by it, so it has to be one of the spellings they test.
  const char* list = distances ? "dist" : "diff";
  const int count = distances ? nb_dist_pairs : nb_diff_pairs;
  auto& second = distances ? dist_atom_2 : diff_atom_2;
  for (int i = 1; i <= count; ++i) {
    const auto e = static_cast<std::size_t>(i);
    const std::string l1 = (distances ? dist_atom_1[e] : diff_atom_1[e]).str();
    std::string l2 = second[e].str();
    int n1 = 0, n2 = 0;
    bool found = false;
    GET_LABEL_ATOM_COORD(list, i, 1, n1, found);
    if (!found) continue;
    // Taken by value: the lookup of the second atom writes its own position over label_coord.
    const Vec3f x1 = label_coord;
    const std::size_t star = l2.find("_*");
    if (star != std::string::npos) {
      // Stored back without "_*": the next run of this list gives the plain pair.
      l2 = l2.substr(0, star);
      second[e] = l2;
      // The flag is cleared inside the argument and then passed by reference. The reset matters
      // because the lookup sets the flag on success only, and here it still holds true from the
      // first atom.
      GET_LABEL_ATOM_COORD(list, i, 2, n2, found = false);
      if (!found) continue;
      // The images are built from the atom's number and its listed position, so an operator suffix
      // left in the second label does not change the images listed.
      GENERATE_EQUIV_ATOM(l1, l2, x1, n2, list);
      continue;
    }
    found = false;
    GET_LABEL_ATOM_COORD(list, i, 2, n2, found);
    if (!found) continue;
    const Vec3f x2 = label_coord;
    coordinate_line(l1, x1);
    coordinate_line(l2, x2);
    if (!distances) {
      WRITE_INFO("");
      WRITE_INFO(ten + "    >> atomic coordinates difference vector: " + xyz_text(minus(x2, x1)));
      continue;
    }
    float d = 0.0f;
    // Returns the length in d and leaves its square in the shared scalar_product.
    DISTANCE_CALCULATION(x1, x2, d);
    distance_line(l1, l2, d);
    WRITE_INFO("");
    if (dist_mult_on || dist_plus_on || dist_dha_on) new_atom_block(l2, x1, x2, d);
  }
}

}  // namespace

// Puts the requests, lists and counters of the geometry keywords back to their start values.
// Counts go to zero together with their labels, so the loops from 1 to the count find nothing to
// do until a keyword fills them.
void GEOMETRY_INIT() {
  DIST_PAIR_COUNT = DIFF_PAIR_COUNT = ANG_COUNT = BARY_GROUP_COUNT = 0;
  for (auto* l : {&DIST_ATOM_1, &DIST_ATOM_2, &DIFF_ATOM_1, &DIFF_ATOM_2})
    for (auto& x : *l) x = "";
  for (auto* l : {&ANG_ATOM_1, &ANG_ATOM_2, &ANG_ATOM_3, &ANG_ATOM_4})
    for (auto& x : *l) x = "";
  DIST_MULT_ON = DIST_PLUS_ON = DIST_DHA_ON = DIFF_REQUESTED = BARY_REQUESTED = false;
  BARY_GROUP_SIZE.fill(0);
  for (auto& g : BARY_LABELS) g.clear();
  LABEL_COORD = {};
  SCALAR_PRODUCT_VALUE = 0.0f;
  DIR_ANG_COUNT = REC_ANG_COUNT = PLANE_COUNT = TOLMAN_COUNT = 0;
  DIR_ANG_VECTORS = {};
  REC_ANG_VECTORS = {};
  DIR_ANG_REQUESTED = REC_ANG_REQUESTED = PLANE_REQUESTED = TOLMAN_REQUESTED = TOLMAN_VDW_GIVEN = false;
  PLANE_ATOM_COUNT.fill(0);
  for (auto& p : PLANE_LABELS)
    for (auto& l : p) l = "";
  for (auto& l : TOLMAN_LABELS) l = "";
  // A negative radius marks a ligand whose radius was not given. CALCUL_TOLMAN_CONE_ANGLE then
  // looks the value up by element, so zero would not do as the start value: it would count as
  // given.
  TOLMAN_VDW.fill(-1.0f);
  CONN_ALL = CONN_ALL_SPECIES = CONN_ONLY_SPECIES = CONN_SELF = CONN_ANGLES = CONN_CONDENSED = false;
  CONN_BVS = CONN_VOLUME = CONN_EXCLUDE_ON = CONN_LIGAND_ON = CONN_REQUESTED = false;
  // This switch starts on, unlike the other connectivity switches set above.
  CONN_BOND_DISTRIBUTIONS = true;
  CONN_ATOM_LABEL = "?";
  CONN_CENTRE_LABEL.clear();
  CONN_SPECIES = CONN_EXCLUDED = CONN_LIGAND = "";
  CONN_CIF_BOND_COUNT = BVPAR_COUNT = 0;
  for (auto& l : BVPAR_LINES) l = "";
  CONN_CIF_LINES.clear();
  CONN_CIF_ANGLE_LINES.clear();
  CONN_CENTRE_SPECIES = "";
  ATOM_SELECTED.fill(false);
  WRITE_CELL_REQUESTED = CELL_CART_LISTING = false;
}

// Finds the atom by label without regard to case, so "fe1" finds "Fe1". Returns its number from 1,
// or 0 in two cases the caller can tell apart: why is empty when no atom has the label, and holds
// a text when several atoms share it. The search therefore runs through the whole list and does
// not stop at the first match.
int ATOM_OF_LABEL(std::string_view label, std::string& why) {
  const std::string wanted = upper(trimmed(brtl::trim(label)));
  int n = 0, holders = 0;
  for (int i = 1; i <= nb_atoms; ++i)
    if (upper(trimmed(brtl::trim(atom_label[static_cast<std::size_t>(i)].view()))) == wanted) {
      if (n == 0) n = i;
      ++holders;
    }
  why.clear();
  if (holders == 0) return 0;
  if (holders > 1) {
    why = "is the label of " + std::to_string(holders) + " atoms: it names no one atom";
    return 0;
  }
  return n;
}

// Resolves one label of a list into a position in label_coord and an atom number. A label may
// carry an operator: "O1_$3" is atom O1 moved by operator 3. On failure a message is written,
// atom_number is 0, and found and label_coord keep their former values, so the caller must clear
// found before the call and test it before using label_coord.
void GET_LABEL_ATOM_COORD(std::string_view list, int entry, int which, int& atom_number, bool& found) {
  debug("get_label_atom_coord (" + std::string(list) + ")");
  atom_number = 0;
  std::string scratch;
  std::string label = trimmed(selected_label(list, entry, which, scratch));
  // Tested before the "_$" suffix, since "_$*" contains that mark too and would otherwise be
  // reported as an operator that is not available.
  if (label.find("$*") != std::string::npos) {
    WRITE_INFO("");
    WRITE_INFO(" ... Wrong input label ...");
    return;
  }
  int op = 0;
  const std::size_t p = label.find("_$");
  if (p != std::string::npos) {
    float v = 0.0f;
    const bool ok = read_free_real(std::string_view(label).substr(p + 2), v);
    // The number is read as a real and rounded to the nearest integer. Text that cannot be read
    // becomes 0, which is outside the range 1 to nb_symm_op and so is refused below with the other
    // bad numbers.
    op = ok ? static_cast<int>(std::lround(v)) : 0;
    if (!ok || op < 1 || op > nb_symm_op) {
      WRITE_INFO("");
      WRITE_INFO("   ... Symmetry operator not available ...");
      WRITE_INFO("");
      return;
    }
    // The suffix comes off only after the operator has been accepted; the atom table is searched
    // with the bare label.
    label = label.substr(0, p);
  }
  std::string why;
  const int n = ATOM_OF_LABEL(label, why);
  if (n == 0) {
    WRITE_INFO("");
    WRITE_INFO("   ... " + label + " " + (why.empty() ? std::string("atom not available") : why) + " ...");
    WRITE_INFO("");
    return;
  }
  const Vec3f& x = atom_coord[static_cast<std::size_t>(n)];
  // Operator 0 means that no suffix was given, and the position is taken as listed. An explicit
  // "_$1" goes through the operator list instead.
  label_coord = op == 0 ? x : apply_operator(op, x);
  atom_number = n;
  found = true;
}

// Length of x2 - x1 by the metric of the current cell, with no search for a nearer lattice image:
// the two points are used as they stand. The shared scalar_product is overwritten with the squared
// length, so a product needed later must be computed after the last call to this.
void DISTANCE_CALCULATION(const Vec3f& x1, const Vec3f& x2, float& d) {
  const Vec3f u = minus(x2, x1);
  scalar_product = metric_product(cell_metric(), u, u);
  // Rounding in the cross terms can leave a tiny negative sum for nearly equal points, and its
  // root would not be a number.
  d = std::sqrt(std::max(scalar_product, 0.0f));
}

// Product of the vectors a1 to a2 and b1 to b2, left in the shared scalar_product. The order of
// the points matters: exchanging the two ends of one vector changes the sign and turns an angle
// into its supplement.
void SCALAR_PRODUCT(const Vec3f& a1, const Vec3f& a2, const Vec3f& b1, const Vec3f& b2) {
  scalar_product = metric_product(cell_metric(), minus(a2, a1), minus(b2, b1));
}

void CALCUL_DISTANCES() {
  debug("calcul_distances");
  WRITE_INFO("");
  WRITE_INFO("    . DISTANCES CALCULATIONS");
  WRITE_INFO("    ------------------------");
  WRITE_INFO("");
  // An empty atom table gives one message here, in place of one failed lookup for each pair of the
  // list.
  if (nb_atoms == 0) return atom_list_missing();
  pair_list(true);
}

void CALCUL_DIFFERENCES() {
  debug("calcul_difference_vector");
  WRITE_INFO("");
  WRITE_INFO("    . ATOMIC VECTOR DIFFERENCE CALCULATIONS");
  WRITE_INFO("    ---------------------------------------");
  WRITE_INFO("");
  if (nb_atoms == 0) return atom_list_missing();
  pair_list(false);
}

// Lists the images of one atom seen from xyz_1: each operator is applied, then each lattice shift
// of the block around the raw image. The "dist" mode keeps the images whose distance lies inside
// the connectivity limits; the "diff" mode lists them all with a running number.
void GENERATE_EQUIV_ATOM(std::string_view label_1, std::string_view label_2, const Vec3f& xyz_1, int atom_number,
                         std::string_view mode) {
  // Four characters are enough to tell the modes apart, so a longer word with the same start is
  // accepted. Any other mode, or an atom number outside the table, returns without a line.
  const std::string_view m = mode.substr(0, std::min<std::size_t>(4, mode.size()));
  if ((m != "dist" && m != "diff") || atom_number < 1 || atom_number > nb_atoms) return;
  const bool dist = m == "dist";
  // Shifts of -2 to 2 give 125 images per operator for distances; -1 to 1 gives 27 for
  // differences, which are not filtered and would make a very long listing.
  const int range = dist ? 2 : 1;
  const Metric metric = cell_metric();
  int counter = 0;
  for (int j = 1; j <= nb_symm_op; ++j) {
    const Vec3f p = apply_operator(j, atom_coord[static_cast<std::size_t>(atom_number)]);
    const std::string op = operator_text(j);
    for (int nx = -range; nx <= range; ++nx)
      for (int ny = -range; ny <= range; ++ny)
        for (int nz = -range; nz <= range; ++nz) {
          const Vec3f q{p[0] + static_cast<float>(nx), p[1] + static_cast<float>(ny), p[2] + static_cast<float>(nz)};
          const Vec3f u = minus(q, xyz_1);
          const std::string image = ten + "    . " + label6(label_2) + " : " + xyz_text(q) + "     (" +
                                    edit_i(nx, 2) + edit_i(ny, 2) + edit_i(nz, 2) + ")   " + op;
          if (dist) {
            scalar_product = metric_product(metric, u, u);
            const float d = std::sqrt(std::max(scalar_product, 0.0f));
            // Both limits are exclusive. Written as a negated test, it also drops a distance that
            // is not a number.
            if (!(d > conn_dmin && d < conn_dmax)) continue;
            coordinate_line(label_1, xyz_1);
            WRITE_INFO(image);
            distance_line(label_1, label_2, d);
            WRITE_INFO("");
          } else {
            WRITE_INFO("");
            WRITE_INFO(ten + "    #### " + edit_i(++counter, 6) + "  ###");
            coordinate_line(label_1, xyz_1);
            WRITE_INFO(image);
            WRITE_INFO(ten + "    >> atomic coordinates difference vector: " + xyz_text(u));
          }
        }
  }
}

// Angle in degrees for three or four points. With three, the apex is p2 and the arms run to p1 and
// p3. With four, it is the angle between the vectors p2 to p1 and p3 to p4, which need not share a
// point. Returns false and leaves angle untouched when an arm has no length.
bool ANGLE_CALCULATION(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4, float& angle) {
  debug("angle_calculation", 3);
  // A fourth point with all three coordinates below -98 is the sign for "no fourth atom"; callers
  // pass -99 three times. All three must be that low, so one odd coordinate does not switch the
  // mode.
  const bool three = p4[0] < -98.0f && p4[1] < -98.0f && p4[2] < -98.0f;
  float d1 = 0.0f, d2 = 0.0f;
  DISTANCE_CALCULATION(p1, p2, d1);
  if (three) {
    DISTANCE_CALCULATION(p2, p3, d2);
    // The product comes after both distances, in this branch and the other, because
    // DISTANCE_CALCULATION writes its squared length into the same scalar_product.
    SCALAR_PRODUCT(p2, p1, p2, p3);
  } else {
    DISTANCE_CALCULATION(p3, p4, d2);
    SCALAR_PRODUCT(p2, p1, p3, p4);
  }
  if (d1 <= 0.0f || d2 <= 0.0f) return false;
  float c = scalar_product / (d1 * d2);
  // Rounding can push the cosine of aligned atoms just past 1 in size, where the arc cosine is not
  // defined. The snap also flattens real angles: those within about 0.26 degrees of 0 or 180 are
  // given as exactly 0 or 180.
  if (1.0f - std::fabs(c) < 1.0e-5f) c = c < 0.0f ? -1.0f : 1.0f;
  angle = BRTL_Math_General::acosd_sp(c);
  return true;
}

void CALCUL_ANGLES() {
  debug("calcul_angles");
  WRITE_INFO("");
  WRITE_INFO("    . ANGLES CALCULATIONS");
  WRITE_INFO("    ---------------------");
  WRITE_INFO("");
  for (int i = 1; i <= nb_ang_entries; ++i) {
    const auto e = static_cast<std::size_t>(i);
    std::array<Vec3f, 4> p{};
    bool all = true;
    for (int w = 1; w <= 3 && all; ++w) {
      int n = 0;
      bool found = false;
      // The flag is a fresh false for each atom because the lookup does not clear it. One label
      // that fails drops the whole entry, and the lookup has already written the reason.
      GET_LABEL_ATOM_COORD("ang", i, w, n, found);
      all = found;
      p[static_cast<std::size_t>(w - 1)] = label_coord;
    }
    if (!all) continue;
    // A fourth label starting with "ZZZ" marks an entry of three atoms. It is tested before any
    // lookup, which would report it as an unknown atom.
    const bool three = ang_atom_4[e].view().substr(0, 3) == "ZZZ";
    if (three) {
      p[3] = {-99.0f, -99.0f, -99.0f};
    } else {
      int n = 0;
      bool found = false;
      GET_LABEL_ATOM_COORD("ang", i, 4, n, found);
      if (!found) continue;
      p[3] = label_coord;
    }
    float angle = 0.0f;
    if (!ANGLE_CALCULATION(p[0], p[1], p[2], p[3], angle)) {
      WRITE_INFO(ten + "    . Coincident atoms: no angle is defined.");
      continue;
    }
    const std::string a1 = label16(ang_atom_1[e].view()), a2 = label16(ang_atom_2[e].view());
    const std::string a3 = label16(ang_atom_3[e].view()), a4 = label16(ang_atom_4[e].view());
    if (three)
      WRITE_INFO(ten + "    . " + a1 + " - " + a2 + " - " + a3 + " = " + edit_f(angle, 7, 2) + " deg.");
    else
      WRITE_INFO(ten + "    . " + a2 + " - " + a1 + " ^ " + a3 + " - " + a4 + " = " + edit_f(angle, 7, 2) + " deg.");
  }
}

// For each group, the mean of the fractional coordinates with equal weights, the vector from each
// atom to it, and the whole-cell shift that brings it into the cell. Atoms are used at their
// listed positions; no operator suffix is resolved here.
void CALCUL_BARYCENTRE() {
  debug("barycentre");
  for (int c = 1; c <= nb_bary_lists; ++c) {
    auto& labels = bary_labels[static_cast<std::size_t>(c)];
    const int count = bary_list_count[static_cast<std::size_t>(c)];
    std::vector<int> atoms;
    std::string bad;
    // Stops at the first label without an atom. That label is kept for the message, and an empty
    // one is shown as "?".
    for (int k = 1; k <= count && bad.empty(); ++k) {
      const std::string l = trimmed(labels[static_cast<std::size_t>(k)].view());
      int n = 0;
      for (int i = 1; i <= nb_atoms; ++i)
        if (trimmed(atom_label[static_cast<std::size_t>(i)].view()) == l) n = i;
      if (n == 0)
        bad = l.empty() ? std::string("?") : l;
      else
        atoms.push_back(n);
    }
    if (!bad.empty()) {
      WRITE_INFO("");
      WRITE_INFO(ten + ">> " + bad + " : wrong input label !!");
      WRITE_INFO("");
      // Only this group is dropped; the groups after it move up and are treated.
      for (int g = c; g < nb_bary_lists; ++g) {
        bary_labels[static_cast<std::size_t>(g)] = std::move(bary_labels[static_cast<std::size_t>(g + 1)]);
        bary_list_count[static_cast<std::size_t>(g)] = bary_list_count[static_cast<std::size_t>(g + 1)];
      }
      bary_labels[static_cast<std::size_t>(nb_bary_lists)].clear();
      bary_list_count[static_cast<std::size_t>(nb_bary_lists)] = 0;
      --nb_bary_lists;
      // The next group now stands in this slot, so the index steps back for the loop's increment
      // to land on it again. The count was lowered first, which ends the loop when the dropped
      // group was the last.
      --c;
      continue;
    }
    Vec3f g{};
    for (int n : atoms)
      for (int i = 0; i < 3; ++i) g[i] += atom_coord[static_cast<std::size_t>(n)][i];
    for (float& v : g) v /= static_cast<float>(atoms.size());
    WRITE_INFO("");
    WRITE_INFO("  ==> Centroid #: " + edit_i(c, 3));
    WRITE_INFO("");
    for (int n : atoms) {
      const Vec3f& x = atom_coord[static_cast<std::size_t>(n)];
      const std::string l = atom_label[static_cast<std::size_t>(n)].str();
      std::string line = "     " + brtl::pad(l.substr(0, std::min<std::size_t>(4, l.size())), 4) + ": ";
      for (float v : x) line += edit_f(v, 10, 5);
      line += "     v = ";
      for (int i = 0; i < 3; ++i) line += edit_f(g[i] - x[i], 10, 5);
      WRITE_INFO(line);
    }
    WRITE_INFO("");
    std::string line = "     centroid coordinates: ";
    for (float v : g) line += edit_f(v, 10, 5);
    WRITE_INFO(line);
    // Counts the cells added on each axis. A centroid at x = -0.2 becomes 0.8 with a shift of 1,
    // and one at 1.3 becomes 0.3 with a shift of -1. Values of exactly 0 and 1 stay where they
    // are. The shift is what the SHELX MOVE line adds to the coordinates, so it is printed only
    // when some axis moved.
    std::array<int, 3> t{};
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
      while (g[i] < 0.0f) {
        g[i] += 1.0f;
        ++t[i];
        moved = true;
      }
      while (g[i] > 1.0f) {
        g[i] -= 1.0f;
        --t[i];
        moved = true;
      }
    }
    if (moved) {
      WRITE_INFO("");
      WRITE_INFO("  SHELX instruction : MOVE " + ("  " + edit_i(t[0], 2)) + ("  " + edit_i(t[1], 2)) +
                 ("  " + edit_i(t[2], 2)));
    }
  }
}

void CALCUL_PLANE() {
  for (int i = 1; i <= nb_planes; ++i) {
    const int n = plane_nb_atoms[static_cast<std::size_t>(i)];
    // The labels' column: 4 wide, or as wide as the longest label named.
    std::size_t width = 4;
    for (int j = 1; j <= n; ++j)
      width = std::max(width,
                       trimmed(plane_atom_labels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].view()).size());
    // One flat array holds the 3 by n matrix row by row: the n x values, then the n y values, then
    // the n z values. Atom j of component r is at r * n + j - 1, so with n = 4 the y of atom 2 is
    // at index 5. A plane without atoms still gets one column, which keeps the array from being
    // empty.
    std::vector<float> points(static_cast<std::size_t>(3 * std::max(n, 1)), 0.0f);
    std::vector<float> sigmas(points.size(), 1.0e-6f);
    bool all = true;
    for (int j = 1; j <= n && all; ++j) {
      int atom = 0;
      bool found = false;
      GET_LABEL_ATOM_COORD("plane", i, j, atom, found);
      all = found;
      if (!found) break;
      const Vec3f& esd = ATOM_COORD_ESD[static_cast<std::size_t>(atom)];
      std::string xs, es;
      for (std::size_t r = 0; r < 3; ++r) {
        points[r * static_cast<std::size_t>(n) + static_cast<std::size_t>(j - 1)] = label_coord[r];
        // Coordinates without a standard deviation, such as those on special positions, would
        // enter with zero; the floor gives each of them a small positive value.
        const float e = std::max(esd[r], 1.0e-6f);
        sigmas[r * static_cast<std::size_t>(n) + static_cast<std::size_t>(j - 1)] = e;
        xs += edit_f(label_coord[r], 10, 5);
        es += edit_f(e, 10, 5);
      }
      const std::string l = trimmed(plane_atom_labels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].view());
      WRITE_INFO("        " + right_aligned(l, width) + ": " + xs);
      WRITE_INFO(std::string(10 + width, ' ') + es);
    }
    if (!all) continue;
    WRITE_INFO("");
    WRITE_INFO(" >> Run 'Get_plane_from_points' routine");
    std::array<float, 4> plane{}, dev{};
    BRTL_Math_3D::get_plane_from_points(n, brtl::MatrixView<const float>(points.data(), 3, std::max(n, 1)),
                                        brtl::MatrixView<const float>(sigmas.data(), 3, std::max(n, 1)), plane, &dev);
    // An error of the fit ends the whole command, so planes after this one are not treated. A
    // label that fails, by contrast, skips only its own plane.
    if (BRTL_Math_3D::err_math3d) {
      WRITE_INFO("");
      WRITE_INFO(trimmed(BRTL_Math_3D::err_math3d_mess.view()));
      WRITE_INFO("");
      return;
    }
    WRITE_INFO("");
    WRITE_INFO("      >> Plane equation: Ax + By + Cz + D = 0");
    const char* names[4] = {"A = ", "B = ", "C = ", "D = "};
    for (int k = 0; k < 4; ++k)
      WRITE_INFO(ten + names[k] + edit_f(plane[static_cast<std::size_t>(k)], 10, 5) + "  (" +
                 edit_f(dev[static_cast<std::size_t>(k)], 10, 5) + ")");
    WRITE_INFO("");
  }
}

void CALCUL_VECTOR_ANGLE(std::string_view space) {
  const std::string s = trimmed(space);
  debug("calcul_vector_angle (" + s + ")");
  WRITE_INFO("");
  const bool direct = s == "direct";
  // A word other than "direct" or "reciprocal" ends here, before the cell quantities are
  // recomputed.
  if (!direct && s != "reciprocal") return;
  {
    // the metric matrices of the current cell, without its listing
    const bool shown = SHOW_DETAILS;
    // The flag is switched off for this one call and put back to what it was, not simply set to
    // true, so a job that runs without details stays that way.
    SHOW_DETAILS = false;
    VOLUME_CALCULATION("no_out");
    SHOW_DETAILS = shown;
  }
  WRITE_INFO(direct ? "   >> Calculation of angle between two vectors of the direct space:"
                    : "   >> Calculation of angle between two vectors of the reciprocal space:");
  // Chosen after VOLUME_CALCULATION, which brings these matrices up to date with the cell. The
  // lengths come from the Cartesian matrix and the product from the metric tensor of the same
  // space; mixing the two spaces would give a meaningless cosine.
  const brtl::Mat3f& m = direct ? orth_matrix : reciprocal_orth_matrix;
  const brtl::Mat3f& g = direct ? metric_tensor : reciprocal_metric_tensor;
  const std::string unit = direct ? "A" : "A-1";
  const int count = direct ? nb_dir_ang_pairs : nb_rec_ang_pairs;
  const auto& pairs = direct ? dir_ang_vectors : rec_ang_vectors;
  auto vector_line = [&](const char* head, const Vec3f& v, float l) {
    std::string t = head;
    for (float x : v) t += listing_f(x, 8, 4);
    WRITE_INFO(t + " Length: " + listing_f(l, 8, 4) + " " + unit);
  };
  for (int i = 1; i <= count; ++i) {
    const Vec3f& v1 = pairs[static_cast<std::size_t>(i)][0];
    const Vec3f& v2 = pairs[static_cast<std::size_t>(i)][1];
    float l1 = 0.0f, l2 = 0.0f, s12 = 0.0f;
    LENGTH(m, v1, l1);
    LENGTH(m, v2, l2);
    Vec3f gv{};
    // The product is v2.(G v1), and dividing it by both lengths gives the cosine.
    MATVEC(g, v1, gv);
    SCALPR(v2, gv, s12);
    WRITE_INFO("");
    vector_line(" -> Vector 1: ", v1, l1);
    vector_line(" -> Vector 2: ", v2, l2);
    // Tested before the division below. Both vector lines are already written, so the listing
    // shows which one is zero.
    if (l1 <= 0.0f || l2 <= 0.0f) {
      WRITE_INFO(" -> A zero vector has no angle.");
      continue;
    }
    WRITE_INFO(" -> Angle between V1 and V2: " + edit_f(BRTL_Math_General::acosd_sp(s12 / l1 / l2), 8, 4) + " degrees");
  }
}

// One row of the CIF bond list: the two labels cut to four characters, the distance, the symmetry
// code of the ligand, and "?" for the last column. Operator 3 with shifts (1, 0, -1) is written
// "3_654".
std::string CIF_BOND_ROW(std::string_view centre, std::string_view ligand, float d, int op, const std::array<int, 3>& t) {
  std::string row = brtl::pad(centre.substr(0, std::min<std::size_t>(4, centre.size())), 4) + "  " +
                    brtl::pad(ligand.substr(0, std::min<std::size_t>(4, ligand.size())), 4) + "  " + edit_f(d, 10, 5);
  // An atom reached by the first operator without a shift is the listed atom itself, for which CIF
  // uses "." as the symmetry code.
  if (op == 1 && t == std::array<int, 3>{0, 0, 0}) return row + "  .  ?";
  row += " " + edit_i(op, 3) + "_";
  // one digit per translation, 5 for none: shifts beyond +-4 have no digit
  for (int v : t) row += (v >= -5 && v <= 4) ? static_cast<char>('0' + 5 + v) : '*';
  return row + " ?";
}

// Separators, dots and colons become underscores, so "Fe1.a" gives "shape_Fe1_a.dat".
std::string SHAPE_FILE_NAME(std::string_view label) {
  std::string l = trimmed(label);
  // the label names a file in the current folder only
  for (char& c : l)
    if (c == '/' || c == '\\' || c == '.' || c == ':') c = '_';
  return "shape_" + l + ".dat";
}

// Finds the atoms within conn_dmax of the central atom over all operators and lattice shifts, and
// lists them as found. The list then serves the CIF bond rows, the SHAPE file and the polyhedron
// volume. Entry 0 of vertex and vertex_label is the centre and the ligands follow from 1, an order
// that each later step relies on.
void CALCUL_CONNECT() {
  debug(conn_shape ? "calcul_connect and create shape.dat file" : "calcul_connect");
  constexpr int max_ligands = 29;
  const std::string centre = trimmed(conn_atom_label.view());
  auto nothing_connected = [&]() {
    WRITE_INFO("   >>> No atom connected to " + centre + " until dmax = " + edit_f(conn_dmax, 6, 2) +
               " A. Try increase dmax !");
  };
  // the label resolver works on a list entry: the plane slot 0 serves here
  plane_atom_labels[0][1] = conn_atom_label;
  int centre_atom = 0;
  bool found = false;
  GET_LABEL_ATOM_COORD("plane", 0, 1, centre_atom, found);
  // The borrowed slot is emptied before the result is tested, so it is clean on the failing path
  // too.
  plane_atom_labels[0][1] = "";
  if (!found) return nothing_connected();
  const Vec3f xc = label_coord;
  // Builds CRYSTAL_CELL from the current cell. It has to come before the first cart() call and
  // before the reciprocal lengths are read below.
  CREATE_CELL_OBJECT();
  auto cart = [](const Vec3f& x) { return BRTL_Crystal_Metrics::cart_vector("D", x, CRYSTAL_CELL); };
  auto three = [](const Vec3f& v) { return edit_f(v[0], 10, 5) + edit_f(v[1], 10, 5) + edit_f(v[2], 10, 5); };
  WRITE_INFO("");
  WRITE_INFO("  >> Connectivity around : " + centre + "     " + three(xc) + "     {cart. coord. = " + three(cart(xc)) + "}");
  WRITE_INFO("     d_max : " + edit_f(conn_dmax, 6, 2) + " A");
  WRITE_INFO("");
  conn_lines.clear();
  if (cif_output_on) WRITE_CIF_FILE("DIST");
  std::vector<Vec3f> vertex{xc};
  std::vector<std::string> vertex_label{atom_label[static_cast<std::size_t>(centre_atom)].str().substr(0, 4)};
  const std::string excluded = trimmed(conn_excluded.view());
  bool full = false;
  const auto& rl = CRYSTAL_CELL.RCell;
  for (int w = 1; w <= nb_atoms && !full; ++w) {
    const std::string lw = atom_label[static_cast<std::size_t>(w)].str();
    // The excluded text is compared with the start of the label, so "O" drops O1 and O2, and also
    // a label such as Os1.
    if (conn_exclude_on && lw.compare(0, excluded.size(), excluded) == 0) continue;
    for (int i = 1; i <= nb_symm_op && !full; ++i) {
      const Vec3f p = apply_operator(i, atom_coord[static_cast<std::size_t>(w)]);
      // every lattice shift that can bring p within dmax of the centre
      std::array<int, 3> lo{}, hi{};
      for (int k = 0; k < 3; ++k) {
        // A point within d of the centre differs from it along an axis by at most d times the
        // reciprocal length of that axis, also in an oblique cell. With dmax = 3 and a* = 0.1 the
        // reach is 0.3001; for a centre at 0.1 and p at 0.9 both bounds come out as -1, so only
        // the image at -0.1 is tried. The small addition keeps atoms right at the limit from being
        // lost to rounding.
        const float reach = conn_dmax * rl[k] + 1.0e-4f;
        lo[k] = static_cast<int>(std::ceil(xc[k] - p[k] - reach));
        hi[k] = static_cast<int>(std::floor(xc[k] - p[k] + reach));
      }
      for (int tx = lo[0]; tx <= hi[0] && !full; ++tx)
        for (int ty = lo[1]; ty <= hi[1] && !full; ++ty)
          for (int tz = lo[2]; tz <= hi[2]; ++tz) {
            const Vec3f q{p[0] + static_cast<float>(tx), p[1] + static_cast<float>(ty), p[2] + static_cast<float>(tz)};
            // An atom on a special position is produced by several operators. Images whose
            // fractional coordinates differ by less than 0.01 in total count as one, and the first
            // found is kept. The centre is already in the list, so its own image is dropped here
            // too.
            bool duplicate = false;
            for (const auto& v : vertex)
              if (std::fabs(v[0] - q[0]) + std::fabs(v[1] - q[1]) + std::fabs(v[2] - q[2]) < 0.01f) duplicate = true;
            if (duplicate) continue;
            float d = 0.0f;
            DISTANCE_CALCULATION(xc, q, d);
            if (d < 0.1f || d > conn_dmax) continue;
            // The size includes the centre, so the limit is met with 29 ligands stored and a 30th
            // found. The flag then ends the outer loops; the break leaves only the innermost one.
            if (static_cast<int>(vertex.size()) > max_ligands) {
              WRITE_INFO("");
              WRITE_INFO("    !! More than " + std::to_string(max_ligands) +
                         " ligands: the polyhedron is kept to the first ones found !!");
              WRITE_INFO("");
              full = true;
              break;
            }
            vertex.push_back(q);
            vertex_label.push_back(lw.substr(0, 4));
            const int k = static_cast<int>(vertex.size()) - 1;
            WRITE_INFO("  " + edit_i(k, 3) + ". d(" + brtl::pad(vertex_label[0], 4) + " - " + brtl::pad(lw.substr(0, 4), 4) +
                       ") = " + edit_f(d, 10, 5) + " A");
            // The group's own symbols are used where it has one for this operator; an operator
            // past the end of that list is shown by its job text.
            const std::string symbol = i <= static_cast<int>(SPG.SymopSymb.size())
                                           ? trimmed(SPG.SymopSymb[static_cast<std::size_t>(i - 1)].view())
                                           : operator_text(i);
            WRITE_INFO("     " + three(q) + "  " + "  T=[" + edit_i(tx, 3) + edit_i(ty, 3) + edit_i(tz, 3) + "]  (" + symbol +
                       ")" + std::string(symbol.size() < 22 ? 22 - symbol.size() : 0, ' ') + "{cart. coord. = " +
                       three(cart(q)) + "}");
            if (cif_output_on) conn_lines.emplace_back(CIF_BOND_ROW(vertex_label[0], lw, d, i, {tx, ty, tz}));
          }
    }
  }
  const int ligands = static_cast<int>(vertex.size()) - 1;
  // From here on there is at least one ligand, so the mean and the arrays below do not divide by
  // zero or come out empty.
  if (ligands == 0) return nothing_connected();
  if (cif_output_on) WRITE_CIF_FILE("DIST_values");
  namespace bu = brtl::units;
  // A negative unit stands for "no file": none was asked for, none was free, or opening failed.
  // The writes below test it, so the listing and the volume go on without the file.
  int unit = -1;
  const std::string shape_name = SHAPE_FILE_NAME(centre);
  if (conn_shape) {
    BRTL_String_Utilities::get_logunit(unit);
    if (unit >= 0 && bu::open(unit, shape_name, {bu::Status::Replace, bu::Action::Write}) != bu::io_ok) unit = -1;
    const std::string title = trimmed(JOB_TITLE.view());
    // The title is free text, not judged as numbers.
    if (unit >= 0) bu::write_line(unit, "! Input file for SHAPE, created by TESSOR (Ondrel Suite calculator)");
    if (unit >= 0) bu::write_line_with_text(unit, "$ ", title);
    for (const std::string& l :
         {std::string("! Ligands    central atom (line 1 in the atoms list)"),
          std::string(brtl::trim_right(" " + edit_i(ligands, 3) + " " + edit_i(1, 3)).substr(1)),
          std::string("! Polyedron will be compared to any kind of polyedra"), std::string("1 2 3 4 5 6 7 8 9 10 11 12 13"),
          std::string("! Label for the polyedron"), "POLY_" + centre, std::string("! List of cartesian atomic coordinates")})
      if (unit >= 0) bu::write_line(unit, l);
    WRITE_INFO("");
  }
  std::vector<float> ligand_cart(static_cast<std::size_t>(3 * std::max(ligands, 1)));
  Vec3f mean{};
  for (std::size_t v = 0; v < vertex.size(); ++v) {
    const Vec3f c = cart(vertex[v]);
    // The label is free text.
    if (unit >= 0)
      bu::write_line_with_text(unit, "", brtl::pad(vertex_label[v], 4),
                               "  " + edit_f(c[0], 12, 6) + edit_f(c[1], 12, 6) + edit_f(c[2], 12, 6));
    if (v == 0) continue;
    for (std::size_t r = 0; r < 3; ++r) {
      // The centre is left out, hence v - 1: the array holds the ligands only, row by row as 3 by
      // n. With 6 ligands, the y of the second is at 1 * 6 + 2 - 1 = 7.
      ligand_cart[r * static_cast<std::size_t>(ligands) + v - 1] = c[r];
      // The centroid is summed in fractional coordinates because DISTANCE_CALCULATION below
      // applies the cell metric itself; Cartesian values would be scaled twice.
      mean[r] += vertex[v][r] / static_cast<float>(ligands);
    }
  }
  if (conn_volume) {
    const float volume = BRTL_Math_3D::polyhedron_volume(
        ligands, brtl::MatrixView<const float>(ligand_cart.data(), 3, ligands), cart(xc));
    WRITE_INFO("");
    WRITE_INFO("      >> Polyedron volume = " + edit_f(volume, 15, 5) + " A3");
    if (BRTL_Math_3D::err_math3d) WRITE_INFO("     " + trimmed(BRTL_Math_3D::err_math3d_mess.view()));
    WRITE_INFO("");
    float d = 0.0f;
    DISTANCE_CALCULATION(mean, xc, d);
    WRITE_INFO("       . centroid coordinates:     " + three(mean));
    WRITE_INFO("       . central atom coordinates: " + three(xc));
    WRITE_INFO("       . distance between central and centroid atoms: " + edit_f(d, 10, 5) + " A");
  }
  // The SHAPE file is announced once it is in place.
  if (conn_shape && unit >= 0 && unit_closed_in_place(unit, shape_name)) {
    WRITE_INFO("");
    WRITE_INFO("   > " + shape_name + " for SHAPE has been created (cartesian frame type: " +
               trimmed(CARTESIAN_FRAME.STRING.view()) + ").");
    WRITE_INFO("");
  }
}

// Asks for two 3 by 3 matrices and lists them with their product. A line that cannot be read is
// asked for again; the end of the input leaves at once, since the question would otherwise repeat
// for ever.
void MULTI_MATRIX() {
  debug("multi_matrix");
  std::array<brtl::Mat3f, 2> m{};
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k + 1);
    for (;;) {
      WRITE_INFO("");
      WRITE_INFO_NO_ADVANCE("  > Enter matrix #" + n + " components (m11 m12 m13 ... m33):  ");
      std::string line;
      if (!READ_INPUT_LINE(line)) {
        // nothing more can come: stop asking
        WRITE_INFO("");
        WRITE_INFO("  ... end of input: matrix #" + n + " not given, no product !!");
        WRITE_INFO("");
        return;
      }
      std::array<float, 9> v{};
      int got = 0;
      // Nine values must come from this one line; a shorter line counts as bad input and nothing
      // is carried over to the next try.
      if (brtl::fmt::read_list(line, {std::span<float>(v.data(), v.size())}, &got) == brtl::fmt::read_ok && got == 9) {
        // The values fill the matrix row by row: the sixth, i = 5, goes to row 5 / 3 = 1 and
        // column 5 % 3 = 2, which is m23.
        for (int i = 0; i < 9; ++i) m[static_cast<std::size_t>(k)][static_cast<std::size_t>(i / 3)][static_cast<std::size_t>(i % 3)] = v[static_cast<std::size_t>(i)];
        break;
      }
      WRITE_INFO("");
      WRITE_INFO("  ... bad input for matrix #" + n + " !!! ");
    }
  }
  brtl::Mat3f p{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) p[i][j] += m[0][i][k] * m[1][k][j];
  auto rows = [](const char* head, const brtl::Mat3f& a) {
    WRITE_INFO(head);
    for (const auto& r : a) WRITE_INFO(ten + edit_f(r[0], 9, 4) + edit_f(r[1], 9, 4) + edit_f(r[2], 9, 4));
    WRITE_INFO("");
  };
  WRITE_INFO("");
  rows("  . matrix 1:", m[0]);
  rows("  . matrix 2:", m[1]);
  rows("  . matrix 1 * matrix 2:", p);
}

// Each entry names five atoms: the metal, the atom X that sets the cone axis, and three ligands.
// The half angle of a ligand is its angle X - M - L plus the angle its van der Waals sphere takes
// up as seen from the metal. The cone angle is twice the mean of the three half angles.
void CALCUL_TOLMAN_CONE_ANGLE() {
  debug("Tolman angle");
  for (int i = 1; i <= nb_tolman; ++i) {
    std::array<int, 5> at{};
    for (int k = 0; k < 5; ++k) {
      const std::string wanted = upper(trimmed(tolman_labels[static_cast<std::size_t>(k + 1)].view()));
      std::string why;
      at[static_cast<std::size_t>(k)] = ATOM_OF_LABEL(wanted, why);
      if (at[static_cast<std::size_t>(k)] == 0) {
        WRITE_INFO("");
        WRITE_INFO(ten + ">> " + wanted + " : wrong input label" + (why.empty() ? "" : " (" + why + ")") + " !!");
        WRITE_INFO("");
        --nb_tolman;
        return;
      }
    }
    auto atom_line = [&](const std::string& head, int n) {
      std::string t = ten + head + atom_label[static_cast<std::size_t>(n)].str() + atom_type[static_cast<std::size_t>(n)].str();
      for (float x : atom_coord[static_cast<std::size_t>(n)]) t += edit_f(x, 10, 5);
      return t;
    };
    if (details_output_on) {
      WRITE_INFO(atom_line(" Metal atom    : ", at[0]));
      WRITE_INFO(atom_line(" Centered atom : ", at[1]));
    }
    // the element tables are filled on first use
    if (ATOMIC_DATA::ATOMIC_FEATURES[1].SYMBOL.trimmed().empty()) ATOMIC_DATA::SET_ATOMIC_DATA_TABLE();
    if (BRTL_Scattering_Chemical_Tables::Chemical_Table.empty()) BRTL_Scattering_Chemical_Tables::Set_Chemical_Table();
    std::array<float, 3> radius{};
    for (int j = 0; j < 3; ++j) {
      const int n = at[static_cast<std::size_t>(j + 2)];
      std::string species = trimmed(atom_type[static_cast<std::size_t>(n)].view()), symbol;
      bool ok = false;
      VERIF_ATOMIC_SYMBOL(species, symbol, ok);
      // A type refused as a symbol is tried as an atomic number. If that is accepted, the type is
      // stored back in the atom table, so the change outlasts this calculation, and the symbol
      // test is run again.
      if (!ok) {
        int z = 0;
        VERIF_ATOMIC_NUMBER(species, z, ok);
        if (ok) {
          atom_type[static_cast<std::size_t>(n)] = species;
          VERIF_ATOMIC_SYMBOL(species, symbol, ok);
        }
      }
      if (!ok) return;
      // A radius given with the keyword comes first; a negative one means that the element table
      // is to be used.
      float r = tolman_vdw[static_cast<std::size_t>(j + 1)];
      if (r < 0.0f) {
        // Padded to two characters so that "C" becomes "C " and cannot match "CL". An element
        // missing from the table keeps a radius of 0, which adds nothing to its half angle.
        const std::string key = brtl::pad(upper(species), 2).substr(0, 2);
        r = 0.0f;
        for (const auto& e : BRTL_Scattering_Chemical_Tables::Chemical_Table)
          if (upper(e.Symbol.view()) == key) {
            r = e.VdW_Radius;
            break;
          }
      }
      // Without radii from the user, hydrogen takes 1.2 A whatever the table holds.
      if (!tolman_vdw_given && upper(species) == "H") r = 1.2f;
      radius[static_cast<std::size_t>(j)] = r;
      if (details_output_on)
        WRITE_INFO(atom_line(" Ligand " + edit_i(j + 1, 2) + "     : ", n) + "     " + "   R_vdw  = " + edit_f(r, 6, 2));
    }
    const Vec3f& xm = atom_coord[static_cast<std::size_t>(at[0])];
    const Vec3f& xx = atom_coord[static_cast<std::size_t>(at[1])];
    std::array<float, 3> d{};
    if (details_output_on) {
      WRITE_INFO("");
      WRITE_INFO("      ... Distances metal - ligand  ...");
    }
    for (int j = 0; j < 3; ++j) {
      DISTANCE_CALCULATION(xm, atom_coord[static_cast<std::size_t>(at[static_cast<std::size_t>(j + 2)])], d[static_cast<std::size_t>(j)]);
      if (details_output_on)
        WRITE_INFO(ten + " distance Metal - ligand " + edit_i(j + 1, 2) + " = " + edit_f(d[static_cast<std::size_t>(j)], 10, 5) + " A");
    }
    if (details_output_on) {
      WRITE_INFO("");
      WRITE_INFO("      ... Angles ligand - metal - X ...");
    }
    float sum = 0.0f, sum_t = 0.0f;
    bool defined = true;
    for (int j = 0; j < 3; ++j) {
      const auto ju = static_cast<std::size_t>(j);
      const Vec3f& xl = atom_coord[static_cast<std::size_t>(at[ju + 2])];
      float a = 0.0f;
      // A radius greater than the distance would put the ratio above 1, where the arc sine is not
      // defined. Equality is allowed and gives 90 degrees.
      if (!ANGLE_CALCULATION(xl, xm, xx, {-99.0f, -99.0f, -99.0f}, a) || radius[ju] > d[ju]) {
        // a ligand on the metal, or inside its own van der Waals sphere: no cone
        WRITE_INFO("");
        WRITE_INFO(ten + " !! Ligand " + edit_i(j + 1, 1) + ": radius " + edit_f(radius[ju], 6, 2) +
                   " A not smaller than the distance " + edit_f(d[ju], 10, 5) + " A (or atoms coincide): no cone angle !!");
        defined = false;
        break;
      }
      sum += a;
      // The line from the metal that just touches the sphere makes a right angle with its radius,
      // so the sine is radius over distance. A radius of 1.2 at 2.4 A gives 30 degrees; with X - M
      // - L = 40 the half angle is 70, and three such ligands give a cone of 2 * 210 / 3 = 140
      // degrees.
      const float v = std::asin(radius[ju] / d[ju]) * 57.295776f;
      const float t = a + v;
      sum_t += t;
      if (details_output_on) {
        WRITE_INFO(ten + " Angle (  X - M - L_" + edit_i(j + 1, 1) + ")       = " + edit_f(a, 8, 2) + " deg.");
        WRITE_INFO(ten + " Angle (L_" + edit_i(j + 1, 1) + " - M - L_" + edit_i(j + 1, 1) + "_VdW )  = " + edit_f(v, 8, 2) + " deg.");
        WRITE_INFO(ten + " Angle (  X - M - L_" + edit_i(j + 1, 1) + "_VdW )  = " + edit_f(t, 8, 2) + " deg.");
        WRITE_INFO("");
      }
    }
    // One ligand without a cone leaves the sums incomplete, so no mean is given for this entry and
    // the next one is taken.
    if (!defined) continue;
    if (details_output_on) {
      WRITE_INFO("");
      // The same mean without the spheres, shown with the details for comparison: the example of
      // 40 degrees per ligand gives 80 here.
      WRITE_INFO(ten + " >>> Cone angle = " + edit_f(2.0f * sum / 3.0f, 8, 2) + " deg.");
      WRITE_INFO(ten + "     [2 * <angle X-M-L>]");
    }
    WRITE_INFO("");
    WRITE_INFO(ten + " >>> Tolman cone angle = " + edit_f(2.0f * sum_t / 3.0f, 8, 2) + " deg.");
    WRITE_INFO(ten + "     [2 * <angle X-M-L_vdw>]");
  }
}

}  // namespace tessor
