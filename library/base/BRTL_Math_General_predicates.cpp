/*
 * Answers yes/no questions about numbers, vectors and matrices, finds positions in vectors and
 * computes a scaled length. The suffixed public functions mostly choose an element type and a
 * test, then call one shared template such as all_of_matrix, diagonal, equal_block or limits_test,
 * which stops at the first failing element. Counted forms index straight up to n, so the caller
 * must supply enough elements; whole-vector and whole-matrix equality forms check shapes before
 * they index. The tolerances epss and ep_ss are read during the call, so changing them alters
 * later results, while the null and diagonal tests use the two constants below.
 */
#include "BRTL_Math_General_predicates.h"

#include <cmath>
#include <type_traits>
#include <cstddef>
#include <limits>

#include "brtl_numeric.h"

namespace BRTL_Math_General {

namespace {

constexpr float null_limit_sp = 1.0E-5f;
constexpr double null_limit_dp = 1.0E-8;

// Modulus of a single-precision complex number, in double precision.
double cabs_dp(std::complex<float> z) {
  // Widening before squaring matters: the square of a large float would overflow in single
  // precision but fits easily in a double.
  const double re = z.real(), im = z.imag();
  return std::sqrt(re * re + im * im);
}

bool int_sp(float x) { return zbelongn(x); }
bool int_dp(double x) {
  // The comparison is written as a negated "less than", so a NaN difference passes. Rewriting it
  // as fabs(d) <= ep_ss would reverse that.
  const double d = static_cast<double>(brtl::nint(x)) - x;
  return !(ep_ss < std::fabs(d));
}

template <class T, class Test>
bool all_of_matrix(brtl::MatrixView<const T> a, Test test) {
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j)
      if (!test(a(i, j))) return false;
  return true;
}

template <class T, class Test>
bool diagonal(brtl::MatrixView<const T> a, Test zero) {
  // Off-diagonal elements alone are tested, so the diagonal may hold anything, zeros included, and
  // a matrix without elements counts as diagonal.
  for (int i = 0; i < a.rows(); ++i)
    for (int j = 0; j < a.cols(); ++j)
      if (i != j && !zero(a(i, j))) return false;
  return true;
}

bool same_r(float a, float b) { return !(epss < std::fabs(a - b)); }

template <class T, class Eq>
bool equal_block(brtl::MatrixView<const T> a, brtl::MatrixView<const T> b, int rows, int cols, Eq eq) {
  // No shape check is made here: both views must cover rows x cols. Zero or negative bounds skip
  // the loops and give true.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      if (!eq(a(i, j), b(i, j))) return false;
  return true;
}

template <class T>
bool limits_test(int n, brtl::MatrixView<const T> limits, std::span<const T> v) {
  for (int i = 0; i < n; ++i) {
    const T x = v[static_cast<std::size_t>(i)];
    // Row 0 holds the lower bounds and row 1 the upper ones, both inclusive. The negated form
    // makes a NaN in the value or in a limit fail the test.
    if (!(limits(0, i) <= x && x <= limits(1, i))) return false;
  }
  return true;
}

// Collinearity on single-precision reals (integers converted first).
template <class T>
bool co_linear_real(std::span<const T> a, std::span<const T> b, int n, bool (*nonzero)(T)) {
  if (n <= 0) return true;
  // Finds the first significant element of each vector. Different positions rule out a common
  // factor at once, as with (1, 0) and (0, 1), and equal ones guarantee a usable divisor. For a =
  // (0, 2, 4) and b = (0, 1, 2) both indices are 1, c is 2 and the residuals are 0.
  int ia = -1, ib = -1;
  for (int i = 0; i < n && ia < 0; ++i)
    if (nonzero(a[static_cast<std::size_t>(i)])) ia = i;
  for (int i = 0; i < n && ib < 0; ++i)
    if (nonzero(b[static_cast<std::size_t>(i)])) ib = i;
  if (ia != ib) return false;
  // If neither vector has a significant element, c stays 0 and the loop below only compares the
  // elements of a with epss.
  float c = 0.0f;  // two vectors without a non-negligible element
  if (ia >= 0)
    c = static_cast<float>(a[static_cast<std::size_t>(ia)]) /
        static_cast<float>(b[static_cast<std::size_t>(ib)]);
  for (int i = 0; i < n; ++i) {
    // Product and difference are rounded to float separately, and the residual is absolute, not
    // relative to the size of the vectors; large elements may therefore fail through rounding
    // alone.
    const float prod = c * static_cast<float>(b[static_cast<std::size_t>(i)]);
    const float d = static_cast<float>(a[static_cast<std::size_t>(i)]) - prod;
    if (epss < std::fabs(d)) return false;
  }
  return true;
}

bool nonzero_i(int x) { return x != 0; }
bool nonzero_r(float x) { return epss < std::fabs(x); }

template <class T, bool Max>
int extreme_loc(std::span<const T> v) {
  int pos = 1;
  // Integer types have no infinity to start from, so the first element is the seed and an empty
  // vector must be handled beforehand.
  if constexpr (std::is_integral_v<T>) {
    if (v.empty()) return 1;
    T best = v[0];
    for (std::size_t i = 1; i < v.size(); ++i)
      if (Max ? v[i] > best : v[i] < best) { best = v[i]; pos = static_cast<int>(i) + 1; }
  } else {
    // Starting from an infinity instead of v[0] keeps a leading NaN from blocking later
    // comparisons. The strict comparison keeps the first of equal extremes: the maximum of (NaN,
    // 2, 5, 5) is at position 3.
    T best = Max ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    for (std::size_t i = 0; i < v.size(); ++i)
      if (Max ? v[i] > best : v[i] < best) { best = v[i]; pos = static_cast<int>(i) + 1; }
  }
  return pos;
}

template <class T>
int locate_t(std::span<const T> xx, int n, T x) {
  if (n < 1 || xx.empty()) return 1;
  auto at = [&](int k) { return xx[static_cast<std::size_t>(k - 1)]; };  // 1-based
  if (x <= at(1)) return 1;
  if (x >= at(n)) return n;
  // lo and hi start one step outside the table as virtual ends that are never read, because mid
  // stays within 1..n. The table must already be ordered; nothing here checks it.
  int lo = 0, hi = n + 1;
  const bool ascending = at(1) < at(n);
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    // Equality moves hi, so x equal to an entry yields the position before it. In 1, 3, 5, 7, x =
    // 4 gives 2 and x = 3 gives 1.
    if (ascending == (at(mid) < x)) lo = mid;
    else hi = mid;
  }
  return lo;
}

}  // namespace

