// Recorded drawing in window portions and the mouse events of the second
// kit's main window, driven by posted kit messages.

#include <gtest/gtest.h>

#include "../../tests/kit_fixture.h"
#include "draw.h"
#include "kit.h"
#include "realwin_draw.h"
#include "realwin_window.h"

using RealWinDraw = kit_fixture::Kit;

namespace {

void open_window() {
  std::vector<realwin::MenuItem> menu;
  realwin::create_main_window("Plot", menu, {}, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr, nullptr);
}

void post_mouse(int itype, int button, int x, int y) {
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = button;
  m.x = x, m.y = y;
  kit::test::post_message(itype, m);
}

}  // namespace

// A frame and a curve drawn in portions from the top replay at any size
// with the frame at the same fractions and the curve inside it.
TEST_F(RealWinDraw, PortionsReplayAtEverySize) {
  open_window();
  realwin::start_autopaint(0xFFFFFF);
  realwin::new_pen(0, 0, 0.003f);
  realwin::new_brush(0xFFFFFF);
  realwin::draw_rectangle(0.15f, 0.15f, 0.85f, 0.85f);
  realwin::new_pen(0xFF, 0, 0.001f);
  realwin::draw_line(0.2f, 0.8f, 0.8f, 0.2f);
  realwin::new_brush(0xFF0000);
  realwin::draw_circle(0.5f, 0.5f, 0.02f);
  realwin::end_autopaint();
  const auto& list = draw::list_of_window(0);
  for (auto [w, h] : {std::pair{800, 600}, std::pair{1200, 800}}) {
    const draw::Image im = draw::render_image(list, w, h);
    ASSERT_EQ(im.width, w);
    const int left = static_cast<int>(0.15f * w), top = static_cast<int>(0.15f * h);
    EXPECT_EQ(im.at(left + 1, h / 2 + 7), 0) << w;       // left side, black
    EXPECT_EQ(im.at(w / 2 + 7, top + 1), 0) << w;        // top side
    EXPECT_EQ(im.at(w / 2, h / 2), 0xFF0000) << w;       // the filled circle (blue)
    bool red = false;  // the red diagonal through (0.3, 0.7)
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) red = red || im.at(static_cast<int>(0.3f * w) + dx, static_cast<int>(0.7f * h) + dy) == 0xFF;
    EXPECT_TRUE(red) << w;
    EXPECT_EQ(im.at(5, 5), 0xFFFFFF) << w;
  }
  // A repaint paints the recorded picture again into the window.
  EXPECT_TRUE(realwin::replay_recorded_picture());
  const draw::Image shown = draw::window_image(0);
  ASSERT_GT(shown.width, 0);
  EXPECT_EQ(shown.at(shown.width / 2, shown.height / 2), 0xFF0000);
  realwin::start_autopaint(0xFFFFFF);  // a new picture not yet recorded
  EXPECT_FALSE(realwin::replay_recorded_picture());
  EXPECT_NEAR(realwin::x_pixel_to_portion(600), 600.0f / draw::render_image(list).width * 1.0f, 0.5f);
}

// Click, box, move and right click as the handler sees them; the rubber
// box leaves nothing in the picture; events outside the mask are not sent.
TEST_F(RealWinDraw, MouseEventsByMask) {
  open_window();
  realwin::start_autopaint(0xFFFFFF);
  realwin::end_autopaint();
  std::vector<realwin::MouseEvent> got;
  realwin::capture_mouse_events([&](const realwin::MouseEvent& e) { got.push_back(e); }, 0x9A00);
  int w = 0, h = 0;
  {
    float x = 0, y = 0;
    realwin::point_to_portion(1000, 1000, x, y);
    w = static_cast<int>(std::lround(1000 / x)), h = static_cast<int>(std::lround(1000 / y));
  }
  post_mouse(kit::MouseButDown, 1, w / 4, h / 4);
  post_mouse(kit::MouseButUp, 1, w / 4 + 2, h / 4 + 1);  // within the threshold: a click
  post_mouse(kit::MouseButDown, 1, w / 2, h / 2);
  post_mouse(kit::MouseMove, 1, w / 4, h / 3);
  post_mouse(kit::MouseMove, 1, w / 4, h / 4);
  post_mouse(kit::MouseButUp, 1, w / 4, h / 4);
  post_mouse(kit::MouseButDown, 3, 10, 10);
  post_mouse(kit::MouseButUp, 3, 50, 50);
  realwin::process_messages(nullptr);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].event, realwin::mouse_left_click);
  EXPECT_NEAR(got[0].x, 0.25f, 1e-3);
  EXPECT_EQ(got[1].event, realwin::mouse_move);
  EXPECT_EQ(got[3].event, realwin::mouse_box);
  EXPECT_NEAR(got[3].left, 0.25f, 1e-3);
  EXPECT_NEAR(got[3].right, 0.5f, 1e-3);
  EXPECT_NEAR(got[3].top, 0.25f, 1e-3);
  EXPECT_NEAR(got[3].bottom, 0.5f, 3e-3);
  EXPECT_EQ(got[4].event, realwin::mouse_right_click);
  for (const auto& l : draw::dump_lines(draw::list_of_window(0))) EXPECT_EQ(l.find("rectangle"), std::string::npos) << l;

  got.clear();
  realwin::capture_mouse_events([&](const realwin::MouseEvent& e) { got.push_back(e); }, 0x1A00);
  post_mouse(kit::MouseButDown, 1, w / 2, h / 2);
  post_mouse(kit::MouseMove, 1, w / 4, h / 4);
  post_mouse(kit::MouseButUp, 1, w / 4, h / 4);  // no box asked: a click where it went down
  realwin::process_messages(nullptr);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].event, realwin::mouse_left_click);
  EXPECT_NEAR(got[1].x, 0.5f, 1e-3);
}
