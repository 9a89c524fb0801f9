// Gavotte as the user drives it: the main window's start, the run of a
// recording fennet stand-in (and of the real fennet), the map window's
// commands and exports, the settings and folder files; levels, layer sums
// and shades.
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Reflections_Utilities.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_format.h"
#include "exports.h"
#include "gavotte_test_support.h"
#include "brtl_test_run.h"
#include "brtl_stop.h"
#include "brtl_kit_test_util.h"
#include "brtl_units.h"
#include "kit_textfit.h"
#include "pg/pg.h"

namespace {

using namespace gavotte;
using gavotte_test::GavotteTest;

void command(int id) {
  kit::WIN_MESSAGE m;
  m.win = 0;
  m.value1 = id;
  kit::test::post_message(kit::MenuSelect, m);
}

int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  return gavotte_main(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::string> transcript_with(const std::string& what) {
  std::vector<std::string> out;
  for (const auto& l : kit::test::transcript_lines())
    if (l.find(what) != std::string::npos) out.push_back(l);
  return out;
}

// The last state the program gave a command, and the last text of a status
// part of the main window, from the transcript (the window is closed when
// the program ends).
int last_state(int id) {
  int state = 1;
  const std::string key = "menu window=0 id=" + std::to_string(id) + " enabled=";
  for (const auto& l : kit::test::transcript_lines())
    if (l.rfind(key, 0) == 0) state = std::stoi(l.substr(key.size()));
  return state;
}
std::string last_status(int part) {
  std::string text;
  const std::string key = "status window=0 part=" + std::to_string(part) + " text=\"";
  for (const auto& l : kit::test::transcript_lines())
    if (l.rfind(key, 0) == 0) text = l.substr(key.size(), l.size() - key.size() - 1);
  return text;
}

// A fennet stand-in first on PATH: it records its arguments, copies the map
// named by GAVOTTE_TEST_MAP to the stem's .bin (when set), writes a listing
// (unless GAVOTTE_TEST_NO_LISTING is set: one that could not write it; the
// shell's own word when it cannot is not told), the line GAVOTTE_TEST_ERROR
// on its standard error (when set) and ends with GAVOTTE_TEST_STATUS.
class StandIn {
 public:
  StandIn() {
    std::filesystem::create_directories("standin");
    gavotte_test::write_text("standin/fennet",
                             "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > fennet_args.txt\n"
                             "stem=${1%.*}\n"
                             "[ -n \"$GAVOTTE_TEST_MAP\" ] && cp \"$GAVOTTE_TEST_MAP\" \"$stem.bin\"\n"
                             "[ -n \"$GAVOTTE_TEST_NO_LISTING\" ] || "
                             "{ printf ' Listing\\n => %s\\n' \"$GAVOTTE_TEST_LAST\" > \"$stem.fout\"; } 2>/dev/null\n"
                             "[ -n \"$GAVOTTE_TEST_ERROR\" ] && printf '%s\\n' \"$GAVOTTE_TEST_ERROR\" >&2\n"
                             "exit ${GAVOTTE_TEST_STATUS:-0}\n");
    chmod("standin/fennet", 0755);
    const char* p = std::getenv("PATH");
    old_path_ = p ? p : "";
    setenv("PATH", (std::filesystem::absolute("standin").string() + ":" + old_path_).c_str(), 1);
  }
  ~StandIn() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("GAVOTTE_TEST_MAP");
    unsetenv("GAVOTTE_TEST_STATUS");
    unsetenv("GAVOTTE_TEST_LAST");
    unsetenv("GAVOTTE_TEST_NO_LISTING");
    unsetenv("GAVOTTE_TEST_ERROR");
  }

 private:
  std::string old_path_;
};

TEST_F(GavotteTest, StartWithoutFileGreysTheJobCommandsAndShowsTheDate) {
  command(40024);
  EXPECT_EQ(run({"gavotte"}), 0);
  for (int id : {40011, 40021, 40022, 40027, 40005, 40008}) EXPECT_EQ(last_state(id), 0) << id;
  for (int id : {40028, 40025, 40026, 40029, 40016, 40024}) EXPECT_EQ(last_state(id), 1) << id;
  const std::string date = last_status(3);
  ASSERT_EQ(date.size(), 16u);
  EXPECT_EQ(date.substr(0, 6), "Date: ");
  EXPECT_EQ(date[8], '-');
  EXPECT_NE(date[6], '0');  // a day below 10 has a blank, not a zero
  // Quit asked nothing and saved the folder.
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(gavotte_test::read_lines(home_ / ".gavotte_dir").at(0), std::filesystem::current_path().string());
}

// What the text-fit check found each time it ran inside the program.
std::vector<std::string> texts_cut;

// Runs inside the program's loop: a modal dialog shown with no answer
// queued is taken by the failure hook, which checks every text the user
// reads in the window as it is then (each registered dialog, both toolbar
// rows, the status bar) and lets the dialog end as cancelled.
void check_texts_while_running(const std::string&) {
  std::string cut = kit::test::describe(kit::test::toolbar_text_overflows(0)) +
                    kit::test::describe(kit::test::status_text_overflows(0));
  for (int dialog : kit::test::registered_dialogs()) cut += kit::test::describe(kit::test::dialog_text_overflows(dialog));
  texts_cut.push_back(cut);
}

// In the map window, each of its dialogs asked for (the layer sum, the
// limits, the three-point plane, the levels with their colours and styles;
// the iso-surface's limits and level), and back in the main window (About).
TEST_F(GavotteTest, NoTextOfADialogAToolbarOrTheStatusBarIsCut) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  texts_cut.clear();
  kit::test::set_failure_hook(check_texts_while_running);
  command(40048);
  command(40035);
  command(40038);
  kit::test::queue_dialog(114, {}, 1243);
  kit::test::queue_dialog(114, {}, 1244);
  kit::test::queue_dialog(114, {}, 2);
  command(40047);
  command(40076);
  command(40035);
  command(40047);
  command(40072);
  command(40033);
  command(40016);
  command(40024);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  EXPECT_EQ(texts_cut, std::vector<std::string>(texts_cut.size(), ""));
  EXPECT_EQ(texts_cut.size(), 8u);
  EXPECT_GE(kit::test::registered_dialogs().size(), 10u);
}

// The limits of the map typed in its dialog are used as entered, within the
// bound of a map file's limits: one of 1e30 (whose lattice translations for
// the atoms overflowed an int and tried every cell across it) is refused
// with a word and the limits are kept; a wide window draws its atoms.
TEST_F(GavotteTest, MapLimitsBeyondAThousandCellsAreRefusedAndWideOnesDrawTheAtoms) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  kit::test::queue_dialog(110, {{1071, "-1e30"}, {1074, "1e30"}}, 1);
  command(40035);
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(110, {{1071, "-300"}, {1074, "2"}, {1072, "0"}, {1075, "1"}, {1073, "-1000"}, {1076, "1000"}}, 1);
  command(40035);
  command(40033);
  command(40024);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "The map limit -1e+30 is not a fraction of the cell within +-1000: the limits are kept");
  EXPECT_EQ(map.limits, (std::array<float, 6>{-300, 2, 0, 1, -1000, 1000}));
}

TEST_F(GavotteTest, AMapFileOnTheCommandLineIsConvertedAndShown) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  command(40049);  // legends on
  kit::test::queue_file("layer");
  command(40043);  // ASCII export, proposed nacl.asc, chosen "layer"
  command(40036);  // layer +1
  command(40033);  // leave the map window
  command(40024);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  EXPECT_TRUE(std::filesystem::exists("nacl.bin"));
  const auto lines = gavotte_test::read_lines("layer.asc");
  EXPECT_EQ(lines.size(), 627u);
  const auto files = transcript_with("file title=\"Graphics File\"");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("*.asc"), std::string::npos) << files[0];
  // After the map window the main menu is back, with Plot and Edit enabled.
  EXPECT_EQ(last_state(40022), 1);
  EXPECT_EQ(last_state(40005), 1);
  EXPECT_EQ(view.layer[2], 2);
  EXPECT_EQ(last_status(2), "File: nacl.map");
}

