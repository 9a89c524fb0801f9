/*
 * Checks the band and tridiagonal eigenvalue routines against LAPACK, hand-computed values and the
 * defining equations. Band tests build one random matrix in two forms: the dense form feeds the
 * reference and the residuals, the compact form feeds the routine under test. Tridiagonal tests
 * start from a symmetric matrix, or from small arrays whose scaling can be worked out by hand. The
 * error tests check codes and, for the drivers, the messages, which live in global state and are
 * reset before each checked call.
 */
#include "eispack_test_util.h"

using namespace BRTL_EISPACK;

namespace {

// Symmetric band matrix with half band width mb: full form and band storage.
struct Band {
  Mat full, store;
};

// mb counts the diagonal, so mb = 1 is a diagonal matrix and mb = n a full one. Row i of the store
// holds row i of the lower band, with the diagonal in the last column: for mb = 3, a(4, 2), a(4,
// 3) and a(4, 4) go to s(4, 0), s(4, 1) and s(4, 2).
Band make_band(int n, int mb, unsigned seed) {
  Mat a = random_symmetric(n, seed);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (std::abs(i - j) >= mb) a(i, j) = 0.0;
  // For mb = 3 these are s(0, 0), s(0, 1) and s(1, 0); a routine that used their 77 would give
  // visibly wrong results.
  Mat s(n, mb, 77.0);  // positions outside the matrix hold garbage
  for (int i = 0; i < n; ++i)
    for (int j = std::max(0, i - mb + 1); j <= i; ++j) s(i, mb - 1 + j - i) = a(i, j);
  return {a, s};
}

std::vector<double> sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(EispackBand, BandrEdgeCases) {
  {
    Band b = make_band(4, 1, 1);
    // e and e2 start at 5, so the zeros checked below must have been written by BANDR. z likewise
    // starts at zero and has to become the identity.
    std::vector<double> d(4), e(4, 5), e2(4, 5);
    Mat z(4, 4);
    BANDR(4, 1, b.store.data(), d.data(), e.data(), e2.data(), true, z.data());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(d[i], b.full(i, i));
      EXPECT_EQ(e[i], 0.0);
      EXPECT_EQ(e2[i], 0.0);
    }
    EXPECT_EQ(z.v, identity(4).v);
  }
  {
    // Already tridiagonal (mb = 2): no rotation.
    Band b = make_band(5, 2, 2);
    std::vector<double> d(5), e(5), e2(5);
    Mat z(5, 5);
    BANDR(5, 2, b.store.data(), d.data(), e.data(), e2.data(), true, z.data());
    // Exact comparison is justified because the band entries are only copied, not rotated.
    EXPECT_EQ(z.v, identity(5).v);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d[i], b.full(i, i));
    for (int i = 1; i < 5; ++i) {
      // e[i] couples rows i - 1 and i, so e[0] has no partner and is expected to be 0.
      EXPECT_EQ(e[i], b.full(i, i - 1));
      EXPECT_EQ(e2[i], e[i] * e[i]);
    }
    EXPECT_EQ(e[0], 0.0);
  }
}

