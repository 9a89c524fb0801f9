// Offset and scaling of chosen profiles with the mouse.
#include <cmath>

#include "brtl_format.h"
#include "draw.h"
#include "mouse/mouse_general.h"
#include "mouse/mouse_shift.h"
#include "shell/root_window.h"
#include "mouse_messages.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

// Profiles 1 and 2 on x 10..59, y 100 and 300; profile 1 has the excluded
// region 20..30.
void two_profiles() {
  vireo_test::flat_profiles({100.0f, 300.0f}, {"one.dat", "two.dat"});
  store().info(1).num_excluded = 1;
  store().info(1).excluded_low[0] = 20, store().info(1).excluded_high[0] = 30;
}

// A view in which plot x and y 0 fall on whole graphics units.
void symmetric_view() {
  PlotState& p = plot();
  p.Xwin_Min = -100, p.Xwin_Max = 100, p.Ywin_Min = -400, p.Ywin_Max = 400;
  Plot_Refresh();
  ASSERT_FLOAT_EQ(p.Xdrawn_Min, -100.0f);
  ASSERT_FLOAT_EQ(p.Ydrawn_Max, 400.0f);
}

void send(int itype, int button, float x, float y) { vireo_test::send_at(itype, button, x, y); }
void drag(float x0, float y0, float x1, float y1) {
  send(kit::MouseMove, 0, x0, y0);
  send(kit::MouseButDown, 1, x0, y0);
  send(kit::MouseMove, 1, 0.5f * (x0 + x1), 0.5f * (y0 + y1));
  send(kit::MouseMove, 1, x1, y1);
  send(kit::MouseButUp, 1, x1, y1);
}

std::vector<float> xs(int p) { return store().pattern(p).X; }

class MouseShiftTest : public vireo_test::VireoTest {
 protected:
  const std::vector<int> first_only{1, 0};
};

TEST_F(MouseShiftTest, OffsetArrowShiftsTheSelectedProfilesOnOk) {
  two_profiles();
  symmetric_view();
  Enter_Profile_Mouse_Mode(3, first_only);
  const auto before2 = xs(2);
  answer_boxes(1);
  drag(30.0f, 100.0f, 30.5f, 150.0f);
  EXPECT_EQ(plot().Move_Mode, 0);
  EXPECT_FALSE(menu::mouse()[1]);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "The following profiles will be shift to\rthe relative position:    0.500 ,     50.0\rone.dat\r");
  const auto& t = kit::test::transcript();
  const auto box = std::find_if(t.begin(), t.end(), [](const auto& e) { return e.kind == kit::test::Entry::Kind::Box; });
  EXPECT_EQ(box->title, "Confirmation");
  EXPECT_EQ(box->buttons, kit::OKCancel);
  EXPECT_EQ(box->icon, kit::QuestionIcon);
  const auto& p1 = store().pattern(1);
  EXPECT_NEAR(p1.X[0], 10.5f, 1e-4f);
  EXPECT_NEAR(p1.Y[0], 150.0f, 1e-3f);
  EXPECT_NEAR(p1.X_Min, 10.5f, 1e-4f);
  EXPECT_NEAR(p1.X_Max, 59.5f, 1e-4f);
  EXPECT_NEAR(p1.Y_Max, 150.0f, 1e-3f);
  EXPECT_NEAR(store().info(1).excluded_low[0], 20.5f, 1e-4f);
  EXPECT_NEAR(store().info(1).excluded_high[0], 30.5f, 1e-4f);
  EXPECT_EQ(xs(2), before2);

  // Cancel changes nothing; the mode is over all the same.
  Enter_Profile_Mouse_Mode(3, {1, 1});
  const auto before1 = xs(1);
  kit::test::queue_answer(kit::test::Answer::Cancel);
  drag(30.0f, 100.0f, 40.0f, 100.0f);
  EXPECT_EQ(boxes().back(), "The following profiles will be shift to\rthe relative position:   10.000 ,      0.0\rone.dat\rtwo.dat\r");
  EXPECT_EQ(xs(1), before1);
  EXPECT_EQ(plot().Move_Mode, 0);

  // An arrow dragged out of the plot ends at the view's edge.
  symmetric_view();
  Enter_Profile_Mouse_Mode(3, first_only);
  answer_boxes(1);
  send(kit::MouseMove, 0, 0.0f, 0.0f);
  send(kit::MouseButDown, 1, 0.0f, 0.0f);
  kit::WIN_MESSAGE far;
  far.world_x = 1150, far.world_y = 400;
  Ihand_WinRoot(kit::MouseMove, far);
  const auto lines = draw::dump_lines(draw::list_of_window(0));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "mode xor"), lines.end());
  EXPECT_EQ(lines.back(), "arrow 1 600 400 1020 400");  // drawn exclusive-or, cut at the frame
  Ihand_WinRoot(kit::MouseButUp, [] { kit::WIN_MESSAGE m; m.value1 = 1; m.world_x = 1150; m.world_y = 400; return m; }());
  EXPECT_EQ(boxes().back(), "The following profiles will be shift to\rthe relative position:  100.000 ,      0.0\rone.dat\r");

  // A press outside the plot starts nothing; the right button leaves the mode.
  Enter_Profile_Mouse_Mode(3, first_only);
  Ihand_WinRoot(kit::MouseButDown, [] { kit::WIN_MESSAGE m; m.value1 = 1; m.world_x = 100; m.world_y = 400; return m; }());
  EXPECT_FALSE(menu::mouse()[1]);
  send(kit::MouseButDown, 3, 0.0f, 0.0f);
  EXPECT_EQ(plot().Move_Mode, 0);
}

