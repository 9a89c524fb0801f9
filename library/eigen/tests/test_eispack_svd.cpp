#include "eispack_test_util.h"

using namespace BRTL_EISPACK;

namespace {

enum class SvdKind { Random, Graded, RankDeficient, Repeated, IllConditioned };

// Geometric spectra converge linearly in the Golub-Reinsch iteration (the
// shift is lost against the large top of the bidiagonal form), so the spread
// of graded and ill-conditioned cases shrinks with the order to stay within
// the 30 steps per value.
inline double spread(int n) { return n >= 100 ? 6.0 : 14.0; }

Mat svd_case(SvdKind k, int m, int n, unsigned seed) {
  switch (k) {
    case SvdKind::Random:
      return random_matrix(m, n, seed);
    case SvdKind::Graded: {
      Mat a = random_matrix(m, n, seed);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) a(i, j) *= std::pow(10.0, -spread(n) * j / std::max(1, n - 1));
      return a;
    }
    case SvdKind::RankDeficient: {
      const int r = std::max(1, std::min(m, n) / 2);
      return matmul(random_matrix(m, r, seed), random_matrix(r, n, seed + 1));
    }
    case SvdKind::Repeated:
    case SvdKind::IllConditioned: {
      const int p = std::min(m, n);
      Mat u = random_orthogonal(m, seed), v = random_orthogonal(n, seed + 7), s(m, n);
      for (int i = 0; i < p; ++i)
        s(i, i) = (k == SvdKind::Repeated) ? 1.0 + (i % 2) : std::pow(10.0, -spread(n) * i / std::max(1, p - 1));
      return matmul(u, matmul(s, transpose(v)));
    }
  }
  return Mat(m, n);
}

void check_svd(const Mat& a0, const char* what) {
  const int m = a0.rows, n = a0.cols;
  Mat u(m, n), v(n, n);
  std::vector<double> w(n, -1);
  int ierr = -1;
  reset_error_state();
  SVD(m, n, a0.data(), w.data(), true, u.data(), true, v.data(), ierr);
  ASSERT_EQ(ierr, 0) << what;
  EXPECT_FALSE(err_eispack);
  const double an = std::max(max_abs(a0), 1e-300);
  // Reconstruction, orthonormality and non-negative values.
  double rec = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += u(i, k) * w[k] * v(j, k);
      rec = std::max(rec, std::fabs(s - a0(i, j)));
    }
  EXPECT_LT(rec, 1e-14 * an * std::max(m, n)) << what;
  EXPECT_LT(orthonormality(v, n), 1e-13) << what;
  if (m >= n) {
    EXPECT_LT(orthonormality(u, n), 1e-13) << what;
  }
  for (double x : w) EXPECT_GE(x, 0.0) << what;
  // Sorted singular values against LAPACK.
  auto ref = lapack_singular_values(a0);
  std::vector<double> got = w;
  std::sort(got.begin(), got.end(), std::greater<>());
  for (std::size_t i = 0; i < ref.size(); ++i)
    EXPECT_NEAR(got[i], ref[i], 1e-14 * an * std::max(m, n)) << what << " i=" << i;
  for (std::size_t i = ref.size(); i < got.size(); ++i) EXPECT_LT(got[i], 1e-14 * an * n) << what;
  // Values only: the same values, and v untouched.
  Mat u2(m, n), v2(n, n, 7.0);
  std::vector<double> w2(n);
  SVD(m, n, a0.data(), w2.data(), false, u2.data(), false, v2.data(), ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(w2[i], w[i], 1e-14 * an * n) << what;
  for (double x : v2.v) EXPECT_EQ(x, 7.0);
}

}  // namespace

TEST(EispackSvd, AgainstLapack) {
  const SvdKind kinds[] = {SvdKind::Random, SvdKind::Graded, SvdKind::RankDeficient, SvdKind::Repeated,
                           SvdKind::IllConditioned};
  const char* names[] = {"random", "graded", "rank-deficient", "repeated", "ill-conditioned"};
  for (int ki = 0; ki < 5; ++ki)
    for (int n : sweep_sizes())
      for (int m : {n, n + 3, std::max(1, n / 2)}) {
        const Mat a = svd_case(kinds[ki], m, n, 500u + n + m);
        check_svd(a, (std::string(names[ki]) + " m=" + std::to_string(m) + " n=" + std::to_string(n)).c_str());
      }
}