// A failed run that could not write its listing leaves the one of the run
// before: the box says so, where it quoted that listing's last line as the
// run's reason.
TEST_F(GavotteTest, AFailedRunThatLeftTheOldListingSaysSo) {
  StandIn standin;
  gavotte_test::write_text("a.inp", " Title x\n File bin\n End\n");
  gavotte_test::write_text("a.fout", " Listing of the run before\n !********************!\n");
  setenv("GAVOTTE_TEST_STATUS", "1", 1);
  setenv("GAVOTTE_TEST_NO_LISTING", "1", 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  command(40024);
  EXPECT_EQ(run({"gavotte", "a.inp"}), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Fourier Calculations failed on a.inp: the listing a.fout could not be written (the one of "
                        "the run before is left)");
}

// A failed run's box gives the reason fennet wrote on its standard error
// (the box quoted the last line of a listing: the run before's, or this
// run's closing frame of asterisks); where fennet wrote none and the
// listing says nothing more, its status.
TEST_F(GavotteTest, AFailedRunGivesFennetsOwnReasonElseItsStatus) {
  StandIn standin;
  struct Case {
    const char* name;
    bool listing;       // the stand-in writes its listing (else the one before is left)
    const char* last;   // the listing's last line
    const char* error;  // the line on its standard error (empty: none)
    const char* status;
    const char* box;
  };
  const std::vector<Case> cases = {
      {"its listing could not be written", false, "", " => Error opening file a.fout for writing", "1",
       "Fourier Calculations failed on a.inp: Error opening file a.fout for writing"},
      {"a reason beside the listing's line", true, "Cell Parameters in Input File", "=> Error reading file a.fou",
       "1", "Fourier Calculations failed on a.inp: Error reading file a.fou"},
      {"no reason, a listing closed by its frame", true, "!**********!", "", "3",
       "Fourier Calculations failed on a.inp: fennet ended with status 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    gavotte_test::write_text("a.inp", " Title x\n File bin\n End\n");
    gavotte_test::write_text("a.fout", " Listing of the run before\n !********************!\n");
    setenv("GAVOTTE_TEST_STATUS", c.status, 1);
    setenv("GAVOTTE_TEST_LAST", c.last, 1);
    setenv("GAVOTTE_TEST_ERROR", c.error, 1);
    if (c.listing)
      unsetenv("GAVOTTE_TEST_NO_LISTING");
    else
      setenv("GAVOTTE_TEST_NO_LISTING", "1", 1);
    kit::test::queue_answer(kit::test::Answer::OK);
    command(40024);
    EXPECT_EQ(run({"gavotte", "a.inp"}), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], c.box);
  }
}

// The real fennet in a folder that cannot be written, beside the listing of
// a run before: the box gives fennet's own reason, from its standard error.
TEST_F(GavotteTest, TheRealFennetThatCannotWriteItsListingGivesItsReason) {
  std::map<std::string, std::string> files;
  for (const char* f : {"nacl_fobs.inp", "nacl.fou"})
    files[f] = gavotte_test::read_text(std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/" + f);
  files["nacl_fobs.fout"] = " Listing of the run before\n !********************!\n";
  brtl_test::ReadOnlyFolder read_only("job", files);
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path("job");
  const char* p = std::getenv("PATH");
  const std::string old = p ? p : "";
  setenv("PATH", (std::string(FENNET_DIR) + ":" + old).c_str(), 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  command(40024);
  const int status = run({"gavotte", "nacl_fobs.inp"});
  setenv("PATH", old.c_str(), 1);
  std::filesystem::current_path(here);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Fourier Calculations failed on nacl_fobs.inp: Error opening file nacl_fobs.fout for writing: " +
                            std::string(::geteuid() == 0 ? "Read-only file system" : "Permission denied"));
  EXPECT_EQ(gavotte_test::read_text("job/nacl_fobs.fout"), files["nacl_fobs.fout"]);
}

// The real fennet refusing its control file writes nothing on its standard
// error: its reason is the error message of its listing, whose last line is
// only its closing frame (the box gave the exit status), with the file and
// line it refused.
TEST_F(GavotteTest, TheRealFennetThatRefusesItsControlFileGivesTheListingsMessage) {
  const std::string data = std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/";
  struct Case {
    const char* control;
    const char* box;
  };
  const std::vector<Case> cases = {
      {"bad_cell.inp",
       "Fourier Calculations failed on bad_cell.inp: Message Error: Cell Parameters in Input File\n"
       "In file bad_cell.inp, line 2: cell 4.593 4.593 2.959 90 90"},
      // No reflection file beside it.
      {"nacl_fobs.inp",
       "Fourier Calculations failed on nacl_fobs.inp: Message Error: Opening the HKL - F's Data File: nacl.fou\n"
       "In file nacl_fobs.inp, line 7: file fou nacl.fou"},
  };
  const char* p = std::getenv("PATH");
  const std::string old = p ? p : "";
  setenv("PATH", (std::string(FENNET_DIR) + ":" + old).c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    std::filesystem::copy_file(data + c.control, c.control);
    kit::test::queue_answer(kit::test::Answer::OK);
    command(40024);
    EXPECT_EQ(run({"gavotte", c.control}), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], c.box);
  }
  setenv("PATH", old.c_str(), 1);
}

TEST_F(GavotteTest, ARunOfFennetIsDoneOnlyWhenItEndsWellAndRewroteItsMap) {
  StandIn standin;
  load_nacl();
  std::filesystem::copy_file("nacl.bin", "prepared.bin");
  std::filesystem::remove("nacl.bin");
  struct Case {
    const char* name;
    const char* control;
    const char* map;      // the map the stand-in copies (empty: none)
    const char* status;
    bool map_shown;
    const char* box;      // start of the error box (empty: none)
  };
  const std::vector<Case> cases = {
      {"good run", " Title x\n File bin\n End\n", "prepared.bin", "0", true, ""},
      // As Windows editors save: CR LF line ends, a byte-order mark, no
      // last line end; the map asked for is shown as with LF alone.
      {"good run, CR LF", " Title x\r\n File bin\r\n End\r\n", "prepared.bin", "0", true, ""},
      {"good run, mark and CR LF", "\xEF\xBB\xBF Title x\r\n File bin\r\n End", "prepared.bin", "0", true, ""},
      {"fennet rejects the file", " Title x\n Cell 1 2\n File bin\n End\n", "", "1", false,
       "Fourier Calculations failed on a.b.inp: => Cell Parameters in Input File"},
      {"exit 0 without a new map", " Title x\n File bin\n End\n", "", "0", false,
       "Fourier Calculations failed on a.b.inp: =>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    std::filesystem::remove("a.b.bin");
    gavotte_test::write_text("a.b.inp", c.control);
    setenv("GAVOTTE_TEST_MAP", c.map, 1);
    setenv("GAVOTTE_TEST_STATUS", c.status, 1);
    setenv("GAVOTTE_TEST_LAST", std::string(c.box).find("Cell") != std::string::npos ? "Cell Parameters in Input File" : "", 1);
    if (*c.box) kit::test::queue_answer(kit::test::Answer::OK);
    if (c.map_shown) command(40033);
    command(40024);
    EXPECT_EQ(run({"gavotte", "a.b.inp"}), 0);
    EXPECT_EQ(gavotte_test::read_lines("fennet_args.txt"), (std::vector<std::string>{"a.b.inp"}));
    const auto started = transcript_with("command argv=");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].find("argv=[\"fennet\", \"a.b.inp\"]"), std::string::npos) << started[0];
    EXPECT_EQ(last_state(40022), c.map_shown ? 1 : 0);
    EXPECT_EQ(last_state(40008), 1);  // the listing exists
    EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
    if (*c.box) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0].rfind(c.box, 0), 0u) << boxes()[0];
    } else {
      EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(shell.title, "NaCl Gaussian test map");
    }
  }
}

