// The input files of the indexing and search programs as the user makes
// them: the menu command, each dialog answered item by item, the questions
// answered Yes or No, and the file checked line by line against the layout.
#include <unistd.h>

#include <cmath>
#include <functional>

#include <regex>

#include "brtl_kit_test_util.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "calculations/peak_search.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "readers/results.h"
#include "runs/runs.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
using brtl_test::kit_box_texts;
using brtl_test::kit_commands;
using vireo_test::printf_line;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace vi = vireo::indexing;
namespace runs = vireo::runs;
namespace fs = std::filesystem;

// The item dialogs of this file are all queued under this id. A command with two dialogs, such as
// 415, takes its answers in the order they were queued.
constexpr int item_dialog = 29900;

using Fields = std::vector<std::pair<int, std::string>>;

// Spells out the long runs of blanks in the expected lines, where the number of columns is part of
// the layout being checked.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Gives each test one loaded pattern in slot 1 and helpers that put a peak list in slot 2. A test
// fills a list, queues the answers, and then sends the command, which runs its dialogs to the end
// before it returns. What is compared afterwards is the written file, the boxes, the started
// commands and the values kept in the namespaces.
class Indexing : public vireo_test::ReaderStore {
 protected:
  // The values below live at namespace scope and outlast a test. Several dialogs propose again
  // what was typed before, so without this reset the defaults a test expects would depend on the
  // tests run before it.
  void SetUp() override {
    ReaderStore::SetUp();
    // The files are named without a folder and so land in the current one. The old folder is
    // remembered for TearDown().
    old_ = fs::current_path();
    fs::current_path(dir_);
    vi::tilwen_module = {};
    vi::ostrum_module = {};
    vi::pelkin_values = {};
    vi::pelkin_first_opening = true;
    vi::marlow_spacing_choice = 0;
    vi::mcmaille_zero_shift = vi::garganey_zero_shift = 0;
    vi::dialog_ok = 0;
    vp::peak_list_on = pl::auto_search_on = false;
    vp::peak_base_level = 0;
    vireo::calculations::doublet_search = 1;
    vp::x_space = 1;
    vp::constant_wavelength = true;
    vp::nb_result_patterns = 0;
    vp::help_files = false;
    rd::prf_title = rd::prf_spgr = rd::prf_cell = "";
    vp::last_profile_file.clear();
    pl::nb_selected_points = 0;
    pl::position_pic.clear(), pl::intensite_pic.clear(), pl::background_pic.clear();
    pl::select_point_X.clear(), pl::select_point_Y.clear();
    pl::plot_title = "Quartz at 300 K";
    // Programs that start and end at once.
    vp::settings.prog_edit = "true -e";
    // Each program gets its own flag, so a recorded command such as "true -p" shows which setting
    // it came from.
    vp::settings.prog_pelkin = "true -p";
    vp::settings.prog_marlow = "true -m";
    runs::pelkin_input_file.clear(), runs::marlow_input_file.clear(), runs::garganey_input_file.clear();
    runs::tilwen_input_file.clear();
    load_pattern("quartz.old.dat", 1.5406f);
  }
  void TearDown() override {
    // The current folder belongs to the whole process. It is put back before the base class ends
    // the test, so that no clean-up runs while the process still stands in the test folder.
    fs::current_path(old_);
    ReaderStore::TearDown();
  }

  // Sets slot 1 as the one loaded pattern, with a point count but no point values. It also puts
  // pattern_count back to 1, so a test that calls it after filling slot 2 has to set the count to
  // 2 again.
  void load_pattern(const std::string& name, float wave) {
    vp::pattern_count = 1;
    vp::data_file[0].name = path(name);
    vp::data_file[0].code = 1;
    vp::Jqx_format[0] = 10;
    rd::longueur_d_onde[0] = wave;
    vp::selected_pattern = 1;
    vp::plotted_count = 1;
    vp::nombre_de_points[0] = 2;
  }
  // 10.03125 and 2.5 are exact in binary, so a position prints without rounding at five decimals:
  // pos(1) is 12.53125. The intensities, multiples of 100.25, are exact as well.
  static float pos(int i) { return 10.03125f + 2.5f * static_cast<float>(i); }
  static float inten(int i) { return 100.25f * static_cast<float>(i); }
  // Slot and point are both counted from 1, while the per-slot arrays such as nombre_de_points
  // start at 0: slot 2 goes with nombre_de_points[1].
  static void set_x(int slot, int i, float x, float y) {
    vp::X[rd::at(slot, i)] = x;
    vp::Y[rd::at(slot, i)] = y;
  }
  // The automatic peak list of n peaks in slot 2.
  static void automatic_list(int n) {
    // Fills the three peak vectors and slot 2 with the same positions and intensities. The
    // background of 7.5 exists in the vectors alone, so a third column in a file shows that they
    // were its source.
    vp::pattern_count = 2;
    vp::nombre_de_points[1] = n;
    for (int i = 1; i <= n; ++i) {
      pl::position_pic.push_back(pos(i));
      pl::intensite_pic.push_back(inten(i));
      pl::background_pic.push_back(7.5f);
      set_x(2, i, pos(i), inten(i));
    }
    pl::auto_search_on = true;
    pl::nb_selected_points = n;
  }
  // Points picked with the mouse in slot 2, the mode ended, not saved.
  static void picked_points(int n) {
    // The points are appended, so a second call in one test leaves the earlier ones in front. They
    // hold the same values for the same index, which keeps the first n points right.
    vp::pattern_count = 2;
    vp::nombre_de_points[1] = n;
    vp::data_file[1].title = "selected_points";
    for (int i = 1; i <= n; ++i) {
      set_x(2, i, pos(i), inten(i));
      pl::select_point_X.push_back(pos(i));
      pl::select_point_Y.push_back(inten(i));
    }
    pl::nb_selected_points = n;
  }
  // A list kept in the slot after the loaded pattern, its mode off.
  static void kept_list(int n) {
    // The count stays at 1 although slot 2 is filled: the list lies behind the loaded pattern
    // without being counted as one. The vectors of picked points are left as they are.
    vp::pattern_count = 1;
    vp::nombre_de_points[1] = n;
    for (int i = 1; i <= n; ++i) set_x(2, i, pos(i), inten(i));
    pl::auto_search_on = false;
    vp::data_file[1].title = "selected_points";
    pl::nb_selected_points = n;
  }
  // A file's lines with the date of its second line masked.
  std::vector<std::string> file_lines(const std::string& name) const {
    // Just the second line is masked, and just when the date has exactly this shape, two blanks
    // before "at" included. A date in another form stays as it is and fails the comparison.
    auto lines = read_lines(path(name));
    if (lines.size() > 1)
      lines[1] = std::regex_replace(lines[1], std::regex(R"(\d\d-\d\d-\d{4}  at \d\d:\d\d:\d\d)"),
                                    "DD-MM-YYYY  at HH:MM:SS");
    return lines;
  }
  // Queues the answers for message boxes in advance. With 0 it queues nothing, which the refusal
  // cases without a box rely on.
  static void ok(int boxes = 1) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
  }
  // The titles of the boxes that report a file not written; each box says
  // the system's reason and that nothing was saved.
  static std::vector<std::string> failure_titles() {
    // Matches the full text of the box, so a failure box with another wording or another system
    // reason is not collected. The two reasons are a folder that does not exist and a name already
    // taken by a folder.
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box &&
          (e.text == " ! The file cannot be created or written (No such file or directory): nothing has been saved !" ||
           e.text == " ! The file cannot be created or written (Is a directory): nothing has been saved !"))
        r.push_back(e.title);
    return r;
  }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

  fs::path old_;
};