TEST(EispackSvd, PublishedSignOfZeroValues) {
  // The zero matrix: every value +0 (the sign correction flips only negative
  // values), U the leading unit vectors, V the identity.
  const int m = 4, n = 3;
  Mat a(m, n), u(m, n), v(n, n);
  std::vector<double> w(n, 5.0);
  int ierr = -1;
  SVD(m, n, a.data(), w.data(), true, u.data(), true, v.data(), ierr);
  EXPECT_EQ(ierr, 0);
  for (double x : w) {
    EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(std::signbit(x));
  }
  Mat id = identity(n);
  EXPECT_EQ(v.v, id.v);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) EXPECT_EQ(u(i, j), i == j ? 1.0 : 0.0);
  // A zero first column: w(1) = +0 and column 1 of V the first unit vector.
  Mat b = random_matrix(3, 3, 4);
  for (int i = 0; i < 3; ++i) b(i, 0) = 0.0;
  Mat ub(3, 3), vb(3, 3);
  std::vector<double> wb(3);
  SVD(3, 3, b.data(), wb.data(), true, ub.data(), true, vb.data(), ierr);
  EXPECT_EQ(ierr, 0);
  int zero_at = -1;
  for (int k = 0; k < 3; ++k)
    if (wb[k] == 0.0) zero_at = k;
  ASSERT_GE(zero_at, 0);
  EXPECT_FALSE(std::signbit(wb[zero_at]));
  EXPECT_NEAR(std::fabs(vb(0, zero_at)), 1.0, 1e-15);
  // A positive diagonal: values in their positions, U = V = -I.
  Mat d(3, 3);
  d(0, 0) = 2;
  d(1, 1) = 5;
  d(2, 2) = 3;
  Mat ud(3, 3), vd(3, 3);
  std::vector<double> wd(3);
  SVD(3, 3, d.data(), wd.data(), true, ud.data(), true, vd.data(), ierr);
  EXPECT_EQ(wd[0], 2.0);
  EXPECT_EQ(wd[1], 5.0);
  EXPECT_EQ(wd[2], 3.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ud(i, i), -1.0);
    EXPECT_EQ(vd(i, i), -1.0);
  }
}

TEST(EispackSvd, IterationLimit) {
  if (kSanitized) GTEST_SKIP() << "order 200 is too slow under the sanitizers";
  // 8 decades spread geometrically over 200 values need more than 30 steps
  // for the last value: ierr is its index.
  const int n = 200;
  Mat a = random_matrix(n, n, 900);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) *= std::pow(10.0, -8.0 * j / (n - 1));
  Mat u(n, n), v(n, n);
  std::vector<double> w(n);
  int ierr = 0;
  reset_error_state();
  SVD(n, n, a.data(), w.data(), true, u.data(), true, v.data(), ierr);
  EXPECT_EQ(ierr, n);
  EXPECT_FALSE(err_eispack);  // SVD reports through ierr only
}

TEST(EispackSvd, EdgesAndBadInput) {
  int ierr = -1;
  double w[1] = {4};
  SVD(3, 0, nullptr, w, true, nullptr, true, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(w[0], 4.0);
  // NaN or infinity: an error code instead of an endless or silent run.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    Mat a = random_matrix(5, 4, 2), u(5, 4), v(4, 4);
    a(2, 1) = bad;
    std::vector<double> ww(4);
    SVD(5, 4, a.data(), ww.data(), true, u.data(), true, v.data(), ierr);
    EXPECT_EQ(ierr, 4);
    Mat b(5, 1, 1.0);
    Mat a2 = a;
    MINFIT(5, 5, 4, a2.data(), ww.data(), 1, b.data(), ierr);
    EXPECT_EQ(ierr, 4);
  }
  // U may share the storage of A.
  Mat a = random_matrix(6, 4, 3), a0 = a, v(4, 4);
  std::vector<double> ww(4);
  SVD(6, 4, a.data(), ww.data(), true, a.data(), true, v.data(), ierr);
  EXPECT_EQ(ierr, 0);
  double rec = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a(i, k) * ww[k] * v(j, k);
      rec = std::max(rec, std::fabs(s - a0(i, j)));
    }
  EXPECT_LT(rec, 1e-14);
}

