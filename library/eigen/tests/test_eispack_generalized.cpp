/*
 * Tests the reduction of generalized symmetric eigenproblems to standard form, first through
 * REDUC, REBAK and REBAKB alone, then through the drivers RSG, RSGAB and RSGBA against LAPACK's
 * dsygv. REDUC leaves its Cholesky factor split between b and dl, and the back-transformations
 * read it from there, so they must run after it with both arrays intact. Failures are reported
 * twice, in ierr and in the global error flag and message, which the tests reset before provoking
 * an error.
 */
#include "eispack_test_util.h"

using namespace BRTL_EISPACK;

namespace {

// The values in d rise geometrically from 1 to 10^cond_decades: for n = 5 and 2 decades they are
// 1, 3.16, 10, 31.6 and 100. The max keeps n = 1 from dividing by zero.
Mat spd(int n, unsigned seed, double cond_decades = 2.0) {
  std::vector<double> d(n);
  for (int i = 0; i < n; ++i) d[i] = std::pow(10.0, cond_decades * i / std::max(1, n - 1));
  return symmetric_with(d, seed);
}

// Only the upper triangles are input: spoil the strict lower triangles.
void spoil_lower(Mat& a) {
  for (int j = 0; j < a.cols; ++j)
    for (int i = j + 1; i < a.rows; ++i) a(i, j) = 1e30;
}

}  // namespace

TEST(EispackReduc, PartCases) {
  int ierr = -1;
  {
    double a[1] = {6}, b[1] = {4}, dl[1];
    REDUC(1, a, b, dl, ierr);
    EXPECT_EQ(ierr, 0);
    // The factor of B = 4 is L = 2, and C = A / (L * L) = 6 / 4 = 1.5.
    EXPECT_EQ(dl[0], 2.0);
    EXPECT_EQ(a[0], 1.5);
  }
  {
    double a[1] = {6}, b[1] = {-1}, dl[1];
    reset_error_state();
    REDUC(1, a, b, dl, ierr);
    // The failure code is 7 * n + 1, here 8 for n = 1.
    EXPECT_EQ(ierr, 8);
    EXPECT_TRUE(err_eispack);
    EXPECT_EQ(err_eispack_mess.tstr(), " REDUC - Fatal error!: The matrix is not positive definite..");
  }
  {
    // Stored by columns, the upper triangle of b is 1, 1, 1. The first pivot gives dl[0] = 1 and
    // b[1] = 1; the second is 1 - 1 * 1 = 0, which is not positive, so ierr = 7 * 2 + 1 = 15. The
    // factorization comes before any change to a, which therefore keeps its values.
    double a[4] = {5, 7, 7, 5}, b[4] = {1, 0, 1, 1}, dl[2] = {0, 0};
    REDUC(2, a, b, dl, ierr);
    EXPECT_EQ(ierr, 15);
    EXPECT_EQ(dl[0], 1.0);
    EXPECT_EQ(b[1], 1.0);
    EXPECT_EQ(a[0], 5.0);
    EXPECT_EQ(a[1], 7.0);
  }
  {
    double a[1] = {3}, b[1] = {9}, dl[1] = {7};
    REDUC(0, a, b, dl, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(a[0], 3.0);
    EXPECT_EQ(dl[0], 7.0);
  }
  {
    // Reuse of the factor with -n gives the same C.
    const int n = 5;
    // a2 is copied before the first call because REDUC overwrites a.
    Mat a1 = random_symmetric(n, 1), b = spd(n, 2), a2 = a1;
    std::vector<double> dl(n);
    REDUC(n, a1.data(), b.data(), dl.data(), ierr);
    ASSERT_EQ(ierr, 0);
    // A negative order skips the factorization and takes L from b and dl as the previous call left
    // them, so this call depends on the one above.
    REDUC(-n, a2.data(), b.data(), dl.data(), ierr);
    ASSERT_EQ(ierr, 0);
    for (int j = 0; j < n; ++j)
      for (int i = j; i < n; ++i) EXPECT_EQ(a1(i, j), a2(i, j));
    // REBAK inverts L^T, REBAKB multiplies by L.
    Mat z = random_matrix(n, 3, 3), z0 = z;
    REBAK(n, b.data(), dl.data(), 3, z.data());
    Mat lt(n, n), l(n, n);
    for (int i = 0; i < n; ++i) {
      // The diagonal of L lives in dl, because b keeps its own diagonal; only the strict lower
      // triangle of b belongs to L.
      l(i, i) = lt(i, i) = dl[i];
      for (int k = 0; k < i; ++k) l(i, k) = lt(k, i) = b(i, k);
    }
    Mat back = matmul(lt, z);
    for (std::size_t i = 0; i < back.v.size(); ++i) EXPECT_NEAR(back.v[i], z0.v[i], 1e-13);
    Mat y = z0;
    REBAKB(n, b.data(), dl.data(), 3, y.data());
    Mat ly = matmul(l, z0);
    for (std::size_t i = 0; i < ly.v.size(); ++i) EXPECT_NEAR(ly.v[i], y.v[i], 1e-13);
    Mat keep = z0;
    // With zero vectors to transform, the array must stay bit for bit the same.
    REBAK(n, b.data(), dl.data(), 0, keep.data());
    EXPECT_EQ(keep.v, z0.v);
  }
}

TEST(EispackRsg, AgainstLapack) {
  for (int n : sweep_sizes()) {
    const double decades = n > 50 ? 3.0 : 6.0;
    // RSG and its siblings overwrite their matrices, so a0 and b0 stay const and every call below
    // works on fresh copies.
    const Mat a0 = random_symmetric(n, 30u + n), b0 = spd(n, 40u + n, decades);
    // Errors grow with the condition of B.
    const double tol = 1e-14 * std::pow(10.0, decades);
    for (int itype = 1; itype <= 3; ++itype) {
      const std::string what = "itype " + std::to_string(itype) + " n=" + std::to_string(n);
      Mat la = a0, lb = b0;
      std::vector<double> ref(n);
      int lwork = std::max(1, 3 * n), info = 0;
      std::vector<double> work(lwork);
      dsygv_(&itype, "N", "U", &n, la.data(), &n, lb.data(), &n, ref.data(), work.data(), &lwork, &info);
      ASSERT_EQ(info, 0);
      // The three drivers share one signature, so a single function pointer serves all problem
      // types.
      auto driver = itype == 1 ? RSG : itype == 2 ? RSGAB : RSGBA;
      Mat a = a0, b = b0, z(n, n);
      spoil_lower(a);
      spoil_lower(b);
      std::vector<double> w(n);
      int ierr = -1;
      reset_error_state();
      driver(n, a.data(), b.data(), w.data(), true, z.data(), ierr);
      ASSERT_EQ(ierr, 0) << what;
      EXPECT_FALSE(err_eispack);
      double scale = 0;
      for (double x : ref) scale = std::max(scale, std::fabs(x));
      for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], ref[i], tol * scale) << what;
      // Residuals: A x = w B x, A B x = w x, B A x = w x.
      Mat ax = matmul(a0, z), bx = matmul(b0, z);
      Mat lhs = itype == 1 ? ax : itype == 2 ? matmul(a0, bx) : matmul(b0, ax);
      Mat rhs = itype == 1 ? bx : z;
      // The tiny addend keeps the division below defined if lhs is entirely zero.
      double worst = 0, mag = max_abs(lhs) + 1e-300;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(lhs(i, j) - w[j] * rhs(i, j)));
      EXPECT_LT(worst / mag, tol) << what;
      if (itype == 1) {
        // B-orthonormal vectors.
        Mat g = matmul(transpose(z), bx);
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) EXPECT_NEAR(g(i, j), i == j ? 1.0 : 0.0, tol) << what;
      }
      // Without vectors z must not be written; the fill value 4 would reveal a stray store.
      Mat a2 = a0, b2 = b0, z2(n, n, 4.0);
      std::vector<double> w2(n);
      driver(n, a2.data(), b2.data(), w2.data(), false, z2.data(), ierr);
      ASSERT_EQ(ierr, 0);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(w2[i], ref[i], tol * scale) << what;
      for (double x : z2.v) EXPECT_EQ(x, 4.0);
    }
  }
}