// The user closes the window while Gavotte waits for fennet: the run ends
// with its map whole, no map window opens (it took the close and the
// program went on: the listing the user asked for next was shown), and the
// program ends.
TEST_F(GavotteTest, ClosingTheWindowDuringARunEndsTheProgramOnceTheRunIsOver) {
  StandIn standin;
  load_nacl();
  std::filesystem::copy_file("nacl.bin", "prepared.bin");
  gavotte_test::write_text("a.inp", " Title x\n File bin\n End\n");
  setenv("GAVOTTE_TEST_MAP", "prepared.bin", 1);
  kit::test::clear_transcript();
  kit::test::close_during_next_wait(0);
  kit::WIN_MESSAGE listing;
  listing.value1 = 40008;
  kit::test::user_action(kit::MenuSelect, listing);
  EXPECT_EQ(run({"gavotte", "a.inp"}), 0);
  EXPECT_EQ(transcript_with("command argv=").size(), 1u);
  EXPECT_EQ(gavotte_test::read_text("a.bin"), gavotte_test::read_text("prepared.bin"));
  EXPECT_TRUE(transcript_with("menu window=0 id=40006 enabled=0").empty());  // the map window's menu
  EXPECT_TRUE(transcript_with("open window=1").empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(kit::WindowHandleOpen(0));
}

TEST_F(GavotteTest, AControlFileThatAsksForNoMapEnablesTheListingOnly) {
  StandIn standin;
  gavotte_test::write_text("nomap.inp", " Title x\n End\n");
  command(40024);
  EXPECT_EQ(run({"gavotte", "nomap.inp"}), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(last_state(40022), 0);
  EXPECT_EQ(last_state(40008), 1);
}

// fennet failing because its listing, its map or an export cannot be
// written (a link to a full device of the test's own, a folder of that
// name): a listing on a device is not read back (the device reads as zeros
// without end), the box says why (with the system's reason where a folder
// stands in the file's place), and the run ends with status 1 naming the
// file; the device stays.
TEST_F(GavotteTest, AFileFennetCannotWriteFailsTheRun) {
  namespace fs = std::filesystem;
  StandIn standin;
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  struct Case {
    const char* name;
    std::function<void()> place;  // what takes the name of one of fennet's files
    const char* fault;
    const char* unwritten;  // the end of the box
  };
  const std::vector<Case> cases = {
      {"a link to a full device", [] { fs::create_symlink("full", "a.fout"); }, "Error writing file a.fout",
       "the listing a.fout could not be written"},
      {"a folder", [] { fs::create_directory("a.fout"); }, "Error opening file a.fout for writing: Is a directory",
       "the listing a.fout could not be written (Is a directory)"},
      // fennet's other files: its binary map and its exports.
      {"a folder for the map", [] { fs::create_directory("a.bin"); }, "Error opening file a.bin for writing: Is a directory",
       "the file a.bin could not be written (Is a directory)"},
      {"an export onto a full device", [] { fs::create_symlink("full", "a.pdb"); }, "Error writing file a.pdb",
       "the file a.pdb could not be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    brtl::units::clear_write_fault();
    for (const char* f : {"a.fout", "a.bin", "a.pdb"}) fs::remove_all(f);
    c.place();
    gavotte_test::write_text("a.inp", " Title x\n File bin\n End\n");
    setenv("GAVOTTE_TEST_STATUS", "1", 1);
    kit::test::queue_answer(kit::test::Answer::OK);
    command(40024);
    EXPECT_EQ(run({"gavotte", "a.inp"}), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::string("Fourier Calculations failed on a.inp: ") + c.unwritten);
    EXPECT_EQ(brtl::units::write_fault_message(), c.fault);
    EXPECT_EQ(brtl::units::end_status(0), 1);
    EXPECT_TRUE(fs::is_character_file("full"));
  }
  brtl::units::clear_write_fault();
}

TEST_F(GavotteTest, FennetThatCannotStartIsReported) {
  const char* p = std::getenv("PATH");
  const std::string old = p ? p : "";
  setenv("PATH", "/nonexistent", 1);
  gavotte_test::write_text("job.inp", " File bin\n End\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  command(40024);
  EXPECT_EQ(run({"gavotte", "job.inp"}), 0);
  setenv("PATH", old.c_str(), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Error executing Fourier Calculations: fennet job.inp");
  EXPECT_EQ(last_status(2), "File: job.inp");
}

TEST_F(GavotteTest, ArgumentFilesOfUnknownKindOrMissingAreRefused) {
  gavotte_test::write_text("a.b.txt", "x");
  for (const auto& [arg, box] : std::vector<std::pair<std::string, std::string>>{
           {"a.b.txt", "Input file type is unknown: a.b.txt"}, {"none", "Input Control File Not Found: none.inp"}}) {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    kit::test::queue_answer(kit::test::Answer::OK);
    command(40024);
    EXPECT_EQ(run({"gavotte", arg}), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], box);
  }
}

TEST_F(GavotteTest, TheRealFennetRunsAndItsMapIsShown) {
  for (const char* f : {"nacl_fobs.inp", "nacl.fou"})
    std::filesystem::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/" + f, f);
  const char* p = std::getenv("PATH");
  const std::string old = p ? p : "";
  setenv("PATH", (std::string(FENNET_DIR) + ":" + old).c_str(), 1);
  command(40033);
  command(40024);
  EXPECT_EQ(run({"gavotte", "nacl_fobs.inp"}), 0);
  setenv("PATH", old.c_str(), 1);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0]);
  EXPECT_EQ(input.grid, (std::array<int, 3>{32, 32, 32}));
  EXPECT_EQ(shell.title.rfind("nacl, structure factors", 0), 0u) << shell.title;
  EXPECT_GT(input.atoms.Atom_Count, 0);  // the peaks merged with the atoms
  EXPECT_GT(map.rho_max, map.rho_min);
}

// The drawing of the section in the recorded list.
TEST_F(GavotteTest, SectionDrawingHasLevelsFrameAndKey) {
  load_nacl();
  kit::WindowOpen({.width = 800, .height = 600, .title = "t"});
  view.legends = true;
  Draw_Section();
  const auto dump = draw::dump_lines(draw::list_of_window(0));
  auto count = [&](const std::string& what) {
    return std::count_if(dump.begin(), dump.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_EQ(count("# pg contour lines 25x25 levels 20"), 1);
  // Each level in its colour of the built-in scheme 1.
  for (int k = 1; k <= 20; ++k) {
    const int c = Scheme_Colour(1, k);
    EXPECT_GE(count("colour " + std::to_string(draw::red_of(c)) + "," + std::to_string(draw::green_of(c)) + "," +
                    std::to_string(draw::blue_of(c))),
              1)
        << k;
  }
  const float lo = map.rho_min == map.rho_min ? *std::min_element(map.density.begin(), map.density.end()) : 0;
  const float hi = *std::max_element(map.density.begin(), map.density.end());
  const std::string first = brtl::fmt::format_line("(F10.3)", {lo + (hi - lo) / 21});
  EXPECT_EQ(view.key[0], first + "     ");
  EXPECT_EQ(count("text"), count("text"));
  EXPECT_GE(count(first.substr(first.find_first_not_of(' '))), 1);
  EXPECT_GE(count("\"NaCl Gaussian test map\""), 1);
  // All twenty levels are in the key.
  const std::string last = brtl::fmt::format_line("(F10.3)", {lo + (hi - lo) * 20 / 21});
  EXPECT_EQ(count(last.substr(last.find_first_not_of(' '))), 1) << last;
  EXPECT_EQ(kit::test::status_text(0, 1), " Layer Z:   1/ 11           Z:  0.0000");
  view.mode = 2;
  Draw_Section();
  const auto filled = draw::dump_lines(draw::list_of_window(0));
  EXPECT_EQ(std::count_if(filled.begin(), filled.end(), [](const std::string& l) { return l.find("# pg contour fill 25x25 levels 20") != std::string::npos; }), 1);
}

TEST_F(GavotteTest, TwentyLevelsFromMinusOneToTwentyAreTheIntegers) {
  const auto lev = Contour_Levels(-1, 20, 20);
  ASSERT_EQ(lev.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(lev[static_cast<std::size_t>(i)], static_cast<float>(i));
}

TEST_F(GavotteTest, LevelsInSigmaUnitsAreComparedAsDensities) {
  view.user_levels = true;
  view.sigma_units = true;
  view.sig_min = 1 * 0.2f;
  view.sig_max = 5 * 0.2f;
  float lo = 0, hi = 0;
  Level_Range(lo, hi);
  EXPECT_FLOAT_EQ(lo, 0.2f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
}

TEST_F(GavotteTest, LayerSumRanges) {
  struct R {
    float from, to;
    int n;
    std::array<float, 4> r;
    const char* error;
  };
  for (const R& c : {R{0.2f, 0.6f, 1, {0.2f, 0, 0.6f, 0}, ""}, R{0.6f, 0.2f, 1, {0.2f, 0, 0.6f, 0}, ""},
                     R{0.8f, 1.3f, 2, {0.8f, 0, 1, 0.3f}, ""}, R{1.2f, 1.5f, 1, {0.2f, 0, 0.5f, 0}, ""},
                     R{-0.4f, -0.1f, 1, {0.6f, 0, 0.9f, 0}, ""}, R{-0.3f, 0.4f, 2, {0, 0.7f, 0.4f, 1}, ""},
                     R{-1.0f, 1.5f, 0, {}, "Interval exceedes 2 units"},
                     R{-0.5f, 1.2f, 0, {}, "Upper conditions exceedes the unit"}}) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
    const Layer_Ranges got = Layer_Sum_Ranges(c.from, c.to);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.n, c.n);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got.r[static_cast<std::size_t>(i)], c.r[static_cast<std::size_t>(i)], 1e-6f);
  }
}

TEST_F(GavotteTest, LayerSumAddsTheLayersOfItsRange) {
  load_nacl();
  view.axis = 1;
  Set_View_Range();
  view.layer_sum = true;
  const Layer_Ranges R = Layer_Sum_Ranges(0.2f, 0.4f);
  view.n_ranges = R.n;
  view.ranges = R.r;
  Fill_Section();
  // Layers nint(0.2/0.1) = 2 to nint(0.4/0.1) = 4 along z.
  EXPECT_NEAR(view.section[0], map.disp(1, 1, 2) + map.disp(1, 1, 3) + map.disp(1, 1, 4), 1e-4f);
  float lo = 0, hi = 0;
  Level_Range(lo, hi);
  EXPECT_FLOAT_EQ(hi, *std::max_element(view.section.begin(), view.section.end()));
}

TEST_F(GavotteTest, DepthShadesRunFromBrightToDark) {
  EXPECT_EQ(Depth_Shade_Index(0, 0, 1), 95);
  EXPECT_EQ(Depth_Shade_Index(0.5f, 0, 1), 89);
  EXPECT_EQ(Depth_Shade_Index(1, 0, 1), 83);
  EXPECT_EQ(Depth_Shade_Index(3, 2, 2), 95);
}

TEST_F(GavotteTest, ExportSizesNamesAndColours) {
  EXPECT_EQ(Picture_Size(800, 600, 1000, 1000), (std::array<int, 2>{1000, 750}));
  EXPECT_EQ(Picture_Size(800, 600, 1000, 750), (std::array<int, 2>{1000, 750}));
  EXPECT_EQ(Print_Size(600, 800, 2000, 3000), (std::array<int, 2>{1500, 2000}));
  EXPECT_EQ(Proposed_Export_Name("wmf"), "gavotte.wmf");
  shell.base_name = "map";
  EXPECT_EQ(Proposed_Export_Name("ps"), "map.ps");
}

TEST_F(GavotteTest, PostScriptAndMetafileExportsWriteTheChosenName) {
  load_nacl();
  kit::WindowOpen({.width = 800, .height = 600, .title = "t"});
  Draw_Section();
  kit::test::queue_file("out.eps");
  Export_Graphics(3);
  ASSERT_TRUE(std::filesystem::exists("out.ps"));
  EXPECT_EQ(gavotte_test::read_text("out.ps").substr(0, 4), "%!PS");
  kit::test::queue_file("pic");
  Export_Graphics(2);
  const std::string wmf = gavotte_test::read_text("pic.wmf");
  ASSERT_GT(wmf.size(), 40u);
  EXPECT_EQ(static_cast<unsigned char>(wmf[0]), 0xD7);
  EXPECT_EQ(static_cast<unsigned char>(wmf[3]), 0x9A);
  // The default black background prints white: the exchange was asked for.
  const std::string ps = gavotte_test::read_text("out.ps");
  EXPECT_NE(ps.find("1 1 1"), std::string::npos);
}

// The PostScript and metafile exports onto a full device (a node of the
// test's own, reached through the names the dialog gives): the failure is
// shown with the file's name and is the run's write fault, so a batch run
// ends with status 1; the device and the links stay as they were.
TEST_F(GavotteTest, ExportsOntoAFullDeviceSayItAndFailTheRun) {
  namespace fs = std::filesystem;
  load_nacl();
  kit::WindowOpen({.width = 800, .height = 600, .title = "t"});
  Draw_Section();
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  for (const auto& [kind, name] : {std::pair{3, "full.ps"}, std::pair{2, "full.wmf"}}) {
    SCOPED_TRACE(name);
    fs::create_symlink("full", name);
    brtl::units::clear_write_fault();
    const std::size_t shown = boxes().size();
    kit::test::queue_file(name);
    kit::test::queue_answer(kit::test::Answer::OK);
    Export_Graphics(kind);
    // The dialog gives the name with its folder.
    const std::string chosen = (fs::current_path() / name).string();
    ASSERT_EQ(boxes().size(), shown + 1);
    EXPECT_NE(boxes().back().find("Cannot write the file " + chosen), std::string::npos) << boxes().back();
    EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file " + chosen);
    EXPECT_EQ(brtl::units::end_status(0), 1);
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_TRUE(fs::is_character_file("full"));
  }
  brtl::units::clear_write_fault();
}

// A settings folder that is a link looping on itself: the box says that
// the settings are not written, and why (the folder's fault was not said).
TEST_F(GavotteTest, SettingsThatCannotBeSavedAreTold) {
  std::filesystem::create_symlink(".qxz", home_ / ".qxz");
  const std::size_t shown = boxes().size();
  kit::test::queue_answer(kit::test::Answer::OK);
  Write_Settings("GAVOTTE");
  ASSERT_EQ(boxes().size(), shown + 1);
  EXPECT_NE(boxes().back().find("The settings file " + (home_ / ".qxz" / "gavotte.set").string() +
                                " cannot be written (" + (home_ / ".qxz").string() +
                                ": Too many levels of symbolic links)"),
            std::string::npos)
      << boxes().back();
  EXPECT_EQ(brtl::units::end_status(0), 1);
  brtl::units::clear_write_fault();
}

TEST_F(GavotteTest, SettingsAreWrittenBesideAndReadBack) {
  palette.style[0] = {3, 2};
  palette.background = 0x102030;
  palette.foreground = 0xFFFFFF;
  Write_Settings("GAVOTTE");
  const auto path = home_ / ".qxz" / "gavotte.set";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_ / ".qxz"), {}), 1);
  const auto lines = gavotte_test::read_lines(path);
  ASSERT_EQ(lines.size(), 4u + 20u + 3u);
  EXPECT_EQ(lines[0], "!---- Background /Foreground ----!");
  EXPECT_EQ(lines[1], brtl::fmt::format_line("(2i20)", {0x102030, 0xFFFFFF}));
  EXPECT_EQ(lines[3], "  1");
  EXPECT_EQ(lines[4], "    3    2");
  EXPECT_EQ(lines[25].substr(0, 18), "  Browser = xdg-op");
  palette = Level_Palette{};
  Default_Palette();
  Read_Settings("ONDREL");
  EXPECT_EQ(palette.style[0], (std::array<int, 2>{3, 2}));
  EXPECT_EQ(palette.colour[0], Scheme_Colour(1, 1));
  EXPECT_EQ(palette.background, 0x102030);
  EXPECT_EQ(shell.browser, "xdg-open");
  // A scheme line with two numbers keeps scheme 1; comment lines among the
  // level lines are read as levels.
  gavotte_test::write_text(path, "! c\n0 16777215\n2 2\n! not skipped\n4 1\n");
  Default_Palette();
  Read_Settings("ONDREL");
  EXPECT_EQ(palette.scheme, 1);
  EXPECT_EQ(palette.style[0], (std::array<int, 2>{0, 0}));
  gavotte_test::write_text(path, "0 0\n3\n255 1 1\n");
  Read_Settings("ONDREL");
  EXPECT_EQ(palette.scheme, 3);
  EXPECT_EQ(palette.colour[0], 255);
}

