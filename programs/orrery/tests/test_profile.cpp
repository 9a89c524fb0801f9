// The reflection profile window: the detector points it collects, the
// contour map and the surface turned by the mouse, and its window.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "orrery_test_support.h"
#include "profile.h"

namespace {

using namespace orrery;
using orrery_test::Figure;
using orrery_test::figures;
using orrery_test::of_kind;
using orrery_test::OrreryTest;

constexpr int kBlue = 16711680;
constexpr float kFar = 100000.0f;  // world position far from every lattice point
constexpr float kPeakH = 1.02f, kPeakK = -0.03f;

// A peak on a background of 10 around reflection 1 0 0 of a cubic cell of
// 4 angstrom, sampled every 0.05 over h 0.5..1.5, k -0.5..0.5 in layer
// l = 0; the layer l = 1 holds points the c* view of layer 0 must not take.
float peak(float h, float k) {
  return 10.0f + 1000.0f * std::exp(-((h - kPeakH) * (h - kPeakH) + (k - kPeakK) * (k - kPeakK)) / (2 * 0.08f * 0.08f));
}

class Profile : public OrreryTest {
 protected:
  void SetUp() override {
    OrreryTest::SetUp();
    std::ofstream q("profile.qbf");
    q << "TITLE Detector points round 1 0 0\ncell 4.0 4.0 4.0 90.0 90.0 90.0\nspgr P m -3 m\nD_MIN 1.0\nREFFIL peak.psd\n";
    std::ofstream p("peak.psd");
    for (int l = 0; l < 2; ++l)
      for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) {
          const float h = 0.5f + 0.05f * i, k = -0.5f + 0.05f * j;
          p << h << ' ' << k << ' ' << l << ' ' << (l == 0 ? peak(h, k) : 5000.0f) << '\n';
        }
  }
  // Opens the file in the plane picture of c*, layer 0, with its final scale.
  void open_plane() {
    open("profile.qbf");
    run();
    settle();
    ASSERT_TRUE(S().plane_mode);
    ASSERT_EQ(S().view_direction, 3);
    ASSERT_EQ(S().layer_index[2], 0);
  }
  static void button(int win, int which, float wx, float wy) {
    kit::WIN_MESSAGE m;
    m.win = win;
    m.value1 = which;
    m.world_x = wx;
    m.world_y = wy;
    kit::test::post_message(kit::MouseButDown, m);
  }
  static void move(int win, float wx, float wy) {
    kit::WIN_MESSAGE m;
    m.win = win;
    m.value2 = kit::KeyLeftButton;
    m.world_x = wx;
    m.world_y = wy;
    kit::WMessageEnable(kit::MouseMove, true);
    kit::test::post_message(kit::MouseMove, m);
  }
  // Picks 1 0 0 with the left button and opens its profile with the right,
  // at the world position the kit reports for the pixel of that point.
  void open_profile() {
    const float ps = S().plot_scale;
    draw::select_window(0);
    float px = 0, py = 0, wx = 0, wy = 0;
    draw::units_to_pixels(0.25f * ps, 0.0f, px, py);
    draw::window_pixels_to_units(0, px, py, wx, wy);
    move(0, wx, wy);  // the cursor over 1 0 0 (the indices of a drag)
    button(0, 1, wx, wy);
    button(0, 3, wx, wy);
    run();
    ASSERT_EQ(S().selected_hkl, (Vec3i{1, 0, 0}));
    ASSERT_EQ(S().profile_window, 1);
  }
  static std::vector<std::vector<float>> polygons(int win, bool filled) {
    std::vector<std::vector<float>> out;
    bool fill = false;
    for (const std::string& l : draw::dump_lines(draw::list_of_window(win))) {
      if (l.rfind("fill ", 0) == 0) fill = l.rfind("fill 4", 0) == 0;
      if (l.rfind("polygon ", 0) != 0 || fill != filled) continue;
      std::istringstream in(l.substr(8));
      std::vector<float> v;
      for (float x; in >> x;) v.push_back(x);
      out.push_back(std::vector<float>(v.begin() + 1, v.end()));
    }
    return out;
  }
};

