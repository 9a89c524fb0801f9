// The main routine's shared routines: titles, the end of the program, the
// pause, the allocation failure and the reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;

namespace {

// GoogleTest builds the members before SetUp and destroys them after TearDown, so both TESSOR_INIT
// calls run with stop and screen in place. The exact screen comparisons below rely on TESSOR_INIT
// printing nothing.
struct TessorRoutines : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  void SetUp() override { TESSOR_INIT(); }
  void TearDown() override { TESSOR_INIT(); }
};

// Both strings are 65 characters wide after the six-blank margin: 65 dots, or 63 blanks between
// two dots.
const std::string frame = "      " + std::string(65, '.') + "\n";
const std::string blank_centre = "      ." + std::string(63, ' ') + ".\n";

TEST_F(TessorRoutines, TitleLevels) {
  // Two letters leave 61 of the 63 blanks, and the odd one goes to the left: 31 before, 30 after.
  WRITE_TESSOR_TEXT("ab", "2");
  EXPECT_EQ(screen.text(), "      ." + std::string(31, ' ') + "ab" + std::string(30, ' ') + ".\n");
  WRITE_TESSOR_TEXT("ab", "9");
  WRITE_TESSOR_TEXT("ab", "");
  // The text accumulates over the three calls, so one newline means levels "9" and "" printed
  // nothing.
  std::string one = screen.text();
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 1);
  tessor_test::Screen s0;
  WRITE_TESSOR_TEXT("TESSOR routine : creation of archive CIF file", "0");
  std::string t = s0.text();
  EXPECT_EQ(t.substr(0, 4 + frame.size() + blank_centre.size()), "   \n" + frame + blank_centre);
  EXPECT_EQ(t.substr(t.size() - frame.size() - 4), frame + "   \n");
  // Three lines above and two below leave one for the title, so no blank centre line follows it.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 6);
}

TEST_F(TessorRoutines, EndOfProgramWritesFourLinesWithoutCifOutput) {
  EXPECT_THROW(END_OF_PROGRAM(), brtl::StopRequested);
  EXPECT_EQ(screen.text(), "   \n   \n      All TESSOR results are stored in TESSOR.log file. \n   \n");
}

TEST_F(TessorRoutines, AllocationFailureTellsPausesAndStops) {
  tessor_test::Keyboard kb("");  // the end of standard input ends the pause
  EXPECT_THROW(WRITE_ALLOC_ERROR("h"), brtl::StopRequested);
  EXPECT_EQ(screen.text(),
            "  ! Problem to allocate memory for h array. Program will be stopped!\n   \n   Press <Enter> key to continue.\n");
}

TEST_F(TessorRoutines, ResetKeepsTheInputMode) {
  // Both values are tried, so a reset to a fixed default would fail one round.
  for (bool mode : {false, true}) {
    keyboard_input = mode;
    Expert_mode = true;
    REINIT_STATE();
    EXPECT_EQ(keyboard_input, mode);
    EXPECT_FALSE(Expert_mode);
  }
  COMPILER_TYPE();
  EXPECT_FALSE(COMPILER_name.trimmed().empty());
  EXPECT_EQ(COMPILER_option.tstr(), "?");
}

}  // namespace
