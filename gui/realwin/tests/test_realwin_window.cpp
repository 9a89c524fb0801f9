// The main window of the second kit in the kit's test mode: menus, toolbar
// and status items from their arrays, the loop handing ids to the control
// routine, the close routine, boxes, item-list dialogs and file dialogs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../../tests/kit_fixture.h"
#include "realwin_text.h"
#include "realwin_window.h"

using RealWinWindow = kit_fixture::Kit;

namespace {

void post(int itype, int id) {
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = id;
  kit::test::post_message(itype, m);
}

std::vector<realwin::MenuItem> small_menu() {
  using realwin::set_menu_item;
  return {set_menu_item("&File", "File", 0, 0,
                        {set_menu_item("&Open", "Open a file", 101, realwin::item_enabled),
                         set_menu_item("", "", 0, realwin::item_separator),
                         set_menu_item("&Save", "Save", 102, realwin::item_greyed),
                         set_menu_item("Sub", "A submenu", 0, realwin::item_greyed,
                                       {set_menu_item("&Log", "Log", 103, realwin::item_checked)})})};
}

std::vector<realwin::ToolItem> small_toolbar() {
  return {{8, "", 101, 0, realwin::button_shown, "Open"},
          {0, "", 0, 1, realwin::button_shown, ""},
          {0, "frame_up", 104, 0, realwin::button_hidden, "Up"}};
}

}  // namespace

TEST_F(RealWinWindow, ArraysBecomeMenusToolbarAndStatus) {
  auto menu = small_menu();
  int painted = 0;
  realwin::create_main_window("Prog", menu, {{realwin::StatusKind::date, 0.2f, ""}, {realwin::StatusKind::text, 0.8f, "ready"}},
                              small_toolbar(), 0.1f, 0.1f, 0.5f, 0.5f, [&](int) { return ++painted; }, nullptr);
  EXPECT_GE(painted, 1);
  EXPECT_EQ(kit::test::menu_state(0, 101, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::menu_state(0, 102, kit::ItemEnabled), 0);
  EXPECT_EQ(kit::test::menu_state(0, 103, kit::ItemChecked), 1);
  EXPECT_EQ(kit::test::menu_state(0, menu[0].items[3].key, kit::ItemEnabled), 0);  // the greyed submenu
  EXPECT_EQ(realwin::toolbar_item_state(104), realwin::button_hidden);
  EXPECT_EQ(kit::test::status_text(0, 1), "DATE");
  EXPECT_EQ(kit::test::status_text(0, 2), "ready");
  // Standard image 8 of the small set (open file) shows a picture and its
  // tooltip; the named bitmap, which the kit has no picture of, its label.
  const auto open = kit::test::toolbar_button(0, 1, 101);
  ASSERT_TRUE(open.found);
  EXPECT_GT(open.picture.width, 0);
  EXPECT_EQ(open.text, "");
  EXPECT_EQ(open.tooltip, "Open");
  EXPECT_EQ(kit::test::toolbar_button(0, 1, 104).text, "fra");

  // State changes: greyed and checked bits, buttons shown with a tooltip.
  realwin::update_menu_item(menu[0].items[2], realwin::item_checked);
  realwin::update_menu_item(menu[0].items[0], realwin::item_greyed);
  realwin::update_menu_item(menu[0].items[1], realwin::item_greyed);  // a separator: nothing
  const std::string tip = "Up now";
  realwin::update_toolbar_item(104, realwin::button_shown, &tip);
  std::string got;
  EXPECT_EQ(realwin::toolbar_item_state(104, &got), realwin::button_shown);
  EXPECT_EQ(got, "Up now");
  EXPECT_EQ(realwin::toolbar_item_state(999), 0);
  EXPECT_EQ(lines_with("menu "), (std::vector<std::string>{"menu window=0 id=102 enabled=1", "menu window=0 id=102 checked=1",
                                                          "menu window=0 id=101 enabled=0", "menu window=0 id=104 shown=1"}));
}

TEST_F(RealWinWindow, LoopHandsIdsToControlAndAsksTheCloseRoutine) {
  auto menu = small_menu();
  int closes = 0;
  realwin::create_main_window("Prog", menu, {}, small_toolbar(), 0.1f, 0.1f, 0.5f, 0.5f, nullptr,
                              [&](int) { return ++closes >= 2 ? 1 : 0; });
  std::vector<int> seen;
  post(kit::MenuSelect, 101);
  post(kit::MenuSelect, 7);
  post(kit::CloseRequest, 0);  // declined
  post(kit::MenuSelect, 16385);
  realwin::realwin_loop([&](int id) {
    seen.push_back(id);
    if (id == 16385) kit::test::close_by_frame(0);
    return 1;
  });
  EXPECT_EQ(seen, (std::vector<int>{101, 7, 16385}));
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(realwin::realwin_knows_command(101));
}

TEST_F(RealWinWindow, BoxesDialogsFilesAndPrograms) {
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_answer(kit::test::Answer::Yes);
  kit::test::queue_answer(kit::test::Answer::No);
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_EQ(realwin::message_box("plain", "T", 0), 1);
  EXPECT_EQ(realwin::message_box("ask", "T", 36), 6);
  EXPECT_EQ(realwin::message_box("ask", "T", 36), 7);
  EXPECT_EQ(realwin::message_box("warn", "T", 48), 1);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1].substr(0, 22), "box buttons=3 icon=2 d");
  EXPECT_EQ(boxes[3].substr(0, 22), "box buttons=0 icon=3 d");
  // A box with no answer queued fails, naming its title.
  try {
    realwin::message_box("nothing queued", "Lonely title", 0);
    FAIL() << "no failure";
  } catch (const kit::test::Failure& f) {
    EXPECT_NE(std::string(f.what()).find("Lonely title"), std::string::npos);
  }

  // Item-list dialog of every kind: the values typed come back, and the
  // ending button's value is the result.
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 20, "Group");
  realwin::set_dialog_item(items, 2, "Label");
  realwin::set_dialog_item(items, 11, "text");
  realwin::set_dialog_item(items, 12, "3");
  realwin::set_dialog_item(items, 15, "1.5");
  realwin::set_dialog_item(items, 6, "Check", 0);
  realwin::set_dialog_item(items, 7, "A", 1);
  realwin::set_dialog_item(items, 7, "B", 0);
  realwin::set_dialog_item(items, 16, "", 1, {"x", "y", "z"});
  realwin::set_dialog_item(items, 1, "OK", 6);
  realwin::set_dialog_item(items, 1, "Cancel", 7);
  kit::test::queue_dialog(29900, {{3, "typed"}, {4, "12"}, {5, "2.25"}, {6, "1"}, {8, "1"}, {9, "3"}}, 10);
  EXPECT_EQ(realwin::dialog_box("Items", items), 6);
  EXPECT_EQ(items[2].text, "typed");
  EXPECT_EQ(items[3].text, "12");
  EXPECT_EQ(items[4].text, "2.25");
  EXPECT_EQ(items[5].value, 1);
  EXPECT_EQ(items[6].value, 0);
  EXPECT_EQ(items[7].value, 1);
  EXPECT_EQ(items[8].value, 3);
  kit::test::queue_dialog(29900, {}, 11);
  EXPECT_EQ(realwin::dialog_box("Items", items), 7);

  // The open dialog: the chosen folder becomes current.
  const auto dir = std::filesystem::current_path() / "realwin_files";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.set") << "x\n";
  const auto keep = std::filesystem::current_path();
  std::string file;
  kit::test::queue_file((dir / "a.set").string());
  EXPECT_TRUE(realwin::get_open_file_name(file, "Pick", "", "Settings|*.set|", true));
  EXPECT_EQ(file, (dir / "a.set").string());
  EXPECT_EQ(std::filesystem::current_path(), dir);
  std::filesystem::current_path(keep);
  kit::test::queue_file("");
  EXPECT_FALSE(realwin::get_save_file_name(file, "Save", "", "Settings|*.set|"));

  EXPECT_TRUE(realwin::copy_file((dir / "a.set").string(), (dir / "b.set").string()));
  EXPECT_TRUE(realwin::delete_file((dir / "b.set").string()));
  EXPECT_FALSE(realwin::delete_file((dir / "b.set").string()));
  EXPECT_TRUE(realwin::spawn({"true", "a b; rm -rf x"}, dir.string()));
  EXPECT_FALSE(realwin::spawn({}));
  EXPECT_EQ(lines_with("command "),
            (std::vector<std::string>{"command argv=[\"true\", \"a b; rm -rf x\"] flags=256 folder=\"" + dir.string() +
                                      "\" started=1"}));
}