TEST_F(Profile, PointsOfTheViewNearTheReflectionInFileOrder) {
  State& s = S();
  // Around 2 3 -1: 0.05 across the view, 0.5 in its plane, edges included.
  s.psd_points = {{2.05f, 3.5f, -1.5f, 0, 0, 0, 1},   // a*: on all three edges
                  {2.06f, 3.0f, -1.0f, 0, 0, 0, 2},   // b*, c*; beyond across for a*
                  {2.0f, 3.51f, -1.0f, 0, 0, 0, 3},   // k beyond every window
                  {1.95f, 2.6f, -0.7f, 0, 0, 0, 4}};  // a* only
  s.psd_point_count = 4;
  struct Case {
    int dir;
    std::vector<float> x, y, v;
  } cases[] = {
      {1, {3.5f, 2.6f}, {-1.5f, -0.7f}, {1, 4}},  // x = k, y = l
      {2, {2.06f}, {-1.0f}, {2}},                 // x = h, y = l
      {3, {2.06f}, {3.0f}, {2}},                  // x = h, y = k
      {4, {}, {}, {}},                            // the zone-axis view collects nothing
      {0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    s.view_direction = c.dir;
    const ProfilePoints p = Collect_Profile_Points({2, 3, -1});
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.v, c.v);
  }

  // More than 1000 points near: the first 1000 in file order.
  s.psd_points.clear();
  for (int i = 0; i < 1200; ++i) s.psd_points.push_back({0.0001f * i, 0, 0, 0, 0, 0, static_cast<float>(i)});
  s.psd_point_count = 1200;
  s.view_direction = 3;
  const ProfilePoints many = Collect_Profile_Points({0, 0, 0});
  ASSERT_EQ(many.v.size(), 1000u);
  EXPECT_EQ(many.v.back(), 999.0f);
  // Only psd_point_count records count.
  s.psd_point_count = 10;
  EXPECT_EQ(Collect_Profile_Points({0, 0, 0}).v.size(), 10u);
}

TEST_F(Profile, RightClickShowsTheContourMapOfThePickedReflection) {
  open_plane();
  const std::string main_before = draw::dump(draw::list_of_window(0));
  open_profile();
  EXPECT_EQ(kit::test::transcript_lines().back().rfind("open window=1", 0), 0u);
  EXPECT_EQ(kit::test::transcript().back().width, 400);
  EXPECT_EQ(kit::test::transcript().back().height, 400);
  // The main picture is not touched.
  EXPECT_EQ(draw::dump(draw::list_of_window(0)), main_before);

  const auto all = figures(draw::list_of_window(1));
  std::vector<std::string> texts;
  for (const Figure& f : of_kind(all, "text")) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"HKL 1  0  0"}));
  const std::vector<std::string> dump = draw::dump_lines(draw::list_of_window(1));
  EXPECT_NE(std::find(dump.begin(), dump.end(), "background 0,0,0"), dump.end());
  EXPECT_EQ(std::count(dump.begin(), dump.end(), "# pg contour lines 50x50 levels 1"), 10);
  // Ten levels between 10 and the highest point, in blue; the highest level
  // is a small ring round the peak.
  const auto lines = of_kind(all, "polyline");
  ASSERT_GE(lines.size(), 10u);
  for (const Figure& f : lines) EXPECT_EQ(f.colour, kBlue);
  // (The grid nodes fall between the samples, so the ring is centred on
  // the peak only as well as the gridding follows it.)
  const Figure& top = lines.back();
  double cx = 0, cy = 0;
  const std::size_t n = (top.v.size() - 1) / 2;
  for (std::size_t k = 1; k + 1 < top.v.size(); k += 2) {
    EXPECT_LT(std::hypot(top.v[k] - kPeakH, top.v[k + 1] - kPeakK), 0.1f);
    cx += top.v[k] / n;
    cy += top.v[k + 1] / n;
  }
  EXPECT_NEAR(cx, kPeakH, 0.04);
  EXPECT_NEAR(cy, kPeakK, 0.04);
  // Every line lies inside the points' limits.
  for (const Figure& f : lines)
    for (std::size_t k = 1; k + 1 < f.v.size(); k += 2) {
      EXPECT_GE(f.v[k], 0.5f - 1e-4f);
      EXPECT_LE(f.v[k], 1.5f + 1e-4f);
    }

  // A right click away from every point shows the profile of 0 0 0: no
  // detector point there, an empty plot in the same window.
  button(0, 1, 0.125f * S().plot_scale, 0.125f * S().plot_scale);
  button(0, 3, 0.125f * S().plot_scale, 0.125f * S().plot_scale);
  run();
  EXPECT_EQ(S().profile_window, 1);
  const auto empty = figures(draw::list_of_window(1));
  EXPECT_TRUE(of_kind(empty, "polyline").empty());
  ASSERT_EQ(of_kind(empty, "text").size(), 1u);
  EXPECT_EQ(of_kind(empty, "text")[0].text, "HKL 0  0  0");
}

