// tjqx driven as a user does: the command line and the status bar, the quit
// question, the menu items that follow the folder and the settings, program
// starts as argument vectors, the refinement run with recording stand-ins,
// the starters by file kind, the editor, the dialogs and the program opened
// offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>

#include "brtl_env.h"
#include "brtl_units.h"
#include "kit.h"
#include "kit_textfit.h"
#include <sys/stat.h>

#include "testing/brtl_read_only_folder.h"
#include "testing/brtl_test_run.h"
#include "testing/program_test_util.h"
#include "tjqx.h"

namespace {

namespace fs = std::filesystem;
using namespace program_test;
using tjqx::state;
using Argv = std::vector<std::string>;

void touch(const fs::path& p) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p) << "x\n";
}

void start(std::vector<std::string> args) {
  static std::unique_ptr<Args> keep;
  keep = std::make_unique<Args>("tjqx", std::move(args));
  tjqx::tjqx_start(keep->argc(), keep->argv());
}

// The argument vectors of the programs started since the last reset.
std::vector<Argv> commands() {
  std::vector<Argv> v;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Command) v.push_back(e.argv);
  return v;
}

std::vector<int> command_flags() {
  std::vector<int> v;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Command) v.push_back(e.value);
  return v;
}

std::vector<std::string> boxes() {
  return kit::test::box_texts();
}

class TjqxProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_kit();
    // Terminals and the opener are recording stand-ins in every test.
    outside = std::make_unique<StandIns>("outside");
    for (const char* p : {"xterm", "x-terminal-emulator", "xdg-open"}) outside->add(p);
    fs::create_directories("home");
    brtl::env::set_override("HOME", (fs::current_path() / "home").string());
    brtl::env::set_override("ONDREL", std::nullopt);
  }
  void TearDown() override {
    for (const auto& f : unexpected_failures()) ADD_FAILURE() << f;
    brtl::env::clear_overrides();
    kit::test::reset();
    outside.reset();
  }
  std::unique_ptr<StandIns> outside;
  // The settings a test starts from: a known console prefix and a suite
  // folder holding the console programs the tests start.
  void known_settings() {
    suite_ = (fs::current_path() / "suite").string() + "/";
    state().console_prefix = "xterm -e";
    state().suite_folder = suite_folder();
    fs::create_directories(suite_folder());
    for (const char* p : {"Dunlin", "vantle", "ostrum", "Cifstitch"}) {
      const fs::path f = fs::path(suite_folder()) / p;
      std::ofstream(f) << "#!/bin/sh\n";
      fs::permissions(f, fs::perms::owner_all);
    }
  }
  // The suite folder of known_settings, with its separator.
  const std::string& suite_folder() const { return suite_; }
  std::string suite_;
  void run() { EXPECT_FALSE(tjqx::tjqx_loop()); }
};

TEST_F(TjqxProgram, CommandLineAndStatusBar) {
  touch("data/ab.pcr");
  const fs::path here = fs::current_path();
  start({"data/ab.pcr"});
  EXPECT_EQ(fs::current_path(), here / "data");
  EXPECT_EQ(state().working_folder, (here / "data").string() + "/");
  EXPECT_EQ(state().code_name, "ab");
  EXPECT_EQ(state().code_type, "pcr");
  EXPECT_EQ(kit::test::status_text(0, 1), "Working Directory:");
  EXPECT_EQ(kit::test::status_text(0, 2), tjqx::short_folder((here / "data").string() + "/"));
  EXPECT_EQ(kit::test::status_text(0, 4), "ab");
  EXPECT_EQ(kit::test::status_text(0, 6), "pcr");
  EXPECT_EQ(kit::test::status_text(0, 8).size(), 10u);  // dd/mm/yyyy
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"archive.tar.gz", {"archive.tar", "gz"}}, {"ab", {"ab", ""}}, {"a.abcdefg", {"a", "abcde"}}};
  for (const auto& [arg, want] : cases) {
    char a0[] = "tjqx";
    std::string a1 = arg;
    char* argv[] = {a0, a1.data()};
    tjqx::read_command_line(2, argv);
    EXPECT_EQ(state().code_name, want.first) << arg;
    EXPECT_EQ(state().code_type, want.second) << arg;
    EXPECT_EQ(state().working_folder, fs::current_path().string() + "/");
  }
  // Three arguments: no code file.
  char a0[] = "tjqx", a1[] = "x.pcr", a2[] = "y", a3[] = "z";
  char* argv3[] = {a0, a1, a2, a3};
  tjqx::read_command_line(4, argv3);
  EXPECT_EQ(state().code_name, "");
  EXPECT_EQ(tjqx::short_folder(std::string(80, 'f')), "fffff..." + std::string(67, 'f'));
  EXPECT_EQ(tjqx::short_folder(std::string(75, 'f')), std::string(75, 'f'));
}

TEST_F(TjqxProgram, TheCloseButtonAsksAndExitDoesNot) {
  start({});
  kit::test::queue_answer(kit::test::Answer::No);
  kit::test::post_message(kit::CloseRequest, {.win = 0});
  run();
  EXPECT_EQ(boxes(), std::vector<std::string>{"Do you really want to quit the Ondrel Suite toolbar ?"});
  post_command(40009);
  EXPECT_TRUE(tjqx::tjqx_loop());
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(TjqxProgram, MenuItemsFollowTheFolderAndTheTools) {
  start({});
  run();
  for (int id : {40117, 40112, 40114}) {
    EXPECT_EQ(kit::test::menu_text(0, id), "---- Not Defined ----");
    EXPECT_EQ(kit::test::menu_state(0, id, kit::ItemEnabled), 0);
  }
  EXPECT_EQ(kit::test::menu_state(0, 40044, kit::ItemEnabled), 0);
  for (int id : {40018, 40019, 40033, 40131}) EXPECT_EQ(kit::test::menu_state(0, id, kit::ItemEnabled), 0) << id;
  touch("a.pcr");
  tjqx::update_file_kind_menu();
  EXPECT_EQ(kit::test::menu_state(0, 40018, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::menu_state(0, 40019, kit::ItemEnabled), 0);
  // A tool defined in the settings dialog.
  kit::test::queue_dialog(108, {{1005, "/usr/bin/gimp"}, {1019, "Gimp"}}, 1);
  post_command(40010);
  run();
  EXPECT_EQ(kit::test::menu_text(0, 40117), "Gimp");
  EXPECT_EQ(kit::test::menu_state(0, 40117, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::menu_state(0, 40044, kit::ItemEnabled), 1);
  post_command(40117);
  run();
  EXPECT_EQ(commands().back(), Argv{"/usr/bin/gimp"});
}

TEST_F(TjqxProgram, ProgramsStartWithTheFilesOfTheCode) {
  touch("ab.cif");
  touch("ab.qbf");
  touch("ab.red");
  start({"ab.pcr"});
  known_settings();
  for (int id : {40141, 40143, 40118, 40006, 40110}) post_command(id);
  run();
  const auto c = commands();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], (Argv{"xterm", "-e", suite_folder() + "Dunlin", "ab.cif"}));
  EXPECT_EQ(c[1], (Argv{"xterm", "-e", suite_folder() + "vantle", "ab.qbf", "DUMMY"}));
  EXPECT_EQ(c[2], (Argv{"xterm", "-e", suite_folder() + "ostrum"}));  // no ab.sat
  EXPECT_EQ(c[3], (Argv{"gtrimmel", "ab.red"}));
  EXPECT_EQ(c[4], (Argv{"gcorvane"}));
  EXPECT_EQ(command_flags(), (std::vector<int>{0, 0, 0, 0, 0}));
  // Nothing at all: Edit Results and Dysnomia need their files, the old
  // plotting program is not for this system.
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  tjqx::clear_code_file();
  post_command(40136);
  post_command(40108);
  run();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(boxes(), std::vector<std::string>{
                         "Sorry, this version of Vireo does not work with Linux/MacOS!\r\nPlease use Vireo 2006 instead."});
  state().code_name = "ab";
  post_command(40139);
  run();
  EXPECT_TRUE(commands().empty());
}

// A program that is not on PATH starts nothing: the status bar names it,
// and a program that starts leaves the status bar as it was.
TEST_F(TjqxProgram, AProgramMissingFromPathIsNamedOnTheStatusBar) {
  touch("ab.red");
  start({"ab.pcr"});
  const std::string folder = kit::test::status_text(0, 2);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (fs::current_path() / "outside").string().c_str(), 1);  // the stand-ins only
  outside->add("gtrimmel");
  post_command(40006);  // gtrimmel ab.red: there
  run();
  EXPECT_EQ(kit::test::status_text(0, 2), folder);
  post_command(40110);  // gcorvane: not there
  run();
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(kit::test::status_text(0, 2), "Cannot start the program gcorvane");
  EXPECT_TRUE(boxes().empty());
}

