// The keyword prompt in keyboard and file mode, and the command line with
// its options.
#include <gtest/gtest.h>

#include <cstdio>

#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_interactive.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
using tessor_test::read_file;
using tessor_test::shown_cell;
using tessor_test::shown_spgr;
using tessor_test::write_file;

namespace {

// Fixture for the keyword loop. stop and screen are built before SetUp and destroyed after
// TearDown, so a program stop at any point of a test arrives as a StopRequested exception and the
// printed text is captured.
struct TessorPrompt : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  void SetUp() override { TESSOR_INIT(); }
  void TearDown() override {
    close_keyword_records();
    // run_file leaves this unit open, so it is closed here and the next test can connect it again.
    brtl::units::close(keyword_file_unit);
    TESSOR_INIT();
  }
  // Runs the keyword file in file mode; true when the program was stopped.
  bool run_file(const std::string& text) {
    write_file("job.qbf", text);
    // Status::Old needs an existing file, which is why job.qbf is written first. INTERACTIVE_MODE
    // then reads from the unit that is already open.
    brtl::units::open(keyword_file_unit, "job.qbf", {brtl::units::Status::Old, brtl::units::Action::Read});
    try {
      INTERACTIVE_MODE("file");
    } catch (const brtl::StopRequested&) {
      // Only StopRequested counts as a stop; another exception passes through run_file and fails
      // the test.
      return true;
    }
    return false;
  }
  void add_shortcut(const char* name, const char* text) {
    // The count goes up before the entry is stored, so shortcuts start at index 1 and slot 0 stays
    // unused.
    ++USER_SHORTCUT_count;
    USER_SHORTCUT_name[static_cast<std::size_t>(USER_SHORTCUT_count)] = name;
    USER_SHORTCUT_text[static_cast<std::size_t>(USER_SHORTCUT_count)] = text;
  }
};

// Expected echo of one line. Callers pass the line as the program shows it, in upper case and
// without its trailing comment: "cell 1 2 3 ! a cubic cell" is awaited as "CELL 1 2 3".
std::string echo(const std::string& line) { return "   \n      >> Input command: " + line + "\n   \n"; }
std::string na(const std::string& kw) {
  return "   \n    > " + kw + " keyword: not available in this build.\n   \n";
}
// Expected closing message of a stop, the same for a stop word and for the end of keyboard input.
const std::string results =
    "   \n   \n      All TESSOR results are stored in TESSOR.log file. \n   \n";

TEST_F(TessorPrompt, CommentsAndLeaveWordsInFileMode) {
  EXPECT_FALSE(run_file("\n   REMOVE this\n# note\n! note\ncell 1 2 3 ! a cubic cell\nfoo bar\nEND x\n"
                        "quit now\nSPGR P 1\n"));
  // The three angles left out of the CELL line are expected to be 90.
  EXPECT_EQ(screen.text(), echo("CELL 1 2 3") + shown_cell({1, 2, 3, 90, 90, 90}) + echo("FOO BAR") +
                               "   \n    > Unknown FOO keyword !\n   \n     >> in file job.qbf, line 6\n   \n" +
                               echo("END X"));
  EXPECT_FALSE(Skip_start_menu);
}

// A leave word returns from the loop and a stop word throws. A plain TEST is used because each
// word needs its own initialised state and its own empty screen.
TEST(TessorPromptWords, LeaveAndStopWords) {
  struct Case {
    const char* line;
    bool leaves, stops;
  } cases[] = {{"x", true, false},     {"q", true, false},       {"0", true, false},   {"END", true, false},
               {"exit", true, false},  {"STOPPED", true, false}, {"xx", false, true}, {"QQ", false, true},
               {"00", false, true},    {"END 1", false, false},  {"XXX", false, false}};
  tessor_test::ThrowOnStop stop;
  for (const Case& k : cases) {
    TESSOR_INIT();
    // The WAVE line is the witness: its echo shows up only when the word before it neither left
    // the loop nor stopped the program.
    write_file("job.qbf", std::string(k.line) + "\nWAVE 1\n");
    brtl::units::open(keyword_file_unit, "job.qbf", {brtl::units::Status::Old, brtl::units::Action::Read});
    bool stopped = false;
    std::string s;
    {
      // The capture lives in an inner block, so it has ended before the expectations below run;
      // its text is kept in s.
      tessor_test::Screen screen;
      try {
        INTERACTIVE_MODE("file");
      } catch (const brtl::StopRequested&) {
        stopped = true;
      }
      s = screen.text();
    }
    brtl::units::close(keyword_file_unit);
    EXPECT_EQ(stopped, k.stops) << k.line;
    // Skip_start_menu is false only after a leave word. It is true after a stop word and also when
    // the file simply runs out, as with "END 1" followed by WAVE.
    EXPECT_EQ(!Skip_start_menu, k.leaves) << k.line;
    EXPECT_EQ(s.find("WAVE") != std::string::npos, !k.leaves && !k.stops) << k.line;
    if (k.stops) {
      // A stop word is not echoed; the closing message is the whole output.
      EXPECT_EQ(s, results) << k.line;
    }
  }
  TESSOR_INIT();
}