// The surface follows the drag: 2 degrees of rotation and elevation per
// move whatever the distance, the elevation kept within 0..45.  Checked on
// the drawing: the four corners of the grid lie on the background (value
// 10, the lowest), so they project to (u cos a - v sin a, (u sin a +
// v cos a) sin e) with u, v = +-0.5.
TEST_F(Profile, DragTurnsAndTiltsTheSurfaceInStepsOfTwoDegrees) {
  open_plane();
  open_profile();
  auto expect_view = [&](float elevation, float rotation) {
    SCOPED_TRACE(testing::Message() << "elevation " << elevation << " rotation " << rotation);
    const std::vector<std::string> dump = draw::dump_lines(draw::list_of_window(1));
    ASSERT_EQ(std::count(dump.begin(), dump.end(), "# pg surface 50x50"), 1);
    const auto filled = polygons(1, true), outlined = polygons(1, false);
    EXPECT_EQ(filled.size(), 49u * 49u);  // every node has data
    EXPECT_EQ(outlined.size(), 49u * 49u);
    const double e = elevation * M_PI / 180, a = rotation * M_PI / 180;
    for (double u : {-0.5, 0.5})
      for (double v : {-0.5, 0.5}) {
        const double x = u * std::cos(a) - v * std::sin(a), y = (u * std::sin(a) + v * std::cos(a)) * std::sin(e);
        bool seen = false;
        for (const auto& p : outlined)
          for (std::size_t k = 0; k + 1 < p.size(); k += 2)
            seen = seen || (std::fabs(p[k] - x) < 1e-4 && std::fabs(p[k + 1] - y) < 1e-4);
        EXPECT_TRUE(seen) << "corner " << u << " " << v;
      }
  };
  std::vector<std::pair<float, float>> seen;  // elevation, rotation after each move
  auto drag = [&](int moves, float dy, bool alternate_x) {
    float x = kFar, y = kFar;
    button(1, 1, x, y);
    for (int k = 1; k <= moves; ++k) {
      x += alternate_x ? (k % 2 ? 1.0f : -1.0f) : 500.0f;
      y += dy;
      move(1, x, y);
    }
    run();
  };
  EXPECT_EQ(S().profile_elevation, 22.5f);
  // Down 12 times, x back and forth: 22.5 - 24 stops at 0, the rotation
  // comes back to 0.
  drag(12, -1.0f, true);
  EXPECT_TRUE(S().drag_active);
  EXPECT_EQ(S().profile_elevation, 0.0f);
  EXPECT_EQ(S().profile_rotation, 0.0f);
  expect_view(0, 0);
  // At elevation 0 the picture is the side view: every point at height
  // w = (value - 10) / (highest - 10) / 2, none below the base.
  for (const auto& p : polygons(1, false))
    for (std::size_t k = 1; k < p.size(); k += 2) EXPECT_GE(p[k], -1e-5f);
  // Up 24 times: 46 stops at 45.
  drag(24, 1.0f, true);
  EXPECT_EQ(S().profile_elevation, 45.0f);
  EXPECT_EQ(S().profile_rotation, 0.0f);
  expect_view(45, 0);
  // Far to the right and up: still 2 degrees a move.
  drag(2, 1.0f, false);
  EXPECT_EQ(S().profile_elevation, 45.0f);
  EXPECT_EQ(S().profile_rotation, 4.0f);
  expect_view(45, 4);
  // Down to the left: -2 each way.
  drag(1, -1.0f, false);
  S().profile_rotation = 4.0f;
  drag(3, -1.0f, false);  // x grows: 4 + 6
  EXPECT_EQ(S().profile_rotation, 10.0f);
  EXPECT_EQ(S().profile_elevation, 37.0f);
  expect_view(37, 10);
  // The rotation stays within (-360, 360): 358 + 2 gives 0; a negative
  // rotation is drawn as the same turn.
  S().profile_rotation = 358.0f;
  drag(1, 1.0f, false);
  EXPECT_EQ(S().profile_rotation, 0.0f);
  S().profile_rotation = -10.0f;
  drag(1, 1.0f, false);
  EXPECT_EQ(S().profile_rotation, -8.0f);
  expect_view(S().profile_elevation, 352.0f);
  // The button up ends the drag; a move then changes nothing.
  kit::WIN_MESSAGE up;
  up.win = 1;
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::test::post_message(kit::MouseButUp, up);
  move(1, kFar + 50, kFar + 50);
  run();
  EXPECT_FALSE(S().drag_active);
  EXPECT_EQ(S().profile_rotation, -8.0f);
}