// ---- dichotomy indexing (command 411) ----

TEST_F(Indexing, PelkinFileFromPickedPointsWithTheDefaults) {
  // More points are picked than the 20 lines proposed for indexing: N is written as 20 and yet all
  // 25 positions are listed.
  picked_points(25);
  // Button 51 accepts this dialog and 52 cancels it. The answers that follow are queued in the
  // order they are asked for: OK for the box about the new file, No to editing, No to running.
  kit::test::queue_dialog(item_dialog, {}, 51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(411);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  std::vector<std::string> want = {
      "# Input file for WPELKIN06 (created by Vireo)",
      "# created by Vireo: DD-MM-YYYY  at HH:MM:SS",
      "! DATA FILE: quartz.old.dat",
      "! INSTRM: 10",
      "! WAVE:   1.54060  1.54060  1.0",
      " Quartz at 300 K",
      "  20   2   1   0   0   0   0   0" + blanks(22) + "! N,ITYPE,JC,JT,JH,JO,JM,JTR ",
      "  25.0  25.0  25.0      0.0   2500.0  90.0 125.0" + blanks(6) + "! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX",
      printf_line(" %8.5f %8.3f %8.3f %8.3f", 1.5406f, 0.0, 0.0, 0.0) + blanks(18) + "! WAVE,POIMOL,DENS,DELDEN",
      "    0.030   10.000   0   0   1   0   1" + blanks(16) +
          "! EPS, FOM, N_IMP, ZERO_search, ZERO_refinement, PK06_option, ISUP"};
  for (int i = 1; i <= 25; ++i) want.push_back(printf_line("  %15.5f  %15.5f", pos(i), inten(i)));
  // Compares the file line by line, so a missing, extra or shifted line fails, as does a changed
  // comment at the end of a line.
  EXPECT_EQ(file_lines("quartz.old.pkn"), want);
  EXPECT_EQ(runs::pelkin_input_file, "quartz.old.pkn");
  EXPECT_EQ(vi::dialog_ok, 1);
  EXPECT_EQ(kit_box_texts(), (std::vector<std::string>{"quartz.old.pkn file has been created", "Edit PELKIN06 input file ?",
                                                       "Run PELKIN06 ?"}));
  EXPECT_TRUE(kit_commands().empty());
  // The questions have an empty title and Yes/No buttons.
  EXPECT_NE(lines_with("box ")[1].find("title=\"\""), std::string::npos) << lines_with("box ")[1];
}

// Changes many items at once, with the peaks of the automatic search as the source. It then opens
// the dialog a second time to see what was remembered.
TEST_F(Indexing, PelkinAutomaticPeaksMoDoubletAndTypedValues) {
  automatic_list(3);
  vireo::calculations::doublet_search = 3;
  vp::x_space = 2;  // no spacing button preselected: the remembered ITYPE (0) is written
  load_pattern("quartz", 1.5406f);
  // load_pattern() has just set the count to 1, and the list in slot 2 has to be counted again.
  vp::pattern_count = 2;
  kit::test::queue_dialog(item_dialog,
                          {{2, ""}, {4, "3"}, {11, "1"}, {15, "1"}, {31, "100000"}, {36, "60.08"}, {47, "2"},
                           {48, "1"}, {49, "0"}, {50, "1"}},
                          51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(411);
  const auto lines = file_lines("quartz.pkn");
  // Ten header lines and three peaks. The size is asserted first because the checks below index
  // into the list.
  ASSERT_EQ(lines.size(), 13u);
  // The doublet choice 3 decides this comment line alone: the wavelength line of the job, checked
  // below, still holds the pattern's 1.5406.
  EXPECT_EQ(lines[4], "! WAVE:   0.70926  0.71354   0.5");
  EXPECT_EQ(lines[5], "  PELKIN input parameters:");
  EXPECT_EQ(lines[6], "   3   0   1   0   0   0   1   0" + blanks(22) + "! N,ITYPE,JC,JT,JH,JO,JM,JTR ");
  EXPECT_EQ(lines[7].substr(0, 48), "  25.0  25.0  25.0      0.0 100000.0  90.0 125.0");
  EXPECT_EQ(lines[8].substr(0, 36), printf_line(" %8.5f %8.3f %8.3f %8.3f", 1.5406f, 60.08f, 0.0, 0.0));
  // Items 47 to 50 were given as 2, 1, 0 and 1 and follow EPS and FOM in that order.
  EXPECT_EQ(lines[9].substr(0, 38), "    0.030   10.000   2   1   0   1   2");
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(lines[9 + static_cast<std::size_t>(i)], printf_line("  %15.5f  %15.5f  %15.5f", pos(i), inten(i), 7.5f));
  // The typed values are proposed again; the boxes and buttons are not.
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  // The transcript holds both openings, and the second entry shows what was proposed again. Item
  // 47 keeps its typed 2, while items 48 to 50 are back at 0, 1 and 0.
  const auto shown = lines_with("dialog 29900");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].find("31=\"100000\""), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("47=\"2\" 48=\"0\" 49=\"1\" 50=\"0\""), std::string::npos) << shown[1];
}

// A volume too wide for its column of the job (past any volume the indexer
// takes) would be written as asterisks: the job is not written, the file
// of before stays whole, a box says so and the run ends with status 1.
TEST_F(Indexing, PelkinJobWithAValueTooWideForItsColumnIsNotWritten) {
  // The typed 100000000 is written with one decimal and takes 11 characters, where the field holds
  // 8. The 100000 of the test before, written as 100000.0, just fits.
  automatic_list(3);
  load_pattern("quartz", 1.5406f);
  // An older job of the same name is planted, to show that the refusal comes before the old file
  // is emptied or replaced.
  brtl_test::write_file(path("quartz.pkn"), "the job of before\n");
  // The write fault is remembered for the whole process. It is cleared before the run, so that the
  // message read below is this run's, and again at the end, so that later tests do not inherit it.
  brtl::units::clear_write_fault();
  kit::test::queue_dialog(item_dialog, {{31, "100000000"}}, 51);
  ok();
  vireo::rw_control(411);
  EXPECT_EQ(brtl_test::read_file(path("quartz.pkn")), "the job of before\n");
  const std::vector<std::string> boxes = kit_box_texts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().find("cannot be created or written"), std::string::npos) << boxes.back();
  EXPECT_NE(brtl::units::write_fault_message().find("quartz.pkn, line 8, item 5: a number too wide for its field (********)"),
            std::string::npos)
      << brtl::units::write_fault_message();
  // The fault turns a status of 0 into 1: a caller of the program learns of the unwritten job even
  // if the program otherwise ends normally.
  EXPECT_EQ(brtl::units::end_status(0), 1);
  brtl::units::clear_write_fault();
}

