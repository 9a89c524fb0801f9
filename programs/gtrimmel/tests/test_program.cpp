// gtrimmel driven as a user does: the job on the command line, the form,
// Save with its checks, Open, Run with a recording stand-in and once with
// the real Trimmel, and the window opened by the program itself offscreen.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <memory>
#include <fstream>

#include "brtl_units.h"
#include "gtrimmel.h"
#include "testing/brtl_read_only_folder.h"
#include "kit.h"
#include "kit_textfit.h"
#include "testing/brtl_test_run.h"
#include "testing/program_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace program_test;

constexpr int form = 102;

void write(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}


void post_change(int field) { kit::test::post_message(kit::FieldChanged, {.win = form, .value1 = field, .value2 = field}); }

bool start(std::vector<std::string> args) {
  static std::unique_ptr<Args> keep;
  keep = std::make_unique<Args>("gtrimmel", std::move(args));
  return gtrimmel::gtrimmel_start(keep->argc(), keep->argv());
}

std::string field(int id) { return kit::test::dialog_field(form, id); }

void put(int id, const std::string& text) {
  kit::WDialogSelect(form);
  kit::WDialogPutString(id, text);
}

class GtrimmelProgram : public ::testing::Test {
 protected:
  void SetUp() override { reset_kit(); }
  void TearDown() override {
    for (const auto& f : unexpected_failures()) ADD_FAILURE() << f;
    kit::test::reset();
  }
};

TEST_F(GtrimmelProgram, JobOfAnotherFolderOnTheCommandLine) {
  // The sample job of the README, under a name with two dots.
  fs::create_directories("jobs");
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.red", "jobs/fe.v2.red");
  const fs::path here = fs::current_path();
  ASSERT_TRUE(start({"jobs/fe.v2.red"}));
  EXPECT_EQ(fs::current_path(), here / "jobs");
  EXPECT_EQ(kit::test::status_text(0, 2), "jobs/");
  EXPECT_EQ(kit::test::status_text(0, 4), "fe.v2");  // the code ends at the last dot
  EXPECT_EQ(field(1004), "fe.v2");
  EXPECT_EQ(field(1002), "Iron");
  EXPECT_EQ(field(1006), "    5.000000    6.000000    7.000000       90.0000    100.0000     90.0000");
  EXPECT_EQ(kit::test::menu_state(0, 40008, kit::ItemEnabled), 1);
  post_command(40007);  // Exit ends at once
  EXPECT_TRUE(gtrimmel::gtrimmel_loop());
}

