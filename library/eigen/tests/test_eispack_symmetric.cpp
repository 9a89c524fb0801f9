/*
 * Runs the symmetric and tridiagonal eigenvalue routines under GoogleTest and compares them with
 * LAPACK or with small matrices solved by hand. Three things are judged: the values, the residual
 * of the value and vector pairs, and the orthonormality of the vectors. The tridiagonal form is
 * shared by all tests: d holds the diagonal, e[i] couples rows i-1 and i so that e[0] is a spare
 * slot, and e2 holds the squares of e. Several routines overwrite these arrays, so a test copies
 * what a later call still needs. The drivers also report through the global err_eispack and its
 * message, which must be reset before a check that reads them.
 */
#include "eispack_test_util.h"

using namespace BRTL_EISPACK;

namespace {

// Compares by position, so both lists must be in the same order. The tolerance grows with scale
// and length, with a floor of 4 on the length: three values at scale 2 get 1e-13 * 2 * 4 = 8e-13.
// The floor on scale keeps the tolerance above zero for a zero matrix. A size mismatch ends only
// this helper, not the calling test.
void expect_values(const std::vector<double>& got, const std::vector<double>& ref, double scale,
                   const std::string& what) {
  ASSERT_EQ(got.size(), ref.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], ref[i], 1e-13 * std::max(scale, 1e-300) * std::max<std::size_t>(got.size(), 4))
        << what << " i=" << i;
}

// Packed lower triangle, row by row.
std::vector<double> packed(const Mat& a) {
  // Element (i, j) with j <= i lands at i(i+1)/2 + j, so n = 3 gives the six values a00, a10, a11,
  // a20, a21, a22. The size n(n+1)/2 is what the packed drivers take as their nv argument.
  std::vector<double> p;
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j <= i; ++j) p.push_back(a(i, j));
  return p;
}

}  // namespace

