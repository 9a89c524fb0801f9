/*
 * Tests the real general eigenvalue chain stage by stage: balancing, Hessenberg reduction, QR
 * iteration, inverse iteration and the complete drivers. Small cases pin exact values that can be
 * worked out by hand, and larger ones check identities such as A Q = Q H or compare the spectrum
 * with LAPACK. Most routines overwrite their input, so the tests keep the original matrix and
 * measure residuals against it. One test also runs large orders with one and four threads and
 * demands identical bits. Arrays are column-major, while low, igh and the pivot indices count from
 * 1.
 */
#include <omp.h>

#include <complex>

#include "eispack_test_util.h"

using namespace BRTL_EISPACK;

namespace {

// max over eigenpairs of |A x - lambda x| / (|A| |x|), in the layout of HQR2.
double general_residual(const Mat& a, const std::vector<double>& wr, const std::vector<double>& wi,
                        const Mat& z) {
  const int n = a.rows;
  // The floor keeps the later division defined when the matrix is zero.
  const double an = std::max(max_abs(a), 1e-300);
  double worst = 0;
  for (int j = 0; j < n; ++j) {
    // A complex pair is checked once, through its positive member: columns j and j + 1 hold the
    // real and imaginary parts of that vector. The conjugate would give the same residual.
    if (wi[j] < 0) continue;
    std::vector<std::complex<double>> x(n);
    for (int i = 0; i < n; ++i) x[i] = {z(i, j), wi[j] > 0 ? z(i, j + 1) : 0.0};
    double xn = 0;
    for (auto c : x) xn = std::max(xn, std::abs(c));
    // A zero vector satisfies A x = lambda x trivially, so it is turned into a value that fails
    // every limit used here.
    if (xn == 0) return 1e300;
    const std::complex<double> lam(wr[j], wi[j]);
    for (int i = 0; i < n; ++i) {
      std::complex<double> s = -lam * x[i];
      for (int k = 0; k < n; ++k) s += a(i, k) * x[k];
      worst = std::max(worst, std::abs(s) / (an * xn * n));
    }
  }
  return worst;
}

std::vector<std::complex<double>> spectrum(const std::vector<double>& wr, const std::vector<double>& wi) {
  std::vector<std::complex<double>> v;
  for (std::size_t i = 0; i < wr.size(); ++i) v.push_back({wr[i], wi[i]});
  return v;
}

// The kinds differ in how hard the eigenvalues are to find: Defective lacks a full set of
// eigenvectors, Repeated has multiple eigenvalues but a full set, and Triangular shows its
// eigenvalues on the diagonal.
enum class GenKind { Random, Graded, Defective, Repeated, Triangular };

Mat gen_case(GenKind k, int n, unsigned seed) {
  switch (k) {
    case GenKind::Random:
      return random_matrix(n, n, seed);
    case GenKind::Graded:
      return graded(random_matrix(n, n, seed), 10.0);
    case GenKind::Defective: {
      // S J S^-1 with J a chain of 2 x 2 Jordan blocks (eigenvalues 1, 2, ...).
      Mat j(n, n);
      for (int i = 0; i < n; ++i) {
        // Integer division pairs the rows: i = 0 and 1 give 1, i = 2 and 3 give 2. The coupling 1
        // is set only at odd i, so an odd order ends in a single 1 x 1 block.
        j(i, i) = 1.0 + i / 2;
        if (i % 2 == 1) j(i - 1, i) = 1.0;
      }
      Mat q = random_orthogonal(n, seed);
      // S is orthogonal, so its transpose serves as the inverse and the similarity adds no
      // ill-conditioning of its own.
      return matmul(q, matmul(j, transpose(q)));
    }
    case GenKind::Repeated: {
      Mat q = random_orthogonal(n, seed), d(n, n);
      // Order 5 gives -1 three times and 2 twice. Q D Q^T is symmetric up to rounding, so the
      // repeated values still have independent vectors.
      for (int i = 0; i < n; ++i) d(i, i) = (i % 2) ? 2.0 : -1.0;
      return matmul(q, matmul(d, transpose(q)));
    }
    case GenKind::Triangular: {
      Mat a = random_matrix(n, n, seed);
      for (int j = 0; j < n; ++j)
        for (int i = j + 1; i < n; ++i) a(i, j) = 0.0;
      return a;
    }
  }
  return Mat(n, n);
}

}  // namespace