// A colour of the settings file that is no packed colour (not whole, out of
// 0 to 16777215, a word that is no number) is told in a box with the file
// and line and not taken: the colours held before stay, the other lines are
// read; numbers past those a colour line takes are told and the first
// taken.  Comment lines among the level lines are still read as levels.
TEST_F(GavotteTest, SettingsColoursOutOfTheirRangeOrPastTheirCountAreTold) {
  const auto path = home_ / ".qxz" / "gavotte.set";
  std::filesystem::create_directories(path.parent_path());
  const std::string file = path.string();
  struct Case {
    const char* text;
    int background, foreground, level1;  // level1: the user colour of level 1 (-1: none read)
    std::string said;                     // "" when nothing is told
  };
  const int fg = Level_Palette{}.foreground;
  const std::vector<Case> cases = {
      {"0 1.5\n", 0, fg, -1, "line 1: the colour 1.5 is not a whole number from 0 to 16777215"},
      {"! c\n0 16777216\n", 0, fg, -1, "line 2: the colour 16777216 is not a whole number"},
      {"-1 255\n", 0, fg, -1, "line 1: the colour -1 is not a whole number"},
      {"1e8 255\n", 0, fg, -1, "line 1: the colour 1e+08 is not a whole number"},
      {"0 255abc\n", 0, fg, -1, "line 1: '255abc' is not a number"},
      {"16 255 7 8\n", 16, 255, -1,
       "file " + file + ", line 1: The background and foreground line takes 2 numbers; ignored: 7 8"},
      {"0 0\n3\n1.5 1 1\n255 1 1\n", 0, 0, Level_Palette{}.user[0], "line 3: the colour 1.5 is not a whole number"},
      {"0 0\n3\n255 1 1 9\n", 0, 0, 255, "file " + file + ", line 3: A level line takes 3 numbers; ignored: 9"},
      {"! c\n0 16777215\n3\n16777215 2 3\n! not skipped\n", 0, 16777215, 16777215, ""},
      {"0 0\n1\n3 2 5\n", 0, 0, -1, ""},  // a style line of a built-in scheme is no colour line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::reset();
    brtl::units::clear_input_fault();
    palette = Level_Palette{};
    Default_Palette();
    gavotte_test::write_text(path, c.text);
    if (!c.said.empty()) kit::test::queue_answer(kit::test::Answer::OK);
    Read_Settings("ONDREL");
    EXPECT_EQ(palette.background, c.background);
    EXPECT_EQ(palette.foreground, c.foreground);
    if (c.level1 >= 0) EXPECT_EQ(palette.user[0], c.level1);
    const auto b = boxes();
    if (c.said.empty()) {
      EXPECT_TRUE(b.empty()) << b[0];
      EXPECT_TRUE(brtl::units::input_fault_message().empty());
    } else {
      ASSERT_EQ(b.size(), 1u);
      EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
      EXPECT_NE(b[0].find(file), std::string::npos) << b[0];
      // The run's fault, as a damaged settings file is: status 1 at the end.
      EXPECT_FALSE(brtl::units::input_fault_message().empty());
    }
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
  brtl::units::clear_input_fault();
}

// A settings file followed by gigabytes of zeros (extended, never written)
// is told in a box with its name and the line where the zeros begin: the
// run goes on with the default colours and leaves the file as it was.
TEST_F(GavotteTest, ASettingsFileWithZerosAtItsEndIsToldAndKept) {
  const auto path = home_ / ".qxz" / "gavotte.set";
  std::filesystem::create_directories(path.parent_path());
  gavotte_test::write_text(path, "! c\n0 16777215\n3\n255 1 1\n");
  const auto size = static_cast<off_t>(std::filesystem::file_size(path)) + (off_t{2} << 30);
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
  kit::test::queue_answer(kit::test::Answer::OK);
  command(40024);
  EXPECT_EQ(run({"gavotte"}), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Error reading file " + path.string() + ", line 5: a NUL byte"), std::string::npos)
      << boxes()[0];
  EXPECT_NE(boxes()[0].find("default settings"), std::string::npos) << boxes()[0];
  EXPECT_EQ(palette.scheme, Level_Palette{}.scheme);
  EXPECT_FALSE(palette.user_set);
  EXPECT_EQ(static_cast<off_t>(std::filesystem::file_size(path)), size);
  // The run ends with status 1, the box having told why.
  EXPECT_FALSE(brtl::units::input_fault_message().empty());
  brtl::units::clear_input_fault();
}

// The folder file that cannot be written (its name taken by a folder) is
// the run's write fault (status 1 at the end, naming it); one that is a
// device is written into, not renamed over, and not read (a full device
// gave one endless line).
TEST_F(GavotteTest, AFolderFileThatIsNoFileIsTheRunsFaultAndIsNotRead) {
  namespace fs = std::filesystem;
  fs::create_directories(home_ / ".gavotte_dir");
  // Said in a box, as the run's status 1 is.
  kit::test::queue_answer(kit::test::Answer::OK);
  Keep_Work_Folder("write");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "The file " + (home_ / ".gavotte_dir").string() + " cannot be written (Is a directory)");
  ASSERT_TRUE(brtl::units::write_fault().has_value());
  EXPECT_NE(brtl::units::write_fault_message().find(".gavotte_dir"), std::string::npos)
      << brtl::units::write_fault_message();
  brtl::units::clear_write_fault();
  fs::remove(home_ / ".gavotte_dir");
  if (!brtl_test::make_full_device((home_ / ".gavotte_dir").string())) GTEST_SKIP() << "no device node can be made here";
  const auto here = fs::current_path();
  Keep_Work_Folder();
  EXPECT_EQ(fs::current_path(), here);
  kit::test::queue_answer(kit::test::Answer::OK);
  Keep_Work_Folder("write");
  EXPECT_TRUE(fs::is_character_file(home_ / ".gavotte_dir"));
  // The full device takes nothing: the run's fault, its last line with the
  // reason (it named the file alone).
  EXPECT_EQ(brtl_test::end_of_run_line(),
            " => Error writing file " + (home_ / ".gavotte_dir").string() + ": No space left on device\n");
}

// A binary map that cannot be made (its folder missing) is said in a box
// and is the run's write fault.
TEST_F(GavotteTest, ABinaryMapThatCannotBeMadeIsTheRunsFault) {
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(Write_Binary_Map("no_such_folder/nacl.bin"));
  ASSERT_TRUE(brtl::units::write_fault().has_value());
  EXPECT_NE(brtl::units::write_fault_message().find("no_such_folder/nacl.bin"), std::string::npos)
      << brtl::units::write_fault_message();
  brtl::units::clear_write_fault();
}

// A map file converted on a full disk (every file limited to 4 KB, as the
// sweep's small file system, or the binary map's name a link to a full
// device of the test's own): the box says why, the run's write fault names
// the map, the old map stays whole and no work file is left beside it.
// (The atom block's failed write stopped the program with a line on
// standard error only, leaving an empty work file.)
TEST_F(GavotteTest, AMapConvertedOnAFullDiskIsSaidInABox) {
  namespace fs = std::filesystem;
  struct Restore {
    brtl::StopHandler h;
    ~Restore() { brtl::set_stop_handler(h); }
  } restore{brtl::set_stop_handler(brtl::throwing_stop_handler)};
  fs::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  const bool device = brtl_test::make_full_device("full");
  for (const bool on_device : {false, true}) {
    SCOPED_TRACE(on_device ? "a full device" : "a full disk");
    if (on_device && !device) GTEST_SKIP() << "no device node can be made here";
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    gavotte::shell = gavotte::Shell_State{};
    fs::remove("nacl.bin");
    if (on_device)
      fs::create_symlink("full", "nacl.bin");
    else
      gavotte_test::write_text("nacl.bin", "the old map\n");
    kit::test::queue_answer(kit::test::Answer::OK);
    command(40024);  // Quit
    int status = -1;
    if (on_device)
      status = run({"gavotte", "nacl.map"});
    else
      ASSERT_TRUE(brtl_test::under_file_size_limit(4096, [&] { status = run({"gavotte", "nacl.map"}); }));
    EXPECT_EQ(status, 0);  // the status 1 comes from the write fault at the end
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Writing the Binary File: nacl.bin");
    EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file nacl.bin");
    EXPECT_EQ(brtl::units::end_status(0), 1);
    if (on_device)
      EXPECT_TRUE(fs::is_character_file("full"));
    else
      EXPECT_EQ(gavotte_test::read_text("nacl.bin"), "the old map\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"home", "nacl.bin", "nacl.map"};
    if (device) expected.insert(expected.begin(), "full");
    EXPECT_EQ(names, expected);
    brtl::units::clear_write_fault();
  }
}

TEST_F(GavotteTest, TheLauncherFolderComesBeforeTheFolderFile) {
  std::filesystem::create_directories(home_ / ".qxz");
  std::filesystem::create_directories("there");
  gavotte_test::write_text(home_ / ".gavotte_dir", std::filesystem::absolute("there").string() + "\n");
  gavotte_test::write_text(home_ / ".qxz" / "tjqx.set", "! launcher\n  LastDirectory =    \n");
  const auto here = std::filesystem::current_path();
  Keep_Work_Folder();
  EXPECT_EQ(std::filesystem::current_path(), here);  // blank value: nothing changes
  std::filesystem::remove(home_ / ".qxz" / "tjqx.set");
  Keep_Work_Folder();
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::absolute(here / "there"));
  std::filesystem::current_path(here);
}

}  // namespace

