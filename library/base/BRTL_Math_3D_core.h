// 3-D mathematics: module state (error pair, tolerance), cross, outer and
// cross-matrix products, 3x3 determinants and inverses, rotations about the
// Cartesian axes, length of a transformed vector.
//
// Vectors and matrices are the brtl::Vec3* / brtl::Mat3* arrays of
// BRTL_Math_types.h: v[i-1] is component i, m[i-1][j-1] element (i, j).
// All products here are pure functions returning new values; integer
// members use plain 32-bit arithmetic.
#pragma once

#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Math_3D {

// Module error pair; every routine of the module that can fail clears it on
// entry.
inline bool err_math3d = false;
inline brtl::Message err_math3d_mess;
void init_err_math3d();

// Comparison tolerance of the coordinate conversions, the plane fit and the
// small integer systems.
inline float eps_math3d = 1.0E-5f;
void set_eps(float value);  // stored unchanged
void set_eps_default();     // back to 1.0E-5

// u x v (complex members: plain products, no conjugation).
brtl::Vec3i cross_product_in(const brtl::Vec3i& u, const brtl::Vec3i& v);
brtl::Vec3f cross_product_sp(const brtl::Vec3f& u, const brtl::Vec3f& v);
brtl::Vec3d cross_product_dp(const brtl::Vec3d& u, const brtl::Vec3d& v);
brtl::Vec3c cross_product_cmpl_sp(const brtl::Vec3c& u, const brtl::Vec3c& v);
brtl::Vec3z cross_product_cmpl_dp(const brtl::Vec3z& u, const brtl::Vec3z& v);
inline brtl::Vec3i cross_product(const brtl::Vec3i& u, const brtl::Vec3i& v) { return cross_product_in(u, v); }
inline brtl::Vec3f cross_product(const brtl::Vec3f& u, const brtl::Vec3f& v) { return cross_product_sp(u, v); }
inline brtl::Vec3d cross_product(const brtl::Vec3d& u, const brtl::Vec3d& v) { return cross_product_dp(u, v); }
inline brtl::Vec3c cross_product(const brtl::Vec3c& u, const brtl::Vec3c& v) { return cross_product_cmpl_sp(u, v); }
inline brtl::Vec3z cross_product(const brtl::Vec3z& u, const brtl::Vec3z& v) { return cross_product_cmpl_dp(u, v); }

// Matrix M of v with M x = x cross v: rows (0, vz, -vy), (-vz, 0, vx),
// (vy, -vx, 0).
brtl::Mat3i mat_cross_in(const brtl::Vec3i& v);
brtl::Mat3f mat_cross_sp(const brtl::Vec3f& v);
brtl::Mat3d mat_cross_dp(const brtl::Vec3d& v);
brtl::Mat3c mat_cross_cmpl_sp(const brtl::Vec3c& v);
brtl::Mat3z mat_cross_cmpl_dp(const brtl::Vec3z& v);
inline brtl::Mat3i mat_cross(const brtl::Vec3i& v) { return mat_cross_in(v); }
inline brtl::Mat3f mat_cross(const brtl::Vec3f& v) { return mat_cross_sp(v); }
inline brtl::Mat3d mat_cross(const brtl::Vec3d& v) { return mat_cross_dp(v); }
inline brtl::Mat3c mat_cross(const brtl::Vec3c& v) { return mat_cross_cmpl_sp(v); }
inline brtl::Mat3z mat_cross(const brtl::Vec3z& v) { return mat_cross_cmpl_dp(v); }

// M(i, j) = u_i v_j (no conjugation).
brtl::Mat3i tensor_product_in(const brtl::Vec3i& u, const brtl::Vec3i& v);
brtl::Mat3f tensor_product_sp(const brtl::Vec3f& u, const brtl::Vec3f& v);
brtl::Mat3d tensor_product_dp(const brtl::Vec3d& u, const brtl::Vec3d& v);
brtl::Mat3c tensor_product_cmpl_sp(const brtl::Vec3c& u, const brtl::Vec3c& v);
brtl::Mat3z tensor_product_cmpl_dp(const brtl::Vec3z& u, const brtl::Vec3z& v);
inline brtl::Mat3i tensor_product(const brtl::Vec3i& u, const brtl::Vec3i& v) { return tensor_product_in(u, v); }
inline brtl::Mat3f tensor_product(const brtl::Vec3f& u, const brtl::Vec3f& v) { return tensor_product_sp(u, v); }
inline brtl::Mat3d tensor_product(const brtl::Vec3d& u, const brtl::Vec3d& v) { return tensor_product_dp(u, v); }
inline brtl::Mat3c tensor_product(const brtl::Vec3c& u, const brtl::Vec3c& v) { return tensor_product_cmpl_sp(u, v); }
inline brtl::Mat3z tensor_product(const brtl::Vec3z& u, const brtl::Vec3z& v) { return tensor_product_cmpl_dp(u, v); }

// Determinant of A, expanded along the first column.
int determ_a_i(const brtl::Mat3i& a);
float determ_a_r(const brtl::Mat3f& a);
inline int determ_a(const brtl::Mat3i& a) { return determ_a_i(a); }
inline float determ_a(const brtl::Mat3f& a) { return determ_a_r(a); }

// a . (b x c): the determinant of the matrix with rows a, b, c.
int determ_v_i(const brtl::Vec3i& a, const brtl::Vec3i& b, const brtl::Vec3i& c);
float determ_v_r(const brtl::Vec3f& a, const brtl::Vec3f& b, const brtl::Vec3f& c);
inline int determ_v(const brtl::Vec3i& a, const brtl::Vec3i& b, const brtl::Vec3i& c) { return determ_v_i(a, b, c); }
inline float determ_v(const brtl::Vec3f& a, const brtl::Vec3f& b, const brtl::Vec3f& c) { return determ_v_r(a, b, c); }

// Inverse by the adjugate.  When |det| is not above the smallest positive
// normal number of the type the result is the zero matrix (no error is
// reported; the inverse with a status is matrix_inverse).
brtl::Mat3f invert_sp(const brtl::Mat3f& a);
brtl::Mat3d invert_dp(const brtl::Mat3d& a);
inline brtl::Mat3f invert(const brtl::Mat3f& a) { return invert_sp(a); }
inline brtl::Mat3d invert(const brtl::Mat3d& a) { return invert_dp(a); }

// R x for a rotation by angle degrees about x, y or z (counter-clockwise
// looking down the axis towards the origin).
brtl::Vec3f rotate_ox(const brtl::Vec3f& x, float angle);
brtl::Vec3f rotate_oy(const brtl::Vec3f& x, float angle);
brtl::Vec3f rotate_oz(const brtl::Vec3f& x, float angle);

// Single-precision length of A x.
float veclength(const brtl::Mat3f& a, const brtl::Vec3f& x);

}  // namespace BRTL_Math_3D
