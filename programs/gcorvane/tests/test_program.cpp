// gcorvane driven as a user does: start-up, the checks of the form, Run with
// a recording stand-in of corvane, the atoms grid, Save as, Help, and the
// program opened offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>

#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "gcorvane.h"
#include "kit.h"
#include "kit_textfit.h"
#include "testing/brtl_read_only_folder.h"
#include "testing/brtl_test_run.h"
#include "testing/program_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace program_test;

constexpr int form = 101;


bool start(std::vector<std::string> args) {
  static std::unique_ptr<Args> keep;
  keep = std::make_unique<Args>("gcorvane", std::move(args));
  return gcorvane::gcorvane_start(keep->argc(), keep->argv());
}

std::string field(int id) { return kit::test::dialog_field(form, id); }

void put(int id, const std::string& text) {
  kit::WDialogSelect(form);
  kit::WDialogPutString(id, text);
}

std::vector<std::string> boxes() {
  return kit::test::box_texts();
}

class GcorvaneProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_kit();
    brtl::env::set_override("ONDREL", std::nullopt);
  }
  void TearDown() override {
    for (const auto& f : unexpected_failures()) ADD_FAILURE() << f;
    brtl::env::clear_overrides();
    kit::test::reset();
  }
  void fill_valid(const std::string& code) {
    put(1002, code);
    put(1006, "P 21/c");
    kit::WGridPutCellReal(1007, 1, 1, 0.0f);
    kit::WGridPutCellReal(1007, 2, 1, 0.5f);
    kit::WGridPutCellReal(1007, 3, 1, 0.0f);
    put(1012, "Y");
  }
};

TEST_F(GcorvaneProgram, StartsWithTheFormsInitialStates) {
  start({});
  EXPECT_EQ(field(1027), "1");  // Short Output on
  EXPECT_EQ(field(1015), "1");  // Polar Vector on
  kit::WDialogSelect(form);
  EXPECT_EQ(kit::WDialogGetFieldState(1013), kit::FieldDisabled);
  EXPECT_TRUE(boxes().empty());
  kit::test::post_message(kit::CloseRequest, {.win = 0});
  EXPECT_TRUE(gcorvane::gcorvane_loop());
}

TEST_F(GcorvaneProgram, MissingJobOnTheCommandLine) {
  kit::test::queue_answer(kit::test::Answer::OK);
  start({"none.smb"});
  EXPECT_EQ(boxes(), std::vector<std::string>{"File not exists: none.smb"});
}

TEST_F(GcorvaneProgram, JobOnTheCommandLineFillsTheForm) {
  // The sample job of the README.
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.smb", "fe.smb");
  start({"fe.smb"});
  EXPECT_EQ(field(1002), "fe");
  EXPECT_EQ(field(1004), "iron");
  EXPECT_EQ(field(1016), "1");
  EXPECT_EQ(field(1020), "1");
  kit::WDialogSelect(form);
  EXPECT_EQ(kit::WDialogGetFieldState(1013), kit::FieldEnabled);
  std::string label;
  kit::WGridGetCellString(1013, 1, 1, label);
  EXPECT_EQ(label, "Fe_1");
}

TEST_F(GcorvaneProgram, RunWithAnEmptyFormShowsTheFourChecksAndRunsNothing) {
  StandIns bin("bin");
  bin.add("corvane");
  start({});
  kit::WGridPutCellString(1007, 1, 1, "abc");
  for (int i = 0; i < 4; ++i) kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40002);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Codefil isn't defined, please enter a code for files!",
                                               "Space Group isn't defined", "K-Vector isn't defined",
                                               "Brillouin zone isn't defined"}));
  EXPECT_TRUE(bin.log("corvane").empty());
  EXPECT_FALSE(fs::exists(".smb"));
}

