// Hermitian reduction, back-transformation and the drivers CH, CH3: cases
// with known results and sweeps against LAPACK's zheev and zhpev.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <vector>

#include "eispack_complex_util.h"

using namespace BRTL_EISPACK;

namespace {

// H = [[2, -i], [i, 2]]: eigenvalues 1 and 3.
CMat order_two() {
  CMat a(2);
  a.re(0, 0) = a.re(1, 1) = 2.0;
  a.set(1, 0, {0.0, 1.0});
  a.set(0, 1, {0.0, -1.0});
  return a;
}

}  // namespace

TEST(EispackHtridi, OrderTwoFullAndPacked) {
  const double r2 = std::sqrt(2.0);
  CMat a = order_two();
  // tau holds one complex phase per row as a (real, imaginary) pair, hence 2 * n entries.
  double d[2], e[2], e2[2], tau[4];
  HTRIDI(2, a.re.data(), a.im.data(), d, e, e2, tau);
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(d[1], 2.0);
  EXPECT_EQ(e[0], 0.0);
  // The off-diagonal entry becomes its modulus, |i| = 1, and e2 holds the square. The phase that
  // was removed goes to tau, here -i for row 0 and 1 for the last row.
  EXPECT_EQ(e[1], 1.0);
  EXPECT_EQ(e2[1], 1.0);
  EXPECT_EQ(tau[0], 0.0);
  EXPECT_EQ(tau[1], -1.0);
  EXPECT_EQ(tau[2], 1.0);
  EXPECT_EQ(tau[3], 0.0);
  EXPECT_EQ(a.re(1, 0), 0.0);
  // The reduction leaves its reflector in the matrix for HTRIBK: the entry i has become 2i, and
  // the diagonal of the imaginary part holds sqrt(2), the root of half the squared length, 4 / 2.
  EXPECT_EQ(a.im(1, 0), 2.0);
  EXPECT_DOUBLE_EQ(a.im(1, 1), r2);
  EXPECT_EQ(a.re(0, 0), 2.0);  // diagonal of ar restored
  // Eigenvectors (1, -1)/sqrt2 and (1, 1)/sqrt2 of the tridiagonal matrix.
  Mat zr(2, 2), zi(2, 2, 7.0);
  zr(0, 0) = 1 / r2, zr(1, 0) = -1 / r2, zr(0, 1) = 1 / r2, zr(1, 1) = 1 / r2;
  HTRIBK(2, a.re.data(), a.im.data(), tau, 2, zr.data(), zi.data());
  // The expected columns are (-i, -1)/sqrt2 and (-i, 1)/sqrt2. Multiplying the first by H gives
  // back the same vector (eigenvalue 1), the second gives three times itself (eigenvalue 3).
  const double want_r[4] = {0, -1 / r2, 0, 1 / r2}, want_i[4] = {-1 / r2, 0, -1 / r2, 0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(zr.v[k], want_r[k], 1e-15) << k;
    EXPECT_NEAR(zi.v[k], want_i[k], 1e-15) << k;
  }

  // Packed form keeps both parts in one square array: real parts on and below the diagonal, and
  // the imaginary part of H(i, j), i > j, at the mirrored place (j, i). So H(1, 0) = i is stored
  // as p[1] = 0 and p[2] = 1.
  double p[4] = {2, 0, 1, 2}, d3[2], e3[2], e23[2], tau3[4];
  HTRID3(2, p, d3, e3, e23, tau3);
  EXPECT_EQ(d3[0], 2.0);
  EXPECT_EQ(d3[1], 2.0);
  EXPECT_EQ(e3[1], 1.0);
  EXPECT_EQ(e23[1], 1.0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tau3[k], tau[k]);
  // The packed array ends with the same reflector as the full form: p[1] and p[2] are the real and
  // imaginary parts of 2i, and p[3] is sqrt(2).
  EXPECT_EQ(p[0], 0.0);
  EXPECT_EQ(p[1], 0.0);
  EXPECT_EQ(p[2], 2.0);
  EXPECT_DOUBLE_EQ(p[3], r2);
  Mat yr(2, 2), yi(2, 2);
  yr(0, 0) = 1 / r2, yr(1, 0) = -1 / r2, yr(0, 1) = 1 / r2, yr(1, 1) = 1 / r2;
  HTRIB3(2, p, tau3, 2, yr.data(), yi.data());
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(yr.v[k], want_r[k], 1e-15) << k;
    EXPECT_NEAR(yi.v[k], want_i[k], 1e-15) << k;
  }
}

