// Cell metrics: volume, reciprocal cell, Cartesian and metric matrices, the
// cell listing with or without standard deviations, the UB listing and the
// Niggli cell.
#include <array>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Crystal_Metrics_niggli.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_Math_General_core.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

using brtl::fmt::format_line;

namespace {

using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;
float cosd(float a) { return cosd_sp(a); }
float sind(float a) { return sind_sp(a); }

const char* const direct_label[6] = {"                 .     a = ", "                 .     b = ",
                                     "                 .     c = ", "                 .  alfa = ",
                                     "                 .  beta = ", "                 . gamma = "};

// Indices are zero-based here: 0 to 2 are the lengths and 3 to 5 the angles. There is no volume
// entry, so esd_string takes item 7 from UNIT_CELL.volume before it would call this.
float cell_value(int i) { return i < 3 ? UNIT_CELL.param[i] : UNIT_CELL.angle[i - 3]; }
// Same order as cell_value, with index 6 added for the sigma of the volume.
float cell_sigma(int i) { return i < 3 ? UNIT_CELL.param_ESD[i] : i < 6 ? UNIT_CELL.angle_ESD[i - 3] : UNIT_CELL.volume_ESD; }

bool cell_from_shelx() { return INPUT_INS || CELL_FILE_KIND[CELL_FILE_INS]; }

// The value with its standard deviation in parentheses, "?" when the sigma
// rounds to zero at the item's number of decimals (items 1-6 the cell
// parameters, 7 the volume).
struct EsdText {
  std::string value;  // the value in F10.n
  std::string esd;    // digits of the sigma, or "?"
};
// Items count from 1, so the two accessors get item - 1. The number of decimals n serves both the
// value and the sigma; the digits in parentheses therefore always refer to the last decimals
// shown.
EsdText esd_string(int item) {
  int n = item <= 3 ? 4 : item <= 6 ? (cell_from_shelx() ? 3 : 4) : 3;
  float v = item == 7 ? UNIT_CELL.volume : cell_value(item - 1);
  float s = cell_sigma(item - 1);
  EsdText t;
  t.value = brtl::fmt::edit_f(v, 10, n);
  // The sigma becomes a whole number of units of the last decimal. With n = 4, 0.0012 gives 12 and
  // prints as (12), while 0.00004 gives 0.4, rounds to 0 and ends as "?".
  double scaled = std::round(static_cast<double>(s) * std::pow(10.0, n));
  // A sigma that is not a positive finite number (a file may hold one) is
  // not known; one beyond the digits of a long integer neither.
  if (!(scaled > 0.0) || !std::isfinite(s) || scaled > 1.0e15) {
    t.esd = "?";
  } else if (s < 1.0f) {
    t.esd = std::to_string(static_cast<long long>(scaled));
  } else {
    // A sigma of 1 or more keeps its decimal point instead of being scaled to bare digits. The
    // width asked for is one or two leading digits, the point and n decimals: 5 for 1.25 at n = 3.
    t.esd = std::string(brtl::trim(listing_f(s, s < 10.0f ? n + 2 : n + 3, n)));
  }
  return t;
}

// The terms of the angles formed without cancellation (a thin cell keeps
// its volume, its reciprocal angles and its Cartesian frame).
using AngleTerms = BRTL_Crystal_Metrics::CellAngleTerms;
AngleTerms angle_terms(const brtl::Vec3f& ang) { return BRTL_Crystal_Metrics::cell_angle_terms(ang); }

}  // namespace

// Fills m with the cell edges as columns, so that m times fractional coordinates gives Cartesian
// ones. The c edge lies along z, b in the yz plane, and a takes the remaining direction. For three
// right angles m is diagonal with a, b, c. The same function serves the reciprocal cell when given
// reciprocal lengths and angles.
void ORTHOG(const brtl::Vec3f& len, const brtl::Vec3f& ang, brtl::Mat3f& m) {
  float ca = cosd(ang[0]), cb = cosd(ang[1]);
  float sa = sind(ang[0]);
  // sin beta cos gamma* and sin beta sin gamma*.
  const AngleTerms t = angle_terms(ang);
  const double sin_a = BRTL_Math_General::sind_dp(ang[0]);
  // cos_products[2] is cos alpha cos beta - cos gamma. Divided by sin alpha and negated in
  // m[1][0], it makes the dot product of columns 0 and 1 come out as a b cos gamma. The zero test
  // avoids dividing by the sine of a flat alpha.
  const double sb_cgs = sin_a != 0.0 ? t.cos_products[2] / sin_a : 0.0;
  // The radicand is clamped at zero because angles that cannot close make it negative, and the
  // square root would then put a NaN in the matrix. Such a cell gets a zero x component instead.
  const double sb_sgs = sin_a != 0.0 ? std::sqrt(std::max(0.0, t.radicand)) / sin_a : 0.0;
  m = {};
  m[0][0] = static_cast<float>(len[0] * sb_sgs);
  m[1][0] = static_cast<float>(-len[0] * sb_cgs);
  m[2][0] = len[0] * cb;
  m[1][1] = len[1] * sa;
  m[2][1] = len[1] * ca;
  m[2][2] = len[2];
}