TEST_F(GcorvaneProgram, RunWritesTheJobRunsCorvaneInTheWorkingFolderAndShowsTheResult) {
  StandIns bin("bin");
  bin.add("corvane", "echo results of $1 > \"$1.bsr\"");
  fs::create_directories("work");
  start({});
  fill_valid("job1");
  put(1022, "work");
  // Three atoms with one empty x cell: the atoms message; an empty symbol alone is no fault.
  kit::WDialogPutInteger(1020, 2);
  kit::test::post_message(kit::FieldChanged, {.win = form, .value1 = 1020, .value2 = 1020});
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  kit::WGridPutCellString(1013, 1, 1, "Fe_1");
  for (int c = 2; c <= 4; ++c) {
    kit::WGridPutCellReal(1013, c, 1, 0.25f);
    kit::WGridPutCellReal(1013, c, 2, 0.5f);
  }
  post_command(40002);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  ASSERT_TRUE(bin.wait("corvane"));
  const auto log = bin.log("corvane");
  EXPECT_EQ(log, (std::vector<std::string>{"folder:" + (bin.folder().parent_path() / "work").string(), "arg:job1",
                                           "end"}));
  const std::string smb = read_text("job1.smb");  // in the working folder, now current
  EXPECT_NE(smb.find("ATOM Fe_1 Fe_1  0.25000  0.25000  0.25000\nATOM            0.50000  0.50000  0.50000\n"),
            std::string::npos)
      << smb;
  EXPECT_TRUE(transcript_has("command argv=[\"corvane\", \"job1\"] flags=259"));
  EXPECT_TRUE(transcript_has("open window=1 title=\"Corvane Text Editor\""));
}

// A result file that is not there opens nothing: the status bar names it
// (after a run whose program wrote none, and from the result commands).
TEST_F(GcorvaneProgram, AMissingResultFileIsNamedOnTheStatusBar) {
  StandIns bin("bin");
  bin.add("corvane");  // writes no result
  start({});
  fill_valid("job1");
  post_command(40002);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  ASSERT_TRUE(bin.wait("corvane"));
  EXPECT_EQ(kit::test::status_text(0, 1), "The file job1.bsr does not exist");
  EXPECT_FALSE(transcript_has("open window=1 title=\"Corvane Text Editor\""));
  struct Case {
    int command;
    const char* text;
  };
  for (const Case& c : {Case{40007, "The file job1.bsr does not exist"}, Case{40010, "The file job1.jqx does not exist"}}) {
    kit::WindowOutStatusBar(1, " ");
    post_command(c.command);
    EXPECT_FALSE(gcorvane::gcorvane_loop());
    EXPECT_EQ(kit::test::status_text(0, 1), c.text);
  }
  EXPECT_TRUE(boxes().empty());
}

// A run that fails, or that writes no result, beside the result of an
// earlier run: the failure is told with corvane's status and reason, and the
// old result is not opened as this run's (it was, silently).
TEST_F(GcorvaneProgram, ARunThatFailsIsToldAndNoEarlierResultIsShown) {
  struct Case {
    const char* script;
    const char* told;
  };
  const Case cases[] = {
      {"echo 'error reading job1.smb' >&2; exit 1",
       "corvane ended with status 1: error reading job1.smb\nThe file job1.bsr of an earlier run is not shown."},
      {"exit 3", "corvane ended with status 3 without a message\nThe file job1.bsr of an earlier run is not shown."},
      {"exit 0", "corvane ended without writing job1.bsr: the file of an earlier run is not shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    kit::test::reset();
    reset_kit();
    StandIns bin("bin");
    bin.add("corvane", c.script);
    brtl_test::write_file("job1.bsr", "the result of an earlier run\n");
    start({});
    fill_valid("job1");
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40002);
    EXPECT_FALSE(gcorvane::gcorvane_loop());
    ASSERT_TRUE(bin.wait("corvane"));
    EXPECT_EQ(boxes(), std::vector<std::string>{c.told});
    EXPECT_FALSE(transcript_has("title=\"Corvane Text Editor\""));
    EXPECT_EQ(read_text("job1.bsr"), "the result of an earlier run\n");
  }
  // The run that writes its result shows it, the old one replaced.
  kit::test::reset();
  reset_kit();
  StandIns bin("bin");
  bin.add("corvane", "echo new > \"$1.bsr\"");
  start({});
  fill_valid("job1");
  post_command(40002);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(transcript_has("open window=1 title=\"Corvane Text Editor\""));
}

