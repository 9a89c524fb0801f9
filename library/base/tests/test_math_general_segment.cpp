/*
 * Checks the evenly spaced points placed on a segment from p1 to p2, both ends included. Points
 * are stored as columns of a 2-row matrix, x above y, and columns beyond the requested count are
 * set to zero. The matrices start at 9 where that clearing is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BRTL_Math_General_segment.h"

using namespace BRTL_Math_General;
using brtl::Matrix;

namespace {

using Pts = std::vector<std::array<float, 2>>;

Pts columns(const Matrix<float>& m) {
  Pts r;
  for (int k = 0; k < m.cols; ++k) r.push_back({m(0, k), m(1, k)});
  return r;
}

}  // namespace

TEST(SegmentPoints, NoPoints) {
  struct Case { std::array<float, 2> p1, p2; int n; };
  // Fewer than two points, or ends that coincide, give zeros throughout. Ends 0.00005 apart in
  // each coordinate still count as coincident.
  const Case cases[] = {
      {{0, 0}, {4, 0}, 0}, {{0, 0}, {4, 0}, 1}, {{1, 1}, {1, 1}, 5}, {{1, 1}, {1.00005f, 1.00005f}, 5},
  };
  for (const auto& c : cases) {
    Matrix<float> pts(2, 6, 9.0f);
    points_in_line2d(c.p1, c.p2, c.n, pts);
    EXPECT_EQ(pts, Matrix<float>(2, 6)) << c.n;
  }
}

TEST(SegmentPoints, AxisRulesAndEnds) {
  struct Case { std::array<float, 2> p1, p2; int n; Pts expect; };
  // In the fourth case the y difference is small enough for the horizontal rule: the middle point
  // keeps y = 0, yet the last is p2 itself.
  const Case cases[] = {
      {{0, 0}, {4, 0}, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}}},
      {{4, 1}, {0, 1}, 3, {{4, 1}, {2, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}}},
      {{1, 0}, {1, -2}, 3, {{1, 0}, {1, -1}, {1, -2}, {0, 0}, {0, 0}, {0, 0}}},
      {{0, 0}, {2, 0.00005f}, 3, {{0, 0}, {1, 0}, {2, 0.00005f}, {0, 0}, {0, 0}, {0, 0}}},
      {{3, 7}, {5, 9}, 2, {{3, 7}, {5, 9}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    Matrix<float> pts(2, 6, 9.0f);
    points_in_line2d(c.p1, c.p2, c.n, pts);
    EXPECT_EQ(columns(pts), c.expect);
  }
}

TEST(SegmentPoints, GeneralLineTakesTheRootTowardsP2) {
  Matrix<float> pts(2, 3);
  points_in_line2d({0, 0}, {3, 4}, 3, pts);
  EXPECT_NEAR(pts(0, 1), 1.5f, 1e-5);
  EXPECT_NEAR(pts(1, 1), 2.0f, 1e-5);
  // Going backwards, the wrong root would step away from p2, to (4.5, 6).
  points_in_line2d({3, 4}, {0, 0}, 3, pts);
  EXPECT_NEAR(pts(0, 1), 1.5f, 1e-5);
  EXPECT_NEAR(pts(1, 1), 2.0f, 1e-5);
  EXPECT_EQ(pts(0, 2), 0.0f);
  Matrix<float> many(2, 50);
  points_in_line2d({-1, 2}, {4, -3}, 50, many);
  for (int k = 0; k < 50; ++k) {
    EXPECT_NEAR(many(0, k), -1.0f + 5.0f * k / 49.0f, 1e-4) << k;
    EXPECT_NEAR(many(0, k) + many(1, k), 1.0f, 1e-4) << k;
  }
}

TEST(SegmentPoints, NeverWritesPastTheColumns) {
  Matrix<float> pts(2, 3, 9.0f);
  // The spacing follows the requested count, 10 / 5 = 2, not the 3 columns available, so p2 is not
  // reached.
  points_in_line2d({0, 0}, {10, 0}, 6, pts);
  EXPECT_EQ(columns(pts), (Pts{{0, 0}, {2, 0}, {4, 0}}));
}