TEST(EispackHtridi, TrivialAndSplitting) {
  // n = 1.
  double ar = 5.0, ai = 0.25, d = 0, e = 9, e2 = 9, tau[2] = {9, 9};
  HTRIDI(1, &ar, &ai, &d, &e, &e2, tau);
  EXPECT_EQ(d, 5.0);
  EXPECT_EQ(e, 0.0);
  EXPECT_EQ(e2, 0.0);
  // With nothing to reduce, the phase is 1, so the back-transformation only clears zi and leaves
  // zr alone.
  EXPECT_EQ(tau[0], 1.0);
  EXPECT_EQ(tau[1], 0.0);
  EXPECT_EQ(ai, 0.0);
  EXPECT_EQ(ar, 5.0);
  double zr = 0.5, zi = 3.0;
  HTRIBK(1, &ar, &ai, tau, 1, &zr, &zi);
  EXPECT_EQ(zr, 0.5);
  EXPECT_EQ(zi, 0.0);
  // n = 0 and m = 0 write nothing.
  HTRIDI(0, &ar, &ai, &d, &e, &e2, tau);
  HTRIBK(1, &ar, &ai, tau, 0, &zr, &zi);
  EXPECT_EQ(zr, 0.5);
  EXPECT_EQ(d, 5.0);
  // The zero matrix of order 4: everything zero, every phase 1.
  CMat z(4);
  double dz[4], ez[4], e2z[4], tz[8];
  // A row whose off-diagonal part is zero has no length to divide by, so it must be skipped with
  // phase 1 rather than normalized, which would yield NaN.
  HTRIDI(4, z.re.data(), z.im.data(), dz, ez, e2z, tz);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(dz[k], 0.0);
    EXPECT_EQ(ez[k], 0.0);
    EXPECT_EQ(e2z[k], 0.0);
    EXPECT_EQ(tz[2 * k], 1.0);
    EXPECT_EQ(tz[2 * k + 1], 0.0);
    EXPECT_EQ(z.im(k, k), 0.0);
  }
  // With unit phases and no reflectors the back-transformation must return the identity, and the
  // ones in vi must be cleared.
  Mat vr = identity(4), vi(4, 4, 1.0);
  HTRIBK(4, z.re.data(), z.im.data(), tz, 4, vr.data(), vi.data());
  EXPECT_EQ(max_abs(vi), 0.0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(vr.v[k], identity(4).v[k]);
}

