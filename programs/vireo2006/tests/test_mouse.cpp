// The mouse in the root window: readout, zoom box, full view and clicks.
#include <cmath>

#include "brtl_format.h"

#include "graphics/graph2d.h"
#include "mouse/mouse_general.h"
#include "shell/root_window.h"
#include "mouse_messages.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

// Two profiles on 10..59 at heights 100 and 300.
void two_profiles() { vireo_test::flat_profiles({100.0f, 300.0f}, {"p.dat"}); }

using vireo_test::send;
void drag(float x0, float y0, float x1, float y1) {
  send(kit::MouseButDown, 1, x0, y0);
  send(kit::MouseMove, 1, 0.5f * (x0 + x1), 0.5f * (y0 + y1));
  send(kit::MouseMove, 1, x1, y1);
  send(kit::MouseButUp, 1, x1, y1);
}

struct View {
  float x1, x2, y1, y2;
};
View view() { return {plot().Xwin_Min, plot().Xwin_Max, plot().Ywin_Min, plot().Ywin_Max}; }

using MouseTest = vireo_test::VireoTest;

TEST_F(MouseTest, ReadoutOfThePointerInsideTheDrawnRanges) {
  two_profiles();
  const PlotState& p = plot();
  ASSERT_EQ(graph_mode(), "multi");
  // The frame 180..1020 by 120..680 holds the drawn ranges; its corner is inside.
  send(kit::MouseMove, 0, 180.0f, 120.0f);
  EXPECT_EQ(menu::status(2), " N=      1");
  EXPECT_EQ(menu::status(3), " X= " + brtl::fmt::edit_f(p.Xdrawn_Min, 12, 4));
  EXPECT_EQ(menu::status(4), " Y= " + brtl::fmt::edit_f(p.Ydrawn_Min, 12, 1));
  // The middle: x halfway; N the point of profile 1 at or left of it.
  send(kit::MouseMove, 0, 600.0f, 400.0f);
  const float xm = 0.5f * (p.Xdrawn_Min + p.Xdrawn_Max);
  EXPECT_EQ(menu::status(3), " X= " + brtl::fmt::edit_f(xm, 12, 4));
  EXPECT_EQ(menu::status(2), " N= " + brtl::fmt::edit_i(static_cast<int>(std::ceil(xm - 10.0f)), 6));
  EXPECT_TRUE(zoom_box().inside);
  send(kit::MouseMove, 0, 100.0f, 400.0f);
  EXPECT_FALSE(zoom_box().inside);
  for (int part : {2, 3, 4}) EXPECT_EQ(menu::status(part), " ");
}

TEST_F(MouseTest, ZoomBoxInEveryDirectionAndClicksThatNeverZoom) {
  two_profiles();
  const View full = view();
  drag(300, 200, 700, 500);
  const View a = view();
  float x0, y0, x1, y1;
  graphics_to_plot(300, 200, x0, y0);
  graphics_to_plot(700, 500, x1, y1);
  // The conversion used the drawn ranges of the full view; the new ones
  // are the box.
  EXPECT_GT(a.x1, full.x1);
  EXPECT_LT(a.x2, full.x2);
  EXPECT_FLOAT_EQ(plot().Xdrawn_Min, a.x1);
  EXPECT_EQ(zoom_box().state, 0);
  EXPECT_FALSE(menu::mouse()[1]);  // the release is off again

  // The same box drawn the other ways gives the same view.
  for (auto [ax, ay, bx, by] : {std::array<float, 4>{700, 500, 300, 200}, {300, 500, 700, 200}, {700, 200, 300, 500}}) {
    send(kit::MouseButDown, 3, 600, 400);  // full view again
    EXPECT_FLOAT_EQ(view().x1, full.x1);
    EXPECT_FLOAT_EQ(view().y2, full.y2);
    drag(ax, ay, bx, by);
    EXPECT_FLOAT_EQ(view().x1, a.x1);
    EXPECT_FLOAT_EQ(view().x2, a.x2);
    EXPECT_FLOAT_EQ(view().y1, a.y1);
    EXPECT_FLOAT_EQ(view().y2, a.y2);
  }

  // A drag of 0.002 plot units or less is a click: the view stays as drawn,
  // however tall the box.  Here 1 graphics unit across is w / 840 plot units.
  const float w = plot().Xdrawn_Max - plot().Xdrawn_Min;
  const float tiny = 0.002f / w * 840.0f;
  const View before = view();
  drag(400, 200, 400 + 0.9f * tiny, 600);
  EXPECT_FLOAT_EQ(view().x1, before.x1);
  EXPECT_FLOAT_EQ(view().x2, before.x2);
  EXPECT_FLOAT_EQ(view().y1, before.y1);
  EXPECT_FLOAT_EQ(view().y2, before.y2);
  // The click in "multi" names the profile whose curve is nearest.
  float gx, gy;
  plot_to_graphics(30.0f, 250.0f, gx, gy);
  send(kit::MouseButDown, 1, gx, gy);
  send(kit::MouseButUp, 1, gx, gy);
  EXPECT_EQ(menu::status(2), "Pointed Pattern    2");
}