TEST(EispackMinfit, PartCasesAndLeastSquares) {
  int ierr = -1;
  {
    // A = (2, 0)^T, B = (1, 0)^T.
    double a[2] = {2, 0}, b[2] = {1, 0}, w[1];
    MINFIT(2, 2, 1, a, w, 1, b, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(w[0], 2.0);
    EXPECT_EQ(a[0], -1.0);
    EXPECT_EQ(b[0], -1.0);
  }
  {
    // diag(3, -5, 4), B = (1, 2, 3)^T.
    double a[9] = {3, 0, 0, 0, -5, 0, 0, 0, 4}, b[3] = {1, 2, 3}, w[3];
    MINFIT(3, 3, 3, a, w, 1, b, ierr);
    EXPECT_EQ(w[0], 3.0);
    EXPECT_EQ(w[1], 5.0);
    EXPECT_EQ(w[2], 4.0);
    EXPECT_EQ(a[0], -1.0);
    EXPECT_EQ(a[4], 1.0);
    EXPECT_EQ(a[8], -1.0);
    EXPECT_EQ(b[0], -1.0);
    EXPECT_EQ(b[1], -2.0);
    EXPECT_EQ(b[2], -3.0);
  }
  {
    // The zero matrix: a returns the identity, b unchanged.
    double a[4] = {}, b[2] = {1, 2}, w[2];
    MINFIT(2, 2, 2, a, w, 1, b, ierr);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[3], 1.0);
    EXPECT_EQ(a[1], 0.0);
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[1], 2.0);
  }
  // Minimal-norm least squares against the normal-equation solution, and
  // singular values against LAPACK, with nm larger than the matrix.
  for (int n : {1, 3, 8, 30}) {
    for (int m : {n + 5, n, std::max(1, n - 1)}) {
      const int nm = std::max(m, n) + 2, ip = 2;
      Mat a0 = random_matrix(m, n, 70u + m + n), b0 = random_matrix(m, ip, 80u + m);
      std::vector<double> a(static_cast<std::size_t>(nm) * n, 0.0), b(static_cast<std::size_t>(nm) * ip, 0.0);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) a[j * nm + i] = a0(i, j);
      for (int j = 0; j < ip; ++j)
        for (int i = 0; i < m; ++i) b[j * nm + i] = b0(i, j);
      std::vector<double> w(n);
      MINFIT(nm, m, n, a.data(), w.data(), ip, b.data(), ierr);
      ASSERT_EQ(ierr, 0);
      auto ref = lapack_singular_values(a0);
      std::vector<double> got = w;
      std::sort(got.begin(), got.end(), std::greater<>());
      for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(got[i], ref[i], 1e-13);
      const double wmax = got[0];
      // X = V diag(1/w) (U^T B), dropping negligible values; then A^T (A X - B) = 0.
      Mat x(n, ip);
      for (int c = 0; c < ip; ++c)
        for (int j = 0; j < n; ++j) {
          double s = 0;
          for (int k = 0; k < n; ++k)
            if (w[k] > 1e-12 * wmax) s += a[k * nm + j] * b[c * nm + k] / w[k];
          x(j, c) = s;
        }
      Mat r = matmul(a0, x);
      for (std::size_t i = 0; i < r.v.size(); ++i) r.v[i] -= b0.v[i];
      Mat g = matmul(transpose(a0), r);
      EXPECT_LT(max_abs(g), 1e-12) << "m=" << m << " n=" << n;
    }
  }
}