// Both drivers on the kinds of Hermitian matrix, orders 1 to 200.
TEST(EispackCh, AgainstLapack) {
  for (HermKind kind : kHermKinds)
    for (int n : sweep_sizes()) {
      const std::string what = std::string(herm_name(kind)) + " n=" + std::to_string(n);
      const CMat a = herm_case(kind, n, 100 + n);
      const auto ref = lapack_heev(a);
      // The floor keeps the tolerance above zero even for a zero matrix.
      const double an = std::max(cmax_abs(a), 1e-300);
      for (bool packed : {false, true}) {
        std::vector<double> w(n), w0(n);
        Mat zr(n, n), zi(n, n);
        int ierr = -1;
        // Both reductions destroy their input, so b and p are copies, and they are made again
        // before the second call.
        CMat b = a;
        Mat p = pack_hermitian(a);
        if (packed) {
          CH3(n, p.data(), w.data(), true, zr.data(), zi.data(), ierr);
        } else {
          CH(n, b.re.data(), b.im.data(), w.data(), true, zr.data(), zi.data(), ierr);
        }
        ASSERT_EQ(ierr, 0) << what;
        // Eigenvalues only.
        b = a;
        p = pack_hermitian(a);
        // The fill values 3 and 4 show whether a run without vectors writes to the vector arrays.
        Mat ur(n, n, 3.0), ui(n, n, 4.0);
        if (packed) {
          CH3(n, p.data(), w0.data(), false, ur.data(), ui.data(), ierr);
        } else {
          CH(n, b.re.data(), b.im.data(), w0.data(), false, ur.data(), ui.data(), ierr);
        }
        ASSERT_EQ(ierr, 0) << what;
        EXPECT_TRUE(std::all_of(ur.v.begin(), ur.v.end(), [](double x) { return x == 3.0; }));
        EXPECT_TRUE(std::all_of(ui.v.begin(), ui.v.end(), [](double x) { return x == 4.0; }));
        const double tol = 1e-13 * an * std::max(n, 1);
        for (int i = 0; i < n; ++i) {
          if (i > 0) {
            EXPECT_LE(w[i - 1], w[i]) << what;
            EXPECT_LE(w0[i - 1], w0[i]) << what;
          }
          EXPECT_NEAR(w[i], ref[i], tol) << what << " packed=" << packed;
          EXPECT_NEAR(w0[i], ref[i], tol) << what << " packed=" << packed;
          // The last row has phase 1 and no reflector acts on it, so the last component of every
          // eigenvector stays real. This also fixes the otherwise free phase of each vector.
          EXPECT_EQ(zi(n - 1, i), 0.0) << what;
        }
        std::vector<cplx> wc(w.begin(), w.end());
        // Vectors are judged by residual and orthonormality instead of being compared with
        // LAPACK's, since an eigenvector is only defined up to a phase, and less than that for
        // repeated eigenvalues.
        EXPECT_LE(cresidual(a, wc, zr, zi, n), 1e-14) << what << " packed=" << packed;
        EXPECT_LE(corthonormality(zr, zi, n), 1e-13 * std::max(n, 1)) << what << " packed=" << packed;
      }
      // Two orders are enough to confirm that LAPACK's full and packed solvers agree as
      // references.
      if (n == 31 || n == 5) {
        const auto refp = lapack_hpev(a);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(ref[i], refp[i], 1e-12 * an * n);
      }
    }
}