TEST_F(MouseTest, RubberBoxIsDrawnExclusiveOrOnTheWindow) {
  two_profiles();
  send(kit::MouseButDown, 1, 300, 200);
  EXPECT_TRUE(menu::mouse()[1]);
  send(kit::MouseMove, 1, 500, 300);
  const auto lines = draw::dump_lines(draw::list_of_window(0));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "mode xor"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rectangle 300 200 500 300"), lines.end());
  // The middle button does nothing; the release of another button neither.
  const View v = view();
  send(kit::MouseButDown, 2, 600, 600);
  send(kit::MouseButUp, 3, 600, 600);
  EXPECT_EQ(zoom_box().state, 1);
  EXPECT_FLOAT_EQ(view().x1, v.x1);
  send(kit::MouseButUp, 1, 500, 300);
  EXPECT_EQ(zoom_box().state, 0);
}

TEST_F(MouseTest, PointedPatternSearch) {
  two_profiles();
  struct Case { float x, y; int want; } cases[] = {
      {30, 150, 1}, {30, 250, 2}, {30, 200, 1}, {10, 1000, 2}, {59, 0, 1}, {5, 100, 0}, {60, 100, 0}};
  for (const Case& c : cases) EXPECT_EQ(Search_Pointed_Pattern(c.x, c.y), c.want) << c.x << " " << c.y;
}

TEST_F(MouseTest, DragMovesTheViewAtHalfThePointersSpeed) {
  two_profiles();
  Run_Command(40105);
  EXPECT_EQ(plot().Move_Mode, 1);
  EXPECT_FALSE(menu::enabled(40105));
  EXPECT_TRUE(menu::enabled(40113));
  const View v = view();
  float ax, ay, bx, by;
  plot_to_graphics(30.0f, 200.0f, ax, ay);
  plot_to_graphics(40.0f, 200.0f, bx, by);
  send(kit::MouseButDown, 1, ax, ay);
  send(kit::MouseMove, 1, bx, by);
  send(kit::MouseButUp, 1, bx, by);
  EXPECT_NEAR(view().x1, v.x1 - 5.0f, 1e-3f);
  EXPECT_NEAR(view().x2, v.x2 - 5.0f, 1e-3f);
  EXPECT_NEAR(view().y1, v.y1, 1e-3f);
  // Moves after the release move nothing; a press outside the view starts no drag.
  send(kit::MouseMove, 0, ax, ay);
  send(kit::MouseButDown, 1, 100, 400);
  send(kit::MouseMove, 1, 600, 400);
  EXPECT_NEAR(view().x1, v.x1 - 5.0f, 1e-3f);
  // The right button leaves the mode.
  send(kit::MouseButDown, 3, 600, 400);
  EXPECT_EQ(plot().Move_Mode, 0);
  EXPECT_TRUE(menu::enabled(40105));
  EXPECT_FALSE(menu::enabled(40113));
}

TEST_F(MouseTest, ExcludedRegionBandsOfOneProfile) {
  two_profiles();
  store().num_profiles = 1;
  Plot_ReMake();
  auto band = [](float g1, float g2) {
    Run_Command(40110);
    EXPECT_EQ(plot().Move_Mode, 2);
    EXPECT_FALSE(menu::enabled(40110));
    send(kit::MouseButDown, 1, g1, 400);
    send(kit::MouseMove, 1, g2, 400);
    send(kit::MouseButUp, 1, g2, 400);
    EXPECT_EQ(plot().Move_Mode, 0);
    EXPECT_TRUE(menu::enabled(40110));
  };
  const PRF_INFO_ADD_TYPE& e = store().info(1);
  float x1, x2, unused;
  graphics_to_plot(400, 400, x1, unused);
  graphics_to_plot(700, 400, x2, unused);
  band(700, 400);
  band(400, 700);
  ASSERT_EQ(e.num_excluded, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(e.excluded_low[static_cast<std::size_t>(k)], x1, 1e-3f);
    EXPECT_NEAR(e.excluded_high[static_cast<std::size_t>(k)], x2, 1e-3f);
  }
  // Beyond the frame the band stops at its edges.
  band(50, 1150);
  EXPECT_NEAR(e.excluded_low[2], plot().Xdrawn_Min, 1e-3f);
  EXPECT_NEAR(e.excluded_high[2], plot().Xdrawn_Max, 1e-3f);
  // The 100th region is taken, the next refused with the box.
  store().info(1).num_excluded = 99;
  band(400, 700);
  EXPECT_EQ(e.num_excluded, 100);
  answer_boxes(1);
  band(400, 700);
  EXPECT_EQ(e.num_excluded, 100);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Profile No p.dathas too much number of Excluded Regions"}));
  // The mode is over: a drag zooms.
  const View v = view();
  drag(400, 200, 700, 500);
  EXPECT_GT(view().x1, v.x1);
}

}  // namespace
