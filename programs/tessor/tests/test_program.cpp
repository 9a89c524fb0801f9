// The program driven as a user drives it: keyword lists on the command line,
// keyword files, the prompt at the end of standard input, and the stops.  The
// screen and tessor.log are compared with the expected transcript (the
// version line of the banner masked).
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "tessor_batch.h"
#include "tessor_test_util.h"
#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "brtl_test_signal.h"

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

// The start menu as it is shown before each answer.
const std::string menu =
    "   \n    ****           TESSOR main menu          ****\n   \n"
    "       1. Interactive mode\n       2. Read keywords list from input file\n       3. User's guide\n"
    "       4. List of keywords\n       5. List of command line arguments\n       6. What's new in Tessor ?\n"
    "       7. Tessor web site\n       8. Update Tessor\n       9. Tessor tutorials\n"
    "      10. Examples of input files\n       0. Stop\n   \n      Enter your choice [def=1] : \n";
const std::string menu_ended = "   \n    > End of the input: no choice made.\n";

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
  EXPECT_NE(r.status, 0);  // the unknown word stops the run as a failed one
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
                               "   \n    > Unknown FOO keyword !\n   \n     >> in file Data/Job1.qbf, line 5\n   \n" +
                               results;
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);
}

// A keyword file is read under the name given: of Job.QBF (a = 4) and
// Job.qbf (a = 5) in one folder, each name reads its own file, on the
// command line and at the menu, and the screen names the file as given; a
// name of no file is found in another case (the name lowered read Job.QBF
// for Job.qbf).
TEST(TessorProgram, AKeywordFileIsReadUnderTheNameGiven) {
  write_file("Job.QBF", "CELL 4 4 4 90 90 90\n");
  write_file("Job.qbf", "CELL 5 5 5 90 90 90\n");
  write_file("Other.QBF", "CELL 6 6 6 90 90 90\n");
  struct Case {
    std::vector<std::string> args;
    std::string typed, shown;
    float a;
  };
  const Case cases[] = {{{"Job.qbf"}, "", "Job.qbf", 5},        {{"Job.QBF"}, "", "Job.QBF", 4},
                        {{"Job"}, "", "Job.qbf", 5},             {{"other.qbf"}, "", "other.qbf", 6},
                        {{}, "x\n2\nJob.QBF\n\n", "Job.QBF", 4}, {{}, "x\n2\nJob\n\n", "Job.qbf", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown + " " + c.typed);
    const auto r = run_tessor(c.args, c.typed);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find("   \n    Input TESSOR file: " + c.shown + "\n   \n"), std::string::npos) << r.screen;
    const std::string a = std::to_string(static_cast<int>(c.a)) + ".00000";
    EXPECT_NE(r.screen.find("> CELL PARAMETERS:      " + a + "     " + a + "     " + a + "    90.00000"), std::string::npos)
        << r.screen;
  }
}