// A console program missing from the suite folder starts no empty terminal:
// the status bar says which program was not found.
TEST_F(TjqxProgram, AConsoleProgramMissingFromTheSuiteIsNamed) {
  touch("ab.cif");
  start({"ab.pcr"});
  known_settings();
  fs::remove(fs::path(suite_folder()) / "Dunlin");
  post_command(40141);  // Dunlin ab.cif in a terminal
  run();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(kit::test::status_text(0, 2), "Cannot start the program " + suite_folder() + "Dunlin");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(TjqxProgram, StartsAreArgumentVectors) {
  state() = tjqx::Toolbar_State{};
  known_settings();
  EXPECT_EQ(tjqx::launch_argv("vireo-2006", {}, false), Argv{"vireo-2006"});
  EXPECT_EQ(tjqx::launch_argv("/opt/My Tools/run", {"a b.dat"}, false), (Argv{"/opt/My Tools/run", "a b.dat"}));
  EXPECT_EQ(tjqx::launch_argv("\"/opt/My Tools/run\" -x", {"f"}, false), (Argv{"/opt/My Tools/run", "-x", "f"}));
  EXPECT_EQ(tjqx::launch_argv("ostrum", {"ab.sat"}, true), (Argv{"xterm", "-e", suite_folder() + "ostrum", "ab.sat"}));
  EXPECT_TRUE(tjqx::launch_argv("   ", {"x"}, false).empty());
  // A console program is handed to the terminal as the process layer finds
  // it: the suite's "quenby" for the menu's "Quenby".
  {
    const fs::path suite = fs::absolute("suite");
    fs::create_directories(suite);
    const fs::path quenby = suite / "quenby";
    std::ofstream(quenby) << "#!/bin/sh\n";
    fs::permissions(quenby, fs::perms::owner_all);
    const std::string old_suite = state().suite_folder;
    state().suite_folder = suite.string() + "/";
    EXPECT_EQ(tjqx::launch_argv("Quenby", {"nacl.qbf"}, true), (Argv{"xterm", "-e", quenby.string(), "nacl.qbf"}));
    state().suite_folder = old_suite;
  }
  state().console_prefix = "";
  EXPECT_EQ(tjqx::launch_argv("ostrum", {}, true), Argv{suite_folder() + "ostrum"});
  // A file name that a shell would take apart reaches the program whole.
  const std::string odd = "x; rm -rf y $(z) `w`.sat";
  EXPECT_EQ(tjqx::launch_argv("ostrum", {odd}, false).back(), odd);
  // The editor: a path with blanks before its options, the file one word.
  EXPECT_EQ(tjqx::editor_argv("/opt/My Editor/ed -n", "my file.txt"), (Argv{"/opt/My Editor/ed", "-n", "my file.txt"}));
  EXPECT_EQ(tjqx::editor_argv("\"/opt/ed\" +1", ""), (Argv{"/opt/ed", "+1"}));
  EXPECT_TRUE(tjqx::editor_argv("  ", "f").empty());
}

TEST_F(TjqxProgram, RefinementRunWaitsAndPassesTheJob) {
  StandIns bin("bin");
  for (const char* p : {"wjqx2k", "jqx2k", "fennet"}) bin.add(p);
  start({});
  known_settings();
  state().console_prefix = "";
  state().suite_folder = "";
  state().code_name = "ab";
  touch("ab.pcr");
  touch("ab.dat");
  post_command(40104);
  run();
  EXPECT_EQ(bin.log("wjqx2k"), (Argv{"folder:" + fs::current_path().string(), "arg:ab", "end"}));
  EXPECT_EQ(command_flags().back(), kit::ProcBlocked);
  // The console form; the Fennet series after it, hidden and waited for.
  state().refinement_program = "jqx2k";
  state().run_fennet_after = true;
  for (const char* f : {"ab_1.inp", "ab_2.inp", "ab_4.inp"}) touch(f);
  post_command(40104);
  run();
  EXPECT_EQ(bin.log("jqx2k"), (Argv{"folder:" + fs::current_path().string(), "arg:ab", "arg:ab", "arg:lprompt", "end"}));
  const auto fl = bin.log("fennet");
  EXPECT_EQ(std::count(fl.begin(), fl.end(), "end"), 2);
  EXPECT_EQ(fl[1], "arg:ab_1.inp");
  EXPECT_EQ(command_flags().back(), kit::ProcHidden | kit::ProcBlocked);
}

TEST_F(TjqxProgram, RefinementRunLooksForThePatterns) {
  start({});
  known_settings();
  struct Case {
    const char* pcr;
    bool dialog;
  } cases[] = {{"title\nline 2\n NPATT 2\n", false},
               {"title\n                        NPATT 2\n", true},
               {"!Job\n-2 1 0\n", false},
               {"!Job\n1 0 0\nx\n", true}};
  fs::create_directories("x");
  touch("x/obs.dat");
  const fs::path here = fs::current_path();
  for (const Case& c : cases) {
    fs::current_path(here);
    kit::test::clear_transcript();
    std::ofstream("cd.pcr") << c.pcr;
    state().code_name = "cd";
    state().refinement_program = "wjqx2k";
    if (c.dialog) kit::test::queue_file((here / "x" / "obs.dat").string());
    post_command(40104);
    run();
    ASSERT_FALSE(commands().empty()) << c.pcr;
    EXPECT_EQ(commands().back(), c.dialog ? (Argv{"wjqx2k", "cd", "obs.dat"}) : (Argv{"wjqx2k", "cd"})) << c.pcr;
  }
  // No control file: started alone, and the code is forgotten.
  fs::current_path(here);
  kit::test::clear_transcript();
  state().code_name = "none";
  post_command(40104);
  run();
  EXPECT_EQ(commands().back(), Argv{"wjqx2k"});
  EXPECT_EQ(state().code_name, "");
  EXPECT_EQ(command_flags().back(), 0);
}

// The calculator names its files in upper case (nacl_CIF.PCR, .QBF, .QOD,
// .CIF, .PRF): the file-kind items of such a folder are enabled, the
// refinement starts on the code's control file, and the starters hand
// each program its file as it is named (Refinement started wjqx2k alone and
// forgot the code, and the PCR, QBF and QOD items stayed greyed).
TEST_F(TjqxProgram, TheCalculatorsUpperCaseFilesAreTheCodes) {
  for (const char* f : {"nacl_CIF.PCR", "nacl_CIF.QBF", "nacl_CIF.QOD", "nacl_CIF.INS", "nacl_CIF.CIF", "nacl_CIF.PRF"})
    touch(f);
  fs::create_directories("x");
  touch("x/obs.dat");
  const fs::path here = fs::current_path();
  start({(here / "nacl_CIF.PCR").string()});
  known_settings();
  run();
  EXPECT_EQ(state().code_name, "nacl_CIF");
  EXPECT_EQ(kit::test::status_text(0, 4), "nacl_CIF");
  for (int id : {40018, 40035, 40051, 40034, 40052}) EXPECT_EQ(kit::test::menu_state(0, id, kit::ItemEnabled), 1) << id;
  for (int id : {40019, 40031}) EXPECT_EQ(kit::test::menu_state(0, id, kit::ItemEnabled), 0) << id;
  state().refinement_program = "wjqx2k";
  state().vesta_program = "vesta";
  kit::test::queue_file((here / "x" / "obs.dat").string());
  post_command(40104);
  run();
  fs::current_path(here);
  EXPECT_EQ(state().code_name, "nacl_CIF");
  tjqx::run_vireo_2006(false);
  tjqx::run_jqx_studio(false);
  tjqx::run_vesta(false);
  EXPECT_EQ(commands(), (std::vector<Argv>{{"wjqx2k", "nacl_CIF", "obs.dat"},
                                           {"vireo-2006", "nacl_CIF.PRF"},
                                           {"jqx_studio", "nacl_CIF.QOD"},
                                           {"vesta", "nacl_CIF.CIF"}}));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(TjqxProgram, StartersTakeTheFirstFileThatExists) {
  start({});
  known_settings();
  state().vesta_program = "vesta";
  state().code_name = "x_new";
  touch("x.prf");
  touch("x_new.vesta");
  touch("x.vesta");
  tjqx::run_vireo_2006(false);
  tjqx::run_vesta(false);  // x.vesta exists but x.cif does not: x_new.vesta
  tjqx::run_jqx_studio(false);
  EXPECT_EQ(commands(), (std::vector<Argv>{{"vireo-2006", "x.prf"}, {"vesta", "x_new.vesta"}}));
  kit::test::clear_transcript();
  state().code_name = "y";
  touch("y_NP01.prf");
  tjqx::run_vireo_2006(false);
  kit::test::queue_answer(kit::test::Answer::OK);
  tjqx::run_vireo(true);
  EXPECT_EQ(commands(), (std::vector<Argv>{{"vireo-2006", "y_NP01.prf"}, {"vireo"}}));
  EXPECT_EQ(boxes(), std::vector<std::string>{"Sorry, good file for Vireo not found!"});
}

TEST_F(TjqxProgram, EditorWindowOrExternalEditor) {
  start({});
  touch("a.txt");
  touch("b.txt");
  tjqx::edit_file("a.txt");
  tjqx::edit_file("b.txt");  // the kit's editor is open: not loaded again
  EXPECT_EQ(state().editor_window, 1);
  kit::test::close_by_frame(1);
  run();
  EXPECT_EQ(state().editor_window, -1);
  state().editor = "gedit --new-window";
  tjqx::edit_file("my file.txt");
  EXPECT_EQ(commands().back(), (Argv{"gedit", "--new-window", "my file.txt"}));
}

TEST_F(TjqxProgram, DimensionsDialogWritesTheFileBesideAndRenames) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  kit::test::queue_dialog(101, {{1048, "60000"}, {1052, "0.5"}}, 1);
  post_command(40071);
  run();
  const std::string t = read_text("ondrel.dim");
  EXPECT_NE(t.find("MaxPOINT  =  60000    ! Maximum number of data points per pattern\n"), std::string::npos) << t;
  EXPECT_NE(t.find("shorten   = 0.500     !"), std::string::npos) << t;
  // Cancel writes nothing.
  kit::test::queue_dialog(101, {{1048, "1"}}, 2);
  post_command(40071);
  run();
  EXPECT_EQ(read_text("ondrel.dim"), t);
  // A value the 7 columns cannot hold is refused at its field and the
  // dialog shown again; what is then written reads back as it was typed.
  kit::test::clear_transcript();
  kit::test::queue_dialog(101, {{1049, "12345678"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(101, {{1049, "9999999"}, {1052, "1e30"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(101, {{1052, "0.25"}}, 1);
  post_command(40071);
  run();
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         "The value 12345678 of \"Maximum number of reflections\" does not fit the 7 columns of " +
                             state().dimension_file + " (0 to 9999999)",
                         "The value 1e+30 of \"Fractional size of the windows reserved for wjqx2k\" is not a fraction "
                         "from 0 to 1"}));
  const std::string written = read_text("ondrel.dim");
  EXPECT_EQ(written.find('*'), std::string::npos) << written;
  const tjqx::Dimension_File back = tjqx::read_dimension_text(&written);
  EXPECT_EQ(back.limits, (std::array<int, 4>{60000, 9999999, 300, 2000}));
  EXPECT_FLOAT_EQ(back.shorten, 0.25f);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  // A fraction that does not read is refused at its field with its text,
  // the dialog shown again: it closed the dialog and kept the old value.
  struct Case {
    const char* typed;
    const char* told;
  };
  const Case cases[] = {
      {"0,8", "Fractional size of the windows reserved for wjqx2k: '0,8' does not read: 0,8 is not a number here: it "
              "has a decimal comma (the decimal mark is a point, values are separated by blanks)"},
      {"0.8\u00a0", "Fractional size of the windows reserved for wjqx2k: '0.8<U+00A0>' does not read: a pasted "
                    "character U+00A0 (no-break space) in the numbers '0.8<U+00A0>'"},
      {"0.8 0.9", "Fractional size of the windows reserved for wjqx2k: '0.8 0.9' is not one number"},
  };
  for (const Case& c : cases) {
    kit::test::clear_transcript();
    kit::test::queue_dialog(101, {{1052, c.typed}}, 1);
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(101, {}, 2);  // then Cancel
    post_command(40071);
    run();
    EXPECT_EQ(boxes(), std::vector<std::string>{c.told});
    EXPECT_EQ(read_text("ondrel.dim"), written);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// The file's own text written back with the values (the keys, the comments
// after "!", the lines after the values) is text: a comment reading "nan"
// or a line "Infinity" is no number of the file, which is written whole.
TEST_F(TjqxProgram, TheDimensionFilesOwnTextIsWrittenBackAsText) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  std::ofstream("ondrel.dim") << "MaxPOINT  =  50000    ! points, nan inf\nMaxREFLX  =  20000    ! reflections\n"
                                 "MaxPARAM  =    300    ! parameters\nMaxOVERL  =   2000    ! overlaps\n"
                                 "shorten   = 0.7     ! window Infinity\nInfinity NaN\n";
  kit::test::queue_dialog(101, {{1048, "60000"}}, 1);
  post_command(40071);
  run();
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  EXPECT_EQ(read_text("ondrel.dim"), "MaxPOINT  =  60000    ! points, nan inf\nMaxREFLX  =  20000    ! reflections\n"
                                     "MaxPARAM  =    300    ! parameters\nMaxOVERL  =   2000    ! overlaps\n"
                                     "shorten   = 0.700   ! window Infinity\nInfinity NaN\n");
  brtl::units::clear_write_fault();
}

// A fraction of the file beyond 0 to 1, or a limit beyond its 7 columns, is
// refused with its line and the default shown; a file that cannot be written is said and is the run's
// write fault (status 1 at the end, naming it).
TEST_F(TjqxProgram, ABadValueOfTheFileIsRefusedWithItsLineAndAFailedWriteIsTheRunsFault) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  for (const char* bad : {"1e30", "nan", "-1"}) {
    SCOPED_TRACE(bad);
    kit::test::clear_transcript();
    std::ofstream("ondrel.dim") << "MaxPOINT  =  50000    ! points\nMaxREFLX  =  20000    ! reflections\n"
                                   "MaxPARAM  =    300    ! parameters\nMaxOVERL  =   2000    ! overlaps\n"
                                   "shorten   = " << bad << "     ! window\n";
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(101, {}, 2);
    post_command(40071);
    run();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("The value ", 0), 0u) << boxes()[0];
    EXPECT_NE(boxes()[0].find("is not a fraction from 0 to 1 (file " + state().dimension_file + ", line 5); 0.7 is shown"),
              std::string::npos)
        << boxes()[0];
    std::string shown;
    for (const std::string& l : kit::test::transcript_lines())
      if (l.rfind("dialog 101 ", 0) == 0) shown = l;
    EXPECT_NE(shown.find("1052=\"0.7"), std::string::npos) << shown;
  }
  // A limit beyond what its 7 columns hold likewise, with its own line.
  struct Limit {
    const char* points;
    const char* reflections;
    const char* box;
  };
  for (const Limit& c : {Limit{"-1", "20000", "The value -1 of \"Maximum number of data points per pattern\" is not "
                                              "from 0 to 9999999 (file DIM, line 1); 50000 is shown"},
                         Limit{"50000", "12345678", "The value 12345678 of \"Maximum number of reflections\" is not "
                                                    "from 0 to 9999999 (file DIM, line 2); 20000 is shown"}}) {
    SCOPED_TRACE(c.box);
    kit::test::clear_transcript();
    std::ofstream("ondrel.dim") << "MaxPOINT  = " << c.points << "    ! points\nMaxREFLX  = " << c.reflections
                                << "    ! reflections\nMaxPARAM  =    300    ! parameters\n"
                                   "MaxOVERL  =   2000    ! overlaps\nshorten   = 0.7     ! window\n";
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(101, {}, 1);
    post_command(40071);
    run();
    std::string box = c.box;
    box.replace(box.find("DIM"), 3, state().dimension_file);
    EXPECT_EQ(boxes(), std::vector<std::string>{box});
    const std::string written = read_text("ondrel.dim");
    EXPECT_EQ(tjqx::read_dimension_text(&written).limits, (std::array<int, 4>{50000, 20000, 300, 2000})) << written;
  }
  fs::remove("ondrel.dim");
  fs::create_directories("ondrel.dim/x");
  kit::test::clear_transcript();
  kit::test::queue_dialog(101, {}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40071);
  run();
  // A folder in its place is neither read nor written, and told as what it is.
  EXPECT_EQ(boxes(), std::vector<std::string>{"The file " + state().dimension_file + " is a folder, not a file!"});
  ASSERT_TRUE(brtl::units::write_fault().has_value());
  EXPECT_NE(brtl::units::write_fault_message().find("ondrel.dim"), std::string::npos);
  brtl::units::clear_write_fault();
}

// A value of the file is one number: "60,000" or "30000abc" took the
// default and "60000 70000" the first without a word.  Each is said with
// its line (the default shown for a value that does not read); a number
// in the comment after "!" is no value.
TEST_F(TjqxProgram, AValueOfTheFileIsOneNumberOrSaidWithItsLine) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  const std::string lines[5] = {"MaxPOINT  =  50000    ! points", "MaxREFLX  =  20000    ! reflections",
                                "MaxPARAM  =    300    ! parameters", "MaxOVERL  =   2000    ! overlaps",
                                "shorten   = 0.7     ! window"};
  const struct {
    int line;
    std::string text, box, shown;
  } cases[] = {
      {1, "MaxPOINT  = 60000 70000 ! points",
       "file DIM, line 1: \"Maximum number of data points per pattern\" takes 1 number; ignored: 70000",
       "1048=\"60000\""},
      {1, "MaxPOINT  = 60,000    ! points",
       "The value '60,000' of \"Maximum number of data points per pattern\" is not a whole number (file DIM, line "
       "1); 50000 is shown",
       "1048=\"50000\""},
      {2, "MaxREFLX  = 30000abc  ! reflections",
       "The value '30000abc' of \"Maximum number of reflections\" is not a whole number (file DIM, line 2); 20000 is "
       "shown",
       "1049=\"20000\""},
      {3, "MaxPARAM  = 1e30      ! parameters",
       "The value '1e30' of \"Maximum number of free parameters\" is not a whole number (file DIM, line 3); 300 is "
       "shown",
       "1050=\"300\""},
      {5, "shorten   = 0.5 0.6   ! window", "file DIM, line 5: \"shorten\" takes 1 number; ignored: 0.6",
       "1052=\"0.5"},
      {5, "shorten   = 0.5x      ! window",
       "The value '0.5x' of \"shorten\" is not a number (file DIM, line 5); 0.7 is shown", "1052=\"0.7"},
      // A character pasted after or into a number (from a document) makes
      // no value: the number before it is not taken.
      {2, "MaxREFLX  = 30000 \u00c5   ! reflections",
       "The value '30000 \u00c5' of \"Maximum number of reflections\" is not a whole number: a pasted character "
       "U+00C5 (letter A with ring) after the number '30000' (file DIM, line 2); 20000 is shown",
       "1049=\"20000\""},
      {5, "shorten   = 0.5\u00b0     ! window",
       "The value '0.5\u00b0' of \"shorten\" is not a number: a pasted character U+00B0 (degree sign) in the "
       "number '0.5\u00b0' (file DIM, line 5); 0.7 is shown",
       "1052=\"0.7"},
      {5, "shorten   = 0.5       ! 2 windows", "", "1052=\"0.5"},
      {1, "MaxPOINT  = 60000     ! 2 points", "", "1048=\"60000\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::clear_transcript();
    std::ofstream f("ondrel.dim");
    for (int n = 1; n <= 5; ++n) f << (n == c.line ? c.text : lines[n - 1]) << "\n";
    f.close();
    if (!c.box.empty()) kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(101, {}, 2);
    post_command(40071);
    run();
    std::string box = c.box;
    if (!box.empty()) box.replace(box.find("DIM"), 3, state().dimension_file);
    EXPECT_EQ(boxes(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
    std::string shown;
    for (const std::string& l : kit::test::transcript_lines())
      if (l.rfind("dialog 101 ", 0) == 0) shown = l;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// A file without a "shorten" line from line 5 on (four lines, the line
// moved up among the first four, where it is read as a limit) keeps no
// fraction: one typed in the dialog was dropped without a word.  It is
// said; the limits are written, and a fraction left as shown says nothing.
TEST_F(TjqxProgram, AFractionTypedForAFileWithoutItsLineIsSaidNotKept) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  const std::string four = "MaxPOINT  =  50000    ! points\nMaxREFLX  =  20000    ! reflections\n"
                           "MaxPARAM  =    300    ! parameters\n";
  struct Case {
    const char* last;  // line 4
    const char* typed;
    std::vector<std::string> said;
  };
  const std::string missing = "The file DIM holds no \"MaxOVERL\" line: \"Maximum number of reflections contributing "
                              "to a point\" shows its default 2000, which is not written";
  const std::string dropped = "The file DIM holds no \"shorten\" line from line 5 on: the fraction 0.5 typed is not kept";
  const Case cases[] = {
      {"MaxOVERL  =   2000    ! overlaps", "0.5", {dropped}},
      // The fraction's line in the place of the fourth limit is still the
      // fraction's: the limit it lacks is said, the fraction kept.
      {"shorten   = 0.700     ! window", "0.5", {missing}},
      {"MaxOVERL  =   2000    ! overlaps", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    kit::test::clear_transcript();
    std::ofstream(state().dimension_file) << four << c.last << "\n";
    std::vector<std::pair<int, std::string>> set = {{1048, "60000"}};
    if (c.typed) set.push_back({1052, c.typed});
    for (std::size_t k = 0; k + 1 < c.said.size(); ++k) kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(101, set, 1);
    if (!c.said.empty()) kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40071);
    run();
    std::vector<std::string> said = c.said;
    for (std::string& b : said) b.replace(b.find("DIM"), 3, state().dimension_file);
    EXPECT_EQ(boxes(), said);
    const std::string t = read_text("ondrel.dim");
    EXPECT_EQ(t.rfind("MaxPOINT  =  60000    ! points\n", 0), 0u) << t;
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// A line of the file dropped or moved: each value is read from the line its
// key names and written back there, a limit without its line keeps its
// default and is said, and no value lands on another key's line (the
// limits were taken by their places: "shorten" got 2000 for 0.700).
TEST_F(TjqxProgram, TheFileKeepsEachValueOnTheLineOfItsKey) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  const std::vector<std::string> lines = {"MaxPOINT  =  51000    ! points", "MaxREFLX  =  21000    ! reflections",
                                          "MaxPARAM  =    301    ! parameters", "MaxOVERL  =   2001    ! overlaps",
                                          "shorten   = 0.650     ! window"};
  const char* const captions[4] = {"Maximum number of data points per pattern", "Maximum number of reflections",
                                   "Maximum number of free parameters",
                                   "Maximum number of reflections contributing to a point"};
  const char* const defaults[4] = {"50000", "20000", "300", "2000"};
  for (int i = 0; i < 4; ++i)
    for (const std::string how : {"drop", "move", "swap"}) {
      std::vector<std::string> file = lines;
      if (how == "drop") file.erase(file.begin() + i);
      if (how == "move") std::rotate(file.begin() + i, file.begin() + i + 1, file.end());
      if (how == "swap") std::swap(file[i], file[i + 1]);
      SCOPED_TRACE("line " + std::to_string(i + 1) + " " + how);
      kit::test::clear_transcript();
      {
        std::ofstream f("ondrel.dim");
        for (const std::string& l : file) f << l << "\n";
      }
      std::vector<std::string> said;
      if (how == "drop") {
        said.push_back("The file " + state().dimension_file + " holds no \"" + lines[i].substr(0, 8) +
                       "\" line: \"" + captions[i] + "\" shows its default " + defaults[i] + ", which is not written");
        kit::test::queue_answer(kit::test::Answer::OK);
      }
      kit::test::queue_dialog(101, {}, 1);
      post_command(40071);
      run();
      EXPECT_EQ(boxes(), said);
      std::string shown;
      for (const std::string& l : kit::test::transcript_lines())
        if (l.rfind("dialog 101 ", 0) == 0) shown = l;
      EXPECT_NE(shown.find(std::string("1048=\"") + (how == "drop" && i == 0 ? "50000" : "51000") + "\""),
                std::string::npos) << shown;
      EXPECT_NE(shown.find("1052=\"0.65"), std::string::npos) << shown;
      // Written back as it was: every line with its own value.
      std::string held;
      for (const std::string& l : file) held += l + "\n";
      EXPECT_EQ(read_text("ondrel.dim"), held);
      EXPECT_EQ(kit::test::pending_answers(), 0u);
    }
}

// The array-limit file ondrel.dim given as a folder, a FIFO no one writes
// into, or a file with a NUL byte: Dimensions tells it with the file's name
// as what it is, writes nothing, and the run's status is 1; the FIFO is
// never waited for.
TEST_F(TjqxProgram, ADimensionFileThatIsNoTextFileIsToldWithItsName) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  start({});
  for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
    SCOPED_TRACE(brtl_test::kind_name(k));
    ASSERT_TRUE(brtl_test::place_input(k, "ondrel.dim", "MaxPOINT  =  50000    ! points\n"));
    kit::test::clear_transcript();
    kit::test::queue_answer(kit::test::Answer::OK);
    // Cancel, should the dialog be shown all the same.
    if (k == brtl_test::NotAFile::nul) kit::test::queue_dialog(101, {}, 2);
    post_command(40071);
    run();
    std::string told;
    for (const std::string& b : boxes()) told += b + "\n";
    const bool named = told.find(state().dimension_file) != std::string::npos &&
                       told.find(brtl_test::refusal_words(k)) != std::string::npos;
    const bool failed = brtl::units::write_fault().has_value() || !brtl::units::input_fault_message().empty();
    brtl::units::clear_write_fault();
    brtl::units::clear_input_fault();
    EXPECT_TRUE(named) << told;
    EXPECT_TRUE(failed);
  }
}

// What stands in the settings' place and is no file (a FIFO, which would
// wait for a writer, a link that loops) was passed over without a word: it
// is said in a box at the start with its name, and left as it is at the
// end, not written over.  A link to a file not yet made is said too and
// written through at the end, as a missing file is made.
TEST_F(TjqxProgram, ASettingsFileThatIsNoFileIsSaidAndLeftAsItIs) {
  const fs::path set = fs::current_path() / "home" / ".qxz" / "tjqx.set";
  const fs::path made = fs::current_path() / "home" / "made.set";
  struct Case {
    const char* kind;
    const char* words;
    bool saved;
  };
  for (const Case& c : {Case{"fifo", " is a FIFO, not a file: the settings are not read, and not saved", false},
                        Case{"loop", " is a link that loops: the settings are not read, and not saved", false},
                        Case{"dangling", " is a link to a file that does not exist: the settings are not read", true}}) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(set.parent_path());
    fs::remove(made);
    fs::create_directories(set.parent_path());
    const std::string kind = c.kind;
    if (kind == "fifo") ASSERT_EQ(::mkfifo(set.c_str(), 0600), 0);
    if (kind == "loop") fs::create_symlink(set, set);
    if (kind == "dangling") fs::create_symlink(made, set);
    kit::test::reset();
    reset_kit();
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40009);
    Args args("tjqx", {});
    EXPECT_EQ(tjqx::tjqx_main(args.argc(), args.argv()), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"The file " + set.string() + c.words});
    EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
    EXPECT_EQ(fs::is_fifo(fs::symlink_status(set)), kind == "fifo");
    EXPECT_EQ(fs::is_symlink(set), kind != "fifo");
    EXPECT_EQ(fs::exists(made), c.saved);
    if (c.saved) EXPECT_NE(read_text(made.string()).find("LastDirectory = "), std::string::npos);
    brtl::units::clear_write_fault();
  }
  fs::remove_all(set.parent_path());
}

// A settings folder that cannot be written (read-only) remembers no folder
// at the end: said, and no fault of the run (it ended with status 1).
TEST_F(TjqxProgram, AReadOnlySettingsFolderRemembersNoFolderAndKeepsTheStatus) {
  const fs::path folder = fs::current_path() / "home" / ".qxz";
  const std::string before = "! Last Working Directory\n  LastDirectory = " + fs::current_path().string() + "\n";
  {
    brtl_test::ReadOnlyFolder read_only(folder, {{"tjqx.set", before}});
    if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40009);
    Args args("tjqx", {});
    EXPECT_EQ(tjqx::tjqx_main(args.argc(), args.argv()), 0);
    EXPECT_EQ(boxes().size(), 1u);
    if (!boxes().empty())
      EXPECT_EQ(boxes()[0].rfind((folder / "tjqx.set").string() + " cannot be written (", 0), 0u) << boxes()[0];
    if (!boxes().empty())
      EXPECT_NE(boxes()[0].find("): the last working folder is not remembered"), std::string::npos) << boxes()[0];
    EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
    EXPECT_EQ(read_text((folder / "tjqx.set").string()), before);
  }
  brtl::units::clear_write_fault();
}

// The array-limit file in a suite folder that cannot be written: OK with
// the limits the file holds writes nothing and is no fault (it was the
// run's write fault); a limit changed there is still one, said.
TEST_F(TjqxProgram, DimensionsKeptAsTheyAreNeedNoWriteInAReadOnlySuiteFolder) {
  const fs::path suite = fs::current_path() / "suite";
  const std::string held = "MaxPOINT  =  50000    ! points\nMaxREFLX  =  20000    ! reflections\n"
                           "MaxPARAM  =    300    ! parameters\nMaxOVERL  =   2000    ! overlaps\n"
                           "shorten   = 0.700   ! window\n";
  brtl::env::set_override("ONDREL", suite.string());
  brtl_test::ReadOnlyFolder read_only(suite, {{"ondrel.dim", held}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  start({});
  kit::test::queue_dialog(101, {}, 1);
  post_command(40071);
  kit::test::queue_answer(kit::test::Answer::OK);
  run();
  EXPECT_EQ(boxes(), std::vector<std::string>{"The file " + state().dimension_file +
                                              " is not written (Read-only file system): the programs take the "
                                              "values shown already"});
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  kit::test::queue_dialog(101, {{1048, "60000"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40071);
  run();
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].rfind("The file " + state().dimension_file + " cannot be written (", 0), 0u) << boxes()[1];
  EXPECT_TRUE(brtl::units::write_fault().has_value());
  EXPECT_EQ(read_text((suite / "ondrel.dim").string()), held);
  brtl::units::clear_write_fault();
}

// A read-only install that holds no array-limit file: OK with the defaults
// the dialog shows writes nothing, says so with the folder's reason and is
// no fault of the run (it ended with status 1); other values are one.
TEST_F(TjqxProgram, DefaultDimensionsNeedNoFileInAReadOnlySuiteFolder) {
  const fs::path suite = fs::current_path() / "suite";
  brtl::env::set_override("ONDREL", suite.string());
  brtl_test::ReadOnlyFolder read_only(suite);
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  start({});
  kit::test::queue_dialog(101, {}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40071);
  run();
  const std::string refusal = ::geteuid() == 0 ? "Read-only file system" : "Permission denied";
  EXPECT_EQ(boxes(), std::vector<std::string>{"The file " + state().dimension_file + " is not written (" + refusal +
                                              "): the programs take the values shown already"});
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  EXPECT_FALSE(fs::exists(suite / "ondrel.dim"));
  kit::test::queue_dialog(101, {{1049, "30000"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40071);
  run();
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].rfind("The file " + state().dimension_file + " cannot be written (", 0), 0u) << boxes()[1];
  EXPECT_TRUE(brtl::units::write_fault().has_value());
  brtl::units::clear_write_fault();
}

// The array-limit file on a full disk: OK with the limits the file holds
// is no write passed over, as in a folder that refuses to be written, but
// the write that fails, the run's fault told with the file's name and the
// system's reason (it was
// passed over with status 0 where no name was left for the new file); the
// old file stays as it was.
TEST_F(TjqxProgram, DimensionsOnAFullDiskAreTheRunsFault) {
  const fs::path suite = fs::current_path() / "suite";
  const std::string held = "MaxPOINT  =  50000    ! points\nMaxREFLX  =  20000    ! reflections\n"
                           "MaxPARAM  =    300    ! parameters\nMaxOVERL  =   2000    ! overlaps\n"
                           "shorten   = 0.700   ! window\n";
  brtl::env::set_override("ONDREL", suite.string());
  for (const bool no_name_left : {true, false}) {
    SCOPED_TRACE(no_name_left ? "no name left" : "no block left");
    brtl_test::SmallFileSystem disk(suite.string(), 64 * 1024);
    if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
    std::ofstream(suite / "ondrel.dim") << held;
    if (no_name_left) ASSERT_TRUE(disk.use_up_names());
    else disk.fill("filler");
    kit::test::reset();
    reset_kit();
    start({});
    kit::test::queue_dialog(101, {}, 1);
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(40071);
    run();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "The file " + state().dimension_file + " cannot be written (No space left on device)!");
    // The run's last line with the reason (it named the file alone).
    EXPECT_EQ(brtl_test::end_of_run_line(),
              " => Error writing file " + state().dimension_file + ": No space left on device\n");
    EXPECT_EQ(read_text((suite / "ondrel.dim").string()), held);
  }
}

// An array-limit file of 40 lines (comments and keys of the user's own
// after the values) with one limit changed at OK: every line is written
// back, the six past the 34th as they were (they were dropped).
TEST_F(TjqxProgram, ADimensionFileOfFortyLinesIsSavedWhole) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  std::string held = "MaxPOINT  =  50000    ! points\nMaxREFLX  =  20000    ! reflections\n"
                     "MaxPARAM  =    300    ! parameters\nMaxOVERL  =   2000    ! overlaps\n"
                     "shorten   = 0.700   ! window\n";
  for (int k = 6; k <= 34; ++k) held += "! note " + std::to_string(k) + "\n";
  const std::string tail = "MyKEY     =  12345   ! the user's own key\n! line 36  \n\n  nan in a comment\n"
                           "! line 39\tafter a tab\n! line 40\n";
  std::ofstream("ondrel.dim") << held << tail;
  start({});
  kit::test::queue_dialog(101, {{1048, "60000"}}, 1);
  post_command(40071);
  run();
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  std::string want = held;
  want.replace(want.find("50000"), 5, "60000");
  EXPECT_EQ(read_text("ondrel.dim"), want + tail);
  EXPECT_EQ(brtl_test::end_of_run_line(), "");
}

// The array-limit file that is a full device (a disk that takes no byte)
// is neither read nor written back: said, and the run's fault, its last
// line with the reason (it named the file alone).
TEST_F(TjqxProgram, DimensionsOnAFullDeviceEndTheRunWithTheReason) {
  brtl::env::set_override("ONDREL", fs::current_path().string());
  if (!brtl_test::make_full_device("ondrel.dim")) GTEST_SKIP() << "no device node can be made here";
  start({});
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40071);
  run();
  const std::string why = brtl::units::input_refusal(state().dimension_file);
  ASSERT_FALSE(why.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], why + "!");
  EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file " + state().dimension_file + ": " + why + "\n");
  EXPECT_TRUE(fs::is_character_file("ondrel.dim"));
}