// A k-vector or atom cell typed with a character pasted into its number or
// a decimal comma is refused with the cell, its text and the character (the
// form said only that the k-vector or an atom cell "isn't defined").
TEST_F(GcorvaneProgram, AGridCellThatDoesNotReadIsNamedWithItsTextAndCharacter) {
  struct Case {
    int grid, column, row;
    const char* typed;
    const char* told;
  };
  const Case cases[] = {
      {1007, 2, 1, "\u22120.5",
       "K-Vector isn't defined\nK-Vector y: '\u22120.5' does not read: a pasted character U+2212 (minus sign) in the "
       "number '\u22120.5'"},
      {1007, 1, 1, "0,5", "K-Vector isn't defined\nK-Vector x: '0,5' does not read: 0,5 is not a number here: it has a "
                          "decimal comma (the decimal mark is a point, values are separated by blanks)"},
      {1013, 3, 1, "0.25\u00a0",
       "Maybe some cells on Atoms informations aren't defined\nAtom #1 y/a: '0.25<U+00A0>' does not read: a pasted "
       "character U+00A0 (no-break space) in the numbers '0.25<U+00A0>'"},
      // An empty cell says what it said.
      {1013, 4, 1, "", "Maybe some cells on Atoms informations aren't defined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    kit::test::reset();
    reset_kit();
    StandIns bin("bin");
    bin.add("corvane");
    start({});
    fill_valid("job1");
    kit::WDialogPutInteger(1020, 1);
    kit::test::post_message(kit::FieldChanged, {.win = form, .value1 = 1020, .value2 = 1020});
    EXPECT_FALSE(gcorvane::gcorvane_loop());
    kit::WGridPutCellString(1013, 1, 1, "Fe");
    for (int col = 2; col <= 4; ++col) kit::WGridPutCellReal(1013, col, 1, 0.25f);
    kit::WGridPutCellString(c.grid, c.column, c.row, c.typed);
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40002);
    EXPECT_FALSE(gcorvane::gcorvane_loop());
    EXPECT_EQ(boxes(), std::vector<std::string>{c.told});
    EXPECT_TRUE(bin.log("corvane").empty());
  }
}

TEST_F(GcorvaneProgram, AtomsGridFollowsTheCount) {
  start({});
  for (int n : {0, 2}) {
    kit::WDialogPutInteger(1020, n);
    kit::test::post_message(kit::FieldChanged, {.win = form, .value1 = 1020, .value2 = 1020});
    EXPECT_FALSE(gcorvane::gcorvane_loop());
    kit::WDialogSelect(form);
    EXPECT_EQ(kit::WInfoGridRows(1013), n == 0 ? 3 : 2);
    EXPECT_EQ(kit::WDialogGetFieldState(1013), n == 0 ? kit::FieldDisabled : kit::FieldEnabled);
  }
  // Three atoms, one x empty: the atoms message.
  fill_valid("a");
  kit::WDialogPutInteger(1020, 3);
  kit::test::post_message(kit::FieldChanged, {.win = form, .value1 = 1020, .value2 = 1020});
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  for (int r = 1; r <= 3; ++r)
    for (int c = 2; c <= 4; ++c)
      if (!(r == 2 && c == 2)) kit::WGridPutCellReal(1013, c, r, 0.1f);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40008);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_EQ(boxes(), std::vector<std::string>{"Maybe some cells on Atoms informations aren't defined"});
  EXPECT_FALSE(fs::exists("a.smb"));
}

TEST_F(GcorvaneProgram, SaveAsCancelledWritesNothingAndTheJobSavedIsTheOneRun) {
  StandIns bin("bin");
  bin.add("corvane", "echo results of $1 > \"$1.bsr\"");
  start({});
  fill_valid("b");
  kit::test::queue_file("");
  post_command(40009);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_FALSE(fs::exists(".smb"));
  EXPECT_FALSE(fs::exists("b.smb"));
  // Confirmed in another folder: the job saved is the job held, as after
  // Open (its code, its folder current and shown), so that Run runs it
  // there; the code with its folder, and the form's old code and folder
  // read back by Run, ran b in the first folder.
  const fs::path other = brtl::sys::private_temp_dir() / "gcorvane-save-as";
  fs::create_directories(other);
  kit::test::queue_file((other / "c.smb").string());
  post_command(40009);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_TRUE(fs::exists(other / "c.smb"));
  EXPECT_EQ(gcorvane::job().codefil, "c");
  EXPECT_EQ(field(1002), "c");
  EXPECT_EQ(fs::path(field(1022)), other);
  post_command(40002);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  ASSERT_TRUE(bin.wait("corvane"));
  EXPECT_EQ(bin.log("corvane"), (std::vector<std::string>{"folder:" + other.string(), "arg:c", "end"}));
  EXPECT_TRUE(fs::exists(other / "c.bsr"));
  EXPECT_FALSE(fs::exists("b.smb"));
  // A code past the 150 characters a code holds: refused as a save, with
  // nothing written and the job held kept.
  const std::string code(151, 'd');
  kit::test::queue_file((other / (code + ".smb")).string());
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40009);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().find("cannot be saved: its code of files"), std::string::npos) << boxes().back();
  EXPECT_FALSE(fs::exists(other / (code + ".smb")));
  EXPECT_EQ(gcorvane::job().codefil, "c");
  fs::remove_all(other);
}

