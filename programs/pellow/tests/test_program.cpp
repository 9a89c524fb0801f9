// Pellow run as a user runs it: typed answers on standard input, the
// shipped data base behind ONDREL, the screen and pellow_results.txt.
// Expected group positions were read from the data base file itself (its
// group lines in file order), not from the program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "brtl_test_run.h"
#include "brtl_test_signal.h"

namespace fs = std::filesystem;
using brtl_test::read_file;
using brtl_test::RunOutput;

namespace {

// In the test's own folder: a suite folder holding the shipped data base.
class PellowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("suite/Databases");
    fs::create_symlink(fs::path(BRTL_SOURCE_ROOT) / "data" / "magnetic_data.txt", "suite/Databases/magnetic_data.txt");
    setenv("ONDREL", fs::absolute("suite").c_str(), 1);
  }
  RunOutput run(const std::string& typed) { return brtl_test::run_with_input(PELLOW_EXE, {}, typed); }
};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find(what) != std::string::npos) out.push_back(l);
  return out;
}

std::string heading(int position) {
  std::string n = std::to_string(position);
  return " Group Ordering Number (BNS):" + std::string(5 - n.size(), ' ') + n;
}

}  // namespace

// Every lookup of options 1 to 5: answers that find a group, answers that
// repeat the prompt with a message, answers that end in the command error.
TEST_F(PellowRun, LookupsFindTheGroupsOfTheDataBase) {
  struct Case {
    const char* option;
    const char* answer;
    int position;         // 0: nothing found
    const char* message;  // written when nothing is found
  };
  const Case cases[] = {
      {"1", "1", 1, ""},
      {"1", "1651", 1651, ""},
      {"1", "444", 454, ""},        // ten positions away from its Litvin number
      {"1", "1474, 5", 1502, ""},   // first item of the answer
      {"2", "P_2s-1", 7, ""},
      {"2", "P_2c6'/mmm'", 1502, ""},
      {"3", "55.4.444", 454, ""},
      {"4", "Pbam'", 454, ""},
      {"4", "P_S-1", 7, ""},
      {"5", "45.237", 335, ""},
      {"2", "Pnothing", 0, " => The OG symbol: Pnothing is illegal! "},
      {"2", "p_2s-1", 0, " => The OG symbol: p_2s-1 is illegal! "},
      {"4", "Pxyz", 0, " => The BNS symbol: Pxyz is illegal! "},
      {"3", " 55.4.444", 0, " => The Litvin (OG) number:  55.4.444 is not correct! "},
      {"3", "55.04.444", 0, " => The Litvin (OG) number: 55.04.444 is not correct! "},
      {"5", "45.0237", 0, " => The BNS number: 45.0237 is not correct! "},
      {"1", "0", 0, " => The number of the Shubnikov group should be between 1 and 1651!"},
      {"1", "1652", 0, " => The number of the Shubnikov group should be between 1 and 1651!"},
      {"1", "-5", 0, " => The number of the Shubnikov group should be between 1 and 1651!"},
      {"1", "12a", 0, " => Error in the previous command ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.answer);
    // notation, option, answer, blank (setting or repeated prompt), Enter, end
    const RunOutput r = run(std::string("1\n") + c.option + "\n" + c.answer + "\n\n\n0\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string results = read_file("pellow_results.txt");
    if (c.position != 0) {
      EXPECT_EQ(count(r.screen, " Group Ordering Number (BNS):"), 1);
      EXPECT_NE(r.screen.find(heading(c.position)), std::string::npos);
      EXPECT_EQ(results.find(heading(c.position)), 3u) << results.substr(0, 80);
      EXPECT_EQ(count(results, " Group Ordering Number (BNS):"), 1);
    } else {
      EXPECT_NE(r.screen.find(std::string(c.message) + "\n"), std::string::npos) << r.screen;
      EXPECT_EQ(results, "");
    }
  }
}

// A group number typed is one whole number: one written with a comma
// ("1,474", read as 1) is none, and numbers after the first are said and
// left (the first is taken, as before).
TEST_F(PellowRun, AGroupNumberIsOneWholeNumber) {
  const std::string comma =
      " => 1,474 is not a number here: it has a decimal comma (the decimal mark is a point, values are separated "
      "by blanks)\n";
  const std::string extra = " => Warning! The answer takes 1 number; ignored: ";
  struct Case {
    const char* option;
    const char* answer;
    int position;  // a lookup's group, 0: none; a family's members
    std::string said;
  };
  const Case cases[] = {
      {"1", "1,474", 0, comma},
      {"1", "1474 5", 1502, extra + "5\n"},
      {"1", "1474, 5", 1502, extra + "5\n"},
      {"1", "1474 5 6", 1502, extra + "5 6\n"},
      {"7", "1,474", 0, comma},
      {"7", "194 5", 10, extra + "5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.answer);
    const RunOutput r = run(std::string("1\n") + c.option + "\n" + c.answer + "\n\n\n0\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(c.said), std::string::npos) << r.screen;
    if (c.option[0] == '1') {
      EXPECT_EQ(r.screen.find(" => Error in the previous command ...") != std::string::npos, c.position == 0);
      if (c.position != 0) EXPECT_NE(r.screen.find(heading(c.position)), std::string::npos);
    } else {
      EXPECT_EQ(lines_with(r.screen, " -> Group Number: ").size(), static_cast<std::size_t>(c.position));
    }
  }
  // One number alone says nothing more.
  const RunOutput r = run("1\n1\n1474\n\n\n0\n");
  EXPECT_EQ(r.screen.find(" => Warning!"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(heading(1502)), std::string::npos);
}

// The menu answer: leading blanks removed, only the first four characters
// count, anything but 0 to 8 is the command error.
TEST_F(PellowRun, MenuAnswers) {
  struct Case {
    const char* answer;
    bool option1;  // the Litvin prompt follows
    bool error;    // the command error follows
    bool ended;    // the run ends at once
  };
  const Case cases[] = {{"   1", true, false, false}, {"01", false, true, false}, {"10", false, true, false},
                        {"1x", false, true, false},   {"    x", false, false, true}, {"0", false, false, true},
                        {"", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.answer + "]");
    const RunOutput r = run(std::string("1\n") + c.answer + "\n1\n\n\n0\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.screen.find("Litvin last number") != std::string::npos, c.option1);
    EXPECT_EQ(r.screen.find(" => Error in the previous command ...") != std::string::npos, c.error);
    EXPECT_EQ(count(r.screen, " OPTION: "), c.ended ? 1 : 2);
  }
}

// Only "2" alone chooses the mx,my,mz form of the moments, once for the run.
TEST_F(PellowRun, NotationIsAskedOnceAndOnlyTwoAloneChoosesMoments) {
  for (const auto& [answer, moments] : std::vector<std::pair<std::string, bool>>{{"2", true}, {" 2", false}, {"2x", false}, {"1", false}}) {
    SCOPED_TRACE(answer);
    const RunOutput r = run(answer + "\n1\n1651\n\n\n1\n1\n\n\n0\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(count(r.screen, "use mxmymz operators"), 1);
    EXPECT_EQ(r.screen.find("x,y,z mx,my,mz +1") != std::string::npos, moments);
    EXPECT_EQ(r.screen.find(";u,v,w)") != std::string::npos, !moments);
  }
}

// A new setting: too short ignored, accepted (direct or inverse), refused.
TEST_F(PellowRun, NewSettings) {
  struct Case {
    const char* typed;       // setting answer and direct-or-inverse answer
    const char* transformed; // the transformation line, empty when none
    const char* message;
  };
  const Case cases[] = {
      {"-b,c,a\n", "", ""},
      {"a,b,c;0,0,0\n\n", "(a,b,c; 0,0,0)", ""},
      {"b,c,a;0,0,0\nd\n", "(b,c,a; 0,0,0)", ""},
      {"b,c,a;0,0,0\nD\n", "(c,a,b; 0,0,0)", ""},
      {"b,c,a;0,0,0\n d\n", "(c,a,b; 0,0,0)", ""},
      {"-a,b,c;0,0,0\n", "", " => The transformation matrix should have a determinant equal to ONE!"},
      {"a,b,c 0,0,1/2\n", "", " No appropriate separator"},
      // Numbers no setting holds: refused before any transformation.
      {"a,b,c;0,0,1e30\n", "", " => The transformation matrix and origin must be finite, with entries within +-100!"},
      {"1000a,b,c/1000;0,0,0\n", "", " => The transformation matrix and origin must be finite, with entries within +-100!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const RunOutput r = run(std::string("1\n1\n1651\n") + c.typed + "\n0\n");
    ASSERT_EQ(r.status, 0);
    const std::string results = read_file("pellow_results.txt");
    const bool accepted = *c.transformed != 0;
    EXPECT_EQ(count(results, " Group Ordering Number (BNS):"), accepted ? 2 : 1);
    const std::string line = "   The operators are transformed from the standard setting to: ";
    EXPECT_EQ(count(results, line), accepted ? 1 : 0);
    if (accepted) {
      EXPECT_NE(results.find(line + c.transformed + "\n"), std::string::npos);
    }
    if (*c.message) {
      EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    }
    EXPECT_EQ(r.screen.find("Is this a direct transform") != std::string::npos, accepted);
  }
}

// Families by OG and by BNS numbering: group 1502 (BNS 194.272, OG
// 191.12.1474, matrix 1 0 0 0 1 0 0 0 2 and origin 0 0 1 over 2 in the file)
// belongs to the OG family 191 and the BNS family 194.  Counts
// from the data base file: OG 191: 13, BNS 191: 10, OG 194: 9, BNS 194: 10.
TEST_F(PellowRun, FamilyListings) {
  struct Case {
    const char* option;
    const char* answer;
    int members;
    bool has1502;
  };
  const Case cases[] = {{"6", "191", 13, true},  {"7", "191", 10, false}, {"6", "194", 9, false},
                        {"7", "194", 10, true},  {"7", "P6_3/mmc", 10, true}, {"6", "0", 0, false},
                        {"7", "231", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.answer);
    const RunOutput r = run(std::string("1\n") + c.option + "\n" + c.answer + "\n\n0\n");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> members = lines_with(r.screen, " -> Group Number: ");
    ASSERT_EQ(members.size(), static_cast<std::size_t>(c.members));
    bool found = false;
    for (std::size_t i = 0; i < members.size(); ++i) {
      std::string l = members[i];
      if (i == 0) l = l.substr(l.find("  #"));  // the first follows the prompt
      EXPECT_EQ(l.size(), 121u) << l;
      EXPECT_EQ(l.substr(0, 7), "  #" + std::string(i + 1 < 10 ? "   " : "  ") + std::to_string(i + 1));
      found = found || l.find("Group Number: 1502 BNS: 194.272      P_c6_3/mmc      OG: 191.12.1474  P_2c6'/mmm'") != std::string::npos;
    }
    EXPECT_EQ(found, c.has1502);
    EXPECT_EQ(read_file("pellow_results.txt"), "");
  }
  const RunOutput r = run("1\n7\n194\n\n0\n");
  EXPECT_NE(r.screen.find("  #  10 -> Group Number: 1502 BNS: 194.272      P_c6_3/mmc      OG: 191.12.1474  "
                          "P_2c6'/mmm'        Magnetic Group type:4\n"
                          "           OG-BNS transformation: (0,0,1/2; a,b,2c)\n"),
            std::string::npos)
      << r.screen;
}

TEST_F(PellowRun, TransformationListOfTypeFourGroups) {
  const RunOutput r = run("1\n8\n\n0\n");
  ASSERT_EQ(r.status, 0);
  // Position in 5 columns, two 34-column fields, two blanks, the symbol.
  EXPECT_NE(r.screen.find("    7  BNS:2.7" + std::string(10, ' ') + "P_S-1" + std::string(11, ' ') + "OG:2.4.7" +
                          std::string(8, ' ') + "P_2s-1" + std::string(13, ' ') + "(0,0,0; a,b,2c)\n"),
            std::string::npos);
  EXPECT_NE(r.screen.find("   11  BNS:3.4" + std::string(10, ' ') + "P_a2" + std::string(12, ' ') + "OG:3.4.11" +
                          std::string(7, ' ') + "P_2a2" + std::string(14, ' ') + "(0,0,0; 2a,b,c)\n"),
            std::string::npos);
  EXPECT_EQ(read_file("pellow_results.txt"), "");
}

// Hexagonal rotation names only for a group of OG family 143 to 194, also
// after a hexagonal group was shown.
TEST_F(PellowRun, SeitzSymbolsFollowTheFamilyOfEachGroup) {
  const RunOutput r = run("1\n1\n1493\n\n\n1\n1651\n\n\n0\n");
  ASSERT_EQ(r.status, 0);
  const std::string results = read_file("pellow_results.txt");
  const std::size_t second = results.find(heading(1651));
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(results.substr(0, second).find("(6z|0,0,1/2)"), std::string::npos);
  EXPECT_NE(results.substr(second).find("(3xyz|0,0,0)"), std::string::npos);
  EXPECT_EQ(results.substr(second).find("(6z|"), std::string::npos);
}

// The end of input at any prompt ends the run normally with the results
// file closed and whole; no escape sequences reach a file.
TEST_F(PellowRun, EndOfInputAnywhereEndsNormally) {
  for (const char* typed : {"", "1\n", "1\n1\n", "1\n1\n1651\n", "1\n1\n1651\nb,c,a;0,0,0\n", "1\n1\n1651\n\n",
                            "1\n6\n", "1\n6\n2\n", "1\n8\n", "1\n1\n1651\n\n\n3\n"}) {
    SCOPED_TRACE(typed);
    const RunOutput r = run(typed);
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find('\x1b'), std::string::npos);
    const std::string results = read_file("pellow_results.txt");
    EXPECT_EQ(count(results, " Group Ordering Number (BNS):"),
              std::string(typed).find("1651") != std::string::npos ? 1 : 0);
  }
  // After each result the program waits for one line.
  const RunOutput r = run("1\n1\n1651\n\n");
  EXPECT_EQ(count(r.screen, " ... Press <cr> to continue"), 1);
}

// A data base that cannot be read: its message, one line waited for, an
// error status, and an existing results file left alone.
TEST_F(PellowRun, DataBaseFailureStopsWithAnErrorStatus) {
  brtl_test::write_file("pellow_results.txt", "kept\n");
  struct Case {
    bool set;
    const char* folder;
    const char* message;
  };
  for (const Case& c : {Case{false, "", " => The ONDREL environment variable is not defined! "},
                        Case{true, "/nonexistent/suite", "     Error opening the data base: "}}) {
    if (c.set) setenv("ONDREL", c.folder, 1); else unsetenv("ONDREL");
    const RunOutput r = run("\n1\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find(" ... Error reading the database ....\n"), std::string::npos);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" ... Press <cr> to finish"), std::string::npos);
    EXPECT_EQ(r.screen.find("Main Menu"), std::string::npos);
    EXPECT_EQ(read_file("pellow_results.txt"), "kept\n");
    EXPECT_NE(run("").status, 0);  // the wait ends at the end of input
  }
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
// The results file that cannot be created (a folder of its name) is named;
// one that takes no byte (a device, as a full disk) ends with status 1.
TEST_F(PellowRun, AResultsFileThatCannotBeOpenedOrWritten) {
  const std::string typed = "1\n1\n100\n\n0\n";
  fs::create_directory("pellow_results.txt");
  RunOutput r = run(typed);
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => The results file pellow_results.txt cannot be created in the current folder!"),
            std::string::npos)
      << r.screen;
  fs::remove("pellow_results.txt");
  if (!brtl_test::make_full_device("pellow_results.txt")) GTEST_SKIP() << "mknod is not permitted here";
  r = run(typed);
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Error writing file pellow_results.txt"), std::string::npos) << r.screen;
}

TEST_F(PellowRun, AResultsFileThatCannotBeWrittenEndsWithAnErrorStatus) {
  const std::string typed = "1\n1\n100\n\n0\n";
  EXPECT_EQ(run(typed).status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({PELLOW_EXE}, typed, 2048), 1);
}

// A run stopped by a signal while it waits for the first question keeps the
// results of the previous run whole and leaves no file of its own beside.
TEST_F(PellowRun, ASignalKeepsThePreviousResults) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    brtl_test::write_file("pellow_results.txt", "the results of the previous run\n");
    const int end = brtl_test::signal_when({PELLOW_EXE}, "", sig,
                                           [] { return brtl_test::file_beginning_with("pellow_results_txt-"); });
    EXPECT_EQ(end, sig);
    EXPECT_EQ(read_file("pellow_results.txt"), "the results of the previous run\n");
    EXPECT_FALSE(brtl_test::file_beginning_with("pellow_results_txt-"));
  }
}
