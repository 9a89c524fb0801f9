/*
 * Runs the message routines without a user and checks what reached the kit, the output unit and
 * the stop handler. A test queues the answer a box will get, calls the routine, then reads the
 * kit's transcript, in which boxes, window openings and closings and editor lines stand in order.
 * The fixture resets the kit, the Info Window and the stop handler around each of its tests,
 * because the module keeps its window handle between calls. Unit copies go through a real file
 * that is closed and read back. The exit status of a fatal error is checked in a child process,
 * outside the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_stop.h"
#include "brtl_units.h"
#include "kit.h"
#include "kit_test.h"

namespace msg = BRTL_IO_Messages;
namespace u = brtl::units;
using kit::test::Answer;
using Kind = kit::test::Entry::Kind;

namespace {

// The tests need the offscreen platform also when started by hand.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

using KitFailure = kit::test::Failure;

constexpr int kUnit = 21;

// A file that cannot be opened gives an empty list, so a missing file shows up as a failed
// comparison in the caller. The line ends are dropped; leading and trailing blanks stay, and the
// expected lines count them.
std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The lines that `call` writes to a unit.
std::vector<std::string> unit_lines(const std::function<void(int)>& call) {
  const std::string file = "messages_unit.txt";
  // Replace lets the cases share one file name: each call starts from an empty file, with no lines
  // left from the case before.
  EXPECT_EQ(u::open(kUnit, file, {.status = u::Status::Replace}), u::io_ok);
  call(kUnit);
  // Closed before reading, so that the lines are in the file. A `call` that throws would skip
  // this, which is why the fatal test catches the stop inside its lambda.
  u::close(kUnit);
  return read_lines(file);
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    // The module's handle and open flag are file-level variables that outlive a test. The
    // transcript is cleared after this call, so that a window closed here does not shift the entry
    // indices the tests use.
    msg::Close_Info_Window();
    kit::test::clear_transcript();
    // A fatal error now throws StopRequested instead of ending the test program. The handler
    // returned here is put back in TearDown, so the death test still meets the one that exits.
    old_stop_ = brtl::set_stop_handler(brtl::throwing_stop_handler);
  }
  void TearDown() override {
    msg::Close_Info_Window();
    brtl::set_stop_handler(old_stop_);
    kit::test::reset();
  }
  brtl::StopHandler old_stop_ = nullptr;
};

// EXPECT_EQ does not end the function, so at(0) is used: on an empty transcript it throws, which
// fails the test, instead of reading past the end. The result refers into the transcript and must
// be used before the transcript is cleared.
const kit::test::Entry& only_box() {
  const auto& t = kit::test::transcript();
  EXPECT_EQ(t.size(), 1u);
  EXPECT_EQ(t.at(0).kind, Kind::Box);
  return t.at(0);
}

}  // namespace

TEST_F(Messages, EachRoutineShowsItsBox) {
  struct Case {
    std::function<void()> call;
    int buttons, icon;
    std::string title;
  };
  // Five characters more than the module's 80-character title holds; the last case expects the
  // first 80.
  const std::string long_title(85, 'T');
  const Case cases[] = {
      {[] { msg::Show_Info_Message("Done   "); }, kit::OKOnly, kit::InformationIcon,
       "Information Message"},
      {[] { msg::Show_Warning_Message("Done   "); }, kit::OKOnly, kit::ExclamationIcon,
       "Warning Message"},
      {[] { msg::Show_Error_Message("Done   "); }, kit::OKOnly, kit::ExclamationIcon,
       "Error Message"},
      {[] { msg::Message_Box_Titled("Done   ", "Convergence   "); }, kit::YesNo,
       kit::QuestionIcon, "Convergence"},
      {[] { msg::Stop_Box_Titled("Done   ", "Careful"); }, kit::YesNo, kit::StopIcon, "Careful"},
      {[] { msg::Message_Box_Titled("Done   "); }, kit::YesNo, kit::QuestionIcon, ""},
      {[] { msg::Stop_Box_Titled("Done   ", "     "); }, kit::YesNo, kit::StopIcon, ""},
      {[&] { msg::Message_Box_Titled("Done   ", long_title); }, kit::YesNo, kit::QuestionIcon,
       std::string(80, 'T')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    kit::test::clear_transcript();
    // Queued before the call, since the routine returns after its box has been answered.
    kit::test::queue_answer(c.buttons == kit::YesNo ? Answer::Yes : Answer::OK);
    c.call();
    const auto& e = only_box();
    EXPECT_EQ(e.buttons, c.buttons);
    EXPECT_EQ(e.icon, c.icon);
    EXPECT_EQ(e.default_button, 1);
    EXPECT_EQ(e.title, c.title);
    // The module hands the text to the box with its trailing blanks, so this checks the trimming
    // on the kit's side.
    EXPECT_EQ(e.text, "Done");
  }
}

TEST_F(Messages, YesNoAnswerIsReadFromTheKit) {
  kit::test::queue_answer(Answer::No);
  msg::Message_Box_Titled("Convergence not reached!. Do you want continue?");
  // The routines return nothing; the program asks the kit for the last button, 1 for Yes and 2 for
  // No.
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), 2);
  kit::test::queue_answer(Answer::Yes);
  msg::Stop_Box_Titled("Overwrite?", "File");
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), 1);
}

TEST_F(Messages, BoxTextKeepsLeadingBlanksAndMayBeBlank) {
  kit::test::queue_answer(Answer::OK);
  msg::Show_Info_Message("   indented   ");
  EXPECT_EQ(only_box().text, "   indented");
  kit::test::clear_transcript();
  kit::test::queue_answer(Answer::OK);
  msg::Show_Error_Message("      ");
  EXPECT_EQ(only_box().text, "");
}

TEST_F(Messages, UnitCopies) {
  struct Case {
    const char* name;
    std::function<void(int)> call;
    std::vector<std::string> lines;
  };
  // Each record gets a blank in front, so the blank line " " is written as two blanks. The info
  // text gets one blank more: "  Cell refined   " loses its trailing blanks and ends with four
  // leading ones.
  const Case cases[] = {
      {"info", [](int un) { msg::Show_Info_Message("  Cell refined   ", un); },
       {"  ", "    Cell refined", "  "}},
      {"warning", [](int un) { msg::Show_Warning_Message("Low counts   ", un); },
       {" ****", " **** WARNING: Low counts", " ****"}},
      {"error", [](int un) { msg::Show_Error_Message("Bad cell   ", un); },
       {" ****", " **** ERROR: Bad cell", " ****", "  "}},
      {"error, routine",
       [](int un) { msg::Show_Error_Message("Bad cell", un, "Set_Cell    ", false); },
       {" ****", " **** ERROR: Bad cell", " ****", "  ", " **** Subroutine: Set_Cell"}},
      {"error, not fatal",
       [](int un) { msg::Show_Error_Message("Bad cell", un, std::nullopt, false); },
       {" ****", " **** ERROR: Bad cell", " ****", "  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::queue_answer(Answer::OK);
    EXPECT_EQ(unit_lines(c.call), c.lines);
  }
}

TEST_F(Messages, NoUnitNoLinesAndNoStop) {
  // Routine name and fatal flag need a unit: without one the program goes on.
  kit::test::queue_answer(Answer::OK);
  // The routine returns after the box when there is no unit, before it looks at the fatal flag;
  // otherwise the fixture's handler would throw here.
  EXPECT_NO_THROW(msg::Show_Error_Message("Fatal?", std::nullopt, "Sub", true));
  EXPECT_EQ(only_box().title, "Error Message");
}

TEST_F(Messages, FatalErrorStopsWithNonZeroStatus) {
  kit::test::queue_answer(Answer::OK);
  int status = 0;
  auto lines = unit_lines([&](int un) {
    try {
      msg::Show_Error_Message("Out of memory", un, "Allocate", true);
      // Reached if the routine comes back from a fatal error.
      ADD_FAILURE() << "no stop";
    } catch (const brtl::StopRequested& s) {
      status = s.status;
    }
  });
  EXPECT_NE(status, 0);
  // The empty record is written directly to the unit, without the leading blank that the other
  // lines get.
  const std::vector<std::string> want = {" ****", " **** ERROR: Out of memory", " ****", "  ",
                                         " **** Subroutine: Allocate", "",
                                         " **** The Program Will Stop Here."};
  EXPECT_EQ(lines, want);
}

TEST(MessagesDeathTest, FatalErrorEndsTheProcessWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string file = "messages_fatal.txt";
  // A listing left by an earlier run must not satisfy the checks below.
  std::remove(file.c_str());
  EXPECT_EXIT(
      {
        kit::test::reset();
        kit::test::queue_answer(Answer::OK);
        // The unit of a program's listing, which the messages go to.
        u::OpenSpec listing{.status = u::Status::Replace};
        listing.listing = true;
        u::open(kUnit, file, listing);
        msg::Show_Error_Message("Cannot go on", kUnit, std::nullopt, true);
      },
      ::testing::ExitedWithCode(1), "");
  // The lines written before the stop are in the listing.
  auto lines = read_lines(file);
  // Four lines of the error block, the empty record and the stop line; no routine name is given,
  // so its line is absent.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], " **** ERROR: Cannot go on");
  EXPECT_EQ(lines[5], " **** The Program Will Stop Here.");
}

TEST_F(Messages, InfoWindowOpensOnFirstLineAndAppends) {
  // The odd height tests the rounding: 601 / 2 = 300.5 becomes 301. It must be set before the
  // first line, because the height is computed when the window opens.
  kit::test::set_screen_size(1024, 601);
  kit::WindowOpen({.width = 500, .height = 400, .title = "Main"});
  kit::test::clear_transcript();
  msg::Show_Info_Window("first line   ");
  msg::Show_Info_Window("   second");
  msg::Show_Info_Window("      ");
  const auto& t = kit::test::transcript();
  // One opening and three lines; loading the blank editor adds no entry, so the first line is
  // entry 1.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].kind, Kind::WindowOpened);
  EXPECT_EQ(t[0].title, "Info Window");
  EXPECT_EQ(t[0].height, 301);  // half the screen height, half rounded up
  const int h = t[0].window;
  EXPECT_NE(h, 0);
  EXPECT_EQ(kit::test::transcript_lines()[1], "edit window=1 title=\"Info Window\" text=\"first line\\r\\n\"");
  // The text keeps CR LF while the view shows LF alone. The all-blank third line is trimmed to
  // nothing and leaves just its line end.
  EXPECT_EQ(kit::test::editor_text(h), "first line\r\n   second\r\n\r\n");
  EXPECT_EQ(kit::test::editor_display_text(h), "first line\n   second\n\n");
  EXPECT_EQ(kit::test::editor_flags(h), 0x0080002C);
  EXPECT_EQ(kit::test::editor_font(h), kit::FontFixed);
  EXPECT_TRUE(kit::test::editor_read_only(h));
  EXPECT_FALSE(kit::test::editor_wraps(h));
  EXPECT_TRUE(kit::test::editor_has_input_line(h));
  EXPECT_EQ(kit::WindowCurrent(), 0);  // the main window is current again
}

TEST_F(Messages, InfoWindowModes) {
  msg::Show_Info_Window("mode one", 1);
  int h = kit::test::transcript()[0].window;
  EXPECT_EQ(kit::test::editor_flags(h), 0x00800024);
  EXPECT_FALSE(kit::test::editor_has_input_line(h));
  // The mode counts when the window is opened; here the editor already exists, so the line is
  // appended.
  msg::Show_Info_Window("mode ignored once open", 2);
  EXPECT_EQ(kit::test::editor_text(h), "mode one\r\nmode ignored once open\r\n");
  msg::Close_Info_Window();

  // Any other mode opens the window without an editor; its lines go nowhere.
  kit::test::clear_transcript();
  // The window still counts as open in the module, although no editor was loaded into it.
  msg::Show_Info_Window("no editor", 7);
  ASSERT_EQ(kit::test::transcript().size(), 1u);
  h = kit::test::transcript()[0].window;
  EXPECT_TRUE(kit::WindowHandleOpen(h));
  EXPECT_EQ(kit::test::editor_flags(h), -1);
}

TEST_F(Messages, CloseInfoWindowAndReopen) {
  msg::Close_Info_Window();  // before any window: no kit call
  EXPECT_TRUE(kit::test::transcript().empty());
  msg::Show_Info_Window("old");
  int first = kit::test::transcript()[0].window;
  msg::Close_Info_Window();
  msg::Close_Info_Window();  // twice: the second makes no kit call
  EXPECT_FALSE(kit::WindowHandleOpen(first));
  msg::Show_Info_Window("new");
  const auto lines = kit::test::transcript_lines();
  // Open, edit, close, open, edit: the second close left no entry.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "close window=1 title=\"Info Window\" by=program");
  EXPECT_TRUE(lines[3].starts_with("open window=1 title=\"Info Window\""));
  EXPECT_EQ(kit::test::editor_text(kit::test::transcript()[3].window), "new\r\n");
}

TEST_F(Messages, InfoWindowClosedByTheUserIsOpenedAgain) {
  msg::Show_Info_Window("before");
  int h = kit::test::transcript()[0].window;
  // The module is not told of this. Its flag still says open until the next Show_Info_Window asks
  // the kit about the handle.
  kit::test::close_by_frame(h);
  msg::Show_Info_Window("after");
  const auto lines = kit::test::transcript_lines();
  // Giving the dead handle back adds no entry of its own, and the new window gets number 1 again.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "close window=1 title=\"Info Window\" by=user");
  EXPECT_TRUE(lines[3].starts_with("open window=1 title=\"Info Window\""));
  int again = kit::test::transcript()[3].window;
  EXPECT_TRUE(kit::WindowHandleOpen(again));
  EXPECT_EQ(kit::test::editor_text(again), "after\r\n");
  // Closing it from the program still works afterwards.
  msg::Close_Info_Window();
  EXPECT_FALSE(kit::WindowHandleOpen(again));
  EXPECT_EQ(kit::test::transcript_lines().back(), "close window=1 title=\"Info Window\" by=program");
}

// The user closed the Info Window through its frame and the program then
// opened a window of its own: the module must neither write into that
// window nor close it.
TEST_F(Messages, InfoWindowClosedByTheUserDoesNotTakeOverAnotherWindow) {
  msg::Show_Info_Window("before");
  const int info = kit::test::transcript()[0].window;
  kit::test::close_by_frame(info);
  int other = -1;
  // Opened while the module still holds the old handle. If the kit gave that number to this
  // window, the module would take it for its own.
  kit::WindowOpenChild(other, {.title = "Text"});
  kit::WEditFile(" ", kit::EditViewOnly, kit::FontFixed);
  kit::WindowSelect(0);

  msg::Show_Info_Window("after");
  // This editor started empty, so any text in it would have come from the module.
  EXPECT_EQ(kit::test::editor_text(other), "");
  const auto& t = kit::test::transcript();
  ASSERT_EQ(t.back().kind, Kind::EditText);
  EXPECT_NE(t.back().window, other);
  EXPECT_EQ(kit::test::editor_text(t.back().window), "after\r\n");

  msg::Close_Info_Window();
  EXPECT_TRUE(kit::WindowHandleOpen(other));
  // Closed by the program, not by the user: a second close touches nothing.
  msg::Show_Info_Window("again");
  msg::Close_Info_Window();
  msg::Close_Info_Window();
  EXPECT_TRUE(kit::WindowHandleOpen(other));
}