TEST_F(TessorPrompt, StopWordNamesTheCifFileWhenCifOutputIsOn) {
  // Set before the run because the flag decides whether the closing message gains the line about
  // TESSOR.CIF.
  ACTA_MODE = true;
  EXPECT_TRUE(run_file("00\n"));
  EXPECT_EQ(screen.text(), results + "   \n   \n     Results in CIF format are stored in TESSOR.CIF file. \n   \n");
  ACTA_MODE = false;
}

// Names match in any letter case but only as a whole: "RjC other.cif" loses its argument to the
// stored text, while RJ stays an unknown keyword.
TEST_F(TessorPrompt, ShortcutsReplaceTheWholeLine) {
  add_shortcut("RJC", "read_cif Job.cif OUT");
  add_shortcut("Q2", "QUIT");
  const std::string absent = "   \n   >>> Job.cif does not exist !\n   \n";
  // At the keyboard a file named that is not there is told, and the prompt
  // goes on.
  keyboard_input = true;
  {
    // Four lines give five prompts. The QUIT that comes from q2 is echoed and does not leave the
    // loop, so it is the end of input after it that throws.
    tessor_test::Keyboard kb("rjc\nRjC other.cif\nRJ\nq2\n");
    EXPECT_THROW(INTERACTIVE_MODE("keyboard"), brtl::StopRequested);
  }
  const std::string prompt = "   \n   > Enter keyword: \n";
  EXPECT_EQ(screen.text(), prompt + echo("READ_CIF JOB.CIF OUT") + absent + prompt + echo("READ_CIF JOB.CIF OUT") +
                               absent + prompt + echo("RJ") +
                               "   \n    > Unknown RJ keyword !\n   \n     >> in the standard input, line 3\n   \n" +
                               prompt + echo("QUIT") + prompt + results);
  EXPECT_EQ(brtl::units::input_fault_count(), 0u);
  // In a keyword file it stops the run, as a file refused does: what
  // follows it is not run, and the run's status is 1.
  keyboard_input = false;
  close_keyword_records();
  // The screen keeps the text of the keyboard run, so its length marks where the output of the
  // file run begins.
  const std::size_t before = screen.text().size();
  EXPECT_TRUE(run_file("RjC other.cif\nRJ\n"));
  EXPECT_EQ(screen.text().substr(before), echo("READ_CIF JOB.CIF OUT") + absent +
                                              "   \n    !! READ_CIF: a file named is not there; what follows is not run !!\n"
                                              "    TESSOR will be stopped.\n   \n");
  EXPECT_EQ(brtl::units::input_fault_message(), ">>> Job.cif does not exist !");
}

// The two empty lines neither repeat the prompt nor enter the records, so the first prompt is
// directly followed by the CELL echo.
TEST_F(TessorPrompt, KeyboardRunRecordsTheLinesAndEndsAtTheEndOfInput) {
  create_OOL = true;
  keyboard_input = true;
  tessor_test::Keyboard kb("\n\nCELL 5 5 5 90 90 90\nSPGR= P 1\n");
  EXPECT_THROW(INTERACTIVE_MODE("keyboard"), brtl::StopRequested);
  const std::string prompt = "   \n   > Enter keyword: \n";
  EXPECT_EQ(screen.text(), prompt + echo("CELL 5 5 5 90 90 90") + shown_cell({5, 5, 5, 90, 90, 90}) + prompt + echo("SPGR= P 1") +
                               shown_spgr("P 1") + prompt + results);
  // The records are closed before they are read back, so that their last text is on disk.
  // tessor.qbf has one keyword line per row, tessor.ool the same lines joined by semicolons.
  close_keyword_records();
  EXPECT_EQ(read_file("tessor.qbf"), "CELL 5 5 5 90 90 90\nSPGR= P 1\n");
  EXPECT_EQ(read_file("tessor.ool"), "; CELL 5 5 5 90 90 90 ; SPGR= P 1 ; ");
}

