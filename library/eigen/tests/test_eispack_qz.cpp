/*
 * Checks the generalized eigenvalue solver for A x = lambda B x, first against LAPACK's dggev and
 * then on small pencils with hand-computed answers. The sweep keeps the original pair, gives
 * copies to RGG, and judges the results by spectrum, residual, pair order and vector scaling.
 * Eigenvalues travel as alpha and beta, and the division is made only where beta is not
 * negligible, so a singular B can be tested too. Matrices are column-major, and a complex pair
 * uses two adjacent vector columns, real part first.
 */
#include "eispack_test_util.h"

using namespace BRTL_EISPACK;

namespace {

// Both matrices are taken by value because dggev overwrites its inputs. The returned list leaves
// out every eigenvalue with beta exactly 0, so it can be shorter than n, while betas receives all
// n values.
std::vector<std::complex<double>> lapack_ggev(Mat a, Mat b, std::vector<double>* betas = nullptr) {
  const int n = a.rows, one = 1;
  std::vector<double> ar(n), ai(n), be(n);
  // dggev needs a workspace of at least max(1, 8n); n = 4 gives 48 here.
  int lwork = std::max(1, 8 * n + 16), info = 0;
  std::vector<double> work(lwork);
  double dummy = 0;
  // With "N" for both vector sides dggev does not reference the vector arrays, so one dummy with
  // leading dimension 1 serves for both.
  dggev_("N", "N", &n, a.data(), &n, b.data(), &n, ar.data(), ai.data(), be.data(), &dummy, &one, &dummy, &one,
         work.data(), &lwork, &info);
  std::vector<std::complex<double>> ev;
  for (int i = 0; i < n; ++i)
    if (be[i] != 0) ev.push_back(std::complex<double>(ar[i], ai[i]) / be[i]);
  if (betas) *betas = be;
  return ev;
}

// max |beta A x - alpha B x| / (|A| + |B|) over the eigenvectors.
double pencil_residual(const Mat& a, const Mat& b, const std::vector<double>& alfr, const std::vector<double>& alfi,
                       const std::vector<double>& beta, const Mat& z) {
  const int n = a.rows;
  const double scale = max_abs(a) + max_abs(b);
  double worst = 0;
  for (int j = 0; j < n; ++j) {
    // The member with negative alfi is the conjugate of the one before it and has no vector of its
    // own. This relies on the positive member coming first, since column j + 1 is read as its
    // imaginary part.
    if (alfi[j] < 0) continue;
    std::vector<std::complex<double>> x(n);
    for (int i = 0; i < n; ++i) x[i] = {z(i, j), alfi[j] > 0 ? z(i, j + 1) : 0.0};
    const std::complex<double> al(alfr[j], alfi[j]);
    for (int i = 0; i < n; ++i) {
      std::complex<double> s = 0;
      // Multiplying by beta instead of dividing keeps infinite eigenvalues in the check: with beta
      // = 0 the term reduces to alpha B x, which must vanish.
      for (int k = 0; k < n; ++k) s += beta[j] * a(i, k) * x[k] - al * b(i, k) * x[k];
      worst = std::max(worst, std::abs(s) / scale);
    }
  }
  return worst;
}

}  // namespace

TEST(EispackQz, AgainstLapack) {
  for (int n : sweep_sizes()) {
    for (int kind = 0; kind < 3; ++kind) {
      const Mat a0 = random_matrix(n, n, 60u + n);
      Mat b0 = random_matrix(n, n, 61u + n);
      if (kind == 1) b0 = graded(b0, 6.0);
      // For n = 1 a zero column would make B entirely zero, so the order is excluded and kind 2
      // then repeats kind 0.
      if (kind == 2 && n > 1)
        for (int i = 0; i < n; ++i) b0(i, 0) = 0.0;  // singular B: an infinite eigenvalue
      const std::string what = "kind " + std::to_string(kind) + " n=" + std::to_string(n);
      std::vector<double> lbeta;
      auto ref = lapack_ggev(a0, b0, &lbeta);
      Mat a = a0, b = b0, z(n, n);
      std::vector<double> alfr(n), alfi(n), beta(n);
      int ierr = -1;
      reset_error_state();
      RGG(n, a.data(), b.data(), alfr.data(), alfi.data(), beta.data(), true, z.data(), ierr);
      ASSERT_EQ(ierr, 0) << what;
      EXPECT_FALSE(err_eispack);
      std::vector<std::complex<double>> got;
      int infinite = 0;
      for (int i = 0; i < n; ++i) {
        EXPECT_GE(beta[i], 0.0);
        // The cutoff is relative to B: a largest entry of 0.5 counts every beta up to 5e-13 as
        // infinite.
        if (beta[i] > 1e-12 * max_abs(b0))
          got.push_back(std::complex<double>(alfr[i], alfi[i]) / beta[i]);
        else
          ++infinite;
      }
      if (kind == 2 && n > 1) {
        EXPECT_GE(infinite, 1) << what;
      }
      // LAPACK's list drops only exact zeros while got uses a tolerance, so the counts can differ
      // for a singular B. The spectra are then not compared and the residual below carries the
      // check.
      if (got.size() == ref.size()) {
        double mag = 1;
        for (auto c : ref) mag = std::max(mag, std::abs(c));
        expect_same_spectrum(got, ref, 1e-8 * mag, what);
      }
      EXPECT_LT(pencil_residual(a0, b0, alfr, alfi, beta, z), 1e-12) << what;
      // The extra increment steps over the partner: alfi = (0, 0.7, -0.7) tests the pair at j = 1
      // and ends.
      for (int j = 0; j + 1 < n; ++j)
        if (alfi[j] != 0) {
          EXPECT_GT(alfi[j], 0.0) << what;
          EXPECT_LT(alfi[j + 1], 0.0) << what;
          ++j;
        }
      // Vectors normalised to a largest component of modulus 1.
      for (int j = 0; j < n; ++j) {
        double mx = 0;
        for (int i = 0; i < n; ++i)
          mx = std::max(mx, alfi[j] == 0 ? std::fabs(z(i, j))
                                         : std::hypot(z(i, j), z(i, alfi[j] > 0 ? j + 1 : j - 1)));
        EXPECT_NEAR(mx, 1.0, 1e-14) << what;
      }
      // Values only: z untouched.
      Mat a2 = a0, b2 = b0, z2(n, n, 3.0);
      std::vector<double> r2(n), i2(n), be2(n);
      RGG(n, a2.data(), b2.data(), r2.data(), i2.data(), be2.data(), false, z2.data(), ierr);
      ASSERT_EQ(ierr, 0);
      for (double x : z2.v) EXPECT_EQ(x, 3.0);
    }
  }
}