// The settings saved at the end on a full disk, where the settings folder
// cannot be made: the run's write fault naming tjqx.set, not a folder
// "not remembered" (a missing folder was taken for one that refuses to be
// written, status 0), said in a box with the reason.
TEST_F(TjqxProgram, SettingsOnAFullDiskAreTheRunsFault) {
  const fs::path home = fs::current_path() / "home";
  brtl_test::SmallFileSystem disk(home.string(), 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  ASSERT_TRUE(disk.use_up_names());
  post_command(40009);
  kit::test::queue_answer(kit::test::Answer::OK);
  Args args("tjqx", {});
  EXPECT_EQ(tjqx::tjqx_main(args.argc(), args.argv()), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"The settings file " + (home / ".qxz" / "tjqx.set").string() +
                                              " cannot be written (No space left on device)!"});
  EXPECT_EQ(brtl_test::end_of_run_line(),
            " => Error writing file " + (home / ".qxz" / "tjqx.set").string() + ": No space left on device\n");
  EXPECT_FALSE(fs::exists(home / ".qxz"));
}

TEST_F(TjqxProgram, BrowseInTheSettingsDialogStaysAfterCancel) {
  start({});
  kit::test::queue_file("/usr/bin/vim");
  post_command(40010);
  post_button(108, 1040);
  post_button(108, 2);
  run();
  EXPECT_EQ(state().editor, "/usr/bin/vim");
}

