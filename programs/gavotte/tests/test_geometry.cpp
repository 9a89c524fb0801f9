// Section geometry: the plane through three points sampled against the
// trilinear oracle, the oblique face of a hexagonal cell, and the frames.
#include <cmath>
#include <functional>
#include <sstream>

#include "exports.h"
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

namespace {

// Each view's section value at its grid nodes, and halfway between two
// nodes the mean of the two.
TEST_F(GavotteTest, SectionValueAtFollowsTheFrameOfEachView) {
  load_nacl();
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"rectangular face", [] {}},
      {"plane", [] { ASSERT_EQ(Set_Plane({{{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, 0.5f}}}, 3.0f), ""); }},
      {"oblique face",
       [] {
         BRTL_Crystal_Metrics::set_crystal_cell({5.64f, 5.64f, 5.64f}, {90, 90, 120}, input.cell);
         Build_Display_Grid();
         view.layer = {1, 1, 3};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    if (!view.plane) Set_View_Range();
    Fill_Section();
    float h0 = view.hs, dh = view.dh, v0 = view.vs, dv = view.dv;
    if (view.plane) {
      h0 = view.xp0, v0 = view.yp0, dh = (view.xp1 - view.xp0) / 49, dv = (view.yp1 - view.yp0) / 49;
    } else if (Oblique_View()) {
      h0 = view.Hmin, dh = view.dH, v0 = view.Vmin, dv = view.dV;
    }
    const int N1 = view.sec_n1;
    auto node = [&](int i, int j) { return view.section[static_cast<std::size_t>(j) * N1 + i]; };
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 0}, {3, 5}, {N1 - 1, view.sec_n2 - 1}}) {
      EXPECT_NEAR(Section_Value_At(h0 + i * dh, v0 + j * dv), node(i, j), 1e-4f) << i << "," << j;
    }
    EXPECT_NEAR(Section_Value_At(h0 + 3.5f * dh, v0 + 5 * dv), 0.5f * (node(3, 5) + node(4, 5)), 1e-4f);
  }
}

// The centres of the atom circles of the last drawing, each with the colour
// it was filled in.
struct Circle {
  float x, y;
  std::string colour;
};
// The section drawn straight into window 0, as the hard copy draws it.
void draw_into_window() {
  kit::IGrSelect(kit::GrWindow, 0);
  Draw_Section_Into_Hardcopy();
}
std::vector<Circle> atom_circles() {
  std::vector<Circle> out;
  std::string colour;
  for (const auto& l : draw::dump_lines(draw::list_of_window(0))) {
    std::istringstream in(l);
    std::string op;
    in >> op;
    if (op == "colour") in >> colour;
    if (op != "ellipse") continue;
    Circle c{0, 0, colour};
    in >> c.x >> c.y;
    out.push_back(c);
  }
  return out;
}

// Atoms on a plane through three points are placed in the plane frame: the
// NaCl sites on the plane x = y inside its window, each exactly on the plane
// (red).  On an oblique face they stand at their Cartesian components.
TEST_F(GavotteTest, AtomsAreDrawnOnPlaneAndObliqueViews) {
  load_nacl();
  kit::WindowOpen({.width = 800, .height = 600, .title = "t"});
  view.atoms = true;
  ASSERT_EQ(Set_Plane({{{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, 0.5f}}}, 3.0f), "");
  draw_into_window();
  std::vector<std::array<float, 2>> want;
  for (const auto& f : std::vector<std::array<float, 3>>{{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}}) {
    const auto p = To_Plane_Frame(Frac_To_Cart(f));
    want.push_back({p[0], p[1]});
  }
  auto circles = atom_circles();
  ASSERT_EQ(circles.size(), want.size());
  for (const auto& w : want) {
    const bool found = std::any_of(circles.begin(), circles.end(), [&](const Circle& c) {
      return std::fabs(c.x - w[0]) < 1e-3f && std::fabs(c.y - w[1]) < 1e-3f;
    });
    EXPECT_TRUE(found) << w[0] << " " << w[1];
  }
  for (const auto& c : circles) {
    EXPECT_EQ(c.colour, "195,0,0");
    EXPECT_TRUE(c.x >= view.xp0 && c.x <= view.xp1 && c.y >= view.yp0 && c.y <= view.yp1);
  }

  view.plane = false;
  BRTL_Crystal_Metrics::set_crystal_cell({5.64f, 5.64f, 5.64f}, {90, 90, 120}, input.cell);
  Build_Display_Grid();
  view.axis = 1;
  view.layer = {1, 1, 1};
  draw_into_window();
  ASSERT_TRUE(Oblique_View());
  circles = atom_circles();
  // The sites (1/2, 0, 0) and (0, 1/2, 0) of the layer z = 0.
  for (const auto& f : std::vector<std::array<float, 3>>{{0.5f, 0, 0}, {0, 0.5f, 0}}) {
    const auto X = Frac_To_Cart(f);
    const bool found = std::any_of(circles.begin(), circles.end(), [&](const Circle& c) {
      return std::fabs(c.x - X[0]) < 1e-3f && std::fabs(c.y - X[1]) < 1e-3f && c.colour == "195,0,0";
    });
    EXPECT_TRUE(found) << X[0] << " " << X[1];
  }
}

}  // namespace
