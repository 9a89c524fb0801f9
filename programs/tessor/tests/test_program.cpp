// The program driven as a user drives it: keyword lists on the command line,
// keyword files, the prompt at the end of standard input, and the stops.  The
// screen and tessor.log are compared with the expected transcript (the
// version line of the banner masked).
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <regex>

#include "tessor_test_util.h"

using tessor_test::read_file;
using tessor_test::shown_cell;
using tessor_test::shown_spgr;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

std::string mask(const std::string& text) {
  static const std::regex version(R"(\n      \*[^\n]*Ver\. [^\n]*\*\n)");
  static const std::regex date(R"(\d\d-\d\d-\d\d\d\d at \d\d:\d\d:\d\d)");
  return std::regex_replace(std::regex_replace(text, version, "\n<version>\n"), date, "<date>");
}

// The title: 24 framed lines between two empty ones, the version line masked.
const std::string banner =
    "   \n"
    "      *****************************************************************\n"
    "      *                                                               *\n"
    "      *                           T E S S O R                         *\n"
    "      *                                                               *\n"
    "      *                 (CRYSTALLOGRAPHIC CALCULATIONS)               *\n"
    "      *                                                               *\n"
    "      *            makes the crystallographer life easier !           *\n"
    "      *                                                               *\n"
    "<version>\n"
    "      *                                                               *\n"
    "      *---------------------------------------------------------------*\n"
    "      *                                                               *\n"
    "      *                        Tessor maintainer                      *\n"
    "      *                                                               *\n"
    "      *                  Crystallography software team                *\n"
    "      *             Ondrel Suite crystallography laboratory           *\n"
    "      *                                                               *\n"
    "      *    with the crystallographic library BRANTLE and its authors  *\n"
    "      *                                                               *\n"
    "      *                                                               *\n"
    "      *            contact : tessor@ondrel-suite.example.org          *\n"
    "      *           Web site : ondrel-suite.example.org/tessor/         *\n"
    "      *                                                               *\n"
    "      *****************************************************************\n"
    "   \n";

const std::string results = "   \n   \n      All TESSOR results are stored in TESSOR.log file. \n   \n";

std::string na(const std::string& kw) { return "   \n    > " + kw + " keyword: not available in this build.\n   \n"; }
std::string echo(const std::string& line) { return "   \n      >> Input command: " + line + "\n   \n"; }
std::string instruction(const std::string& line) { return "   \n   ... TESSOR instruction: " + line + "\n   \n"; }

TEST(TessorProgram, KeywordListRunsEachKeywordUpperCased) {
  auto r = run_tessor({";cell 5 5 5 90 90 90 ; spgr P 1;  ;"});
  EXPECT_EQ(r.status, 0);
  const std::string expected =
      banner + instruction("CELL 5 5 5 90 90 90") + shown_cell({5, 5, 5, 90, 90, 90}) + instruction("SPGR P 1") + shown_spgr("P 1");
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);
}

TEST(TessorProgram, KeywordListOfManyWordsAndItsUnknownKeyword) {
  // Split by the shell into words: more than ten arguments are accepted.
  auto r = run_tessor({";", "GEN_HKL", ";", "CELL", "1", "2", "3", "90", "90", "90", ";", "FOO", "1", ";", "KEYS;"});
  EXPECT_EQ(r.status, 0);
  const std::string expected = banner + instruction("GEN_HKL") +
                               "   \n    !! GEN_HKL: the limits need their kind (STL, Q, D, 2THETA or THETA) as first argument !!\n   \n" +
                               instruction("CELL 1 2 3 90 90 90") +
                               shown_cell({1, 2, 3, 90, 90, 90}) + instruction("FOO 1") +
                               "   \n    > Unknown FOO keyword\n    TESSOR will be stopped.\n   \n";
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);

  r = run_tessor({";FOO;CELL 1 2 3;"});
  EXPECT_EQ(r.screen.find("CELL"), std::string::npos);

  // The backslash form; a last entry without its ";" runs too.
  r = run_tessor({"\\cell 1 2 3;spgr p 1\\"});
  EXPECT_EQ(mask(r.screen), banner + instruction("CELL 1 2 3") + shown_cell({1, 2, 3, 90, 90, 90}) + instruction("SPGR P 1") + shown_spgr("P 1"));
}

TEST(TessorProgram, KeywordFileFoundWhateverTheCaseOfItsName) {
  fs::create_directories("Data");
  write_file("Data/Job1.qbf",
             "! my job\r\n"
             "cell 5 6 7 90 90 90 ! orthorhombic\r\n"
             "\r\n"
             "rem nothing\r\n"
             "foo 1\r\n"
             "x\r\n"
             "wave 1.54\r\n");
  auto r = run_tessor({"data/job1.qbf"});
  EXPECT_EQ(r.status, 0);
  const std::string expected = banner + "   \n    Input TESSOR file: data/job1.qbf\n   \n" +
                               echo("CELL 5 6 7 90 90 90") + shown_cell({5, 6, 7, 90, 90, 90}) + echo("FOO 1") +
                               "   \n    > Unknown FOO keyword !\n   \n" + results;
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);
}