// BALANC returns the block low..igh that could not be isolated. Inside it scale holds scaling
// factors; outside it scale holds the index of the row and column exchanged with that position.
TEST(EispackBalanc, PartCases) {
  int low = 0, igh = 0;
  {
    double a[1] = {5}, scale[1];
    BALANC(1, a, low, igh, scale);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(igh, 1);
    EXPECT_EQ(scale[0], 1.0);
    EXPECT_EQ(a[0], 5.0);
  }
  {
    // Upper triangular: every row isolates, no exchange.
    Mat a = gen_case(GenKind::Triangular, 4, 3), a0 = a;
    double scale[4];
    BALANC(4, a.data(), low, igh, scale);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(igh, 1);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(scale[j], j + 1.0);
    EXPECT_EQ(a.v, a0.v);
  }
  {
    // Lower triangular (rows (1,0,0), (2,3,0), (4,5,6)).
    double a[9] = {1, 2, 4, 0, 3, 5, 0, 0, 6}, scale[3];
    BALANC(3, a, low, igh, scale);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(igh, 1);
    EXPECT_EQ(scale[0], 1.0);
    EXPECT_EQ(scale[1], 2.0);
    EXPECT_EQ(scale[2], 1.0);
    const double want[9] = {6, 0, 0, 5, 3, 0, 4, 2, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], want[i]) << i;
  }
  {
    // The rows are (1, 1e4) and (1e-4, 1). With D = diag(4096, 1), the upper entry becomes 10000 /
    // 4096 = 2.44140625 and the lower one 1e-4 * 4096 = 0.4096. The factor is a power of two, so
    // scaling adds no rounding error, and the diagonal is unaffected.
    double a[4] = {1, 1e-4, 1e4, 1}, scale[2];
    BALANC(2, a, low, igh, scale);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(igh, 2);
    EXPECT_EQ(scale[0], 4096.0);
    EXPECT_EQ(scale[1], 1.0);
    EXPECT_EQ(a[2], 2.44140625);
    EXPECT_DOUBLE_EQ(a[1], 0.4096);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[3], 1.0);
  }
  {
    // The off-diagonal entries 2 and 3 are already of similar size, so both factors stay 1.
    double a[4] = {1, 3, 2, 4}, scale[2];
    BALANC(2, a, low, igh, scale);
    EXPECT_EQ(scale[0], 1.0);
    EXPECT_EQ(scale[1], 1.0);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[2], 2.0);
  }
  {
    // n < 1 returns instead of looping; infinite entries do not hang the
    // scaling sweep.
    BALANC(0, nullptr, low, igh, nullptr);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(igh, 0);
    const double inf = std::numeric_limits<double>::infinity();
    double a[4] = {1, inf, 2, 1}, scale[2];
    BALANC(2, a, low, igh, scale);
    EXPECT_EQ(igh, 2);
  }
  {
    // BALBAK undoes the balancing: A P D = P D B for the balanced B.
    const int n = 6;
    Mat a0 = graded(random_matrix(n, n, 9), 8.0);
    a0(4, 0) = a0(4, 1) = a0(4, 2) = a0(4, 3) = a0(4, 5) = 0.0;  // row 5 isolates
    Mat a = a0, pd = identity(n);
    std::vector<double> scale(n);
    BALANC(n, a.data(), low, igh, scale.data());
    EXPECT_LT(igh, n);
    Mat keep = pd;
    // Zero columns must leave the matrix alone. The next call, on all n columns of the identity,
    // builds P D explicitly.
    BALBAK(n, low, igh, scale.data(), 0, keep.data());
    EXPECT_EQ(keep.v, pd.v);
    BALBAK(n, low, igh, scale.data(), n, pd.data());
    // Comparing A P D with P D B avoids inverting P D. The tolerance follows the size of the
    // product because the graded matrix spans many magnitudes.
    Mat lhs = matmul(a0, pd), rhs = matmul(pd, a);
    for (std::size_t i = 0; i < lhs.v.size(); ++i) EXPECT_NEAR(lhs.v[i], rhs.v[i], 1e-12 * max_abs(lhs));
  }
}

