// The bounds on counts estimated from a file's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "brtl_bounds.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Bounds, CountWithinRefusesNegativeNonFiniteAndLarge) {
  struct Case {
    double estimate;
    bool within;
  };
  for (const Case& c : {Case{0.0, true}, Case{1.0, true}, Case{5.0e6, true}, Case{5.0e6 + 1.0, false},
                        Case{-1.0, false}, Case{inf, false}, Case{-inf, false}, Case{nan, false}}) {
    SCOPED_TRACE(c.estimate);
    EXPECT_EQ(brtl::count_within(c.estimate, brtl::max_reflection_count), c.within);
  }
}

TEST(Bounds, LatticePointsOfASphereStayInFloatingPoint) {
  // A cube of 4 angstrom to 1 angstrom: 4/3 pi 64 points.
  EXPECT_NEAR(brtl::lattice_points_within(1.0, 64.0), 268.08, 0.01);
  // A cell of 1e9 angstrom edges at d = 1e-7: far past any integer, still a number.
  const double huge = brtl::lattice_points_within(1.0e7, 1.0e27);
  EXPECT_TRUE(std::isfinite(huge));
  EXPECT_FALSE(brtl::count_within(huge, brtl::max_reflection_count));
  for (double bad : {nan, inf, -1.0}) {
    EXPECT_TRUE(std::isnan(brtl::lattice_points_within(bad, 64.0)));
    EXPECT_TRUE(std::isnan(brtl::lattice_points_within(1.0, bad)));
  }
}

TEST(Bounds, TheMessageNamesTheEstimateTheCauseAndTheLimit) {
  EXPECT_EQ(brtl::too_many_reflections(1.234e9, "D_MIN 0.01"),
            "Too many reflections: about 1.23E+09 for D_MIN 0.01 (at most 5000000)");
  EXPECT_EQ(brtl::too_many_reflections(inf, "the cell", 100.0), "Too many reflections: no bound for the cell (at most 100)");
}

}  // namespace