TEST_F(GtrimmelProgram, UnreadableJobOnTheCommandLineEndsTheProgram) {
  write("bad.red", "TITLE x\nKVEC 1 2\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(start({"bad.red"}));
  bool named = false;  // the box names the file and the line
  for (const auto& e : kit::test::transcript())
    named |= e.kind == kit::test::Entry::Kind::Box && e.text == "Error reading the propagation vector!\n(file bad.red, line 2)";
  EXPECT_TRUE(named);
}

TEST_F(GtrimmelProgram, RejectedEntriesKeepTheWindowAndTheEdits) {
  ASSERT_TRUE(start({}));
  // New job: Save, Print and Run are off.
  EXPECT_EQ(kit::test::menu_state(0, 40005, kit::ItemEnabled), 0);
  put(1004, "fe");
  put(1006, "");
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has("text=\"Bad Cell Parameters were introduced!\""));
  // A rejected UB-matrix transformation is reported and the program goes on.
  put(1006, "5 5 5 90 90 120");
  kit::WDialogPutCheckBox(1025, 1);
  post_change(1025);
  put(1043, "1 0 0");
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has("text=\"Bad UB-Tranf Vector parameters!\""));
  EXPECT_EQ(field(1043), "1 0 0");
  // Corrected: the save dialog proposes code.red and the file is written.
  put(1043, "");
  kit::test::queue_file((fs::current_path() / "saved.red").string());
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  const std::string t = read_text("saved.red");
  // The saved name gives the code, which the OUTFIL line carries.
  EXPECT_NE(t.find("OUTFIL saved\nCELL     5.000000    5.000000    5.000000     90.0000     90.0000    120.0000\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("TWIN \nTWIN_nam \nTWIN_typ    1\nTWIN_mac \nTWIN_end \n"), std::string::npos) << t;
  EXPECT_EQ(kit::test::status_text(0, 4), "saved");
}

// A number field typed with a decimal comma or a character pasted into a
// number is refused at Save with the field, its text and the character,
// and nothing is saved: the wavelength and the scale were dropped (the job
// saved without WAVE, so Trimmel stopped on it, or without SCALE, every
// intensity 2.5 times too small), the cell and the matrices refused without
// saying why.  A blank wavelength or scale keeps the rule: no such line.
TEST_F(GtrimmelProgram, ANumberFieldThatDoesNotReadIsRefusedWithItsText) {
  struct Case {
    int field;
    const char* text;
    const char* told;  // the box holds it
  };
  const Case cases[] = {
      {1016, "0,71073", "Wavelength: '0,71073' does not read: 0,71073 is not a number here: it has a decimal comma"},
      {1016, "l.54056", "Wavelength: 'l.54056' does not read: a letter l for a one in the number 'l.54056'"},
      {1016, "0.71 0.72", "Wavelength: '0.71 0.72' is not one number"},
      {1045, "2,5", "Scale Factor: '2,5' does not read: 2,5 is not a number here: it has a decimal comma"},
      {1045, "2.5\u00a0", "Scale Factor: '2.5<U+00A0>' does not read: a pasted character U+00A0 (no-break space)"},
      {1006, "5 6 7 90 100\u00a090",
       "Bad Cell Parameters were introduced!\nCell Parameters: '5 6 7 90 100<U+00A0>90' does not read: a pasted "
       "character U+00A0 (no-break space) in the numbers '100<U+00A0>90'"},
      {1019, "1 0 0 0 1 0 0 0\u00a01",
       "Incorrect Transformation Matrix!\nTransf. Matrix: '1 0 0 0 1 0 0 0<U+00A0>1' does not read: a pasted "
       "character U+00A0 (no-break space)"},
      {1021, "0 0 \u22120.5", "Incorrect Propagation Vector!\nK-vector: '0 0 \u22120.5' does not read: a pasted "
                              "character U+2212 (minus sign)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::reset();
    reset_kit();
    fs::remove("fe.red");
    fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.red", "fe.red");
    ASSERT_TRUE(start({"fe.red"}));
    const std::string before = read_text("fe.red");
    put(c.field, c.text);
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40005);  // no file dialog: the Save stops at the field
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
    const std::vector<std::string> boxes = kit::test::box_texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
    EXPECT_EQ(read_text("fe.red"), before);
    EXPECT_EQ(field(c.field), c.text);  // the edit stays for the user to mend
  }
  // Blank: saved without the line, and the form shows 1.0 for it again.
  for (const int id : {1016, 1045}) {
    kit::test::reset();
    reset_kit();
    fs::remove("fe.red");
    fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.red", "fe.red");
    ASSERT_TRUE(start({"fe.red"}));
    put(id, "");
    kit::test::queue_file((fs::current_path() / "blank.red").string());
    post_command(40005);
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
    EXPECT_TRUE(kit::test::box_texts().empty());
    const std::string t = read_text("blank.red");
    EXPECT_EQ(t.find(id == 1016 ? "\nWAVE" : "\nSCALE"), std::string::npos) << t;
    EXPECT_NE(t.find("\nCELL "), std::string::npos) << t;
  }
}

// A job whose values fill their fixed fields (a cell edge of 10000 A fills
// f12.6, which Trimmel takes; a matrix element wider than its field): the
// form shows them apart, Save reads them back and writes them apart, and
// the saved job opens with the same form.  The cell edges ran together
// ("5.00000010000.000000") and Save refused the cell.
TEST_F(GtrimmelProgram, ValuesThatFillTheirFieldsGoThroughTheFormAndSave) {
  write("big.red",
        "TITLE big\nINPFIL fe.hkl\nOUTFIL big\nCELL 5 10000 10000 90 90 90\nSPGR P 1\nWAVE 0.7\nHKL_T 1\n"
        "TRANSF 1 0 0 0 -12345678 0 0 0 1\nTWIN\nTWIN_typ 1\nTWIN_mat 1 0 0 0 -1000 0 0 0 1\nTWIN_end\n");
  const std::string cell = "    5.000000 10000.000000 10000.000000       90.0000     90.0000     90.0000";
  const std::string transf =
      "      1.0000      0.0000      0.0000      0.0000 -12345678.0000      0.0000      0.0000      0.0000      1.0000";
  const std::string domain = "    1.0000    0.0000    0.0000    0.0000 -1000.0000    0.0000    0.0000    0.0000    1.0000";
  auto expect_form = [&] {
    EXPECT_EQ(field(1006), cell);
    EXPECT_EQ(field(1019), transf);
    std::string t;
    kit::WDialogSelect(form);
    kit::WGridGetCellString(1038, 1, 1, t);
    EXPECT_EQ(t, domain);
  };
  ASSERT_TRUE(start({"big.red"}));
  expect_form();
  kit::test::queue_file((fs::current_path() / "saved.red").string());
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  for (const auto& e : kit::test::transcript()) EXPECT_NE(e.kind, kit::test::Entry::Kind::Box) << e.text;
  const std::string t = read_text("saved.red");
  EXPECT_NE(t.find("\nCELL     5.000000 10000.000000 10000.000000     90.0000     90.0000     90.0000\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\nTRANSF       1.0000      0.0000      0.0000      0.0000 -12345678.0000      0.0000      0.0000"
                   "      0.0000      1.0000\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\nTWIN_mat       1.0000      0.0000      0.0000      0.0000  -1000.0000      0.0000      0.0000"
                   "      0.0000      1.0000\n"),
            std::string::npos)
      << t;
  // Opened again: the same values in the form.
  put(1006, "");
  put(1019, "");
  kit::test::queue_file((fs::current_path() / "saved.red").string());
  post_command(40003);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  expect_form();
  EXPECT_EQ(gtrimmel::job().cell_lengths, (std::array<float, 3>{5, 10000, 10000}));
}

// A Save that cannot write its file (its name taken by a folder, a full
// device) is said, the window stays, and the run ends with the write fault
// (status 1), its last line with the system's reason (it named the file
// alone).
TEST_F(GtrimmelProgram, AFailedSaveIsTheRunsWriteFault) {
  if (!brtl_test::make_full_device("full.red")) GTEST_SKIP() << "no device node can be made here";
  fs::create_directory("taken.red");
  for (const auto& [name, reason] : {std::pair{"taken.red", "Is a directory"}, std::pair{"full.red", "No space left on device"}}) {
    SCOPED_TRACE(name);
    reset_kit();
    ASSERT_TRUE(start({}));
    put(1004, "fe");
    put(1006, "5 5 5 90 90 90");
    kit::test::queue_answer(kit::test::Answer::OK);
    const std::string file = (fs::current_path() / name).string();
    kit::test::queue_file(file);
    if (std::string(name) == "full.red") kit::test::queue_answer(kit::test::Answer::Yes);  // replace it?
    post_command(40005);
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
    EXPECT_TRUE(transcript_has("text=\"Save procedure was impossible for the Input Trimmel File!\""));
    EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file " + std::string(name) + ": " + reason + "\n");
  }
}

TEST_F(GtrimmelProgram, OpenOfAnUnreadableFileKeepsTheWindow) {
  write("broken.red", "TWIN\nTWIN_typ 9\n");
  ASSERT_TRUE(start({}));
  kit::test::queue_file((fs::current_path() / "broken.red").string());
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40003);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has("Illegal TWIN_typ: It should be 1, 2, 3 or 4!"));
  EXPECT_TRUE(kit::WindowHandleOpen(0));
  EXPECT_EQ(kit::test::menu_state(0, 40008, kit::ItemEnabled), 0);
}