// Points that lie close together across x still grid with half-widths of
// 0.1 (tick steps of at least 0.2): three columns 0.05 apart give data at
// every node, and the surface has all its cells.
TEST_F(Profile, NarrowSpreadStillGridsWithTheSmallestTickStep) {
  State& s = S();
  s.view_direction = 3;
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i < 3; ++i) {
      const float h = 0.95f + 0.05f * i, k = -0.5f + 0.05f * j;
      s.psd_points.push_back({h, k, 0, 0, 0, 0, peak(h, k)});
    }
  s.psd_point_count = static_cast<int>(s.psd_points.size());
  s.profile_elevation = 30.0f;
  Show_Reflection_Profile({1, 0, 0}, 1);
  ASSERT_EQ(s.profile_window, 1);
  EXPECT_EQ(polygons(1, true).size(), 49u * 49u);
}

TEST_F(Profile, ClosedOrRefusedWindowsKeepTheProgramRunning) {
  open_plane();
  const std::string main_before = draw::dump(draw::list_of_window(0));
  // The window cannot be made: nothing is drawn anywhere, the handle stays
  // negative, and a left click in the main picture starts no drag there.
  kit::test::refuse_child_windows(1);
  const float ps = S().plot_scale;
  button(0, 1, 0.25f * ps, 0.0f);
  button(0, 3, 0.25f * ps, 0.0f);
  button(0, 1, kFar, kFar);
  move(0, kFar + 10, kFar + 10);
  run();
  EXPECT_EQ(S().profile_window, -1);
  EXPECT_FALSE(S().drag_active);
  EXPECT_EQ(S().profile_rotation, 0.0f);
  EXPECT_EQ(draw::dump(draw::list_of_window(0)), main_before);
  EXPECT_FALSE(kit::WindowHandleOpen(1));
  // The next right click opens it; closing it by its frame frees it, and
  // the one after opens it again.
  open_profile();
  kit::test::close_by_frame(1);
  run();
  EXPECT_EQ(S().profile_window, -1);
  EXPECT_TRUE(kit::WindowHandleOpen(0));
  open_profile();
  EXPECT_TRUE(kit::WindowHandleOpen(1));
}

}  // namespace