// The setting "true -e" is split into words and the full path of the file follows as one argument.
// The editor comes first and the program second, as the questions are asked.
TEST_F(Indexing, PelkinEditsAndRunsTheFileByArgumentVectors) {
  picked_points(5);
  kit::test::queue_dialog(item_dialog, {}, 51);
  ok();
  kit::test::queue_answer(Answer::Yes);
  kit::test::queue_answer(Answer::Yes);
  vireo::rw_control(411);
  const std::string file = path("quartz.old.pkn");
  EXPECT_EQ(kit_commands(), (std::vector<std::vector<std::string>>{{"true", "-e", file}, {"true", "-p", file}}));
}

// The settings' windowed names start the suite's console programs, each
// in a terminal of its own (its questions would meet the end of the input
// and its output go to this program's otherwise), from the file dialog
// (411, 412) as from the Run commands (923, 924).
TEST_F(Indexing, TheIndexingProgramsOfTheSettingsStartInATerminal) {
  // The destructor puts the path back however the test ends, also when one of the ASSERT lines
  // below leaves the function early.
  struct KeptPath {
    std::string value = std::getenv("PATH") ? std::getenv("PATH") : "";
    ~KeptPath() { setenv("PATH", value.c_str(), 1); }
  } kept_path;
  const fs::path bin = fs::current_path() / "bin";
  fs::create_directories(bin);
  // With this folder alone on the path, these are the programs that can be found. The scripts name
  // /bin/sh in full and use just the shell's own exit, so they run without any other folder.
  for (const char* name : {"xterm", "pelkin06", "marlow90"}) {
    std::ofstream(bin / name) << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  setenv("PATH", bin.string().c_str(), 1);
  // The leading W, in either case, does not reach the command: "Wpelkin06" starts pelkin06 and
  // "wmarlow90" starts marlow90.
  vp::settings.prog_pelkin = "Wpelkin06";
  vp::settings.prog_marlow = "wmarlow90";
  // Checked first, because the expected vectors below are built on this prefix; a different
  // terminal would otherwise show up as four wrong commands.
  const std::vector<std::string> term = brtl::sys::terminal_prefix();
  ASSERT_EQ(term, (std::vector<std::string>{"xterm", "-e"}));
  picked_points(5);
  kit::test::queue_dialog(item_dialog, {}, 51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::Yes);
  vireo::rw_control(411);
  kit::test::queue_dialog(item_dialog, {}, 22);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::Yes);
  vireo::rw_control(412);
  // The Run commands ask for their file. They are given the files that 411 and 412 have just
  // written, so both ways have to give the same vectors.
  kit::test::queue_file(path("quartz.old.pkn"));
  vireo::rw_control(923);
  kit::test::queue_file(path("quartz.old.inp"));
  vireo::rw_control(924);
  const std::vector<std::string> pelkin = {"xterm", "-e", "pelkin06", path("quartz.old.pkn")};
  const std::vector<std::string> marlow = {"xterm", "-e", "marlow90", path("quartz.old.inp")};
  EXPECT_EQ(kit_commands(), (std::vector<std::vector<std::string>>{pelkin, marlow, pelkin, marlow}));
  for (const auto& b : kit_box_texts()) EXPECT_EQ(b.find("Cannot start"), std::string::npos) << b;
}

// Failures end the dialog without a file; Cancel asks nothing.
TEST_F(Indexing, PelkinRefusalsWriteNoFile) {
  // Each row holds the typed items, the button pressed and the boxes expected. The number of boxes
  // also decides how many OK answers are queued, so an unexpected or missing box upsets the count
  // of pending answers.
  struct Case {
    const char* what;
    Fields fields;
    int press;
    std::vector<std::string> boxes;
  };
  // The sign of the impurity count does not matter, as -3 against 3 peaks is refused like 3 would
  // be. N typed as 0 meets the proposed impurity count of 0, so the two are equal again and the
  // same box appears.
  const std::string impurity = "! Number of impurity lines = Number of peaks !";
  const Case cases[] = {
      {"N_IMP -3 with N 3", {{4, "3"}, {47, "-3"}}, 51, {impurity}},
      {"N typed as 0", {{4, "0"}}, 51, {impurity}},
      {"a box that is no number", {{21, "abc"}}, 51, {}},
      {"an empty box", {{45, ""}}, 51, {}},
      {"an integer box with a real", {{47, "1.5"}}, 51, {}},
      {"Cancel", {}, 52, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::test::clear_transcript();
    picked_points(5);
    kit::test::queue_dialog(item_dialog, c.fields, c.press);
    ok(static_cast<int>(c.boxes.size()));
    vireo::rw_control(411);
    // An answer left over would mean that a box was expected and not shown, and it would then be
    // taken by the next case.
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_FALSE(exists("quartz.pkn"));
    EXPECT_EQ(vi::dialog_ok, 0);
    EXPECT_EQ(kit_box_texts(), c.boxes);
  }
}

// Checks three limits: the replacement of a wavelength that was not set, the title cut to its
// field, and N held to the number of points picked.
TEST_F(Indexing, PelkinLinesAndWavelengthLimits) {
  picked_points(25);
  rd::longueur_d_onde[0] = 0;
  // A wavelength never set shows 1.540598 and keeps it, even after Cancel.
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
  // More lines than picked are cut to the picked count.
  kit::test::queue_dialog(item_dialog, {{2, std::string(70, 'p')}, {4, "30"}, {34, "1.2"}}, 51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(411);
  const auto lines = file_lines("quartz.old.pkn");
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[5], " " + std::string(64, 'p'));  // the title is cut to its 64 characters
  // N is 25, and the 2 after it is the ITYPE preselected while the pattern is shown with x_space
  // 1.
  EXPECT_EQ(lines[6].substr(0, 8), "  25   2");
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.2f);
}