TEST(EispackBand, RsbAgainstRs) {
  std::vector<std::pair<int, int>> cases = {{1, 1}, {3, 3}, {6, 3}, {10, 4}, {20, 20}, {40, 7}};
  if (!kSanitized) cases.push_back({150, 12});  // passes the rescaling at k = 64 and 128
  for (auto [n, mb] : cases) {
    Band b = make_band(n, mb, 10u + n + mb);
    auto ref = lapack_syev(b.full);
    const std::string what = "n=" + std::to_string(n) + " mb=" + std::to_string(mb);
    for (bool matz : {false, true}) {
      // Every run gets its own copy of the band, because b.store is needed again by the later runs
      // and by BQR and BANDV.
      Mat s = b.store, z(n, n);
      std::vector<double> w(n);
      int ierr = -1;
      reset_error_state();
      RSB(n, mb, s.data(), w.data(), matz, z.data(), ierr);
      ASSERT_EQ(ierr, 0) << what;
      EXPECT_FALSE(err_eispack);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], ref[i], 1e-13 * n) << what;
      if (matz) {
        EXPECT_LT(sym_residual(b.full, w.data(), z, n), 1e-14) << what;
        EXPECT_LT(orthonormality(z, n), 1e-12) << what;
      }
    }
    // BQR: one eigenvalue per call, the order shrinking by one each time.
    {
      // The leading dimension stays n while the active order k shrinks; using k for both would
      // address the wrong elements.
      const int nm = n;
      Mat s = b.store;
      // t and r carry state from one call to the next and must not be reset inside the loop. t
      // holds the accumulated shift, and after each call it is the eigenvalue just found.
      double t = 0.0, r = 0.0;
      std::vector<double> found;
      for (int k = n; k >= 1; --k) {
        int ierr = -1;
        BQR(nm, k, mb, s.data(), t, r, ierr);
        ASSERT_EQ(ierr, 0) << what << " k=" << k;
        found.push_back(t);
      }
      // The values are sorted because the reference is ascending, while BQR finds them in its own
      // order.
      found = sorted(found);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(found[i], ref[i], 1e-12 * n) << what << " BQR";
    }
    // BANDV: the vectors of the eigenvalues, ascending and descending.
    for (double e21 : {0.0, 2.0}) {
      // e21 tells BANDV how w is ordered, 0 for ascending and 2 for descending, so the list is
      // reversed to match. Both rounds pass b.store itself and rely on it staying unchanged.
      std::vector<double> w = ref;
      if (e21 == 2.0) std::reverse(w.begin(), w.end());
      Mat z(n, n);
      int ierr = -1;
      BANDV(n, mb, b.store.data(), e21, n, w.data(), z.data(), ierr);
      EXPECT_EQ(ierr, 0) << what;
      EXPECT_LT(sym_residual(b.full, w.data(), z, n), 1e-12) << what << " BANDV";
      // This bound is looser than the residual bound, since inverse iteration loses orthogonality
      // between close eigenvalues sooner than it loses accuracy in A z = w z.
      EXPECT_LT(orthonormality(z, n), 1e-8) << what << " BANDV";
    }
  }
}

