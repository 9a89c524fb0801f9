// Shared helpers of the eigen-solver tests: test matrices, LAPACK
// references (test-only) and invariant checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <random>
#include <vector>

#include "BRTL_EISPACK.h"

#ifdef __SANITIZE_ADDRESS__
// Set from the macro that the compiler defines under the address sanitizer; tests read it to
// choose smaller orders and drop slow cases.
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Orders for the sweeps: up to 200 in the normal build, a sample under the
// sanitizers.
inline std::vector<int> sweep_sizes() {
  // Both lists keep orders 1 and 2, where loops over off-diagonal elements run empty or just once.
  if (kSanitized) return {1, 2, 3, 5, 17, 40};
  return {1, 2, 3, 4, 5, 7, 10, 16, 31, 50, 100, 200};
}

// Dense matrix stored column by column with no padding, so data() can be handed to Fortran-style
// routines with rows as the leading dimension. In a 3 x 2 matrix, element (1, 1) sits at index 1 *
// 3 + 1 = 4. The index is widened before the multiplication, so large orders don't overflow int.
// Indices are not checked.
struct Mat {
  int rows = 0, cols = 0;
  std::vector<double> v;
  Mat() = default;
  Mat(int r, int c, double fill = 0.0) : rows(r), cols(c), v(static_cast<std::size_t>(r) * c, fill) {}
  double& operator()(int i, int j) { return v[static_cast<std::size_t>(j) * rows + i]; }  // 0-based
  double operator()(int i, int j) const { return v[static_cast<std::size_t>(j) * rows + i]; }
  double* data() { return v.data(); }
  const double* data() const { return v.data(); }
};

inline Mat identity(int n) {
  Mat m(n, n);
  for (int i = 0; i < n; ++i) m(i, i) = 1.0;
  return m;
}

// The generator is seeded afresh on each call, so equal arguments give an equal matrix within one
// build. Values are drawn in storage order, down the columns.
inline Mat random_matrix(int r, int c, unsigned seed, double lo = -1.0, double hi = 1.0) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  Mat m(r, c);
  for (auto& x : m.v) x = u(g);
  return m;
}

// Needs a.cols == b.rows, which is not checked. The loop order j, k, i keeps the inner loop on
// contiguous columns of a and c, and the sums rely on c starting at zero.
inline Mat matmul(const Mat& a, const Mat& b) {
  Mat c(a.rows, b.cols);
  for (int j = 0; j < b.cols; ++j)
    for (int k = 0; k < a.cols; ++k) {
      const double bkj = b(k, j);
      for (int i = 0; i < a.rows; ++i) c(i, j) += a(i, k) * bkj;
    }
  return c;
}

inline Mat transpose(const Mat& a) {
  Mat t(a.cols, a.rows);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.cols; ++j) t(j, i) = a(i, j);
  return t;
}

// Returns 0 for an empty matrix, so callers that divide by the result put a floor under it.
inline double max_abs(const Mat& a) {
  double m = 0;
  for (double x : a.v) m = std::max(m, std::fabs(x));
  return m;
}

// A random orthogonal matrix (Gram-Schmidt of a random one).
inline Mat random_orthogonal(int n, unsigned seed) {
  Mat q = random_matrix(n, n, seed);
  for (int j = 0; j < n; ++j) {
    // One pass leaves rounding-sized components along earlier columns, which grow in relative
    // terms when column j nearly depends on them. The second pass removes these.
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < j; ++k) {
        double s = 0;
        for (int i = 0; i < n; ++i) s += q(i, k) * q(i, j);
        // Column j is updated before the next projection is computed, so each s already sees the
        // earlier subtractions.
        for (int i = 0; i < n; ++i) q(i, j) -= s * q(i, k);
      }
    double s = 0;
    for (int i = 0; i < n; ++i) s += q(i, j) * q(i, j);
    s = std::sqrt(s);
    for (int i = 0; i < n; ++i) q(i, j) /= s;
  }
  return q;
}

// Q diag(d) Q^T.
inline Mat symmetric_with(const std::vector<double>& d, unsigned seed) {
  const int n = static_cast<int>(d.size());
  Mat q = random_orthogonal(n, seed);
  Mat qd = q;
  // Scaling column j by d[j] forms Q diag(d) without a full matrix product.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) qd(i, j) *= d[j];
  Mat a = matmul(qd, transpose(q));
  // Rounding makes the two halves of the product differ slightly. Averaging them gives exact
  // symmetry, so a routine that reads one triangle and a check that reads the full matrix see the
  // same numbers.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) a(i, j) = a(j, i) = 0.5 * (a(i, j) + a(j, i));
  return a;
}