namespace {

TEST_F(GavotteTest, LevelsInSigmaUnitsAndUserColoursFromTheStoredOnes) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  // Levels dialog: Colours..., choose "Use Set User" (OK keeps the dialog),
  // Cancel; then 10 levels from 1 to 5 sigma.
  kit::test::queue_dialog(114, {}, 1243);
  kit::test::queue_dialog(112, {{1242, "1"}}, 1);
  kit::test::queue_dialog(112, {}, 2);
  kit::test::queue_dialog(114, {{1088, "10"}, {1180, "1"}, {1089, "1"}, {1090, "5"}}, 1);
  kit::test::queue_dialog(114, {}, 2);  // reopened: shows 1 and 5 again
  command(40047);
  command(40047);
  command(40033);
  command(40024);
  kit::test::queue_answer(kit::test::Answer::No);  // save the settings?
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  EXPECT_EQ(palette.scheme, 3);
  EXPECT_TRUE(palette.user_set);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(palette.user[static_cast<std::size_t>(k)], Scheme_Colour(1, k + 1));
  EXPECT_TRUE(shell.settings_changed_mark);
  EXPECT_EQ(view.n_levels, 10);
  EXPECT_TRUE(view.sigma_units);
  EXPECT_NEAR(view.sig_min, 1 * map.sigma, 1e-5f);
  EXPECT_NEAR(view.sig_max, 5 * map.sigma, 1e-5f);
  std::vector<std::string> shown;
  for (const auto& l : kit::test::transcript_lines())
    if (l.rfind("dialog 114", 0) == 0) shown.push_back(l);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_NE(shown.back().find("1089=\"1"), std::string::npos) << shown.back();
  EXPECT_NE(shown.back().find("1090=\"5"), std::string::npos) << shown.back();
  EXPECT_EQ(boxes().back(), "Do you want to save the present settings?");
}

}  // namespace