TEST(EispackBand, BandvSystems) {
  const int n = 8, mb = 3;
  Band b = make_band(n, mb, 5);
  const double shift = 0.25;
  // z carries the right-hand sides in and the solutions out, so rhs is kept for the check.
  Mat rhs = random_matrix(n, 2, 6), z = rhs;
  double w[2] = {shift, -shift};
  int ierr = -1;
  BANDV(n, mb, b.store.data(), 1.0, 2, w, z.data(), ierr);
  EXPECT_EQ(ierr, 0);
  // Column c solves (A - w[c] I) x = rhs with its own shift, and the product is formed from the
  // dense matrix.
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < n; ++i) {
      double s = -w[c] * z(i, c);
      for (int k = 0; k < n; ++k) s += b.full(i, k) * z(k, c);
      EXPECT_NEAR(s, rhs(i, c), 1e-12);
    }
  // Nonsymmetric storage (e21 = -1): columns 1..mb the lower band, mb+1..2mb-1
  // the upper band.
  Mat full = random_matrix(n, n, 8);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (std::abs(i - j) >= mb) full(i, j) = 0.0;
  // With mb = 3 there are 5 columns and the diagonal is column 2 counted from 0, so full(3, 5)
  // goes to st(3, 4).
  Mat st(n, 2 * mb - 1, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = std::max(0, i - mb + 1); j <= std::min(n - 1, i + mb - 1); ++j) st(i, mb - 1 + j - i) = full(i, j);
  Mat z2 = rhs;
  BANDV(n, 2 * mb - 1, st.data(), -1.0, 1, w, z2.data(), ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < n; ++i) {
    double s = -w[0] * z2(i, 0);
    for (int k = 0; k < n; ++k) s += full(i, k) * z2(k, 0);
    EXPECT_NEAR(s, rhs(i, 0), 1e-11);
  }
  // A singular system: ierr = -r, the column still filled.
  double a1[1] = {2.0}, ww[1] = {2.0}, zz[1] = {1.0};
  BANDV(1, 1, a1, 1.0, 1, ww, zz, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(std::isfinite(zz[0]));
  // m = 0 writes nothing.
  BANDV(1, 1, a1, 0.0, 0, ww, zz, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST(EispackBand, BqrEdgeCases) {
  // The 1 x 1 case shows the shift at work: the element 4.5 is added to t = 1, giving 5.5, and the
  // matrix is left at 0.
  double a[1] = {4.5}, t = 1.0, r = 0.0;
  int ierr = -1;
  BQR(1, 1, 1, a, t, r, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(t, 5.5);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(r, 0.0);
}

// Both range errors share code 24, so the message tells them apart. The unchanged a, w and z show
// that RSB returns before touching its arrays.
TEST(EispackBand, RsbErrors) {
  double a[4] = {1, 2, 3, 4}, w[2] = {9, 9}, z[4] = {9, 9, 9, 9};
  int ierr = 0;
  reset_error_state();
  RSB(2, 0, a, w, true, z, ierr);
  EXPECT_EQ(ierr, 24);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSB - Fatal error!: MB <= 0");
  reset_error_state();
  RSB(2, 3, a, w, true, z, ierr);
  EXPECT_EQ(ierr, 24);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSB - Fatal error!: N < MB");
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(w[0], 9.0);
  EXPECT_EQ(z[0], 9.0);
}

TEST(EispackTridiagonal, FigiFigi2Bakvec) {
  int ierr = -1;
  {
    // t(2,1) = 2, t(1,3) = 8: e(2) = 4, delta2 = 0.5.
    double t[6] = {0, 2, 1, 3, 8, 0}, d[2], e[2], e2[2], z[4];
    FIGI(2, t, d, e, e2, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(e[1], 4.0);
    EXPECT_EQ(e2[1], 16.0);
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 3.0);
    FIGI2(2, t, d, e, z, ierr);
    EXPECT_EQ(z[3], 0.5);
    EXPECT_EQ(z[0], 1.0);
    // BAKVEC turns ee[1] into 4 / 8 = 0.5 and scales the second component, 6 * 0.5 = 3; the first
    // stays as it is.
    double zz[2] = {6, 6}, ee[2] = {0, 4};
    BAKVEC(2, t, ee, 1, zz, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ee[1], 0.5);
    EXPECT_EQ(zz[0], 6.0);
    EXPECT_EQ(zz[1], 3.0);
  }
  {
    // Negative symmetric off-diagonals: |t| and alternating deltas.
    double t[9] = {0, -2, -3, 5, 5, 5, -2, -3, 0}, d[3], e[3], z[9];
    FIGI2(3, t, d, e, z, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(e[1], 2.0);
    EXPECT_EQ(e[2], 3.0);
    EXPECT_EQ(z[4], -1.0);
    EXPECT_EQ(z[8], 1.0);
  }
  struct Case {
    double t21, t13;
    int figi, figi2;
  } cases[] = {{-1, 2, 2 + 2, 2 + 2}, {0, 2, -(6 + 2), 4 + 2}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    // The codes for row 2 of order n = 2 are n + 2 = 4 for a negative product, and -(3n + 2) = -8
    // from FIGI or 2n + 2 = 6 from FIGI2 when one of the pair is zero. Two zeros merely split the
    // matrix and are accepted.
    double t[6] = {0, c.t21, 1, 2, c.t13, 0}, d[2], e[2], e2[2], z[4];
    FIGI(2, t, d, e, e2, ierr);
    EXPECT_EQ(ierr, c.figi);
    FIGI2(2, t, d, e, z, ierr);
    EXPECT_EQ(ierr, c.figi2);
  }
  {
    // e[1] is zero while its superdiagonal partner is 3, so BAKVEC reports 2n + 2 = 6 and leaves
    // z[1] alone.
    double t[6] = {0, 0, 1, 2, 3, 0}, e[2] = {0, 0}, z[2] = {5, 5};
    BAKVEC(2, t, e, 1, z, ierr);
    EXPECT_EQ(ierr, 6);
    EXPECT_EQ(z[1], 5.0);
  }
}

TEST(EispackTridiagonal, RtAndRst) {
  for (int n : {1, 2, 5, 30}) {
    // T = D S D^-1 for a symmetric tridiagonal S: the eigenvalues of S.
    std::mt19937 g(n);
    std::uniform_real_distribution<double> u(0.5, 2.0);
    Mat s(n, n), t(n, 3);
    std::vector<double> delta(n);
    // Positive factors keep each off-diagonal pair equal in sign, as FIGI requires.
    for (int i = 0; i < n; ++i) delta[i] = u(g);
    for (int i = 0; i < n; ++i) {
      s(i, i) = u(g) - 1.0;
      t(i, 1) = s(i, i);
      if (i > 0) {
        s(i, i - 1) = s(i - 1, i) = u(g) - 1.25;
        // The two ratios cancel in the product. With s = 0.5 and deltas 1 and 2 the pair is 1 and
        // 0.25, whose product is 0.5 squared, so symmetrizing recovers |s|.
        t(i, 0) = s(i, i - 1) * delta[i] / delta[i - 1];
        t(i - 1, 2) = s(i - 1, i) * delta[i - 1] / delta[i];
      }
    }
    auto ref = lapack_syev(s);
    Mat tfull(n, n);
    for (int i = 0; i < n; ++i) {
      tfull(i, i) = t(i, 1);
      if (i > 0) {
        tfull(i, i - 1) = t(i, 0);
        tfull(i - 1, i) = t(i - 1, 2);
      }
    }
    for (bool matz : {false, true}) {
      std::vector<double> w(n);
      Mat z(n, n);
      int ierr = -1;
      RT(n, t.data(), w.data(), matz, z.data(), ierr);
      ASSERT_EQ(ierr, 0);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], ref[i], 1e-13);
      if (matz) {
        // The vectors from RT belong to the nonsymmetric T, so they are checked against tfull and
        // not against s.
        Mat tz = matmul(tfull, z);
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) EXPECT_NEAR(tz(i, j), w[j] * z(i, j), 1e-12);
      }
      std::vector<double> d(n), e(n);
      // RST replaces d by the eigenvalues, so d and e are rebuilt from s for each round.
      for (int i = 0; i < n; ++i) {
        d[i] = s(i, i);
        e[i] = i > 0 ? s(i, i - 1) : 0.0;
      }
      Mat z2(n, n);
      RST(n, d.data(), e.data(), matz, z2.data(), ierr);
      ASSERT_EQ(ierr, 0);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(d[i], ref[i], 1e-13);
      if (matz) {
        EXPECT_LT(sym_residual(s, d.data(), z2, n), 1e-14);
      }
    }
  }
  // One zero element of a pair is fatal in RT, with and without vectors.
  double t[9] = {0, 0, 1, 1, 1, 1, 1, 2, 0}, w[3], z[9];
  int ierr = 0;
  reset_error_state();
  RT(3, t, w, false, z, ierr);
  EXPECT_EQ(ierr, -(9 + 2));
  EXPECT_EQ(err_eispack_mess.tstr(), " RT - Fatal error!: Error return from FIGI");
  reset_error_state();
  RT(3, t, w, true, z, ierr);
  EXPECT_EQ(ierr, 6 + 2);
  EXPECT_EQ(err_eispack_mess.tstr(), " RT - Fatal error!: Error return from FIGI2");
}
