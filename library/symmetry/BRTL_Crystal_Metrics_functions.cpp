/*
 * Supplies the metric calculations around the cell record: volumes with their deviations,
 * reciprocal cells, metric tensors, and conversions of vectors and bases to Cartesian form. Some
 * functions take bare lengths and angles, while cell_volume_sigma and the vector conversions read
 * a record whose derived fields must already be filled. None of them sets the module error pair:
 * bad input shows up as NaN, infinity, a zero vector or an identity matrix, depending on the
 * function.
 */
#include "BRTL_Crystal_Metrics_functions.h"

#include <cmath>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_lu.h"
#include "brtl_numeric.h"

namespace BRTL_Crystal_Metrics {

using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;

namespace {

constexpr double deg_to_rad = 0.017453292519943295;
constexpr Mat3f identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};




// 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos
// gamma, without cancellation (cell_angle_terms).
float volume_factor(const Vec3f& ang) { return static_cast<float>(cell_angle_terms(ang).radicand); }

}  // namespace

// With s half the angle sum, the radicand is 4 sin(s) sin(s-alpha) sin(s-beta) sin(s-gamma), a
// product that loses no digits when the cell is nearly flat. cos_products[0] equals cos(beta)
// cos(gamma) - cos(alpha), the numerator of cos(alpha*), and the others follow cyclically. For
// three right angles s is 135, the radicand is 4 * 1/4 = 1 and the products are 0.
CellAngleTerms cell_angle_terms(const Vec3f& ang) {
  using BRTL_Math_General::sind_dp;
  const double half = (double(ang[0]) + double(ang[1]) + double(ang[2])) / 2.0;
  const double s = sind_dp(half);
  const std::array<double, 3> d{sind_dp(half - ang[0]), sind_dp(half - ang[1]), sind_dp(half - ang[2])};
  CellAngleTerms t;
  t.radicand = 4.0 * s * d[0] * d[1] * d[2];
  for (std::size_t i = 0; i < 3; ++i) t.cos_products[i] = d[(i + 1) % 3] * d[(i + 2) % 3] - s * d[i];
  return t;
}

double cell_volume_given(const Vec3f& a, const Vec3f& ang, bool absolute_factor) {
  double l[3], c[3];
  for (int i = 0; i < 3; ++i) {
    l[i] = brtl::as_given(a[i]);
    const double t = brtl::as_given(ang[i]);
    // The cosine of a rounded pi/2 is not exactly zero, so right angles are set by hand and an
    // orthogonal cell gets exactly the product of its lengths.
    c[i] = t == 90.0 ? 0.0 : std::cos(t * deg_to_rad);
  }
  const double d = 1.0 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2.0 * c[0] * c[1] * c[2];
  // Without absolute_factor, angles that close no cell give NaN. For gamma = 120 and two right
  // angles d is 1 - 0.25 = 0.75, so the volume is 0.866 a b c.
  return l[0] * l[1] * l[2] * std::sqrt(absolute_factor ? std::fabs(d) : d);
}

float volume_from_cell(const Vec3f& a, const Vec3f& ang) {
  return static_cast<float>(cell_volume_given(a, ang, false));
}

// The relations are symmetric, so feeding a reciprocal cell back in returns the direct one. A flat
// cell has zero volume and makes volr infinite.
void recip(const Vec3f& a, const Vec3f& ang, Vec3f& ar, Vec3f& angr, float& vol, float& volr) {
  const float ca = cosd_sp(ang[0]), cb = cosd_sp(ang[1]), cg = cosd_sp(ang[2]);
  const float sa = sind_sp(ang[0]), sb = sind_sp(ang[1]), sg = sind_sp(ang[2]);
  const double v = cell_volume_given(a, ang, true);
  vol = static_cast<float>(v);
  volr = static_cast<float>(1.0 / v);
  ar = {a[1] * a[2] * sa / vol, a[2] * a[0] * sb / vol, a[0] * a[1] * sg / vol};
  angr = {acosd_sp((cb * cg - ca) / (sb * sg)), acosd_sp((ca * cg - cb) / (sa * sg)),
          acosd_sp((ca * cb - cg) / (sa * sb))};
}