// A job whose reflection-file format is out of range (the project's job
// with one number changed) is refused with the file and the line.
TEST_F(GtrimmelProgram, OpenOfAJobWithAFormatOutOfRangeNamesTheLine) {
  ASSERT_TRUE(start({}));
  for (const char* format : {"2147483647", "nan", "1e30", "abc", "2.7"}) {
    SCOPED_TRACE(format);
    kit::test::clear_transcript();
    write("fe.red", std::string("TITLE Iron\nINPFIL fe.hkl\nOUTFIL fe\nCELL 5 6 7 90 100 90\nSPGR P 21/c\nHKL_T ") +
                        format + "\n");
    kit::test::queue_file((fs::current_path() / "fe.red").string());
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40003);
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
    bool named = false;
    for (const auto& e : kit::test::transcript())
      named |= e.kind == kit::test::Entry::Kind::Box &&
               e.text ==
                   "Illegal HKL_T: the reflection-file format should be an integer from 0 to 10!\n(file fe.red, line 6)";
    EXPECT_TRUE(named);
    EXPECT_TRUE(kit::WindowHandleOpen(0));
  }
}

TEST_F(GtrimmelProgram, DomainGridFollowsTheSpinField) {
  ASSERT_TRUE(start({}));
  kit::WDialogPutCheckBox(1025, 1);
  post_change(1025);
  for (int v : {1, 2, 3, 4}) {
    kit::test::post_message(kit::FieldChanged, {.win = form, .value1 = 1037, .value2 = 1037});
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
    kit::WDialogPutInteger(1037, v);
    post_change(1037);
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  }
  kit::WDialogSelect(form);
  EXPECT_EQ(kit::WInfoGridRows(1038), 4);
  EXPECT_EQ(kit::WGridGetStateCell(1038, 1, 3), kit::FieldEnabled);
  kit::WDialogPutInteger(1037, 3);
  post_change(1037);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(kit::WInfoGridRows(1038), 3);
  kit::WDialogPutInteger(1037, 2);
  post_change(1037);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(kit::WGridGetStateCell(1038, 1, 3), kit::FieldDisabled);
  // The average check box stays off without a valid k vector.
  put(1021, "0.5 0");
  kit::WDialogPutCheckBox(1022, 1);
  post_change(1021);
  post_change(1022);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(field(1022), "0");
}