// With the help files on, the guide is shown beside the dialog: closed
// after Cancel and after a written file, left open after a failed read.
TEST_F(Indexing, PelkinGuideWindow) {
  // The guide is looked for in the docs folder below vireo_folder, so the file and the folder
  // setting have to be in place before the dialog opens.
  fs::create_directories(dir_ / "docs");
  write("docs/wpelkin04.ins", "PELKIN guide\n");
  vp::vireo_folder = dir_.string();
  vp::help_files = true;
  picked_points(5);
  kit::test::queue_dialog(item_dialog, {{21, "abc"}}, 51);
  vireo::rw_control(411);
  // The window stays after the failed read. The Cancel of the next opening then has to close it,
  // so this check also prepares the next one.
  EXPECT_TRUE(realwin::window_exists(pl::pelkin_guide_window));
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  EXPECT_FALSE(realwin::window_exists(pl::pelkin_guide_window));
  kit::test::queue_dialog(item_dialog, {}, 51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(411);
  EXPECT_TRUE(exists("quartz.old.pkn"));
  EXPECT_FALSE(realwin::window_exists(pl::pelkin_guide_window));
}

// A file that cannot be made is reported by name, never announced.
TEST_F(Indexing, UncreatableFilesAreReportedByName) {
  // Folders are made under the four output names. Opening a folder for writing fails whatever the
  // user's rights are, which makes this failure reliable even for an administrator.
  picked_points(25);
  for (const char* f : {"quartz.old.pkn", "quartz.old.inp", "quartz.old_mcmy.dat", "quartz.old.garganey"})
    fs::create_directory(dir_ / f);
  // One OK for each of the four commands. No answers are queued for the edit and run questions: a
  // file that was not made leads to neither.
  ok(4);
  kit::test::queue_dialog(item_dialog, {}, 51);
  vireo::rw_control(411);
  kit::test::queue_dialog(item_dialog, {}, 22);
  vireo::rw_control(412);
  kit::test::queue_dialog(item_dialog, {}, 8);
  vireo::rw_control(414);
  kit::test::queue_dialog(item_dialog, {}, 8);
  vireo::rw_control(413);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_EQ(failure_titles(), (std::vector<std::string>{"Vireo message: ERROR in file quartz.old.pkn",
                                                        "Vireo message: ERROR in file quartz.old.inp",
                                                        "Vireo message: ERROR in file quartz.old_mcmy.dat",
                                                        "Vireo message: ERROR in file quartz.old.garganey"}));
  // The state after a failure is that of a dialog not accepted, and the file names that the Run
  // commands would propose stay empty.
  EXPECT_EQ(vi::dialog_ok, 0);
  EXPECT_TRUE(runs::pelkin_input_file.empty());
  EXPECT_TRUE(runs::marlow_input_file.empty());
}

// ---- trial-and-error indexing (command 412) ----

TEST_F(Indexing, MarlowFileWithTheDefaults) {
  // The doublet choice 2 gives the second wavelength 1.54439 with a ratio of 0.5 in the comment
  // line. The peaks again carry their background as a third column.
  automatic_list(2);
  vireo::calculations::doublet_search = 2;
  kit::test::queue_dialog(item_dialog, {}, 22);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(412);
  std::vector<std::string> want = {"! DATA FILE: quartz.old.dat", "! INSTRM: 10", "! WAVE:   1.54060  1.54439   0.5",
                                   " Quartz at 300 K"};
  for (int i = 1; i <= 2; ++i) want.push_back(printf_line("  %15.5f  %15.5f  %15.5f", pos(i), inten(i), 7.5f));
  for (const char* l : {" ", "  CHOICE=3,", "  WAVE= 1.54060,", "  MONO=125.00,", "  VOL=  1500.,", "  CEM=  20.,",
                        "  MERIT=  10.,", "  END*"})
    want.push_back(l);
  // This layout has no line with a date, so the lines are compared as they are, without the mask
  // of file_lines().
  EXPECT_EQ(read_lines(path("quartz.old.inp")), want);
  EXPECT_EQ(runs::marlow_input_file, "quartz.old.inp");
  EXPECT_EQ(kit_box_texts(), (std::vector<std::string>{"quartz.old.inp file has been created",
                                                       "Edit WMARLOW90 input file ?", "Run WMARLOW90 ?"}));
}

// The list is empty but the count is set to 1, which gets the command past its test for selected
// peaks. The file is then written with its header and parameters and no positions.
TEST_F(Indexing, MarlowOptionalLinesChoiceAndEmptyList) {
  kept_list(0);
  pl::nb_selected_points = 1;
  vp::x_space = 2;
  load_pattern("quartz", 1.5406f);
  // Typing -4 and 0 in items 13 and 21 leaves out the MONO and MERIT lines that the defaults
  // write. The emptied title gives the default heading.
  kit::test::queue_dialog(item_dialog, {{2, ""}, {11, "0"}, {13, "-4"}, {21, "0"}}, 22);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::Yes);
  vireo::rw_control(412);
  EXPECT_EQ(read_lines(path("quartz.inp")),
            (std::vector<std::string>{"! DATA FILE: quartz", "! INSTRM: 10", "! WAVE:   1.54060  1.54060  1.0",
                                      "  MARLOW input parameters:", " ", "  CHOICE=0,", "  WAVE= 1.54060,",
                                      "  VOL=  1500.,", "  CEM=  20.,", "  END*"}));
  EXPECT_EQ(kit_commands(), (std::vector<std::vector<std::string>>{{"true", "-m", path("quartz.inp")}}));
}

// The items are read one after the other and take effect as they are read. The wavelength 0.5 in
// item 16 is therefore stored before the "x" in item 18 ends the reading, and stays although no
// file is written.
TEST_F(Indexing, MarlowStopsAtTheFirstBoxThatIsNoNumber) {
  picked_points(3);
  rd::longueur_d_onde[0] = 0.001f;  // below 0.01: the Cu value at opening
  kit::test::queue_dialog(item_dialog, {{16, "0.5"}, {18, "x"}}, 22);
  vireo::rw_control(412);
  EXPECT_FALSE(exists("quartz.old.inp"));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 0.5f);
  EXPECT_TRUE(kit_box_texts().empty());
  // Cancel: nothing written, the wavelength of the opening kept.
  rd::longueur_d_onde[0] = 0.0f;
  // Cancel writes no file, yet the wavelength replaced at the opening stays: the 0 has become
  // 1.540598.
  kit::test::queue_dialog(item_dialog, {}, 23);
  vireo::rw_control(412);
  EXPECT_FALSE(exists("quartz.old.inp"));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
}

// ---- McMaille (command 414) and Garganey (command 413) ----