bool negligibler(float x) { return !(epss < std::fabs(x)); }
bool negligiblec(std::complex<float> z) { return !(static_cast<double>(epss) < cabs_dp(z)); }

bool zbelongn_dp(double x) { return int_dp(x); }
bool zbelongv_dp(std::span<const double> v) {
  for (double x : v)
    if (!int_dp(x)) return false;
  return true;
}
bool zbelongm(brtl::MatrixView<const float> a) { return all_of_matrix(a, int_sp); }
bool zbelongm_dp(brtl::MatrixView<const double> a) { return all_of_matrix(a, int_dp); }

bool is_null_vector_i(std::span<const int> v) {
  for (int x : v)
    if (x != 0) return false;
  return true;
}
// Unlike the epss-based tests, this form rejects a NaN element. An empty vector counts as null.
bool is_null_vector_r(std::span<const float> v) {
  for (float x : v)
    if (!(std::fabs(x) <= null_limit_sp)) return false;
  return true;
}
bool is_null_vector_dp(std::span<const double> v) {
  for (double x : v)
    if (!(std::fabs(x) <= null_limit_dp)) return false;
  return true;
}

bool is_diagonal_matrix_i(brtl::MatrixView<const int> a) {
  return diagonal(a, [](int x) { return x == 0; });
}
bool is_diagonal_matrix_r(brtl::MatrixView<const float> a) {
  return diagonal(a, [](float x) { return std::fabs(x) <= null_limit_sp; });
}
bool is_diagonal_matrix_dp(brtl::MatrixView<const double> a) {
  return diagonal(a, [](double x) { return std::fabs(x) <= null_limit_dp; });
}