// The job work/ab.red opened and Run: the stand-in Trimmel of `bin` writes
// its listing ab.out.
void run_job_on_stand_in(StandIns& bin) {
  bin.add("trimmel", "echo listing of $1 > \"$1.out\"");
  write("work/ab.red", "TITLE t\nINPFIL ab.hkl\nOUTFIL ab\nCELL 5 5 5 90 90 90\n");
  ASSERT_TRUE(start({"work/ab.red"}));
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
}

TEST_F(GtrimmelProgram, RunStartsTrimmelWithTheCodeAndShowsItsListing) {
  StandIns bin("bin");
  run_job_on_stand_in(bin);
  const auto log = bin.log("trimmel");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "folder:" + (bin.folder().parent_path() / "work").string());
  EXPECT_EQ(log[1], "arg:ab");
  EXPECT_TRUE(transcript_has("title=\"Trimmel Text Editor\""));
  // A missing file to view is reported.
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40014);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has("text=\"The file ab.rej does not exist!\""));
}

// Run runs the job as saved: a scale factor typed and not saved is said at
// Run (it was ignored without a word); after Save, or with the form as
// opened, Run says nothing of it.
TEST_F(GtrimmelProgram, RunWithUnsavedChangesSaysTheSavedJobIsRun) {
  StandIns bin("bin");
  bin.add("trimmel", "cp \"$1.red\" \"$1.out\"");
  write("ab.red", "TITLE t\nINPFIL ab.hkl\nOUTFIL ab\nCELL 5 5 5 90 90 90\n");
  ASSERT_TRUE(start({"ab.red"}));
  const std::string told = "The form holds changes that are not saved: Trimmel runs the job as saved in ab.red";
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_FALSE(transcript_has(told));
  put(1045, "2.5");
  post_change(1045);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has(told));
  EXPECT_EQ(brtl_test::read_file("ab.out").find("SCALE"), std::string::npos);  // the saved job ran
  kit::test::queue_file((fs::current_path() / "ab.red").string());
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  kit::test::clear_transcript();
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_FALSE(transcript_has(told));
  EXPECT_NE(brtl_test::read_file("ab.out").find("SCALE    2.500"), std::string::npos) << brtl_test::read_file("ab.out");
}

// A temporary folder that exists and refuses writing (TMPDIR on a read-only
// file system) is passed over for the system's, as one that does not
// exist: Trimmel is started and its listing shown ("No temporary file could
// be made for the messages of Trimmel", and no run).
TEST_F(GtrimmelProgram, ATemporaryFolderThatCannotBeWrittenStillRunsTrimmel) {
  brtl_test::ReadOnlyFolder tmp("ro-tmp");
  if (!tmp.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  setenv("TMPDIR", fs::absolute("ro-tmp").c_str(), 1);
  StandIns bin("bin");
  run_job_on_stand_in(bin);
  if (before) setenv("TMPDIR", kept.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_EQ(bin.log("trimmel").size(), 3u);
  EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{});
  EXPECT_TRUE(transcript_has("title=\"Trimmel Text Editor\""));
}

// A job whose OUTFIL line is blank reads with a blank output name: the
// listing looked for after the run is named in the message.
TEST_F(GtrimmelProgram, AJobWithoutAnOutputNameNamesTheFileItLooksFor) {
  StandIns bin("bin");
  bin.add("trimmel", "echo listing > thpp.out");
  write("thpp.red", "TITLE A title\nINPFIL thpp.hkl\nOUTFIL\nCELL 5 5 5 90 90 90\n");
  ASSERT_TRUE(start({"thpp.red"}));
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has("text=\"The job has no output name (its OUTFIL line is blank or not read), so the file "
                             "looked for is \\\".out\\\": it does not exist!\""));
}