// Builds the symmetric matrix of dot products between cell edges: for a coordinate column x, the
// squared length is x transposed times g times x. Element [0][1] uses gamma, [0][2] beta and
// [1][2] alpha, the angle between the two edges concerned.
void METRIC(const brtl::Vec3f& len, const brtl::Vec3f& ang, brtl::Mat3f& g) {
  g[0][0] = len[0] * len[0];
  g[1][1] = len[1] * len[1];
  g[2][2] = len[2] * len[2];
  g[0][1] = g[1][0] = len[0] * len[1] * cosd(ang[2]);
  g[0][2] = g[2][0] = len[0] * len[2] * cosd(ang[1]);
  g[1][2] = g[2][1] = len[1] * len[2] * cosd(ang[0]);
}

// Inverts through the cofactors: each element of inv is the transposed cofactor over the
// determinant. A status of 1 means inv was left untouched, so test status before using it.
// Cofactors and determinant are complete before inv is written, hence inv may be the same object
// as m.
void MATINV(const brtl::Mat3f& m, brtl::Mat3f& inv, int& status) {
  brtl::Mat3f c;
  GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(m, c);
  float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
  // The limit is absolute, unlike the one in cell_metrics: a diagonal matrix of 0.001 has
  // determinant 1e-9 and is refused. The negated comparison also sends a NaN determinant to the
  // refusal.
  if (!(std::fabs(det) >= 1.0e-8f)) {
    status = 1;
    return;
  }
  status = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv[i][j] = c[j][i] / det;
}

namespace {

// The determinant of a matrix over the product of the lengths of its
// columns: 1 for orthogonal columns, 0 for dependent ones, whatever their
// lengths.
float relative_determinant(const brtl::Mat3f& m) {
  brtl::Mat3f c;
  GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(m, c);
  const double det = double(m[0][0]) * c[0][0] + double(m[0][1]) * c[0][1] + double(m[0][2]) * c[0][2];
  double norms = 1.0;
  for (int j = 0; j < 3; ++j)
    norms *= std::sqrt(double(m[0][j]) * m[0][j] + double(m[1][j]) * m[1][j] + double(m[2][j]) * m[2][j]);
  // For the direct matrix of ORTHOG the columns have lengths a, b and c, so the ratio is V / (a b
  // c). A zero column, or a NaN in the norms, yields 0, which the caller takes as singular.
  return norms > 0.0 ? static_cast<float>(det / norms) : 0.0f;
}

// Result of cell_metrics: lengths of the reciprocal cell first, then its angles in degrees. The
// numbers count only when ok is true, since volume and reciprocal can already be filled when the
// final singularity test fails.
struct CellMetrics {
  float volume = 0.0f;
  std::array<float, 6> reciprocal{};
  bool ok = false;
};

// Computes everything in locals and touches no global state, which lets CELL_HAS_VOLUME try a cell
// without disturbing the current one. Example: a = b = 4, c = 6 with angles 90, 90, 120 has
// radicand 0.75 and root 0.8660, giving V = 83.14, a* = 1 / (4 x 0.8660) = 0.2887 and gamma* =
// atan2(0.8660, 0.5) = 60.
CellMetrics cell_metrics(const brtl::Vec3f& len, const brtl::Vec3f& ang) {
  CellMetrics r;
  // A cell whose angles cannot close (radicand not positive) has no volume;
  // it is refused as a bad cell rather than turned into another lattice.
  // The radicand and the reciprocal angles are formed without cancellation
  // (angle_terms).
  const AngleTerms t = angle_terms(ang);
  // Angles of 60, 60 and 130 are one case refused here: the third exceeds the sum of the others
  // and the radicand is about -0.23. Writing the tests as negated comparisons makes NaN lengths or
  // angles fail too.
  if (!(t.radicand > 0.0) || !(len[0] > 0.0f) || !(len[1] > 0.0f) || !(len[2] > 0.0f)) return r;
  const double root = std::sqrt(t.radicand);
  const double v = double(len[0]) * len[1] * len[2] * root;
  if (!(v > 0.0) || !std::isfinite(v)) return r;
  r.volume = static_cast<float>(v);
  for (std::size_t i = 0; i < 3; ++i) {
    // a* = b c sin alpha / V = sin alpha / (a root); tan alpha* = root /
    // (cos beta cos gamma - cos alpha), both over sin beta sin gamma.
    r.reciprocal[i] = static_cast<float>(BRTL_Math_General::sind_dp(ang[i]) / (double(len[i]) * root));
    r.reciprocal[i + 3] = static_cast<float>(BRTL_Math_General::atan2d_dp(root, t.cos_products[i]));
  }
  // The Cartesian matrices of the direct and of the reciprocal cell must
  // not be singular; their determinants (V and 1/V) are judged relative to
  // the lengths of their columns, so that the scale of the cell plays no
  // part.
  brtl::Mat3f o{}, ro{};
  ORTHOG(len, ang, o);
  ORTHOG({r.reciprocal[0], r.reciprocal[1], r.reciprocal[2]}, {r.reciprocal[3], r.reciprocal[4], r.reciprocal[5]}, ro);
  r.ok = std::fabs(relative_determinant(o)) >= 1.0e-8f && std::fabs(relative_determinant(ro)) >= 1.0e-8f;
  return r;
}

}  // namespace

