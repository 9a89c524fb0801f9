// Complex balancing, Hessenberg reductions, QR and LR iterations, inverse
// iteration and the drivers CG_QR, CG_LR: cases with known results and
// sweeps against LAPACK's zgeev.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <limits>
#include <vector>

#include "eispack_complex_util.h"

using namespace BRTL_EISPACK;

namespace {

CMat upper_triangular(int n, unsigned seed) {
  CMat a = random_cmat(n, seed);
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) a.set(i, j, 0.0);
  return a;
}

// Defective: blocks of Jordan type (eigenvalue repeated, ones above the
// diagonal) hidden by a well-conditioned similarity S = I + 0.1 R.
CMat defective(int n, unsigned seed) {
  CMat j(n);
  for (int i = 0; i < n; ++i) {
    j.set(i, i, {std::floor(i / 3.0), 0.5});
    if (i + 1 < n && (i % 3) != 2) j.set(i, i + 1, 1.0);
  }
  CMat r = random_cmat(n, seed);
  // A = S J S^-1 computed as (S J) solved against S: use S = I + 0.1 R and
  // Gaussian elimination with partial pivoting on complex numbers.
  std::vector<cplx> s(static_cast<std::size_t>(n) * n), sj(s.size());
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < n; ++i) s[c * n + i] = (i == c ? 1.0 : 0.0) + 0.1 * r(i, c);
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < n; ++i) {
      cplx t = 0;
      for (int k = 0; k < n; ++k) t += s[k * n + i] * j(k, c);
      sj[c * n + i] = t;
    }
  // A S = S J  ->  S^T A^T = (S J)^T: solve row-wise by LU of S^T.
  std::vector<cplx> st(s.size()), rhs(s.size());
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < n; ++i) {
      st[c * n + i] = s[i * n + c];
      rhs[c * n + i] = sj[i * n + c];  // (SJ)^T
    }
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::abs(st[k * n + i]) > std::abs(st[k * n + p])) p = i;
    for (int c = 0; c < n; ++c) {
      std::swap(st[c * n + k], st[c * n + p]);
      std::swap(rhs[c * n + k], rhs[c * n + p]);
    }
    for (int i = k + 1; i < n; ++i) {
      const cplx f = st[k * n + i] / st[k * n + k];
      for (int c = k; c < n; ++c) st[c * n + i] -= f * st[c * n + k];
      for (int c = 0; c < n; ++c) rhs[c * n + i] -= f * rhs[c * n + k];
    }
  }
  for (int c = 0; c < n; ++c)
    for (int i = n - 1; i >= 0; --i) {
      cplx t = rhs[c * n + i];
      for (int k = i + 1; k < n; ++k) t -= st[k * n + i] * rhs[c * n + k];
      rhs[c * n + i] = t / st[i * n + i];
    }
  CMat a(n);  // A^T = rhs
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < n; ++i) a.set(c, i, rhs[c * n + i]);
  return a;
}

enum class GenKind { Random, Graded, Defective, Hermitian, Real, Triangular };
constexpr GenKind kGenKinds[] = {GenKind::Random,    GenKind::Graded, GenKind::Defective,
                                 GenKind::Hermitian, GenKind::Real,   GenKind::Triangular};
const char* gen_name(GenKind k) {
  switch (k) {
    case GenKind::Random: return "random";
    case GenKind::Graded: return "graded";
    case GenKind::Defective: return "defective";
    case GenKind::Hermitian: return "hermitian";
    case GenKind::Real: return "real";
    case GenKind::Triangular: return "triangular";
  }
  return "";
}
CMat gen_case(GenKind k, int n, unsigned seed) {
  switch (k) {
    case GenKind::Random: return random_cmat(n, seed);
    case GenKind::Graded: return graded(random_cmat(n, seed), 10.0);
    case GenKind::Defective: return defective(n, seed);
    case GenKind::Hermitian: return random_hermitian(n, seed);
    case GenKind::Real: {
      CMat a(n);
      a.re = random_matrix(n, n, seed);
      return a;
    }
    case GenKind::Triangular: return upper_triangular(n, seed);
  }
  return CMat(n);
}