TEST(EispackHessenberg, Reductions) {
  {
    // Column 1 holds 4 and 7 below the diagonal, with norm sqrt(16 + 49) = sqrt(65). The reflector
    // puts -sqrt(65) on the subdiagonal, its leading component 4 + sqrt(65) goes to ort[1], and
    // the 7 stays in a[2] as the rest of the vector. A similarity keeps the trace 1 + 5 + 10 = 16.
    double a[9] = {1, 4, 7, 2, 5, 8, 3, 6, 10}, ort[3];
    ORTHES(3, 1, 3, a, ort);
    EXPECT_NEAR(a[1], -std::sqrt(65.0), 1e-14);
    EXPECT_EQ(a[2], 7.0);
    EXPECT_NEAR(ort[1], 4 + std::sqrt(65.0), 1e-14);
    EXPECT_NEAR(a[0] + a[4] + a[8], 16.0, 1e-13);
    double b[9] = {1, 4, 7, 2, 5, 8, 3, 6, 10};
    int piv[3] = {9, 9, 9};
    // The pivot is the larger of 4 and 7, so rows 2 and 3 change places and piv[1] = 3. The
    // multiplier 4 / 7 is stored where the zero was created, and the unused piv[0] is cleared from
    // 9.
    ELMHES(3, 1, 3, b, piv);
    EXPECT_EQ(piv[1], 3);
    EXPECT_EQ(piv[0], 0);
    EXPECT_EQ(b[2], 4.0 / 7.0);
  }
  {
    // Pivot ties: the first row wins.
    double a[9] = {1, 2, -2, 1, 1, 1, 1, 1, 1};
    int piv[3];
    ELMHES(3, 1, 3, a, piv);
    EXPECT_EQ(piv[1], 2);
  }
  // Orders 1 and 2 have nothing below the subdiagonal, so they cover the case of no reduction
  // step.
  for (int n : {1, 2, 3, 8, 40}) {
    const Mat a0 = random_matrix(n, n, 20u + n);
    Mat a = a0, q(n, n);
    std::vector<double> ort(n);
    ORTHES(n, 1, n, a.data(), ort.data());
    const std::vector<double> ort0 = ort;  // ORTRAN uses ort as scratch
    ORTRAN(n, 1, n, a.data(), ort.data(), q.data());
    EXPECT_LT(orthonormality(q, n), 1e-13);
    Mat h = matmul(transpose(q), matmul(a0, q));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Below the subdiagonal a still stores reflector components, not matrix entries, so zero
        // is expected there instead of a(i, j).
        const double want = (i <= j + 1) ? a(i, j) : 0.0;
        EXPECT_NEAR(h(i, j), want, 1e-13 * n) << n;
      }
    // ORTBAK on the identity gives the same Q.
    Mat q2 = identity(n);
    ort = ort0;
    ORTBAK(n, 1, n, a.data(), ort.data(), n, q2.data());
    for (std::size_t i = 0; i < q.v.size(); ++i) EXPECT_NEAR(q.v[i], q2.v[i], 1e-15);
    // Elementary reduction: T^-1 A T is the Hessenberg part.
    Mat b = a0, t(n, n);
    std::vector<int> piv(n);
    ELMHES(n, 1, n, b.data(), piv.data());
    ELTRAN(n, 1, n, b.data(), piv.data(), t.data());
    // A T = T H is tested in place of T^-1 A T = H, so T need not be inverted. As above, the
    // multipliers stored in b are masked to zero when H is formed.
    Mat at = matmul(a0, t);
    Mat th(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) th(i, j) = (i <= j + 1) ? b(i, j) : 0.0;
    Mat tth = matmul(t, th);
    for (std::size_t i = 0; i < at.v.size(); ++i) EXPECT_NEAR(at.v[i], tth.v[i], 1e-12 * n);
    Mat t2 = identity(n);
    ELMBAK(n, 1, n, b.data(), piv.data(), n, t2.data());
    for (std::size_t i = 0; i < t.v.size(); ++i) EXPECT_NEAR(t.v[i], t2.v[i], 1e-14);
  }
}

