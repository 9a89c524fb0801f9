// The launcher driven as a user drives it: mouse messages on its window,
// the programs started found as recording stand-ins first on PATH.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "brtl_kit_test_util.h"
#include "kit.h"
#include "kit_draw.h"
#include "kit_test.h"
#include "kit_textfit.h"
#include "marram.h"

namespace fs = std::filesystem;
using namespace marram;

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class MarramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::WInitialise();
    kit::test::reset();
    register_images();
    kit::WindowOpen({.flags = 3, .x = 20, .y = 125, .width = 680, .height = 500, .title = "Programs"});
    launcher = Launcher{};
    draw_launcher();
    loop();  // the program's loop has started: its switches are set
  }

  static kit::WIN_MESSAGE at(int button, int x, int y) {
    kit::WIN_MESSAGE m;
    m.value1 = button;
    m.x = x;
    m.y = y;
    return m;
  }
  // The user's press and release reach the program through the kit's
  // filter of messages, as in a window; the loop then runs up to a close
  // request (it switches release messages on before it takes one).
  static void post(int itype, const kit::WIN_MESSAGE& m) { kit::test::post_message(itype, m); }
  static void loop() {
    post(kit::CloseRequest, {});
    run_messages();
  }
  void click(int press_button, int px, int py, int release_button, int rx, int ry) {
    post(kit::MouseButDown, at(press_button, px, py));
    loop();
    post(kit::MouseButUp, at(release_button, rx, ry));
    loop();
  }
  std::vector<std::string> started(std::size_t n) { return programs.lines(n); }
  const Launcher_Entry& entry(int n) { return launcher.table[static_cast<std::size_t>(n - 1)]; }

  brtl_test::Stand_Ins programs{{"Gadwall", "orrery", "plover", "tessor", "tessorcon", "ferrin", "xterm"}};
};

TEST_F(MarramRun, TableAndPositionsFollowTheWindow) {
  kit::IGrSelect(kit::GrWindow, 0);
  const int W = draw::target_width(), H = draw::target_height();
  ASSERT_GT(W, 0);
  EXPECT_EQ(launcher.used, 6);
  for (int n = 1; n <= 6; ++n) {
    const Launcher_Entry& e = entry(n);
    EXPECT_EQ(e.caption, buttons[static_cast<std::size_t>(n - 1)].caption);
    EXPECT_EQ(e.size, 48);
    EXPECT_NE(e.normal_image, 0);
    EXPECT_NE(e.pressed_image, 0);
    EXPECT_EQ(e.x, static_cast<int>(std::lround(0.1 * W)) + (n % 2 == 0 ? static_cast<int>(std::lround(0.5 * W)) : 0));
    EXPECT_EQ(e.y, static_cast<int>(std::lround(0.25 * H)) + 80 * ((n - 1) / 2));
  }
  const std::string dump = draw::dump(draw::list_of({draw::TargetKind::Window, 0}));
  EXPECT_NE(dump.find("Programs for Crystallographic Calculations"), std::string::npos);
  EXPECT_NE(dump.find("Magnetic Symmetry"), std::string::npos);
}

TEST_F(MarramRun, PressOnAnImageThenReleaseAnywhereStartsItsProgram) {
  click(1, entry(3).x + 10, entry(3).y + 10, 1, 5, 5);
  const auto s = started(1);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], "plover||" + fs::current_path().string());
  ASSERT_EQ(brtl_test::kit_commands().size(), 1u);
  EXPECT_EQ(brtl_test::kit_commands()[0], std::vector<std::string>{"plover"});
  // Bounds included; entry 6 starts the suite's lower-case executable,
  // entry 1 the word it is given.
  click(1, entry(6).x + 48, entry(6).y + 48, 1, 0, 0);
  click(1, entry(1).x, entry(1).y, 1, 0, 0);
  EXPECT_EQ(started(3).size(), 3u);
  ASSERT_EQ(brtl_test::kit_commands().size(), 3u);
  EXPECT_EQ(brtl_test::kit_commands()[1], std::vector<std::string>{"ferrin"});
  EXPECT_EQ(brtl_test::kit_commands()[2], std::vector<std::string>{"Gadwall"});
}

TEST_F(MarramRun, NothingStartsWithoutAPressOnAnImageInTheWindow) {
  // Before any press, and a release whose press happened elsewhere.
  post(kit::MouseButUp, at(1, entry(2).x + 1, entry(2).y + 1));
  loop();
  // A press outside every image.
  click(1, 2, 2, 1, entry(2).x + 1, entry(2).y + 1);
  // A right press is ignored.
  click(3, entry(4).x + 1, entry(4).y + 1, 3, 0, 0);
  EXPECT_TRUE(brtl_test::kit_commands().empty());
  // After a start, a second release alone starts nothing again.
  click(1, entry(4).x + 1, entry(4).y + 1, 1, 0, 0);
  post(kit::MouseButUp, at(1, 0, 0));
  loop();
  ASSERT_EQ(brtl_test::kit_commands().size(), 1u);
  EXPECT_EQ(brtl_test::kit_commands()[0],
            (std::vector<std::string>{"xterm", "-e", fs::absolute("bin/tessor").string()}));
  EXPECT_EQ(started(1).size(), 1u);
}

