/*
 * Checks the console messages by comparing, byte for byte, what each call leaves in a file. One
 * helper points standard output and input at files around a call, the other hands the call a unit
 * opened on a new file; both then read the file back as the result. Their file names are fixed, so
 * each capture overwrites the one before and captures must not be nested. The fatal path is
 * followed by turning the stop into an exception.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_IO_Messages_console.h"
#include "brtl_stop.h"
#include "brtl_units.h"

namespace msg = BRTL_IO_Messages;
namespace u = brtl::units;

namespace {

constexpr int kUnit = 23;

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What `call` writes on standard output, with `input` as standard input.
// The standard streams are pointed at files of the test's folder while the
// call runs.
std::string console_of(const std::function<void()>& call, const std::string& input = "") {
  {
    std::ofstream in("keyboard.txt", std::ios::binary);
    in << input;
  }
  // Text still buffered from before the call goes to the real output here; flushed later, it would
  // land in screen.txt and spoil the comparison.
  std::fflush(stdout);
  const int saved_out = dup(1);
  const int out = open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, 1);
  close(out);
  // Reopening starts the input at its first line for each capture. Standard input stays on
  // keyboard.txt after the return; only output is put back.
  EXPECT_NE(std::freopen("keyboard.txt", "r", stdin), nullptr);
  try {
    call();
  } catch (...) {
    // The flush has to come before descriptor 1 is restored, so that the call's buffered text does
    // not reach the real output. The same order holds on the normal path below.
    std::fflush(stdout);
    dup2(saved_out, 1);
    close(saved_out);
    throw;
  }
  std::fflush(stdout);
  dup2(saved_out, 1);
  close(saved_out);
  return read_file("screen.txt");
}

// What `call` writes on a unit opened on a new file.
std::string unit_of(const std::function<void(int)>& call) {
  EXPECT_EQ(u::open(kUnit, "unit.txt", {.status = u::Status::Replace}), u::io_ok);
  call(kUnit);
  u::close(kUnit);
  return read_file("unit.txt");
}

// Swaps the stop handler for the length of a scope, so that a fatal message arrives as a
// StopRequested the test can catch; the destructor puts the earlier handler back.
struct ThrowOnStop {
  brtl::StopHandler old = brtl::set_stop_handler(brtl::throwing_stop_handler);
  ~ThrowOnStop() { brtl::set_stop_handler(old); }
};

}  // namespace

TEST(ConsoleMessages, InfoMessageKeepsTheWholeTextOnConsoleAndUnit) {
  // 18 letters and blanks plus 12 trailing blanks: the information message keeps them, whereas the
  // error message trims its text.
  const std::string text = "Modifying the grid" + std::string(12, ' ');  // 30 characters
  EXPECT_EQ(console_of([&] { msg::Show_Info_Message(text); }), " => " + text + "\n");
  EXPECT_EQ(unit_of([&](int lu) { msg::Show_Info_Message(text, lu); }), " => " + text + "\n");
}

TEST(ConsoleMessages, ErrorMessageLinesByRoutineNameAndFatalFlag) {
  struct Case {
    std::optional<std::string_view> routine;
    std::optional<bool> fatal;
    std::string lines;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, " => Message Error: Bad grid\n"},
      {std::nullopt, false, " => Message Error: Bad grid\n"},
      {"Read_Grid   ", std::nullopt, " => Error in Subroutine: Read_Grid\n => Message Error: Bad grid\n"},
      {"Read_Grid", false, " => Error in Subroutine: Read_Grid\n => Message Error: Bad grid\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console_of([&] { msg::Show_Error_Message("Bad grid    ", std::nullopt, c.routine, c.fatal); }),
              c.lines);
    EXPECT_EQ(unit_of([&](int lu) { msg::Show_Error_Message("Bad grid    ", lu, c.routine, c.fatal); }), c.lines);
  }
}

TEST(ConsoleMessages, FatalErrorPutsItsLineInTheFileThePromptOnScreenAndStopsWithNonZeroStatus) {
  ThrowOnStop guard;
  for (const std::string input : {"\nnext line\n", ""}) {  // an answer, then the end of input
    int status = 0;
    std::string screen;
    ASSERT_EQ(u::open(kUnit, "unit.txt", {.status = u::Status::Replace}), u::io_ok);
    screen = console_of(
        [&] {
          // Caught inside the captured call, because an exception leaving console_of would take
          // the screen text with it.
          try {
            msg::Show_Error_Message("No memory", kUnit, "Alloc", true);
          } catch (const brtl::StopRequested& s) {
            status = s.status;
          }
        },
        input);
    // The exception leaves the unit open, and the next pass opens the same number again.
    u::close(kUnit);
    EXPECT_NE(status, 0);
    EXPECT_EQ(read_file("unit.txt"),
              " => Error in Subroutine: Alloc\n => Message Error: No memory\n"
              " => Fatal error: the program stops here.\n");
    EXPECT_EQ(screen, "\n => Press <enter> to finish \n");
  }
  // Without a unit everything goes to the console.
  std::string screen = console_of(
      [] {
        try {
          msg::Show_Error_Message("No memory", std::nullopt, std::nullopt, true);
        } catch (const brtl::StopRequested&) {
        }
      },
      "\n");
  EXPECT_EQ(screen, " => Message Error: No memory\n => Fatal error: the program stops here.\n\n"
                    " => Press <enter> to finish \n");
}

TEST(ConsoleMessages, InfoTextArrowOrAsItStands) {
  // An "=" counts only as first or second character: " = done" stands as it is, while " Grid
  // ready" keeps its leading blank after the arrow.
  const std::pair<std::string, std::string> cases[] = {
      {"Grid ready   ", " =>Grid ready\n"},
      {" Grid ready", " => Grid ready\n"},
      {"=> done  ", "=> done\n"},
      {" = done", " = done\n"},
      {"      ", "  \n"},
      {"", "  \n"},
  };
  for (const auto& c : cases) {
    const auto& [text, line] = c;
    EXPECT_EQ(console_of([&] { msg::Write_Info_Text(c.first); }), line) << text;
  }
}

TEST(ConsoleMessages, TextLineIsTrimmed) {
  EXPECT_EQ(console_of([] { msg::Write_Text_Line("  two words   "); }), "  two words\n");
}

TEST(ConsoleMessages, PauseReadsOneLineAndReturnsAtTheEndOfInput) {
  std::string rest;
  std::string screen = console_of(
      [&] {
        msg::Pause_Message(" Press enter: ");
        u::read_line(u::stdin_unit, rest);
      },
      "yes\nsecond\n");
  EXPECT_EQ(screen, " \n Press enter: ");
  EXPECT_EQ(rest, "second");  // only the first line was taken by the wait
  // With no text and empty input, only the blank line is written and the wait returns.
  EXPECT_EQ(console_of([] { msg::Pause_Message(); }, ""), " \n");
}
