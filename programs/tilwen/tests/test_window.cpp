// Tilwen's text window as it stands on a small screen: the run of the
// rutile supercell job in this process, offscreen on a screen of 1024 x 768
// (on a display also with QT_FONT_DPI=120, and on 800 x 600), its window
// read as the user sees it when the run waits for the Enter that closes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brtl_test_run.h"
#include "kit.h"
#include "kit_test.h"
#include "kit_textfit.h"
#include "tilwen.h"

namespace {

namespace fs = std::filesystem;

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// The window on the screen within its edges, with the input line under the
// text, and every line of the run within reach: the text breaks at the
// window's width (a listing line wider than the window goes on on the next
// line, not past the edge).
TEST(TilwenWindow, TheTextWindowIsWholeOnTheScreen) {
  const fs::path dir = fs::current_path() / "run_TilwenWindow";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path kept = fs::current_path();
  fs::current_path(dir);
  unsetenv("ONDREL");
  brtl_test::write_file("rutile_2x2x1.sat", brtl_test::read_file(std::string(BRTL_TEST_DATA) + "/rutile_2x2x1.sat"));
  kit::test::reset();
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  kit::test::use_small_screen();
  kit::test::queue_line("");  // the Enter that ends the run
  std::string name = "tilwen", job = "rutile_2x2x1";
  char* argv[] = {name.data(), job.data(), nullptr};
  EXPECT_EQ(tilwen::tilwen_main(2, argv), 0);
  EXPECT_NE(kit::test::editor_text(0).find(" => The best cell is: 2a x 2b x 1c"), std::string::npos);
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  EXPECT_TRUE(kit::test::editor_has_input_line(0));
  EXPECT_TRUE(kit::test::editor_wraps(0));
  kit::test::reset();
  fs::current_path(kept);
}

}  // namespace