TEST(EispackQz, PartCases) {
  int ierr = -1;
  {
    // Beta must come out non-negative, so the sign moves to alpha: 3 / -2 is returned as -3 / 2.
    double a[1] = {3}, b[1] = {-2}, ar[1], ai[1], be[1], z[1] = {8};
    RGG(1, a, b, ar, ai, be, true, z, ierr);
    EXPECT_EQ(ar[0], -3.0);
    EXPECT_EQ(ai[0], 0.0);
    EXPECT_EQ(be[0], 2.0);
    EXPECT_EQ(z[0], 1.0);
  }
  {
    // Diagonal pencil diag(2, 3), diag(-1, 1).
    double a[4] = {2, 0, 0, 3}, b[4] = {-1, 0, 0, 1}, ar[2], ai[2], be[2], z[4];
    RGG(2, a, b, ar, ai, be, true, z, ierr);
    EXPECT_EQ(ar[0], -2.0);
    EXPECT_EQ(ar[1], 3.0);
    EXPECT_EQ(be[0], 1.0);
    EXPECT_EQ(be[1], 1.0);
    EXPECT_EQ(ai[0], 0.0);
    const double id[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(z[i], id[i]);
  }
  {
    // A 2 x 2 block with complex roots stays a block; QZVAL restores epsb.
    double a[4] = {0, -1, 1, 0}, b[4] = {1, 0.0, 0, 1}, ar[2], ai[2], be[2], z[4] = {1, 0, 0, 1};
    QZVAL(2, a, b, ar, ai, be, true, z);
    EXPECT_NEAR(ar[0], 0.0, 1e-15);
    EXPECT_NEAR(ai[0], 1.0, 1e-15);
    EXPECT_NEAR(ai[1], -1.0, 1e-15);
    EXPECT_NEAR(be[0], 1.0, 1e-15);
    EXPECT_EQ(a[1], -1.0);
    EXPECT_EQ(b[1], 0.0);
  }
  {
    // Real roots split the block: (5 +- sqrt 33) / 2.
    double a[4] = {1, 3, 2, 4}, b[4] = {1, 0, 0, 1}, ar[2], ai[2], be[2], z[4] = {1, 0, 0, 1};
    QZVAL(2, a, b, ar, ai, be, false, z);
    EXPECT_EQ(a[1], 0.0);
    EXPECT_EQ(b[1], 0.0);
    EXPECT_EQ(ai[0], 0.0);
    EXPECT_NEAR(ar[0] / be[0], (5 + std::sqrt(33.0)) / 2, 1e-14);
    EXPECT_NEAR(ar[1] / be[1], (5 - std::sqrt(33.0)) / 2, 1e-14);
    EXPECT_EQ(z[1], 0.0);  // matz false: z not referenced
  }
  {
    // A zero B: every beta and alfi 0.
    double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10}, b[9] = {}, ar[3], ai[3], be[3], z[9];
    RGG(3, a, b, ar, ai, be, false, z, ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(be[i], 0.0);
      EXPECT_EQ(ai[i], 0.0);
    }
  }
  {
    // QZIT stores epsb in b(n, 1); a positive eps1 replaces 2^-52.
    double a[9] = {1, 2, 0, 3, 4, 5, 6, 7, 8}, b[9] = {2, 0, 0, 1, 3, 0, 1, 1, 4};
    QZIT(3, a, b, 1e-3, false, nullptr, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(b[2], 1e-3 * 4.0);
  }
  {
    // NaN input ends (as NaN results or an iteration error), never hangs.
    Mat a = random_matrix(4, 4, 1), b = random_matrix(4, 4, 2);
    a(2, 2) = std::nan("");
    std::vector<double> ar(4), ai(4), be(4);
    RGG(4, a.data(), b.data(), ar.data(), ai.data(), be.data(), false, nullptr, ierr);
    EXPECT_GE(ierr, 0);
  }
  RGG(0, nullptr, nullptr, nullptr, nullptr, nullptr, true, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
}
