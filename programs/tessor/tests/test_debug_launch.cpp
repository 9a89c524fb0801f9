// The debug trace and the start of outside applications.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_launch.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
using tessor_test::read_file;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

// Drives the trace writer and the program launchers through the globals they read, then checks the
// files and screen text they leave. Both fixtures call TESSOR_INIT before and after a test, so
// flags and program names set in one do not reach the next. The trace tests set the DEBUG flags
// before OPEN_DEBUG_FILE, because the header depends on them, and compare what trace() reads back.
// The launch tests put a small recording script in BROWSER, PDFLATEX or EDITOR and read the
// arguments it noted.
struct TessorDebug : ::testing::Test {
  void SetUp() override {
    TESSOR_INIT();
    TESSOR_version = "1.0";
  }
  void TearDown() override {
    CLOSE_DEBUG_FILE();
    TESSOR_INIT();
  }
  std::string trace() {
    // The unit is still open here, so buffered lines must reach the disk before the file is read
    // by name.
    brtl::units::flush(DEBUG_unit);
    return read_file("tessor_debug.txt");
  }
};

const std::string header_no_level =
    " \n " + std::string(75, '*') + "\n      TESSOR_debug.txt file (TESSOR version : 1.0)\n " +
    std::string(75, '*') + "\n \n";

TEST_F(TessorDebug, LinesHaveTheirColumnsAndLevels) {
  DEBUG_mode = true;
  OPEN_DEBUG_FILE();
  WRITE_DEBUG_PROC("BROWSER", "   xdg-open");
  WRITE_DEBUG_PROC("", "ignored");
  WRITE_DEBUG_PROC("! a remark", "");
  WRITE_DEBUG_PROC("-", "");
  WRITE_DEBUG_PROC_LEVEL(2, "calcul_angles");
  WRITE_DEBUG_PROC_LEVEL(3, "Angle_Calculation");
  WRITE_DEBUG_PROC_LEVEL(1, "nothing");
  WRITE_DEBUG_PROC_LEVEL(2, "   ");
  // The name field is one blank, 7 letters and 25 blanks, 33 characters, so the colon has offset
  // 33. An empty name gives a bare line end and drops its text; level 1 and the blank routine name
  // add nothing.
  std::string expected = header_no_level + " BROWSER" + std::string(25, ' ') + ": xdg-open\n" + "\n" +
                         " ! a remark\n" + " " + std::string(60, '-') + "\n" +
                         " . debug_level 2 :  routine = CALCUL_ANGLES\n" +
                         "         level 3 :  ...angle_calculation\n";
  EXPECT_EQ(trace(), expected);
  std::string line = expected.substr(header_no_level.size(), expected.find('\n', header_no_level.size()) -
                                                                  header_no_level.size());
  EXPECT_EQ(line.find(": "), 33u);  // ": " in columns 34 and 35
}

TEST_F(TessorDebug, EachOpenAppendsAHeaderWithTheHighestLevel) {
  DEBUG_level_1 = true;
  OPEN_DEBUG_FILE();
  DEBUG_level_2 = DEBUG_level_3 = true;
  OPEN_DEBUG_FILE();
  std::string t = trace();
  EXPECT_NE(t.find("           . debug level : 1\n"), std::string::npos);
  EXPECT_NE(t.find("           . debug level : 3\n"), std::string::npos);
  EXPECT_EQ(t.find("debug level : 2"), std::string::npos);
  // A closed trace starts anew.
  CLOSE_DEBUG_FILE();
  // With the flags cleared the new header has no level line, so equality with header_no_level also
  // proves that the two earlier headers are gone.
  DEBUG_level_1 = DEBUG_level_2 = DEBUG_level_3 = false;
  OPEN_DEBUG_FILE();
  EXPECT_EQ(trace(), header_no_level);
}

TEST_F(TessorDebug, AFileThatCannotBeCreatedTurnsDebugModeOff) {
  // A directory holding the trace's name makes the creation fail whatever the user's permissions.
  fs::create_directory("tessor_debug.txt");
  tessor_test::Screen screen;
  DEBUG_mode = true;
  OPEN_DEBUG_FILE();
  EXPECT_FALSE(DEBUG_mode);
  EXPECT_EQ(screen.text(), "   \n    !! Problem opening tessor_debug.txt file !!\n   \n");
}

// An outside program that records the arguments it was given, one a line.
std::string recorder(const std::string& name) {
  std::string path = fs::absolute(name).string();
  // The quoted "$@" keeps an argument with blanks on one line, and >> gathers the arguments of
  // repeated launches in one file.
  write_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\necho ran\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

struct TessorLaunch : ::testing::Test {
  void SetUp() override { TESSOR_INIT(); }
  void TearDown() override { TESSOR_INIT(); }
};

TEST_F(TessorLaunch, TheTargetReachesTheProgramAsOneArgumentAndNoShellRuns) {
  tessor_test::Screen screen;
  std::string b = recorder("my browser");
  // The path contains a blank, so the quotes keep it whole while --flag is split off as its own
  // argument.
  BROWSER = "\"" + b + "\" --flag";
  LAUNCH_BROWSER("page one.html; touch hacked");
  EXPECT_EQ(read_file(b + ".args"), "--flag\npage one.html; touch hacked\n");
  EXPECT_FALSE(fs::exists("hacked"));
  EXPECT_EQ(screen.text(), "ran\n");

  std::string p = recorder("latex");
  PDFLATEX = p;
  LAUNCH_PDFLATEX("report.tex");
  LAUNCH_PDFLATEX("tessor_manual.tex");
  const std::string batch = "-interaction=nonstopmode\n-halt-on-error\n";
  // Two calls give three runs: report.tex is compiled once, tessor_manual.tex twice.
  EXPECT_EQ(read_file(p + ".args"), batch + "report.tex\n" + batch + "tessor_manual.tex\n" + batch + "tessor_manual.tex\n");

  std::string e = recorder("editor");
  write_file("Job.CIF", "data_x\n");
  EDITOR = e;
  EDITOR_exist = true;
  // The name differs in case from the file on disk, and the editor must receive the disk's
  // spelling.
  file_to_edit = "JOB.CIF";
  EDIT_A_FILE();
  EXPECT_EQ(read_file(e + ".args"), "Job.CIF\n");
}

TEST_F(TessorLaunch, UndefinedOrMissingProgramsAreReported) {
  tessor_test::Screen screen;
  BROWSER = "?";
  TESSOR_ini = "";
  LAUNCH_BROWSER("x.html");
  EXPECT_EQ(screen.text(), "   \n      Please define a browser in the  setting file !!\n   \n");
  // The flag decides: EDITOR names a program, yet none counts as defined.
  EDITOR_exist = false;
  EDITOR = "/bin/true";
  EDIT_A_FILE();
  EXPECT_NE(screen.text().find("  No editor defined in the TESSOR.ini setting file ."), std::string::npos);
  BROWSER = "/no/such/browser";
  LAUNCH_BROWSER("x.html");
  EXPECT_NE(screen.text().find("!! Unable to start /no/such/browser"), std::string::npos);
}

}  // namespace