namespace {

// Settings saved at the end of a run that cannot be written (their name
// taken by a folder): the box says so before the window goes, and the run
// ends with status 1 naming the file; the folder stays.
TEST_F(GavotteTest, SettingsThatCannotBeWrittenAreSaidInABox) {
  namespace fs = std::filesystem;
  fs::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  const fs::path set = home_ / ".qxz" / "gavotte.set";
  fs::create_directories(set);
  // The colours chosen anew (Use Set User), then Quit and save them.
  kit::test::queue_dialog(114, {}, 1243);
  kit::test::queue_dialog(112, {{1242, "1"}}, 1);
  kit::test::queue_dialog(112, {}, 2);
  kit::test::queue_dialog(114, {}, 1);
  command(40047);
  command(40033);  // leaves the map
  command(40024);
  kit::test::queue_answer(kit::test::Answer::Yes);  // save the settings?
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);  // the status 1 comes from the write fault at the end
  ASSERT_TRUE(shell.settings_changed_mark);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "The settings file " + set.string() + " cannot be written (Is a directory)");
  EXPECT_NE(brtl::units::write_fault_message().find(set.string()), std::string::npos) << brtl::units::write_fault_message();
  EXPECT_EQ(brtl::units::end_status(0), 1);
  EXPECT_TRUE(fs::is_directory(set));
  brtl::units::clear_write_fault();
}

TEST_F(GavotteTest, HelpOpensTheHtmlPageThroughTheStoredBrowser) {
  shell.suite_folder = "/suite";
  Show_Help();
  StandIn standin;  // a browser stand-in: any program on PATH records its arguments
  std::filesystem::copy_file("standin/fennet", "standin/mybrowser");
  shell.browser = "mybrowser";
  Show_Help();
  const auto help = transcript_with("help file=");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_NE(help[0].find("/suite/Html/fennet.html"), std::string::npos) << help[0];
  const auto started = transcript_with("command argv=");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("[\"mybrowser\", \"/suite/Html/fennet.html\"]"), std::string::npos) << started[0];
  shell.suite_folder.clear();
  Show_Help();  // a blank suite folder: nothing
  EXPECT_EQ(transcript_with("help file=").size(), 1u);
}

}  // namespace

namespace {

TEST_F(GavotteTest, TheListingIsFoundByFennetsNameAndShownInItsWindow) {
  kit::WindowOpen({.title = "Gavotte Program"});
  gavotte_test::write_text("a.b.fout", " Fennet listing\n");
  shell.control_name = "a.b.inp";
  Show_Listing();
  EXPECT_EQ(shell.listing_name, "a.b.fout");
  ASSERT_GT(shell.listing_window, 0);
  EXPECT_NE(kit::test::editor_text(shell.listing_window).find("Fennet listing"), std::string::npos);
  EXPECT_EQ(transcript_with("title=\"View of calculations\"").size(), 1u);
  // Without a listing of either name the dialog is offered.
  shell.control_name = "none.inp";
  kit::test::queue_file("");
  Show_Listing();
  EXPECT_EQ(transcript_with("title=\"Load Output Fourier File\"").size(), 1u);
}

}  // namespace

namespace {

// The user's choice of a map-window command, taken when the program asks for
// its next message and nothing else is waiting.
void act(int id) {
  kit::WIN_MESSAGE m;
  m.value1 = id;
  kit::test::user_action(kit::MenuSelect, m);
}

using Pixels = std::vector<std::array<int, 2>>;

// The user moves the pointer in the map window: once the program waits with
// the pointer read-out on, `where` picks pixels of the picture the window
// shows, and each becomes a move as a window reports one (its pixel and the
// kit's world units there), through the kit's filter of messages.
struct PointerMoves {
  std::function<Pixels(const draw::Image&)> where;
  Pixels at;  // the pixels the pointer went to
  QTimer timer;

  explicit PointerMoves(std::function<Pixels(const draw::Image&)> w) : where(std::move(w)) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
    timer.start();
  }
  void look() {
    if (!view.pointer) return;
    timer.stop();
    at = where(draw::window_image(0));
    for (const auto& [x, y] : at) {
      kit::WIN_MESSAGE m;
      m.win = 0;
      m.x = x;
      m.y = y;
      draw::window_pixels_to_units(0, static_cast<float>(x), static_cast<float>(y), m.world_x, m.world_y);
      kit::test::post_message(kit::MouseMove, m);
    }
  }
};

// The peaks as the picture shows them: the middle of each patch of the
// highest contour band drawn.
struct DrawnPeaks {
  int band = -1;         // level (0-based) of the band found
  float band_level = 0;  // the level below it: a patch a few pixels wide may
                         // fall below its own band

  Pixels operator()(const draw::Image& pic) {
    const int w = pic.width, h = pic.height;
    for (int k = view.n_levels - 1; k >= 1 && band < 0; --k)
      for (std::size_t p = 0; p < pic.pixels.size() && band < 0; ++p)
        if (static_cast<int>(pic.pixels[p]) == palette.colour[static_cast<std::size_t>(k)]) band = k;
    if (band < 0) return {};
    band_level = view.levels[static_cast<std::size_t>(band - 1)];
    const int colour = palette.colour[static_cast<std::size_t>(band)];
    std::vector<char> seen(pic.pixels.size(), 0);
    Pixels out;
    for (int y0 = 0; y0 < h; ++y0)
      for (int x0 = 0; x0 < w; ++x0) {
        const std::size_t i0 = static_cast<std::size_t>(y0) * w + x0;
        if (seen[i0] || static_cast<int>(pic.pixels[i0]) != colour) continue;
        // One patch: the pixels of the band joined to this one.
        Pixels todo{{x0, y0}};
        seen[i0] = 1;
        double sx = 0, sy = 0;
        long n = 0;
        while (!todo.empty()) {
          const auto [x, y] = todo.back();
          todo.pop_back();
          sx += x, sy += y, ++n;
          for (const auto& [dx, dy] : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= w || v >= h) continue;
            const std::size_t j = static_cast<std::size_t>(v) * w + u;
            if (!seen[j] && static_cast<int>(pic.pixels[j]) == colour) {
              seen[j] = 1;
              todo.push_back({u, v});
            }
          }
        }
        if (n < 4) continue;  // a stray pixel along a contour
        out.push_back({static_cast<int>(std::lround(sx / n)), static_cast<int>(std::lround(sy / n))});
      }
    return out;
  }
};

// The read-outs shown in the status bar: X, Y, Z and the density.
std::vector<std::array<float, 4>> read_outs() {
  std::vector<std::array<float, 4>> out;
  for (const auto& e : kit::test::transcript()) {
    if (e.kind != kit::test::Entry::Kind::StatusText || e.id != 1) continue;
    std::array<float, 4> r{};
    if (std::sscanf(e.text.c_str(), " X: %f Y: %f Z: %f Density: %f", &r[0], &r[1], &r[2], &r[3]) == 4)
      out.push_back(r);
  }
  return out;
}

}  // namespace

