// Gridding of scattered points: which points a node takes, their weights,
// and the value of nodes without data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pg/pg.h"

namespace {

constexpr float kMissing = -100000.0f;

struct P {
  float x, y, v;
};

std::vector<float> grid(const std::vector<P>& pts, int nx, int ny, float x1, float y1, float x2, float y2,
                        float hx, float hy) {
  std::vector<float> x, y, v;
  for (const P& p : pts) {
    x.push_back(p.x);
    y.push_back(p.y);
    v.push_back(p.v);
  }
  std::vector<float> z(static_cast<std::size_t>(nx) * ny, 12345.0f);
  pg::grid_points(x.data(), y.data(), v.data(), static_cast<int>(pts.size()), x1, y1, x2, y2, nx, ny, hx, hy,
                  kMissing, z.data());
  return z;
}

TEST(PgGridding, NodesTakeNearbyPointsByInverseSquareDistance) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<P> pts;
    float hx, hy;
    std::vector<float> want;  // nodes at x = 0, 1, 2 (y = 0)
  } cases[] = {
      // Node 0: 0.25 away, weight 16, and 0.5 away, weight 4: (16*2 + 4*8) / 20.
      // Node 1: weights 16/9 and 4.  Node 2: both beyond the half-width.
      {"weighted mean", {{0.25f, 0, 2}, {0.5f, 0, 8}}, 1, 1, {3.2f, 80.0f / 13.0f, kMissing}},
      // A point on a node gives its value alone.
      {"exact hit", {{1, 0, 7}, {1.5f, 0, 1}}, 1, 1, {7, 7, 2.2f}},
      // Half-widths in units: x 0.4 keeps node 1 away from both points.
      {"outside the half-width", {{0.3f, 0, 5}, {2.0f, 0.1f, 9}}, 0.4f, 1, {5, kMissing, 9}},
      // Inside in x, outside in y.
      {"outside in y", {{1, 0.6f, 5}}, 1, 0.5f, {kMissing, kMissing, kMissing}},
      // A value that is not a number is no data.
      {"not a number", {{0, 0, nan}, {0.5f, 0, 3}}, 0.6f, 1, {3, 3, kMissing}},
      {"no points", {}, 1, 1, {kMissing, kMissing, kMissing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> z = grid(c.pts, 3, 1, 0, 0, 2, 0, c.hx, c.hy);
    ASSERT_EQ(z.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(z[i], c.want[i], 1e-4f * std::max(1.0f, std::fabs(c.want[i]))) << "node " << i;
  }
}

TEST(PgGridding, NodesRunAlongXFirstAndSpanTheLimits) {
  // 2 x 3 nodes over x 10..20, y -1..1: one point on each node, valued by
  // its position in z.
  std::vector<P> pts;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 2; ++i) pts.push_back({10.0f + 10.0f * i, -1.0f + 1.0f * j, static_cast<float>(i + 2 * j)});
  const std::vector<float> z = grid(pts, 2, 3, 10, -1, 20, 1, 0.1f, 0.1f);
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(z[k], static_cast<float>(k));
  // One node each way sits at the lower limits.
  EXPECT_FLOAT_EQ(grid({{10, -1, 4}, {20, 1, 8}}, 1, 1, 10, -1, 20, 1, 0.5f, 0.5f)[0], 4.0f);
}

}  // namespace