TEST_F(MouseShiftTest, ScalingXFromAReferenceClickThenAnArrow) {
  two_profiles();
  symmetric_view();
  Enter_Profile_Mouse_Mode(5, first_only);
  EXPECT_EQ(menu::status(1), "Select pivot reference point to scaling X");
  // A reference click that moves more than 0.02 in y is refused.
  answer_boxes(1);
  drag(20.0f, 0.0f, 20.0f, 10.0f);
  EXPECT_EQ(boxes().back(), "Error selecting X ref. Try again!");
  EXPECT_EQ(plot().Move_Mode, 5);
  // The reference click only marks; the arrow from 40 to 42 gives 1.05.
  drag(20.0f, 0.0f, 20.0f, 0.0f);
  EXPECT_EQ(boxes().size(), 1u);
  send(kit::MouseMove, 0, 40.0f, 0.0f);
  EXPECT_EQ(menu::status(1), "Select multiply factor to scaling X.");
  answer_boxes(1);
  drag(40.0f, 50.0f, 42.0f, 80.0f);  // the arrow stays horizontal
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1], "The following profiles will be scaling at X according\rto following equation: X' = 1.0500X0.0000\rone.dat\r");
  const auto& p1 = store().pattern(1);
  EXPECT_NEAR(p1.X[0], 10.5f, 1e-3f);
  EXPECT_NEAR(p1.X_Max, 59.0f * 1.05f, 1e-3f);
  EXPECT_FLOAT_EQ(p1.Y[0], 100.0f);
  EXPECT_NEAR(store().info(1).excluded_low[0], 21.0f, 1e-3f);
  EXPECT_NEAR(store().info(1).excluded_high[0], 31.5f, 1e-3f);
  EXPECT_FLOAT_EQ(store().pattern(2).X[0], 10.0f);
  EXPECT_EQ(plot().Move_Mode, 0);
  EXPECT_EQ(menu::status(1), " ");
}

TEST_F(MouseShiftTest, ScalingYAcrossTheOriginAndFromZeroIsRefused) {
  two_profiles();
  symmetric_view();
  Enter_Profile_Mouse_Mode(4, {1, 1});
  EXPECT_EQ(menu::status(1), "Select pivot reference point to scaling Y");
  drag(30.0f, 200.0f, 30.0f, 200.0f);  // reference
  // Dragged below 0 the arrow stops at 0 with the warning; that factor 0
  // is refused before any confirmation.
  const auto before = store().pattern(1).Y;
  send(kit::MouseMove, 0, 30.0f, 200.0f);
  send(kit::MouseButDown, 1, 30.0f, 200.0f);
  send(kit::MouseMove, 1, 30.0f, -100.0f);
  EXPECT_EQ(menu::status(1), "Warning, Y final value can't be lower that Y ref selected.");
  answer_boxes(1);
  send(kit::MouseButUp, 1, 30.0f, -100.0f);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Scaling Y by a factor 0 is not possible. Operation cancelled"}));
  EXPECT_EQ(store().pattern(1).Y, before);
  EXPECT_EQ(plot().Move_Mode, 0);

  // A press at y = 0 has no factor: refused, and the mode waits for another.
  Enter_Profile_Mouse_Mode(4, {1, 1});
  drag(30.0f, 200.0f, 30.0f, 200.0f);
  answer_boxes(1);
  send(kit::MouseMove, 0, 30.0f, 0.0f);
  send(kit::MouseButDown, 1, 30.0f, 0.0f);
  EXPECT_EQ(boxes().back(), "No scaling factor from Y = 0. Select another point!");
  EXPECT_FALSE(menu::mouse()[1]);
  EXPECT_EQ(plot().Move_Mode, 4);
  // From a negative press the arrow stops at 0 from below.
  send(kit::MouseMove, 0, 30.0f, -100.0f);
  send(kit::MouseButDown, 1, 30.0f, -100.0f);
  send(kit::MouseMove, 1, 30.0f, 50.0f);
  EXPECT_EQ(menu::status(1), "Warning, Y final value can't be upper that Y ref selected.");
  // The right button cancels from any step, the data as they were.
  send(kit::MouseButDown, 3, 30.0f, 50.0f);
  EXPECT_EQ(plot().Move_Mode, 0);
  EXPECT_EQ(store().pattern(1).Y, before);

  // A factor 1.5 applies to y and the y limits of both profiles.
  Enter_Profile_Mouse_Mode(4, {1, 1});
  drag(30.0f, 200.0f, 30.0f, 200.0f);
  answer_boxes(1);
  drag(30.0f, 200.0f, 30.0f, 300.0f);
  EXPECT_EQ(boxes().back(), "The following profiles will be scaling at Y according\rto following equation: Y' = 1.5000Y0.0000\rone.dat\rtwo.dat\r");
  EXPECT_NEAR(store().pattern(1).Y[0], 150.0f, 1e-2f);
  EXPECT_NEAR(store().pattern(2).Y_Max, 450.0f, 1e-2f);
  EXPECT_FLOAT_EQ(store().pattern(1).X[0], 10.0f);
}

}  // namespace