TEST_F(TjqxProgram, BufferFileOfTheMatchingFiles) {
  for (const char* f : {"w/a.dat", "w/b.dat", "w/c.xy"}) touch(f);
  start({});
  state().working_folder = (fs::current_path() / "w").string() + "/";
  kit::test::queue_dialog(106, {{1119, "*.dat *.xy"}, {1120, "list.buf"}, {1061, "1"}}, 1126);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40140);
  run();
  EXPECT_EQ(read_text("list.buf"), "a.dat\nb.dat\nc.xy\n");
  EXPECT_EQ(boxes(), std::vector<std::string>{"The file: list.buf has been created with    3 items"});
}

// The buffer file and Cifstitch's job saved into a folder that refuses
// writing: each box gives the system's reason after the file's name.
TEST_F(TjqxProgram, AToolFileIntoAReadOnlyFolderSaysTheSystemsReason) {
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  struct Row {
    int command, dialog, button;
    std::vector<std::pair<int, std::string>> fields;
    std::string box;
  };
  const std::vector<Row> rows = {
      {40140, 106, 1126, {{1119, "*.dat"}, {1120, "ro/list.buf"}, {1061, "1"}},
       "The file: ro/list.buf cannot be written (Read-only file system)!"},
      {40132, 104, 1108, {{1056, "ro/abc.cif"}, {1058, "p.dat"}},
       "The file ro/abc.pewit cannot be written (Read-only file system)!"},
  };
  start({});
  state().working_folder = fs::current_path().string() + "/";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.box);
    kit::test::clear_transcript();
    kit::test::queue_dialog(r.dialog, r.fields, r.button);
    kit::test::queue_answer(kit::test::Answer::OK);
    post_command(r.command);
    run();
    EXPECT_EQ(boxes(), std::vector<std::string>{r.box});
  }
  brtl::units::clear_write_fault();
}