TEST_F(Indexing, McMailleFileAndItsWavelength) {
  // Twenty peaks are the fewest that this command accepts.
  automatic_list(20);
  kit::test::queue_dialog(item_dialog, {}, 8);
  ok();
  vireo::rw_control(414);
  std::vector<std::string> want = {"Quartz at 300 K", "! Wavelength, zeropoint and NGRID (NGRID=3: black box mode)",
                                   "  1.540600   0.000  3", "! List of 2theta positions, intensity (min.=20)"};
  for (int i = 1; i <= 20; ++i) want.push_back(printf_line("  %12.5f  %12.5f", pos(i), inten(i)));
  EXPECT_EQ(read_lines(path("quartz.old_mcmy.dat")), want);
  EXPECT_EQ(kit_box_texts(), (std::vector<std::string>{"quartz.old_mcmy.dat file has been created"}));
  // Mode off: the kept slot with intensity 100; a wavelength of 0 is
  // written as the Cu value and kept; a negative zero shift keeps its sign.
  kit::test::clear_transcript();
  // The peak vectors still hold the automatic list, but its mode is now off, so the positions have
  // to come from slot 2. The intensities there are not used: each line gets 100.0.
  kept_list(20);
  load_pattern("quartz", 1.5406f);
  kit::test::queue_dialog(item_dialog, {{2, ""}, {5, "0"}, {7, "-0.012"}}, 8);
  ok();
  vireo::rw_control(414);
  const auto lines = read_lines(path("quartz_mcmy.dat"));
  // Four header lines and twenty positions.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], " McMaille input parameters:");
  EXPECT_EQ(lines[2], "  1.540598  -0.012  3");
  EXPECT_EQ(lines[4], printf_line("%15.5f   100.0", pos(1)));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
  EXPECT_FLOAT_EQ(vi::mcmaille_zero_shift, -0.012f);
}

TEST_F(Indexing, GarganeyFileControlLineAndKeptZeroShift) {
  picked_points(20);
  // Only the last extension is taken off: "sample.run2.dat" becomes "sample.run2.garganey", with
  // the inner dot kept.
  load_pattern("sample.run2.dat", 1.5406f);
  vp::pattern_count = 2;
  kit::test::queue_dialog(item_dialog, {{7, "0.05"}}, 8);
  ok();
  vireo::rw_control(413);
  // The typed zero shift of 0.05 opens the third line. The positions follow without intensities.
  std::vector<std::string> want = {"NAME= Quartz at 300 K", "00 4 0 0 0 3.00 4.50   1.54060 000 3 6 6 6 0",
                                   "   0.05000   4.00000  14.00000   0.00000"};
  for (int i = 1; i <= 20; ++i) want.push_back(printf_line("%15.5f", pos(i)));
  // The blank after 0.0 belongs to the expected line, since whole lines are compared.
  want.push_back("0.0 ");
  want.push_back("END");
  EXPECT_EQ(read_lines(path("sample.run2.garganey")), want);
  EXPECT_EQ(runs::garganey_input_file, "sample.run2.garganey");
  EXPECT_EQ(kit_box_texts(), (std::vector<std::string>{"sample.run2.garganey file has been created"}));
  // The zero shift is proposed again; a wavelength of 0 gives the line "9";
  // an empty title the default.
  kit::test::queue_dialog(item_dialog, {{2, ""}, {5, "0"}}, 8);
  ok();
  vireo::rw_control(413);
  // The transcript was not cleared since the first opening, so the last entry is the one that
  // shows the proposed shift.
  EXPECT_NE(lines_with("dialog 29900").back().find("7=\"0.05\""), std::string::npos);
  const auto lines = read_lines(path("sample.run2.garganey"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "NAME=  Garganey input parameters:");
  EXPECT_EQ(lines[1], "9");
  // A wavelength that reads changes the pattern even when the zero shift fails.
  kit::test::queue_dialog(item_dialog, {{5, "1.1"}, {7, "?"}}, 8);
  // The file of the run before is removed, so that its absence below speaks for this run.
  fs::remove(dir_ / "sample.run2.garganey");
  vireo::rw_control(413);
  EXPECT_FALSE(exists("sample.run2.garganey"));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.1f);
}

// Points still being picked (their mode on) are taken from the list's
// slot, never beyond the list.
TEST_F(Indexing, PointsOfAModeStillOnComeFromTheirSlot) {
  // The vectors are cut to 5 points while slot 2 and the count still hold 20. Reading 20 points
  // from the vectors would run past their end, so a full list of 20 shows that the slot was read.
  picked_points(20);
  pl::select_point_X.resize(5);
  pl::select_point_Y.resize(5);
  kit::test::queue_dialog(item_dialog, {}, 8);
  ok();
  vireo::rw_control(414);
  const auto lines = read_lines(path("quartz.old_mcmy.dat"));
  ASSERT_EQ(lines.size(), 24u);
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(lines[3 + static_cast<std::size_t>(i)], printf_line("  %12.5f  %12.5f", pos(i), inten(i)));
}

// The list that the automatic peak search leaves on screen is the one the
// propagation-vector file lists.
TEST_F(Indexing, OstrumFromARealPeakSearch) {
  // Takes the list from the real search instead of a helper, so that the search and the file
  // writer are checked against each other: what one leaves in the peak vectors is what the other
  // lists.
  const float centres[] = {25.0f, 35.0f, 45.0f};
  vp::nombre_de_points[0] = 2001;
  for (int i = 1; i <= 2001; ++i) {
    // 2001 points in steps of 0.02 run from 20 to 60, the range searched below.
    const float xv = 20.0f + 0.02f * static_cast<float>(i - 1);
    float yv = 100.0f;
    // Three Gaussian peaks of height 800 on a level of 100. The 0.04 is the square of a full width
    // of 0.2: at 0.1 from a centre the exponent is -ln 2 and the peak has half its height, so ten
    // steps span it.
    for (float c : centres) yv += 800.0f * std::exp(-4.0f * std::log(2.0f) * (xv - c) * (xv - c) / 0.04f);
    set_x(1, i, xv, yv);
  }
  vp::trace_pattern[0] = true;
  pl::x_grad_first = 20.0f, pl::x_grad_last = 60.0f;
  pl::current_pattern = 1;
  // Answers the box that the search itself shows; it has to be queued before the search starts.
  ok();
  pl::auto_search_on = true;
  vireo::calculations::automatic_search();
  // Both sizes are asserted before the loop indexes the vectors and the centres.
  ASSERT_EQ(pl::position_pic.size(), 3u);
  ASSERT_EQ(pl::nb_selected_points, 3);
  kit::test::clear_transcript();
  kit::test::queue_dialog(item_dialog, {{14, "1.5406"}}, 19);
  kit::test::queue_file(path("search.sat"));
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(416);
  const auto lines = read_lines(path("search.sat"));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[12], "2THETA_LIST     3");
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(lines[13 + k], printf_line("%15.5f%15.5f%15.5f", pl::position_pic[k], pl::intensite_pic[k],
                                         pl::background_pic[k]));
    // A found position may lie one step of the scan from the true centre.
    EXPECT_NEAR(pl::position_pic[k], centres[k], 0.02f);
  }
}

