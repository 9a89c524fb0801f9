// Grid helpers, map sections and contour lines (contour points against
// scikit-image's find_contours).
#include <cmath>

#include "maps_test_util.h"

using namespace maps_test;

// Checks the building blocks first and then the routines that sample or contour a plane.
// Interpolation, cube numbering and edge points are compared with values worked out by hand.
// Sections are cut from a map whose values spell out their own indices, so a swapped axis or a
// wrong layer shows up as a wrong number. Contour output is read as pairs of columns, one pair per
// segment, and compared with a small hand-made case and with a reference fixture. Tests that read
// the error flag reset it first, because it is shared between calls.
TEST(MapHelpers, InterpolationAtCornersAndCentre) {
  EXPECT_FLOAT_EQ(Linear_Interpol(0.25f, 2.0f, 6.0f), 3.0f);
  EXPECT_FLOAT_EQ(Bilinear_Interpol(0, 1, 1, 2, 3, 4), 2.0f);  // f01
  EXPECT_FLOAT_EQ(Bilinear_Interpol(1, 0, 1, 2, 3, 4), 3.0f);  // f10
  EXPECT_FLOAT_EQ(Bilinear_Interpol(1, 1, 1, 2, 3, 4), 4.0f);
  // At the centre all four weights are 0.25, so the result is the mean (1 + 2 + 3 + 10) / 4 = 4.
  EXPECT_FLOAT_EQ(Bilinear_Interpol(0.5f, 0.5f, 1, 2, 3, 10), 4.0f);
  const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8};  // c000, c001, ..., c111
  // The bits of q give the corner, u as the highest and w as the lowest. q = 4 is u = 1, v = w =
  // 0, which must return c100, here 5.
  for (int q = 0; q < 8; ++q) {
    const float u = static_cast<float>((q >> 2) & 1), v = static_cast<float>((q >> 1) & 1),
                w = static_cast<float>(q & 1);
    EXPECT_FLOAT_EQ(Trilinear_Interpol(u, v, w, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), c[q]) << q;
  }
  EXPECT_FLOAT_EQ(Trilinear_Interpol(0.5f, 0.5f, 0.5f, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), 4.5f);
  // away from the corners: the product-weighted sum
  const float u = 0.3f, v = 0.8f, w = 0.55f;
  double want = 0;
  for (int q = 0; q < 8; ++q)
    want += c[q] * (((q >> 2) & 1) ? u : 1 - u) * (((q >> 1) & 1) ? v : 1 - v) * ((q & 1) ? w : 1 - w);
  EXPECT_NEAR(Trilinear_Interpol(u, v, w, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), want, 1e-5);
}

