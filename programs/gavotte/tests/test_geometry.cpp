// Section geometry: the plane through three points sampled against the
// trilinear oracle, the oblique face of a hexagonal cell, and the frames.
#include <cmath>

#include "gavotte_test_support.h"

namespace {

using namespace gavotte;
using gavotte_test::GavotteTest;

TEST_F(GavotteTest, PlaneThroughThreePointsSamplesTheMapAlongThePlane) {
  load_nacl();
  // The plane x = y through the cell diagonal: normal along (1, -1, 0).
  ASSERT_EQ(Set_Plane({{{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, 0.5f}}}, 3.0f), "");
  EXPECT_TRUE(view.plane);
  EXPECT_NEAR(view.phi, 315.0f, 1e-3f);  // atan2(-1, 1) + 360
  EXPECT_NEAR(view.theta, 90.0f, 1e-3f);
  EXPECT_EQ(view.points[1], "0.5000         0.5000         0.0000");
  Sample_Plane_Section();
  ASSERT_EQ(view.section.size(), 2500u);
  // Every node lies on the plane and holds the density there (the NaCl map
  // sampled by scipy agrees with Trilinear, see the map tests).
  for (int j = 1; j <= 50; j += 7)
    for (int i = 1; i <= 50; i += 7) {
      const float dx = (view.xp1 - view.xp0) / 49, dy = (view.yp1 - view.yp0) / 49;
      const auto P = From_Plane_Frame({view.xp0 + (i - 1) * dx, view.yp0 + (j - 1) * dy, view.zp});
      EXPECT_NEAR(P[0], P[1], 1e-4f);  // x = y in a cubic cell
      const auto f = Cart_To_Frac(P);
      EXPECT_NEAR(view.section[static_cast<std::size_t>(j - 1) * 50 + (i - 1)], Trilinear(f[0], f[1], f[2]), 1e-5f);
    }
  // A layer sum adds eleven parallel planes.
  view.layer_sum = true;
  view.from = 0.5f;
  view.to = 0.5f;
  const float single = view.section[1275];
  Sample_Plane_Section();
  EXPECT_GT(view.section[1275], single);
}

TEST_F(GavotteTest, PointsThatDefineNoPlaneAreRefused) {
  load_nacl();
  EXPECT_EQ(Set_Plane({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 3), "For these points you don't need define a plane");
  EXPECT_EQ(Set_Plane({{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}}}, 3), "The points aren't defining a plane");
  EXPECT_FALSE(view.plane);
}

TEST_F(GavotteTest, ObliqueFaceOfAHexagonalCellIsResampledInCartesianSpace) {
  load_nacl();
  BRTL_Crystal_Metrics::set_crystal_cell({5.64f, 5.64f, 5.64f}, {90, 90, 120}, input.cell);
  Build_Display_Grid();
  ASSERT_EQ(map.oblique[0], 1);
  view.axis = 1;
  view.layer = {1, 1, 3};
  Set_View_Range();
  Fill_Section();
  // Twice the nodes per direction over the bounding rectangle of the face.
  EXPECT_EQ(view.sec_n1, 49);
  EXPECT_EQ(view.sec_n2, 49);
  EXPECT_NEAR(view.dH, (view.Hmax - view.Hmin) / 48, 1e-6f);
  // The frame is the bounding box of the four corners of the face.
  const auto a = Frac_To_Cart({1, 0, 0}), b = Frac_To_Cart({0, 1, 0});
  EXPECT_NEAR(view.Hmax - view.Hmin, std::fabs(a[0]) + std::fabs(b[0]), 1e-3f);
  EXPECT_NEAR(view.Vmax - view.Vmin, std::fabs(a[1]) + std::fabs(b[1]), 1e-3f);
  // Section nodes that fall on grid nodes of the layer hold their density.
  int hits = 0;
  for (int m = 0; m <= 24; m += 3)
    for (int q = 0; q <= 24; q += 3) {
      const auto P = Frac_To_Cart({m / 24.0f, q / 24.0f, 0.2f});
      const float fi = (P[0] - view.Hmin) / view.dH, fj = (P[1] - view.Vmin) / view.dV;
      if (std::fabs(fi - std::round(fi)) > 1e-3f || std::fabs(fj - std::round(fj)) > 1e-3f) continue;
      const int i = static_cast<int>(std::lround(fi)), j = static_cast<int>(std::lround(fj));
      ASSERT_LT(i, 49);
      ASSERT_LT(j, 49);
      EXPECT_NEAR(view.section[static_cast<std::size_t>(j) * 49 + i], map.rho(m % 24 + 1, q % 24 + 1, 3), 1e-4f)
          << m << " " << q;
      ++hits;
    }
  EXPECT_GE(hits, 9);
  // The picture masks the corners outside the parallelogram.
  kit::WindowOpen({.width = 800, .height = 600, .title = "t"});
  Draw_Section();
  const auto dump = draw::dump_lines(draw::list_of_window(0));
  EXPECT_GE(std::count_if(dump.begin(), dump.end(), [](const std::string& l) { return l.find("polygon 3 ") != std::string::npos; }), 2);
  EXPECT_GE(std::count_if(dump.begin(), dump.end(), [](const std::string& l) { return l == "text 0 0 \"x/a\"" || l.find("\"x/a\"") != std::string::npos; }), 1);
}

}  // namespace