TEST(TessorProgram, AKeywordFileWithAStopWordEndsTheProgramThere) {
  write_file("run.qbf", "spgr p 1\nqq\nwave 1\n");
  auto r = run_tessor({"RUN", "NO_OUT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mask(r.screen),
            banner + "   \n    Input TESSOR file: run.qbf\n   \n" + echo("SPGR P 1") + shown_spgr("P 1") + results);
}

TEST(TessorProgram, AMissingInputFileIsReported) {
  auto r = run_tessor({"nofile"});
  EXPECT_EQ(r.status, 0);
  const std::string expected = "   \n   >>> NOFILE.qbf does not exist !\n   \n" + banner +
                               "   \n    > batch mode (keyword file to be chosen): not available in this build.\n"
                               "   \n" +
                               results;
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);
}

TEST(TessorProgram, ThePromptEndsNormallyAtTheEndOfStandardInput) {
  const std::string prompt = "   \n   > Enter keyword: \n";
  auto r = run_tessor({}, "\n\nCELL 1 2 3\n");
  EXPECT_EQ(r.status, 0);
  const std::string expected = banner + prompt + echo("CELL 1 2 3") + shown_cell({1, 2, 3, 90, 90, 90}) + prompt + results;
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);
  EXPECT_EQ(read_file("tessor.qbf"), "CELL 1 2 3\n");

  // Nothing at all on standard input, and only options on the command line.
  r = run_tessor({"DEBUG"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mask(r.screen), banner + prompt + results);
  EXPECT_TRUE(fs::exists("tessor_debug.txt"));

  // Leaving the prompt reaches the start menu, which this build does not have.
  r = run_tessor({}, "q\n");
  EXPECT_EQ(mask(r.screen),
            banner + prompt + "   \n    > start menu: not available in this build.\n   \n" + results);
}

TEST(TessorProgram, ElevenArgumentsStopTheProgram) {
  auto r = run_tessor({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"});
  EXPECT_EQ(r.status, 0);
  const std::string expected =
      "   \n"
      "   Number of arguments in the command line too large (max. = 10) !\n"
      "   Program will be stopped.\n"
      "   \n"
      "   Press <Enter> key to continue.\n";
  EXPECT_EQ(r.screen, expected);
  EXPECT_EQ(read_file("tessor.log"), expected);
}

TEST(TessorProgram, ALogThatCannotBeOpenedStopsTheProgram) {
  fs::create_directory("tessor.log");
  auto r = run_tessor({";CELL 1 2 3;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen,
            "   \n"
            "    !! Problem opening tessor.log file. Please exit other instances of TESSOR. !!\n"
            "    !! Program will be stopped. !!\n"
            "   \n");
}

TEST(TessorProgram, FirstArgumentActionsAreRecognised) {
  for (const char* a : {"KEYS", "report_latexx", "man_pdf"}) {
    auto r = run_tessor({a});
    EXPECT_EQ(r.status, 0);
    std::string u = a;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(mask(r.screen), banner + "   \n    > command-line action " + u + ": not available in this build.\n   \n")
        << a;
  }
  // A report word of the command line reads the archive (here missing).
  auto report = run_tessor({"report_latex"});
  EXPECT_NE(report.screen.find("   >>> archive.cif does not exist !\n"), std::string::npos) << report.screen;
  // A .P4P first argument starts the import of its data set.
  auto r = run_tessor({"x.p4p"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("   >>> x.p4p does not exist !\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("   Problem reading .P4P file !\n   TESSOR will be stopped.\n"), std::string::npos) << r.screen;
}

}  // namespace

namespace {

TEST(TessorProgram, SettingsGiveShortcutsRecordFilesAndTheExpertsCommandLog) {
  write_file("tessor.ini",
             "[OPTIONS]\n"
             "expert_mode = 1\n"
             "create_ool = 1\n"
             "\n"
             "[USER SHORTCUTS]\n"
             "CC = cell 10 10 10 90 90 90 ! cubic\n"
             "bye = QUIT\n");
  const std::string prompt = "   \n   > Enter keyword: \n";
  auto r = run_tessor({"NO_OUT"}, "cc\nBYE\nx\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mask(r.screen), banner + prompt + echo("CELL 10 10 10 90 90 90") + shown_cell({10, 10, 10, 90, 90, 90}) + prompt + echo("QUIT") +
                                prompt + "   \n    > start menu: not available in this build.\n   \n" + results);
  EXPECT_EQ(read_file("tessor.qbf"), "CELL 10 10 10 90 90 90\nQUIT\n");
  EXPECT_EQ(read_file("tessor.ool"), "; CELL 10 10 10 90 90 90 ; QUIT ; ");
  // The date and time of the run, ten blanks, the program and its command line.
  std::string cmd = read_file("tessor_cmd.log");
  ASSERT_EQ(cmd.size(), 22u + 10u + 14u);
  EXPECT_EQ(cmd.substr(10, 4), " at ");
  EXPECT_EQ(cmd.substr(22), std::string(10, ' ') + "TESSOR NO_OUT\n");

  // The record of one run is a keyword list for the next.
  r = run_tessor({read_file("tessor.ool")});
  EXPECT_EQ(mask(r.screen), banner + instruction("CELL 10 10 10 90 90 90") + shown_cell({10, 10, 10, 90, 90, 90}) + instruction("QUIT"));
}

}  // namespace