TEST_F(TessorPrompt, RoutineEntriesReachTheDebugTraceAtLevelTwo) {
  // The flags are set before the debug file is opened and the loop is run, so that the first
  // routine entry is already traced.
  DEBUG_mode = DEBUG_level_2 = true;
  OPEN_DEBUG_FILE();
  EXPECT_FALSE(run_file("cell 1 2 3\n"));
  // The file is still open at this point; without the flush the read below could miss buffered
  // lines.
  brtl::units::flush(DEBUG_unit);
  std::string t = read_file("tessor_debug.txt");
  CLOSE_DEBUG_FILE();
  const std::string entry = " . debug_level 2 :  routine = ";
  // The entries are searched as one string, so they must follow one another directly and in this
  // order.
  EXPECT_NE(t.find(entry + "INTERACTIVE_MODE (FILE)\n" + entry + "IDENTIFICATION_QBF_KEYWORDS\n" + entry +
                    "RUN_KEYWORD_INTERACTIVE (CELL)\n"),
            std::string::npos);
  EXPECT_EQ(t.find("IDENTIFICATION_KEYWORDS"), std::string::npos);  // CELL is a library keyword
}

// Fixture for the command line. Its tests can open the log, through the message on too many
// arguments, and the debug file, through a DEBUG option, so both are closed before the state is
// reset.
struct TessorCommandLine : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  void SetUp() override { TESSOR_INIT(); }
  void TearDown() override {
    close_log_channel();
    CLOSE_DEBUG_FILE();
    TESSOR_INIT();
  }
};

TEST_F(TessorCommandLine, ArgumentsAreTakenWhole) {
  COMMAND_LINE({"data/x.cif", "My File.qbf", "a,b"});
  EXPECT_FALSE(keyword_list_flag);
  EXPECT_EQ(nb_cmd_arg, 3);
  EXPECT_EQ(cmd_arg[1], "data/x.cif");
  EXPECT_EQ(cmd_arg[2], "My File.qbf");
  EXPECT_EQ(cmd_arg[3], "a,b");
  // Each argument is preceded by one blank, hence the leading one. total_arg_length leaves the
  // blanks out: 10 + 11 + 3 = 24.
  EXPECT_EQ(command_line, " data/x.cif My File.qbf a,b");
  EXPECT_EQ(total_arg_length, 10 + 11 + 3);
}

// The equals sign may stand alone, end the first word or begin the second. The second COMMAND_LINE
// call replaces the arguments of the first, so the count is 3 and not 4.
TEST_F(TessorCommandLine, OptionValuesWrittenApartAreJoined) {
  COMMAND_LINE({"P4P", "=", "data/s.p4p"});
  EXPECT_EQ(nb_cmd_arg, 1);
  EXPECT_EQ(cmd_arg[1], "P4P=data/s.p4p");
  COMMAND_LINE({"x.cif", "hkl=", "a.hkl", "ABS", "=b"});
  EXPECT_EQ(nb_cmd_arg, 3);
  EXPECT_EQ(cmd_arg[1], "x.cif");
  EXPECT_EQ(cmd_arg[2], "hkl=a.hkl");
  EXPECT_EQ(cmd_arg[3], "ABS=b");
}