// The tests of the dispatcher before each dialog.
TEST_F(Indexing, CommandsRefusedBeforeTheirDialog) {
  struct Case {
    int id;
    int picked;
    int x_space;
    const char* box;
  };
  // The rows also show the order of the tests. Garganey with no peak gets the general message and
  // with 19 the one about 20 peaks. McMaille with 25 peaks passes the count, so its refusal is due
  // to the displayed unit alone.
  const Case cases[] = {
      {411, 0, 1, "!No selected peaks !"},
      {412, 0, 1, "!No selected peaks !"},
      {413, 0, 1, "!No selected peaks !"},
      {413, 19, 1, "!20 selected peaks are necessary to run Garganey!"},
      {414, 0, 1, "!No selected peaks !"},
      {414, 25, 2, "! Data have to be displayed in 2theta!"},
      {414, 19, 1, "!20 selected peaks are necessary to run McMaille!"},
      {415, 0, 1, "!No selected points !"},
      {416, 0, 1, "!No selected points !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    kit::test::clear_transcript();
    // Just the count is set and no list is filled, since these commands are to stop before they
    // read one.
    pl::nb_selected_points = c.picked;
    vp::x_space = c.x_space;
    ok();
    vireo::rw_control(c.id);
    EXPECT_EQ(kit_box_texts(), std::vector<std::string>{c.box});
    EXPECT_TRUE(lines_with("dialog ").empty());
  }
}

// Command 411 keeps the background file of the current folder beside the
// data file.
TEST_F(Indexing, PelkinCommandCopiesTheBackgroundFile) {
  write("background.xy", "10 1\n20 2\n");
  picked_points(3);
  // The dialog is cancelled, so the copy does not depend on an indexing file being written.
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  EXPECT_EQ(read_lines(path("quartz.old_background.xy")), (std::vector<std::string>{"10 1", "20 2"}));
}

// ---- superstructure-cell search (command 415) ----

TEST_F(Indexing, TilwenCommensurateFileAndNobsLimitedToThePoints) {
  // Button 35 leads from the cell dialog to the second dialog, whose item numbers start afresh:
  // item 22 is the cell length a in the first and delta_A in the second, and item 32 goes from
  // gamma to delta_GAMMA.
  picked_points(3);
  kit::test::queue_dialog(item_dialog,
                          {{2, "Tb2O3 superstructure"}, {5, "10"}, {7, ""}, {9, ""}, {22, "5.1"}, {24, "5.2"},
                           {26, "6.3"}, {28, "90"}, {30, "90"}, {32, "120"}},
                          35);
  kit::test::queue_dialog(item_dialog, {{11, "100"}, {15, "1"}, {22, "0.05"}, {32, "-0.5"}}, 33);
  // The name of the file is asked for last, after both dialogs, so its answer is queued behind
  // theirs.
  kit::test::queue_file(path("tb.sat"));
  ok();
  vireo::rw_control(415);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  std::vector<std::string> want = {
      "Tb2O3 superstructure",
      "! Nobser  TOL  Nsol  Idat(=1 2th,=2 1/d)  Ind(1=tri,2=mon,3=orth)   K_VT",
      printf_line(" %4d %7.3f %3d%s%1d%s%1d%s%1d", 3, 0.03, 5, blanks(7).c_str(), 1, blanks(22).c_str(), 1,
                  blanks(21).c_str(), 0),
      "!    a          b         c         alpha       beta      gamma   Wavelength",
      printf_line(" %9.5f  %9.5f  %9.5f  %9.5f  %9.5f  %9.5f  %8.5f", 5.1f, 5.2f, 6.3f, 90.0, 90.0, 120.0, 1.5406f),
      "! 2*theta (deg.)"};
  // NOBS was typed as 10 with 3 points picked, so 3 is written and three positions follow. With
  // items 7 and 9 emptied, the same line still carries 0.03 and 5.
  for (int i = 1; i <= 3; ++i) want.push_back(printf_line("%9.5f", pos(i)));
  for (const std::string& l :
       {std::string("!     IAmax   IBmax   ICmax"), printf_line("     %3d     %3d     %3d", 5, 5, 5),
        std::string("!     NTRIALS  CSYSTEM"), printf_line("     %4d     %4d", 100, 3),
        std::string("! delta_A  delta_B  delta_C  delta_ALFA  delta_BETA  delta_GAMMA"),
        printf_line("  %7.4f  %7.4f  %7.4f     %7.4f     %7.4f     %7.4f", 0.05f, 0.0, 0.0, 0.0, 0.0, -0.5)})
    want.push_back(l);
  EXPECT_EQ(read_lines(path("tb.sat")), want);
  // Guards the expected line itself: its fields and the runs of 7, 22 and 21 blanks add up to 70
  // characters.
  EXPECT_EQ(want[2].size(), 70u);
  EXPECT_EQ(kit_box_texts(), (std::vector<std::string>{"tb.sat has been created"}));
  // The folder of the chosen file becomes the working folder, with a slash at its end.
  EXPECT_EQ(vp::working_folder, dir_.string() + "/");
  EXPECT_EQ(vi::tilwen_module.NOBS, 3);
}

TEST_F(Indexing, TilwenIncommensurateConditionsAndRanges) {
  // Item 19 of the first dialog selects the incommensurate search, whose second dialog is accepted
  // with button 46 instead of 33.
  picked_points(2);
  vp::x_space = 2;  // no IDAT button: the first use keeps 0, so the list is 1/d
  const Fields cell = {{22, "4"}, {24, "4"}, {26, "4"}, {28, "90"}, {30, "90"}, {32, "90"}, {19, "1"}};
  kit::test::queue_dialog(item_dialog, cell, 35);
  kit::test::queue_dialog(item_dialog, {{10, "2"}, {21, "1"}, {25, "0.3"}}, 46);
  kit::test::queue_file(path("inc"));
  ok();
  vireo::rw_control(415);
  auto lines = read_lines(path("inc"));
  // Six header lines, two positions and six lines of conditions. The ranges and divisions are left
  // out, which makes the second file below four lines longer.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "! 1/d (A-1)");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
            (std::vector<std::string>{"!     Lattice_Type   Harmonics", printf_line("%10s%2d%10s%2d", "", 1, "", 2),
                                      "!  axe,x=y,z=0,y=z,x=0,x=z,y=0, Conditions", "   1 0 1 0 0 0 0 0",
                                      "! R_admis (max. value)", "   0.000"}));
  EXPECT_FLOAT_EQ(vi::tilwen_module.Kx_min, 0.0f);  // not read without ICOND
  // With ICOND the ranges and divisions are read (a bad limit is 0, an
  // empty division 1) and written.
  kit::test::queue_dialog(item_dialog, cell, 35);
  // A limit that is no number does not stop this dialog, unlike a bad value in the cell dialog: it
  // is written as 0 and the file is made.
  kit::test::queue_dialog(item_dialog,
                          {{5, "1"}, {14, "1"}, {16, "1"}, {22, "1"}, {25, "0.1"}, {31, "x"}, {38, "10"}, {40, ""},
                           {45, "0.25"}},
                          46);
  kit::test::queue_file(path("inc.sat"));
  ok();
  vireo::rw_control(415);
  lines = read_lines(path("inc.sat"));
  ASSERT_EQ(lines.size(), 18u);
  // Starts one line further than the comparison above, as the heading of the lattice type and
  // harmonics was checked there.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()),
            (std::vector<std::string>{printf_line("%10s%2d%10s%2d", "", 2, "", 2),
                                      "!  axe,x=y,z=0,y=z,x=0,x=z,y=0, Conditions", "   2 1 0 0 0 0 0 1",
                                      "! Kx_min  Kx_max      Ky_min  Ky_max      Kz_min  Kz_max",
                                      printf_line("%8.2f%8.2f    %8.2f%8.2f    %8.2f%8.2f", 0.1f, 0.0, 0.0, 1.0,
                                                  0.0, 1.0),
                                      "!    ndiv_a  ndiv_b  ndiv_c", printf_line("    %4d    %4d    %4d", 10, 1, 0),
                                      "! R_admis (max. value)", "   0.250"}));
}

