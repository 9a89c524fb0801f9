// Pop-up menus and direct drawing of the second kit's main window.

#include <gtest/gtest.h>

#include "../../tests/kit_fixture.h"
#include "draw.h"
#include "kit.h"
#include "realwin_draw.h"
#include "realwin_popup.h"
#include "realwin_window.h"

using RealWinPopup = kit_fixture::Kit;

namespace {

void open_window() {
  std::vector<realwin::MenuItem> menu;
  realwin::create_main_window("Plot", menu, {}, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr, nullptr);
}

std::vector<realwin::MenuItem> three_items() {
  return {realwin::set_menu_item("first", "", 0, realwin::item_enabled),
          realwin::set_menu_item("second", "", 4711, realwin::item_enabled),
          realwin::set_menu_item("greyed", "", 4712, realwin::item_greyed)};
}

}  // namespace

// With the return flag the chosen item's number comes back; a dismissed
// menu, a greyed item and an item beyond the count shown give 0.
TEST_F(RealWinPopup, ReturnsTheChosenItem) {
  open_window();
  const auto items = three_items();
  struct Case {
    int queued, count, expected;
  } cases[] = {{1, 3, 1}, {2, 3, 2}, {0, 3, 0}, {3, 3, 0}, {2, 1, 0}};
  for (const auto& c : cases) {
    realwin::queue_pop_up_choice(c.queued);
    EXPECT_EQ(realwin::pop_up_menu(items, 0, {10, 20}, realwin::pop_up_return_choice, c.count), c.expected)
        << c.queued << " of " << c.count;
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  // Each menu shown stands in the transcript as the kit's dialog.
  EXPECT_EQ(lines_with("dialog 29901").size(), 5u);
}

// Without the flag a chosen command reaches the window as a menu choice.
TEST_F(RealWinPopup, WithoutTheFlagSendsTheCommand) {
  open_window();
  const auto items = three_items();
  realwin::queue_pop_up_choice(2);
  EXPECT_EQ(realwin::pop_up_menu(items, 0, {0, 0}, 0, 3), 0);
  std::vector<int> commands;
  realwin::process_messages([&](int id) {
    commands.push_back(id);
    return 1;
  });
  EXPECT_EQ(commands, std::vector<int>{4711});
  // No item at all: nothing shown, nothing taken.
  EXPECT_EQ(realwin::pop_up_menu({}, 0, {0, 0}, realwin::pop_up_return_choice, 5), 0);
}

TEST_F(RealWinPopup, RectOfTheMainWindow) {
  kit::test::set_screen_size(1000, 800);
  open_window();
  const realwin::ScreenRect r = realwin::get_rect(0);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right, 600);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_EQ(realwin::get_rect(7).right, 0);
}

// A direct drawing is not in the record: a replay does not show it, and a
// recording open around it goes on.
TEST_F(RealWinPopup, DirectDrawingStaysOutOfTheRecord) {
  open_window();
  realwin::start_autopaint(0xFFFFFF);
  realwin::new_pen(0xFF, 0, 0.001f);
  realwin::draw_line(0.1f, 0.5f, 0.9f, 0.5f);
  const auto recorded = draw::dump_lines(draw::list_of_window(0));
  realwin::start_direct_draw();
  realwin::new_pen(0xFF0000, 0, 0.001f);
  realwin::draw_line(0.5f, 0.1f, 0.5f, 0.9f);
  realwin::end_direct_draw();
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), recorded);
  const auto direct = realwin::direct_drawing_dump();
  ASSERT_FALSE(direct.empty());
  EXPECT_EQ(direct.back(), "line 0.5 0.1 0.5 0.9");
  realwin::draw_line(0.1f, 0.2f, 0.9f, 0.2f);
  realwin::end_autopaint();
  const auto after = draw::dump_lines(draw::list_of_window(0));
  EXPECT_EQ(after.back(), "line 0.1 0.2 0.9 0.2");
}
