// The extended map: periodic copy over the cell, interpolation over any box
// within one period, and the refusals.
#include <cmath>

#include "maps_test_util.h"

using namespace maps_test;

namespace {

// The three axes have different sizes and different functions, so swapped axes show up. None of
// the functions repeats with the cell, so a point past the last layer is right only if it wraps to
// layer 1.
Map_Array<float> wave_map(int na, int nb, int nc) {
  return make_map(na, nb, nc, [&](int i, int j, int k) {
    return static_cast<float>(std::sin(0.7 * i) + 0.5 * std::cos(1.3 * j) + 0.25 * k * k);
  });
}

// Trilinear value of the periodic map at fractional (x, y, z), in double.
double periodic_value(const Map_Array<float>& m, double x, double y, double z) {
  const int n[3] = {m.na, m.nb, m.nc};
  const double t[3] = {x, y, z};
  int lo[3], hi[3];
  double f[3];
  for (int c = 0; c < 3; ++c) {
    // Subtracting the floor brings negative coordinates into the cell as well: -0.4 becomes 0.6.
    double u = t[c] - std::floor(t[c]);
    double g = u * n[c];
    // The small addition keeps a product just under a whole number from falling one layer short;
    // the tiny negative remainder is then set to 0. It can also lift e to n, which the modulo
    // takes back to layer 1. For 0.95 on 6 layers, g = 5.7 gives lo = 6, hi = 1 and weight 0.7.
    int e = static_cast<int>(std::floor(g + 1e-9));
    f[c] = g - e;
    if (std::fabs(f[c]) < 1e-9) f[c] = 0;
    lo[c] = e % n[c] + 1;
    hi[c] = (e + 1) % n[c] + 1;
  }
  double s = 0;
  // The bits of q pick the corner: q = 5 is high x, low y, high z, with weight f0 (1 - f1) f2.
  for (int q = 0; q < 8; ++q) {
    const int a = (q >> 2) & 1, b = (q >> 1) & 1, c = q & 1;
    s += m(a ? hi[0] : lo[0], b ? hi[1] : lo[1], c ? hi[2] : lo[2]) * (a ? f[0] : 1 - f[0]) *
         (b ? f[1] : 1 - f[1]) * (c ? f[2] : 1 - f[2]);
  }
  return s;
}

}  // namespace

TEST(ExtendedMap, UnitCellIsAPeriodicCopy) {
  const Map_Array<float> m = wave_map(6, 5, 4);
  for (const std::array<float, 6>& box : {std::array<float, 6>{0, 1, 0, 1, 0, 1},
                                          std::array<float, 6>{0, 1.000005f, 0, 1, 0, 1}}) {
    Map_Array<float> e(7, 6, 5, -1.0f);
    init_err_maps();
    Load_ExtendedMap(m, {6, 5, 4}, box, e);
    EXPECT_FALSE(err_maps);
    // Exact equality asks for a copy, even for the box that misses 1 by 0.000005. The extra layers
    // i = 7, j = 6 and k = 5 repeat layer 1.
    for (int k = 1; k <= 5; ++k)
      for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 7; ++i) ASSERT_EQ(e(i, j, k), m(i % 7 == 0 ? 1 : (i - 1) % 6 + 1, (j - 1) % 5 + 1, (k - 1) % 4 + 1));
    EXPECT_EQ(e(7, 6, 5), m(1, 1, 1));
  }
}

TEST(ExtendedMap, OtherBoxesAreInterpolated) {
  const Map_Array<float> m = wave_map(6, 5, 4);
  // half a cell shifted: the first x layer is the layer at x = 0.5
  Map_Array<float> e(7, 6, 5);
  Load_ExtendedMap(m, {6, 5, 4}, {-0.5f, 0.5f, 0, 1.0001f, 0, 1}, e);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(e(1, 1, k), m(4, 1, k), 1e-4f);
    // Three steps of 1/6 lead from -0.5 to 0, which is layer 1 of the map.
    EXPECT_NEAR(e(4, 1, k), m(1, 1, k), 1e-4f);
  }
  // any box within one period, limits in either order, against the
  // periodic trilinear value
  const std::array<float, 6> boxes[] = {{0.13f, 0.77f, -0.4f, 0.35f, 0.2f, 1.6f},
                                        {0.9f, -0.2f, 1.2f, 0.6f, -0.95f, 0.5f},
                                        {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f}};
  for (const auto& b : boxes) {
    init_err_maps();
    Load_ExtendedMap(m, {6, 5, 4}, b, e);
    ASSERT_FALSE(err_maps);
    const int n[3] = {6, 5, 4};
    for (int k = 0; k <= 4; ++k)
      for (int j = 0; j <= 5; ++j)
        for (int i = 0; i <= 6; ++i) {
          const int idx[3] = {i, j, k};
          // Points start at the first limit and step upwards by the absolute width, also for
          // reversed limits: 0.9 and -0.2 give 0.9 to 2.0 in steps of 1.1 / 6.
          double t[3];
          for (int c = 0; c < 3; ++c)
            t[c] = b[2 * c] + idx[c] * (std::fabs(static_cast<double>(b[2 * c + 1]) - b[2 * c]) / n[c]);
          EXPECT_NEAR(e(i + 1, j + 1, k + 1), periodic_value(m, t[0], t[1], t[2]), 2e-3)
              << i << " " << j << " " << k;
        }
  }
}

TEST(ExtendedMap, RefusesMismatchSmallOutputAndBoxesBeyondOnePeriod) {
  const Map_Array<float> m = wave_map(6, 5, 4);
  struct Case {
    brtl::Vec3i grid;
    std::array<int, 3> out;
    std::array<float, 6> box;
  };
  // The first case disagrees with the map's grid and the second lacks the fifth z layer. The last
  // box is only 0.5 wide yet refused, while 0.2 to 1.6 passes above, so the position of the limits
  // counts and not just the width.
  const Case cases[] = {{{6, 5, 5}, {7, 6, 6}, {0, 1, 0, 1, 0, 1}},
                        {{6, 5, 4}, {7, 6, 4}, {0, 1, 0, 1, 0, 1}},
                        {{6, 5, 4}, {7, 6, 5}, {-1.5f, 0.5f, 0, 1, 0, 1}},
                        {{6, 5, 4}, {7, 6, 5}, {0, 1, 0.5f, 2.5f, 0, 1}},
                        {{6, 5, 4}, {7, 6, 5}, {0, 1, 0, 1, 3.0f, 2.5f}}};
  for (const Case& c : cases) {
    // The fill value shows that a refusal comes before anything is written.
    Map_Array<float> e(c.out[0], c.out[1], c.out[2], -3.0f);
    init_err_maps();
    Load_ExtendedMap(m, c.grid, c.box, e);
    EXPECT_TRUE(err_maps);
    for (float v : e.v) EXPECT_EQ(v, -3.0f);
  }
}
