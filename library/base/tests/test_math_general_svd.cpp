/*
 * Checks a singular value decomposition, A = U diag(w) V^T, and the helpers around it. SVDcmp
 * overwrites its input with U, so tests that need the original keep a copy and rebuild A from the
 * three factors. Failures are reported through the shared error pair, which a successful call
 * leaves clear. The rank tests then count singular values above a tolerance, with the input matrix
 * left as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BRTL_Math_General_svd.h"

using namespace BRTL_Math_General;
using brtl::Matrix;

namespace {

// max |A - U diag(w) V^T| and max |V^T V - I|.
template <class T>
void expect_decomposition(const Matrix<T>& a0, const Matrix<T>& u, const std::vector<T>& w,
                          const Matrix<T>& v, double tol) {
  // U has the shape of A, while w has n entries and V is n x n. Sums are formed in double for
  // float input too, so the check adds little rounding of its own. U is not tested for orthonormal
  // columns, which a matrix with fewer rows than columns cannot have.
  const int m = a0.rows, n = a0.cols;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += double(u(i, k)) * w[k] * v(j, k);
      EXPECT_NEAR(s, a0(i, j), tol) << i << "," << j;
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += double(v(k, i)) * v(k, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol);
    }
  for (T x : w) EXPECT_GE(x, T(0));
}

}  // namespace

TEST(SVD, DiagonalWithNegativeEntry) {
  Matrix<double> a{{2, 0}, {0, -3}}, v(2, 2);
  std::vector<double> w(2);
  SVDcmp(a, w, v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_EQ(w, (std::vector<double>{2, 3}));
  // Singular values are not negative, so the sign of -3 moves into the vectors: -1 * 3 * 1 = -3,
  // and -1 * 2 * -1 = 2. Flipping a column in both U and V would be just as valid; these
  // comparisons fix one choice.
  EXPECT_EQ(a, (Matrix<double>{{-1, 0}, {0, -1}}));
  EXPECT_EQ(v, (Matrix<double>{{-1, 0}, {0, 1}}));
}

TEST(SVD, ValuesAreNotSorted) {
  const Matrix<double> a0{{1, 2}, {3, 4}, {5, 6}};
  Matrix<double> a = a0, v(2, 2);
  std::vector<double> w(2);
  SVDcmp_dp(a, w, v);
  // The smaller value comes first, so callers must not take w[0] as the largest. The product of
  // the two is sqrt(24), the root of the determinant of A^T A.
  EXPECT_NEAR(w[0], 0.5143005806586446, 1e-13);
  EXPECT_NEAR(w[1], 9.525518091565107, 1e-13);
  expect_decomposition(a0, a, w, v, 1e-13);

  Matrix<float> af{{1, 2}, {3, 4}, {5, 6}}, vf(2, 2);
  std::vector<float> wf(2);
  SVDcmp(af, wf, vf);
  EXPECT_NEAR(wf[0], 0.51430058f, 2e-6);
  EXPECT_NEAR(wf[1], 9.5255181f, 2e-6);
}

TEST(SVD, SingleColumnAndZeroMatrix) {
  Matrix<double> a{{3}, {4}}, v(1, 1);
  std::vector<double> w(1);
  SVDcmp(a, w, v);
  // For one column the singular value is its length, sqrt(9 + 16) = 5, and -0.6 * 5 * -1 gives
  // back the 3.
  EXPECT_DOUBLE_EQ(w[0], 5.0);
  EXPECT_DOUBLE_EQ(a(0, 0), -0.6);
  EXPECT_DOUBLE_EQ(a(1, 0), -0.8);
  EXPECT_EQ(v(0, 0), -1.0);

  Matrix<float> z(3, 2), vz(2, 2, 7.0f);
  std::vector<float> wz(2, 7.0f);
  SVDcmp(z, wz, vz);
  EXPECT_FALSE(err_mathgen);
  // The outputs start at 7, so the zeros and the identity must have been written by the call.
  EXPECT_EQ(wz, (std::vector<float>{0, 0}));
  EXPECT_EQ(vz, (Matrix<float>{{1, 0}, {0, 1}}));
  EXPECT_EQ(z, (Matrix<float>{{1, 0}, {0, 1}, {0, 0}}));
}

TEST(SVD, WideAndSquareMatricesReproduceTheInput) {
  const Matrix<double> wide{{1, -2, 3}, {0.5, 4, -1}};
  Matrix<double> a = wide, v(3, 3);
  std::vector<double> w(3);
  SVDcmp(a, w, v);
  EXPECT_FALSE(err_mathgen);
  expect_decomposition(wide, a, w, v, 1e-13);

  // A rank-deficient square matrix with a repeated singular value.
  const Matrix<double> sq{{1, 1, 0, 2}, {1, 1, 0, 2}, {0, 0, 3, 0}, {2, 2, 0, 4}};
  Matrix<double> b = sq, vb(4, 4);
  std::vector<double> wb(4);
  SVDcmp(b, wb, vb);
  // The singular values are 6, 3, 0 and 0: without its third row and column the matrix is the
  // outer product of (1, 1, 2) with itself, of squared length 6.
  expect_decomposition(sq, b, wb, vb, 1e-12);
}

TEST(SVD, DimensionFailuresLeaveArgumentsAlone) {
  Matrix<double> a{{1, 2}, {3, 4}}, vbad(2, 3, 9.0), v(2, 2, 9.0);
  std::vector<double> w(2, 9.0), wbad(1, 9.0);
  const Matrix<double> a0 = a;
  // Each call has one wrong size: first V with 3 columns, then w with a single entry. The checks
  // below need the sizes tested before anything is written.
  SVDcmp(a, w, vbad);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " => Physical dimensions of arguments in SVDcmp_dp are not compatible ");
  SVDcmp(a, wbad, v);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(v, Matrix<double>(2, 2, 9.0));
  EXPECT_EQ(w, std::vector<double>(2, 9.0));

  Matrix<float> af(2, 2), vf(3, 3);
  std::vector<float> wf(2);
  SVDcmp(af, wf, vf);
  EXPECT_EQ(err_mathgen_mess, " => Physical dimensions of arguments in SVDcmp_sp are not compatible ");

  // No columns: nothing to do, and the stale error is cleared.
  Matrix<double> e(3, 0), ve(0, 0);
  std::vector<double> we;
  SVDcmp(e, we, ve);
  EXPECT_FALSE(err_mathgen);
}

TEST(SVD, NonConvergenceIsReported) {
  // Not-a-number entries never pass the split test.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Matrix<double> a{{1, nan}, {2, 3}}, v(2, 2);
  std::vector<double> w(2);
  SVDcmp(a, w, v);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " => SVDcmp_dp: convergence not reached ! ");
  int r = -1;
  // When the decomposition fails, rank gives 0 and leaves the error raised, so a caller must read
  // the flag to tell this from a true rank of 0.
  rank(brtl::MatrixView<const double>(Matrix<double>{{1, nan}, {2, 3}}), 0.5, r);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(err_mathgen);
}

TEST(SVD, Pythag) {
  EXPECT_EQ(pythag(3.0, 4.0), 5.0);
  EXPECT_EQ(pythag(-3.0, 4.0), 5.0);
  EXPECT_EQ(pythag(0.0, 0.0), 0.0);
  EXPECT_EQ(pythag(3.0f, 4.0f), 5.0f);
  // Squaring 1E200 would overflow, so the larger argument has to be factored out before squaring.
  EXPECT_DOUBLE_EQ(pythag(1E200, 1E200), 1.414213562373095E200);
  // These values lie below the smallest normal double, about 2.2e-308, where numbers are some
  // 5e-324 apart; the tolerance allows about two such steps.
  EXPECT_NEAR(pythag(3E-310, 1E-310), 3.1622776601683794E-310, 1e-323);
  EXPECT_EQ(pythag(1E-310, 3E-310), 0.0);  // the order of the arguments matters below tiny
  EXPECT_EQ(pythag_sp(1E-39f, 3E-39f), 0.0f);
}

TEST(SVD, Outerprod) {
  const std::vector<double> a{1, 2}, b{3, 4, 5};
  // The first vector runs down the rows and the second along the columns: the last element is 2 *
  // 5 = 10.
  EXPECT_EQ(outerprod(std::span<const double>(a), std::span<const double>(b)),
            (Matrix<double>{{3, 4, 5}, {6, 8, 10}}));
  const std::vector<float> e;
  const Matrix<float> m = outerprod_sp(e, std::vector<float>{1, 2});
  EXPECT_EQ(m.rows, 0);
  EXPECT_TRUE(m.elems.empty());
}

TEST(SVD, Rank) {
  const Matrix<double> a{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  const Matrix<double> a0 = a;
  int r = -1;
  struct Case { double tol; int r; };
  // The singular values are 1, 1 and 0, and one counts when strictly greater than the tolerance:
  // at 1.0 none does, and at -1.0 even the zero does.
  for (const Case c : {Case{0.5, 2}, Case{1.0, 0}, Case{-1.0, 3}}) {
    rank(a, c.tol, r);
    EXPECT_EQ(r, c.r) << c.tol;
  }
  EXPECT_EQ(a, a0);
  const Matrix<float> f{{1, 2}, {2, 4}, {3, 6}};
  // The second column is twice the first, so one value is zero apart from rounding, which the
  // tolerance absorbs.
  rank(f, 1e-5f, r);
  EXPECT_EQ(r, 1);
  rank(Matrix<float>(2, 0), 0.0f, r);
  EXPECT_EQ(r, 0);
}