using Driver = void (*)(int, double*, double*, double*, double*, bool, double*, double*, int&);

// Hessenberg part of a (zero below the subdiagonal).
CMat hessenberg_part(const CMat& a) {
  CMat h = a;
  for (int j = 0; j < a.n; ++j)
    for (int i = j + 2; i < a.n; ++i) h.set(i, j, 0.0);
  return h;
}

// max |A Z - Z H| / (|A| n) for Z given as two real n x n arrays.
double similarity_residual(const CMat& a, const Mat& zr, const Mat& zi, const CMat& h) {
  const int n = a.n;
  double worst = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      cplx s = 0;
      for (int k = 0; k < n; ++k) s += a(i, k) * cplx(zr(k, j), zi(k, j)) - cplx(zr(i, k), zi(i, k)) * h(k, j);
      worst = std::max(worst, std::abs(s));
    }
  return worst / (std::max(cmax_abs(a), 1e-300) * std::max(n, 1));
}

}  // namespace

TEST(EispackCbal, PartCases) {
  int low = -5, igh = -5;
  double scale[6] = {};
  CBAL(0, nullptr, nullptr, low, igh, scale);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(igh, 0);
  double ar = 3, ai = -1;
  CBAL(1, &ar, &ai, low, igh, scale);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(igh, 1);
  EXPECT_EQ(scale[0], 1.0);
  // Upper triangular: everything isolated, nothing moved.
  CMat t = upper_triangular(5, 3), t0 = t;
  CBAL(5, t.re.data(), t.im.data(), low, igh, scale);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(igh, 1);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(scale[j], j + 1.0);
  EXPECT_EQ(t.re.v, t0.re.v);
  EXPECT_EQ(t.im.v, t0.im.v);
  // Last row zero left of the diagonal (a purely imaginary element counts).
  CMat a = random_cmat(4, 5);
  for (int j = 0; j < 3; ++j) a.set(3, j, 0.0);
  a.set(0, 3, {0.0, 1.0});
  CBAL(4, a.re.data(), a.im.data(), low, igh, scale);
  EXPECT_EQ(scale[3], 4.0);
  EXPECT_LE(igh, 3);
  // First column zero below the diagonal, no isolating row.
  CMat b = random_cmat(4, 6);
  for (int i = 1; i < 4; ++i) b.set(i, 0, 0.0);
  CBAL(4, b.re.data(), b.im.data(), low, igh, scale);
  EXPECT_EQ(scale[0], 1.0);
  EXPECT_GE(low, 2);
  EXPECT_EQ(igh, 4);
  // Norms already close: one sweep, nothing scaled.
  CMat c(3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) c.set(i, j, {1.0, (i + j) % 2 ? 1.0 : -1.0});
  const CMat c0 = c;
  CBAL(3, c.re.data(), c.im.data(), low, igh, scale);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(igh, 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(scale[j], 1.0);
  EXPECT_EQ(c.re.v, c0.re.v);
  // A badly scaled matrix is scaled by powers of 16 and its norm drops.
  CMat g = random_cmat(6, 8);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) g.set(i, j, g(i, j) * std::pow(10.0, 1.5 * (i - j)));
  const double before = cmax_abs(g);
  CBAL(6, g.re.data(), g.im.data(), low, igh, scale);
  EXPECT_LT(cmax_abs(g), before);
  for (int j = low - 1; j < igh; ++j) {
    const double e = std::log2(scale[j]) / 4.0;
    EXPECT_EQ(e, std::round(e)) << scale[j];
  }
  // CBABK2 with m = 0 changes nothing.
  double zr = 2, zi = 3;
  CBABK2(6, low, igh, scale, 0, &zr, &zi);
  EXPECT_EQ(zr, 2.0);
}