TEST_F(Indexing, TilwenRefusalsAndCancels) {
  // In three of the four rows the length a is a valid 4, and the module's a is still 0 afterwards.
  // The cell is stored once all its values have passed, so a refusal leaves no half-changed cell.
  struct Case {
    const char* what;
    Fields fields;
    const char* box;
  };
  const Case cases[] = {
      {"a cell length of 0", {{22, "0"}}, "! Erroneous A parameter value !"},
      {"a negative angle", {{32, "-90"}}, "! Erroneous Gamma parameter value !"},
      {"a text that is no number", {{28, "ninety"}}, "! Erroneous Alfa parameter value !"},
      {"an empty wavelength", {{34, ""}}, "! Erroneous Wavelength value !"},
  };
  picked_points(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::test::clear_transcript();
    Fields f = {{2, "kept title"}, {22, "4"}, {24, "4"}, {26, "4"}, {28, "90"}, {30, "90"}, {32, "90"}};
    // The case's items are added behind the valid ones. For an item given twice the later text
    // counts, so one row changes a single value and leaves the rest good.
    f.insert(f.end(), c.fields.begin(), c.fields.end());
    kit::test::queue_dialog(item_dialog, f, 35);
    ok();
    vireo::rw_control(415);
    EXPECT_EQ(kit_box_texts(), std::vector<std::string>{c.box});
    // The refusal comes before the second dialog and before a file name is asked for.
    EXPECT_TRUE(lines_with("file ").empty());
    EXPECT_EQ(vi::tilwen_module.tilwen_title, "kept title");  // read before the cell
    EXPECT_FLOAT_EQ(vi::tilwen_module.a, 0.0f);              // the cell is not
  }
  // Cancel in each dialog, then in the file dialog: no file, no message.
  const Fields cell = {{22, "4"}, {24, "4"}, {26, "4"}, {28, "90"}, {30, "90"}, {32, "90"}};
  kit::test::clear_transcript();
  kit::test::queue_dialog(item_dialog, cell, 36);
  vireo::rw_control(415);
  kit::test::queue_dialog(item_dialog, cell, 35);
  kit::test::queue_dialog(item_dialog, {}, 34);
  vireo::rw_control(415);
  kit::test::queue_dialog(item_dialog, cell, 35);
  kit::test::queue_dialog(item_dialog, {}, 33);
  // An empty name stands for a file dialog that was cancelled.
  kit::test::queue_file("");
  vireo::rw_control(415);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  EXPECT_TRUE(kit_box_texts().empty());
  // Checks the whole folder instead of one name, which works because this test and its set-up put
  // nothing there.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A long title is cut to its 80 characters; a file that cannot be made is
// reported by name and not announced.
TEST_F(Indexing, TilwenLongTitleAndUncreatableFile) {
  picked_points(1);
  const std::string title(100, 't');
  const Fields cell = {{2, title}, {22, "4"}, {24, "4"}, {26, "4"}, {28, "90"}, {30, "90"}, {32, "90"}};
  kit::test::queue_dialog(item_dialog, cell, 35);
  kit::test::queue_dialog(item_dialog, {}, 33);
  kit::test::queue_file(path("t.sat"));
  ok();
  vireo::rw_control(415);
  EXPECT_EQ(read_lines(path("t.sat")).front(), std::string(80, 't'));
  kit::test::clear_transcript();
  kit::test::queue_dialog(item_dialog, cell, 35);
  kit::test::queue_dialog(item_dialog, {}, 33);
  // The folder does not exist, so the system's reason is a missing file or directory, the other of
  // the two texts that failure_titles() accepts.
  kit::test::queue_file(path("no_folder/t.sat"));
  ok();
  vireo::rw_control(415);
  EXPECT_EQ(failure_titles(), std::vector<std::string>{"Vireo message: ERROR in file " + path("no_folder/t.sat")});
  // The failure box is the single one: no box announces the file as created.
  EXPECT_EQ(kit_box_texts().size(), 1u);
}

// ---- propagation-vector search (command 416) ----

TEST_F(Indexing, OstrumFileFromTheProfileAndThePeakList) {
  rd::prf_title = "Ho2BaNiO5 at 2K";
  rd::prf_spgr = "I m m m";
  rd::prf_cell = "3.76 5.73 11.27 90 90 90";
  vp::last_profile_file = "/data/hbn.prf";
  // The base level is added back to intensity and background alike. The first peak is written as
  // 100.25 + 50 = 150.25 over 7.5 + 50 = 57.5.
  vp::peak_base_level = 50;
  automatic_list(3);
  kit::test::queue_dialog(item_dialog, {{14, "1.5406"}}, 19);
  kit::test::queue_file(path("hbn.sat"));
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::Yes);
  ok();  // the kit's box when the program cannot be started
  vireo::rw_control(416);
  const auto shown = lines_with("dialog 29900");
  ASSERT_EQ(shown.size(), 1u);
  // The title, space group and cell come from the profile, and the tolerance, ranges and divisions
  // are the dialog's own defaults.
  EXPECT_NE(shown[0].find("2=\"Ho2BaNiO5 at 2K\" 4=\"I m m m\" 6=\"3.76 5.73 11.27 90 90 90\" 8=\"0.3\" "
                          "10=\"0.0  0.5   0.0  "
                          "0.5   0.0  0.5\" 12=\"100  100  100\""),
            std::string::npos)
      << shown[0];
  std::vector<std::string> want = {"! Input file for Ostrum (Vireo)",
                                   "! created by Vireo: DD-MM-YYYY  at HH:MM:SS",
                                   "! PRF data file : /data/hbn.prf",
                                   "TITLE Ho2BaNiO5 at 2K",
                                   "SPGR  I m m m",
                                   "CELL  3.76 5.73 11.27 90 90 90",
                                   "SHORT-OUTPUT",
                                   "K_COMMENSURATE",
                                   "CWTOL 1.5406    0.3",
                                   "K_RANGE 0.0  0.5   0.0  0.5   0.0  0.5",
                                   "K_DIV   100  100  100",
                                   "! peak_position  peak_intensity  peak_background",
                                   "2THETA_LIST     3"};
  for (int i = 1; i <= 3; ++i)
    want.push_back(printf_line("%15.5f%15.5f%15.5f", pos(i), 50.0f + inten(i), 57.5));
  EXPECT_EQ(file_lines("hbn.sat"), want);
  const auto boxes = kit_box_texts();
  // A fourth box appears only if the program cannot be started, which depends on the machine. At
  // least three are therefore asked for, and the first three compared.
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(boxes.begin(), boxes.begin() + 3),
            (std::vector<std::string>{"hbn.sat has been created", "Edit Ostrum input file ?", "Run Ostrum ?"}));
  EXPECT_EQ(kit_commands(), (std::vector<std::vector<std::string>>{{"ostrum", path("hbn.sat")}}));
  // The count is cleared once the command is done, so the same points would have to be selected
  // again for another command.
  EXPECT_EQ(pl::nb_selected_points, 0);
}

