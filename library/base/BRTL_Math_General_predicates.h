// General mathematics: predicates on numbers, vectors and matrices,
// positions of extremes, position in an ordered table, Euclidean norm.
//
// Vectors are std::span (Vec3*, std::vector, C arrays convert); matrices are
// brtl::MatrixView (Mat3*, brtl::Matrix convert), see BRTL_Math_types.h.
// Positions returned are 1-based.
//
// Tolerance tests fail only when tolerance < abs(difference), so a
// difference that is not a number never fails them; `epss` / `ep_ss` are the
// module tolerances at the time of the call.  The null-vector and diagonal
// tests use fixed limits (1.0E-5 single, 1.0E-8 double) instead.
//
// Counted routines (argument n) read elements 1..n (or the leading n x n
// block, or columns 1..n of the limits); n must not exceed the sizes.
// None of these routines touches the module error pair.
#pragma once

#include <cmath>
#include <complex>
#include <span>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"
#include "brtl_numeric.h"

namespace BRTL_Math_General {

// ---- single values ---------------------------------------------------
bool negligibler(float x);                // abs(x) <= epss
bool negligiblec(std::complex<float> z);  // modulus (in double) <= epss
inline bool negligible(float x) { return negligibler(x); }
inline bool negligible(std::complex<float> z) { return negligiblec(z); }

// x is an integer within the tolerance: abs(nint(x) - x) <= epss (ep_ss).
// The single-precision tests are inline: the symmetry routines make them
// for every pair of positions they compare.
inline bool zbelongn(float x) {
  const float d = static_cast<float>(brtl::nint(x)) - x;
  return !(epss < std::fabs(d));
}
bool zbelongn_dp(double x);
// Every element an integer within the tolerance (true when empty).
inline bool zbelongv(std::span<const float> v) {
  for (float x : v)
    if (!zbelongn(x)) return false;
  return true;
}
bool zbelongv_dp(std::span<const double> v);
bool zbelongm(brtl::MatrixView<const float> a);
bool zbelongm_dp(brtl::MatrixView<const double> a);
inline bool zbelong(float x) { return zbelongn(x); }
inline bool zbelong(double x) { return zbelongn_dp(x); }
inline bool zbelong(std::span<const float> v) { return zbelongv(v); }
inline bool zbelong(std::span<const double> v) { return zbelongv_dp(v); }
inline bool zbelong(brtl::MatrixView<const float> a) { return zbelongm(a); }
inline bool zbelong(brtl::MatrixView<const double> a) { return zbelongm_dp(a); }

// ---- null vectors and diagonal matrices (fixed limits) ---------------
bool is_null_vector_i(std::span<const int> v);
bool is_null_vector_r(std::span<const float> v);    // abs <= 1.0E-5
bool is_null_vector_dp(std::span<const double> v);  // abs <= 1.0E-8
inline bool is_null_vector(std::span<const int> v) { return is_null_vector_i(v); }
inline bool is_null_vector(std::span<const float> v) { return is_null_vector_r(v); }
inline bool is_null_vector(std::span<const double> v) { return is_null_vector_dp(v); }

// Rectangular matrices are accepted: the diagonal is where row = column.
bool is_diagonal_matrix_i(brtl::MatrixView<const int> a);
bool is_diagonal_matrix_r(brtl::MatrixView<const float> a);
bool is_diagonal_matrix_dp(brtl::MatrixView<const double> a);
inline bool is_diagonal_matrix(brtl::MatrixView<const int> a) { return is_diagonal_matrix_i(a); }
inline bool is_diagonal_matrix(brtl::MatrixView<const float> a) { return is_diagonal_matrix_r(a); }
inline bool is_diagonal_matrix(brtl::MatrixView<const double> a) { return is_diagonal_matrix_dp(a); }

// ---- equality ----------------------------------------------------------
// Counted forms compare elements 1..n (true when n <= 0); real elements
// agree when abs(a - b) <= epss, the difference formed in single precision.
bool equal_vector_i(std::span<const int> a, std::span<const int> b, int n);
bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n);
// Whole-vector forms: false at once when the sizes differ.
bool equal_vector_ind(std::span<const int> a, std::span<const int> b);
bool equal_vector_rnd(std::span<const float> a, std::span<const float> b);
inline bool equal_vector(std::span<const int> a, std::span<const int> b, int n) { return equal_vector_i(a, b, n); }
inline bool equal_vector(std::span<const float> a, std::span<const float> b, int n) { return equal_vector_r(a, b, n); }
inline bool equal_vector(std::span<const int> a, std::span<const int> b) { return equal_vector_ind(a, b); }
inline bool equal_vector(std::span<const float> a, std::span<const float> b) { return equal_vector_rnd(a, b); }