// A job in Trimmel's own layout (a plain title on line 1, INPFIL and
// OUTFIL without a blank: the SHELX job of Trimmel's tests) opens with its
// title, reflection file and output name in the form (they were blank, and
// a Save over the job lost them); saved, it keeps them, opens again the
// same, and the real Trimmel runs the saved job on its reflections.
TEST_F(GtrimmelProgram, AJobInTrimmelsLayoutKeepsItsTitleAndFilesThroughSave) {
  StandIns bin("bin");
  bin.link("trimmel", TRIMMEL_EXE);
  fs::create_directories("own");
  for (const char* f : {"shelx.red", "shelx.hkl"}) fs::copy_file(std::string(TRIMMEL_DATA) + "/jobs/" + f, fs::path("own") / f);
  ASSERT_EQ(read_text("own/shelx.red").substr(0, 30), " SHELX layout\nINPFILshelx.hkl\n");
  ASSERT_TRUE(start({}));
  fs::current_path("own");
  const std::string job = (fs::current_path() / "shelx.red").string();
  auto expect_job = [] {
    EXPECT_EQ(field(1002), "SHELX layout");
    EXPECT_EQ(field(1011), "shelx.hkl");
    EXPECT_EQ(field(1004), "shelx");
    EXPECT_EQ(gtrimmel::job().output_name, "shelx");
    EXPECT_EQ(field(1008), "P 21/c");
  };
  kit::test::queue_file(job);
  post_command(40003);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  expect_job();
  kit::test::queue_file(job);
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  const std::string saved = read_text("shelx.red");
  EXPECT_EQ(saved.substr(0, saved.find("\nCELL")), "TITLE SHELX layout\nINPFIL shelx.hkl\nOUTFIL shelx") << saved;
  put(1002, "");
  put(1011, "");
  kit::test::queue_file(job);
  post_command(40003);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  expect_job();
  for (const auto& e : kit::test::transcript()) EXPECT_NE(e.kind, kit::test::Entry::Kind::Box) << e.text;
  const std::string listing = read_text("shelx.out");
  EXPECT_NE(listing.find(" Input   file: shelx.hkl"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" => Number of reflections read               :          8"), std::string::npos) << listing;
  // The merged intensities carry the title (in the layout gtrimmel writes).
  const std::string merged = read_text("shelx.int");
  EXPECT_EQ(merged.substr(0, merged.find('\n')), "TITLE SHELX layout");
  EXPECT_TRUE(transcript_has("open window=1 title=\"Trimmel Text Editor\""));
}

TEST_F(GtrimmelProgram, EndToEndWithTrimmel) {
  StandIns bin("bin");
  bin.link("trimmel", TRIMMEL_EXE);
  fs::create_directories("e2e");
  fs::copy_file(std::string(TRIMMEL_DATA) + "/jobs/free.hkl", "e2e/free.hkl");
  ASSERT_TRUE(start({}));
  fs::current_path("e2e");
  put(1004, "free");
  put(1002, "Free-format reflections");
  put(1006, "5 6 7 90 100 90");
  put(1008, "P 21/c");
  put(1011, "free.hkl");
  kit::WDialogPutReal(1016, 0.71073f);
  kit::WDialogPutOption(1014, 2);  // HKL_T = 1
  kit::test::queue_file((fs::current_path() / "free.red").string());
  post_command(40005);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(fs::exists("free.out"));
  // Open the saved file and run again.
  kit::test::queue_file((fs::current_path() / "free.red").string());
  post_command(40003);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(fs::exists("free.out"));
  EXPECT_TRUE(fs::exists("free.int"));
  EXPECT_NE(read_text("free.out").find("P 21/c"), std::string::npos);
  EXPECT_TRUE(transcript_has("open window=1 title=\"Trimmel Text Editor\""));
}