bool CELL_HAS_VOLUME(const brtl::Vec3f& len, const brtl::Vec3f& ang) { return cell_metrics(len, ang).ok; }

// Refreshes the volume, reciprocal cell, Cartesian matrices and metric tensors from UNIT_CELL,
// whether or not anything is listed. Mode "out" asks for the full listing with sigmas and
// reciprocal values; another mode gives the short one. Both listings need ON_SCREEN and
// SHOW_DETAILS.
void VOLUME_CALCULATION(std::string_view mode) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "volume_calculation (" + std::string(mode) + ")");
  CREATE_CELL_OBJECT();
  const bool out = mode == "out";
  const bool listing = ON_SCREEN && SHOW_DETAILS;
  if (listing && out) {
    WRITE_INFO(" ");
    WRITE_INFO("          Crystallographic unit cell ");
    WRITE_INFO("          --------------------------");
    WRITE_INFO(" ");
  }
  const brtl::Vec3f& len = UNIT_CELL.param;
  const brtl::Vec3f& ang = UNIT_CELL.angle;
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "volume (direct space)");
  const CellMetrics m = cell_metrics(len, ang);
  // On refusal the volume is zeroed and CELL_KNOWN cleared, but the reciprocal values and matrices
  // keep what an earlier call left in them. Code that reads them has to check CELL_KNOWN first.
  if (!m.ok) {
    UNIT_CELL.volume = 0.0f;
    WRITE_INFO(" => Bad cell parameters!");
    CELL_KNOWN = false;
    return;
  }
  const float v = m.volume;
  UNIT_CELL.volume = v;
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "reciprocal parameters");
  for (int i = 0; i < 6; ++i) reciprocal_unit_cell[i] = m.reciprocal[static_cast<std::size_t>(i)];
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "volume (reciprocal space)");
  reciprocal_volume = 1.0f / v;
  brtl::Vec3f rl{reciprocal_unit_cell[0], reciprocal_unit_cell[1], reciprocal_unit_cell[2]};
  brtl::Vec3f ra{reciprocal_unit_cell[3], reciprocal_unit_cell[4], reciprocal_unit_cell[5]};
  ORTHOG(len, ang, orth_matrix);
  ORTHOG(rl, ra, reciprocal_orth_matrix);
  METRIC(len, ang, metric_tensor);
  METRIC(rl, ra, reciprocal_metric_tensor);

  if (listing) {
    if (out) {
      std::string cs = CRYSTAL_SYSTEM.tstr();
      std::string bl = LATTICE_SYMBOL.tstr();
      WRITE_INFO("            >>> Crystal system:  " + (cs.empty() || cs[0] == '?' ? std::string("unknown") : cs));
      WRITE_INFO("            >>> Bravais lattice: " + (bl.empty() || bl[0] == '?' ? std::string("unknown") : bl));
      WRITE_INFO("");
      WRITE_INFO("            >>> Direct cell parameters:  ");
    }
    if (CELL_ESD_KNOWN) {
      if (out) {
        for (int i = 0; i < 6; ++i) {
          EsdText t = esd_string(i + 1);
          if (t.esd[0] == '?')
            WRITE_INFO(direct_label[i] + t.value + (i < 3 ? " A" : " deg"));
          else
            WRITE_INFO(direct_label[i] + t.value + "(" + t.esd + (i < 3 ? ") A" : i == 3 ? ") deg." : ") deg"));
        }
        EsdText t = esd_string(7);
        // When the stored volume sigma would print as "?", volume and sigma are derived from the
        // sigmas of the six parameters and both stored in UNIT_CELL, then formatted again. A
        // result that still rounds to zero is printed without parentheses.
        if (t.esd[0] == '?') {
          float vol = 0.0f, svol = 0.0f;
          BRTL_Crystal_Metrics::volume_sigma_from_cell(UNIT_CELL.param, UNIT_CELL.angle, UNIT_CELL.param_ESD,
                                                       UNIT_CELL.angle_ESD, vol, svol);
          UNIT_CELL.volume = vol;
          UNIT_CELL.volume_ESD = svol;
          t = esd_string(7);
        }
        WRITE_INFO("");
        if (t.esd[0] == '?')
          WRITE_INFO("      . unit cell volume = " + t.value + " A3");
        else
          WRITE_INFO("      . unit cell volume = " + t.value + "(" + t.esd + ") A3");
      }
    } else {
      for (int i = 0; i < 6; ++i)
        WRITE_INFO(direct_label[i] + brtl::fmt::edit_f(cell_value(i), 12, 5) + (i < 3 ? " A" : " deg."));
      WRITE_INFO("");
      WRITE_INFO("                 . unit cell volume : " + brtl::fmt::edit_f(v, 15, 2) + " A3");
    }
    if (out) {
      static const char* const rec_label[6] = {
          "                 .     a* = ", "                 .     b* = ", "                 .     c* = ",
          "                 .  alfa* = ", "                 .  beta* = ", "                 . gamma* = "};
      WRITE_INFO("");
      WRITE_INFO("            >>> Reciprocal cell parameters:  ");
      for (int i = 0; i < 6; ++i)
        WRITE_INFO(rec_label[i] + brtl::fmt::edit_f(reciprocal_unit_cell[static_cast<std::size_t>(i)], 10, 5) +
                   (i < 3 ? " (A-1)" : " (deg-1)"));
      WRITE_INFO("");
      WRITE_INFO("                 . reciprocal volume = " + brtl::fmt::edit_f(reciprocal_volume, 10, 5) + " A-3");
      WRITE_INFO("");
    }
  }
  // CIF output does not depend on the screen switches, and a refused cell never gets here because
  // of the early return.
  if (CIF_OUTPUT) {
    WRITE_CIF_FILE("UNIT_CELL_INFO");
    WRITE_CIF_FILE(CELL_ESD_KNOWN ? "CELL_PARAM_ESD" : "CELL_PARAM");
  }
  if (UB_KNOWN && out) WRITE_UB_MATRIX();
}