// Infinite or NaN elements: balancing ends (it used to loop for ever on an
// infinite element) and leaves such rows unscaled.
TEST(EispackCbal, NonFiniteElementsTerminate) {
  for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
    CMat a = random_cmat(4, 9);
    a.re(1, 2) = bad;
    a.im(3, 0) = 1e-30;
    int low = 0, igh = 0;
    double scale[4];
    CBAL(4, a.re.data(), a.im.data(), low, igh, scale);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(igh, 4);
    // The drivers end as well, with an error or with non-finite values.
    CMat b = random_cmat(4, 9);
    b.im(2, 1) = bad;
    std::vector<double> wr(4), wi(4);
    Mat zr(4, 4), zi(4, 4);
    int ierr = 0;
    reset_error_state();
    CG_QR(4, b.re.data(), b.im.data(), wr.data(), wi.data(), true, zr.data(), zi.data(), ierr);
    b = random_cmat(4, 9);
    b.im(2, 1) = bad;
    CG_LR(4, b.re.data(), b.im.data(), wr.data(), wi.data(), false, zr.data(), zi.data(), ierr);
    SUCCEED();
  }
}

TEST(EispackHessenberg, ReductionsAndBackTransformations) {
  for (int n : {1, 2, 3, 6, 17, 40}) {
    const CMat a = random_cmat(n, 40 + n);
    // CORTH / CORTB: Q unitary and A Q = Q H.
    CMat h = a;
    std::vector<double> ortr(n, 9.0), orti(n, 9.0);
    CORTH(n, 1, n, h.re.data(), h.im.data(), ortr.data(), orti.data());
    Mat qr = identity(n), qi(n, n);
    CORTB(n, 1, n, h.re.data(), h.im.data(), ortr.data(), orti.data(), n, qr.data(), qi.data());
    EXPECT_LE(corthonormality(qr, qi, n), 1e-14 * n) << n;
    EXPECT_LE(similarity_residual(a, qr, qi, hessenberg_part(h)), 1e-15) << n;
    // COMHES / COMBAK: A Z = Z H with the elementary transformation.
    CMat e = a;
    std::vector<int> piv(n, 0);
    COMHES(n, 1, n, e.re.data(), e.im.data(), piv.data());
    Mat zr = identity(n), zi(n, n);
    COMBAK(n, 1, n, e.re.data(), e.im.data(), piv.data(), n, zr.data(), zi.data());
    EXPECT_LE(similarity_residual(a, zr, zi, hessenberg_part(e)), 1e-15) << n;
    for (int m = 2; m <= n - 1; ++m) {
      EXPECT_GE(piv[m - 1], m);
      EXPECT_LE(piv[m - 1], n);
    }
  }
  // igh - low < 2: nothing touched.
  CMat a = random_cmat(3, 1), a0 = a;
  std::vector<double> o(3, 7.0);
  std::vector<int> piv(3, -4);
  CORTH(3, 2, 3, a.re.data(), a.im.data(), o.data(), o.data());
  COMHES(3, 2, 3, a.re.data(), a.im.data(), piv.data());
  EXPECT_EQ(a.re.v, a0.re.v);
  EXPECT_EQ(o, std::vector<double>(3, 7.0));
  EXPECT_EQ(piv, std::vector<int>(3, -4));
  // The f = 0 branch of CORTH: element (2, 1) zero, (3, 1) non-zero.
  CMat b(3);
  b.set(2, 0, {3.0, 4.0});
  b.set(0, 0, 1.0);
  double br[3], bi[3];
  CORTH(3, 1, 3, b.re.data(), b.im.data(), br, bi);
  EXPECT_NEAR(b.re(1, 0), -5.0, 1e-15);
  EXPECT_EQ(b.im(1, 0), 0.0);
  // COMHES takes the first of equal |Re| + |Im| and not the larger modulus.
  CMat c(4);
  c.set(1, 0, {1.0, 1.0});
  c.set(2, 0, {2.0, 0.0});
  c.set(3, 0, {1.5, 0.0});
  int pc[4] = {0, 0, 0, 0};
  COMHES(4, 1, 4, c.re.data(), c.im.data(), pc);
  EXPECT_EQ(pc[1], 2);
}

