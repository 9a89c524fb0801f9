// The text window and the file dialog in the kit's test mode: lines written
// and typed show in the transcript in order, queued lines and dialog answers
// are taken first in, first out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit.h"
#include "kit_test.h"
#include "realwin_text.h"

namespace {

// Drives the text window and the file dialog through the kit's test queues: a test queues typed
// lines or file names, the calls take them in order, and the transcript is compared with what was
// expected. The kit is reset before and after each test, so queues and transcript start empty. The
// failure hook throws, which lets a test expect the failure of a call that finds its queue empty.
// The platform is set while globals are initialised, before main runs; the final 0 keeps a value
// already set in the environment.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class RealWinText : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  }
  void TearDown() override { kit::test::reset(); }
};

}  // namespace

TEST_F(RealWinText, WindowLinesAndTypedLinesInTheTranscript) {
  kit::test::set_screen_size(1000, 800);
  const int font = realwin::select_font("courier", 8);
  EXPECT_EQ(font, realwin::font_fixed);
  EXPECT_EQ(realwin::select_font("Helvetica", 10), realwin::font_proportional);
  const int w = realwin::create_main_window("Tilwen", font, 0.2f, 0.04f, 0.6f, 0.45f);
  EXPECT_TRUE(kit::test::editor_has_input_line(w));
  EXPECT_TRUE(kit::test::editor_read_only(w));
  EXPECT_EQ(kit::test::editor_font(w), kit::FontFixed);
  realwin::write_scroll_line(w, "   ****");
  realwin::write_scroll_line(w, "");
  kit::test::queue_line("y");
  kit::test::queue_line("");
  // Starts with other text to show that reading replaces the string rather than leaving or
  // extending it.
  std::string line = "old";
  EXPECT_TRUE(realwin::read_scroll_line(w, line));
  EXPECT_EQ(line, "y");
  realwin::write_scroll_line(w, " => done");
  // An empty typed line still counts as a line: the call answers true and only the text is empty.
  EXPECT_TRUE(realwin::read_scroll_line(w, line));
  EXPECT_EQ(line, "");
  // Only written lines appear in the editor text; the typed "y" is found in the transcript alone.
  EXPECT_EQ(kit::test::editor_text(w), "   ****\n\n => done\n");
  const std::vector<std::string> expected = {
      "edit window=0 title=\"Tilwen\" text=\"   ****\\n\"", "edit window=0 title=\"Tilwen\" text=\"\\n\"",
      "typed window=0 title=\"Tilwen\" text=\"y\"", "edit window=0 title=\"Tilwen\" text=\" => done\\n\"",
      "typed window=0 title=\"Tilwen\" text=\"\""};
  std::vector<std::string> got;
  // Compares the start of each line only, leaving out other transcript entries such as the opening
  // of the window.
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("edit", 0) == 0 || l.rfind("typed", 0) == 0) got.push_back(l);
  EXPECT_EQ(got, expected);
  // No line queued: a test failure, and no line.
  EXPECT_THROW(realwin::read_scroll_line(w, line), kit::test::Failure);
}

TEST_F(RealWinText, FileDialogAnswersAndCurrentFolder) {
  namespace fs = std::filesystem;
  fs::create_directories("jobs");
  std::ofstream("jobs/run.1.sat") << "x\n";
  // Must be taken before the dialog runs, because a successful choice moves the process into the
  // chosen file's folder.
  const fs::path here = fs::current_path();
  const std::string chosen = (here / "jobs" / "run.1.sat").string();
  kit::test::queue_file(chosen);
  // The empty name stands for a cancelled dialog: the second call below returns 0, empties the
  // file string and leaves the current folder alone.
  kit::test::queue_file("");
  std::string file;
  EXPECT_EQ(realwin::get_open_file_name("Select input Tilwen file:", "C:\\data\\", "Input Tilwen files",
                                        "*.sat; *.pic", file),
            1);
  EXPECT_EQ(file, chosen);
  EXPECT_EQ(fs::current_path(), here / "jobs");
  EXPECT_EQ(realwin::get_open_file_name("Select input Tilwen file:", " ", "Input Tilwen files", "*.sat; *.pic", file),
            0);
  EXPECT_EQ(file, "");
  EXPECT_EQ(fs::current_path(), here / "jobs");
  // Later tests in this process use relative paths, so the folder is put back.
  fs::current_path(here);
  const auto lines = kit::test::transcript_lines();
  ASSERT_EQ(lines.size(), 2u);
  // The transcript doubles backslashes, and the C++ literal doubles them again: four here are one
  // in the folder passed.
  EXPECT_EQ(lines[0], "file title=\"Select input Tilwen file:\" folder=\"C:\\\\data\\\\\" filter=\"*.sat; *.pic\" chosen=\"" +
                          chosen + "\"");
  // The blank folder passed as a single space is logged as empty.
  EXPECT_EQ(lines[1], "file title=\"Select input Tilwen file:\" folder=\"\" filter=\"*.sat; *.pic\" chosen=\"\"");
  EXPECT_THROW(realwin::get_open_file_name("t", "", "d", "*", file), kit::test::Failure);
}