bool equal_vector_i(std::span<const int> a, std::span<const int> b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) return false;
  return true;
}
bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n) {
  for (int i = 0; i < n; ++i)
    if (!same_r(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)])) return false;
  return true;
}
// The size check must come before the counted form, which would otherwise read past the end of a
// shorter b.
bool equal_vector_ind(std::span<const int> a, std::span<const int> b) {
  if (a.size() != b.size()) return false;
  return equal_vector_i(a, b, static_cast<int>(a.size()));
}
bool equal_vector_rnd(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  return equal_vector_r(a, b, static_cast<int>(a.size()));
}

bool equal_matrix_i(brtl::MatrixView<const int> a, brtl::MatrixView<const int> b, int n) {
  return equal_block(a, b, n, n, [](int x, int y) { return x == y; });
}
bool equal_matrix_r(brtl::MatrixView<const float> a, brtl::MatrixView<const float> b, int n) {
  return equal_block(a, b, n, n, same_r);
}
bool equal_matrix_ind(brtl::MatrixView<const int> a, brtl::MatrixView<const int> b) {
  // An empty a matches any b. Otherwise b may be larger than a and its extra elements are ignored,
  // so the test is not symmetric: a 2 x 2 matrix can equal a 3 x 3 one, but not the other way
  // round.
  if (a.empty()) return true;
  if (b.rows() < a.rows() || b.cols() < a.cols()) return false;
  return equal_block(a, b, a.rows(), a.cols(), [](int x, int y) { return x == y; });
}
bool equal_matrix_rnd(brtl::MatrixView<const float> a, brtl::MatrixView<const float> b) {
  if (a.empty()) return true;
  if (b.rows() < a.rows() || b.cols() < a.cols()) return false;
  return equal_block(a, b, a.rows(), a.cols(), same_r);
}

bool in_limits_int(int n, brtl::MatrixView<const int> limits, std::span<const int> v) {
  return limits_test(n, limits, v);
}
bool in_limits_sp(int n, brtl::MatrixView<const float> limits, std::span<const float> v) {
  return limits_test(n, limits, v);
}
bool in_limits_dp(int n, brtl::MatrixView<const double> limits, std::span<const double> v) {
  return limits_test(n, limits, v);
}

bool co_linear_i(std::span<const int> a, std::span<const int> b, int n) {
  return co_linear_real<int>(a, b, n, nonzero_i);
}
bool co_linear_r(std::span<const float> a, std::span<const float> b, int n) {
  return co_linear_real<float>(a, b, n, nonzero_r);
}
bool co_linear_c(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n) {
  if (n <= 0) return true;
  const double eps = epss;
  int ia = -1, ib = -1;
  for (int i = 0; i < n && ia < 0; ++i)
    if (eps < cabs_dp(a[static_cast<std::size_t>(i)])) ia = i;
  for (int i = 0; i < n && ib < 0; ++i)
    if (eps < cabs_dp(b[static_cast<std::size_t>(i)])) ib = i;
  if (ia != ib) return false;
  std::complex<float> c(0.0f, 0.0f);
  if (ia >= 0) {
    // The ratio is formed in double and then rounded to single; the products and differences below
    // are single precision again, with only their modulus taken in double.
    const std::complex<double> num(a[static_cast<std::size_t>(ia)]);
    const std::complex<double> den(b[static_cast<std::size_t>(ib)]);
    c = std::complex<float>(num / den);
  }
  for (int i = 0; i < n; ++i) {
    const std::complex<float> prod = c * b[static_cast<std::size_t>(i)];
    const std::complex<float> d = a[static_cast<std::size_t>(i)] - prod;
    if (eps < cabs_dp(d)) return false;
  }
  return true;
}