// Started on a file of a relative folder: the folder is taken once, so the
// buffer file finds the files of job/, not of job/job/.
TEST_F(TjqxProgram, ARelativeStartFileGivesItsFolderOnce) {
  const fs::path here = fs::current_path();
  for (const char* f : {"job/nacl.cif", "job/nacl.qbf"}) touch(f);
  start({"job/nacl.qbf"});
  EXPECT_EQ(fs::current_path(), here / "job");
  EXPECT_EQ(state().working_folder, (here / "job").string() + "/");
  kit::test::queue_dialog(106, {{1119, "*.cif *.qbf"}, {1120, "buf.buf"}, {1061, "1"}}, 1126);
  kit::test::queue_answer(kit::test::Answer::OK);
  post_command(40140);
  run();
  EXPECT_EQ(boxes(), std::vector<std::string>{"The file: buf.buf has been created with    2 items"});
  EXPECT_EQ(read_text(here / "job" / "buf.buf"), "nacl.cif\nnacl.qbf\n");
  fs::current_path(here);
}

// tjqx a/x.qbf, then tjqx b/y.qbf from the same shell folder, as a user
// starts it: the second run works in b, the folder of its argument in the
// shell's folder (it took b inside the remembered a and showed .../a/b/, a
// folder that does not exist).
TEST_F(TjqxProgram, ARelativeFolderArgumentIsTheShellsNotTheRememberedOnes) {
  const fs::path here = fs::current_path();
  for (const char* f : {"a/x.qbf", "b/y.qbf"}) touch(f);
  std::ofstream("queue.txt") << "command 40009\n";  // Exit
  std::ofstream("stdin.txt") << "";
  auto start_on = [&](const std::string& arg) {
    fs::remove("transcript.txt");
    const int status = brtl_test::spawn_and_wait(
        {TJQX_EXE, arg}, "stdin.txt", "run.txt",
        program_environment({"HOME=" + (here / "home").string(), "BRTL_KIT_QUEUE=" + (here / "queue.txt").string(),
                             "BRTL_KIT_TRANSCRIPT=" + (here / "transcript.txt").string()}));
    EXPECT_EQ(status, 0) << read_text("run.txt");
    return read_text(here / "transcript.txt");
  };
  const std::string first = start_on("a/x.qbf");
  EXPECT_NE(first.find("status window=0 part=2 text=\"" + tjqx::short_folder((here / "a").string() + "/") + "\""),
            std::string::npos)
      << first;
  EXPECT_NE(read_text(here / "home/.qxz/tjqx.set").find("LastDirectory = " + (here / "a").string() + "\n"),
            std::string::npos);
  const std::string second = start_on("b/y.qbf");
  EXPECT_NE(second.find("status window=0 part=2 text=\"" + tjqx::short_folder((here / "b").string() + "/") + "\""),
            std::string::npos)
      << second;
  EXPECT_NE(read_text(here / "home/.qxz/tjqx.set").find("LastDirectory = " + (here / "b").string() + "\n"),
            std::string::npos)
      << read_text(here / "home/.qxz/tjqx.set");
}