inline Mat random_symmetric(int n, unsigned seed) {
  Mat a = random_matrix(n, n, seed);
  // The lower triangle is copied over the upper one; the diagonal stays as drawn.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) a(j, i) = a(i, j);
  return a;
}

// D A D with D = diag(10^(k * i / n)): graded over 2k decades.
inline Mat graded(Mat a, double decades) {
  const int n = a.rows;
  // The factor runs from 1 at the top left to 10^decades at the bottom right. With decades = 12
  // and n = 3 the diagonal factors are 1, 1e6 and 1e12. The factor depends on i + j alone, so
  // symmetry is kept, and max(1, ...) avoids 0 / 0 at n = 1.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) *= std::pow(10.0, decades * (i + j) / std::max(1, 2 * (n - 1)));
  return a;
}

// Kinds of symmetric test matrix.
enum class SymKind { Random, Graded, Repeated, Clustered, Diagonal, Zero };

inline Mat sym_case(SymKind k, int n, unsigned seed) {
  switch (k) {
    case SymKind::Random:
      return random_symmetric(n, seed);
    case SymKind::Graded:
      return graded(random_symmetric(n, seed), 12.0);
    case SymKind::Repeated: {
      std::vector<double> d(n);
      // Eigenvalues cycle through 1, 2, 3; n = 5 gives 1, 2, 3, 1, 2.
      for (int i = 0; i < n; ++i) d[i] = static_cast<double>(i % 3) + 1.0;
      return symmetric_with(d, seed);
    }
    case SymKind::Clustered: {
      std::vector<double> d(n);
      // Neighbours lie 1e-10 apart, and for n > 1 the last one is then moved to -5, so the
      // spectrum has a tight cluster and one distant value.
      for (int i = 0; i < n; ++i) d[i] = 1.0 + 1e-10 * i;
      if (n > 1) d[n - 1] = -5.0;
      return symmetric_with(d, seed);
    }
    case SymKind::Diagonal: {
      Mat a(n, n);
      // The diagonal starts 1.62, -1.25, -2.97, -1.96, which is not ascending, so a solver that
      // returns sorted values has to reorder even though nothing needs eliminating.
      for (int i = 0; i < n; ++i) a(i, i) = std::cos(1.0 + i) * 3.0;
      return a;
    }
    case SymKind::Zero:
      return Mat(n, n);
  }
  return Mat(n, n);
}

inline const char* sym_name(SymKind k) {
  switch (k) {
    case SymKind::Random: return "random";
    case SymKind::Graded: return "graded";
    case SymKind::Repeated: return "repeated";
    case SymKind::Clustered: return "clustered";
    case SymKind::Diagonal: return "diagonal";
    case SymKind::Zero: return "zero";
  }
  return "";
}

inline constexpr SymKind kSymKinds[] = {SymKind::Random,    SymKind::Graded,   SymKind::Repeated,
                                         SymKind::Clustered, SymKind::Diagonal, SymKind::Zero};

// ------------------------------------------------------------------ LAPACK

extern "C" {
// Fortran entry points: the names end in an underscore, arguments go by pointer, and matrices are
// column-major as in Mat.
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
            double* work, const int* lwork, int* info);
void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
             double* work, const int* lwork, int* iwork, const int* liwork, int* info);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr,
            double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, double* work,
            const int* lwork, int* info);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda,
             double* s, double* u, const int* ldu, double* vt, const int* ldvt, double* work,
             const int* lwork, int* info);
void dgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* iwork,
             int* info);
void dggev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* b,
            const int* ldb, double* alphar, double* alphai, double* beta, double* vl, const int* ldvl,
            double* vr, const int* ldvr, double* work, const int* lwork, int* info);
void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* b, const int* ldb, double* w, double* work, const int* lwork, int* info);
}

// Eigenvalues of a symmetric matrix, ascending.
inline std::vector<double> lapack_syev(Mat a) {
  // The matrix arrives by value because dsyev overwrites it; the caller's copy stays usable for
  // residual checks.
  const int n = a.rows;
  std::vector<double> w(n);
  // LAPACK demands a leading dimension of at least 1, so order 0 must not reach the call.
  if (n == 0) return w;
  // dsyev needs at least 3n - 1 elements of workspace.
  int lwork = std::max(1, 3 * n), info = 0;
  std::vector<double> work(lwork);
  dsyev_("N", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, &info);
  return w;
}