// Takes the angles as they are: unlike set_crystal_cell, a zero angle is not read as 90.
Mat3f metrics(const Vec3f& a, const Vec3f& ang) {
  const float ca = cosd_sp(ang[0]), cb = cosd_sp(ang[1]), cg = cosd_sp(ang[2]);
  Mat3f g{};
  g[0] = {a[0] * a[0], a[0] * a[1] * cg, a[0] * a[2] * cb};
  g[1] = {g[0][1], a[1] * a[1], a[1] * a[2] * ca};
  g[2] = {g[0][2], g[1][2], a[2] * a[2]};
  return g;
}

// Adds squared relative errors and scales by the volume at the end, so CellVol must be set first.
// A cube of edge 10 with 0.01 on the edges and exact right angles gives r = 3e-6 and a deviation
// of about 1.73 on 1000.
float cell_volume_sigma(const CRYSTAL_CELL_TYPE& cell) {
  const Vec3f& p = cell.Cell;
  const Vec3f& s = cell.Cell_Std;
  const Vec3f& t = cell.Ang_Std;
  // Absolute values keep deviations of opposite sign from cancelling and passing for absent.
  const float ssum = std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]);
  const float tsum = std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]);
  if (ssum < 1.0e-5f && tsum < 1.0e-5f) return 0.0f;
  float r = (s[0] / p[0]) * (s[0] / p[0]) + (s[1] / p[1]) * (s[1] / p[1]) + (s[2] / p[2]) * (s[2] / p[2]);
  if (tsum > 1.0e-5f) {
    const Vec3f& q = cell.Ang;
    const float ca = cosd_sp(q[0]), cb = cosd_sp(q[1]), cg = cosd_sp(q[2]);
    const float sa = sind_sp(q[0]), sb = sind_sp(q[1]), sg = sind_sp(q[2]);
    const float d = volume_factor(q);
    // The derivatives are per radian, while the deviations are stored in degrees.
    const float ra = static_cast<float>(t[0] * deg_to_rad);
    const float rb = static_cast<float>(t[1] * deg_to_rad);
    const float rg = static_cast<float>(t[2] * deg_to_rad);
    // dV/dalpha = V sin(alpha) (cos alpha - cos beta cos gamma) / D, so each
    // relative angular term is divided by D squared.
    const float ta = ca - cb * cg, tb = cb - ca * cg, tg = cg - ca * cb;
    const float d2 = d * d;
    r += (ra * ra / d2) * sa * sa * ta * ta + (rb * rb / d2) * sb * sb * tb * tb + (rg * rg / d2) * sg * sg * tg * tg;
  }
  return std::sqrt(r) * cell.CellVol;
}

// Uses the same error propagation as cell_volume_sigma, but sums absolute contributions, so no
// division by a length is needed. vol is set even when the deviations are negligible and svol
// stays zero.
void volume_sigma_from_cell(const Vec3f& a, const Vec3f& ang, const Vec3f& sa, const Vec3f& sang, float& vol,
                            float& svol) {
  const float w = std::sqrt(volume_factor(ang));
  vol = a[0] * a[1] * a[2] * w;
  svol = 0.0f;
  const float ssum = std::fabs(sa[0]) + std::fabs(sa[1]) + std::fabs(sa[2]);
  const float tsum = std::fabs(sang[0]) + std::fabs(sang[1]) + std::fabs(sang[2]);
  if (ssum < 1.0e-5f && tsum < 1.0e-5f) return;
  const float t1 = sa[0] * a[1] * a[2] * w, t2 = sa[1] * a[0] * a[2] * w, t3 = sa[2] * a[0] * a[1] * w;
  const double ca = cosd_sp(ang[0]), cb = cosd_sp(ang[1]), cg = cosd_sp(ang[2]);
  const double abc = static_cast<double>(a[0]) * a[1] * a[2];
  const double dw = w;
  const double t4 = (ca - cb * cg) * sang[0] * abc * (sind_sp(ang[0]) / dw) * deg_to_rad;
  const double t5 = (cb - ca * cg) * sang[1] * abc * (sind_sp(ang[1]) / dw) * deg_to_rad;
  const double t6 = (cg - ca * cb) * sang[2] * abc * (sind_sp(ang[2]) / dw) * deg_to_rad;
  svol = static_cast<float>(std::sqrt(static_cast<double>(t1 * t1 + t2 * t2 + t3 * t3) + t4 * t4 + t5 * t5 + t6 * t6));
}

