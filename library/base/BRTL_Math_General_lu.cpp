/*
 * Factors square matrices into triangular form and builds solutions, determinants and inverses on
 * those factors. One set of templates serves both precisions, and the public routines forward to
 * it. Determinants and inverses decompose a private copy, check the singular flag, and only then
 * use the factors, because a singular result may hold replaced pivots or an undecomposed matrix.
 * The in-place inverse at the end is independent of this path: it eliminates with full pivoting
 * and keeps its own record of exchanges.
 */
#include "BRTL_Math_General_lu.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "BRTL_Math_General_predicates.h"

namespace BRTL_Math_General {

namespace {

template <class T> struct Floor;
template <> struct Floor<float> { static constexpr float value = 1.0e-7f; };
template <> struct Floor<double> { static constexpr double value = 1.0e-35; };

// Determinant bound of the inversion: the single value 1.0e-36, widened for
// the double member.
template <class T> constexpr T det_bound = static_cast<T>(1.0e-36f);

// Both return a 1-based position, which the pivot search converts to a zero-based row.
int imaxloc_t(std::span<const float> v) { return imaxloc_sp(v); }
int imaxloc_t(std::span<const double> v) { return imaxloc_dp(v); }

template <class T>
void lu_decomp_t(brtl::MatrixView<T> a, T& parity, bool& singular, std::optional<std::span<int>> perm) {
  constexpr T floor = Floor<T>::value;
  const int n = a.rows();
  singular = false;
  if (perm)
    for (int i = 0; i < n; ++i) (*perm)[static_cast<std::size_t>(i)] = i + 1;
  parity = T(1);

  std::vector<T> scale(static_cast<std::size_t>(n), T(0));
  for (int i = 0; i < n; ++i) {
    T big = T(0);
    for (int k = 0; k < a.cols(); ++k) {
      const T v = std::fabs(a(i, k));
      if (v > big) big = v;
    }
    scale[static_cast<std::size_t>(i)] = big;
  }
  for (int i = 0; i < n; ++i)
    if (scale[static_cast<std::size_t>(i)] <= floor) {
      singular = true;
      return;
    }
  // Reciprocals are taken only after all rows have passed the floor test, so no division by zero
  // can occur here.
  for (auto& s : scale) s = T(1) / s;

  std::vector<T> prod;
  for (int j = 0; j < n; ++j) {
    prod.assign(static_cast<std::size_t>(n - j), T(0));
    // Pivots are compared relative to the largest original entry of their row. With rows (10,
    // 1000) and (1, 1) the weights are 0.01 and 1, so the second row is chosen although 10 is
    // larger than 1.
    for (int i = j; i < n; ++i)
      prod[static_cast<std::size_t>(i - j)] = scale[static_cast<std::size_t>(i)] * std::fabs(a(i, j));
    const int imax = j + imaxloc_t(std::span<const T>(prod)) - 1;  // zero-based row
    if (imax != j) {
      for (int k = 0; k < a.cols(); ++k) std::swap(a(imax, k), a(j, k));
      parity = -parity;
      // One-way copy: row j is finished and its scale is not read again, while the row moved to
      // imax still needs its own.
      scale[static_cast<std::size_t>(imax)] = scale[static_cast<std::size_t>(j)];
    }
    if (perm) (*perm)[static_cast<std::size_t>(j)] = imax + 1;
    // Elimination goes on with the floor as pivot, which avoids a division by zero; the flag stays
    // set, so callers can tell that the factors are not those of the input.
    if (std::fabs(a(j, j)) <= floor) {
      a(j, j) = floor;
      singular = true;
    }
    const T piv = a(j, j);
    for (int i = j + 1; i < n; ++i) a(i, j) = a(i, j) / piv;
    // Subtracts the pivot row from the remaining block at once, so later columns are already up to
    // date when their pivot is sought. Columns left of j keep their stored multipliers.
    for (int i = j + 1; i < n; ++i) {
      const T l = a(i, j);
      for (int k = j + 1; k < n; ++k) {
        const T p = l * a(j, k);
        a(i, k) = a(i, k) - p;
      }
    }
  }
}

template <class T>
void lu_backsub_t(brtl::MatrixView<const T> lu, std::span<const int> perm, std::span<T> b) {
  const int n = lu.rows();
  int first = 0;  // 1-based position of the first non-zero entry, 0 = none yet
  // Forward substitution, undoing the row exchanges as it goes. The exchanged row is never above
  // i, so entries already solved stay put. The lower factor has a unit diagonal, hence no
  // division.
  for (int i = 1; i <= n; ++i) {
    const int k = perm[static_cast<std::size_t>(i - 1)];
    T s = b[static_cast<std::size_t>(k - 1)];
    b[static_cast<std::size_t>(k - 1)] = b[static_cast<std::size_t>(i - 1)];
    // Leading zeros of b contribute nothing, so sums start at the first non-zero entry. This
    // shortens the work for the unit vectors used by the inversion.
    if (first != 0) {
      T sum = T(0);
      for (int m = first; m <= i - 1; ++m) {
        const T p = lu(i - 1, m - 1) * b[static_cast<std::size_t>(m - 1)];
        sum = sum + p;
      }
      s = s - sum;
    } else if (s != T(0)) {  // a value that is not a number counts as not zero
      first = i;
    }
    b[static_cast<std::size_t>(i - 1)] = s;
  }
  // Back substitution runs upwards, because row i needs the solved entries below it.
  for (int i = n; i >= 1; --i) {
    T sum = T(0);
    for (int m = i + 1; m <= n; ++m) {
      const T p = lu(i - 1, m - 1) * b[static_cast<std::size_t>(m - 1)];
      sum = sum + p;
    }
    b[static_cast<std::size_t>(i - 1)] = (b[static_cast<std::size_t>(i - 1)] - sum) / lu(i - 1, i - 1);
  }
}

// sign x exp(sum ln|u(i,i)|) over the diagonal of decomposed factors.
template <class T>
T det_from_factors(const brtl::Matrix<T>& w, T parity) {
  // Adding logarithms avoids overflow of partial products: pivots 1e30, 1e30, 1e-30, 1e-30 cancel
  // to about 1, while their running product would exceed single precision. An empty diagonal gives
  // exp(0) = 1 times the parity.
  T sign = parity, logsum = T(0);
  for (int i = 0; i < w.rows; ++i) {
    const T u = w(i, i);
    if (u < T(0)) sign = -sign;
    logsum = logsum + std::log(std::fabs(u));
  }
  return std::exp(logsum) * sign;
}

template <class T>
brtl::Matrix<T> leading_block(brtl::MatrixView<const T> a, int n) {
  brtl::Matrix<T> w(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) w(i, j) = a(i, j);
  return w;
}

template <class T>
void determinant_t(brtl::MatrixView<const T> a, int n, T& det) {
  if (n < 0) n = 0;
  brtl::Matrix<T> w = leading_block(a, n);
  T parity;
  bool singular;
  lu_decomp_t<T>(w, parity, singular, std::nullopt);
  // The flag must be tested first: a pivot replaced by the floor would otherwise give a small
  // non-zero value.
  det = singular ? T(0) : det_from_factors(w, parity);
}

template <class T>
void invert_matrix_t(brtl::MatrixView<const T> a, brtl::MatrixView<T> b, bool& singular,
                     std::optional<std::span<int>> perm) {
  const int n = a.rows();
  // a is not read after this copy, so b may share its storage.
  brtl::Matrix<T> w = leading_block(a, n);
  std::vector<int> p(static_cast<std::size_t>(n));
  T parity;
  lu_decomp_t<T>(w, parity, singular, std::span<int>(p));
  if (perm)
    for (int i = 0; i < n; ++i) (*perm)[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i)];
  auto copy_work = [&] {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b(i, j) = w(i, j);
  };
  if (singular) {
    copy_work();
    return;
  }
  // The bound is absolute and depends on the scale of the matrix: a 3 x 3 double diagonal of 1e-13
  // has determinant 1e-39 and is reported singular.
  if (std::fabs(det_from_factors(w, parity)) <= det_bound<T>) {
    singular = true;
    copy_work();
    return;
  }
  std::vector<T> col(static_cast<std::size_t>(n));
  // Column j of the inverse is the solution for the j-th unit vector; the factors are reused for
  // all columns.
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) col[static_cast<std::size_t>(i)] = (i == j) ? T(1) : T(0);
    lu_backsub_t<T>(w, p, col);
    for (int i = 0; i < n; ++i) b(i, j) = col[static_cast<std::size_t>(i)];
  }
}

}  // namespace