TEST_F(Indexing, OstrumOptionsEmptyListAndExtension) {
  // A folder without dots: a name without a dot gets ".sat".
  const fs::path folder = fs::temp_directory_path() / ("ostrum_input_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  automatic_list(0);
  // As the automatic list is empty, the count is set by hand to pass the command's test for
  // selected points.
  pl::nb_selected_points = 1;
  // Texts longer than their fields are cut to them (the cell to 64).
  kit::test::queue_dialog(item_dialog, {{6, std::string(70, 'c')}, {14, ""}, {16, "1"}, {18, "0"}}, 19);
  kit::test::queue_file((folder / "list").string());
  ok();
  kit::test::queue_answer(Answer::Yes);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(416);
  const auto lines = read_lines((folder / "list.sat").string());
  // The lines are already in memory, so the folder is removed before the assertions, and a failure
  // does not leave it behind.
  fs::remove_all(folder);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[5], "CELL  " + std::string(64, 'c'));
  // The emptied wavelength leaves its place blank in the CWTOL line. With items 16 and 18 changed,
  // the output is LONG and the line K_COMMENSURATE is gone.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{"LONG-OUTPUT", "CWTOL     0.3", "K_RANGE 0.0  0.5   0.0  0.5   0.0  0.5",
                                      "K_DIV   100  100  100", "! peak_position  peak_intensity  peak_background",
                                      "2THETA_LIST     0"}));
  EXPECT_EQ(kit_commands(), (std::vector<std::vector<std::string>>{{"true", "-e", (folder / "list.sat").string()}}));
  // Cancel in the file dialog still clears the picked count.
  pl::nb_selected_points = 4;
  kit::test::queue_dialog(item_dialog, {}, 19);
  kit::test::queue_file("");
  vireo::rw_control(416);
  EXPECT_EQ(pl::nb_selected_points, 0);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// ---- free text ----

// The data file's name and the title are text: a pattern read from "Fe at
// inf K NaN.dat" titled "Quartz at inf K" gives every indexing program's
// input file with them, the file in place and no fault of the run (each
// ended the run with status 1 and left no file).
TEST_F(Indexing, NamesAndTitlesOfNonFiniteWordsAreWrittenAsText) {
  // Each case carries its own function because the programs ask different questions: Pelkin and
  // Marlow need three answers after the dialog, McMaille and Garganey one. The functions refer to
  // locals of this test and are called before it ends.
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string file;
    std::vector<std::string> lines;  // lines of the file
  };
  const std::string title = "Quartz at inf K NaN";
  const Case cases[] = {
      {"Pelkin", [&] {
         kit::test::queue_dialog(item_dialog, {{2, title}}, 51);
         ok();
         kit::test::queue_answer(Answer::No);
         kit::test::queue_answer(Answer::No);
         vireo::rw_control(411);
       }, "Fe at inf K NaN.pkn", {"! DATA FILE: Fe at inf K NaN.dat", " " + title}},
      {"Marlow", [&] {
         kit::test::queue_dialog(item_dialog, {{2, title}}, 22);
         ok();
         kit::test::queue_answer(Answer::No);
         kit::test::queue_answer(Answer::No);
         vireo::rw_control(412);
       }, "Fe at inf K NaN.inp", {"! DATA FILE: Fe at inf K NaN.dat", " " + title}},
      {"McMaille", [&] {
         kit::test::queue_dialog(item_dialog, {{2, title}}, 8);
         ok();
         vireo::rw_control(414);
       }, "Fe at inf K NaN_mcmy.dat", {title}},
      {"Garganey", [&] {
         kit::test::queue_dialog(item_dialog, {{2, title}}, 8);
         ok();
         vireo::rw_control(413);
       }, "Fe at inf K NaN.garganey", {"NAME= " + title}},
      {"Tilwen", [&] {
         // This case and the next call the writers directly, without their dialogs, so the title
         // is set in the module instead of being typed.
         vi::tilwen_module.tilwen_title = title;
         kit::test::queue_file(path("tilwen at nan.sat"));
         ok();
         vi::create_sat_file();
       }, "tilwen at nan.sat", {title}},
      {"Ostrum", [&] {
         vi::ostrum_module.ostrum_title = title;
         vp::last_profile_file = "Fe at inf K NaN.prf";
         kit::test::queue_file(path("ostrum at nan.sat"));
         ok();
         kit::test::queue_answer(Answer::No);
         kit::test::queue_answer(Answer::No);
         vi::create_ostrum_file();
       }, "ostrum at nan.sat", {"! PRF data file : Fe at inf K NaN.prf", "TITLE " + title}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for each case, because a command may clear the count of selected points, as the
    // Ostrum file does.
    picked_points(20);
    load_pattern("Fe at inf K NaN.dat", 1.5406f);
    vp::pattern_count = 2;
    brtl::units::clear_write_fault();
    c.write();
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    // (a file refused leaves the answers of its questions: none is left for the next case)
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    if (kit::test::pending_answers() != 0) kit::test::reset();
    EXPECT_TRUE(exists(c.file));
    // Without its file a case has no lines to compare; the loop goes on, so one failure does not
    // hide the other programs.
    if (!exists(c.file)) continue;
    const auto lines = read_lines(path(c.file));
    for (const std::string& l : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
  }
  // A position that is not finite beside them is still a fault: no file.
  picked_points(20);
  load_pattern("Fe at inf K NaN.dat", 1.5406f);
  vp::pattern_count = 2;
  // The third point is spoilt both in slot 2 and in the vector of picked points, where its index
  // is 2. The test therefore does not depend on which of the two the writer reads.
  set_x(2, 3, std::nanf(""), 1.0f);
  pl::select_point_X[2] = std::nanf("");
  // The loop above has made a file of this name, which would otherwise be found by the check at
  // the end.
  fs::remove(dir_ / "Fe at inf K NaN_mcmy.dat");
  brtl::units::clear_write_fault();
  kit::test::queue_dialog(item_dialog, {{2, title}}, 8);
  ok();
  vireo::rw_control(414);
  EXPECT_NE(brtl::units::write_fault_message().find("not finite"), std::string::npos)
      << brtl::units::write_fault_message();
  EXPECT_FALSE(exists("Fe at inf K NaN_mcmy.dat"));
  brtl::units::clear_write_fault();
}

}  // namespace