// Save keeps the OUTFIL the job holds (the form has no field for it): the
// code names the job, its OUTFIL the run's files.  The viewer shows the
// listing this run wrote, never one of a run before.  The code goes onto
// the OUTFIL line only for a job given a new code (in field 1004, or by the
// name it is saved under) and a job never read from a file.
TEST_F(GtrimmelProgram, SaveKeepsTheJobsOutputNameAndRunShowsThisRunsListing) {
  StandIns bin("bin");
  bin.link("trimmel", TRIMMEL_EXE);
  fs::create_directories("keep");
  fs::copy_file(std::string(TRIMMEL_DATA) + "/jobs/free.hkl", "keep/free.hkl");
  const std::string job_lines = "CELL 5 6 7 90 100 90\nSPGR P 21/c\nWAVE 0.71073\nHKL_T 1\n";
  write("keep/fe.red", "TITLE Iron at 120 K\nINPFIL free.hkl\nOUTFIL fe_120K\n" + job_lines);
  write("keep/fe.out", "the listing of a run before\n");
  ASSERT_TRUE(start({"keep/fe.red"}));
  auto outfil = [](const std::string& file) {
    const std::string t = read_text(file);
    const std::size_t at = t.find("OUTFIL ");
    return at == std::string::npos ? std::string() : t.substr(at + 7, t.find('\n', at) - at - 7);
  };
  kit::test::queue_file((fs::current_path() / "fe.red").string());
  post_command(40005);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(outfil("fe.red"), "fe_120K");
  EXPECT_EQ(read_text("fe.out"), "the listing of a run before\n");
  ASSERT_TRUE(fs::exists("fe_120K.out"));
  EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{});
  EXPECT_TRUE(transcript_has("open window=1 title=\"Trimmel Text Editor\""));
  // A new code in field 1004: new output names.
  put(1004, "fe_200K");
  post_change(1004);
  kit::test::queue_file((fs::current_path() / "fe_200K.red").string());
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(outfil("fe_200K.red"), "fe_200K");
  EXPECT_EQ(outfil("fe.red"), "fe_120K");
  // Saved under another name: the same.
  kit::test::queue_file((fs::current_path() / "fe_300K.red").string());
  post_command(40005);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(outfil("fe_300K.red"), "fe_300K");
  // A new job takes its code, and its run's listing is shown.
  kit::test::clear_transcript();
  post_command(40002);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  put(1004, "new");
  put(1002, "A new job");
  put(1006, "5 6 7 90 100 90");
  put(1008, "P 21/c");
  put(1011, "free.hkl");
  kit::WDialogPutOption(1014, 2);  // HKL_T = 1
  kit::test::queue_file((fs::current_path() / "new.red").string());
  post_command(40005);
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_EQ(outfil("new.red"), "new");
  EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{});
  ASSERT_TRUE(fs::exists("new.out"));
  EXPECT_TRUE(transcript_has("open window=1 title=\"Trimmel Text Editor\""));
}

TEST_F(GtrimmelProgram, OpensOffscreenAsAProgram) {
  write("q.red", "TITLE q\nCELL 1 2 3 90 90 90\n");
  write("queue.txt", "");
  write("stdin.txt", "");
  const int status = brtl_test::spawn_and_wait(
      {GTRIMMEL_EXE, "q.red"}, "stdin.txt", "run.txt",
      program_environment({"BRTL_KIT_QUEUE=queue.txt", "BRTL_KIT_TRANSCRIPT=transcript.txt"}));
  EXPECT_EQ(status, 0) << read_text("run.txt");
  EXPECT_NE(read_text("transcript.txt").find("open window=0 title=\"GUI Trimmel Program\""), std::string::npos)
      << read_text("transcript.txt");
}

}  // namespace