// Counted forms compare the leading n x n block (true when n <= 0).
bool equal_matrix_i(brtl::MatrixView<const int> a, brtl::MatrixView<const int> b, int n);
bool equal_matrix_r(brtl::MatrixView<const float> a, brtl::MatrixView<const float> b, int n);
// Whole forms compare b over the shape of a.  A b with fewer rows or
// columns than a cannot hold a's elements: the result is then false.
bool equal_matrix_ind(brtl::MatrixView<const int> a, brtl::MatrixView<const int> b);
bool equal_matrix_rnd(brtl::MatrixView<const float> a, brtl::MatrixView<const float> b);
inline bool equal_matrix(brtl::MatrixView<const int> a, brtl::MatrixView<const int> b, int n) { return equal_matrix_i(a, b, n); }
inline bool equal_matrix(brtl::MatrixView<const float> a, brtl::MatrixView<const float> b, int n) { return equal_matrix_r(a, b, n); }
inline bool equal_matrix(brtl::MatrixView<const int> a, brtl::MatrixView<const int> b) { return equal_matrix_ind(a, b); }
inline bool equal_matrix(brtl::MatrixView<const float> a, brtl::MatrixView<const float> b) { return equal_matrix_rnd(a, b); }

// ---- limits --------------------------------------------------------------
// limits is 2 x n: limits(1, i) <= v(i) <= limits(2, i) for i = 1..n; true
// when n <= 0.  A real value that is not a number fails.
bool in_limits_int(int n, brtl::MatrixView<const int> limits, std::span<const int> v);
bool in_limits_sp(int n, brtl::MatrixView<const float> limits, std::span<const float> v);
bool in_limits_dp(int n, brtl::MatrixView<const double> limits, std::span<const double> v);
inline bool in_limits(int n, brtl::MatrixView<const int> l, std::span<const int> v) { return in_limits_int(n, l, v); }
inline bool in_limits(int n, brtl::MatrixView<const float> l, std::span<const float> v) { return in_limits_sp(n, l, v); }
inline bool in_limits(int n, brtl::MatrixView<const double> l, std::span<const double> v) { return in_limits_dp(n, l, v); }

// ---- collinearity ----------------------------------------------------
// True when a(1..n) is a multiple of b(1..n) within epss: both first
// non-negligible elements at the same position, then a(i) - c b(i)
// negligible for c = a(first) / b(first).  True when n <= 0, and for two
// vectors without a non-negligible element.
bool co_linear_i(std::span<const int> a, std::span<const int> b, int n);
bool co_linear_r(std::span<const float> a, std::span<const float> b, int n);
bool co_linear_c(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n);
inline bool co_linear(std::span<const int> a, std::span<const int> b, int n) { return co_linear_i(a, b, n); }
inline bool co_linear(std::span<const float> a, std::span<const float> b, int n) { return co_linear_r(a, b, n); }
inline bool co_linear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n) {
  return co_linear_c(a, b, n);
}

// ---- positions of extremes -------------------------------------------
// First largest (smallest) element of the whole vector; elements that are
// not numbers are passed over; 1 for an empty vector (and, for reals, when
// no element beats -infinity / +infinity).
int imaxloc_i(std::span<const int> v);
int imaxloc_sp(std::span<const float> v);
int imaxloc_dp(std::span<const double> v);
int iminloc_i(std::span<const int> v);
int iminloc_sp(std::span<const float> v);
int iminloc_dp(std::span<const double> v);
inline int imaxloc(std::span<const int> v) { return imaxloc_i(v); }
inline int imaxloc(std::span<const float> v) { return imaxloc_sp(v); }
inline int imaxloc(std::span<const double> v) { return imaxloc_dp(v); }
inline int iminloc(std::span<const int> v) { return iminloc_i(v); }
inline int iminloc(std::span<const float> v) { return iminloc_sp(v); }
inline int iminloc(std::span<const double> v) { return iminloc_dp(v); }

// ---- position in an ordered table ------------------------------------
// For an ascending table of n elements: 1 when x <= xx(1), n when
// x >= xx(n), otherwise j with xx(j) < x <= xx(j+1) (bisection).  A
// descending table gives 1 for x <= xx(1) and n for any larger x.  The
// table must hold at least one element; n < 1 (or an empty table for the
// whole forms) gives 1 without reading the table.
int locate_i(std::span<const int> xx, int n, int x);
int locate_r(std::span<const float> xx, int n, float x);
int locate_ib(std::span<const int> xx, int x);
int locate_rb(std::span<const float> xx, float x);
inline int locate(std::span<const int> xx, int n, int x) { return locate_i(xx, n, x); }
inline int locate(std::span<const float> xx, int n, float x) { return locate_r(xx, n, x); }
inline int locate(std::span<const int> xx, int x) { return locate_ib(xx, x); }
inline int locate(std::span<const float> xx, float x) { return locate_rb(xx, x); }

// ---- Euclidean norm ----------------------------------------------------
// Single-precision length of x(1..n) by scaled sums of squares (no overflow
// or underflow of the intermediate squares); 0 when n <= 0.  The double
// form uses the same thresholds (3.834e-20, 1.304e19) in double arithmetic.
float euclidean_norm(int n, std::span<const float> x);
double euclidean_norm(int n, std::span<const double> x);

}  // namespace BRTL_Math_General