TEST(TessorProgram, AKeywordFileWithAStopWordEndsTheProgramThere) {
  write_file("run.qbf", "spgr p 1\nqq\nwave 1\n");
  auto r = run_tessor({"RUN", "NO_OUT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mask(r.screen),
            banner + "   \n    Input TESSOR file: RUN.qbf\n   \n" + echo("SPGR P 1") + shown_spgr("P 1") + results);
}

// In expert mode a command file (.OOL) named on the command line that does
// not exist ends the run with an error.
TEST(TessorProgram, AMissingCommandFileOfExpertModeEndsWithAnError) {
  write_file("tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  auto r = run_tessor({"job.ool"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find("job.ool does not exist !"), std::string::npos) << r.screen;
  std::filesystem::remove("tessor.ini");
}

TEST(TessorProgram, AMissingInputFileIsReported) {
  auto r = run_tessor({"nofile"});
  EXPECT_NE(r.status, 0);  // no answer could come
  // Batch mode then asks for the file, and the end of the input ends the question.
  const std::string expected = "   \n   >>> nofile.qbf does not exist !\n   \n" + banner +
                               "   \n   >> Enter input file (.QBF): \n   \n    > End of the input: no input file given.\n" +
                               results;
  EXPECT_EQ(mask(r.screen), expected);
  EXPECT_EQ(mask(read_file("tessor.log")), expected);
  // A blank answer gives no file: the run ends normally.
  r = run_tessor({"nofile"}, "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("   >> Enter input file (.QBF): \n"), std::string::npos);
  EXPECT_EQ(r.screen.find("End of the input"), std::string::npos);
}

// A run that stops on an error ends with a non-zero status; a keyword that
// fails inside a list lets the list go on.
TEST(TessorProgram, StopsOnErrorsEndWithANonZeroStatus) {
  write_file("empty.ins", "");
  std::string big = "TITL big\nCELL 0.71 10 10 10 90 90 90\nLATT -1\nSFAC C\nUNIT 1201\n";
  for (int i = 1; i <= 1201; ++i) big += "C" + std::to_string(i) + " 1 0.1 0.2 0.3 11.0 0.05\n";
  write_file("big.ins", big + "HKLF 4\nEND\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"empty.ins"}, "   !! TESSOR will be stopped !"},
      {{"RAW=bad.raw"}, "   >>> bad.raw does not exist !"},
      {{"big.ins"}, " >> Number of lines in .INS/.RES file larger than array dimension !"},
  };
  for (const Case& c : cases) {
    auto r = run_tessor(c.args);
    EXPECT_NE(r.status, 0) << c.args[0];
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.args[0] << "\n" << r.screen;
  }
  auto r = run_tessor({";READ_INS empty.ins;WAVE 1.5;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("    > WAVELENGTH (A):   1.50000"), std::string::npos) << r.screen;
}

// Typed input that is no text (UTF-16, a NUL byte) is refused with its
// cause and status 1, not taken line by line as unknown keywords.
struct TypedInput : tessor_test::OwnFolder {
  TypedInput() : OwnFolder("typed_input_") {}
};
TEST_F(TypedInput, StandardInputThatIsNotTextIsRefused) {
  std::string utf16 = "\xFF\xFE";
  for (const char ch : std::string("CELL 1 2 3\nWRITE_CELL\n")) utf16 += std::string{ch, '\0'};
  auto r = run_tessor({}, utf16);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" => Error reading file stdin: UTF-16 text (the file is read as text of single bytes) !"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("Unknown keyword"), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists("tessor.qbf"));
  r = run_tessor({}, std::string("CELL 1 2 3\nWA\0VE 1.5\n", 21));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" => Error reading file stdin, line 2: a NUL byte (not a text file) !"), std::string::npos)
      << r.screen;
}

// Keywords typed with the line ends of old Macintosh files (a CR alone),
// or of Windows (CR LF), are the same keywords as with LFs: the title does
// not take the rest of the input, and no CR LF pair gives an extra line.
TEST_F(TypedInput, LinesEndedByACarriageReturnAreTheSameKeywords) {
  const std::string typed = "TITL typed\nCELL 5 6 7 90 90 90\nSPGR P m m m\nWAVE 1.5\nD_HKL 2.5\nWRITE_CELL\n";
  auto lf = run_tessor({}, typed);
  ASSERT_EQ(lf.status, 0);
  const std::string lf_qbf = read_file("tessor.qbf");
  ASSERT_NE(lf_qbf.find("WAVE 1.5"), std::string::npos) << lf_qbf;
  for (const char* end : {"\r", "\r\n"}) {
    SCOPED_TRACE(end == std::string("\r") ? "CR" : "CR LF");
    std::string other;
    for (const char c : typed) other += c == '\n' ? std::string(end) : std::string(1, c);
    fs::remove("tessor.qbf");
    auto r = run_tessor({}, other);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(mask(r.screen), mask(lf.screen));
    EXPECT_EQ(read_file("tessor.qbf"), lf_qbf);
  }
}

// The command file of expert mode is its first line, whatever ends it.
TEST_F(TypedInput, TheCommandFileIsItsFirstLineWhateverEndsIt) {
  write_file("tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  std::string want;
  for (const char* end : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(end == std::string("\n") ? "LF" : end == std::string("\r") ? "CR" : "CR LF");
    write_file("job.ool", std::string("; CELL 5 6 7 90 90 90 ; WAVE 1.5 ;") + end + "; SPGR P 1 ;" + end);
    auto r = run_tessor({"job.ool"});
    EXPECT_EQ(r.status, 0);
    if (want.empty()) {
      want = mask(r.screen);
      EXPECT_NE(want.find("   ... TESSOR instruction: WAVE 1.5\n"), std::string::npos) << want;
      EXPECT_EQ(want.find("SPGR"), std::string::npos) << want;
    }
    EXPECT_EQ(mask(r.screen), want);
  }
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

  // Leaving the prompt reaches the start menu, which ends at the end of the input.
  r = run_tessor({}, "q\n");
  EXPECT_EQ(mask(r.screen), banner + prompt + menu + menu_ended + results);
}

TEST(TessorProgram, ElevenArgumentsStopTheProgram) {
  auto r = run_tessor({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"});
  EXPECT_NE(r.status, 0);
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
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.screen,
            "   \n"
            "    !! Problem opening tessor.log file. Please exit other instances of TESSOR. !!\n"
            "    !! Error opening file tessor.log for writing: Is a directory !!\n"
            "    !! Program will be stopped. !!\n"
            "   \n"
            " => Error opening file tessor.log for writing: Is a directory\n");
}

// A log that takes no line (a full device) stops the run as a failed one.
TEST(TessorProgram, ALogThatCannotBeWrittenStopsWithAFailureStatus) {
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  fs::create_symlink("full", "tessor.log");
  auto r = run_tessor({";CELL 1 2 3;"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find(" Unable to write in tessor.log file. Please check permissions in the current folder !\n"
                          " Program will be stopped !\n"),
            std::string::npos)
      << r.screen;
}

// The log the user watches grow is written in place: a reader holding the
// previous tessor.log open (tail -f) sees the new run's lines.  The lists
// the channel writes into files of their own are replaced whole: one that
// cannot be written whole (a full disk) leaves the previous list as it was,
// and the run ends with status 1.
TEST(TessorProgram, TheLogGrowsInPlaceAndAListIsReplacedWhole) {
  write_file("tessor.log", "the log of the previous run\n");
  std::ifstream watched("tessor.log", std::ios::binary);
  ASSERT_TRUE(watched);
  auto r = run_tessor({";CELL 5 6 7 90 90 90;"});
  const std::string seen{std::istreambuf_iterator<char>(watched), std::istreambuf_iterator<char>()};
  EXPECT_NE(seen.find("CELL"), std::string::npos) << seen;
  EXPECT_EQ(seen, read_file("tessor.log"));

  write_file("TESSOR_keys.txt", "the previous list\n");
  EXPECT_EQ(brtl_test::status_under_file_size_limit({TESSOR_EXE, "KEYS"}, "", 2048), 1);
  EXPECT_EQ(read_file("TESSOR_keys.txt"), "the previous list\n");
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_NE(e.path().filename().string().rfind("TESSOR_keys_txt-", 0), 0u) << e.path();
}

TEST(TessorProgram, FirstArgumentActionsAreRecognised) {
  {
    auto r = run_tessor({"report_latexx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(mask(r.screen), banner + "   \n    > command-line action REPORT_LATEXX: not available in this build.\n   \n");
  }
  // KEYS writes the keyword list into its own file and ends.
  for (const char* a : {"keys", "KEY"}) {
    auto r = run_tessor({a});
    EXPECT_EQ(r.status, 0);
    const std::string keys = mask(read_file("TESSOR_keys.txt"));
    EXPECT_EQ(keys.substr(0, banner.size()), banner) << a;
    EXPECT_NE(keys.find("   > TESSOR keywords list:\n"), std::string::npos) << a;
    EXPECT_NE(keys.find("\n   \n   \n     TESSOR keys stored in TESSOR_keys.txt file. \n   \n"), std::string::npos) << a;
    EXPECT_EQ(mask(r.screen), keys) << a;
  }
  // The PDF manual is for its maintainer; anyone else reaches batch mode,
  // which asks for its file (here the input ends).
  {
    auto r = run_tessor({"man_pdf"});
    EXPECT_NE(r.status, 0);  // the end of the input at the question
    EXPECT_EQ(mask(r.screen), banner + "   \n   >> Enter input file (.QBF): \n   \n    > End of the input: no input file given.\n" + results);
  }
  // A report word of the command line reads the archive (here missing).
  auto report = run_tessor({"report_latex"});
  EXPECT_NE(report.screen.find("   >>> archive.cif does not exist !\n"), std::string::npos) << report.screen;
  // A .P4P first argument starts the import of its data set.
  auto r = run_tessor({"x.p4p"});
  EXPECT_NE(r.status, 0);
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
  EXPECT_EQ(r.status, 1);  // the input ends at the start menu
  EXPECT_EQ(mask(r.screen), banner + prompt + echo("CELL 10 10 10 90 90 90") + shown_cell({10, 10, 10, 90, 90, 90}) + prompt + echo("QUIT") +
                                prompt + menu + menu_ended + results);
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

namespace {

const std::string prompt = "   \n   > Enter keyword: \n";

TEST(TessorStartMenu, AnswersAreTakenWholeAndUnknownOnesShowTheMenuAgain) {
  struct Case {
    const char* typed;  // after "x", which leaves the prompt
    std::string screen;
  };
  const Case cases[] = {
      // The stop answers end at once without a message.
      {"0\n", menu},
      {"xX\n", menu},
      // Q stops only at the prompt; 11, 00 and other texts show the menu again.
      {"Q\n11\n00\nabc\nXX\n", menu + menu + menu + menu + menu},
      // A blank answer starts the interactive mode; leaving it shows the menu.
      {"\n\nCELL 1 2 3\nx\n0\n",
       menu + prompt + echo("CELL 1 2 3") + shown_cell({1, 2, 3, 90, 90, 90}) + prompt + menu},
      // The end of the input at the menu ends the run with a message, as a
      // failed one.
      {"", menu + menu_ended + results},
  };
  for (const Case& c : cases) {
    auto r = run_tessor({}, std::string("x\n") + c.typed);
    EXPECT_EQ(r.status, *c.typed ? 0 : 1) << c.typed;
    EXPECT_EQ(mask(r.screen), banner + prompt + c.screen) << c.typed;
    EXPECT_EQ(mask(read_file("tessor.log")), banner + prompt + c.screen) << c.typed;
  }
}

TEST(TessorStartMenu, TextChoicesWriteTheirFileAndTheLogGoesOn) {
  struct Case {
    const char* answer;
    const char* file;
    const char* note;
    const char* in_file;
    int blank_lines = 1;  // before the note
  };
  const Case cases[] = {
      {"3", "tessor_manual.txt", "   TESSOR manual stored in TESSOR_manual.txt file. ", " >>> List of TESSOR commands line arguments :"},
      {"4", "TESSOR_keys.txt", "   TESSOR keys stored in TESSOR_keys.txt file. ", "   > TESSOR keywords list:", 2},
      {"5", "TESSOR_cla.txt", "   TESSOR commands line arguments stored in TESSOR_cla.txt file. ", "     ----------------------------------------"},
      {"6", "TESSOR_news.txt", "   TESSOR news in TESSOR_news.txt file. ", "T E S S O R"},
  };
  for (const Case& c : cases) {
    auto r = run_tessor({}, std::string("x\n   ") + c.answer + "\n\n0\n");
    EXPECT_EQ(r.status, 0) << c.answer;
    ASSERT_TRUE(fs::exists(c.file)) << c.answer;
    const std::string text = read_file(c.file);
    EXPECT_NE(text.find(c.in_file), std::string::npos) << c.answer;
    EXPECT_EQ(text.find("Enter your choice"), std::string::npos) << c.answer;
    // The log of the run holds the menu before and after the text, not the text.
    const std::string log = mask(read_file("tessor.log"));
    std::string after;
    for (int i = 0; i < c.blank_lines; ++i) after += "   \n";
    after += std::string("  ") + c.note + "\n   \n   Press <Enter> key to continue.\n" + banner + menu;
    EXPECT_EQ(log, banner + prompt + menu + after) << c.answer;
    EXPECT_NE(mask(r.screen).find(after), std::string::npos) << c.answer;
    fs::remove(c.file);
  }
}

// A batch file with a formula but no Z stops before any calculation.
TEST(TessorStartMenu, BatchModeStopsOnAFormulaWithoutZ) {
  write_file("chem.qbf", "CELL 10 10 10 90 90 90\nCHEM C6 H6 O\nWRITE_CELL\n");
  auto r = run_tessor({}, "x\n2\nchem\n\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find("   \n    >> ZUNIT keyword is missing !\n   \n"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("  " + std::string(68, '%') + "\n"), std::string::npos) << r.screen;
  write_file("chem.qbf", "CELL 10 10 10 90 90 90\nCHEM C6 H6 O\nZUNIT 4\nWRITE_CELL\n");
  r = run_tessor({}, "x\n2\nchem\n\n");
  EXPECT_EQ(r.screen.find("ZUNIT keyword is missing"), std::string::npos) << r.screen;
}

TEST(TessorStartMenu, BatchModeRunsTheFileInTheFixedOrderNotLineByLine) {
  write_file("Job.qbf", "MENDEL FE\nCELL 5 5 5 90 90 90\nWRITE_CELL\nPAUSE\n");
  const std::string cell = shown_cell({5, 5, 5, 90, 90, 90});
  const std::string listing = cell.substr(cell.find("   \n            Crystallographic"));
  // Named on the command line, the lines run in their order.
  auto line_order = run_tessor({"Job.qbf"});
  const std::string s1 = line_order.screen;
  ASSERT_NE(s1.find(">> Fe  :"), std::string::npos) << s1;
  EXPECT_LT(s1.find(">> Fe  :"), s1.find("Crystallographic unit cell")) << s1;

  // Chosen at the menu, the file is asked for (the name without its
  // extension, in another case), parsed whole, then run step by step: the
  // cell, its listing, the element, the pause.
  auto r = run_tessor({}, "x\n2\njob\n\n");
  EXPECT_EQ(r.status, 0);
  const std::string s = mask(r.screen);
  const std::string head = banner + prompt + menu + "   \n   >> Enter input file (.QBF): \n   \n    Input TESSOR file: job.qbf\n   \n";
  ASSERT_EQ(s.substr(0, head.size()), head) << s;
  const std::size_t ruler = s.find("  " + std::string(68, '%') + "\n");
  ASSERT_NE(ruler, std::string::npos) << s;
  // Each keyword line was parsed once: one CELL echo before the batch run.
  EXPECT_LT(s.find("> CELL PARAMETERS:"), ruler);
  EXPECT_EQ(s.find("> CELL PARAMETERS:", ruler), std::string::npos) << s;
  const std::size_t first = s.find("Crystallographic unit cell", ruler);
  const std::size_t second = s.find("Crystallographic unit cell", first + 1);
  const std::size_t fe = s.find(">> Fe  :", ruler);
  const std::size_t pause = s.find(" Press <Enter> key to continue.", ruler);
  EXPECT_LT(ruler, first);
  EXPECT_LT(first, second);
  EXPECT_LT(second, fe);
  EXPECT_LT(fe, pause);
  EXPECT_NE(pause, std::string::npos);
  EXPECT_EQ(s.find(">> Fe  :", fe + 1), std::string::npos) << s;
  // After the batch run the defaults are back (the menu is skipped again),
  // and the prompt ends at the end of the input.
  EXPECT_EQ(s.substr(s.size() - (prompt + results).size()), prompt + results);
}

TEST(TessorStartMenu, TheFileQuestionAsksAgainForAMissingFileAndStopsOnQuit) {
  auto r = run_tessor({}, "x\n2\nnone\nquit\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(mask(r.screen), banner + prompt + menu + "   \n   >> Enter input file (.QBF): \n   \n   >>> none.qbf does not exist !\n   \n" +
                                "   \n   >> Enter input file (.QBF): \n" + results);
}

TEST(TessorStartMenu, AnArchiveCifInputKeepsTheArchiveFileWhole) {
  write_file("archive.cif", read_file(std::string(BRTL_TEST_DATA) + "/cif/hashizume.cif"));
  const std::string kept = "data_kept\n_cell_length_a 1.0\n";
  write_file("archive_tessor.cif", kept);
  auto r = run_tessor({}, "x\n2\narchive.cif\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("archive_tessor.cif"), kept);
  EXPECT_TRUE(fs::exists("tessor.cif")) << r.screen;
}

TEST(TessorStartMenu, ArchiveNamesInAnyFolder) {
  using tessor::is_archive_cif_name;
  for (const char* n : {"archive.cif", "ARCHIVE.CIF", "data/archive.cif", "c:\\x\\archive.cif", "c:archive.cif"})
    EXPECT_TRUE(is_archive_cif_name(n)) << n;
  for (const char* n : {"my_archive.cif", "archive.cif.bak", "archive/x.cif"}) EXPECT_FALSE(is_archive_cif_name(n)) << n;
}

}  // namespace

namespace {

TEST(TessorStructureFiles, NamesAreTakenWholeAndARefusedKeywordReadsNothing) {
  fs::create_directory("Sub");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/ags4.res", "Sub/Job.res");
  auto r = run_tessor({}, "READ_INS sub/job.res\nREAD_INS\nREAD_INS sub/job.txt\nREAD_INS sub/job\nREAD_PCR\n"
                          "READ_PCR job.pcr2\nREAD_CEL none\nEND\n0\n");
  EXPECT_EQ(r.status, 0);
  const std::string& s = r.screen;
  auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
    return n;
  };
  // The folder stays part of the name and the file is found whatever its case.
  EXPECT_EQ(count("     Input INS file: sub/job.res\n"), 1u) << s;
  // Only the first keyword reads the file: the refused ones never read it again.
  EXPECT_EQ(count(". TITL: AGS4 in P-4"), 1u) << s;
  for (const char* part : {"    Warning: Argument(s) is(are) mandatory for READ_INS keyword ...\n",
                           "    Warning: Argument(s) is(are) mandatory for READ_PCR keyword ...\n",
                           "   \n   Only .INS/.RES files can be read with READ_INS keyword !!\n   \n",
                           "   \n   Only .PCR files can be read with READ_PCR keyword !!\n   \n",
                           "   >>> sub/job.INS does not exist !\n", "   >>> none.CEL does not exist !\n"})
    EXPECT_EQ(count(part), 1u) << part << s;
  EXPECT_EQ(s.find("not available in this build"), std::string::npos) << s;

  // READ_CIF too keeps the folder of the name and finds the file in any case.
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/cif/hashizume.cif", "Sub/Hz.cif");
  r = run_tessor({}, "READ_CIF sub/hz\nEND\n");
  EXPECT_EQ(r.screen.find("does not exist"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(". TITL: Mechanism of First Order Phase Transition"), std::string::npos) << r.screen;
}

}  // namespace

namespace {

TEST(TessorStartMenu, AStructureFileIsConvertedAsTheSettingsAskAndTheRunEnds) {
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/ags4.res", "Ags4.res");
  write_file("tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\n");
  auto r = run_tessor({}, "x\n2\nags4.res\nCELL 1 2 3\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("    Input TESSOR file: ags4.res\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("   Created CIF file : ags4_ins.CIF\n"), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::exists("ags4_ins.CIF"));
  // The run ended after the conversion: the next typed line is never read.
  EXPECT_EQ(r.screen.find("Input command: CELL"), std::string::npos) << r.screen;
  // The file's lines are read as keywords too: its ACTA instruction switches
  // the CIF output on, its CELL line (wavelength first) keeps the cell.
  const std::string cif_results = results + "   \n   \n     Results in CIF format are stored in TESSOR.CIF file. \n   \n";
  EXPECT_EQ(r.screen.substr(r.screen.size() - cif_results.size()), cif_results);
  EXPECT_TRUE(fs::exists("tessor.cif"));
  std::ifstream cif("ags4_ins.CIF");
  const std::string text((std::istreambuf_iterator<char>(cif)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("_cell_length_a                         8.38100"), std::string::npos) << text;
  EXPECT_NE(text.find("_cell_length_c                         6.66100"), std::string::npos) << text;
  EXPECT_EQ(r.screen.find("%%%%"), std::string::npos);
}

}  // namespace

namespace {

TEST(TessorStartMenu, BatchListsHoldEachEntryOnceWhateverTheLineOrder) {
  // The reflections are given before and after the cell; the batch run
  // lists both once, after the cell.
  write_file("j.qbf", "HKL 1 0 0\nCELL 5 5 5 90 90 90\nHKL 1 1 0\n");
  auto r = run_tessor({}, "x\n2\nj\n");
  EXPECT_EQ(r.status, 0);
  const std::string& s = r.screen;
  const std::string row1 = "          1.00   0.00   0.00              5.0000         0.1000         1.2566\n";
  const std::string row2 = "          1.00   1.00   0.00              3.5355         0.1414         1.7772\n";
  const std::size_t cell = s.find("Crystallographic unit cell");
  ASSERT_NE(cell, std::string::npos) << s;
  EXPECT_NE(s.find(row1 + row2, cell), std::string::npos) << s;
  EXPECT_EQ(s.find(row1), s.rfind(row1)) << s;
  EXPECT_EQ(s.find(row2), s.rfind(row2)) << s;

  // A CIF of the batch file is read before the listings, once.
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/cif/hashizume.cif", "hz.cif");
  write_file("j.qbf", "WRITE_CELL\nREAD_CIF hz\n");
  r = run_tessor({}, "x\n2\nj\n");
  const std::string title = ". TITL: Mechanism of First Order Phase Transition";
  const std::size_t read = r.screen.find(title);
  ASSERT_NE(read, std::string::npos) << r.screen;
  EXPECT_EQ(read, r.screen.rfind(title));
  EXPECT_NE(r.screen.find("                 .     a =     8.7038(14) A\n", read), std::string::npos) << r.screen;
}

}  // namespace

// EDIT opens the file named as typed (found whatever its case, a folder kept)
// in the editor of the settings; a refused EDIT line opens nothing, not even
// the file of an earlier line.
TEST(TessorProgram, EditOpensOnlyTheFileOfItsOwnLine) {
  fs::create_directories("Notes");
  write_file("Notes/Todo.txt", "x\n");
  auto r = run_tessor({";SET EDITOR /bin/echo;EDIT notes/todo.txt;EDIT;EDIT notes/none.txt;"});
  EXPECT_EQ(r.status, 0);
  std::size_t first = r.screen.find("Notes/Todo.txt\n");
  ASSERT_NE(first, std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Notes/Todo.txt\n", first + 1), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("    Warning: Argument(s) is(are) mandatory for EDIT keyword ..."), std::string::npos);
  EXPECT_NE(r.screen.find("   >>> notes/none.txt does not exist !"), std::string::npos) << r.screen;
}

// The listing keywords without their data answer with their message (the
// molecular listing still follows WRITE_CHEM's) and end normally.
TEST(TessorProgram, ListingKeywordsWithoutTheirDataSaySo) {
  const std::pair<std::string, std::string> cases[] = {
      {"WRITE_QVEC", "    QVEC has to be known for WRITE_QVEC keyword"},
      {"WRITE_SUPERCELL", "    SUPERCELL has to be known for WRITE_SUPERCELL keyword"},
      {"WRITE_Z", "    ZUNIT has to be known for WRITE_ZUNIT keyword"},
      {"WRITE_SG", "    SPGR keyword is mandatory for WRITE_SG keyword"},
      {"WRITE_WAVE", "    Wave has to be known for WRITE_WAVE keyword"},
      {"WRITE_CHEM", "    Chemical formula not known !\n   \n   \n    >> Molecular features:"},
  };
  for (const auto& [k, message] : cases) {
    auto r = run_tessor({";" + k + ";"});
    EXPECT_EQ(r.status, 0) << k;
    EXPECT_NE(r.screen.find("   \n" + message + "\n"), std::string::npos) << k << "\n" << r.screen;
  }
  auto r = run_tessor({";CHEM C6 H6 O;WRITE_CHEM;"});
  EXPECT_EQ(r.screen.find("Chemical formula not known"), std::string::npos);
  EXPECT_NE(r.screen.find("      . formula                                     :  C6 H6 O1"), std::string::npos) << r.screen;
}

namespace {

// A refused line of a keyword file is named with its file and line whether
// the file runs line by line (named on the command line) or is parsed whole
// for a batch run (chosen at the start menu); so is a formula whose symbol
// the run refuses, and an empty file is told in both roads.
TEST(TessorStartMenu, BatchMessagesNameTheFileAndLineAsALineByLineRunDoes) {
  write_file("job.qbf", "CELL 1 2 3 90 90 90 4 5\nZUNIT -4\nCHEM C12x\nFOOBAR\nATOM C1 C nan 0 0\nWAVE 0\n");
  const std::pair<const char*, int> messages[] = {
      {"    ! CELL: 8 values given: the values after the sixth are ignored !\n", 1},
      {"    ! ZUNIT: -4 is not a number of formula units (Z > 0) !\n   \n", 2},
      {"     !!! X: incorrect atomic symbol !!\n", 3},
      {"    Unknown TESSOR keyword !!\n   \n", 4},
      {"    ! ATOM: NAN is not a finite number: the keyword is not taken !\n   \n", 5},
      {"    Wrong wavelength value !!\n   \n", 6},
  };
  auto lines = run_tessor({"job.qbf"});
  auto batch = run_tessor({}, "x\n2\njob.qbf\n\n0\n");
  for (const auto& [message, line] : messages) {
    const std::string where = std::string(message) + "     >> in file job.qbf, line " + std::to_string(line) + "\n";
    // The line-by-line road words an unknown keyword its own way.
    if (line != 4) EXPECT_NE(lines.screen.find(where), std::string::npos) << where << lines.screen;
    EXPECT_NE(batch.screen.find(where), std::string::npos) << where << batch.screen;
  }
  EXPECT_NE(lines.screen.find("    > Unknown FOOBAR keyword !\n   \n     >> in file job.qbf, line 4\n"), std::string::npos);

  write_file("empty.qbf", "\n! nothing\n");
  for (const auto& r : {run_tessor({"empty.qbf"}), run_tessor({}, "x\n2\nempty\n\n0\n")})
    EXPECT_NE(r.screen.find("   \n    > empty.qbf holds no keyword.\n   \n"), std::string::npos) << r.screen;
}

// A value of a keyword line with a character pasted from a document is
// refused with its file and line on both roads of a keyword file, where the
// word was read short (SUPERCELL 2<U+00A0>1 1 as 2 1 1 less one), as another
// wavelength, matrix or distance, without a word; a line left too short by
// such a blank is refused for it, and so is an element glued to the first
// coordinate (Na<U+00A0>0), and a letter l for a one in a matrix element.
// A label such as O1 is no number.
TEST(TessorStartMenu, APastedCharacterInAKeywordValueIsRefusedWithItsLine) {
  write_file("job.qbf",
             "CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM O1 O 0 0 0\nWAVE 1.5406 \u00C5\n"
             "MATRIX 1 0 0 0 1 0 0 0 \u22121\nDIST 3 \u00C5\nCELL 5.64\u20095.64 5.64 5.64 90 90 90\n"
             "SUPERCELL 2\u00A01 1\nATOM Na1 Na\u00A00 0 0\nUB_MATRIX 0.1 0 0 0 0.1 0 0 0 0.l\nDIST O1\n");
  const std::pair<const char*, int> messages[] = {
      {"    ! WAVE: a value cannot be read as a number: a pasted character U+00C5 (letter A with ring) after the number '1.5406' !\n   \n", 4},
      {"    ! MATRIX: a value cannot be read as a number: a pasted character U+2212 (minus sign) in the number '\u22121' !\n   \n", 5},
      {"    ! DIST: a value cannot be read as a number: a pasted character U+00C5 (letter A with ring) after the number '3' !\n   \n",
       6},
      {"    ! CELL: a value cannot be read as a number: a pasted character U+2009 (thin space) in the numbers '5.64<U+2009>5.64' !\n   \n", 7},
      {"    ! SUPERCELL: a value cannot be read as a number: a pasted character U+00A0 (no-break space) in the numbers "
       "'2<U+00A0>1' !\n   \n",
       8},
      {"    ! ATOM: a value cannot be read as a number: a pasted character U+00A0 (no-break space) between the word 'NA' "
       "and the number '0' !\n   \n",
       9},
      {"    ! UB_MATRIX: a value cannot be read as a number: '0.L' is no number !\n   \n", 10},
  };
  auto lines = run_tessor({"job.qbf"});
  auto batch = run_tessor({}, "x\n2\njob.qbf\n\n0\n");
  for (const auto& [message, line] : messages) {
    const std::string where = std::string(message) + "     >> in file job.qbf, line " + std::to_string(line) + "\n";
    EXPECT_NE(lines.screen.find(where), std::string::npos) << where << lines.screen;
    EXPECT_NE(batch.screen.find(where), std::string::npos) << where << batch.screen;
  }
  for (const auto& r : {lines, batch})
    EXPECT_EQ(r.screen.find("pasted character", r.screen.find("line 10\n")), std::string::npos) << r.screen;
}

// A keyword joined to its first number by a space pasted from a document
// (a no-break or thin space, UTF-8 or the Windows-1252 byte) was an
// unknown keyword on the file roads and at the prompt, where no line was
// named; a letter O for a zero in a coordinate left the atom at 0 0 0, and
// a type with Latin-1 bytes was taken and refused every calculation later
// (the pattern files left out without their line).  Each is refused with
// its line on every road: a keyword file named on the command line, the
// batch road, and the lines typed at the prompt (their line of the
// standard input).  A Latin-1 letter in a title changes nothing.
TEST(TessorProgram, ASpoiltKeywordOrAtomLineIsRefusedWithItsLineOnEveryRoad) {
  const std::string job = "CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nTITL sweep d\xE9\xFF\n"
                          "QVEC\u00A00.1 0 0\nZUNIT\u00A04\nDIST\u20093\nWAVE\xA0" "1.5406\n"
                          "ATOM Na1 Na\xE9\xFF 0 0 0 1.2 1\nATOM Cl1 Cl O.5 0.5 0.5 1.2 1\nCELL\xE9 5 5 5 90 90 90\n";
  const struct {
    int line;
    const char* message;
    const char* taken;  // what the line shows when it is taken
  } cases[] = {
      {4, "the keyword QVEC is joined to its number: a pasted character U+00A0 (no-break space) in the numbers "
          "'<U+00A0>0.1'", "> QVEC:"},
      {5, "the keyword ZUNIT is joined to its number: a pasted character U+00A0 (no-break space) in the numbers '<U+00A0>4'",
       "> Z (num. of molecular unit)"},
      {6, "the keyword DIST is joined to its number: a pasted character U+2009 (thin space) in the numbers '<U+2009>3'",
       "arguments are mandatory for DIST"},
      {7, "the keyword WAVE is joined to its number: a pasted character U+00A0 (no-break space) in the numbers "
          "'<0xA0>1.5406'", "> WAVE"},
      {8, "ATOM NA1: the type 'NA<0xE9><0xFF>' holds bytes that are no ASCII (no element symbol has one)", "> ATOM: NA1"},
      {9, "ATOM CL1: a value cannot be read as a number: a letter O for a zero in the number 'O.5'", "> ATOM: CL1"},
      {10, "the keyword 'CELL<0xE9>' holds bytes that are no ASCII (no keyword has one)", "5.00000     5.00000"},
  };
  write_file("job.qbf", job);
  const auto lines = run_tessor({"job.qbf"});
  const auto batch = run_tessor({}, "x\n2\njob.qbf\n\n0\n0\n");
  const auto typed = run_tessor({}, job + "QUIT\n0\n");
  for (const auto& c : cases) {
    const std::string not_taken = c.line == 8 || c.line == 9 ? ": the atom is not taken !" : ": the line is not taken !";
    const std::string told = "    ! " + std::string(c.message) + not_taken + "\n   \n";
    const std::string at = std::to_string(c.line) + "\n";
    for (const auto& [r, where] : {std::pair{&lines, "     >> in file job.qbf, line " + at},
                                   std::pair{&batch, "     >> in file job.qbf, line " + at},
                                   std::pair{&typed, "     >> in the standard input, line " + at}}) {
      EXPECT_NE(r->screen.find(told + where), std::string::npos) << told << where << r->screen;
      EXPECT_EQ(r->screen.find(c.taken), std::string::npos) << c.taken << "\n" << r->screen;
      EXPECT_EQ(r->status, 0) << r->screen;
    }
  }
  for (const auto* r : {&lines, &batch, &typed}) {
    EXPECT_NE(r->screen.find(". TITL: SWEEP D\xE9\xFF\n"), std::string::npos) << r->screen;
    EXPECT_EQ(r->screen.find("line 3\n"), std::string::npos) << r->screen;
  }
  // The keyword list of the command line stops at such a keyword, as at an
  // unknown one.
  const auto listed = run_tessor({";CELL 5 5 5 90 90 90;QVEC\u00A00.1 0 0;WRITE_QVEC;"});
  EXPECT_NE(listed.screen.find("    ! the keyword QVEC is joined to its number: a pasted character U+00A0 (no-break space) "
                               "in the numbers '<U+00A0>0.1': the line is not taken !\n   \n    TESSOR will be stopped.\n"),
            std::string::npos)
      << listed.screen;
  EXPECT_EQ(listed.status, 1);
}

// Absorption of a job whose atom has a type that is no element names the atom.
TEST(TessorProgram, AbsorptionNamesTheAtomOfAnUnknownType) {
  write_file("mu.qbf", "CELL 5 5 5\nSPGR P 1\nWAVE 0.71\nATOM C1 XX 0 0 0\nMU\n");
  auto r = run_tessor({"mu.qbf"});
  EXPECT_NE(r.screen.find("     !!! XX: incorrect atomic symbol !!\n"
                          "     !!! atom C1 has the type XX, which is no element: nothing is calculated !!\n"
                          "     >> in file mu.qbf, line 5\n"),
            std::string::npos)
      << r.screen;
}

}  // namespace

namespace {

// A typed atom's B is listed as its U (B / 8 pi^2) in the CIF files as in
// the SHELX file of the same job.
TEST(TessorProgram, TypedAtomsCarryTheirUInTheCifFiles) {
  auto r = run_tessor({";ACTA;CELL 5 5 5;SPGR P 1;ATOM C1 C 0.1 0.2 0.3 1.2;ATOM O1 O 0 0 0.5;CREATE_CIF;CREATE_INS;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  int files = 0;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string ext = e.path().extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext != ".cif") continue;
    ++files;
    const std::string text = read_file(e.path().string());
    EXPECT_NE(text.find("  0.10000  0.20000  0.30000  0.01520 Uiso "), std::string::npos) << e.path() << "\n" << text;
    EXPECT_NE(text.find("  0.00000  0.00000  0.50000  0.00253 Uiso "), std::string::npos) << e.path() << "\n" << text;
  }
  EXPECT_EQ(files, 2) << r.screen;
}

// A structure file with a formula and no Z: the formula is taken for Z = 1,
// and the run says so; a file with its Z says nothing of the kind.
TEST(TessorProgram, AFormulaWithoutZFromAFileIsToldOnce) {
  const std::string note = "    > The file gives no Z: Z = 1 is used for the formula and the cell content.\n";
  fs::copy_file(tessor_test::library_test_data + "cod_NaCl.cif", "NaCl.cif");
  auto r = run_tessor({";READ_CIF NaCl.cif;CREATE_INS;"});
  EXPECT_EQ(tessor_test::count_of(r.screen, note), 1) << r.screen;
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/cif/hashizume.cif", "hz.cif");
  r = run_tessor({";READ_CIF hz.cif;"});
  EXPECT_EQ(r.screen.find(note), std::string::npos) << r.screen;
}

}  // namespace

namespace {

// The pattern lists the wavelength it is computed and written with: the
// anode line a typed wavelength is locked to, not the settings' one.
TEST(TessorProgram, APatternListsTheWavelengthItUses) {
  auto r = run_tessor({";CELL 5.64;SPGR F m -3 m;WAVE 0.71;ATOM Na1 Na 0 0 0;ATOM Cl1 Cl 0.5 0.5 0.5;"
                       "GEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT_NOPLOT;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("       ... wavelength:    0.70932 A\n"), std::string::npos) << r.screen;
  EXPECT_NE(read_file("tessor_pat_x.prf").find("     0.70932     0.70932"), std::string::npos);
}

}  // namespace

// A file that a keyword refuses as no text (UTF-16, a NUL byte) ends the run
// after that keyword, on every road that reads one: the keywords after it
// would write their files from what the job held before (here nothing) as
// if it had been read.  The run ends with status 1, an older output stays
// whole, and the fault is told once (on the screen, not again at the end).
struct RefusedInput : tessor_test::OwnFolder {
  RefusedInput() : OwnFolder("refused_input_") {}
};

namespace {

std::string utf16_of(const std::string& text) {
  std::string s = "\xFF\xFE";
  for (const char ch : text) s += std::string{ch, '\0'};
  return s;
}

// The text with a NUL byte inside its third line.
std::string nul_in_line_3(const std::string& text) {
  const std::size_t at = text.find('\n', text.find('\n') + 1) + 1;
  return text.substr(0, at) + std::string("x\0", 2) + text.substr(at);
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

const std::string refl_cif =
    "data_r\n_diffrn_radiation_wavelength 0.71073\n_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_refln_index_h\n_refln_index_k\n"
    "_refln_index_l\n_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_scale_group_code\n"
    "   1    0    0   100.00     2.00    1\n   0    1    0    50.50     1.50    1\n";

}  // namespace

TEST_F(RefusedInput, AFileRefusedAsNoTextEndsTheRunAndNoOutputIsWrittenFromIt) {
  const std::string data = BRTL_TEST_DATA;
  const std::string nacl = read_file(tessor_test::library_test_data + "cod_NaCl.cif");
  ASSERT_FALSE(nacl.empty());
  const std::string pcr = read_file(data + "/writers/thpp_INS.PCR");
  const std::string utf16 = ": UTF-16 text (the file is read as text of single bytes)";
  const std::string nul3 = ", line 3: a NUL byte (not a text file)";
  const std::string stopped = ": a file is refused; what follows is not run !!";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // the refused file first
    std::vector<std::string> args;
    std::string input;
    std::string output;   // the file the run would write
    std::string fault;    // after "Error reading file " + the refused file's name
    std::string stop;     // the line of the stop ("" on the roads that end with their own)
  } cases[] = {
      {"FILE of a reflection CIF in a keyword list", {{"r.cif", utf16_of(refl_cif)}},
       {";FILE r.cif;WRITE_CELL;CREATE_CIF out;"}, "", "out.cif", utf16, "FILE"},
      {"FILE of a final.y in a keyword list", {{"final.y", nul_in_line_3(read_file(data + "/diffrac/final.y"))}},
       {";FILE final.y;WRITE_CELL;CREATE_CIF out;"}, "", "out.cif", nul3, "FILE"},
      {"CELL of a CIF, read as the line is parsed", {{"c.cif", utf16_of(nacl)}},
       {";CELL c.cif;SPGR P 1;CREATE_CIF out;"}, "", "out.cif", utf16, "CELL"},
      {"READ_TIDY_OUT in a keyword list",
       {{"stidy.out", utf16_of("  STIDY listing\n(stand.) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (4) 0.1 0.2 0.3 abcd\n")}},
       {";READ_TIDY_OUT;CREATE_CIF out;"}, "", "out.cif", utf16, "READ_TIDY_OUT"},
      {"READ_PCR at the prompt", {{"thpp.pcr", utf16_of(pcr)}}, {},
       "READ_PCR thpp.pcr\nCREATE_CIF out\nQUIT\n0\n", "out.cif", utf16, "READ_PCR"},
      {"FILE at the prompt", {{"r.cif", nul_in_line_3(refl_cif)}}, {},
       "FILE r.cif\nCREATE_CIF out\nQUIT\n0\n", "out.cif", nul3, "FILE"},
      {"READ_CIF in a keyword file run line by line", {{"x.cif", nul_in_line_3(nacl)}, {"job.qbf", "READ_CIF x.cif\nCREATE_CIF out\n"}},
       {"job.qbf"}, "", "out.cif", nul3, "READ_CIF"},
      {"a keyword file of the start menu, parsed before its actions run",
       {{"c.cif", utf16_of(nacl)}, {"job.txt", "CELL c.cif\nSPGR P 1\nATOM C1 C 0 0 0\nCREATE_CIF out\n"}}, {},
       "x\n2\njob.txt\n\n0\n0\n", "out.cif", utf16, "job.txt"},
      {"a PCR file named on the command line",
       {{"thpp.pcr", utf16_of(pcr)}, {"tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\ncreate_INS = 1\n"}},
       {"thpp.pcr"}, "", "thpp_pcr.CIF", utf16, ""},
      {"the .raw file of a data-set import",
       {{"abc.raw", utf16_of(read_file(data + "/diffrac/abc.raw"))}, {"abc_0m.p4p", read_file(data + "/diffrac/abc_0m.p4p")}},
       {"P4P=abc_0m.p4p", "RAW=abc.raw"}, "", "import.cif", utf16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (const auto& [name, bytes] : c.files) write_file(name, bytes);
    write_file(c.output, "an older file\n");
    auto r = run_tessor(c.args, c.input);
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_EQ(read_file(c.output), "an older file\n");
    const std::string fault = "Error reading file " + c.files[0].first + c.fault;
    EXPECT_EQ(count_of(r.screen, fault), 1u) << r.screen;
    EXPECT_EQ(r.screen.find("Created CIF file"), std::string::npos) << r.screen;
    if (!c.stop.empty()) {
      EXPECT_NE(r.screen.find("  !! " + c.stop + stopped + "\n    TESSOR will be stopped.\n"), std::string::npos)
          << r.screen;
    }
  }
}

// What does not refuse a file lets the list go on as before: a file that
// does not exist (FILE runs no action) and an unknown keyword at the prompt.
// A keyword line is never cut: its arguments past 256 characters are read
// (the atom X1 named at columns 290-291 of this SITE_INFO line, which the
// line cut at 256 lost), and an entry of the command line's list past the
// 1024 characters a line holds is refused.
TEST_F(RefusedInput, KeywordLinesAreReadWholeOrRefused) {
  std::string site_info = "SITE_INFO";
  for (int i = 0; i < 18; ++i) site_info += " A" + std::to_string(100 + i) + "_long_label";
  auto r = run_tessor({";CELL 5 5 5 90 90 90;SPGR P 1;ATOM X1 C 0.1 0.2 0.3;" + site_info + " X1;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("       ATOM #:    1    X1"), std::string::npos) << r.screen;
  r = run_tessor({";TITL " + std::string(1100, 'x') + ";WRITE_CELL;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("holds 1105 characters, more than the 1024 of a keyword line"), std::string::npos)
      << r.screen;
}

TEST_F(RefusedInput, AMissingFileStopsAListAndAtThePromptLetsTheKeywordsAfterItRun) {
  // A file named that is not there: in a list of keywords what follows is
  // not run (no writer writes over an earlier result from the job held, or
  // from none) and the run ends with status 1; at the prompt it is told and
  // the prompt goes on, as after an unknown keyword.
  const std::pair<std::string, std::string> missing[] = {
      {"FILE missing.hkl", "missing.hkl"}, {"READ_CIF Missing.cif", "Missing.cif"},
      {"READ_INS nothere.ins", "nothere.ins"}, {"READ_PCR nothere.pcr", "nothere.pcr"},
      {"READ_CEL noThere", "noThere.CEL"}, {"READ_FCF none", "none.fcf"},
      {"CELL none.p4p", "none.p4p"}, {"READ_P4P none.p4p", "none.p4p"},
      {"READ_FACES none.ins", "none.ins"}, {"HKL_DIFF a.hkl b.hkl", "a.hkl"},
  };
  for (const auto& [keyword, name] : missing) {
    SCOPED_TRACE(keyword);
    const auto run = run_tessor({";" + keyword + ";CELL 5 6 7;WRITE_CELL;"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(">>> " + name + " does not exist !"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(": a file named is not there; what follows is not run !!"), std::string::npos)
        << run.screen;
    EXPECT_EQ(run.screen.find(">>> Crystal system:  orthorhombic"), std::string::npos) << run.screen;
  }
  auto r = run_tessor({}, "READ_CIF Missing.cif\nFOO\nCELL 5 6 7\nWRITE_CELL\nQUIT\n0\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(">>> Missing.cif does not exist !"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(">>> Crystal system:  orthorhombic"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("what follows is not run"), std::string::npos) << r.screen;
}

namespace {

// The names in the test's folder other than those given: what a run left
// beside its files.
std::vector<std::string> files_besides(const std::set<std::string>& known) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator("."))
    if (!known.count(e.path().filename().string())) left.push_back(e.path().filename().string());
  return left;
}

// A file's text with the date and time of its making masked.
std::string undated(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\d\d-\d\d-\d{4} at \d\d:\d\d:\d\d)"), "DATE");
}

}  // namespace

// A run stopped by a signal (SIGINT, SIGTERM, SIGHUP) at any point of its
// work, from its start to the prompt that waits for a keyword that does not
// come, leaves each file of the run before whole: the previous one or the
// new one whole, never a cut one, and nothing it was writing beside them.
// The keyword records are the previous ones while the run goes on;
// tessor.cif, appended to, keeps its earlier lines in front.
TEST(TessorProgram, ASignalLeavesThePreviousFilesWhole) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  write_file("free.hkl", read_file(tessor_test::test_data + "reflections/free.hkl"));
  const std::string old_cif = "data_old\n_cell_length_a 1.0\n";
  const std::string typed = "FILE free.hkl FREE\nCELL 5 5 5\nSPGR P 1\nATOM C1 C 0.1 0.2 0.3 1.2\nCREATE_CIF\nREF_APEX CIF\n";
  const std::vector<std::string> typed_outputs{"tessor.qbf", "tessor_.cif", "free_SX.hkl"};

  // The whole files of runs that end as they should.
  write_file("tessor.cif", old_cif);
  ASSERT_EQ(run_tessor({}, typed).status, 0);
  std::map<std::string, std::string> whole;
  for (const auto& f : typed_outputs) whole[f] = undated(read_file(f));
  whole["tessor.cif"] = undated(read_file("tessor.cif"));
  ASSERT_EQ(whole["tessor.cif"].substr(0, old_cif.size()), old_cif);
  ASSERT_GT(whole["tessor.cif"].size(), old_cif.size());
  std::set<std::string> known{"free.hkl", "tessor.log", "stdin.txt", "stdout.txt"};
  for (const auto& [name, text] : whole) known.insert(name);
  ASSERT_EQ(files_besides(known), std::vector<std::string>{});

  const std::string old = "the file of the previous run\n";
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int delay_us = 0; delay_us <= 40000; delay_us += 2000) {
      SCOPED_TRACE(std::to_string(sig) + " after " + std::to_string(delay_us) + " us");
      const auto after = [delay_us] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        return true;
      };
      for (const auto& f : typed_outputs) write_file(f, old);
      write_file("tessor.cif", old_cif);
      EXPECT_EQ(brtl_test::signal_when({TESSOR_EXE}, typed, sig, after), sig);
      for (const auto& f : typed_outputs) {
        const std::string now = undated(read_file(f));
        EXPECT_TRUE(now == old || now == whole[f]) << f << ": " << now.size() << " bytes\n" << now;
      }
      const std::string cif = undated(read_file("tessor.cif"));
      EXPECT_TRUE(cif == old_cif || cif == whole["tessor.cif"]) << cif;
      EXPECT_EQ(files_besides(known), std::vector<std::string>{});
    }
  }

  // Stopped at the prompt, once every keyword has run: the keyword records
  // are still those of the run before, the other files the new ones whole.
  for (const auto& f : typed_outputs) write_file(f, old);
  write_file("tessor.cif", old_cif);
  EXPECT_EQ(brtl_test::signal_when({TESSOR_EXE}, typed, SIGTERM,
                                   [&] {
                                     return undated(read_file("tessor_.cif")) == whole["tessor_.cif"] &&
                                            read_file("free_SX.hkl") == whole["free_SX.hkl"];
                                   }),
            SIGTERM);
  EXPECT_EQ(read_file("tessor.qbf"), old);
  const std::string cif = undated(read_file("tessor.cif"));
  EXPECT_TRUE(cif == old_cif || cif == whole["tessor.cif"]) << cif;
  EXPECT_EQ(files_besides(known), std::vector<std::string>{});
}

namespace {

// The README's job, run in a child whose own mount namespace makes /tmp
// read-only (the machine's /tmp is not touched; the test's folder, which
// may be below it, stays writable): its status and screen, or nothing
// where no such namespace can be made.
std::optional<brtl_test::RunOutput> run_tessor_without_tmp(const std::vector<std::string>& args) {
  std::vector<std::string> argv{TESSOR_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  const brtl_test::RunOutput r = brtl_test::run_prepared(argv, [] { return brtl_test::read_only_tmp_in_child(); });
  if (r.status == 125 || r.status < 0) return std::nullopt;
  return r;
}

}  // namespace

// The README's job where TMPDIR names a folder that refuses writing (a
// read-only file system): the system's temporary folder serves, as where
// TMPDIR names no folder, and the run is the one of a writable TMPDIR (it
// ended with status 1, "Error opening file (blank name) for writing", and
// no scattering-factor section in the listing).  Where no temporary folder
// can be made at all, the run says so with the folders and the reason.
TEST(TessorProgram, TheReadmeJobWhereTheTemporaryFolderRefusesWriting) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  write_file("nacl.qbf",
             "TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nATOM Na1 Na 0 0 0\n"
             "ATOM Cl1 Cl 0.5 0.5 0.5\nCONN\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT\nCREATE_INS\n");
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  fs::create_directory("tmp-ok");
  setenv("TMPDIR", fs::absolute("tmp-ok").c_str(), 1);
  const auto want = run_tessor({"nacl.qbf"});
  const std::string want_log = read_file("tessor.log"), want_ins = read_file("tessor.ins");
  ASSERT_EQ(want.status, 0) << want.screen;
  brtl_test::ReadOnlyFolder ro("ro-tmp");
  if (!ro.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const std::string ro_path = fs::absolute("ro-tmp").string();
  setenv("TMPDIR", ro_path.c_str(), 1);
  const auto got = run_tessor({"nacl.qbf"});
  EXPECT_EQ(got.status, 0) << got.screen;
  EXPECT_EQ(mask(got.screen), mask(want.screen));
  EXPECT_EQ(mask(read_file("tessor.log")), mask(want_log));
  EXPECT_EQ(read_file("tessor.ins"), want_ins);
  const auto none = run_tessor_without_tmp({"nacl.qbf"});
  if (before) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
  if (!none) GTEST_SKIP() << "no mount namespace can be made here: the run without any temporary folder is not made";
  EXPECT_EQ(none->status, 1) << none->screen;
  EXPECT_NE(none->screen.find(" => No temporary folder can be made in " + ro_path +
                              " (Read-only file system), nor in /tmp (Read-only file system): the scattering-factor "
                              "tables are not listed"),
            std::string::npos)
      << none->screen;
}

namespace {

// The names a user gives are the names of the files made: a FILE= name in
// the case typed, a name derived from an input's name from its whole stem
// (the name less the extension its last point starts), in the case the
// input was named.  Each writer that takes FILE= is run once from a CIF
// named with two points in lower case, once from the same in upper case, and
// once with FILE=Mixed; a name derived from the input is none of the
// first three writers (XYZ, PDB and CIF name their files otherwise).
struct WriterNames {
  const char* keyword;
  const char* lower;  // from a.b.cif
  const char* upper;  // from A.B.CIF
  const char* file;   // with FILE=Mixed (FILE=Mixed.cif for the CIF)
};

const WriterNames writer_names[] = {
    {"CREATE_ACE", "a.b_cif.ACE", "A.B_cif.ACE", "Mixed.ace"},
    {"CREATE_CEL", "a.b_cif.CEL", "A.B_cif.CEL", "Mixed.CEL"},
    {"CREATE_QBF", "a.b_CIF.QBF", "A.B_CIF.QBF", "Mixed.QBF"},
    {"CREATE_QOD", "a.b_CIF.QOD", "A.B_CIF.QOD", "Mixed.QOD"},
    {"CREATE_INS", "a.b_CIF.INS", "A.B_CIF.INS", "Mixed.INS"},
    {"CREATE_PCR", "a.b_CIF.PCR", "A.B_CIF.PCR", "Mixed.PCR"},
    {"CREATE_TIDY", "a.b_CIF_tidy.dat", "A.B_CIF_tidy.dat", "Mixed_tidy.dat"},
    {"CREATE_XYZ", nullptr, nullptr, "Mixed_A.XYZ"},
    {"CREATE_PDB", nullptr, nullptr, "Mixed_A.PDB"},
    {"CREATE_CIF", nullptr, nullptr, "Mixed.cif"},
};

// The files of the current folder but the inputs, the log and the run's
// typed input and screen.
std::set<std::string> made_files(const std::set<std::string>& inputs) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    if (!inputs.contains(n) && n != "tessor.log" && n != "stdin.txt" && n != "stdout.txt") out.insert(n);
  }
  return out;
}

TEST(TessorNames, EachWriterNamesItsFileAsTypedAndFromTheWholeStem) {
  const std::string cif = read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/TiO2_rutile.cif");
  for (const WriterNames& w : writer_names) {
    const std::string mixed = std::string(w.keyword) + (std::string(w.keyword) == "CREATE_CIF" ? " FILE=Mixed.cif" : " FILE=Mixed");
    struct Road {
      const char* input;
      std::string line;
      const char* made;
    } roads[] = {{"a.b.cif", w.keyword, w.lower}, {"A.B.CIF", w.keyword, w.upper}, {"a.b.cif", mixed, w.file}};
    for (const Road& r : roads) {
      if (!r.made) continue;
      SCOPED_TRACE(std::string(r.input) + " " + r.line);
      for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
      write_file(r.input, cif);
      const auto run = run_tessor({";READ_CIF " + std::string(r.input) + ";" + r.line + ";"});
      EXPECT_EQ(run.status, 0) << run.screen;
      EXPECT_EQ(run.screen.find("Only .CIF files"), std::string::npos) << run.screen;
      EXPECT_EQ(made_files({r.input}), std::set<std::string>{r.made}) << run.screen;
    }
  }
  // The same names typed at the prompt and read from a job file.
  std::string lines;
  for (const WriterNames& w : writer_names)
    lines += std::string(w.keyword) + (std::string(w.keyword) == "CREATE_CIF" ? " FILE=Mixed.cif\n" : " FILE=Mixed\n");
  std::set<std::string> all;
  for (const WriterNames& w : writer_names) all.insert(w.file);
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "at the prompt" : "in a job file");
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_file("a.b.cif", cif);
    write_file("Job.qbf", "READ_CIF a.b.cif\n" + lines);
    const auto run = typed ? run_tessor({}, "READ_CIF a.b.cif\n" + lines + "END\n0\n") : run_tessor({"Job.qbf"}, "0\n");
    EXPECT_EQ(run.status, 0) << run.screen;
    std::set<std::string> made = made_files({"a.b.cif", "Job.qbf"});
    made.erase("tessor.qbf");  // the job kept at the prompt's end
    EXPECT_EQ(made, all) << run.screen;
  }
}

// Two inputs whose names differ only after their first point, read one
// after the other in one folder: each writer's file of the first stays as
// it was, the second's comes under a name of its own.
TEST(TessorNames, TwoInputsDifferingAfterTheirFirstPointKeepTheirOwnFiles) {
  const std::string cif = read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/TiO2_rutile.cif");
  write_file("s.100K.cif", cif);
  write_file("s.150K.cif", brtl_test::with_line(cif, 1, "data_rutile_at_150K"));
  const std::string writers = "CREATE_ACE;CREATE_CEL;CREATE_QBF;CREATE_INS;CREATE_PCR;";
  ASSERT_EQ(run_tessor({";READ_CIF s.100K.cif;" + writers}).status, 0);
  const std::set<std::string> first = made_files({"s.100K.cif", "s.150K.cif"});
  std::map<std::string, std::string> before;
  for (const std::string& f : first) before[f] = read_file(f);
  ASSERT_EQ(run_tessor({";READ_CIF s.150K.cif;" + writers}).status, 0);
  const std::set<std::string> both = made_files({"s.100K.cif", "s.150K.cif"});
  EXPECT_EQ(both.size(), 2 * first.size()) << ::testing::PrintToString(both);
  for (const auto& [f, text] : before) {
    EXPECT_NE(f.find("s.100K_"), std::string::npos) << f;
    EXPECT_EQ(read_file(f), text) << f;
  }
}

// Two runs in one folder write one log: the first, held at its prompt
// while the second runs whole, then goes on.  Each replaced the log as it
// started; every line is written at the file's end, so that the log holds
// no NUL byte (where the second had cut it, the first went on at the place
// it had reached) and no line cut into by another.
TEST(TessorProgram, TwoRunsInOneFolderLeaveAWholeLog) {
  const std::string cif = read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/TiO2_rutile.cif");
  write_file("a.cif", cif);
  write_file("b.cif", cif);
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&fa, fd);
  std::vector<std::string> argv{TESSOR_EXE};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t first = -1;
  ASSERT_EQ(posix_spawn(&first, args[0], &fa, nullptr, args.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  // The first run reads a.cif, then waits at its prompt.
  const std::string typed = "READ_CIF a.cif\n";
  ASSERT_EQ(::write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string screen;
  auto read_until = [&](const std::string& text, std::size_t from) {
    char block[4096];
    while (screen.find(text, from) == std::string::npos) {
      const ssize_t n = ::read(out[0], block, sizeof block);
      if (n <= 0) return false;
      screen.append(block, static_cast<std::size_t>(n));
    }
    return true;
  };
  const std::string prompt = " > Enter keyword: ";
  const std::string read = "Input command: READ_CIF A.CIF";
  ASSERT_TRUE(read_until(read, 0)) << screen;
  ASSERT_TRUE(read_until(prompt, screen.find(read))) << screen;
  const auto second = run_tessor({";READ_CIF b.cif;CREATE_CIF;"});
  EXPECT_EQ(second.status, 0) << second.screen;
  const std::string rest = "CREATE_CIF\nEND\n0\n";
  ASSERT_EQ(::write(in[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(in[1]);
  read_until("\x01", 0);  // to the end of its output
  ::close(out[0]);
  int st = 0;
  ASSERT_EQ(::waitpid(first, &st, 0), first);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << screen;
  const std::string log = read_file("tessor.log");
  EXPECT_EQ(log.find('\0'), std::string::npos) << "NUL at " << log.find('\0');
  // Every line of the log is one of the lines the runs wrote on their
  // screens, whole.
  std::set<std::string> shown;
  for (const std::string& l : tessor_test::lines_of(screen + second.screen)) shown.insert(l);
  for (const std::string& l : tessor_test::lines_of(log))
    EXPECT_TRUE(shown.contains(l)) << "[" << l << "]";
  // The first run's lines after its prompt are in it.
  EXPECT_NE(log.find("Input command: CREATE_CIF"), std::string::npos) << log;
}

}  // namespace