TEST_F(TjqxProgram, ToolsAndHelpStartTheirPrograms) {
  start({});
  known_settings();
  state().help_folder = "/opt/ondrel/Html/";
  state().docs_folder = "/opt/ondrel/Docs/";
  state().terminal_program = "xterm";
  state().file_manager = "xdg-open";
  state().working_folder = "/w/";
  kit::test::queue_dialog(103, {{1046, "my script.sh -v"}}, 1);
  kit::test::queue_dialog(104, {{1056, "abc.cif"}, {1058, "p.dat"}, {1110, "3"}}, 1);
  // One at a time: a dialog's own loop takes the messages while it is open.
  for (int id : {40070, 40132, 40011, 40122, 40074, 40046, 40098}) {
    post_command(id);
    run();
  }
  const auto c = commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], (Argv{"xterm", "-e", "my", "script.sh", "-v"}));
  EXPECT_EQ(c[1], (Argv{"xterm", "-e", suite_folder() + "Cifstitch", "-file", "abc.pewit"}));
  EXPECT_EQ(c[2], Argv{"xterm"});
  EXPECT_EQ(c[3], (Argv{"xdg-open", "/w/"}));
  ASSERT_TRUE(outside->wait("xdg-open"));
  EXPECT_EQ(outside->log("xdg-open")[1], "arg:/w/");
  EXPECT_NE(read_text("abc.pewit").find("NPATT  1\n"), std::string::npos);
  EXPECT_NE(read_text("abc.pewit").find("DAT_FILE: p.dat     0     0\n"), std::string::npos) << read_text("abc.pewit");
  EXPECT_TRUE(transcript_has("help file=\"/opt/ondrel/Html/corvane.html\""));
  EXPECT_TRUE(transcript_has("help file=\"/opt/ondrel/Docs/vantle.html\""));  // Vantle's help is in the documents
  EXPECT_TRUE(transcript_has("help file=\"/opt/ondrel/Docs/Ondrel_Manual.pdf\""));
}

