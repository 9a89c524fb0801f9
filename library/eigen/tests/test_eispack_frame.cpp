/*
 * Checks the scalar helpers: PYTHAG for a hypotenuse without overflow or underflow, CDIV for
 * complex division and CSROOT for the complex square root. Exact comparisons pin PYTHAG down to
 * the last bit, while most quotients and roots get a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BRTL_EISPACK.h"

using namespace BRTL_EISPACK;

TEST(EispackFrame, Pythag) {
  EXPECT_EQ(PYTHAG(0, 0), 0.0);
  EXPECT_EQ(PYTHAG(-7.5, 0), 7.5);
  EXPECT_EQ(PYTHAG(0, 3e-310), 3e-310);
  EXPECT_EQ(PYTHAG(3, 4), 5.000000000000002);
  EXPECT_EQ(PYTHAG(1, 1), 1.4142135623730943);
  EXPECT_EQ(PYTHAG(1e300, 1e300), 1.4142135623730946e300);
  EXPECT_EQ(PYTHAG(1e-300, 1e-300), 1.4142135623730945e-300);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PYTHAG(inf, 2.0), inf);
  // Outside the iteration's contract: must still end.
  EXPECT_EQ(PYTHAG(inf, -inf), inf);
  EXPECT_TRUE(std::isnan(PYTHAG(std::nan(""), 1.0)));
  EXPECT_TRUE(std::isnan(PYTHAG(1.0, std::nan(""))));
}

TEST(EispackFrame, CdivAndCsroot) {
  double cr, ci;
  // 1 / i is -i, so the real part is 0 and the imaginary part -1.
  CDIV(1, 0, 0, 1, cr, ci);
  EXPECT_EQ(cr, 0.0);
  EXPECT_EQ(ci, -1.0);
  CDIV(3.7, -2.1, 3.7, -2.1, cr, ci);
  EXPECT_NEAR(cr, 1.0, 2e-16);
  EXPECT_NEAR(ci, 0.0, 2e-16);
  // Outputs may share storage with the inputs.
  double ar = 2, ai = 4;
  // (2 + 4i) / 2i = 2 - i. Writing ar before ai has been read would spoil the second result.
  CDIV(ar, ai, 0, 2, ar, ai);
  EXPECT_EQ(ar, 2.0);
  EXPECT_EQ(ai, -1.0);
  struct Case {
    double xr, xi, yr, yi;
  } cases[] = {{-4, 0, 0, 2}, {4, 0, 2, 0}, {0, 2, 1, 1}, {0, -2, 1, -1}, {0, 0, 0, 0}, {-3, 4, 1, 2}};
  for (const auto& c : cases) {
    double yr, yi;
    CSROOT(c.xr, c.xi, yr, yi);
    EXPECT_NEAR(yr, c.yr, 1e-15) << c.xr << " " << c.xi;
    EXPECT_NEAR(yi, c.yi, 1e-15) << c.xr << " " << c.xi;
  }
}