// "d" takes direct components and "r" reciprocal ones, which GR first turns into direct
// components; both results lie in the CarType frame. "bl" and "bld" do the same for reciprocal and
// direct input through BL_M. For the orthogonal cell 2, 3, 4, (1,0,0) under "r" becomes 0.25 and
// then 0.5 along x, matching "bl". Any other code, mixed case such as "Bl" included, gives the
// zero vector.
Vec3f cart_vector(std::string_view code, const Vec3f& v, const CRYSTAL_CELL_TYPE& cell) {
  const std::string_view c = brtl::trim_right(code);
  if (c == "d" || c == "D") return brtl::matmul(cell.Cr_Orth_cel, v);
  if (c == "r" || c == "R") return brtl::matmul(cell.Cr_Orth_cel, brtl::matmul(cell.GR, v));
  if (c == "bl" || c == "BL") return brtl::matmul(cell.BL_M, v);
  if (c == "bld" || c == "BLD") return brtl::matmul(cell.BL_M, brtl::matmul(cell.GD, v));
  return Vec3f{};
}

Vec3f cart_u_vector(std::string_view code, const Vec3f& v, const CRYSTAL_CELL_TYPE& cell) {
  Vec3f u = cart_vector(code, v, cell);
  const float m = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // A zero vector, which is also the answer to an unknown code, is returned unscaled instead of
  // being divided by zero.
  if (m > 0.0f)
    for (float& x : u) x /= m;
  return u;
}

// Builds the rotation as c I + (1 - c) u u^T + s [u]x. With a cell the axis is read as direct
// crystal components, but the matrix acts on Cartesian vectors either way. A vanishing axis falls
// back to z; 90 degrees about z takes x to y.
Mat3f rot_matrix(const Vec3f& axis, float ang, const CRYSTAL_CELL_TYPE* cell) {
  const Vec3f w = cell ? brtl::matmul(cell->Cr_Orth_cel, axis) : axis;
  const float m = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  Vec3f u{0.0f, 0.0f, 1.0f};
  if (!(m < 1.1754944e-38f)) u = {w[0] / m, w[1] / m, w[2] / m};
  const float c = cosd_sp(ang), s = sind_sp(ang);
  const Mat3f ux{{{0.0f, -u[2], u[1]}, {u[2], 0.0f, -u[0]}, {-u[1], u[0], 0.0f}}};
  Mat3f r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = c * identity[i][j] + (1.0f - c) * u[i] * u[j] + s * ux[i][j];
  return r;
}

// If the columns of b are basis vectors, b^T b is their metric tensor, and the result is the
// metric of the basis b a. With b the identity and a = diag(2,1,1) it is diag(4,1,1).
Mat3f transformed_metrics(const Mat3f& a, const Mat3f& b) {
  return brtl::matmul(brtl::transpose(a), brtl::matmul(brtl::matmul(brtl::transpose(b), b), a));
}

// Solves D a = b for D. A singular a returns the identity, which a caller cannot tell from no
// deformation.
Mat3f deform_matrix(const Mat3f& a, const Mat3f& b) {
  Mat3f ai{};
  bool singular = false;
  BRTL_Math_General::invert_matrix_sp(a, ai, singular);
  if (singular) return identity;
  return brtl::matmul(b, ai);
}

// Reverses metrics, and needs positive diagonal elements because their roots are divisors. The
// determinant is the squared volume: diag(4,9,16) gives 2, 3, 4, right angles and sqrt(576) = 24.
// A null vol skips that step.
void cell_from_metrics(const Mat3f& g, std::array<float, 6>& cellp, float* vol) {
  const float a = std::sqrt(g[0][0]), b = std::sqrt(g[1][1]), c = std::sqrt(g[2][2]);
  cellp = {a, b, c, acosd_sp(g[1][2] / (b * c)), acosd_sp(g[0][2] / (a * c)), acosd_sp(g[0][1] / (a * b))};
  if (vol) {
    float det = 0.0f;
    BRTL_Math_General::determinant_sp(g, 3, det);
    *vol = std::sqrt(std::fabs(det));
  }
}

}  // namespace BRTL_Crystal_Metrics