TEST_F(TjqxProgram, OpensOffscreenAsAProgramAndKeepsItsSettings) {
  std::ofstream("queue.txt") << "";
  std::ofstream("stdin.txt") << "";
  const int status = brtl_test::spawn_and_wait(
      {TJQX_EXE}, "stdin.txt", "run.txt",
      program_environment({"HOME=" + (fs::current_path() / "home").string(), "BRTL_KIT_QUEUE=queue.txt",
                           "BRTL_KIT_TRANSCRIPT=transcript.txt"}));
  EXPECT_EQ(status, 0) << read_text("run.txt");
  EXPECT_NE(read_text("transcript.txt").find("open window=0 title=\"Ondrel Suite ToolBar\""), std::string::npos);
}

}  // namespace

namespace {

// The status captions and values, the toolbar's buttons and the about box
// are whole at the kit's default font, in the window's own width.
// The window opens 1064 px wide, or as wide as a narrower screen (it was
// 1519 px, the labels' width: on 1024 px the buttons from "Corvane" on and
// status parts 5-8 lay off the screen); every button is either whole in
// the bar or behind its extension arrow, and every status caption whole.
TEST_F(TjqxProgram, TheWindowFitsItsScreenAndEveryButtonIsReached) {
  for (int screen : {1600, 1024}) {
    SCOPED_TRACE(screen);
    kit::test::set_screen_size(screen, 768);
    touch("data/ab.pcr");
    start({"data/ab.pcr"});
    QMainWindow* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(t); m && m->isVisible() && m->windowTitle() == "Ondrel Suite ToolBar")
        w = m;
    ASSERT_NE(w, nullptr);
    // On the narrower screen the frame too lies within it.
    EXPECT_EQ(w->width(), std::min(1064, screen - (w->frameGeometry().width() - w->width())));
    EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
    EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
    QToolBar* bar = w->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    int hidden = 0;
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      QWidget* b = bar->widgetForAction(a);
      ASSERT_NE(b, nullptr);
      if (b->isHidden()) {
        ++hidden;
        continue;
      }
      EXPECT_LE(b->geometry().right(), bar->width()) << a->toolTip().toStdString();
    }
    EXPECT_GT(hidden, 0);  // behind the extension arrow
    reset_kit();
  }
  kit::test::set_screen_size(0, 0);
}