void lu_decomp_sp(brtl::MatrixView<float> a, float& parity, bool& singular, std::optional<std::span<int>> perm) {
  lu_decomp_t<float>(a, parity, singular, perm);
}
void lu_decomp_dp(brtl::MatrixView<double> a, double& parity, bool& singular, std::optional<std::span<int>> perm) {
  lu_decomp_t<double>(a, parity, singular, perm);
}

void lu_backsub_sp(brtl::MatrixView<const float> lu, std::span<const int> perm, std::span<float> b) {
  lu_backsub_t<float>(lu, perm, b);
}
void lu_backsub_dp(brtl::MatrixView<const double> lu, std::span<const int> perm, std::span<double> b) {
  lu_backsub_t<double>(lu, perm, b);
}

void determinant_sp(brtl::MatrixView<const float> a, int n, float& det) { determinant_t<float>(a, n, det); }
void determinant_dp(brtl::MatrixView<const double> a, int n, double& det) { determinant_t<double>(a, n, det); }

// For n = 1 and 3 + 4i the real form is (3, -4; 4, 3), with determinant 9 + 16 = 25, the squared
// magnitude.
void determinant_c(brtl::MatrixView<const std::complex<float>> a, int n, float& det) {
  if (n < 0) n = 0;
  brtl::Matrix<float> w(2 * n, 2 * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const std::complex<float> z = a(i, j);
      w(i, j) = z.real();
      w(n + i, j) = z.imag();
      w(i, n + j) = -z.imag();
      w(n + i, n + j) = z.real();
    }
  float parity;
  bool singular;
  lu_decomp_t<float>(w, parity, singular, std::nullopt);
  det = singular ? 0.0f : det_from_factors(w, parity);
}

