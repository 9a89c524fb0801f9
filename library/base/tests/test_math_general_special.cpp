/*
 * Checks Bessel, error, Chebyshev and Debye functions against reference values, symmetries and
 * limiting cases. Arguments are chosen to reach the different formulas a routine may switch
 * between, and tolerances follow the precision of the type or the size of the result. The Debye
 * tests also follow the shared error pair: the general entry points clear it on entry, while the
 * routines for a single order write it on failure and otherwise leave it alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "BRTL_Math_General_special.h"

using namespace BRTL_Math_General;

// Reference values computed with 30-digit arithmetic.
TEST(Bessel, AgainstReferenceValues) {
  struct Case { int n; float x; double j; double tol; };
  // The tolerance belongs to the case because the sizes differ so much: J10(1) is about 2.6e-10,
  // and a limit of 1e-6 would accept a plain zero there.
  const Case cases[] = {
      {0, 0.5f, 0.9384698072408129, 2e-7},   {1, 0.5f, 0.2422684576748739, 2e-7},
      {0, 3.0f, -0.2600519549019334, 2e-7},  {1, 3.0f, 0.3390589585259365, 2e-7},
      {0, 10.0f, -0.2459357644513483, 2e-7}, {1, 10.0f, 0.0434727461688614, 2e-7},  // x >= 8
      {0, 20.0f, 0.1670246643405832, 2e-7},  {1, 20.0f, 0.0668331241758500, 2e-7},
      {2, 5.0f, 0.0465651162777522, 1e-6},   // upward recurrence
      {5, 3.0f, 0.0430284348770476, 1e-6},   // downward recurrence
      {3, 10.0f, 0.0583793793051868, 1e-6},  {2, 10.0f, 0.2546303136851206, 1e-6},
      {4, 30.0f, -0.0526090003213204, 1e-6}, {10, 1.0f, 2.630615123687453e-10, 1e-15},
  };
  for (const auto& c : cases) {
    const float v = c.n == 0 ? bessj0(c.x) : c.n == 1 ? bessj1(c.x) : bessj(c.n, c.x);
    EXPECT_NEAR(v, c.j, c.tol) << "n=" << c.n << " x=" << c.x;
    EXPECT_EQ(bessj(c.n, c.x), v);  // the order-n routine agrees with J0, J1
  }
}

TEST(Bessel, SmallArgumentsZeroAndSymmetry) {
  EXPECT_EQ(bessj0(1.0E-6f), 1.0f);
  // The true value is near 5e-7, so this pins a cut to exactly zero for tiny arguments. For J0 the
  // same argument gives 1 by rounding alone.
  EXPECT_EQ(bessj1(1.0E-6f), 0.0f);
  EXPECT_EQ(bessj0(0.0f), 1.0f);
  // The recurrence between orders divides by x, so zero needs an answer of its own.
  EXPECT_EQ(bessj(5, 0.0f), 0.0f);
  EXPECT_EQ(bessj1(-3.0f), -bessj1(3.0f));
  EXPECT_EQ(bessj1(-10.0f), -bessj1(10.0f));
  EXPECT_EQ(bessj0(-10.0f), bessj0(10.0f));
  // Odd orders change sign with x and even orders do not. Order 3 at 10 and order 5 at 3 put this
  // rule on the upward and the downward recurrence.
  EXPECT_EQ(bessj(3, -10.0f), -bessj(3, 10.0f));
  EXPECT_EQ(bessj(2, -10.0f), bessj(2, 10.0f));
  EXPECT_EQ(bessj(5, -3.0f), -bessj(5, 3.0f));
}

TEST(ErrorFunction, BranchesAndSymmetry) {
  struct Case { float x; double v; };
  // The values 0.5 and 0.5000001 lie side by side to catch a jump between formulas.
  const Case cases[] = {
      {0.3f, 0.3286267594591274},  {0.5f, 0.5204998778130465},  {0.5000001f, 0.5204999656913},
      {1.5f, 0.9661051464753107},  {4.5f, 0.9999999998033840},  {5.7f, 0.9999999999999992},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(erf(c.x), c.v, 1.2e-7) << c.x;
    EXPECT_EQ(erf(-c.x), -erf(c.x)) << c.x;
  }
  EXPECT_EQ(erf(0.0f), 0.0f);
  EXPECT_EQ(erf(6.0f), 1.0f);
  EXPECT_EQ(erf(-6.0f), -1.0f);
}

TEST(Chebyshev, SeriesFormsAgree) {
  // a(0)/2 + a(1) T1 + a(2) T2 + a(3) T3 with T2 = 2t^2-1, T3 = 4t^3-3t.
  const std::array<double, 4> a{2.0, 0.5, -0.25, 0.125};
  // The first coefficient counts half, so a(0) = 2 contributes 1. At t = 1 the sum is 1 + 0.5 -
  // 0.25 + 0.125 = 1.375.
  auto exact = [&](double t) {
    return 1.0 + 0.5 * t - 0.25 * (2 * t * t - 1) + 0.125 * (4 * t * t * t - 3 * t);
  };
  for (double t : {-1.0, -0.6, -0.3, 0.0, 0.59, 0.6, 0.9, 1.0})
    EXPECT_NEAR(cheval(3, a, t), exact(t), 1e-15) << t;
  // The first argument is the highest index, not a count: -1 means an empty sum, and 0 leaves
  // a(0)/2 = 1.
  EXPECT_EQ(cheval(-1, a, 0.2), 0.0);
  EXPECT_EQ(cheval(0, a, 0.7), 1.0);
}

TEST(Debye, OrdersOneToFourAgainstQuadrature) {
  struct Case { int n; double x; double d; };
  const Case cases[] = {
      {1, 0.5, 0.88192715679060553}, {1, 4.0, 0.38814802129793785}, {1, 5.0, 0.32087619770014612},
      {1, 30.0, 0.054831135561510852}, {1, 50.0, 0.032898681336964529},
      {2, 2.0, 0.49308264399053185}, {2, 10.0, 0.047971498020121872}, {2, 50.0, 0.0019232910450553509},
      {3, 0.5, 0.82496296897623372}, {3, 5.0, 0.11759741179993396}, {3, 50.0, 0.0001558545456544039},
      {4, 2.0, 0.41189273671788529}, {4, 10.0, 0.009673675560271159}, {4, 30.0, 0.00012289514092077855},
      {4, 50.0, 1.5927210319002161e-5},
  };
  init_err_mathgen();
  for (const auto& c : cases) {
    // The tolerance is relative, since the values run from 0.88 down to 1.6e-5.
    EXPECT_NEAR(debye_dp(c.n, c.x), c.d, 1e-13 * c.d) << c.n << " " << c.x;
    EXPECT_FLOAT_EQ(debye_sp(c.n, static_cast<float>(c.x)), static_cast<float>(c.d));
  }
  EXPECT_FALSE(err_mathgen);
  EXPECT_EQ(debye1(0.0), 1.0);
  EXPECT_EQ(debye4(0.0), 1.0);
  // The fourth power of 1E80 would overflow a double, whereas the order 1 result, falling as 1/x,
  // is still representable.
  EXPECT_EQ(debye4(1.0E80), 0.0);  // above its cut-off
  EXPECT_EQ(debye1(1.0E80), 1.0 / (0.6079271018540267 * 1.0E80));
  EXPECT_EQ(debye2(800.0), 4.808227612638377 / (800.0 * 800.0));
}

TEST(Debye, SeriesForHigherOrdersAndNegativeArguments) {
  struct Case { int n; double x; double d; };
  const Case cases[] = {
      {5, 0.5, 0.8064996273671846}, {5, 2.0, 0.39330336883198863}, {6, 2.0, 0.38049866307466104},
      {1, -1.0, 1.2775046341122483}, {2, -1.0, 1.3745451422944959}, {6, -1.0, 1.4902542829778082},
  };
  for (const auto& c : cases) {
    // An error is planted before each call so that the clearing on entry can be seen.
    brtl::set_error(err_mathgen, err_mathgen_mess, "stale");
    EXPECT_NEAR(debye_dp(c.n, c.x), c.d, 1e-13) << c.n << " " << c.x;
    EXPECT_FALSE(err_mathgen);  // cleared on entry
  }
}

TEST(Debye, Failures) {
  struct Case { int n; double x; const char* mess; };
  // The limit is 2Pi, about 6.283, on either side of zero: order 2 fails at -7 but works at -1 in
  // the test above.
  const Case cases[] = {
      {0, 1.0, "The order for Debye function was ZERO!"},
      {5, 7.0, "The argument was greater then 2Pi and the order >= 5!"},
      {2, -7.0, "The argument is negative and less than 2Pi"},
  };
  for (const auto& c : cases) {
    init_err_mathgen();
    EXPECT_EQ(debye_dp(c.n, c.x), 0.0);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess, c.mess);
    // Cleared again so that the message checked next comes from the float version, not from the
    // double call before it.
    init_err_mathgen();
    EXPECT_EQ(debye_sp(c.n, static_cast<float>(c.x)), 0.0f);
    EXPECT_EQ(err_mathgen_mess, c.mess);
  }
  init_err_mathgen();
  // Called directly, the order 1 routine refuses a negative argument, while debye_dp(1, -1.0)
  // yields 1.2775. Negative values must therefore go through the general entry point.
  EXPECT_EQ(debye1(-1.0), 0.0);
  EXPECT_EQ(err_mathgen_mess, "DEBYE1 doesn't work with negative Argument");
  EXPECT_EQ(debye3(-1.0), 0.0);
  EXPECT_EQ(err_mathgen_mess, "DEBYE3 doesn't work with negative Argument");
  // The order routines leave the pair alone on success.
  EXPECT_GT(debye2(1.0), 0.0);
  // The flag is still up from the debye3 failure, which shows that the successful debye2 call did
  // not touch it.
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(debyen(3, 7.0), 0.0);
  EXPECT_EQ(err_mathgen_mess, "The absolute value of argument for DEBYEN was greater than 2PI ");
  init_err_mathgen();
}