// Folders deep in a tree, longer than any fixed field: the suite folder of
// ONDREL (its data base of irreps and its help), the job named on the
// command line and the working folder are used whole.
TEST_F(GcorvaneProgram, LongFolderNamesAreUsedWhole) {
  const fs::path here = fs::current_path();
  const fs::path suite = here / ("suite-" + std::string(80, 's')) / std::string(80, 'o') / "ondrel";
  const fs::path jobs = here / ("jobs-" + std::string(80, 'j')) / std::string(80, 'b');
  const fs::path work = here / ("work-" + std::string(80, 'w')) / std::string(80, 'k');
  for (const fs::path& d : {suite / "Databases", jobs, work}) {
    ASSERT_GT(d.string().size(), 160u);
    fs::create_directories(d);
  }
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "PIR_data.txt", suite / "Databases" / "PIR_data.txt");
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.smb", jobs / "fe.smb");
  brtl::env::set_override("ONDREL", suite.string());
  gcorvane::gui().pir_loaded = false;  // the data base is read from the suite folder
  start({(jobs / "fe.smb").string()});
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(field(1002), "fe");
  EXPECT_EQ(field(1004), "iron");
  EXPECT_EQ(gcorvane::help_file_name(), (suite / "Html" / "corvane.html").string());
  // Saved with the irreps of the data base into the working folder (the
  // job's axial vector kept).
  fill_valid("job1");
  put(1022, work.string());
  kit::WDialogPutCheckBox(1025, 1);
  post_command(40008);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(fs::current_path(), work);
  const std::string smb = read_text(work / "job1.smb");
  EXPECT_NE(smb.find("BASIR AXIAL\n! Put the number of operators, irreps and dimensions of each irrep   P 21/c\n"
                     "FULL_GROUP_IR    4   1  2\n"),
            std::string::npos)
      << smb;
  fs::current_path(here);
}

TEST_F(GcorvaneProgram, HelpOpensTheHtmlHelpOfTheSuite) {
  post_command(40003);
  brtl::env::set_override("ONDREL", "/opt/ondrel");
  start({});
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  EXPECT_TRUE(transcript_has("help file=\"/opt/ondrel/Html/corvane.html\""));
  EXPECT_EQ(gcorvane::help_file_name(), "/opt/ondrel/Html/corvane.html");
  gcorvane::gui().os_tag = "WIND";
  EXPECT_EQ(gcorvane::help_file_name(), "/opt/ondrel/Help/corvane.chm");
  gcorvane::gui().suite_dir = "";
  EXPECT_EQ(gcorvane::help_file_name(), "");
}

// A Save whose job file cannot be written (its name taken by a folder, a
// folder that refuses writing) is said with the system's reason, and the
// run ends with the write fault (status 1).
TEST_F(GcorvaneProgram, AFailedSaveIsTheRunsWriteFault) {
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  fs::create_directory("job1.smb");
  const struct {
    const char* code;
    std::string box;
  } rows[] = {
      {"job1", "The job file job1.smb cannot be written (Is a directory)!"},
      {"ro/job1", "The job file ro/job1.smb cannot be written (Read-only file system)!"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    kit::test::reset();
    reset_kit();
    brtl::units::clear_write_fault();
    start({});
    fill_valid(r.code);
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40008);
    EXPECT_FALSE(gcorvane::gcorvane_loop());
    EXPECT_EQ(boxes(), std::vector<std::string>{r.box});
    ASSERT_TRUE(brtl::units::write_fault().has_value());
    EXPECT_EQ(brtl::units::end_status(0), 1);
  }
}