// The flag chooses which half of the 256 numbers is returned, and a pattern from the other half is
// replaced by its complement. Corner 7 alone is 128; with false it becomes 255 - 128 = 127.
TEST(MapHelpers, ConfigurationIndexAndEdgePoint) {
  EXPECT_EQ(Cube_Config_Index({0, 0, 0, 0, 0, 0, 0, 0}, false), 0);
  EXPECT_EQ(Cube_Config_Index({0, 0, 0, 0, 0, 0, 0, 0}, true), 255);
  EXPECT_EQ(Cube_Config_Index({0, 0, 0, 0, 0, 0, 0, 1}, false), 127);
  EXPECT_EQ(Cube_Config_Index({0, 0, 0, 0, 0, 0, 0, 1}, true), 128);
  // 5 has bits 0 and 2 set, so corners 0 and 2 are 1.
  EXPECT_EQ(Cube_Config_Corners(5), (std::array<int, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(Cube_Config_Index(Cube_Config_Corners(i), false), i < 128 ? i : 255 - i);
    EXPECT_EQ(Cube_Config_Index(Cube_Config_Corners(i), true), i >= 128 ? i : 255 - i);
  }
  std::array<float, 8> cv{0, 0, 10, 0, 0, 0, 0, 0};
  // Edge 2 runs from corner 1 at (1,0,0) to corner 2 at (1,1,0). The values 0 and 10 put level 3
  // at 3/10 of the way along y.
  EXPECT_EQ(Cube_Edge_Point(2, 3.0f, cv), (std::array<float, 3>{1.0f, 0.3f, 0.0f}));
  cv = {0, 10, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Cube_Edge_Point(2, 3.0f, cv), (std::array<float, 3>{1.0f, 0.3f, 0.0f}));
  // Equal end values leave nothing to interpolate, and the midpoint is returned.
  cv = {0, 4, 4, 0, 0, 0, 0, 0};
  EXPECT_EQ(Cube_Edge_Point(2, 3.0f, cv), (std::array<float, 3>{1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(Cube_Edge_Point(13, 3.0f, cv), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  cv = {0, 0, 0, 0, 0, 0, 1, 3};  // edge 7 joins corners 7 and 6
  EXPECT_EQ(Cube_Edge_Point(7, 2.0f, cv), (std::array<float, 3>{0.5f, 1.0f, 1.0f}));
  // Edge 12 runs along z from 5 to 15, so level 7 lies at (7 - 5) / 10 = 0.2.
  EXPECT_EQ(Cube_Edge_Point(12, 7.0f, {0, 0, 5, 0, 0, 0, 15, 0}), (std::array<float, 3>{1.0f, 1.0f, 0.2f}));
}

namespace {

// Each digit of a value names one index: m(3,4,2) is 342. The map is linear inside the cell, so
// bilinear sampling there reproduces the formula.
Map_Array<float> test_map() {
  return make_map(6, 5, 4, [](int i, int j, int k) { return static_cast<float>(100 * i + 10 * j + k); });
}

}  // namespace

TEST(MapSection, GridValuesLayersAndDirections) {
  const Map_Array<float> m = test_map();
  Map_Array<float> s1(7, 6, 1), s2(7, 6, 1);
  brtl::Matrix<float> a(7, 6), b(7, 6), c(7, 6);
  init_err_maps();
  // Seven samples over 0 to 1 are 1/6 apart, exactly the grid spacing along x, so samples fall on
  // nodes. The seventh is at 1.0 and wraps to index 1, which is what i % 6 + 1 expresses.
  Map_Section_2D(m, {6, 5, 4}, 1, 2, {0, 0, 1, 1}, {7, 6}, a);
  EXPECT_FALSE(err_maps);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_NEAR(a(i, j), m(i % 6 + 1, j % 5 + 1, 2), 1e-3f) << i << " " << j;
  // layer nc + 1 is layer 1
  Map_Section_2D(m, {6, 5, 4}, 1, 5, {0, 0, 1, 1}, {7, 6}, b);
  Map_Section_2D(m, {6, 5, 4}, 1, 1, {0, 0, 1, 1}, {7, 6}, c);
  EXPECT_EQ(b, c);
  // mode 2: u = y, v = z at x layer 3; mode 3: u = z, v = x at y layer 4
  brtl::Matrix<float> d(6, 5), e(5, 7);
  Map_Section_2D(m, {6, 5, 4}, 2, 3, {0, 0, 1, 1}, {6, 5}, d);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(d(i, j), m(3, i % 5 + 1, j % 4 + 1), 1e-3f);
  Map_Section_2D(m, {6, 5, 4}, 3, 4, {0, 0, 1, 1}, {5, 7}, e);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(e(i, j), m(j % 6 + 1, 4, i % 4 + 1), 1e-3f);
  // a window given upper limit first samples downward
  brtl::Matrix<float> r(7, 6);
  // The window is ordered u start, v start, u end, v end. Only u is reversed here, so row i must
  // equal row 6 - i of a.
  Map_Section_2D(m, {6, 5, 4}, 1, 2, {1, 0, 0, 1}, {7, 6}, r);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(r(i, j), a(6 - i, j), 1e-3f);
  // between nodes: bilinear
  brtl::Matrix<float> f(2, 2);
  Map_Section_2D(m, {6, 5, 4}, 1, 1, {0.25f, 0.3f, 0.5f, 0.5f}, {2, 2}, f);
  // u = 0.25 is grid position 1 + 1.5 = 2.5 and v = 0.3 is also 2.5, so the value is 250 + 25 + 1
  // = 276.
  EXPECT_NEAR(f(0, 0), 100 * (1 + 0.25f * 6) + 10 * (1 + 0.3f * 5) + 1, 2e-3f);
}

TEST(MapSection, RefusesWhatItCannotSample) {
  const Map_Array<float> m = test_map();
  struct Case {
    int mode, layer, m1, m2, rows, cols;
  };
  // In turn: one sample along the second axis, one along the first, modes on either side of 1 to
  // 3, a negative layer, and six samples for a table of five rows.
  const Case cases[] = {{1, 1, 1, 5, 5, 5}, {1, 1, 5, 1, 5, 5}, {0, 1, 5, 5, 5, 5},
                        {4, 1, 5, 5, 5, 5}, {1, -1, 5, 5, 5, 5}, {1, 1, 6, 5, 5, 5}};
  for (const Case& c : cases) {
    init_err_maps();
    brtl::Matrix<float> s(c.rows, c.cols, 7.0f);
    Map_Section_2D(m, {6, 5, 4}, c.mode, c.layer, {0, 0, 1, 1}, {c.m1, c.m2}, s);
    EXPECT_TRUE(err_maps) << c.mode << " " << c.layer << " " << c.m1 << " " << c.m2;
    // The table was filled with 7, so the zeros prove that a refused call clears it.
    for (float v : s.elems) EXPECT_EQ(v, 0.0f);
  }
  init_err_maps();
  brtl::Matrix<float> s(5, 5);
  Map_Section_2D(m, {6, 5, 5}, 1, 1, {0, 0, 1, 1}, {5, 5}, s);  // map smaller than the grid
  EXPECT_TRUE(err_maps);
}

TEST(ContourLines, TwoByTwoExampleAndTableLimit) {
  // The first index runs fastest, so the value is 0 along x = 0 and 1 along x = 1, and level 0.5
  // is the vertical line x = 0.5.
  const std::vector<float> d{0, 1, 0, 1}, x{0, 1}, y{0, 1}, lev{0.5f};
  brtl::Matrix<float> pts(3, 100, -1.0f);
  int np = 0;
  Contour_Lines_2D(d, 1, 2, 1, 2, x, y, lev, 1, np, pts);
  ASSERT_EQ(np, 4);
  // The line comes as two segments that both start at the cell centre. The third row holds the
  // level's number counted from 1, not its value.
  const float want[4][3] = {{0.5f, 0.5f, 1}, {0.5f, 0.0f, 1}, {0.5f, 0.5f, 1}, {0.5f, 1.0f, 1}};
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(pts(r, p), want[p][r]) << p;
  EXPECT_EQ(pts(0, 4), -1.0f);
  // a level equal to a corner value: a line through the corner
  const std::vector<float> d2{0, 1, 1, 2};
  const std::vector<float> lev2{1.0f};
  np = 0;
  Contour_Lines_2D(d2, 1, 2, 1, 2, x, y, lev2, 1, np, pts);
  ASSERT_GT(np, 0);
  bool through_corner = false;
  for (int p = 0; p < np; ++p)
    if (pts(0, p) == 1.0f && pts(1, p) == 0.0f) through_corner = true;
  EXPECT_TRUE(through_corner);
  // a table of 5 columns takes two segments, the rest is dropped
  brtl::Matrix<float> small(3, 5, -1.0f);
  np = 0;
  const std::vector<float> lev3{0.25f, 0.5f, 0.75f};
  Contour_Lines_2D(d, 1, 2, 1, 2, x, y, lev3, 3, np, small);
  EXPECT_EQ(np, 4);
  // jub <= jlb: nothing
  np = 0;
  // With both second-index bounds at 2 there is no cell to contour.
  Contour_Lines_2D(d, 1, 2, 2, 2, x, y, lev, 1, np, pts);
  EXPECT_EQ(np, 0);
  // tables shorter than the bounds say are refused
  init_err_maps();
  // An upper bound of 3 asks for three x values and six data values, but only two and four are
  // there.
  Contour_Lines_2D(d, 1, 3, 1, 2, x, y, lev, 1, np, pts);
  EXPECT_TRUE(err_maps);
  EXPECT_EQ(np, 0);
  // The function values -1 and 3 sit at positions 2 and 6, so zero is a quarter of the way along:
  // 2 + 4 / 4 = 3. Element 0 is padding, because the indices 1 and 2 address the vectors directly.
  EXPECT_FLOAT_EQ(Zero_Crossing(1, 2, std::vector<float>{0, -1, 3}, std::vector<float>{0, 2, 6}), 3.0f);
}

TEST(ContourLines, GridEdgeCrossingsMatchFindContours) {
  const auto lines = fixture_lines("contour_cases.txt");
  std::size_t at = 0;
  const int ncase = std::stoi(lines[at++]);
  for (int c = 0; c < ncase; ++c) {
    std::istringstream h(lines[at++]);
    int nr, nc, nlev, npt;
    h >> nr >> nc >> nlev >> npt;
    std::vector<float> lev(static_cast<std::size_t>(nlev)), d(static_cast<std::size_t>(nr * nc));
    {
      std::istringstream l(lines[at++]);
      for (float& v : lev) l >> v;
    }
    {
      std::istringstream l(lines[at++]);
      for (float& v : d) l >> v;
    }
    std::vector<std::array<double, 3>> ref;
    for (int p = 0; p < npt; ++p) {
      std::istringstream l(lines[at++]);
      std::array<double, 3> q;
      l >> q[0] >> q[1] >> q[2];
      ref.push_back(q);
    }
    std::vector<float> x(static_cast<std::size_t>(nr)), y(static_cast<std::size_t>(nc));
    // Node coordinates are plain indices from 0, so the contour points come out in the same units
    // as the reference.
    for (int i = 0; i < nr; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i);
    for (int j = 0; j < nc; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j);
    brtl::Matrix<float> pts(3, 200000);
    int np = 0;
    Contour_Lines_2D(d, 1, nr, 1, nc, x, y, lev, nlev, np, pts);
    ASSERT_GT(np, 0);
    // the endpoints on grid edges (one coordinate on a node line)
    std::vector<std::array<double, 3>> ours;
    for (int p = 0; p < np; ++p) {
      const double px = pts(0, p), py = pts(1, p);
      // Segments may also end inside a cell, as at the centre in the 2 by 2 example. Such points
      // are dropped, leaving crossings on grid edges to compare.
      if (std::fabs(px - std::round(px)) < 2e-5 || std::fabs(py - std::round(py)) < 2e-5)
        ours.push_back({pts(2, p), px, py});
    }
    auto near = [](const std::array<double, 3>& a, const std::vector<std::array<double, 3>>& set) {
      for (const auto& b : set)
        if (a[0] == b[0] && std::fabs(a[1] - b[1]) < 2e-4 && std::fabs(a[2] - b[2]) < 2e-4) return true;
      return false;
    };
    // The first loop finds crossings that are missing and the second finds extra ones. Repeated
    // points do no harm, since only presence is tested.
    for (const auto& q : ref) EXPECT_TRUE(near(q, ours)) << "case " << c << " level " << q[0] << " " << q[1] << " " << q[2];
    for (const auto& q : ours) EXPECT_TRUE(near(q, ref)) << "case " << c << " level " << q[0] << " " << q[1] << " " << q[2];
  }
}