// Prints the matrix and up to five lines of the library's cell report, then may take the cell from
// the third line of that report. The parameters are read back from text, so this step depends on
// the column layout of that line.
void WRITE_UB_MATRIX() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_UB_matrix");
  static const char* const label[3] = {"  UB_matrix 11 12 13: ", "  UB_matrix 21 22 23: ", "  UB_matrix 31 32 33: "};
  for (int r = 0; r < 3; ++r)
    WRITE_INFO(format_line("(A,3(1X,F10.5))", {label[r], UB_matrix[r][0], UB_matrix[r][1], UB_matrix[r][2]}));
  std::vector<std::string> lines =
      unit_listing([](int u) { BRTL_Geometry_SXTAL::Write_UB_Cell_Info(UB_matrix, u); });
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) WRITE_INFO(brtl::trim_right(lines[i]));
  // The cell deduced from the matrix becomes the job's cell only when the job
  // holds none: a cell read beside the matrix (a P4P file) is kept.
  if (!CELL_KNOWN && lines.size() >= 3 && lines[2].find(':') != std::string::npos) {
    // The six numbers are expected from index 31 onward; a shorter line leaves the tail empty. The
    // cell is adopted only if all six are read and cell_values_fault raises no objection.
    std::string tail = lines[2].size() > 31 ? lines[2].substr(31) : std::string();
    std::array<float, 6> c{};
    int got = 0;
    if (brtl::fmt::read_list(tail, {std::span<float>(c)}, &got) == brtl::fmt::read_ok && got == 6 &&
        cell_values_fault(c).empty()) {
      // Only parameters, angles and the flag are set. The volume and the reciprocal quantities
      // still belong to the former state until VOLUME_CALCULATION runs.
      UNIT_CELL.param = {c[0], c[1], c[2]};
      UNIT_CELL.angle = {c[3], c[4], c[5]};
      CELL_KNOWN = true;
    }
  }
}