TEST(EispackTql, EdgeCases) {
  // n = 1 leaves everything; n <= 0 touches nothing.
  double d[2] = {4.0, 9.0}, e[2] = {7.0, 8.0}, z[4] = {3, 3, 3, 3};
  // A start value no routine is expected to return, so a call that forgets to set ierr fails the
  // next check.
  int ierr = -5;
  TQL2(1, d, e, z, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(d[0], 4.0);
  EXPECT_EQ(z[0], 3.0);
  TQLRAT(0, d, e, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(e[0], 7.0);
  // d = (2, 2), e(2) = 1: eigenvalues 1 and 3, vectors (1,-1)/sqrt2, (1,1)/sqrt2.
  double d2[2] = {2, 2}, e2v[2] = {0, 1};
  double zz[4] = {1, 0, 0, 1};
  TQL2(2, d2, e2v, zz, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(d2[0], 1.0, 1e-15);
  EXPECT_NEAR(d2[1], 3.0, 2e-15);
  // The sign of an eigenvector is arbitrary, so only magnitudes and relations within a column are
  // tested. Vectors lie in columns: zz[0], zz[1] is the first and must sum to 0, zz[2], zz[3] the
  // second and must have equal entries.
  EXPECT_NEAR(std::fabs(zz[0]), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(zz[0] + zz[1], 0.0, 1e-15);
  EXPECT_NEAR(zz[2] - zz[3], 0.0, 1e-15);
  double d3[2] = {2, 2}, e3[2] = {0, 1};
  // TQLRAT expects the squares of the off-diagonal elements; here 1 squared is 1, so the input
  // looks the same as for TQL2.
  TQLRAT(2, d3, e3, ierr);
  EXPECT_NEAR(d3[0], 1.0, 1e-15);
  EXPECT_NEAR(d3[1], 3.0, 2e-15);
  // Diagonal input: sorted, columns of z exchanged along.
  double d4[3] = {3, 1, 2}, e4[3] = {0, 0, 0}, z4[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TQL2(3, d4, e4, z4, ierr);
  EXPECT_EQ(d4[0], 1.0);
  EXPECT_EQ(d4[2], 3.0);
  EXPECT_EQ(z4[1], 1.0);  // column 1 is the unit vector e2
  // NaN input ends with an iteration error instead of reading past n.
  double d5[3] = {1, std::nan(""), 2}, e5[3] = {0, 1, 1}, z5[9] = {};
  TQL2(3, d5, e5, z5, ierr);
  EXPECT_NE(ierr, 0);
  double d6[3] = {1, std::nan(""), 2}, e6[3] = {0, 1, 1};
  IMTQL1(3, d6, e6, ierr);
  EXPECT_NE(ierr, 0);
}

TEST(EispackTql, AllTridiagonalSolversAgree) {
  for (int n : sweep_sizes()) {
    Mat a = random_symmetric(n, 11u + n);
    std::vector<double> d(n), e(n, 0.0), e2(n, 0.0);
    // Only the diagonal and the first subdiagonal of the random matrix are used; the rest of a is
    // ignored.
    for (int i = 0; i < n; ++i) d[i] = a(i, i);
    for (int i = 1; i < n; ++i) {
      e[i] = a(i, i - 1);
      e2[i] = e[i] * e[i];
    }
    // The same tridiagonal matrix in dense form, needed for the LAPACK reference and for the
    // residuals.
    Mat t(n, n);
    for (int i = 0; i < n; ++i) {
      t(i, i) = d[i];
      if (i > 0) t(i, i - 1) = t(i - 1, i) = e[i];
    }
    const auto ref = lapack_syev(t);
    const double scale = max_abs(t) + 1;
    int ierr = 0;
    {
      // The QL routines overwrite both arrays, with the eigenvalues going into d, so each gets its
      // own copies. The routines further down receive d and e directly and must leave them intact
      // for the blocks that follow.
      auto dd = d, ee = e;
      TQL1(n, dd.data(), ee.data(), ierr);
      ASSERT_EQ(ierr, 0);
      expect_values(dd, ref, scale, "TQL1");
    }
    {
      auto dd = d, ee = e2;
      TQLRAT(n, dd.data(), ee.data(), ierr);
      ASSERT_EQ(ierr, 0);
      expect_values(dd, ref, scale, "TQLRAT");
    }
    {
      auto dd = d, ee = e;
      IMTQL1(n, dd.data(), ee.data(), ierr);
      ASSERT_EQ(ierr, 0);
      expect_values(dd, ref, scale, "IMTQL1");
    }
    for (int which = 0; which < 2; ++which) {
      auto dd = d, ee = e;
      // Starting from the identity makes z the eigenvectors of t itself. With another start
      // matrix, the rotations would be accumulated onto that one.
      Mat z = identity(n);
      if (which == 0)
        TQL2(n, dd.data(), ee.data(), z.data(), ierr);
      else
        IMTQL2(n, dd.data(), ee.data(), z.data(), ierr);
      ASSERT_EQ(ierr, 0);
      expect_values(dd, ref, scale, which ? "IMTQL2" : "TQL2");
      EXPECT_LT(sym_residual(t, dd.data(), z, n), 1e-14);
      EXPECT_LT(orthonormality(z, n), 1e-13);
    }
    {
      // e2 is copied for each call because these routines may write to it; IMTQLV, for one, clears
      // its first element.
      std::vector<double> w(n), ee2 = e2;
      std::vector<int> ind(n);
      IMTQLV(n, d.data(), e.data(), ee2.data(), w.data(), ind.data(), ierr);
      ASSERT_EQ(ierr, 0);
      expect_values(w, ref, scale, "IMTQLV");
    }
    {
      // TINVIT on eigenvalues from bisection.
      std::vector<double> w(n), ee2 = e2;
      std::vector<int> ind(n);
      double eps1 = 0;
      int m = 0;
      BISECT(n, eps1, d.data(), e.data(), ee2.data(), -1e9, 1e9, n, m, w.data(), ind.data(), ierr);
      Mat z(n, n);
      // TINVIT depends on the BISECT call before it: w gives the eigenvalues, ind the block each
      // belongs to, and ee2 is handed on as BISECT left it.
      TINVIT(n, d.data(), e.data(), ee2.data(), n, w.data(), ind.data(), z.data(), ierr);
      ASSERT_EQ(ierr, 0) << n;
      EXPECT_LT(sym_residual(t, w.data(), z, n), 1e-13) << n;
      // Looser than the 1e-13 used for QL: inverse iteration finds vectors one at a time, and
      // those of close eigenvalues lose orthogonality more easily than accumulated rotations do.
      EXPECT_LT(orthonormality(z, n), 1e-10) << n;
    }
    {
      std::vector<double> w(n), ee2 = e2;
      std::vector<int> ind(n);
      double eps1 = 0;
      int m = 0;
      BISECT(n, eps1, d.data(), e.data(), ee2.data(), -1e9, 1e9, n, m, w.data(), ind.data(), ierr);
      ASSERT_EQ(ierr, 0);
      ASSERT_EQ(m, n);
      expect_values(w, ref, scale, "BISECT");
    }
    {
      std::vector<double> w(n), ee2 = e2;
      std::vector<int> ind(n);
      double eps1 = 0, lb = 0, ub = 0;
      // TRIDIB selects by index instead of by interval: start at eigenvalue 1 and take n of them.
      // lb and ub are results here, not limits set by the caller.
      TRIDIB(n, eps1, d.data(), e.data(), ee2.data(), lb, ub, 1, n, w.data(), ind.data(), ierr);
      ASSERT_EQ(ierr, 0);
      expect_values(w, ref, scale, "TRIDIB");
      if (n >= 4) {
        // The 2nd and 3rd eigenvalues only.
        std::vector<double> w2(2), ee3 = e2;
        double eps = 0;
        TRIDIB(n, eps, d.data(), e.data(), ee3.data(), lb, ub, 2, 2, w2.data(), ind.data(), ierr);
        ASSERT_EQ(ierr, 0);
        EXPECT_NEAR(w2[0], ref[1], 1e-12 * scale);
        EXPECT_NEAR(w2[1], ref[2], 1e-12 * scale);
        // The returned interval must enclose just the chosen group, so lb lies below the 2nd
        // eigenvalue and ub above the 3rd.
        EXPECT_LT(lb, ref[1]);
        EXPECT_GT(ub, ref[2]);
      }
    }
    {
      std::vector<double> w(n), ee2 = e2;
      Mat z(n, n);
      double eps1 = 0;
      int m = 0;
      TSTURM(n, eps1, d.data(), e.data(), ee2.data(), -1e9, 1e9, n, m, w.data(), z.data(), ierr);
      ASSERT_EQ(ierr, 0);
      ASSERT_EQ(m, n);
      expect_values(w, ref, scale, "TSTURM");
      EXPECT_LT(sym_residual(t, w.data(), z, n), 1e-13);
    }
    for (bool type : {true, false}) {
      // n / 2 is 0 for n = 1, and the maximum keeps at least one eigenvalue requested.
      const int m = std::max(1, n / 2);
      std::vector<double> w(n), bd(n), ee2 = e2;
      std::vector<int> ind(n);
      double eps1 = 0;
      RATQR(n, eps1, d.data(), e.data(), ee2.data(), m, w.data(), ind.data(), bd.data(), type, 0, ierr);
      ASSERT_EQ(ierr, 0) << n;
      // With type true the smallest values come first in ascending order; with false the largest
      // come first, descending. For n = 5 and m = 2, false must give ref[4], then ref[3].
      for (int k = 0; k < m; ++k)
        EXPECT_NEAR(w[k], type ? ref[k] : ref[n - 1 - k], 1e-12 * scale) << "RATQR n=" << n << " k=" << k;
      // RATQR leaves a mark in the first element, 0 for the smallest and 2 for the largest values,
      // so ee2 has to be copied afresh for each pass.
      EXPECT_EQ(ee2[0], type ? 0.0 : 2.0);
    }
  }
}

TEST(EispackBisect, PartCases) {
  // The eigenvalues are 2 - sqrt(2), 2 and 2 + sqrt(2), about 0.586, 2 and 3.414, so the interval
  // from 1 to 3 holds just the middle one.
  double d[3] = {2, 2, 2}, e[3] = {0, 1, 1};
  double e2[3] = {0, 1, 1}, w[3] = {-7, -7, -7};
  int ind[3], m = 0, ierr = 0;
  double eps1 = 0;
  BISECT(3, eps1, d, e, e2, 1.0, 3.0, 3, m, w, ind, ierr);
  EXPECT_EQ(m, 1);
  EXPECT_NEAR(w[0], 2.0, 1e-15);
  EXPECT_EQ(ind[0], 1);
  // A zero eps1 asks for the default tolerance, which comes back negated. The factor 4 is the
  // largest row bound of the matrix, 2 + 1 + 1 from the middle row.
  EXPECT_EQ(eps1, -EPSILON * 4.0);
  eps1 = 0;
  BISECT(3, eps1, d, e, e2, 0.0, 4.0, 3, m, w, ind, ierr);
  EXPECT_EQ(m, 3);
  EXPECT_NEAR(w[0], 2 - std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(w[2], 2 + std::sqrt(2.0), 1e-15);
  double w2[3] = {-7, -7, -7};
  BISECT(3, eps1, d, e, e2, 0.0, 4.0, 2, m, w2, ind, ierr);
  // Three eigenvalues do not fit into the two places allowed. The result is 3n + 1 = 10, and w2
  // keeps its -7 because nothing is stored.
  EXPECT_EQ(ierr, 10);
  EXPECT_EQ(w2[0], -7.0);
  // Split matrix: blocks {1}, {2, 3}, {4}.
  double d4[4] = {3, 1, 2, 5}, e4[4] = {0, 0, 1, 0}, e24[4] = {0, 0, 1, 0}, w4[4];
  int ind4[4];
  eps1 = 0;
  BISECT(4, eps1, d4, e4, e24, 0.0, 10.0, 4, m, w4, ind4, ierr);
  ASSERT_EQ(m, 4);
  // The middle block (1, 1; 1, 2) has trace 3 and determinant 1, hence (3 -+ sqrt(5))/2, about
  // 0.382 and 2.618. Merged with 3 and 5 in ascending order, the values carry the block numbers 2,
  // 2, 1, 3.
  EXPECT_NEAR(w4[0], (3 - std::sqrt(5.0)) / 2, 1e-14);
  EXPECT_NEAR(w4[1], (3 + std::sqrt(5.0)) / 2, 1e-14);
  EXPECT_EQ(w4[2], 3.0);
  EXPECT_EQ(w4[3], 5.0);
  EXPECT_EQ(ind4[0], 2);
  EXPECT_EQ(ind4[1], 2);
  EXPECT_EQ(ind4[2], 1);
  EXPECT_EQ(ind4[3], 3);
  // Half-open interval: lb included, ub excluded.
  double dd[1] = {3}, ee[1] = {0}, ee2[1] = {0}, ww[1];
  BISECT(1, eps1, dd, ee, ee2, 3.0, 4.0, 1, m, ww, ind, ierr);
  EXPECT_EQ(m, 1);
  BISECT(1, eps1, dd, ee, ee2, 2.0, 3.0, 1, m, ww, ind, ierr);
  EXPECT_EQ(m, 0);
}

TEST(EispackRatqr, PartCases) {
  double d[3] = {2, 2, 2}, e[3] = {0, 1, 1};
  for (bool type : {true, false}) {
    double e2[3] = {0, 1, 1}, w[3], bd[3], eps1 = 0;
    int ind[3], ierr = -1;
    RATQR(3, eps1, d, e, e2, 2, w, ind, bd, type, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(w[0], type ? 2 - std::sqrt(2.0) : 2 + std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(w[1], 2.0, 4e-15);
    EXPECT_EQ(e2[0], type ? 0.0 : 2.0);
  }
  double dn[3] = {-2, 2, 2}, e2[3] = {0, 1, 1}, w[3], bd[3], eps1 = 0;
  int ind[3], ierr = 0;
  RATQR(3, eps1, dn, e, e2, 2, w, ind, bd, true, 1, ierr);
  // The final 1 before ierr claims a positive definite matrix, but the diagonal element -2 rules
  // that out. The error 19 is 6n + 1 for n = 3.
  EXPECT_EQ(ierr, 19);
  // Every tolerance scales with the matrix.
  double ds[3] = {2e-20, 2e-20, 2e-20}, es[3] = {0, 1e-20, 1e-20}, e2s[3] = {0, 1e-40, 1e-40};
  eps1 = 0;
  RATQR(3, eps1, ds, es, e2s, 3, w, ind, bd, true, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(w[0], (2 - std::sqrt(2.0)) * 1e-20, 1e-34);
  EXPECT_NEAR(w[2], (2 + std::sqrt(2.0)) * 1e-20, 1e-34);
}

TEST(EispackImtqlv, BlocksAndMarks) {
  // All couplings are zero, so every row is a block of its own. Sorting 3, 1, 2 gives the block
  // numbers 2, 3, 1, and the 5 in e2[0] is there to show that the slot gets cleared.
  double d[3] = {3, 1, 2}, e[3] = {0, 0, 0}, e2[3] = {5, 0, 0}, w[3];
  int ind[3], ierr = 0;
  IMTQLV(3, d, e, e2, w, ind, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_EQ(w[1], 2.0);
  EXPECT_EQ(w[2], 3.0);
  EXPECT_EQ(ind[0], 2);
  EXPECT_EQ(ind[1], 3);
  EXPECT_EQ(ind[2], 1);
  EXPECT_EQ(e2[0], 0.0);
  EXPECT_EQ(d[0], 3.0);  // input untouched
}

TEST(EispackSturm, Counts) {
  double d[3] = {2, 2, 2}, e[3] = {0, 1, 1}, e2[3] = {0, 1, 1};
  EXPECT_EQ(STURM_COUNT(d, e, e2, 1, 3, -10.0), 0);
  EXPECT_EQ(STURM_COUNT(d, e, e2, 1, 3, 10.0), 3);
  // Counts the eigenvalues below x as negative terms of the Sturm sequence. For x = 2.5 the terms
  // are -0.5, then -0.5 + 1/0.5 = 1.5, then -0.5 - 1/1.5 = -1.17: two negatives, for 0.586 and 2.
  EXPECT_EQ(STURM_COUNT(d, e, e2, 1, 3, 2.5), 2);
  // With no rows to visit, the result 1 equals p - 1 for p = 2. For p = 1 that offset is 0, so the
  // other calls read as plain counts.
  EXPECT_EQ(STURM_COUNT(d, e, e2, 2, 1, 2.5), 1);  // empty block
  // u = 0 exactly at the first row: the next term uses |e| 2^52.
  EXPECT_EQ(STURM_COUNT(d, e, e2, 1, 3, 2.0), 1);
}

TEST(EispackRs, AgainstLapack) {
  for (SymKind kind : kSymKinds)
    for (int n : sweep_sizes()) {
      const Mat a0 = sym_case(kind, n, 100u + n);
      const auto ref = lapack_syev(a0);
      const double scale = std::max(max_abs(a0), 1e-300);
      const std::string what = std::string(sym_name(kind)) + " n=" + std::to_string(n);
      int ierr = -1;
      {
        Mat a = a0;
        std::vector<double> w(n);
        // The error flag is sticky, so without this reset an earlier failure would show up in the
        // check of err_eispack below.
        reset_error_state();
        RS(n, a.data(), w.data(), false, nullptr, ierr);
        ASSERT_EQ(ierr, 0) << what;
        EXPECT_FALSE(err_eispack);
        expect_values(w, ref, scale, what + " RS values");
      }
      {
        Mat a = a0, z(n, n);
        std::vector<double> w(n);
        RS(n, a.data(), w.data(), true, z.data(), ierr);
        ASSERT_EQ(ierr, 0) << what;
        expect_values(w, ref, scale, what + " RS vectors");
        EXPECT_EQ(a.v, a0.v) << "RS with vectors leaves a";
        EXPECT_LT(sym_residual(a0, w.data(), z, n), 1e-14) << what;
        EXPECT_LT(orthonormality(z, n), 1e-13) << what;
      }
      {
        std::vector<double> p = packed(a0), w(n);
        Mat z(n, n);
        RSP(n, static_cast<int>(p.size()), p.data(), w.data(), true, z.data(), ierr);
        ASSERT_EQ(ierr, 0) << what;
        expect_values(w, ref, scale, what + " RSP");
        EXPECT_LT(sym_residual(a0, w.data(), z, n), 1e-14) << what;
        EXPECT_LT(orthonormality(z, n), 1e-13) << what;
      }
      if (kind == SymKind::Random || kind == SymKind::Graded || kind == SymKind::Repeated) {
        const int m = std::max(1, n / 3);
        Mat a = a0, z(n, m);
        std::vector<double> w(n);
        RSM(n, a.data(), w.data(), m, z.data(), ierr);
        ASSERT_EQ(ierr, 0) << what;
        // RSM returns all n eigenvalues even though only m vectors are requested, so the whole
        // list is compared while z has just m columns.
        expect_values(w, ref, scale, what + " RSM");
        EXPECT_LT(sym_residual(a0, w.data(), z, m), 1e-12) << what;
        EXPECT_LT(orthonormality(z, m), 1e-9) << what;
        // RATQR may end irregularly (5n + k) on multiple eigenvalues, which
        // RSPP reports as a failure.
        for (bool type : {true, false}) {
          if (kind == SymKind::Repeated) break;
          std::vector<double> p = packed(a0), ww(n);
          Mat zz(n, m);
          RSPP(n, static_cast<int>(p.size()), p.data(), ww.data(), true, zz.data(), m, type, ierr);
          ASSERT_EQ(ierr, 0) << what;
          for (int k = 0; k < m; ++k)
            EXPECT_NEAR(ww[k], type ? ref[k] : ref[n - 1 - k], 1e-11 * scale) << what << " RSPP";
          EXPECT_LT(sym_residual(a0, ww.data(), zz, m), 1e-12) << what;
        }
      }
    }
}

TEST(EispackRs, ReductionsAndBackTransformations) {
  const int n = 9;
  const Mat a0 = random_symmetric(n, 7);
  // TRED1 + TQL2 on the identity + TRBAK1 gives eigenvectors of a.
  Mat a = a0, z = identity(n);
  std::vector<double> d(n), e(n), e2(n);
  TRED1(n, a.data(), d.data(), e.data(), e2.data());
  for (int i = 0; i < n; ++i) EXPECT_EQ(a(i, i), a0(i, i));
  // TQL2 destroys its off-diagonal input, but TRBAK1 needs the e that TRED1 produced, together
  // with the reduced a. Hence the copy, and hence a stays untouched between the two calls.
  std::vector<double> ee = e;
  int ierr = 0;
  TQL2(n, d.data(), ee.data(), z.data(), ierr);
  ASSERT_EQ(ierr, 0);
  TRBAK1(n, a.data(), e.data(), n, z.data());
  EXPECT_LT(sym_residual(a0, d.data(), z, n), 1e-14);
  for (int i = 1; i < n; ++i) EXPECT_NEAR(e2[i], e[i] * e[i], 1e-15 * (1 + e2[i]));
  // TRED2 accumulates an orthogonal Z with Z^T A Z tridiagonal.
  Mat q(n, n);
  TRED2(n, a0.data(), d.data(), e.data(), q.data());
  EXPECT_LT(orthonormality(q, n), 1e-14);
  Mat t = matmul(transpose(q), matmul(a0, q));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // e[i] sits at (i, i-1) and by symmetry at (i-1, i), so the larger of the two indices picks
      // the element; everything further from the diagonal must vanish.
      double want = (i == j) ? d[i] : (i == j + 1) ? e[i] : (j == i + 1) ? e[j] : 0.0;
      EXPECT_NEAR(t(i, j), want, 1e-14);
    }
}

TEST(EispackRs, DriverErrors) {
  const int n = 3;
  Mat a = random_symmetric(n, 3), z(n, n);
  // Five packed values where n = 3 needs six. The -9 fills reveal whether a rejected call wrote to
  // its outputs.
  std::vector<double> p(n * (n + 1) / 2 - 1, 1.0), w(n, -9.0), zz(n * n, -9.0);
  int ierr = 0;
  reset_error_state();
  RSP(n, static_cast<int>(p.size()), p.data(), w.data(), true, zz.data(), ierr);
  EXPECT_EQ(ierr, 60);
  EXPECT_TRUE(err_eispack);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSP - Fatal error!: NV too small");
  EXPECT_EQ(w[0], -9.0);
  EXPECT_EQ(p[0], 1.0);
  // The unchecked limits of RSM and RSPP are checked here.
  reset_error_state();
  // Four vectors of length 3 would need 12 places and zz has 9, so the limit has to be tested
  // before anything is written. The codes fit 10n = 30 for M > N and 20n = 60 for a short packed
  // array.
  RSM(n, a.data(), w.data(), n + 1, zz.data(), ierr);
  EXPECT_EQ(ierr, 30);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSM - Fatal error!: M > N");
  EXPECT_EQ(zz[0], -9.0);
  reset_error_state();
  RSPP(n, static_cast<int>(p.size()), p.data(), w.data(), true, zz.data(), 2, true, ierr);
  EXPECT_EQ(ierr, 60);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSPP - Fatal error!: NV too small");
  // Full length this time, so the nv test passes and the M > N test is the one that decides.
  std::vector<double> pf(n * (n + 1) / 2, 1.0);
  reset_error_state();
  RSPP(n, static_cast<int>(pf.size()), pf.data(), w.data(), true, zz.data(), n + 1, true, ierr);
  EXPECT_EQ(ierr, 30);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSPP - Fatal error!: M > N");
  // A failing QL (NaN input) sets the fixed message, blank-padded to 150.
  Mat bad = random_symmetric(n, 5);
  bad(1, 1) = std::nan("");
  reset_error_state();
  RS(n, bad.data(), w.data(), true, z.data(), ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_TRUE(err_eispack);
  EXPECT_EQ(err_eispack_mess.tstr(), " RS - Fatal error!: Error return from TQL2");
  // tstr() gives the text without its trailing blanks, while view() shows the full fixed width.
  EXPECT_EQ(std::string(err_eispack_mess.view()).size(), 150u);
  // A later successful call leaves flag and message as they were.
  Mat good = random_symmetric(n, 6);
  RS(n, good.data(), w.data(), false, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
  // Success does not clear the flag, so callers have to judge a call by ierr, or reset the state
  // beforehand.
  EXPECT_TRUE(err_eispack);
  EXPECT_EQ(err_eispack_mess.tstr(), " RS - Fatal error!: Error return from TQL2");
  // n = 0 computes nothing.
  reset_error_state();
  // The null pointers require that the driver returns for n = 0 before it touches any array.
  RS(0, nullptr, nullptr, true, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(err_eispack);
}

TEST(EispackTinvit, EqualEigenvaluesGetOrthogonalVectors) {
  // A matrix with a double eigenvalue, split into two equal blocks.
  const int n = 4;
  // Each block (2, 1; 1, 2) has the eigenvalues 1 and 3. The list w therefore holds both values
  // twice, and only ind tells which block a vector belongs to: columns 0 and 2 live in rows 0 and
  // 1, columns 1 and 3 in rows 2 and 3.
  double d[4] = {2, 2, 2, 2}, e[4] = {0, 1, 0, 1}, e2[4] = {0, 1, 0, 1};
  double w[4] = {1, 1, 3, 3};
  int ind[4] = {1, 2, 1, 2}, ierr = 0;
  Mat z(n, 4);
  TINVIT(n, d, e, e2, 4, w, ind, z.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(orthonormality(z, 4), 1e-12);
  // Each vector is zero outside its block.
  EXPECT_EQ(z(2, 0), 0.0);
  EXPECT_EQ(z(3, 0), 0.0);
  EXPECT_EQ(z(0, 1), 0.0);
  EXPECT_EQ(z(1, 1), 0.0);
}

TEST(EispackRs, DriverVariantsAgree) {
  const int n = 12;
  const Mat a0 = random_symmetric(n, 21);
  int ierr = -1;
  Mat a = a0;
  std::vector<double> w(n), wm(n);
  RS(n, a.data(), w.data(), false, nullptr, ierr);
  // RSM with m = 0 gives the same values and leaves z alone.
  Mat am = a0, z(n, 1, 5.0);
  RSM(n, am.data(), wm.data(), 0, z.data(), ierr);
  EXPECT_EQ(ierr, 0);
  // Exact equality is intended: without vectors both drivers must go through the same arithmetic,
  // so even a rounding difference counts as a change.
  for (int i = 0; i < n; ++i) EXPECT_EQ(wm[i], w[i]);
  EXPECT_EQ(z(0, 0), 5.0);
  // RSP with nv exactly n(n+1)/2 runs.
  std::vector<double> p;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) p.push_back(a0(i, j));
  std::vector<double> wp(n);
  RSP(n, static_cast<int>(p.size()), p.data(), wp.data(), false, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(wp[i], w[i], 1e-14);
  // RSPP with type false: the two largest, largest first, vectors in order.
  std::vector<double> p2;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) p2.push_back(a0(i, j));
  std::vector<double> w2(n);
  Mat z2(n, 2);
  RSPP(n, static_cast<int>(p2.size()), p2.data(), w2.data(), true, z2.data(), 2, false, ierr);
  EXPECT_EQ(ierr, 0);
  // w is ascending, so the largest value is w[n - 1] and comes first in w2.
  EXPECT_NEAR(w2[0], w[n - 1], 1e-13);
  EXPECT_NEAR(w2[1], w[n - 2], 1e-13);
  EXPECT_LT(sym_residual(a0, w2.data(), z2, 2), 1e-13);
}

TEST(EispackBisect, SelectionErrorsAndLimits) {
  // Equal eigenvalues at the boundary of the selection: TRIDIB cannot
  // separate index 2 from index 1 or index 2 from 3.
  double d[3] = {1, 1, 1}, e[3] = {0, 0, 0}, w[3] = {-5, -5, -5};
  int ind[3], ierr = 0;
  {
    double e2[3] = {0, 0, 0}, eps1 = 0, lb = 0, ub = 0;
    TRIDIB(3, eps1, d, e, e2, lb, ub, 2, 1, w, ind, ierr);
    // All three values are 1, so no lower bound separates index 2 from index 1, which gives 3n + 1
    // = 10. Asking for index 1 alone fails at the upper bound instead, giving 3n + 2 = 11.
    EXPECT_EQ(ierr, 10);
  }
  {
    double e2[3] = {0, 0, 0}, eps1 = 0, lb = 0, ub = 0;
    TRIDIB(3, eps1, d, e, e2, lb, ub, 1, 1, w, ind, ierr);
    EXPECT_EQ(ierr, 11);
  }
  {
    // More eigenvalues in the interval than mm: 3n + 1 with m set.
    double dd[3] = {2, 2, 2}, ee[3] = {0, 1, 1}, e2[3] = {0, 1, 1}, eps1 = 0, z[9];
    int m = 0;
    TSTURM(3, eps1, dd, ee, e2, 0.0, 4.0, 2, m, w, z, ierr);
    EXPECT_EQ(ierr, 10);
    // m reports the number found, not the number allowed, so a caller can learn from the failed
    // call how much room is needed.
    EXPECT_EQ(m, 3);
    // lb > ub finds nothing.
    BISECT(3, eps1, dd, ee, e2, 4.0, 0.0, 3, m, w, ind, ierr);
    EXPECT_EQ(ierr, 0);
    // m may be negative for a reversed interval, so test for m <= 0 rather than m == 0.
    EXPECT_LE(m, 0);
    BISECT(0, eps1, dd, ee, e2, 0.0, 1.0, 3, m, w, ind, ierr);
    EXPECT_EQ(m, 0);
  }
  {
    // TSTURM on a clustered spectrum: orthonormal vectors within the group.
    const int n = 12;
    std::vector<double> ev(n);
    // Six values lie within 5e-9 of 1 and the others run from 8 to 13, so the interval from 0.5 to
    // 1.5 isolates the cluster.
    for (int i = 0; i < n; ++i) ev[i] = (i < 6) ? 1.0 + 1e-9 * i : 2.0 + i;
    Mat a = symmetric_with(ev, 3);
    std::vector<double> dd(n), ee(n), e2(n), ww(n);
    Mat t(n, n), z(n, n);
    TRED1(n, a.data(), dd.data(), ee.data(), e2.data());
    for (int i = 0; i < n; ++i) {
      t(i, i) = dd[i];
      if (i > 0) t(i, i - 1) = t(i - 1, i) = ee[i];
    }
    double eps1 = 0;
    int m = 0;
    TSTURM(n, eps1, dd.data(), ee.data(), e2.data(), 0.5, 1.5, n, m, ww.data(), z.data(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m, 6);
    EXPECT_LT(orthonormality(z, m), 1e-8);
    // The residual is taken against t, not a, because the vectors belong to the tridiagonal matrix
    // and are not transformed back.
    EXPECT_LT(sym_residual(t, ww.data(), z, m), 1e-13);
  }
}

TEST(EispackRs, RsppReportsIrregularRatqr) {
  // Eigenvalues -1, 0 and 1, each about n/3 times: the Newton iterates of
  // RATQR stop increasing (5n + k), which RSPP reports without vectors.
  const int n = 16;
  std::vector<double> ev(n);
  // For n = 16 the value -1 occurs six times, and 0 and 1 five times each, so the five smallest
  // requested below are all -1.
  for (int i = 0; i < n; ++i) ev[i] = static_cast<double>(i % 3) - 1.0;
  const Mat a0 = symmetric_with(ev, 100u + n);
  std::vector<double> p;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) p.push_back(a0(i, j));
  std::vector<double> w(n);
  Mat z(n, 5, 4.0);
  int ierr = 0;
  reset_error_state();
  RSPP(n, static_cast<int>(p.size()), p.data(), w.data(), true, z.data(), 5, true, ierr);
  // Whether the iteration ends irregularly depends on rounding, so a clean finish skips the
  // remaining checks instead of failing.
  if (ierr == 0) GTEST_SKIP() << "no irregular end for this matrix";
  // 5n + k with k from 1 to n means 81 to 96 here.
  EXPECT_GT(ierr, 5 * n);
  EXPECT_LE(ierr, 6 * n);
  EXPECT_EQ(err_eispack_mess.tstr(), " RSPP - Fatal error!: Error return from RATQR");
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(w[k], -1.0, 1e-13);  // still good estimates
  for (double x : z.v) EXPECT_EQ(x, 4.0);
}