namespace {

// A point of the plane typed as other than three numbers stays at the
// origin, as before, and is said (it was taken so without a word); a point
// left blank is the origin without a word.
TEST_F(GavotteTest, APlanePointThatIsNotThreeNumbersIsSaid) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  const struct {
    std::string p1, box;
  } cases[] = {
      {"0.5 0.5abc 0", "P1: '0.5 0.5abc 0' is not three numbers; the point (0, 0, 0) is taken"},
      {"0.5 0 0 1", "P1: '0.5 0 0 1' is not three numbers; the point (0, 0, 0) is taken"},
      {"0.5 0", "P1: '0.5 0' is not three numbers; the point (0, 0, 0) is taken"},
      {"", ""},
      {"0 0 0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p1);
    kit::test::reset();
    if (!c.box.empty()) kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(101, {{1095, c.p1}, {1096, "0.5 0.5 0"}, {1097, "0 0 0.5"}}, 1);
    act(40038);
    act(40033);
    act(40024);
    EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
    EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_TRUE(view.plane);  // through the origin, (1/2, 1/2, 0) and (0, 0, 1/2)
  }
}

// The pointer read-out on a plane through three points: the pointer's place
// in the plane frame is shown as fractional coordinates; outside the
// plane's window the plane's label comes back.  The places are found in the
// picture: the frame drawn round the plane's window (its longest white
// columns and rows) spans the window's plane coordinates.
TEST_F(GavotteTest, PointerReadOutOnAPlaneShowsFractionalCoordinates) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  kit::test::queue_dialog(101, {{1095, "0 0 0"}, {1096, "0.5 0.5 0"}, {1097, "0 0 0.5"}}, 1);
  act(40038);
  act(40030);
  act(40033);
  act(40024);
  const float half = 0.5f * std::sqrt(2.0f) * 5.64f;  // (1/2, 1/2, 0) on the plane x = y
  float per_pixel = 0;                                // plane units of a pixel
  PointerMoves pointer([&](const draw::Image& pic) -> Pixels {
    std::vector<int> cols(static_cast<std::size_t>(pic.width)), rows(static_cast<std::size_t>(pic.height));
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) {
        const draw::Rgb c = pic.at(x, y);
        if (draw::red_of(c) > 200 && draw::green_of(c) > 200 && draw::blue_of(c) > 200) ++cols[x], ++rows[y];
      }
    auto edges = [](const std::vector<int>& n) {
      const int top = *std::max_element(n.begin(), n.end());
      int first = -1, last = -1;
      for (int i = 0; i < static_cast<int>(n.size()); ++i)
        if (top > 20 && n[static_cast<std::size_t>(i)] >= top / 2) {
          if (first < 0) first = i;
          last = i;
        }
      return std::array<int, 2>{first, last};
    };
    const auto across = edges(cols), down = edges(rows);
    const int left = across[0], right = across[1], top = down[0], bottom = down[1];
    if (left < 0 || top < 0 || right <= left || bottom <= top) return {};
    per_pixel = (view.xp1 - view.xp0) / static_cast<float>(right - left);
    auto pixel = [&](float h, float v) {
      return std::array<int, 2>{
          static_cast<int>(std::lround(left + (h - view.xp0) / (view.xp1 - view.xp0) * (right - left))),
          static_cast<int>(std::lround(bottom - (v - view.yp0) / (view.yp1 - view.yp0) * (bottom - top)))};
    };
    return {pixel(0, 0), pixel(0, half), {std::max(left - 20, 0), std::max(top - 20, 0)}};
  });
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  ASSERT_TRUE(view.plane);
  ASSERT_EQ(pointer.at.size(), 3u) << "no frame found";
  ASSERT_GT(per_pixel, 0);
  const auto shown = read_outs();
  ASSERT_EQ(shown.size(), 2u);
  // Two pixels either way in the plane are this much in cell fractions.
  const float tol = 2 * per_pixel / 5.64f + 5e-4f;
  const std::array<float, 3> want[2] = {{0, 0, 0}, {0.5f, 0.5f, 0}};
  for (int i = 0; i < 2; ++i)
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(shown[i][d], want[i][d], tol) << i << " " << d;
  // The density shown is the section's value there.
  for (int i = 0; i < 2; ++i) {
    float lo = 1e30f, hi = -1e30f;
    for (float dh : {-2 * per_pixel, 0.0f, 2 * per_pixel})
      for (float dv : {-2 * per_pixel, 0.0f, 2 * per_pixel}) {
        const float s = Section_Value_At(dh, (i == 0 ? 0 : half) + dv);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
      }
    EXPECT_GE(shown[i][3], lo - 1e-3f) << i;
    EXPECT_LE(shown[i][3], hi + 1e-3f) << i;
  }
  const auto lines = kit::test::transcript_lines();
  std::vector<std::string> status;
  for (const auto& l : lines)
    if (l.rfind("status window=0 part=1 ", 0) == 0) status.push_back(l);
  const auto second = std::find_if(status.begin(), status.end(),
                                   [](const std::string& l) { return l.find("Density:") != std::string::npos; });
  ASSERT_NE(second, status.end());
  const auto label = std::find_if(second + 1, status.end(), [](const std::string& l) {
    return l.find("Density:") == std::string::npos && l.find("Plane ") != std::string::npos;
  });
  EXPECT_NE(label, status.end());
}

}  // namespace

namespace {

// A drag in the 3-D view as the user makes it while the map window runs:
// the press, the moves and the release pass the kit's filter as the
// program has switched it at that moment, and the held left button turns
// the view (one degree of azimuth and 0.75 of elevation per move).
TEST_F(GavotteTest, ALeftDragTurnsThe3DView) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  auto act = [](int itype, int button, float x, float y) {
    kit::WIN_MESSAGE m;
    m.value1 = button;
    m.world_x = x;
    m.world_y = y;
    kit::test::user_action(itype, m);
  };
  command(40075);
  act(kit::MouseButDown, 1, 0.2f, 0.2f);
  act(kit::MouseMove, 1, 0.3f, 0.3f);
  act(kit::MouseMove, 1, 0.4f, 0.4f);
  act(kit::MouseButUp, 1, 0.4f, 0.4f);
  act(kit::MouseMove, 0, 0.5f, 0.5f);  // no button held: no turn
  act(kit::MenuSelect, 40033, 0, 0);
  act(kit::MenuSelect, 40024, 0, 0);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  EXPECT_EQ(view.mode, 3);
  EXPECT_FLOAT_EQ(view.azimuth, -88.0f);
  EXPECT_FLOAT_EQ(view.elevation, 24.0f);
}

}  // namespace

namespace {

// The structure factors of one Fe at 0.2 0.3 0.1 in P 1 21/c 1 (a 5, b 6,
// c 7 A, beta 110) from the library, written as a reflection file that
// fennet reads (h k l Fo Fc phase), with the control file of the job.
void write_iron_job() {
  namespace SF = BRTL_Structure_Factors;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({5, 6, 7}, {90, 110, 90}, cell);
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/c 1", g);
  ASSERT_EQ(g.Multiplicity, 4);
  SF::ATOM_TYPE fe;
  fe.Label = "Fe1";
  fe.Chem_Symbol = "Fe";
  fe.Scat_Symbol = "Fe";
  fe.Coords = {0.2f, 0.3f, 0.1f};
  fe.Occ = 1.0f;
  fe.Biso = 0.5f;
  SF::ATOM_LIST_TYPE atoms;
  atoms.Atoms = {fe};
  atoms.Atom_Count = 1;
  SF::REFLECTION_LIST_TYPE refl;
  BRTL_Reflections_Utilities::hkl_uni_refllist(cell, g, true, 0.0f, 0.7f, "s", 20000, refl);
  ASSERT_GT(refl.NRef, 100);
  SF::Init_Form_Factor_Tables(refl, atoms, g, "XRA", 1.5406f);
  ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
  SF::Structure_Factors(atoms, g, refl, "XRA", 1.5406f);
  ASSERT_FALSE(SF::err_sfac) << SF::err_sfac_mess.tstr();
  std::string fou;
  for (int i = 0; i < refl.NRef; ++i) {
    const auto& r = refl.Ref[static_cast<std::size_t>(i)];
    fou += brtl::fmt::format_line("(3i4,2f12.4,f10.3)", {r.H[0], r.H[1], r.H[2], r.Fcalc, r.Fcalc, r.Phase}) + "\n";
  }
  gavotte_test::write_text("fe.fou", fou);
  gavotte_test::write_text("fe.inp",
                           "title Fe in P 1 21/c 1\ncell 5 6 7 90 110 90\nspgr P 1 21/c 1\nfour fobs\n"
                           "grid 32 32 32\nfile fou fe.fou\nfile bin\nend\n");
}

}  // namespace

namespace {

// The pointer on the peak drawn in a layer, an oblique face and a plane
// through three points reads the map: the coordinates of the iron (or of a
// symmetry equivalent, or a lattice translation of one) within a grid step,
// and a density that the map holds within a grid step of them and that lies
// in the band drawn there.
TEST_F(GavotteTest, ThePointerOnTheDrawnPeakReadsTheMapThere) {
  write_iron_job();
  // The program finds the real fennet first on the path, until the test ends.
  struct Path {
    std::string old;
    Path() {
      const char* p = std::getenv("PATH");
      old = p ? p : "";
      setenv("PATH", (std::string(FENNET_DIR) + ":" + old).c_str(), 1);
    }
    ~Path() { setenv("PATH", old.c_str(), 1); }
  } path;
  struct View {
    const char* name;
    std::vector<int> commands;  // after Fill Contour 2D, before the pointer
    bool plane;
  };
  std::vector<int> oblique{40034, 40034};  // along y: z across, x up
  for (int i = 0; i < 10; ++i) oblique.push_back(40036);  // layer 11, y = 10/32
  const View views[] = {
      {"layer Z 4", {40036, 40036, 40036}, false},
      {"oblique x-z face, layer Y 11", oblique, false},
      {"plane through three points", {40038}, true},
  };
  const std::array<std::array<float, 3>, 4> iron = {
      {{0.2f, 0.3f, 0.1f}, {-0.2f, 0.8f, 0.4f}, {-0.2f, -0.3f, -0.1f}, {0.2f, 0.2f, 0.6f}}};
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    if (v.plane)
      kit::test::queue_dialog(101, {{1095, "0.2 0.3 0.1"}, {1096, "0.7 0.3 0.1"}, {1097, "0.2 0.3 0.6"}}, 1);
    act(40074);
    for (int id : v.commands) act(id);
    act(40030);
    act(40033);
    act(40024);
    DrawnPeaks peaks;
    PointerMoves pointer([&](const draw::Image& pic) { return view.mode == 2 ? peaks(pic) : Pixels{}; });
    ASSERT_EQ(run({"gavotte", "fe.inp"}), 0);
    ASSERT_TRUE(boxes().empty()) << boxes()[0];
    ASSERT_EQ(input.grid, (std::array<int, 3>{32, 32, 32}));
    EXPECT_EQ(view.plane, v.plane);
    ASSERT_GE(peaks.band, 10) << "no high band drawn";
    ASSERT_FALSE(pointer.at.empty());
    const auto shown = read_outs();
    ASSERT_EQ(shown.size(), pointer.at.size());
    const int n = 32;
    auto rho = [&](int i, int j, int k) {
      auto wrap = [&](int q) { return ((q % n) + n) % n; };
      return map.density[static_cast<std::size_t>(wrap(i) + n * (wrap(j) + n * wrap(k)))];
    };
    for (std::size_t s = 0; s < shown.size(); ++s) {
      const auto& r = shown[s];
      SCOPED_TRACE(brtl::fmt::format_line("(a,i5,i5,a,3f8.3,f10.3)",
                                          {"pixel", pointer.at[s][0], pointer.at[s][1], " read", r[0], r[1], r[2], r[3]}));
      bool near = false;
      for (const auto& f : iron) {
        bool all = true;
        for (int d = 0; d < 3; ++d) {
          const float off = r[d] - f[d];
          all = all && std::fabs(off - std::round(off)) <= 1.0f / n;
        }
        near = near || all;
      }
      EXPECT_TRUE(near) << "not at the iron or an equivalent";
      // The map's values within a grid step of the place read.
      float lo = 1e30f, hi = -1e30f;
      const int c[3] = {static_cast<int>(std::floor(r[0] * n)), static_cast<int>(std::floor(r[1] * n)),
                        static_cast<int>(std::floor(r[2] * n))};
      for (int i = c[0] - 1; i <= c[0] + 2; ++i)
        for (int j = c[1] - 1; j <= c[1] + 2; ++j)
          for (int k = c[2] - 1; k <= c[2] + 2; ++k) {
            lo = std::min(lo, rho(i, j, k));
            hi = std::max(hi, rho(i, j, k));
          }
      // Room for the three decimals shown and for single precision.
      const float slack = 0.0015f * (map.rho_max - map.rho_min);
      EXPECT_GE(r[3], lo - slack);
      EXPECT_LE(r[3], hi + slack);
      EXPECT_GE(r[3], peaks.band_level - slack) << "below the bands drawn there";
    }
  }
}

}  // namespace