// A waited start returns after the program has ended, in its folder; a
// program that cannot start reports nothing when the caller asks so.
TEST_F(RealWinWindow, SpawnWaitsInFolderAndStaysQuiet) {
  const auto dir = std::filesystem::current_path() / "realwin_spawn";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(realwin::spawn({"/bin/sh", "-c", "sleep 0.2; echo done > out.txt"}, dir.string(), true));
  EXPECT_TRUE(std::filesystem::exists(dir / "out.txt"));
  EXPECT_FALSE(realwin::spawn({"no-such-program-here"}, dir.string(), true, false));
  const auto cmds = lines_with("command ");
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_NE(cmds[0].find("flags=258"), std::string::npos) << cmds[0];
  EXPECT_NE(cmds[1].find("flags=2 "), std::string::npos) << cmds[1];
  EXPECT_TRUE(lines_with("box ").empty());
}

// Text windows: at the kit's default size, or placed by fractions of the
// screen; each exists until it is destroyed.
TEST_F(RealWinWindow, TextWindowsPlacedAndDestroyed) {
  const int plain = realwin::create_text_window("Log file:");
  const int placed = realwin::create_text_window("Listing:", 0.2f, 0.05f, 0.6f, 0.35f);
  EXPECT_TRUE(realwin::window_exists(plain));
  EXPECT_TRUE(realwin::window_exists(placed));
  const int sw = kit::WInfoScreen(kit::ScreenWidth), sh = kit::WInfoScreen(kit::ScreenHeight);
  const std::string size = "size=" + std::to_string(static_cast<int>(0.6f * static_cast<float>(sw))) + "x" +
                           std::to_string(static_cast<int>(0.35f * static_cast<float>(sh)));
  const auto opened = lines_with("open window=" + std::to_string(placed));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("title=\"Listing:\" " + size), std::string::npos) << opened[0];
  realwin::destroy_window(placed);
  EXPECT_FALSE(realwin::window_exists(placed));
  EXPECT_TRUE(realwin::window_exists(plain));
}

// A text window with an input line takes typed lines; the plain one has no
// input line and none comes from it; neither once the window is gone.
TEST_F(RealWinWindow, InputTextWindowReadsTypedLines) {
  const int plain = realwin::create_text_window("Listing:");
  const int input = realwin::create_input_text_window("Question:");
  realwin::write_scroll_line(input, "Enter a value:");
  kit::test::queue_line("42");
  std::string line;
  EXPECT_FALSE(realwin::read_scroll_line(plain, line));
  EXPECT_TRUE(realwin::read_scroll_line(input, line));
  EXPECT_EQ(line, "42");
  realwin::destroy_window(input);
  kit::test::queue_line("lost");
  EXPECT_FALSE(realwin::read_scroll_line(input, line));
  kit::test::reset();
}