namespace {

// Every text of the window as the user sees it is whole: the form, About,
// the toolbar and the status-bar parts.
TEST_F(GtrimmelProgram, NoTextOfTheWindowIsCut) {
  // A job whose values fill the form's fields (the cell as wide as it is
  // written).
  write("wide.red", "TITLE Hexagonal twin\nINPFIL twinned_hexagonal.hkl\nOUTFIL twinned_hexagonal\n"
                    "CELL 123.45678 123.45678 234.56789 90 90 120\nSPGR P 63/m m c\nHKL_T 1\n");
  ASSERT_TRUE(start({"wide.red"}));
  // The captions of the status bar (the work folder in part 2 is as long as
  // the folder is).
  std::vector<kit::test::TextOverflow> status = kit::test::status_text_overflows(0);
  std::erase_if(status, [](const kit::test::TextOverflow& o) { return o.where == "window 0 status part 2"; });
  EXPECT_EQ(kit::test::describe(status), "");
  // On a screen of 1024 px too ("Work Dire...", "Cod..." before).
  kit::test::resize_by_frame(0, 1024, 700);
  status = kit::test::status_text_overflows(0);
  std::erase_if(status, [](const kit::test::TextOverflow& o) { return o.where == "window 0 status part 2"; });
  EXPECT_EQ(kit::test::describe(status), "");
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  const std::vector<int> dialogs = kit::test::registered_dialogs();
  EXPECT_EQ(dialogs, (std::vector<int>{102, 104}));
  for (int dialog : dialogs) EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(dialog)), "") << dialog;
}

}  // namespace

namespace {

// The window as it stands on a screen of 1024 x 768 (offscreen; on a
// display also with QT_FONT_DPI=120, and on 800 x 600): the form within
// reach, its texts, the toolbar and the status captions whole ("Work
// Dire...", "Cod...", before), and About on the screen.
TEST_F(GtrimmelProgram, TheMainWindowIsWholeOnTheScreen) {
  write("wide.red", "TITLE Hexagonal twin\nINPFIL twinned_hexagonal.hkl\nOUTFIL twinned_hexagonal\n"
                    "CELL 123.45678 123.45678 234.56789 90 90 120\nSPGR P 63/m m c\nHKL_T 1\n");
  kit::test::use_small_screen();
  ASSERT_TRUE(start({"wide.red"}));
  std::vector<kit::test::TextOverflow> cut = kit::test::window_text_overflows(0);
  // The work folder in part 2 is as long as the folder is.
  const auto folder_part = [](const kit::test::TextOverflow& o) { return o.where == "window 0 status part 2"; };
  std::erase_if(cut, folder_part);
  EXPECT_EQ(kit::test::describe(cut), "");
  // Its one dialog of its own, About, opened from the menu.
  kit::test::check_dialogs_when_shown();
  kit::test::queue_dialog(104, {}, 1);
  post_command(40011);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(shown.dialogs, std::vector<int>{104});
  std::erase_if(shown.overflows, folder_part);
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

std::vector<std::string> box_texts() {
  return kit::test::box_texts();
}

// Trimmel ends with status 1: one box says so with its last message (the
// file it could not find), and no second one about a listing that is not
// there; with a listing begun, that is shown.  A stand-in and Trimmel
// itself.
TEST_F(GtrimmelProgram, ATrimmelRunThatFailsIsToldOnceWithItsLastMessage) {
  const fs::path root = fs::current_path();
  {
    StandIns bin("bin");
    bin.add("trimmel", "echo ' => Name of the input file: ab.hkl'; echo ' => (2)File: ab.hkl not found!'; echo; exit 1");
    write("work/ab.red", "TITLE t\nINPFIL ab.hkl\nOUTFIL ab\nCELL 5 5 5 90 90 90\n");
    ASSERT_TRUE(start({"work/ab.red"}));
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40008);
    EXPECT_FALSE(gtrimmel::gtrimmel_loop());
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Trimmel ended with status 1: (2)File: ab.hkl not found!"}));
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_FALSE(transcript_has("Trimmel Text Editor"));
  }
  kit::test::reset();
  reset_kit();
  fs::current_path(root);
  StandIns bin("bin2");
  bin.link("trimmel", TRIMMEL_EXE);
  write("real/nf.red", "TITLE t\nINPFIL nothere.hkl\nOUTFIL nf\nCELL 5 5 5 90 90 90\nSPGR P 1\nWAVE 0.7\nHKL_T 1\n");
  ASSERT_TRUE(start({"real/nf.red"}));
  kit::test::queue_answer(kit::test::Answer::OK);
  testing::internal::CaptureStdout();
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("DATA REDUCTION PROGRAM: Trimmel"), std::string::npos) << screen;
  const auto shown = box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Trimmel ended with status 1: (2)File: nothere.hkl not found!", 0), 0u) << shown[0];
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The real Trimmel in a folder that cannot be written: the box gives the
// reason it wrote on its standard error (it quoted the last line of its
// screen, "==> Error: 2 (3)File (replace): fe.out").
TEST_F(GtrimmelProgram, ATrimmelRunThatCannotWriteItsOutputGivesItsReason) {
  const fs::path root = fs::current_path();
  StandIns bin("bin");
  bin.link("trimmel", TRIMMEL_EXE);
  std::map<std::string, std::string> files;
  for (const char* f : {"fe.red", "fe.hkl"}) files[f] = read_text(fs::path(BRTL_TEST_DATA) / f);
  brtl_test::ReadOnlyFolder read_only("job", files);
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  ASSERT_TRUE(start({"job/fe.red"}));
  kit::test::queue_answer(kit::test::Answer::OK);
  testing::internal::CaptureStdout();
  post_command(40008);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  const std::string screen = testing::internal::GetCapturedStdout();
  fs::current_path(root);
  EXPECT_NE(screen.find("==> Error:    2 (3)File (replace): fe.out"), std::string::npos) << screen;
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Trimmel ended with status 1: Error opening file fe.out for writing: " +
                                             std::string(::geteuid() == 0 ? "Read-only file system" : "Permission denied")}));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The user closes the window while gtrimmel waits for Trimmel: the run ends