TEST(EispackRsg, FailureMessages) {
  struct Case {
    int which;
    const char* mess;
  } cases[] = {{1, " RSG - Fatal error!: Error return from REDUC:  REDUC - Fatal error!: The matrix is not positive definite.."},
               {2, " RSGAB - Fatal error!: Error return from REDUC2 ->  REDUC2 - Fatal error!: The matrix is not positive definite."},
               {3, " RSGBA - Fatal error!: Error return from REDUC2 ->  REDUC2 - Fatal error!: The matrix is not positive definite."}};
  for (const auto& c : cases) {
    const int n = 3;
    Mat a = random_symmetric(n, 5), b = identity(n), z(n, n, 2.0);
    // One negative diagonal entry in an otherwise identity B is enough to stop the factorization,
    // giving ierr = 7 * 3 + 1 = 22.
    b(1, 1) = -1.0;
    std::vector<double> w(n, 3.0);
    int ierr = 0;
    reset_error_state();
    (c.which == 1 ? RSG : c.which == 2 ? RSGAB : RSGBA)(n, a.data(), b.data(), w.data(), true, z.data(), ierr);
    EXPECT_EQ(ierr, 7 * n + 1);
    EXPECT_TRUE(err_eispack);
    // The message buffer holds 150 characters, so the expected text is cut to the same length.
    EXPECT_EQ(err_eispack_mess.tstr(), std::string(c.mess).substr(0, 150));
    // The driver returns straight after the failed reduction, leaving w and z with their fill
    // values.
    for (double x : w) EXPECT_EQ(x, 3.0);
    for (double x : z.v) EXPECT_EQ(x, 2.0);
  }
  // REDUC2 alone leaves its own message.
  double a[1] = {1}, b[1] = {0}, dl[1];
  int ierr = 0;
  reset_error_state();
  REDUC2(1, a, b, dl, ierr);
  // A pivot of exactly zero is rejected just like a negative one.
  EXPECT_EQ(ierr, 8);
  EXPECT_EQ(err_eispack_mess.tstr(), " REDUC2 - Fatal error!: The matrix is not positive definite.");
  int ierr0 = -1;
  // Order 0 returns success before any pointer is used.
  RSG(0, nullptr, nullptr, nullptr, true, nullptr, ierr0);
  EXPECT_EQ(ierr0, 0);
}
