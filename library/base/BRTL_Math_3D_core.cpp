/*
 * Implements 3-vector and 3x3 matrix arithmetic once as templates and exposes it through named
 * functions, to which the header's inline overloads forward. The arithmetic keeps no state and
 * needs no order of calls. Only the error pair and the tolerance are shared: the eigenvalue and
 * integer-system routines reset the pair on entry, and the integer solvers read the tolerance as
 * they run, so a changed value acts on later calls.
 */
#include "BRTL_Math_3D_core.h"

#include <cfloat>
#include <cmath>

#include "BRTL_Math_General_core.h"

namespace BRTL_Math_3D {

void init_err_math3d() { brtl::clear_error(err_math3d, err_math3d_mess); }
void set_eps(float value) { eps_math3d = value; }
// Repeats the initial value of eps_math3d in the header, so the two literals have to change
// together.
void set_eps_default() { eps_math3d = 1.0E-5f; }

namespace {

template <class V>
V cross(const V& u, const V& v) {
  return V{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// With v = (0, 0, 1), M applied to x = (1, 0, 0) gives (0, -1, 0), which is x cross v; v cross x
// needs the transpose.
template <class M, class V>
M matcross(const V& v) {
  using T = typename V::value_type;
  const T z{};
  return M{{{z, v[2], -v[1]}, {-v[2], z, v[0]}, {v[1], -v[0], z}}};
}

template <class M, class V>
M tensor(const V& u, const V& v) {
  M m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = u[i] * v[j];
  return m;
}

template <class M, class T>
M inverse(const M& a, T tiny) {
  M b = brtl::adjugate(a);
  // The adjugate is the transposed cofactor matrix, so row 0 of a times column 0 of b is the
  // determinant.
  const T det = a[0][0] * b[0][0] + a[0][1] * b[1][0] + a[0][2] * b[2][0];
  // Negated comparison so that a NaN determinant also ends in the zero matrix instead of reaching
  // the division.
  if (!(std::fabs(det) > tiny)) return M{};
  for (auto& row : b)
    for (auto& e : row) e = e / det;
  return b;
}

}  // namespace

brtl::Vec3i cross_product_in(const brtl::Vec3i& u, const brtl::Vec3i& v) { return cross(u, v); }
brtl::Vec3f cross_product_sp(const brtl::Vec3f& u, const brtl::Vec3f& v) { return cross(u, v); }
brtl::Vec3d cross_product_dp(const brtl::Vec3d& u, const brtl::Vec3d& v) { return cross(u, v); }
brtl::Vec3c cross_product_cmpl_sp(const brtl::Vec3c& u, const brtl::Vec3c& v) { return cross(u, v); }
brtl::Vec3z cross_product_cmpl_dp(const brtl::Vec3z& u, const brtl::Vec3z& v) { return cross(u, v); }

brtl::Mat3i mat_cross_in(const brtl::Vec3i& v) { return matcross<brtl::Mat3i>(v); }
brtl::Mat3f mat_cross_sp(const brtl::Vec3f& v) { return matcross<brtl::Mat3f>(v); }
brtl::Mat3d mat_cross_dp(const brtl::Vec3d& v) { return matcross<brtl::Mat3d>(v); }
brtl::Mat3c mat_cross_cmpl_sp(const brtl::Vec3c& v) { return matcross<brtl::Mat3c>(v); }
brtl::Mat3z mat_cross_cmpl_dp(const brtl::Vec3z& v) { return matcross<brtl::Mat3z>(v); }

brtl::Mat3i tensor_product_in(const brtl::Vec3i& u, const brtl::Vec3i& v) { return tensor<brtl::Mat3i>(u, v); }
brtl::Mat3f tensor_product_sp(const brtl::Vec3f& u, const brtl::Vec3f& v) { return tensor<brtl::Mat3f>(u, v); }
brtl::Mat3d tensor_product_dp(const brtl::Vec3d& u, const brtl::Vec3d& v) { return tensor<brtl::Mat3d>(u, v); }
brtl::Mat3c tensor_product_cmpl_sp(const brtl::Vec3c& u, const brtl::Vec3c& v) { return tensor<brtl::Mat3c>(u, v); }
brtl::Mat3z tensor_product_cmpl_dp(const brtl::Vec3z& u, const brtl::Vec3z& v) { return tensor<brtl::Mat3z>(u, v); }

int determ_a_i(const brtl::Mat3i& a) {
  // The middle minor has its products swapped, which absorbs the minus sign of its cofactor.
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) +
         a[1][0] * (a[2][1] * a[0][2] - a[0][1] * a[2][2]) +
         a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
}

float determ_a_r(const brtl::Mat3f& a) {
  const float first = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]);
  const float rest = a[1][0] * (a[2][1] * a[0][2] - a[0][1] * a[2][2]) +
                     a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
  // Grouped as first + (second + third), where the integer version adds from left to right;
  // regrouping can change the last bits.
  return first + rest;
}

int determ_v_i(const brtl::Vec3i& a, const brtl::Vec3i& b, const brtl::Vec3i& c) {
  const brtl::Vec3i w = cross(b, c);
  return a[0] * w[0] + a[1] * w[1] + a[2] * w[2];
}

float determ_v_r(const brtl::Vec3f& a, const brtl::Vec3f& b, const brtl::Vec3f& c) {
  const brtl::Vec3f w = cross(b, c);
  return a[0] * w[0] + a[1] * w[1] + a[2] * w[2];
}

brtl::Mat3f invert_sp(const brtl::Mat3f& a) { return inverse(a, FLT_MIN); }
brtl::Mat3d invert_dp(const brtl::Mat3d& a) { return inverse(a, DBL_MIN); }

// A positive angle turns y towards z here, z towards x in rotate_oy and x towards y in rotate_oz:
// 90 degrees takes (0, 1, 0) to (0, 0, 1), up to rounding.
brtl::Vec3f rotate_ox(const brtl::Vec3f& x, float angle) {
  const float c = BRTL_Math_General::cosd_sp(angle), s = BRTL_Math_General::sind_sp(angle);
  return {x[0], c * x[1] - s * x[2], s * x[1] + c * x[2]};
}

brtl::Vec3f rotate_oy(const brtl::Vec3f& x, float angle) {
  const float c = BRTL_Math_General::cosd_sp(angle), s = BRTL_Math_General::sind_sp(angle);
  return {c * x[0] + s * x[2], x[1], -s * x[0] + c * x[2]};
}

brtl::Vec3f rotate_oz(const brtl::Vec3f& x, float angle) {
  const float c = BRTL_Math_General::cosd_sp(angle), s = BRTL_Math_General::sind_sp(angle);
  return {c * x[0] - s * x[1], s * x[0] + c * x[1], x[2]};
}

// Forms A x row by row without storing it; the identity and x = (3, 4, 0) give 5.
float veclength(const brtl::Mat3f& a, const brtl::Vec3f& x) {
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float y = a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2];
    sum += y * y;
  }
  return std::sqrt(sum);
}

}  // namespace BRTL_Math_3D