namespace {

// A map named on the command line, binary or text, given as a folder, a
// FIFO no one writes into, or (a text map) a file with a NUL byte, as a
// user starts the program: a box names the file as what it is, and a FIFO
// is never waited for.
TEST(GavotteStart, AMapThatIsNoFileOrNoTextIsToldWithItsName) {
  const brtl_test::RunTimeLimit limit;
  std::filesystem::create_directories("home");
  setenv("HOME", std::filesystem::absolute("home").c_str(), 1);
  const std::string map = brtl_test::read_file(gavotte_test::data("nacl.map"));
  for (const char* name : {"x.bin", "x.map"})
    for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
      if (k == brtl_test::NotAFile::nul && std::string(name) == "x.bin") continue;  // a binary map holds NULs
      SCOPED_TRACE(std::string(name) + " " + brtl_test::kind_name(k));
      ASSERT_TRUE(brtl_test::place_input(k, name, map.substr(0, map.find('\n', 250) + 1)));
      const auto r = brtl_test::run_windowed(GAVOTTE_EXE, {name}, {"answer OK", "answer OK", "command 40007", "answer OK"});
      std::error_code ec;
      std::filesystem::remove_all(name, ec);
      std::string boxes;
      for (const std::string& l : r.transcript)
        if (l.rfind("box ", 0) == 0) boxes += l + "\n";
      EXPECT_NE(boxes.find(name), std::string::npos) << boxes;
      EXPECT_NE(boxes.find(brtl_test::refusal_words(k)), std::string::npos) << boxes;
      // A folder or FIFO is refused before anything is read: the window goes
      // on and the user's Exit ends the run as usual.  A NUL byte met while
      // reading is the run's input fault: status 1 at the end.
      if (k == brtl_test::NotAFile::nul) EXPECT_EQ(r.status, 1);
    }
}

}  // namespace

namespace {

// The windows and the dialogs as they stand on a screen of 1024 x 768
// (offscreen; on a display also with QT_FONT_DPI=120, and on 800 x 600),
// each dialog opened as the user opens it: those of the map window (the
// limits, the plane, the layers, the levels with their colours and styles)
// and then the editor and About of the main window; each on the screen
// with the window behind it, every field within reach, every text whole.
TEST_F(GavotteTest, TheWindowsAndTheirDialogsAreWholeOnTheScreen) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  kit::test::use_small_screen();
  kit::test::check_dialogs_when_shown();
  for (const auto& [cmd, dialog] : {std::pair{40035, 110}, {40038, 101}, {40048, 108}}) {
    kit::test::queue_dialog(dialog, {}, 2);
    command(cmd);
  }
  kit::test::queue_dialog(114, {}, 1243);  // the levels, then their colours
  kit::test::queue_dialog(112, {}, 2);
  kit::test::queue_dialog(114, {}, 1244);  // then their styles
  kit::test::queue_dialog(117, {}, 2);
  kit::test::queue_dialog(114, {}, 2);
  command(40047);
  command(40033);  // back to the main window
  kit::test::queue_dialog(116, {}, 2);
  command(40010);
  // The editor takes the messages queued while it is open: what the user
  // does after it comes once it is closed.
  for (const int cmd : {40016, 40024}) {
    kit::WIN_MESSAGE m;
    m.value1 = cmd;
    kit::test::user_action(kit::MenuSelect, m);
  }
  kit::test::queue_dialog(113, {}, 1);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(shown.dialogs, (std::vector<int>{110, 101, 108, 114, 112, 114, 117, 114, 116, 113}));
  // The editor's work folder (field 1078) is as long as its path is.
  std::erase_if(shown.overflows, [](const kit::test::TextOverflow& o) { return o.where == "dialog 102 field 1078"; });
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  // Each registered dialog (the run's box among them) in its window as its
  // table makes it.
  const kit::test::ShownDialogChecks each = kit::test::show_each_dialog();
  EXPECT_NE(std::find(each.dialogs.begin(), each.dialogs.end(), 107), each.dialogs.end());
  EXPECT_EQ(kit::test::describe(each.overflows), "");
  kit::test::set_screen_size(0, 0);
}

// The listing's window, of fennet's listing or of one the user chose, is
// read-only: its File menu and tool bar have Save As and Close and no
// Save; Ctrl+S writes nothing and closing it asks nothing.
TEST_F(GavotteTest, TheListingHasTheFileMenuWithoutSave) {
  kit::WindowOpen({.title = "Gavotte Program"});
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    gavotte_test::write_text(chosen ? "b.out" : "a.fout", " Fennet listing\n");
    shell.control_name = chosen ? "none.inp" : "a.inp";
    if (chosen) kit::test::queue_file((std::filesystem::current_path() / "b.out").string());
    Show_Listing();
    const int h = shell.listing_window;
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit::test::menu_text(h, kit::EditSaveAsCommand), "Save &As...");
    EXPECT_EQ(kit::test::menu_text(h, kit::EditCloseCommand), "&Close");
    EXPECT_EQ(kit::test::menu_text(h, kit::EditSaveCommand), "");
    EXPECT_TRUE(kit::test::toolbar_button(h, 1, kit::EditSaveAsCommand).found);
    EXPECT_FALSE(kit::test::toolbar_button(h, 1, kit::EditSaveCommand).found);
    kit::test::type_into_editor(h, "typed\n");
    kit::test::press_keys(h, "Ctrl+S");
    // The user's turn, then the close through the frame.
    kit::WIN_MESSAGE m;
    int itype = 0;
    for (int i = 0; i < 20; ++i) kit::WMessagePeek(itype, m);
    kit::test::close_by_frame(h);
    for (int i = 0; i < 20; ++i) kit::WMessagePeek(itype, m);
    EXPECT_EQ(gavotte_test::read_text(chosen ? "b.out" : "a.fout"), " Fennet listing\n");
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(kit::WindowHandleOpen(h));
  }
}

}  // namespace

namespace {

// Prn prints without a dialog on the printer chosen last in the run (the
// printer dialog of Print File), else on the system's default: under test
// the page goes to a PDF of the print folder, and the transcript names the
// printer it was meant for.
TEST_F(GavotteTest, PrnPrintsOnThePrinterChosenLastElseTheDefault) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  gavotte_test::write_text("notes.out", "a listing to print\n");
  std::filesystem::create_directory("prints");
  kit::test::set_print_folder("prints");
  command(40040);  // Prn in the map window: no printer chosen yet
  command(40033);
  kit::test::queue_file("notes.out");
  kit::test::queue_printer("office");
  command(40028);  // Print File, on the printer "office"
  command(40022);  // the map again
  command(40040);
  command(40033);
  command(40024);
  EXPECT_EQ(run({"gavotte", "nacl.map"}), 0);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0]);
  std::vector<std::string> prints;
  for (const auto& l : transcript_with("print file=\"nacl.prn\""))
    prints.push_back(l.substr(l.find(" printer=")));
  EXPECT_EQ(prints, (std::vector<std::string>{" printer=\"(default)\"", " printer=\"office\""}));
  EXPECT_EQ(gavotte_test::read_text("prints/nacl.prn.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