void invert_matrix_sp(brtl::MatrixView<const float> a, brtl::MatrixView<float> b, bool& singular,
                      std::optional<std::span<int>> perm) {
  invert_matrix_t<float>(a, b, singular, perm);
}
void invert_matrix_dp(brtl::MatrixView<const double> a, brtl::MatrixView<double> b, bool& singular,
                      std::optional<std::span<int>> perm) {
  invert_matrix_t<double>(a, b, singular, perm);
}

void matinv(brtl::MatrixView<float> a, int n) {
  if (n <= 0) return;
  std::vector<int> r(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    float p = 0.0f;
    int pr = k, pc = k;
    for (int i = k; i < n; ++i)
      for (int j = k; j < n; ++j)
        if (!(std::fabs(p) - std::fabs(a(i, j)) > 0.0f)) {
          p = a(i, j);
          pr = i;
          pc = j;
        }
    r[static_cast<std::size_t>(k)] = pr;
    c[static_cast<std::size_t>(k)] = pc;
    // Each exchange negates one of the two lines, which leaves the determinant unchanged; the
    // closing loop reverses the sign as well.
    if (pr != k)
      for (int m = 0; m < n; ++m) {
        const float t = a(k, m);
        a(k, m) = a(pr, m);
        a(pr, m) = -t;
      }
    if (pc != k)
      for (int m = 0; m < n; ++m) {
        const float t = a(m, k);
        a(m, k) = a(m, pc);
        a(m, pc) = -t;
      }
    // Order matters: the column is divided by -p first, the block update then uses the still
    // undivided pivot row, and that row is divided last. For (4, 2; 2, 3) the first step gives
    // -0.5, then -0.5 x 2 + 3 = 2, then 0.5, and the pivot becomes 0.25.
    for (int m = 0; m < n; ++m)
      if (m != k) a(m, k) = -a(m, k) / p;
    for (int m = 0; m < n; ++m) {
      if (m == k) continue;
      for (int q = 0; q < n; ++q) {
        if (q == k) continue;
        const float prod = a(m, k) * a(k, q);
        a(m, q) = prod + a(m, q);
      }
    }
    for (int q = 0; q < n; ++q)
      if (q != k) a(k, q) = a(k, q) / p;
    a(k, k) = 1.0f / p;
  }
  // Exchanges are undone in reverse order and with roles swapped: a row exchange of the input is a
  // column exchange of its inverse, and the other way round.
  for (int k = n - 1; k >= 0; --k) {
    const int rk = r[static_cast<std::size_t>(k)], ck = c[static_cast<std::size_t>(k)];
    if (rk > k)
      for (int m = 0; m < n; ++m) {
        const float t = a(m, k);
        a(m, k) = -a(m, rk);
        a(m, rk) = t;
      }
    if (ck > k)
      for (int m = 0; m < n; ++m) {
        const float t = a(k, m);
        a(k, m) = -a(ck, m);
        a(ck, m) = t;
      }
  }
}

}  // namespace BRTL_Math_General