TEST_F(TjqxProgram, EveryTextOfTheWindowIsWhole) {
  touch("data/ab.pcr");
  start({"data/ab.pcr"});
  kit::test::queue_dialog(102, {}, 1);
  post_command(40014);
  run();
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(102)), "");
}

}  // namespace

namespace {

// Each dialog of the program: the command that opens it, the dialog and
// the button that leaves it.
const std::pair<int, std::pair<int, int>> each_dialog[] = {
    {40010, {108, 2}}, {40071, {101, 2}}, {40140, {106, 1127}}, {40070, {103, 2}}, {40132, {104, 2}}, {40014, {102, 1}}};

// Each dialog of the program, opened by its command and left, then every
// registered dialog read by the text-fit check at the kit's default font.
TEST_F(TjqxProgram, EveryTextOfEachDialogIsWhole) {
  start({});
  for (const auto& [command, answer] : each_dialog) {
    kit::test::queue_dialog(answer.first, {}, answer.second);
    post_command(command);
    run();
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  const std::vector<int> registered = kit::test::registered_dialogs();
  EXPECT_EQ(registered, (std::vector<int>{101, 102, 103, 104, 106, 108}));
  for (int dialog : registered) EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(dialog)), "") << dialog;
}

}  // namespace

namespace {

// The window as it stands on a screen of 1024 x 768 (offscreen; on a
// display also with QT_FONT_DPI=120, and on 800 x 600): no wider than the
// screen (it was 1,519 px), every button whole in the bar or behind its
// arrow, every status caption whole; and each dialog opened by its
// command on the screen, every field within reach, every text whole.
TEST_F(TjqxProgram, TheMainWindowIsWholeOnTheScreen) {
  kit::test::use_small_screen();
  touch("data/ab.pcr");
  start({"data/ab.pcr"});
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  kit::test::check_dialogs_when_shown();
  std::vector<int> opened;
  for (const auto& [command, answer] : each_dialog) {
    kit::test::queue_dialog(answer.first, {}, answer.second);
    post_command(command);
    run();
    opened.push_back(answer.first);
  }
  const kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(shown.dialogs, opened);
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

// The Editor with no outside editor set (the default): the kit's editor
// window on the code file; the line typed and Ctrl+S are in the file, and a
// line typed after it is saved when the user closes the window and says Yes.
TEST_F(TjqxProgram, TheKitsEditorSavesByCtrlSAndAsksAtClose) {
  std::ofstream("ab.pcr", std::ios::binary) << "COMM ab\n";
  start({"ab.pcr"});
  kit::WIN_MESSAGE m;
  m.value1 = 40003;
  kit::test::user_action(kit::MenuSelect, m);
  kit::test::type_into_editor(1, "! first\n");
  kit::test::press_keys(1, "Ctrl+S");
  kit::test::type_into_editor(1, "! second\n");
  run();
  ASSERT_EQ(state().editor_window, 1);
  auto read = [] {
    std::ifstream in("ab.pcr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(), "COMM ab\n! first\n");
  EXPECT_TRUE(boxes().empty());
  kit::test::queue_answer(kit::test::Answer::Yes);
  kit::test::close_by_frame(1);
  run();
  EXPECT_EQ(boxes(), std::vector<std::string>{"Save the changes to ab.pcr?"});
  EXPECT_EQ(read(), "COMM ab\n! first\n! second\n");
  EXPECT_EQ(state().editor_window, -1);
}

}  // namespace