TEST(EispackCh, EdgeCasesAndFailure) {
  // n = 1 and n = 0.
  double ar = -1.5, ai = 0.0, w = 0, zr = 9, zi = 9;
  int ierr = -1;
  CH(1, &ar, &ai, &w, true, &zr, &zi, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(w, -1.5);
  EXPECT_EQ(zr, 1.0);
  EXPECT_EQ(zi, 0.0);
  reset_error_state();
  ierr = -1;
  CH(0, nullptr, nullptr, nullptr, true, nullptr, nullptr, ierr);
  CH3(0, nullptr, nullptr, true, nullptr, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(err_eispack);
  // The order-2 example, and a diagonal one sorted.
  CMat a = order_two();
  double w2[2];
  // Null vector arrays are accepted when matz is false.
  CH(2, a.re.data(), a.im.data(), w2, false, nullptr, nullptr, ierr);
  EXPECT_NEAR(w2[0], 1.0, 1e-15);
  EXPECT_NEAR(w2[1], 3.0, 1e-15);
  CMat dg(3);
  dg.re(0, 0) = 4, dg.re(1, 1) = -2, dg.re(2, 2) = 1;
  double w3[3];
  CH(3, dg.re.data(), dg.im.data(), w3, false, nullptr, nullptr, ierr);
  // The diagonal 4, -2, 1 comes back in ascending order, exact because no rotation is needed.
  EXPECT_EQ(w3[0], -2.0);
  EXPECT_EQ(w3[1], 1.0);
  EXPECT_EQ(w3[2], 4.0);

  // A NaN makes the QL iterations fail: fixed messages, zi untouched.
  struct Case {
    bool packed, matz;
    const char* mess;
  };
  // The comparison is exact, so spelling and the final period, which only the CH3 texts have, are
  // part of what is checked.
  const Case cases[] = {
      {false, false, " CH - Fatal error!: Nonzero error return from TLQRAT"},
      {false, true, " CH - Fatal error!: Nonzero error return from TLQ2"},
      {true, false, " CH3 - Fatal error!: Nonzero error return from TQLRAT."},
      {true, true, " CH3 - Fatal error!: Nonzero error return from TQL2."},
  };
  for (const Case& c : cases) {
    reset_error_state();
    CMat b = random_hermitian(4, 3);
    // The NaN is placed on the real diagonal before packing, so both storage forms receive it.
    b.re(2, 2) = std::nan("");
    Mat p = pack_hermitian(b);
    std::vector<double> w4(4);
    Mat vr(4, 4, 5.0), vi(4, 4, 6.0);
    ierr = 0;
    if (c.packed)
      CH3(4, p.data(), w4.data(), c.matz, vr.data(), vi.data(), ierr);
    else
      CH(4, b.re.data(), b.im.data(), w4.data(), c.matz, vr.data(), vi.data(), ierr);
    EXPECT_GT(ierr, 0) << c.mess;
    EXPECT_TRUE(err_eispack);
    EXPECT_EQ(err_eispack_mess.tstr(), c.mess);
    // tstr drops the trailing blanks, while view shows the full fixed width of 150.
    EXPECT_EQ(err_eispack_mess.view().size(), 150u);
    // zi is written only by the back-transformation, which a failed iteration skips. zr is checked
    // only without vectors, because with them the real solver works in that array.
    EXPECT_TRUE(std::all_of(vi.v.begin(), vi.v.end(), [](double x) { return x == 6.0; }));
    if (!c.matz) {
      EXPECT_TRUE(std::all_of(vr.v.begin(), vr.v.end(), [](double x) { return x == 5.0; }));
    }
    // A later success leaves the state in place.
    CMat g = order_two();
    // The error flag is sticky: success sets ierr to 0 but clears neither flag nor message, so
    // code that relies on the flag must call reset_error_state first.
    CH(2, g.re.data(), g.im.data(), w2, false, nullptr, nullptr, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(err_eispack);
    EXPECT_EQ(err_eispack_mess.tstr(), c.mess);
  }
}

// The parallel form of the reduction agrees with the serial one.
TEST(EispackCh, ThreadCountsAgree) {
  // The smaller order keeps sanitized runs affordable.
  const int n = kSanitized ? 40 : 300;
  const CMat a = random_hermitian(n, 77);
  std::vector<double> w1(n), w4(n);
  Mat zr1(n, n), zi1(n, n), zr4(n, n), zi4(n, n);
  int ierr = 0;
  // The thread count outlives the test, so it is saved here and restored after the last driver
  // call.
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  CMat b = a;
  CH(n, b.re.data(), b.im.data(), w1.data(), true, zr1.data(), zi1.data(), ierr);
  omp_set_num_threads(4);
  b = a;
  CH(n, b.re.data(), b.im.data(), w4.data(), true, zr4.data(), zi4.data(), ierr);
  // The packed driver on four threads as well.
  Mat p = pack_hermitian(a);
  std::vector<double> w3(n);
  Mat zr3(n, n), zi3(n, n);
  CH3(n, p.data(), w3.data(), true, zr3.data(), zi3.data(), ierr);
  omp_set_num_threads(saved);
  for (int i = 0; i < n; ++i) {
    // Sums split over threads may round differently, so eigenvalues are compared with a tolerance
    // and vectors through their residuals.
    EXPECT_NEAR(w1[i], w4[i], 1e-12);
    EXPECT_NEAR(w1[i], w3[i], 1e-12);
  }
  std::vector<cplx> wc(w4.begin(), w4.end()), wc3(w3.begin(), w3.end());
  EXPECT_LE(cresidual(a, wc, zr4, zi4, n), 1e-14);
  EXPECT_LE(cresidual(a, wc3, zr3, zi3, n), 1e-14);
}