TEST(EispackHqr, PartCases) {
  int ierr = -1;
  {
    // HQR2 multiplies its vectors into the z passed in, so starting from the identity yields the
    // vectors of h itself. The rows are (1, 2) and (0, 3): for eigenvalue 3, -2 x1 + 2 x2 = 0
    // gives (1, 1).
    double h[4] = {1, 0, 2, 3}, z[4] = {1, 0, 0, 1}, wr[2], wi[2];
    HQR2(2, 1, 2, h, wr, wi, z, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(wr[0], 1.0);
    EXPECT_EQ(wr[1], 3.0);
    EXPECT_EQ(wi[0], 0.0);
    const double want[4] = {1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(z[i], want[i]);
  }
  {
    // The rows are (0, -1) and (1, 0), with eigenvalues +i and -i, positive part first. The two
    // columns form x = (-1, i), and both H x and i x equal (-i, -1).
    double h[4] = {0, 1, -1, 0}, z[4] = {1, 0, 0, 1}, wr[2], wi[2];
    HQR2(2, 1, 2, h, wr, wi, z, ierr);
    EXPECT_EQ(wr[0], 0.0);
    EXPECT_EQ(wr[1], 0.0);
    EXPECT_EQ(wi[0], 1.0);
    EXPECT_EQ(wi[1], -1.0);
    const double want[4] = {-1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(z[i], want[i]);
  }
  {
    // A single Jordan block for the double eigenvalue 2. The pair must stay real and exact, not
    // split into a slightly complex one.
    double h[4] = {2, 1, 0, 2}, wr[2], wi[2];
    HQR(2, 1, 2, h, wr, wi, ierr);
    EXPECT_EQ(wr[0], 2.0);
    EXPECT_EQ(wr[1], 2.0);
    EXPECT_EQ(wi[0], 0.0);
  }
  {
    double h[9] = {}, z[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, wr[3], wi[3];
    HQR2(3, 1, 3, h, wr, wi, z, ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wr[i], 0.0);
    EXPECT_EQ(z[0], 1.0);
    EXPECT_EQ(z[1], 0.0);
  }
  {
    // z comes back as 2.5, so HQR2 does not normalise at order 1; the full drivers below return 1
    // because they build the transformation themselves.
    double h[1] = {7}, z[1] = {2.5}, wr[1], wi[1];
    HQR2(1, 1, 1, h, wr, wi, z, ierr);
    EXPECT_EQ(wr[0], 7.0);
    EXPECT_EQ(z[0], 2.5);
  }
}

TEST(EispackRg, PartCases) {
  int ierr = -1;
  for (auto driver : {RG_ORT, RG_ELM}) {
    {
      double a[1] = {-3}, wr[1], wi[1], z[1] = {0};
      driver(1, a, wr, wi, true, z, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(wr[0], -3.0);
      EXPECT_EQ(wi[0], 0.0);
      EXPECT_EQ(z[0], 1.0);
    }
    {
      // The eigenvalues are expected in diagonal position, and the checks are exact because a
      // diagonal matrix needs no reduction or rotation.
      double a[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3}, wr[3], wi[3], z[9];
      driver(3, a, wr, wi, true, z, ierr);
      EXPECT_EQ(wr[0], 1.0);
      EXPECT_EQ(wr[1], 2.0);
      EXPECT_EQ(wr[2], 3.0);
      const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      for (int i = 0; i < 9; ++i) EXPECT_EQ(z[i], id[i]);
    }
    {
      // The rotation by 90 degrees about the third axis: the invariant
      // direction is column 3 with eigenvalue 1.
      double a[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, wr[3], wi[3], z[9];
      driver(3, a, wr, wi, true, z, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(wr[0], 0.0);
      EXPECT_EQ(wr[1], 0.0);
      EXPECT_EQ(wr[2], 1.0);
      EXPECT_EQ(wi[0], 1.0);
      EXPECT_EQ(wi[1], -1.0);
      EXPECT_EQ(wi[2], 0.0);
      EXPECT_EQ(z[6], 0.0);
      EXPECT_EQ(z[7], 0.0);
      EXPECT_EQ(z[8], 1.0);
    }
    {
      // matz false: z is not written.
      double a[4] = {1, 2, 3, 4}, wr[2], wi[2], z[4] = {9, 9, 9, 9};
      driver(2, a, wr, wi, false, z, ierr);
      for (double v : z) EXPECT_EQ(v, 9.0);
    }
  }
}

TEST(EispackRg, AgainstLapack) {
  // kinds and names are read with the same index ki, so a new kind has to be added to both in the
  // same place and the loop limit 5 raised.
  const GenKind kinds[] = {GenKind::Random, GenKind::Graded, GenKind::Defective, GenKind::Repeated,
                           GenKind::Triangular};
  const char* names[] = {"random", "graded", "defective", "repeated", "triangular"};
  for (int ki = 0; ki < 5; ++ki)
    for (int n : sweep_sizes()) {
      const Mat a0 = gen_case(kinds[ki], n, 300u + n);
      const auto ref = lapack_geev(a0);
      // The tolerances scale with the largest entry. For the defective kind sqrt(2.2e-16) is about
      // 1.5e-8, so the factor 1e-6 leaves a margin of roughly 70.
      const double an = std::max(max_abs(a0), 1e-300);
      // Defective eigenvalues are only determined to about sqrt(eps).
      const double tol = (kinds[ki] == GenKind::Defective) ? 1e-6 * an : 1e-10 * an;
      for (int d = 0; d < 2; ++d) {
        const std::string what = std::string(names[ki]) + (d ? " RG_ELM" : " RG_ORT") + " n=" + std::to_string(n);
        Mat a = a0, z(n, n);
        std::vector<double> wr(n), wi(n);
        int ierr = -1;
        reset_error_state();
        (d ? RG_ELM : RG_ORT)(n, a.data(), wr.data(), wi.data(), true, z.data(), ierr);
        ASSERT_EQ(ierr, 0) << what;
        EXPECT_FALSE(err_eispack);
        expect_same_spectrum(spectrum(wr, wi), ref, tol, what);
        if (kinds[ki] != GenKind::Defective) {
          EXPECT_LT(general_residual(a0, wr, wi, z), 1e-13) << what;
        }
        // The members of a pair must be exact conjugates, with no tolerance, and the inner
        // increment steps over the second one.
        for (int j = 0; j + 1 < n; ++j)
          if (wi[j] > 0) {
            EXPECT_EQ(wi[j + 1], -wi[j]) << what;
            EXPECT_EQ(wr[j + 1], wr[j]) << what;
            ++j;
          }
        // The first call has overwritten a, so the run without vectors needs a fresh copy. It
        // accepts a null z and must find the same spectrum.
        Mat a2 = a0;
        std::vector<double> wr2(n), wi2(n);
        (d ? RG_ELM : RG_ORT)(n, a2.data(), wr2.data(), wi2.data(), false, nullptr, ierr);
        ASSERT_EQ(ierr, 0);
        expect_same_spectrum(spectrum(wr2, wi2), ref, tol, what + " values only");
      }
    }
}

// The message names both the driver and the iteration routine: without vectors the drivers report
// HQR, with vectors HQR2. Each of the four combinations is forced to fail.
TEST(EispackRg, FailureMessages) {
  struct Case {
    bool elm, matz;
    const char* mess;
  } cases[] = {{false, false, " RG_ORT: Error return from HQR"},
               {false, true, " RG_ORT: Error return from HQR2"},
               {true, false, " RG_ELM - Fatal error!: Error return from HQR"},
               {true, true, " RG_ELM - Fatal error!: Error return from HQR2"}};
  for (const auto& c : cases) {
    // A NaN never passes a negligibility test: the budget runs out.
    Mat a = random_matrix(4, 4, 1);
    a(2, 1) = std::nan("");
    Mat z(4, 4);
    std::vector<double> wr(4), wi(4);
    int ierr = 0;
    reset_error_state();
    (c.elm ? RG_ELM : RG_ORT)(4, a.data(), wr.data(), wi.data(), c.matz, z.data(), ierr);
    EXPECT_GT(ierr, 0);
    EXPECT_TRUE(err_eispack);
    // The message field is 150 characters wide and padded with blanks: the first message has 30
    // characters and is followed by 120 blanks.
    EXPECT_EQ(std::string(err_eispack_mess.view()), std::string(c.mess) + std::string(150 - std::strlen(c.mess), ' '));
  }
}

TEST(EispackInvit, SelectedVectors) {
  for (int n : {1, 2, 6, 25}) {
    Mat a = random_matrix(n, n, 40u + n);
    std::vector<double> ort(n);
    ORTHES(n, 1, n, a.data(), ort.data());
    // ORTHES leaves reflector data below the subdiagonal. It must be cleared, because
    // general_residual reads the full matrix.
    for (int j = 0; j < n; ++j)
      for (int i = j + 2; i < n; ++i) a(i, j) = 0.0;
    // HQR works on the copy h, since INVIT and the residual still need the Hessenberg matrix
    // afterwards.
    Mat h = a;
    std::vector<double> wr(n), wi(n);
    int ierr = 0;
    HQR(n, 1, n, h.data(), wr.data(), wi.data(), ierr);
    ASSERT_EQ(ierr, 0);
    // std::vector<bool> packs its flags and offers no bool array, so one char per flag supplies
    // the storage for the pointer.
    std::vector<char> sel(n, 1);
    bool* select = reinterpret_cast<bool*>(sel.data());
    Mat z(n, n);
    int m = 0;
    INVIT(n, a.data(), wr.data(), wi.data(), select, n, m, z.data(), ierr);
    EXPECT_EQ(ierr, 0) << n;
    EXPECT_EQ(m, n);
    // Columns are packed in eigenvalue order: one per real eigenvalue, two
    // per pair; the pair's second member is deselected.
    std::vector<double> wr2, wi2;
    // zz moves each packed vector back to the index of its eigenvalue, the layout general_residual
    // reads. For wi = (1, -1, 0), k = 0 takes columns 0 and 1, k = 1 is skipped as deselected, and
    // k = 2 takes column 2.
    Mat zz(n, n);
    int col = 0;
    for (int k = 0; k < n; ++k) {
      if (!select[k]) continue;
      if (wi[k] == 0) {
        for (int i = 0; i < n; ++i) zz(i, k) = z(i, col);
        ++col;
      } else {
        for (int i = 0; i < n; ++i) {
          zz(i, k) = z(i, col);
          zz(i, k + 1) = z(i, col + 1);
        }
        col += 2;
      }
    }
    EXPECT_LT(general_residual(a, wr, wi, zz), 1e-12) << n;
  }
  {
    // The eigenvalue equals the only entry, so the shifted matrix is exactly zero; INVIT must
    // still deliver the unit vector.
    double a[1] = {5}, wr[1] = {5}, wi[1] = {0}, z[1];
    bool sel[1] = {true};
    int m = 0, ierr = -1;
    INVIT(1, a, wr, wi, sel, 1, m, z, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(z[0], 1.0);
  }
  {
    // Too few columns: -(2n + 1).
    double a[4] = {0, 1, -1, 0}, wr[2] = {0, 0}, wi[2] = {1, -1}, z[4];
    // Selecting one member of a pair needs two columns, but only one is offered. With n = 2 the
    // code is -5, and m = 0 says that no vector was stored.
    bool sel[2] = {true, false};
    int m = 0, ierr = 0;
    INVIT(2, a, wr, wi, sel, 1, m, z, ierr);
    EXPECT_EQ(ierr, -5);
    EXPECT_EQ(m, 0);
    bool none[2] = {false, false};
    INVIT(2, a, wr, wi, none, 2, m, z, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m, 0);
  }
}

TEST(EispackThreads, ParallelLoopsDoNotChangeResults) {
  if (kSanitized) GTEST_SKIP() << "large orders only in the normal build";
  // Orders large enough for the parallel loops of ORTHES, SVD, MINFIT and
  // the generalized back-transformation to fork; every iteration writes its
  // own row or column, so the results are the same bit for bit.
  const int n = 560;
  const Mat a0 = random_matrix(n, n, 77);
  // Everything except the thread count is fixed, and the results are joined into one vector so
  // that a single comparison covers them all.
  auto run = [&](int threads) {
    omp_set_num_threads(threads);
    Mat a = a0, z(n, n);
    std::vector<double> wr(n), wi(n);
    int ierr = 0;
    RG_ORT(n, a.data(), wr.data(), wi.data(), true, z.data(), ierr);
    Mat u(n, n), v(n, n);
    std::vector<double> w(n);
    SVD(n, n, a0.data(), w.data(), true, u.data(), true, v.data(), ierr);
    // QZHES forks both reflector loops from order 512; MINFIT its loop over
    // the right-hand sides from 2^18 updates.
    Mat qa = a0, qb = random_matrix(n, n, 78), qz(n, n);
    QZHES(n, qa.data(), qb.data(), true, qz.data());
    // 480 * 600 = 288000 exceeds 2^18 = 262144, so the right-hand sides are numerous enough for
    // MINFIT to fork.
    const int mm = 480, ip = 600;
    Mat ma = random_matrix(mm, 40, 79), mb = random_matrix(mm, ip, 80);
    std::vector<double> mw(40);
    MINFIT(mm, mm, 40, ma.data(), mw.data(), ip, mb.data(), ierr);
    std::vector<double> out = wr;
    out.insert(out.end(), qa.v.begin(), qa.v.end());
    out.insert(out.end(), qz.v.begin(), qz.v.end());
    out.insert(out.end(), mb.v.begin(), mb.v.end());
    out.insert(out.end(), z.v.begin(), z.v.end());
    out.insert(out.end(), w.begin(), w.end());
    out.insert(out.end(), u.v.begin(), u.v.end());
    return out;
  };
  const int saved = omp_get_max_threads();
  // The thread count and this threshold are shared by the whole process, so both are saved here
  // and put back before the check, leaving later tests unaffected.
  const long saved_min = detail::orthes_parallel_min_work;
  detail::orthes_parallel_min_work = 1;  // fork the ORTHES row loop at every step
  const auto one = run(1);
  const auto four = run(4);
  detail::orthes_parallel_min_work = saved_min;
  omp_set_num_threads(saved);
  EXPECT_TRUE(one == four);
}

TEST(EispackInvit, PairSelectionAndCloseEigenvalues) {
  // Rotation block (eigenvalues +-i) and a real eigenvalue 2.
  const int n = 3;
  // Read by rows this is (0, -1, 0.5), (1, 0, 0.25), (0, 0, 2): upper Hessenberg, with the
  // rotation block separated from the eigenvalue 2 by zeros.
  double a[9] = {0, 1, 0, -1, 0, 0, 0.5, 0.25, 2};
  {
    // Only the second member selected: its vector fills two columns and the
    // first member's wr receives the value used.
    double wr[3] = {0, 0, 2}, wi[3] = {1, -1, 0}, z[9];
    bool sel[3] = {false, true, false};
    int m = 0, ierr = -1;
    INVIT(n, a, wr, wi, sel, 3, m, z, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(wr[0], wr[1]);
    // (z1 + i z2) is an eigenvector of -i.
    for (int i = 0; i < 3; ++i) {
      std::complex<double> s = 0, xi(z[i], z[3 + i]);
      for (int k = 0; k < 3; ++k) s += a[k * 3 + i] * std::complex<double>(z[k], z[3 + k]);
      EXPECT_NEAR(std::abs(s - std::complex<double>(0, -1) * xi), 0.0, 1e-13);
    }
  }
  {
    // Both members selected: one vector, select(k + 1) cleared.
    double wr[3] = {0, 0, 2}, wi[3] = {1, -1, 0}, z[9];
    // Three flags do not mean three vectors: the pair takes two columns for one complex vector and
    // the real eigenvalue takes one, which gives m = 3.
    bool sel[3] = {true, true, true};
    int m = 0, ierr = -1;
    INVIT(n, a, wr, wi, sel, 3, m, z, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m, 3);
    EXPECT_FALSE(sel[1]);
  }
  {
    // Two selected eigenvalues equal within eps3: the later one is shifted.
    double b[4] = {1, 0, 0, 1}, wr[2] = {1, 1}, wi[2] = {0, 0}, z[4];
    bool sel[2] = {true, true};
    int m = 0, ierr = -1;
    INVIT(2, b, wr, wi, sel, 2, m, z, ierr);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(wr[0], 1.0);
    EXPECT_GT(wr[1], 1.0);
    EXPECT_LT(wr[1], 1.0 + 1e-15);
  }
}

TEST(EispackHessenberg, SkippedSteps) {
  // A zero column below the subdiagonal: ORTHES skips the step.
  double a[9] = {1, 0, 0, 2, 3, 4, 5, 6, 7}, ort[3] = {9, 9, 9};
  ORTHES(3, 1, 3, a, ort);
  EXPECT_EQ(ort[1], 0.0);
  EXPECT_EQ(a[1], 0.0);
  // z is passed uninitialised: ORTRAN sets up the identity itself and, with no reflector to apply,
  // returns it.
  double z[9];
  ORTRAN(3, 1, 3, a, ort, z);
  EXPECT_EQ(z[0], 1.0);
  EXPECT_EQ(z[4], 1.0);
  EXPECT_EQ(z[1], 0.0);
  // igh = low + 1: nothing to reduce.
  double b[4] = {1, 2, 3, 4};
  // The 7s show that ELMHES clears the pivot entries even when no step runs, while the subdiagonal
  // entry 2 is left as it was.
  int piv[2] = {7, 7};
  ELMHES(2, 1, 2, b, piv);
  EXPECT_EQ(piv[0], 0);
  EXPECT_EQ(piv[1], 0);
  EXPECT_EQ(b[1], 2.0);
}