TEST_F(TessorCommandLine, KeywordListsAndTheArgumentLimit) {
  // These are 12 words, above the limit of 10 arguments, yet accepted because the semicolons make
  // them a keyword list.
  COMMAND_LINE({";CELL", "1", "2", "3", "4", "5", "6;", "SPGR", "P", "1", "2", ";"});
  EXPECT_TRUE(keyword_list_flag);
  COMMAND_LINE({"\\;CELL 1 2 3;\\"});
  EXPECT_TRUE(keyword_list_flag);
  // The backslash that ends the list is dropped, the one that begins it is kept.
  EXPECT_EQ(command_line, " \\;CELL 1 2 3;");
  // A list split into more than 100 words, longer than 1024 characters, is kept whole.
  std::vector<std::string> words{";"};
  // Each group adds 28 characters with its blanks, so the line has 2 + 150 * 28 = 4202 characters
  // in 751 words.
  for (int i = 0; i < 150; ++i) words.insert(words.end(), {"CELL", "10.000", "10.000", "10.000", ";"});
  COMMAND_LINE(words);
  EXPECT_TRUE(keyword_list_flag);
  EXPECT_GT(command_line.size(), 3000u);
  EXPECT_EQ(command_line.substr(command_line.size() - 29), "; CELL 10.000 10.000 10.000 ;");
  // Ten arguments are the last accepted count; the eleventh, added below, stops the program.
  std::vector<std::string> ten(10, "a");
  COMMAND_LINE(ten);
  EXPECT_EQ(nb_cmd_arg, 10);
  ten.push_back("b");
  EXPECT_THROW(COMMAND_LINE(ten), brtl::StopRequested);
  EXPECT_NE(screen.text().find("   Number of arguments in the command line too large (max. = 10) !\n"
                               "   Program will be stopped.\n   \n   Press <Enter> key to continue.\n"),
            std::string::npos);
  close_log_channel();
  EXPECT_NE(read_file("tessor.log").find("Number of arguments"), std::string::npos);
}

TEST_F(TessorCommandLine, OptionsSetSwitchesAndLeaveTheLine) {
  COMMAND_LINE({"job.cif", "NO_OUT", "NO_DETAILS", "HKL=twin5.hkl", "RAW=Data.raw", "p4p=s", "PAT_N",
                "no_hkl"});
  scan_command_line_options();
  EXPECT_FALSE(ON_SCREEN);
  EXPECT_FALSE(Include_HKL_file);
  EXPECT_EQ(Include_HKL_file_fixed, 1);
  // The file name alone settles the kind of twin data: twin5.hkl sets twinned_data without
  // HKLF4_twin, and a_4.hkl further down sets both.
  EXPECT_EQ(HKL_file_name.tstr(), "twin5.hkl");
  EXPECT_TRUE(twinned_data);
  EXPECT_FALSE(HKLF4_twin);
  EXPECT_EQ(absorption_program.tstr(), "TWINABS");
  EXPECT_EQ(RAW_file_name.tstr(), "Data.raw");
  EXPECT_TRUE(RAW_import);
  // A P4P name given without an extension gets .P4P, while RAW=Data.raw keeps its name as typed.
  EXPECT_EQ(P4P_file_name.tstr(), "s.P4P");
  EXPECT_TRUE(P4P_import);
  EXPECT_TRUE(create_PAT_PRF);
  EXPECT_EQ(pdp_beam.tstr(), "neutrons");
  // Only the last argument of each removed kind leaves the line.
  EXPECT_EQ(command_line, "job.cif NO_OUT HKL=twin5.hkl RAW=Data.raw p4p=s PAT_N");
  // NO_DETAILS and no_hkl are taken out, so 8 - 2 = 6 remain. The last slot of cmd_arg is not
  // cleared, so entries beyond nb_cmd_arg may hold old text.
  EXPECT_EQ(nb_cmd_arg, 6);
  EXPECT_EQ(cmd_arg[8], "no_hkl");

  TESSOR_INIT();
  COMMAND_LINE({"HKL=a_4.hkl", "DEBUG_3"});
  scan_command_line_options();
  EXPECT_TRUE(twinned_data);
  EXPECT_TRUE(HKLF4_twin);
  EXPECT_TRUE(DEBUG_mode && DEBUG_level_1 && DEBUG_level_2 && DEBUG_level_3);
  EXPECT_EQ(command_line, "HKL=a_4.hkl");
  brtl::units::flush(DEBUG_unit);
  std::string trace = read_file("tessor_debug.txt");
  // The trace shows the line as it was given, DEBUG_3 included, although the scan then removes
  // that word from command_line.
  EXPECT_NE(trace.find(" COMMAND LINE :  HKL=a_4.hkl DEBUG_3\n   . arg_1 : HKL=a_4.hkl\n   . arg_2 : DEBUG_3\n"),
            std::string::npos);

  TESSOR_INIT();
  // When the option is the only argument, its removal must bring both counters down to zero.
  COMMAND_LINE({"debug"});
  scan_command_line_options();
  EXPECT_EQ(total_arg_length, 0);
  EXPECT_EQ(nb_cmd_arg, 0);
}

}  // namespace