int imaxloc_i(std::span<const int> v) { return extreme_loc<int, true>(v); }
int imaxloc_sp(std::span<const float> v) { return extreme_loc<float, true>(v); }
int imaxloc_dp(std::span<const double> v) { return extreme_loc<double, true>(v); }
int iminloc_i(std::span<const int> v) { return extreme_loc<int, false>(v); }
int iminloc_sp(std::span<const float> v) { return extreme_loc<float, false>(v); }
int iminloc_dp(std::span<const double> v) { return extreme_loc<double, false>(v); }

int locate_i(std::span<const int> xx, int n, int x) { return locate_t<int>(xx, n, x); }
int locate_r(std::span<const float> xx, int n, float x) { return locate_t<float>(xx, n, x); }
int locate_ib(std::span<const int> xx, int x) {
  return locate_t<int>(xx, static_cast<int>(xx.size()), x);
}
int locate_rb(std::span<const float> xx, float x) {
  return locate_t<float>(xx, static_cast<int>(xx.size()), x);
}

namespace {

// Sorts the moduli into three ranges with separate sums: s1 for large values in units of x1max, s2
// for plain squares, s3 for small values in units of x3max. For the floats 3E30 and 4E30, s1 goes
// from 1 to 1 + 0.75^2 = 1.5625, and the result is 4E30 * 1.25 = 5E30, although the squares
// themselves would overflow.
template <class T>
T enorm_scaled(int n, std::span<const T> x) {
  if (n <= 0) return T(0);
  constexpr bool sp = std::is_same_v<T, float>;
  constexpr T rdwarf = sp ? T(3.834E-20f) : T(3.834E-20);
  constexpr T rgiant = sp ? T(1.304E19f) : T(1.304E19);
  // Dividing by n leaves room for the sum: even n squares just below agiant^2 add up to less than
  // rgiant^2.
  const T agiant = rgiant / static_cast<T>(n);
  T s1 = T(0), s2 = T(0), s3 = T(0), x1max = T(0), x3max = T(0);
  for (int i = 0; i < n; ++i) {
    const T a = std::fabs(x[static_cast<std::size_t>(i)]);
    if (a > rdwarf && a < agiant) {
      s2 = s2 + a * a;
    } else if (a <= rdwarf) {
      if (a > x3max) {
        // A new largest value changes the unit, so the old sum is rescaled to keep x3max^2 * s3
        // equal to the sum of the small squares. On the first value x3max is 0, which gives s3 =
        // 1.
        const T r = x3max / a;
        s3 = T(1) + s3 * (r * r);
        x3max = a;
      } else if (a != T(0)) {
        // Zeros are kept out of this branch because x3max may still be 0, and 0 / 0 would turn the
        // sum into a NaN.
        const T r = a / x3max;
        s3 = s3 + r * r;
      }
    } else {  // large (a value that is not a number also lands here)
      if (a > x1max) {
        const T r = x1max / a;
        s1 = T(1) + s1 * (r * r);
        x1max = a;
      } else {
        // A NaN fails the comparison above, arrives here and makes s1 a NaN, which then carries
        // through to the result.
        const T r = a / x1max;
        s1 = s1 + r * r;
      }
    }
  }
  // Small values are dropped once a large one exists, being negligible beside it. Dividing s2
  // twice by x1max avoids forming x1max squared, which could overflow.
  if (s1 != T(0)) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != T(0)) {
    // The larger of s2 and x3max is factored out so the remaining ratio stays at or below 1.
    if (s2 >= x3max) return std::sqrt(s2 * (T(1) + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

}  // namespace

float euclidean_norm(int n, std::span<const float> x) { return enorm_scaled(n, x); }
double euclidean_norm(int n, std::span<const double> x) { return enorm_scaled(n, x); }

}  // namespace BRTL_Math_General
