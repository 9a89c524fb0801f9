/*
 * Tests integer row reduction and the diagonal form built with row and column operations. The
 * routines work in exact int arithmetic, so results and transformation matrices are compared
 * element by element, and the product of the transforms with the input must reproduce the output.
 * Overflow is reported through err_mathgen.
 */
#include <gtest/gtest.h>

#include <climits>

#include "BRTL_Math_General_echelon.h"

using namespace BRTL_Math_General;
using brtl::Matrix;

namespace {

Matrix<int> mul(const Matrix<int>& a, const Matrix<int>& b) {
  Matrix<int> c(a.rows, b.cols);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < b.cols; ++j)
      for (int k = 0; k < a.cols; ++k) c(i, j) += a(i, k) * b(k, j);
  return c;
}

Matrix<int> eye(int n) {
  Matrix<int> e(n, n);
  for (int i = 0; i < n; ++i) e(i, i) = 1;
  return e;
}

}  // namespace

TEST(RowEchelon, WorkedCases) {
  Matrix<int> m{{6, 4}, {4, 6}}, t = eye(2);
  rowechelonformt(m, t);
  // Row 0 minus row 1 gives (2, -2); row 1 minus twice that gives (0, 10). The same steps on the
  // identity give t, and -2*(6, 4) + 3*(4, 6) = (0, 10) confirms it.
  EXPECT_EQ(m, (Matrix<int>{{2, -2}, {0, 10}}));
  EXPECT_EQ(t, (Matrix<int>{{1, -1}, {-2, 3}}));

  struct Case { Matrix<int> in, out; };
  // Covers a negative pivot, a row exchange, leading zero columns, and a single row, which is not
  // divided by its common factor 2.
  const Case cases[] = {
      {{{-3, 1}, {0, 0}}, {{3, -1}, {0, 0}}},
      {{{0, 2}, {3, 1}}, {{3, 1}, {0, 2}}},
      {{{0, 0, 5}, {0, 0, 0}, {0, 0, -10}}, {{0, 0, 5}, {0, 0, 0}, {0, 0, 0}}},
      {{{4, 6, 8}}, {{4, 6, 8}}},
  };
  // Copies the case because the reduction works in place.
  for (auto c : cases) {
    rowechelonformm(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(RowEchelon, TransformReproducesTheResult) {
  const Matrix<int> m0{{2, 4, 4}, {-6, 6, 12}, {10, -4, -16}, {3, 3, 3}};
  Matrix<int> m = m0, t = eye(4);
  rowechelonformt(m, t);
  EXPECT_EQ(mul(t, m0), m);
  // Echelon properties: positive pivots strictly to the right, zeros below.
  int last = -1;
  for (int i = 0; i < m.rows; ++i) {
    int j = 0;
    while (j < m.cols && m(i, j) == 0) ++j;
    // After a zero row, last is past any column index, so a later non-zero row fails the check.
    if (j == m.cols) { last = m.cols; continue; }
    EXPECT_GT(j, last);
    EXPECT_GT(m(i, j), 0);
    last = j;
  }
}

TEST(SmithForm, WorkedCases) {
  struct Case { Matrix<int> m, d, p, q; };
  const Case cases[] = {
      {{{4, 6}}, {{2, 0}}, {{1}}, {{-1, 3}, {1, -2}}},
      {{{0, 2}, {3, 1}}, {{1, 0}, {0, 6}}, {{0, 1}, {1, -2}}, {{0, -1}, {1, 3}}},
      {{{2, 0}, {0, 3}}, {{2, 0}, {0, 3}}, eye(2), eye(2)},
      {Matrix<int>(2, 3), Matrix<int>(2, 3), eye(2), eye(3)},
  };
  for (const auto& c : cases) {
    // The sevens show that p and q are set up by the routine and need no identity from the caller.
    Matrix<int> d(c.m.rows, c.m.cols), p(c.m.rows, c.m.rows, 7), q(c.m.cols, c.m.cols, 7);
    // Expects p * m * q = d. For (4, 6) the first column of q gives -4 + 6 = 2 and the second 12 -
    // 12 = 0. An input that is already diagonal, such as (2, 3), comes back unchanged, so a
    // diagonal entry need not divide the next.
    smithnormalform(c.m, d, p, q);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(p, c.p);
    EXPECT_EQ(q, c.q);
    EXPECT_EQ(mul(mul(p, c.m), q), d);
  }
  const Matrix<int> m{{2, 4, 4}, {-6, 6, 12}, {10, -4, -16}};
  Matrix<int> d(3, 3), p(3, 3), q(3, 3);
  smithnormalform(m, d, p, q);
  EXPECT_EQ(mul(mul(p, m), q), d);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        EXPECT_EQ(d(i, j), 0);
      }
}

TEST(RowEchelon, OverflowIsReportedNotWrapped) {
  init_err_mathgen();
  // Taking twice row 0 from row 1 is fine in column 0, 5 - 4 = 1, but in column 1 it needs -3 *
  // INT_MAX. The row must not be left half updated.
  Matrix<int> m{{2, INT_MAX}, {5, -INT_MAX}};
  const Matrix<int> m0 = m;
  rowechelonformm(m);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(m, m0);  // the failing subtraction changed nothing
  init_err_mathgen();
  // INT_MIN has no positive counterpart in int.
  Matrix<int> n{{INT_MIN, 1}, {0, 1}};
  rowechelonformm(n);  // the pivot row cannot be negated
  EXPECT_TRUE(err_mathgen);
  init_err_mathgen();
}
