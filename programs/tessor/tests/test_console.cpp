// Screen-and-log writers, the input line reader and the log failures.
#include <gtest/gtest.h>

#include "tessor_io_console.h"
#include "tessor_test_util.h"
#include "brtl_test_run.h"

using namespace tessor;
using tessor_test::read_file;

namespace {

// Every test starts with tessor.log open, because SetUp's assertion ends the test if it can't be
// opened.
struct TessorConsole : ::testing::Test {
  tessor_test::Screen screen;
  void SetUp() override { ASSERT_TRUE(open_log_channel("tessor.log")); }
  void TearDown() override { close_log_channel(); }
  std::string log() {
    // Closed before reading so that all written text has reached the file, then reopened so the
    // test can go on writing.
    close_log_channel();
    std::string s = read_file("tessor.log");
    open_log_channel("tessor.log", true);
    return s;
  }
};

TEST_F(TessorConsole, EachWriterPutsItsFormOnScreenAndLog) {
  WRITE_INFO("abc");
  WRITE_INFO("");
  WRITE_INFO("    ");
  // Leaves the line open, so the next writer continues it and the two calls give "x  5".
  WRITE_INFO_NO_ADVANCE("x");
  WRITE_INFO("5");
  WRITE_INFO_NO_ADVANCE("");
  WRITE_INFO_ADVANCE("abc");
  WRITE_INFO_ADVANCE("");
  WRITE_INFO_ADJUSTL("SYMM -X,Y,-Z");
  WRITE_INFO_ADJUSTL("");
  WRITE_TRIMMED_INFO("  t   ");
  WRITE_TRIMMED_INFO("");
  const std::string common =
      "  abc\n"
      "   \n"
      "   \n"
      "x  5\n"
      "          abc\n"
      " \n";
  // Screen and log differ in two places: the log drops the two-blank indent before SYMM, and an
  // empty trimmed text is a bare line end there.
  EXPECT_EQ(screen.text(), common + "  SYMM -X,Y,-Z\n \n  t\n  \n");
  EXPECT_EQ(log(), common + "SYMM -X,Y,-Z\n \n  t\n\n");
}

TEST_F(TessorConsole, LogWriteFailureStopsAfterTheLineWithTwoMessages) {
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  // Opening succeeds here; the failure comes only with the write.
  ASSERT_TRUE(open_log_channel("full"));
  // Turns the program stop into an exception, so the test can look at what was left behind.
  tessor_test::ThrowOnStop stop;
  EXPECT_THROW(WRITE_INFO("result line"), brtl::StopRequested);
  // The result line reaches the screen before the log failure is reported.
  EXPECT_EQ(screen.text(),
            "  result line\n"
            " Unable to write in tessor.log file. Please check permissions in the current folder !\n"
            " Program will be stopped !\n");
  EXPECT_FALSE(log_channel_open());
}

TEST_F(TessorConsole, LogOpenErrorTellsAndStops) {
  close_log_channel();
  tessor_test::ThrowOnStop stop;
  EXPECT_THROW(LOG_FILE_OPEN_ERROR(), brtl::StopRequested);
  EXPECT_EQ(screen.text(),
            "   \n"
            "    !! Problem opening tessor.log file. Please exit other instances of TESSOR. !!\n"
            "    !! Program will be stopped. !!\n"
            "   \n");
}

TEST(TessorReadInputLine, SkipsBlankLinesKeepsTabsCutsAt256AndEndsAtEndOfInput) {
  std::string long_line(300, 'a');
  // Index 255 is the last character kept; the 44 after it are dropped, not returned as a next
  // line.
  long_line[255] = 'z';
  tessor_test::Keyboard kb("\n\n     \r\nCELL 1 2 3\r\n\t\n" + long_line + "\nlast");
  std::string line;
  ASSERT_TRUE(READ_INPUT_LINE(line));
  // Short lines are padded: 10 characters plus 246 blanks.
  EXPECT_EQ(line.size(), 256u);
  EXPECT_EQ(brtl::trim_right(line), "CELL 1 2 3");
  ASSERT_TRUE(READ_INPUT_LINE(line));
  // A lone tab does not count as blank, unlike the line of five spaces.
  EXPECT_EQ(brtl::trim_right(line), "\t");
  ASSERT_TRUE(READ_INPUT_LINE(line));
  EXPECT_EQ(line, long_line.substr(0, 256));
  ASSERT_TRUE(READ_INPUT_LINE(line));  // a last line without a line end
  EXPECT_EQ(brtl::trim_right(line), "last");
  EXPECT_FALSE(READ_INPUT_LINE(line));
  EXPECT_EQ(brtl::len_trim(line), 0u);
  // End of input is lasting, so asking again gives the same answer.
  EXPECT_FALSE(READ_INPUT_LINE(line));
}

TEST(TessorReadInputLine, OnlyBlankLinesBeforeTheEndGiveEndOfInput) {
  tessor_test::Keyboard kb("\n   \n");
  std::string line;
  EXPECT_FALSE(READ_INPUT_LINE(line));
}

}  // namespace