// The QR and LR routines on special Hessenberg matrices.
TEST(EispackComqrComlr, SpecialMatrices) {
  using Fn = void (*)(int, int, int, double*, double*, double*, double*, int&);
  for (Fn fn : {static_cast<Fn>(COMQR), static_cast<Fn>(COMLR)}) {
    int ierr = -1;
    double wr = 9, wi = 9;
    fn(0, 1, 0, nullptr, nullptr, &wr, &wi, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(wr, 9.0);
    // Triangular: the diagonal exactly.
    CMat t = upper_triangular(6, 12);
    const CMat t0 = t;
    std::vector<double> w1(6), w2(6);
    fn(6, 1, 6, t.re.data(), t.im.data(), w1.data(), w2.data(), ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(w1[i], t0.re(i, i));
      EXPECT_EQ(w2[i], t0.im(i, i));
    }
  }
  // With vectors: zero matrix gives the identity, triangular with repeated
  // eigenvalues gives finite vectors.
  for (bool lr : {false, true}) {
    CMat z(4);
    std::vector<double> wr(5), wi(5), o(5, 0.0);
    std::vector<int> piv(5, 0);
    Mat vr(4, 4, 5.0), vi(4, 4, 5.0), ur(5, 5), ui(5, 5);
    int ierr = -1;
    if (lr)
      COMLR2(4, 1, 4, piv.data(), z.re.data(), z.im.data(), wr.data(), wi.data(), vr.data(), vi.data(), ierr);
    else
      COMQR2(4, 1, 4, o.data(), o.data(), z.re.data(), z.im.data(), wr.data(), wi.data(), vr.data(), vi.data(),
             ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(vr.v, identity(4).v);
    EXPECT_EQ(max_abs(vi), 0.0);
    CMat t = upper_triangular(5, 2);
    t.set(3, 3, t(0, 0));
    const CMat t0 = t;
    if (lr)
      COMLR2(5, 1, 5, piv.data(), t.re.data(), t.im.data(), wr.data(), wi.data(), ur.data(), ui.data(), ierr);
    else
      COMQR2(5, 1, 5, o.data(), o.data(), t.re.data(), t.im.data(), wr.data(), wi.data(), ur.data(), ui.data(),
             ierr);
    EXPECT_EQ(ierr, 0);
    std::vector<cplx> w(5);
    for (int i = 0; i < 5; ++i) w[i] = {wr[i], wi[i]};
    EXPECT_TRUE(std::all_of(ur.v.begin(), ur.v.end(), [](double x) { return std::isfinite(x); }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w[i], t0(i, i));
    EXPECT_LE(cresidual(t0, w, ur, ui, 5), 1e-15);
  }
}

// A 2 x 2 block that never converges (a NaN subdiagonal) takes the
// exceptional shifts at en = 2 and must not read outside the matrix; the
// budget then runs out with ierr = 2.  Run under the address sanitizer this
// catches a read of column 0.
TEST(EispackComqrComlr, ExceptionalShiftAtOrderTwo) {
  for (int variant = 0; variant < 4; ++variant) {
    std::vector<double> hr = {1.0, std::nan(""), 2.0, 3.0}, hi = {0.5, 0.0, 0.25, -1.0};
    std::vector<double> wr(2), wi(2), zr(4), zi(4), o(2, 0.0);
    std::vector<int> piv(2, 0);
    int ierr = 0;
    switch (variant) {
      case 0: COMQR(2, 1, 2, hr.data(), hi.data(), wr.data(), wi.data(), ierr); break;
      case 1: COMLR(2, 1, 2, hr.data(), hi.data(), wr.data(), wi.data(), ierr); break;
      case 2:
        COMQR2(2, 1, 2, o.data(), o.data(), hr.data(), hi.data(), wr.data(), wi.data(), zr.data(), zi.data(), ierr);
        break;
      case 3:
        COMLR2(2, 1, 2, piv.data(), hr.data(), hi.data(), wr.data(), wi.data(), zr.data(), zi.data(), ierr);
        break;
    }
    EXPECT_EQ(ierr, 2) << variant;
  }
}

// Both drivers against zgeev on the kinds of matrix, orders 1 to 200.
TEST(EispackCg, AgainstLapack) {
  const Driver drivers[] = {CG_QR, CG_LR};
  for (GenKind kind : kGenKinds)
    for (int n : sweep_sizes()) {
      if (kind == GenKind::Defective && n > 50) continue;  // eigenvalues of Jordan blocks are ill-posed
      const CMat a = gen_case(kind, n, 300 + n);
      const auto ref = lapack_cgeev(a);
      const double an = std::max(cmax_abs(a), 1e-300);
      for (int d = 0; d < 2; ++d) {
        const std::string what = std::string(d ? "CG_LR " : "CG_QR ") + gen_name(kind) + " n=" + std::to_string(n);
        CMat b = a;
        std::vector<double> wr(n), wi(n);
        Mat zr(n, n), zi(n, n);
        int ierr = -1;
        drivers[d](n, b.re.data(), b.im.data(), wr.data(), wi.data(), true, zr.data(), zi.data(), ierr);
        ASSERT_EQ(ierr, 0) << what;
        std::vector<cplx> w(n);
        for (int i = 0; i < n; ++i) w[i] = {wr[i], wi[i]};
        // Eigenvalues only agree with those computed with vectors.
        b = a;
        std::vector<double> vr(n), vi(n);
        Mat ur(n, n, 3.0), ui(n, n, 4.0);
        drivers[d](n, b.re.data(), b.im.data(), vr.data(), vi.data(), false, ur.data(), ui.data(), ierr);
        ASSERT_EQ(ierr, 0) << what;
        EXPECT_TRUE(std::all_of(ur.v.begin(), ur.v.end(), [](double x) { return x == 3.0; }));
        EXPECT_TRUE(std::all_of(ui.v.begin(), ui.v.end(), [](double x) { return x == 4.0; }));
        std::vector<cplx> w0(n);
        for (int i = 0; i < n; ++i) w0[i] = {vr[i], vi[i]};
        const double tol = (kind == GenKind::Defective ? 1e-4 : 1e-10 * n) * an;
        expect_same_spectrum(w, ref, tol, what);
        expect_same_spectrum(w0, ref, tol, what + " values only");
        // The elementary transformations of the LR route let the triangular
        // form grow with the order (entries of 1e6 at order 100 for random
        // matrices), and the vectors lose accuracy with it; their residual is
        // checked on small orders only.
        const bool check = d == 0 || n <= 16;
        if (check && kind != GenKind::Defective) {
          EXPECT_LE(cresidual(a, w, zr, zi, n), 1e-13) << what;
        } else if (check) {
          EXPECT_LE(cresidual(a, w, zr, zi, n), 1e-7) << what;
        }
      }
    }
}

TEST(EispackCg, EdgeCasesAndFailure) {
  const Driver drivers[] = {CG_QR, CG_LR};
  const char* mess[2][2] = {{" CG_QR - Fatal error!: Nonzero error return from COMQR.",
                             " CG_QR - Fatal error!: Nonzero error return from COMQR2."},
                            {" CG_LR - Fatal error!: Nonzero error return from COMLR.",
                             " CG_LR - Fatal error!: Nonzero error return from COMLR2."}};
  for (int d = 0; d < 2; ++d) {
    reset_error_state();
    int ierr = -1;
    drivers[d](0, nullptr, nullptr, nullptr, nullptr, true, nullptr, nullptr, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(err_eispack);
    double ar = 2, ai = -3, wr = 0, wi = 0, zr = 9, zi = 9;
    drivers[d](1, &ar, &ai, &wr, &wi, true, &zr, &zi, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(wr, 2.0);
    EXPECT_EQ(wi, -3.0);
    EXPECT_EQ(zr, 1.0);
    EXPECT_EQ(zi, 0.0);
    // Diagonal: each eigenvalue at its own index.
    CMat g(4);
    for (int i = 0; i < 4; ++i) g.set(i, i, {1.0 + i, -0.5 * i});
    std::vector<double> w1(4), w2(4);
    Mat vr(4, 4), vi(4, 4, 1.0);
    drivers[d](4, g.re.data(), g.im.data(), w1.data(), w2.data(), true, vr.data(), vi.data(), ierr);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(w1[i], 1.0 + i);
      EXPECT_EQ(w2[i], -0.5 * i);
    }
    if (d == 1) {
      EXPECT_EQ(vr.v, identity(4).v);
      EXPECT_EQ(max_abs(vi), 0.0);
    }
    // Close eigenvalues of a triangular matrix: the overflow control of the
    // back-substitution scales the vector of an isolated root, its diagonal
    // element included.
    {
      CMat t(2);
      t.set(0, 1, 1.0);
      t.set(1, 1, 1e-9);
      CMat t0 = t;
      std::vector<double> tr(2), ti(2);
      Mat yr(2, 2), yi(2, 2);
      drivers[d](2, t.re.data(), t.im.data(), tr.data(), ti.data(), true, yr.data(), yi.data(), ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_LE(cresidual(t0, {{tr[0], ti[0]}, {tr[1], ti[1]}}, yr, yi, 2), 1e-16);
      EXPECT_NEAR(yr(1, 1) / yr(0, 1), 1e-9, 1e-24);
    }
    // Failure (a NaN never converges): fixed message, vectors left alone
    // without matz.
    for (bool matz : {false, true}) {
      reset_error_state();
      CMat b = random_cmat(5, 11);
      b.re(3, 1) = std::nan("");
      std::vector<double> xr(5), xi(5);
      Mat sr(5, 5, 7.0), si(5, 5, 8.0);
      drivers[d](5, b.re.data(), b.im.data(), xr.data(), xi.data(), matz, sr.data(), si.data(), ierr);
      EXPECT_GT(ierr, 0);
      EXPECT_TRUE(err_eispack);
      EXPECT_EQ(err_eispack_mess.tstr(), mess[d][matz]);
      EXPECT_EQ(std::string(err_eispack_mess.view()).size(), 150u);
      if (!matz) {
        EXPECT_TRUE(std::all_of(sr.v.begin(), sr.v.end(), [](double x) { return x == 7.0; }));
      }
      // A later success leaves the state in place.
      double cr = 1, ci = 0, cw = 0, cv = 0;
      drivers[d](1, &cr, &ci, &cw, &cv, false, nullptr, nullptr, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_TRUE(err_eispack);
      EXPECT_EQ(err_eispack_mess.tstr(), mess[d][matz]);
    }
  }
}

TEST(EispackCg, ThreadCountsAgree) {
  const int n = kSanitized ? 30 : 300;
  const CMat a = random_cmat(n, 5);
  std::vector<cplx> w[2];
  const int saved = omp_get_max_threads();
  for (int t = 0; t < 2; ++t) {
    omp_set_num_threads(t ? 4 : 1);
    CMat b = a;
    std::vector<double> wr(n), wi(n);
    Mat zr(n, n), zi(n, n);
    int ierr = 0;
    CG_QR(n, b.re.data(), b.im.data(), wr.data(), wi.data(), true, zr.data(), zi.data(), ierr);
    ASSERT_EQ(ierr, 0);
    for (int i = 0; i < n; ++i) w[t].push_back({wr[i], wi[i]});
    EXPECT_LE(cresidual(a, w[t], zr, zi, n), 1e-13);
  }
  omp_set_num_threads(saved);
  expect_same_spectrum(w[1], w[0], 1e-11 * n, "threads");
}

TEST(EispackCinvit, SelectedVectors) {
  for (int n : {1, 3, 8, 25, 60}) {
    const CMat a = random_cmat(n, 70 + n);
    CMat h = a;
    std::vector<double> ortr(n), orti(n);
    CORTH(n, 1, n, h.re.data(), h.im.data(), ortr.data(), orti.data());
    const CMat hess = hessenberg_part(h);
    CMat t = hess;
    std::vector<double> wr(n), wi(n);
    int ierr = -1;
    COMQR(n, 1, n, t.re.data(), t.im.data(), wr.data(), wi.data(), ierr);
    ASSERT_EQ(ierr, 0);
    std::unique_ptr<bool[]> sel(new bool[n]);
    int want = 0;
    for (int k = 0; k < n; ++k) want += (sel[k] = (k % 2 == 0));
    Mat zr(n, want, 5.0), zi(n, want, 5.0);
    int m = -1;
    CINVIT(n, hess.re.data(), hess.im.data(), wr.data(), wi.data(), sel.get(), want, m, zr.data(), zi.data(), ierr);
    EXPECT_EQ(ierr, 0) << n;
    ASSERT_EQ(m, want);
    std::vector<cplx> w;
    for (int k = 0; k < n; ++k)
      if (sel[k]) w.push_back({wr[k], wi[k]});
    EXPECT_LE(cresidual(hess, w, zr, zi, m), 1e-13) << n;
    // Largest component 1; and CORTB takes them back to vectors of a.
    for (int j = 0; j < m; ++j) {
      double big = 0;
      for (int i = 0; i < n; ++i) big = std::max(big, std::abs(cplx(zr(i, j), zi(i, j))));
      EXPECT_NEAR(big, 1.0, 1e-15);
    }
    CORTB(n, 1, n, h.re.data(), h.im.data(), ortr.data(), orti.data(), m, zr.data(), zi.data());
    EXPECT_LE(cresidual(a, w, zr, zi, m), 1e-13) << n;
  }
}

TEST(EispackCinvit, PartCases) {
  // n = 1 with the exact eigenvalue.
  double ar = 2.5, ai = -1, wr = 2.5, wi = -1, zr = 0, zi = 0;
  bool sel1[1] = {true};
  int m = -1, ierr = -1;
  CINVIT(1, &ar, &ai, &wr, &wi, sel1, 1, m, &zr, &zi, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(zr, 1.0);
  EXPECT_EQ(zi, 0.0);
  // Nothing flagged.
  bool none[1] = {false};
  CINVIT(1, &ar, &ai, &wr, &wi, none, 1, m, &zr, &zi, ierr);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(ierr, 0);
  // Zero matrix of order 3 with all three (equal) eigenvalues flagged: the
  // later ones are pulled apart by multiples of tiny = 2^-52.
  CMat z(3);
  std::vector<double> w1(3, 0.0), w2(3, 0.0);
  bool sel[3] = {true, true, true};
  Mat vr(3, 3), vi(3, 3);
  CINVIT(3, z.re.data(), z.im.data(), w1.data(), w2.data(), sel, 3, m, vr.data(), vi.data(), ierr);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(w1[0], 0.0);
  EXPECT_GE(w1[1], EPSILON);
  EXPECT_GT(w1[2], w1[1]);
  for (int j = 0; j < 3; ++j) {
    double big = 0;
    for (int i = 0; i < 3; ++i) big = std::max(big, std::abs(cplx(vr(i, j), vi(i, j))));
    EXPECT_DOUBLE_EQ(big, 1.0);
  }
  // Too few columns: ierr = -(2n + 1), m = mm.
  std::vector<double> x1(3, 0.0), x2(3, 0.0);
  CINVIT(3, z.re.data(), z.im.data(), x1.data(), x2.data(), sel, 2, m, vr.data(), vi.data(), ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_EQ(m, 2);
  // A split matrix: vectors of the leading block are zero below it.
  CMat s = random_cmat(4, 3);
  for (int j = 0; j < 4; ++j)
    for (int i = j + 2; i < 4; ++i) s.set(i, j, 0.0);
  s.set(2, 1, 0.0);
  CMat s2 = s;
  std::vector<double> sr(4), si(4);
  COMQR(4, 1, 4, s2.re.data(), s2.im.data(), sr.data(), si.data(), ierr);
  // The eigenvalues at positions 1 and 2 belong to the leading 2 x 2 block.
  bool sel2[4] = {true, true, false, false};
  Mat tr(4, 2), ti(4, 2);
  CINVIT(4, s.re.data(), s.im.data(), sr.data(), si.data(), sel2, 2, m, tr.data(), ti.data(), ierr);
  EXPECT_EQ(ierr, 0);
  for (int j = 0; j < 2; ++j)
    for (int i = 2; i < 4; ++i) {
      EXPECT_EQ(tr(i, j), 0.0);
      EXPECT_EQ(ti(i, j), 0.0);
    }
}