// Fills reciprocal_cell for CALCUL_Q_D_STL. Its last three entries are cosines, whereas
// reciprocal_unit_cell holds angles in degrees, so the two arrays are not interchangeable.
// UNIT_CELL.volume must already be computed and nonzero, as it is the divisor.
void CALCUL_CELL_STAR() {
  const brtl::Vec3f& len = UNIT_CELL.param;
  const brtl::Vec3f& ang = UNIT_CELL.angle;
  float v = UNIT_CELL.volume;
  reciprocal_cell[0] = len[1] * len[2] * sind(ang[0]) / v;
  reciprocal_cell[1] = len[0] * len[2] * sind(ang[1]) / v;
  reciprocal_cell[2] = len[0] * len[1] * sind(ang[2]) / v;
  // The cosines of the reciprocal angles.
  const AngleTerms t = angle_terms(ang);
  // The modulo picks the two other angles: for i = 2 the product cos alpha cos beta - cos gamma is
  // divided by sin alpha sin beta. With angles 90, 90, 120 that is 0.5, the cosine of 60 degrees.
  for (std::size_t i = 0; i < 3; ++i)
    reciprocal_cell[i + 3] = static_cast<float>(t.cos_products[i] / (BRTL_Math_General::sind_dp(ang[(i + 1) % 3]) *
                                                                     BRTL_Math_General::sind_dp(ang[(i + 2) % 3])));
}

// Needs reciprocal_cell from CALCUL_CELL_STAR for the current cell. For a cubic cell of 4 A and
// hkl = 2 0 0, inv_d2 is 0.25, so d = 2, stl = 0.25 and q = 3.1416. With hkl all zero, d becomes
// infinite while stl and q are 0.
void CALCUL_Q_D_STL(const brtl::Vec3f& hkl, float& q, float& d, float& stl) {
  const auto& r = reciprocal_cell;
  float h = hkl[0], k = hkl[1], l = hkl[2];
  // Squared length of the reciprocal vector. The cross terms pair each product of indices with the
  // cosine of the angle between its axes: r[5] for h k, r[4] for h l, r[3] for k l.
  float inv_d2 = h * h * r[0] * r[0] + k * k * r[1] * r[1] + l * l * r[2] * r[2] +
                 2.0f * (h * k * r[0] * r[1] * r[5] + h * l * r[0] * r[2] * r[4] + k * l * r[1] * r[2] * r[3]);
  d = 1.0f / std::sqrt(inv_d2);
  stl = 1.0f / (2.0f * d);
  q = 12.566371f * stl;
}

