// The bounds on counts estimated from a file's numbers and on the numbers read.
#include <gtest/gtest.h>

#include <climits>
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

TEST(Bounds, NumbersAndCellsOfTheMessages) {
  EXPECT_EQ(brtl::short_number(0.01f), "0.01");
  EXPECT_EQ(brtl::short_number(1e-7), "1e-07");
  EXPECT_EQ(brtl::cell_cause({4.5937f, 4.5937f, 65536.0f}, {90.0f, 90.0f, 120.0f}),
            "the cell 4.5937 4.5937 65536 90 90 120");
}

}  // namespace

TEST(Bounds, RangesRefuseNanAndInfinity) {
  namespace B = brtl::bounds;
  struct Case {
    double x;
    bool within_0_10, index, angle, edge;
  };
  const Case cases[] = {
      {5.0, true, true, true, true},        {0.0, true, true, false, false},
      {-1.0, false, true, false, false},    {180.0, false, true, false, true},
      {1048576.0, false, true, false, false}, {1048577.0, false, false, false, false},
      {-1048577.0, false, false, false, false}, {1e30, false, false, false, false},
      {std::numeric_limits<double>::infinity(), false, false, false, false}, {-std::numeric_limits<double>::infinity(), false, false, false, false},
      {std::nan(""), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(B::within(c.x, 0.0, 10.0), c.within_0_10);
    EXPECT_EQ(B::index_ok(c.x), c.index);
    EXPECT_EQ(B::angle_ok(c.x), c.angle);
    EXPECT_EQ(B::cell_edge_ok(c.x), c.edge);
  }
  EXPECT_EQ(B::whole(12.0, 1, 20), 12);
  EXPECT_FALSE(B::whole(12.5, 1, 20));
  EXPECT_FALSE(B::whole(2147483648.0, 1, INT_MAX));
  EXPECT_EQ(B::cell_fault(std::array<double, 3>{5, 5, 5}, std::array<double, 3>{90, 90, 120}), "");
  EXPECT_EQ(B::cell_fault(std::array<double, 3>{5, -1e30, 5}, std::array<double, 3>{90, 90, 90}),
            "cell edge -1e+30 is not a length between 0 and 10000 A");
  EXPECT_EQ(B::cell_fault(std::array<float, 3>{5, 5, 5}, std::array<float, 3>{90, 180, 90}),
            "cell angle 180 is not between 0 and 180 degrees");
  EXPECT_TRUE(B::wave_line_ok(0, 0, 0));
  EXPECT_TRUE(B::wave_line_ok(1.5406, 1.5444, 0.5));
  EXPECT_FALSE(B::wave_line_ok(1.5406, -2147483648.0, 0.5));
  EXPECT_FALSE(B::wave_line_ok(std::nan(""), 1.5, 0.5));
  EXPECT_EQ(B::at_line("job.inp", 7), "file job.inp, line 7");
}