// and writes its listing whole, then the program closes (the listing's
// window took the close and the program went on, the listing never shown).
TEST_F(GtrimmelProgram, ClosingTheWindowDuringARunClosesOnceTheRunIsOver) {
  StandIns bin("bin");
  bin.add("trimmel", "sleep 0.2; printf ' listing\\n => done\\n' > ab.out; echo ' => done'");
  write("work/ab.red", "TITLE t\nINPFIL ab.hkl\nOUTFIL ab\nCELL 5 5 5 90 90 90\n");
  ASSERT_TRUE(start({"work/ab.red"}));
  kit::test::close_during_next_wait(0);
  post_command(40008);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(gtrimmel::gtrimmel_loop());  // ended by the close
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(program_test::read_text("ab.out"), " listing\n => done\n");
  EXPECT_FALSE(transcript_has("Trimmel Text Editor"));
  EXPECT_EQ(box_texts(), std::vector<std::string>{});
}

// The job on the command line followed by zeros the system does not store,
// more than the machine could hold (a file extended without being
// written): refused in a box with the file and the line where they begin,
// without holding them; the run ends with status 1.
TEST_F(GtrimmelProgram, ZerosAfterTheJobOnTheCommandLineAreRefused) {
  const std::string job = program_test::read_text(fs::path(BRTL_TEST_DATA) / "fe.red");
  write("big.red", job);
  ASSERT_EQ(::truncate("big.red", static_cast<off_t>(job.size() + (std::uintmax_t{1} << 40))), 0);
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(start({"big.red"}));
  const std::string said = "Error reading file big.red, line " +
                           std::to_string(std::count(job.begin(), job.end(), '\n') + 1) +
                           ": a NUL byte (not a text file)";
  int boxes = 0;
  for (const auto& e : kit::test::transcript()) boxes += e.kind == kit::test::Entry::Kind::Box && e.text == said;
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(brtl::units::input_fault_message(), said);
}

// The text editor of the job's files (the kit's viewer, writable): the
// line typed and Ctrl+S are in the file; a line typed after it and Yes to
// the question at close are saved too.
TEST_F(GtrimmelProgram, TheTextEditorSavesByCtrlSAndAsksAtClose) {
  write("work/ab.red", "TITLE t\nINPFIL ab.hkl\nOUTFIL ab\nCELL 5 5 5 90 90 90\n");
  ASSERT_TRUE(start({"work/ab.red"}));
  post_command(40013);
  kit::test::type_into_editor(1, "! first\n");
  kit::test::press_keys(1, "Ctrl+S");
  kit::test::type_into_editor(1, "! second\n");
  kit::test::queue_answer(kit::test::Answer::Yes);
  EXPECT_FALSE(gtrimmel::gtrimmel_loop());
  EXPECT_TRUE(transcript_has("open window=1 title=\"Trimmel Text Editor\""));
  EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{"Save the changes to ab.red?"});
  EXPECT_EQ(read_text("ab.red"), "TITLE t\nINPFIL ab.hkl\nOUTFIL ab\nCELL 5 5 5 90 90 90\n! first\n! second\n");
}

}  // namespace