TEST_F(GcorvaneProgram, OpensOffscreenAsAProgram) {
  std::ofstream("queue.txt") << "";
  std::ofstream("stdin.txt") << "";
  const int status = brtl_test::spawn_and_wait(
      {GCORVANE_EXE}, "stdin.txt", "run.txt",
      program_environment({"BRTL_KIT_QUEUE=queue.txt", "BRTL_KIT_TRANSCRIPT=transcript.txt"}));
  EXPECT_EQ(status, 0) << read_text("run.txt");
  EXPECT_NE(read_text("transcript.txt").find("open window=0 title=\"Corvane Gui Interface\""), std::string::npos);
}

}  // namespace

namespace {

// Every text the user reads is whole at the kit's font, with a job in the
// form: each registered dialog, the toolbar and the status bar.
TEST_F(GcorvaneProgram, NoTextOfADialogTheToolbarOrTheStatusBarIsCut) {
  std::ofstream("fe_moments.smb") << "TITLE Iron moments in the monoclinic cell of the low-temperature phase\n"
                                     "SPGR  -P 2yb;-P 2ac;-P 2a\n"
                                     "KVEC   0.5000  0.0000 -0.2500 Y\nBASIR AXIAL\n"
                                     "ATOM Fe_1 Fe_1  0.10000  0.20000  0.30000\n";
  start({"fe_moments.smb"});
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  const std::vector<int> dialogs = kit::test::registered_dialogs();
  EXPECT_FALSE(dialogs.empty());
  for (int dialog : dialogs) {
    std::vector<kit::test::TextOverflow> cut = kit::test::dialog_text_overflows(dialog);
    // The working folder (field 1022) is as long as its path is.
    std::erase_if(cut, [](const kit::test::TextOverflow& o) { return o.where == "dialog 101 field 1022"; });
    EXPECT_EQ(kit::test::describe(cut), "") << dialog;
  }
}

}  // namespace

namespace {

// The window, its only dialog, as it stands on a screen of 1024 x 768
// (offscreen; on a display also with QT_FONT_DPI=120, and on 800 x 600):
// on the screen (it opened 19 px past its bottom and right edges), every
// field within reach, every text whole.
TEST_F(GcorvaneProgram, TheMainWindowIsWholeOnTheScreen) {
  std::ofstream("fe_moments.smb") << "TITLE Iron moments\nSPGR  P 1 21/c 1\nKVEC   0.5000  0.0000 -0.2500 Y\n"
                                     "ATOM Fe_1 Fe_1  0.10000  0.20000  0.30000\n";
  kit::test::use_small_screen();
  start({"fe_moments.smb"});
  EXPECT_EQ(kit::test::registered_dialogs().size(), 1u);
  std::vector<kit::test::TextOverflow> cut = kit::test::window_text_overflows(0);
  // The working folder (field 1022) is as long as its path is.
  std::erase_if(cut, [](const kit::test::TextOverflow& o) { return o.where == "dialog 101 field 1022"; });
  EXPECT_EQ(kit::test::describe(cut), "");
  kit::test::set_screen_size(0, 0);
}

// The text editor of a run's result (the kit's viewer, writable): the line
// typed and Ctrl+S are in the file; a line typed after it brings the
// question when the window closes, and No leaves the file as saved.
TEST_F(GcorvaneProgram, TheTextEditorSavesByCtrlSAndAsksAtClose) {
  StandIns bin("bin");
  bin.add("corvane", "echo result > \"$1.bsr\"");
  start({});
  fill_valid("job1");
  post_command(40002);
  kit::test::type_into_editor(1, "! first\n");
  kit::test::press_keys(1, "Ctrl+S");
  kit::test::type_into_editor(1, "! second\n");
  kit::test::queue_answer(kit::test::Answer::No);
  EXPECT_FALSE(gcorvane::gcorvane_loop());
  ASSERT_TRUE(bin.wait("corvane"));
  EXPECT_TRUE(transcript_has("open window=1 title=\"Corvane Text Editor\""));
  EXPECT_EQ(read_text("job1.bsr"), "result\n! first\n");
  EXPECT_EQ(boxes(), std::vector<std::string>{"Save the changes to job1.bsr?"});
  EXPECT_FALSE(kit::WindowHandleOpen(1));
}

}  // namespace