// The console programs start in a terminal window of the process layer's
// prefix, the others by themselves; none is left a zombie once it ended.
TEST_F(MarramRun, ConsoleProgramsStartInATerminalAndNoneStaysAZombie) {
  click(1, entry(4).x + 1, entry(4).y + 1, 1, 0, 0);  // tessor
  click(1, entry(5).x + 1, entry(5).y + 1, 1, 0, 0);  // tessorcon
  click(1, entry(6).x + 1, entry(6).y + 1, 1, 0, 0);  // ferrin
  const auto commands = brtl_test::kit_commands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0], (std::vector<std::string>{"xterm", "-e", fs::absolute("bin/tessor").string()}));
  EXPECT_EQ(commands[1], (std::vector<std::string>{"xterm", "-e", fs::absolute("bin/tessorcon").string()}));
  EXPECT_EQ(commands[2], std::vector<std::string>{"ferrin"});
  const auto lines = started(3);
  ASSERT_EQ(lines.size(), 3u);
  // The three run side by side: their records come in any order.
  const std::string tessor_line = "xterm|[-e][" + fs::absolute("bin/tessor").string() + "]";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(tessor_line, 0) == 0; }),
            1)
      << lines[0] << "\n" << lines[1] << "\n" << lines[2];
  // The children of this process that are zombies.
  auto zombies = [] {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
      std::ifstream in(e.path() / "stat");
      std::string stat;
      if (!std::getline(in, stat)) continue;
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 1));
      char state = 0;
      long ppid = 0;
      rest >> state >> ppid;
      n += state == 'Z' && ppid == static_cast<long>(getpid());
    }
    return n;
  };
  int left = zombies();
  for (int i = 0; i < 200 && left > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = zombies();
  }
  EXPECT_EQ(left, 0);
}

TEST_F(MarramRun, RightReleaseAfterLeftPressStarts) {
  click(1, entry(2).x + 5, entry(2).y + 5, 3, 0, 0);
  ASSERT_EQ(brtl_test::kit_commands().size(), 1u);
  EXPECT_EQ(brtl_test::kit_commands()[0], std::vector<std::string>{"orrery"});
  EXPECT_EQ(launcher.selected, 2);  // kept after the release
  started(1);
}

TEST_F(MarramRun, MissingProgramGivesTheStartFailureBox) {
  programs.remove("tessorcon");
  programs.only_stand_ins();
  kit::test::queue_answer(kit::test::Answer::OK);
  click(1, entry(5).x + 5, entry(5).y + 5, 1, 0, 0);
  const auto boxes = brtl_test::kit_box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("tessorcon"), std::string::npos) << boxes[0];
  // The launcher goes on.
  EXPECT_TRUE(handle_message(kit::Expose, {}));
  EXPECT_FALSE(handle_message(kit::CloseRequest, {}));
}

TEST(Marram, FolderOfTheArgument) {
  EXPECT_EQ(folder_of_argument("/data/run/x.qbf"), "/data/run/");
  EXPECT_EQ(folder_of_argument("x.qbf"), "");
  EXPECT_EQ(folder_of_argument("C:\\work\\a.cif"), "C:\\work\\");
}

}  // namespace

namespace {

// The title and the captions are whole: no title pixel at the window's
// edges, no caption crossing the frame or reaching the next column, in the
// program's window and in a smaller one.
TEST_F(MarramRun, TheTitleAndTheCaptionsAreWhole) {
  for (const auto& [w, h] : {std::pair{680, 500}, std::pair{520, 420}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    kit::WindowClose();
    kit::WindowOpen({.flags = 3, .x = 20, .y = 125, .width = w, .height = h, .title = "Programs"});
    launcher = Launcher{};
    draw_launcher();
    const draw::Image im = draw::window_image(0);
    ASSERT_GT(im.width, 0);
    const int frame_right = im.width - (entry(1).y - 15);
    int title_left = im.width, title_right = -1, caption_right[2] = {-1, -1};
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        // The text colours, their smoothed edges included.
        const draw::Rgb c = im.at(x, y);
        const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
        if (r < 100 && g > 120 && b > 120) title_left = std::min(title_left, x), title_right = std::max(title_right, x);
        if (r < 100 && g < 100 && b > 120 && b < 230) {
          const int column = x >= entry(2).x ? 1 : 0;
          caption_right[column] = std::max(caption_right[column], x);
        }
      }
    EXPECT_GT(title_left, 2);
    EXPECT_LT(title_right, im.width - 3);
    EXPECT_GT(caption_right[0], entry(1).x + 48);  // drawn
    EXPECT_LT(caption_right[0], entry(2).x);
    EXPECT_LT(caption_right[1], frame_right);
  }
}

}  // namespace

namespace {

// The window as it stands on a screen of 1024 x 768 (offscreen; on a
// display also with QT_FONT_DPI=120, and on 800 x 600): on the screen (it
// opened at +25+156, 13 px past the bottom edge).  Marram has no dialog.
TEST_F(MarramRun, TheMainWindowIsWholeOnTheScreen) {
  kit::WindowClose();
  kit::test::use_small_screen();
  open_launcher_window();
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  EXPECT_TRUE(kit::test::registered_dialogs().empty());
  kit::test::set_screen_size(0, 0);
}

}  // namespace