// Eigenvalues of a general matrix.
inline std::vector<std::complex<double>> lapack_geev(Mat a) {
  const int n = a.rows, one = 1;
  std::vector<double> wr(n), wi(n);
  // Without vectors 3n elements would do; the larger workspace leaves room for blocked steps.
  int lwork = std::max(1, 8 * n), info = 0;
  std::vector<double> work(lwork);
  // With "N" for both sides the vector arrays are not referenced, but their leading dimensions
  // must still be at least 1.
  double dummy = 0;
  dgeev_("N", "N", &n, a.data(), &n, wr.data(), wi.data(), &dummy, &one, &dummy, &one, work.data(), &lwork,
         &info);
  std::vector<std::complex<double>> ev(n);
  // A real matrix gives complex eigenvalues as conjugate pairs; the list is not sorted.
  for (int i = 0; i < n; ++i) ev[i] = {wr[i], wi[i]};
  return ev;
}

// Singular values come back in descending order, min(m, n) of them. The argument is a copy because
// dgesvd destroys its input.
inline std::vector<double> lapack_singular_values(Mat a) {
  const int m = a.rows, n = a.cols, one = 1;
  std::vector<double> s(std::min(m, n));
  int lwork = std::max(1, 5 * std::max(m, n) + 3 * std::min(m, n)), info = 0;
  std::vector<double> work(lwork);
  double dummy = 0;
  dgesvd_("N", "N", &m, &n, a.data(), &m, s.data(), &dummy, &one, &dummy, &one, work.data(), &lwork, &info);
  return s;
}

// Sorted complex list (by real part, then imaginary part).
inline void sort_complex(std::vector<std::complex<double>>& v) {
  std::sort(v.begin(), v.end(), [](auto x, auto y) {
    // Real parts are compared exactly, so values that differ by rounding can change places between
    // two lists. expect_same_spectrum pairs by distance and needs no sorting.
    if (x.real() != y.real()) return x.real() < y.real();
    return x.imag() < y.imag();
  });
}

// Every eigenvalue of `got` matched to a distinct one of `ref` within tol
// (greedy nearest match, suitable for well separated and clustered sets).
inline void expect_same_spectrum(std::vector<std::complex<double>> got, std::vector<std::complex<double>> ref,
                                 double tol, const std::string& what) {
  // A failed ASSERT leaves this helper but not the calling test, which carries on.
  ASSERT_EQ(got.size(), ref.size()) << what;
  // Marking partners as used makes multiplicity count: got {1, 1} against ref {1, 2} pairs the
  // second 1 with 2 and reports a distance of 1.
  std::vector<bool> used(ref.size(), false);
  for (const auto& g : got) {
    int best = -1;
    double bd = 1e300;
    for (std::size_t j = 0; j < ref.size(); ++j)
      if (!used[j] && std::abs(g - ref[j]) < bd) {
        bd = std::abs(g - ref[j]);
        best = static_cast<int>(j);
      }
    // best stays -1 when no free partner is nearer than 1e300, as with a NaN, whose comparisons
    // are false.
    ASSERT_GE(best, 0);
    used[best] = true;
    EXPECT_LE(bd, tol) << what << " eigenvalue " << g;
  }
}

// max |A Z - Z diag(w)| / (|A| n) for symmetric results (columns of z n x m).
inline double sym_residual(const Mat& a, const double* w, const Mat& z, int m) {
  const int n = a.rows;
  // The floor of 1e-300 keeps the zero matrix from dividing 0 by 0.
  double worst = 0, an = std::max(max_abs(a), 1e-300);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      // s collects component i of A z - w z for column j, starting with the shifted term.
      double s = -w[j] * z(i, j);
      for (int k = 0; k < n; ++k) s += a(i, k) * z(k, j);
      worst = std::max(worst, std::fabs(s));
    }
  return worst / (an * std::max(n, 1));
}

// max |Z^T Z - I| over the first m columns.
inline double orthonormality(const Mat& z, int m) {
  // Starts from 0, so m = 0 counts as orthonormal. Diagonal products are compared with 1, which
  // checks the length of the columns too.
  double worst = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      double s = 0;
      for (int k = 0; k < z.rows; ++k) s += z(k, i) * z(k, j);
      worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
    }
  return worst;
}

// The error flag and message are global and survive a later successful call, so a test clears them
// before checking what one call reports.
inline void reset_error_state() {
  BRTL_EISPACK::err_eispack = false;
  BRTL_EISPACK::err_eispack_mess.clear();
}