// Reduces a copy of the cell and stores it in niggli_cell; UNIT_CELL is not changed. The
// transformation matrix is listed only when the reduced cell differs from the starting one.
void Niggli_cell_BRTL() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "Niggli_cell_BRTL");
  std::array<float, 6> p{UNIT_CELL.param[0], UNIT_CELL.param[1], UNIT_CELL.param[2],
                         UNIT_CELL.angle[0], UNIT_CELL.angle[1], UNIT_CELL.angle[2]};
  const std::array<float, 6> saved = p;
  brtl::Mat3f m{};
  BRTL_Crystal_Metrics::niggli_cell_abc(p, nullptr, nullptr, &m);
  niggli_cell = p;
  static const char* const unit[6] = {" (A)", " (A)", " (A)", " (deg)", " (deg)", " (deg)"};
  WRITE_INFO("            >>> Niggli cell parameters:  ");
  for (int i = 0; i < 6; ++i) WRITE_INFO(direct_label[i] + brtl::fmt::edit_f(p[static_cast<std::size_t>(i)], 10, 5) + unit[i]);
  bool same = true;
  // Parameters are compared position by position, within 0.01 A and 0.05 degrees. A right-angled
  // cell 10, 5, 7 is reduced to 5, 7, 10 and so counts as different although only its axes were
  // reordered.
  for (std::size_t i = 0; i < 6; ++i) same = same && std::fabs(saved[i] - p[i]) < (i < 3 ? 0.01f : 0.05f);
  WRITE_INFO("");
  if (same) {
    WRITE_INFO("    >> Original cell WAS the Niggli one !");
    return;
  }
  WRITE_INFO("    >> Original cell WAS NOT the Niggli one !");
  WRITE_INFO("");
  for (int r = 0; r < 3; ++r)
    WRITE_INFO(format_line("(A,3F4.0)", {r == 0 ? "         Niggli matrix:  " : "                         ",
                                         m[r][0], m[r][1], m[r][2]}));
}

// ---------------------------------------------------------------- small helpers

float TRANSMISSION(float mu, float t) { return std::exp(-mu * t); }

// Product of m with the column vector v. w must be another object than v: w[0] is stored before
// v[0] is read for the second row.
void MATVEC(const brtl::Mat3f& m, const brtl::Vec3f& v, brtl::Vec3f& w) {
  for (int i = 0; i < 3; ++i) w[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

// Length of v after transformation by m. With a matrix from ORTHOG, v is in fractional coordinates
// and l comes out in the unit of the cell edges.
void LENGTH(const brtl::Mat3f& m, const brtl::Vec3f& v, float& l) {
  brtl::Vec3f w;
  MATVEC(m, v, w);
  l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

void SCALPR(const brtl::Vec3f& u, const brtl::Vec3f& v, float& s) { s = u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Gives the cofactors untransposed; MATINV swaps the indices itself. c must not be the same object
// as m, whose elements are still read after the first ones of c are written.
void GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(const brtl::Mat3f& m, brtl::Mat3f& c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // For i = 0, j = 1 the indices are 1, 2 and 2, 0, giving m[1][2] m[2][0] - m[1][0] m[2][2],
      // which is the minor with its sign already reversed.
      int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The cyclic order gives the sign (-1)^(i+j) by itself.
      c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
    }
}

// t must be distinct from m, since writing t[0][1] in place would lose the value needed for
// t[1][0].
void GET_MATRIX_TRANSPOSEE_33(const brtl::Mat3f& m, brtl::Mat3f& t) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = m[j][i];
}

float MATRIX_DETERMINANT_33(const brtl::Mat3f& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The vector comes first in the argument list, yet the result is m times v as a column, not the
// row product.
brtl::Vec3f MV_PRODUCT(const brtl::Vec3f& v, const brtl::Mat3f& m) {
  brtl::Vec3f w;
  MATVEC(m, v, w);
  return w;
}

// Reads the coefficient of one axis letter in an expression such as "-A+2C" and stores it in the
// given row, counted from 1. For that text A gives -1, B gives 0 and C gives 2. The letter must be
// a capital, and one other than A or B selects the third column.
void GET_MAT_FROM_SETTING(std::string_view text, int row, char letter, brtl::Mat3f& m) {
  int col = letter == 'A' ? 0 : letter == 'B' ? 1 : 2;
  std::size_t p = text.find(letter);
  float v = 0.0f;
  if (p == std::string_view::npos) {
    v = 0.0f;
  } else if (p == 0) {
    v = 1.0f;
  } else {
    char c = text[p - 1];
    if (c == '+') {
      v = 1.0f;
    } else if (c == '-') {
      v = -1.0f;
    } else if (c >= '0' && c <= '9') {
      // The coefficient is the single digit just before the letter, and a minus is looked for one
      // place further left: "-2A" gives -2. A plus sign there needs no handling.
      v = static_cast<float>(c - '0');
      if (p >= 2 && text[p - 2] == '-') v = -v;
    }
  }
  m[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)] = v;
}

}  // namespace tessor
