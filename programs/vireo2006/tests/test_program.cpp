// The program as a user drives it, in-process on the offscreen platform:
// argument vectors, menu commands, answered dialogs; then the store, the
// transcript (boxes, menu states, status texts) and the files left behind.
#include <algorithm>
#include <fstream>

#include "brtl_kit_test_util.h"
#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "calculations/fit_job.h"
#include "data_io/data_files.h"
#include "data_io/peak_files.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "hkl_quickview/hkl_gen.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "kit_dialog.h"
#include "vireo2006.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;
using Kind = kit::test::Entry::Kind;

class ProgramTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    ask::questions() = {};
  }
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "vireo-2006");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return vireo2006_main(static_cast<int>(args.size()), argv.data());
  }
  static void command(int id) { kit::test::post_message(kit::MenuSelect, {.win = 0, .value1 = id}); }
  static void answer_format(int index) {
    kit::test::queue_dialog(104, {{1002 + index - 1, "1"}}, 1);
  }
  // The last state of a command of the root window that the transcript shows.
  static int last_state(int id, int kind, int fallback) {
    int v = fallback;
    for (const auto& e : kit::test::transcript())
      if (e.kind == Kind::MenuState && e.window == 0 && e.id == id && e.value == kind) v = e.state;
    return v;
  }
  static std::string last_status(int part) {
    std::string t;
    for (const auto& e : kit::test::transcript())
      if (e.kind == Kind::StatusText && e.window == 0 && e.id == part) t = e.text;
    return t;
  }
  static std::vector<std::string> read(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(ProgramTest, QuotedArgumentOpensThePatternAndTheExitWritesTheFolderFiles) {
  answer_boxes(1);  // no preferences file yet
  answer_format(1);
  command(40005);
  EXPECT_EQ(run({"\"" + vireo_test::data("xray.dat") + "\""}), 0);
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_name, "xray.dat");
  EXPECT_EQ(store().pattern(1).Npts, 6001);
  EXPECT_EQ(graph_mode(), "single");
  EXPECT_EQ(last_status(5), "single");
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "WARNING: No preferences file.\rDefault preferences will be used\r"
                  "Go to <Options> menu, click on <Preferences>\rand then on <Save global preferences>");
  // The menu shows the states of the single column.
  for (int id : {40014, 40009, 40021, 40149, 40024}) EXPECT_EQ(last_state(id, 1, 1), 1) << id;
  for (int id : {40027, 40028, 40141, 40026, 40158}) EXPECT_EQ(last_state(id, 1, 1), 0) << id;
  EXPECT_EQ(last_state(40042, 2, 0), 1);  // 2theta checked
  // The window title, the recent file and the folder files.
  bool titled = false;
  for (const auto& e : kit::test::transcript())
    titled |= e.kind == Kind::WindowOpened && e.window == 0 && e.title == "Vireo-2006 Version: 0.50-2012";
  EXPECT_TRUE(titled);
  EXPECT_EQ(read("vireo.mlf"), (std::vector<std::string>{vireo_test::data("xray.dat"), "-", "-", "-", "-"}));
  EXPECT_EQ(read(home_ / ".qxz" / "vireo.dir"), std::vector<std::string>{fs::current_path().string()});
}

TEST_F(ProgramTest, FileMenuOpensSeveralPatternsIntoTheMultiGraph) {
  answer_boxes(1);
  command(40014);
  kit::test::queue_files(std::string(BRTL_TEST_DATA), {"nacl01.dat", "SiC_Zn.dat"});
  answer_format(9);
  command(40226);  // Graph 2D (Log-Scale)
  command(40005);
  run({});
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(store().info(1).file_name, "SiC_Zn.dat");  // read from the last name to the first
  EXPECT_EQ(store().info(2).file_name, "nacl01.dat");
  EXPECT_TRUE(store().profiles_uniform);
  EXPECT_EQ(graph_mode(), "multi_log");
  EXPECT_EQ(last_status(5), "multi_log");
  EXPECT_EQ(config().Recent_Files[0], vireo_test::data("nacl01.dat"));
  std::string recent;
  for (const auto& e : kit::test::transcript())
    if (e.kind == Kind::MenuText && e.id == 40038) recent = e.text;
  EXPECT_EQ(recent, "1. " + vireo_test::data("nacl01.dat"));
  // The window shows the command states of the multi column.
  for (int id : table_ids()) {
    const int st = table_state(id, ModeColumn::Multi);
    if (st >= 0) {
      EXPECT_EQ(last_state(id, 1, -1), st) << id;
    }
  }
}

TEST_F(ProgramTest, UnreadableFileGivesTheTwoLineMessageAndTheStoreStaysEmpty) {
  answer_boxes(2);  // preferences warning, read error
  answer_format(1);
  command(40005);
  run({"missing.dat"});
  EXPECT_EQ(store().num_profiles, 0);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].rfind("ERROR in file: missing.dat\r", 0), 0u) << boxes()[1];
  EXPECT_EQ(graph_mode(), "none");
}

TEST_F(ProgramTest, StartFileWithoutExtensionOrOfAnUnknownKind) {
  answer_boxes(2);
  command(40005);
  run({"noext"});
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1], "ERROR: Unkown Data File format");
  kit::test::reset();
  answer_boxes(1);
  command(40005);
  run({"a.dat7777"});  // an extension cut to six characters matches nothing
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(store().num_profiles, 0);
  // A GSAS file is read in the format chosen from the menu: the start says so.
  kit::test::reset();
  answer_boxes(2);
  command(40005);
  run({"run.gsa"});
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1], gsa_start_message);
  EXPECT_EQ(store().num_profiles, 0);
}

// A pattern named on the command line with an extension the start does
// not know (scan.txt, .asc, .raw, .prn) opens the empty window: no format
// dialog and no message (the README promised the dialog; it now says this).
TEST_F(ProgramTest, AStartFileOfAnotherExtensionOpensTheEmptyWindowWithoutTheDialog) {
  for (const char* name : {"scan.txt", "scan.asc", "scan.raw", "scan.prn"}) {
    SCOPED_TRACE(name);
    fs::copy_file(vireo_test::data("nacl01.dat"), name, fs::copy_options::overwrite_existing);
    kit::test::reset();
    answer_boxes(1);  // no preferences file yet
    command(40005);
    EXPECT_EQ(run({name}), 0);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(store().num_profiles, 0);
    EXPECT_EQ(graph_mode(), "none");
    for (const auto& e : kit::test::transcript()) EXPECT_NE(e.kind, Kind::DialogShown) << e.id;
  }
}

TEST_F(ProgramTest, PreferencesFileAndWindowSizeArguments) {
  bool status;
  std::string msg;
  init_configure();
  Set_Default_Preferences();
  prefs().Win_Width = 640;
  Write_Settings_File(status, msg, "global");
  ASSERT_FALSE(status);
  prefs().Win_Width = 1;
  command(40005);
  run({});
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(prefs().Win_Width, 640);
  // A damaged file: defaults again and the reader's message.
  std::ofstream(home_ / ".qxz" / "vrio050.set") << "only a line\n";
  kit::test::reset();
  answer_boxes(1);
  command(40005);
  run({});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "ERROR: loading preferences file.\rError reading line 2 of header\rDefault preferences will be used");
  EXPECT_EQ(prefs().Win_Width, 800);  // the reader stopped before the main-window line
}

TEST_F(ProgramTest, RelativeStartFileResolvesAgainstTheStartFolder) {
  const fs::path start = fs::current_path();
  fs::create_directories("suite");
  fs::create_directories("elsewhere");
  fs::create_directories(home_ / ".qxz");
  std::ofstream(home_ / ".qxz" / "tjqx.set") << "LASTD=" << (start / "elsewhere").string() << "\n";
  brtl::env::set_override("ONDREL", (start / "suite").string());
  fs::copy_file(vireo_test::data("SiC_Zn.dat"), "pattern.XY");  // capitals: the .xy reader
  answer_boxes(1);
  command(40005);
  run({"pattern.XY"});
  fs::current_path(start);
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_format, "XYSIGMA");
  EXPECT_EQ(read(home_ / ".qxz" / "vireo.dir"), std::vector<std::string>{start.string()});
}

TEST_F(ProgramTest, WindowSizeFromBothArgumentsOnly) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
  } cases[] = {{{"none.txt", "900", "600"}, 900, 600},
               {{"none.txt", "900"}, 800, 500},
               {{"none.txt", "wide", "600"}, 800, 600},
               // A size is one whole number of at most 100000 pixels; any
               // other keeps the preference, as a word does.
               {{"none.txt", "900 600", "550"}, 800, 550},
               {{"none.txt", "900", "700 300"}, 900, 500},
               {{"none.txt", "900,700", "650"}, 800, 650},
               {{"none.txt", "100001", "600"}, 800, 600},
               {{"none.txt", "900", "2147483647"}, 900, 500},
               {{"none.txt", "1e3", "600"}, 800, 600},
               {{"none.txt", "950/", "600"}, 950, 600}};
  for (const Case& c : cases) {
    kit::test::reset();
    answer_boxes(1);
    command(40005);
    run(c.args);
    int w = 0, h = 0;
    for (const auto& e : kit::test::transcript())
      if (e.kind == Kind::WindowOpened && e.window == 0) w = e.width, h = e.height;
    // The drawing area is the window less its menu, toolbar and status bar.
    std::string shown;
    for (const auto& a : c.args) shown += "'" + a + "' ";
    EXPECT_LE(w, c.width) << shown;
    EXPECT_GT(w, c.width - 40) << shown;
    EXPECT_LE(h, c.height) << shown;
    EXPECT_GT(h, c.height - 200) << shown;
  }
}

TEST_F(ProgramTest, EveryCommandIsBuiltAndTheStatesFollowTheTable) {
  answer_boxes(1);
  // No command of the menus and toolbars answers "not available".
  EXPECT_TRUE(unbuilt_commands().empty());
  command(40005);
  run({});
  // Nothing loaded: the window shows the command states of the none column.
  for (int id : table_ids()) {
    const int st = table_state(id, ModeColumn::None);
    if (st >= 0) {
      EXPECT_EQ(last_state(id, 1, -1), st) << id;
    }
  }
  EXPECT_EQ(last_state(40106, 1, -1), 0);
  ASSERT_EQ(boxes().size(), 1u);
}

TEST_F(ProgramTest, RecentListIsNotWrittenWhenThePreferenceSaysSo) {
  bool status;
  std::string msg;
  prefs().Save_Recent_Files = false;
  Write_Settings_File(status, msg, "global");
  kit::test::queue_dialog(103, {}, 1);
  command(40018);  // About
  kit::test::post_message(kit::CloseRequest, {.win = 0});  // the frame's close button
  run({});
  bool about = false;
  for (const auto& l : kit::test::transcript_lines())
    about |= l.rfind("dialog 103 title=\"About...\" show=modal", 0) == 0;
  EXPECT_TRUE(about);
  EXPECT_FALSE(kit::WDialogLoaded(103));
  EXPECT_FALSE(fs::exists("vireo.mlf"));
  EXPECT_TRUE(fs::exists(home_ / ".qxz" / "vireo.dir"));
}

// The files of the exit that cannot be written (a folder stands in the
// place of each): the run ends with the write fault named, for status 1,
// said in a box with the reason, and what stood there stays.
TEST_F(ProgramTest, ExitFilesThatCannotBeWrittenEndTheRunWithAFault) {
  for (const fs::path& in_the_way : {home_ / ".qxz" / "vireo.dir", fs::current_path() / "vireo.mlf"}) {
    SCOPED_TRACE(in_the_way.string());
    fs::remove_all(home_ / ".qxz" / "vireo.dir");
    fs::remove_all("vireo.mlf");
    fs::create_directories(in_the_way / "kept");
    brtl::units::clear_write_fault();
    answer_boxes(2);  // no preferences file; the file not written
    command(40005);
    EXPECT_EQ(run({}), 0);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), "The file " + in_the_way.string() + " cannot be written (Is a directory)");
    const auto fault = brtl::units::write_fault();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->file, in_the_way.string());
    EXPECT_EQ(brtl::units::end_status(0), 1);
    EXPECT_TRUE(fs::is_directory(in_the_way / "kept"));
    fs::remove_all(in_the_way);
  }
  brtl::units::clear_write_fault();
}

// A settings folder that cannot be written (read-only) remembers no folder
// at exit: said in a box, and no fault of the run (it ended with status 1
// naming vireo.dir); what the folder held is left as it was.
TEST_F(ProgramTest, AReadOnlySettingsFolderRemembersNoFolderAndKeepsTheStatus) {
  const fs::path folder = home_ / ".qxz";
  fs::remove_all(folder);
  brtl_test::ReadOnlyFolder read_only(folder, {{"vireo.dir", "/data\n"}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  brtl::units::clear_write_fault();
  answer_boxes(2);  // no preferences file; the folder not remembered
  command(40005);
  EXPECT_EQ(run({}), 0);
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  EXPECT_EQ(brtl::units::end_status(0), 0);
  const std::string want = (folder / "vireo.dir").string() + " cannot be written (";
  bool said = false;
  for (const std::string& b : boxes())
    said |= b.rfind(want, 0) == 0 && b.find("): the last working folder is not remembered") != std::string::npos;
  EXPECT_TRUE(said) << ::testing::PrintToString(boxes());
  EXPECT_EQ(read(folder / "vireo.dir"), std::vector<std::string>{"/data"});
  brtl::units::clear_write_fault();
}

// Commands run directly, with the store set up by hand.
using CommandTest = vireo_test::VireoTest;

TEST_F(CommandTest, CopyProfileAppendsOrRefusesAtAFullStore) {
  vireo_test::load_plot("neutron.dat");
  ASSERT_EQ(store().num_profiles, 1);
  Run_Command(40102);
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(store().pattern(2).Title, "Copy of neutron.dat");
  EXPECT_EQ(store().info(2).file_name, "<copy>");
  EXPECT_EQ(store().info(2).file_kind, "COPY");
  EXPECT_EQ(store().pattern(2).Y, store().pattern(1).Y);
  EXPECT_EQ(graph_mode(), "multi");

  store().num_profiles = MAX_PROFILES;
  answer_boxes(1);
  Run_Command(40102);
  EXPECT_EQ(store().num_profiles, MAX_PROFILES);
  EXPECT_EQ(boxes().back(), full_store_message);
  store().num_profiles = 2;
}

TEST_F(CommandTest, ViewCommandsMoveTheWindowOnlyInThe2DModes) {
  vireo_test::load_plot("neutron.dat");
  PlotState& p = plot();
  const float w = p.Xwin_Max - p.Xwin_Min, x1 = p.Xwin_Min;
  Run_Command(40106);  // left
  EXPECT_FLOAT_EQ(p.Xwin_Min, x1 - 0.1f * w);
  Run_Command(40133);  // all left
  EXPECT_FLOAT_EQ(p.Xwin_Min, p.Xdata_Min);
  Run_Command(40136);  // contract
  Run_Command(40137);  // expand: not back to the width before
  EXPECT_NE(p.Xwin_Max - p.Xwin_Min, w);
  Set_Plot_Mode_Graph3d();
  const float before = p.Xwin_Min;
  Run_Command(40106);
  Run_Command(40021);
  EXPECT_EQ(p.Xwin_Min, before);
  EXPECT_FALSE(menu::enabled(40106));
}

TEST_F(CommandTest, RecentEntriesOfAnyPatternKindOpen) {
  fs::copy_file(vireo_test::data("xray.dat"), "xray.sim");  // free format by its extension
  const std::string sim = (fs::current_path() / "xray.sim").string();
  config().Recent_Files[2] = sim;
  Set_Plot_Mode_None();
  Run_Command(40068);
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_format, "FreeFormat");
  EXPECT_EQ(config().Recent_Files[0], sim);  // it moved to the top
  config().Recent_Files[1] = "/data/run.prf";
  answer_boxes(1);
  Run_Command(40067);
  EXPECT_EQ(boxes().back(), "ERROR in file: run.prf\rERROR 00: File not found");  // to the profile reader
  EXPECT_EQ(store().num_profiles, 1);
  // Extensions in any case, also those the program opened itself.
  fs::copy_file(vireo_test::data("nacl01.dat"), "nacl.XYE");
  config().Recent_Files[1] = (fs::current_path() / "nacl.XYE").string();
  Run_Command(40067);
  EXPECT_EQ(store().num_profiles, 2);
  config().Recent_Files[1] = "/data/run.abc";
  answer_boxes(1);
  Run_Command(40067);
  EXPECT_EQ(boxes().back(), "Unknown file extension");
}

TEST_F(CommandTest, XspaceItemsRefuseMixedProfilesOnlyBackToTheirOrigin) {
  vireo_test::load_plot("neutron.dat");
  store().mixed_scat_var = true;
  answer_boxes(2);
  Run_Command(40043);
  Run_Command(40042);  // the present x-space, but the mixed test comes first here
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0], "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin.");
  EXPECT_EQ(boxes()[1], boxes()[0]);
  store().mixed_scat_var = true;
  kit::test::queue_dialog(129, {}, 1, {{0, 2, 1, "1.909"}});  // the file gives no wavelength
  Run_Command(40017);  // d is no way back: converted
  EXPECT_EQ(store().present_xspace, "d-space");
}

TEST_F(CommandTest, ResetEmptiesTheStoreAndTheMode) {
  vireo_test::load_plot("neutron.dat");
  plot().Centre_Target = true;
  Run_Command(40019);
  EXPECT_EQ(store().num_profiles, 0);
  EXPECT_EQ(graph_mode(), "none");
  EXPECT_EQ(store().present_xspace, "----");
  EXPECT_FALSE(plot().Centre_Target);
  EXPECT_EQ(config().Recent_Files[0], vireo_test::data("neutron.dat"));  // recent files stay
}

}  // namespace

namespace {

using DialogTest = vireo_test::VireoTest;

// The value dialogs of the profile gate, answered as the user does.
TEST_F(DialogTest, WavelengthAndDttDialogsReturnWhatWasTyped) {
  vireo2006::register_resources();
  vireo2006::install_kit_dialogs();
  float lambda = 0.0f;
  kit::test::queue_dialog(124, {{1314, "1.5406"}}, 1);
  EXPECT_TRUE(vireo2006::ask::wavelength("a.dat", lambda));
  EXPECT_FLOAT_EQ(lambda, 1.5406f);
  kit::test::queue_dialog(124, {{1314, "2.0"}}, 2);
  EXPECT_FALSE(vireo2006::ask::wavelength("a.dat", lambda));
  EXPECT_FLOAT_EQ(lambda, 2.0f);  // kept even when cancelled
  float a = 0, b = 0;
  kit::test::queue_dialog(134, {{1316, "5000"}, {1317, "-1.5"}}, 1);
  EXPECT_TRUE(vireo2006::ask::dtt("t.dat", a, b));
  EXPECT_FLOAT_EQ(a, 5000.0f);
  EXPECT_FLOAT_EQ(b, -1.5f);
  kit::test::queue_dialog(104, {{1010, "1"}}, 1);
  EXPECT_EQ(vireo2006::ask::data_format(), 9);
  kit::test::queue_dialog(104, {}, 2);
  EXPECT_EQ(vireo2006::ask::data_format(), 0);
  vireo2006::menu::set_sink({});
}

}  // namespace

#include "draw.h"
#include "graphics/graph2d.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"

namespace {

using DrawTest = vireo_test::VireoTest;

std::vector<std::string> plot_list() { return draw::dump_lines(draw::list_of_bitmap(vireo2006::plot_bitmap())); }

// The first colour set after the n-th note that starts with `note`.
std::string colour_of_set(const std::vector<std::string>& lines, const std::string& note, int n) {
  int seen = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(note, 0) != 0 || ++seen < n) continue;
    for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("# ", 0) != 0; ++j)
      if (lines[j].rfind("colour ", 0) == 0) return lines[j];
    return "(unchanged)";
  }
  return "(no such set)";
}

bool has_line(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// An XY pattern holds no wavelength: its peaks saved for Pelkin06,
// Marlow90 or Ostrum (the menu's save-then-run commands, after the automatic peak
// search) wrote "WAVE 0.00000", which Marlow90 refuses.  OK on the
// dialog's 0 now asks for the wavelength again with a box that says why;
// the one typed is written, and the run of the program is offered as before.
TEST_F(ProgramTest, PeaksOfAnXyPatternSavedForTheIndexingProgramsAskForTheWavelength) {
  struct Program {
    int command, dialog, field;
    const char* name;
    const char* file;
    const char* wave;  // the line of the parameters that holds the wavelength
  };
  for (const Program& p :
       {Program{40098, dialog_pelkin, 1373, "Pelkin06", "nacl.pelkin",
                "  1.54060    0.000    0.000    0.000                  ! WAVE,POIMOL,DENS,DELDEN"},
        Program{40191, dialog_marlow, 1611, "Marlow90", "nacl.inp", "  WAVE= 1.54060,"},
        // (Ostrum's CWTOL line held 0.00000, which Ostrum refuses)
        Program{40177, dialog_ostrum, 1575, "Ostrum", "nacl.sat", "CWTOL 1.5406    0.300"}}) {
    SCOPED_TRACE(p.name);
    kit::test::reset();
    Empty_Store();
    lists() = PeakLists{};
    const fs::path out = fs::absolute(p.file);
    answer_boxes(1);  // no preferences file yet
    answer_format(9);
    command(40092);  // automatic peak search, as proposed
    kit::test::queue_dialog(148, {}, 1);
    command(p.command);
    kit::test::queue_dialog(p.dialog, {}, 1);  // OK on the 0 of a pattern without wavelength
    answer_boxes(1);
    kit::test::queue_dialog(p.dialog, {{p.field, "1.5406"}}, 1);
    kit::test::queue_file(out.string());
    kit::test::queue_answer(kit::test::Answer::No);  // the program is not run
    command(40005);
    EXPECT_EQ(run({vireo_test::data("nacl01.dat")}), 0);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_EQ(store().pattern(1).Wavelengths[0], 0.0f);
    ASSERT_GT(lists().peak_list.np, 0);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1], std::string(p.name) +
                        " needs the wavelength of the peaks: the pattern holds no wavelength. Type it (above 0, at "
                        "most 100 A) or Cancel.");
    const auto l = read(out);
    if (p.dialog != dialog_ostrum)
      EXPECT_TRUE(std::find(l.begin(), l.end(), "! WAVE:   1.54060  1.54060  1.00000") != l.end());
    EXPECT_TRUE(std::find(l.begin(), l.end(), p.wave) != l.end()) << ::testing::PrintToString(l);
  }
}

// The display list of the plot as the commands leave it.
TEST_F(ProgramTest, HklGenerationThroughTheMessageLoop) {
  answer_boxes(1);  // no preferences file yet
  answer_format(1);
  hklgen() = HklGenState{};
  command(40154);
  // The free-format file has no wavelength: the user types it.
  kit::test::queue_dialog(dialog_hklgen_group, {{1424, "P b n m"}, {1421, "1.5406"}}, 1);
  kit::test::post_message(kit::PushButton, {.win = dialog_hklgen, .value1 = 1437});
  kit::test::post_message(kit::PushButton, {.win = dialog_hklgen, .value1 = 2});
  command(40005);
  EXPECT_EQ(run({vireo_test::data("xray.dat")}), 0);
  EXPECT_EQ(hklgen().HKLGen_CrystalSys, "Orthorhombic");
  EXPECT_GT(lists().NHKLGen_Lines, 100);  // a 5 A cell over 2theta 8..128 degrees
  EXPECT_FALSE(hklgen().HKLGen_Active);   // closed by its Close button
  EXPECT_EQ(graph_mode(), "single");
  EXPECT_EQ(store().pattern(1).Wavelengths[0], 1.5406f);
}

TEST_F(DrawTest, PlotListShowsSlotStylesLogValuesAndTheLegendLimit) {
  using namespace vireo2006;
  vireo_test::load_plot("neutron.dat");
  auto lines = plot_list();
  EXPECT_TRUE(has_line(lines, "# pg markers set 1 points 2920"));
  EXPECT_TRUE(has_line(lines, "# pg line set 1 points 2920"));
  auto texts = [&lines](const std::string& quoted) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind("text ", 0) == 0 && l.size() >= quoted.size() &&
             l.compare(l.size() - quoted.size(), quoted.size(), quoted) == 0;
    });
  };
  EXPECT_EQ(texts("\"2theta (deg)\""), 1);
  EXPECT_EQ(texts("\"Intensity (arb. units)\""), 1);
  EXPECT_EQ(texts("\"neutron.dat\""), 1);  // the legend

  // Many profiles: a short pattern keeps the redrawing quick.
  std::ofstream("short.xy") << "title\n10 1\n11 2\n12 3\n";
  Run_Command(40019);
  Open_Data_Files((fs::current_path() / "short.xy").string());
  Plot_ReMake();
  for (int k = 2; k <= 13; ++k) Run_Command(40102);  // copies of profile 1
  ASSERT_EQ(store().num_profiles, 13);
  lines = plot_list();
  EXPECT_EQ(colour_of_set(lines, "# pg markers set", 1), "colour 255,0,0");
  EXPECT_EQ(colour_of_set(lines, "# pg markers set", 12), "colour 0,255,255");
  EXPECT_EQ(colour_of_set(lines, "# pg markers set", 13), "colour 255,0,0");

  while (store().num_profiles < 33) Run_Command(40102);
  lines = plot_list();
  for (const auto& l : lines) EXPECT_EQ(l.find("\"<copy>\""), std::string::npos) << l;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "# pg markers set 1 points 3"), 33);
}

TEST_F(DrawTest, FitOverlayStopsAtTheFirstUnsetEndPointAndTheFirstPeakNotInUse) {
  using namespace vireo2006;
  vireo_test::load_plot("neutron.dat");
  Set_Plot_Mode_Calculation(1);
  PeakLists& l = lists();
  auto ellipses = [] {
    int n = 0;
    for (const auto& line : draw::dump_lines(draw::list_of_window(0))) n += line.rfind("ellipse ", 0) == 0;
    return n;
  };
  l.Init_Set = true, Fit_Job.X_Init = 20, Fit_Job.Y_Init = 200;
  Redisplay_Plot();
  EXPECT_EQ(ellipses(), 2);  // end point A only
  l.Fin_Set = true, Fit_Job.X_Fin = 40, Fit_Job.Y_Fin = 220;
  l.Background_Points.np = 2;
  l.Background_Points.x[0] = 20, l.Background_Points.y[0] = 200;
  l.Background_Points.x[1] = 40, l.Background_Points.y[1] = 220;
  l.Picked_Peaks.peaks[0].Marker_Shown = true;
  l.Picked_Peaks.peaks[0].Peak_Position = 30, l.Picked_Peaks.peaks[0].Peak_Intensity = 900;
  l.Picked_Peaks.peaks[2].Marker_Shown = true;  // after a record not in use: not drawn
  Redisplay_Plot();
  EXPECT_EQ(ellipses(), 8);  // A, two background points, one peak
  const auto lines = draw::dump_lines(draw::list_of_window(0));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "line 30 900 30 210"), lines.end());  // down to the background
  l.Fit_Overlay_Skip = true;
  Redisplay_Plot();
  EXPECT_EQ(ellipses(), 0);
  EXPECT_FLOAT_EQ(Font_Char_Height(20), 0.04f);
  EXPECT_FLOAT_EQ(Font_Char_Width(20), 0.02f);
}

// The peak sticks and the background points of the calculation modes:
// drawn on the window over the picture, clipped to the plot, only with
// enough entries, and gone from the window once the mode is left.
TEST_F(DrawTest, PeakAndBackgroundOverlaysNeedTheirEntries) {
  using namespace vireo2006;
  vireo_test::load_plot("neutron.dat");
  PeakLists& l = lists();
  auto window = [] { return draw::dump_lines(draw::list_of_window(0)); };
  auto count = [&](const std::string& prefix) {
    int n = 0;
    for (const auto& line : window()) n += line.rfind(prefix, 0) == 0;
    return n;
  };
  Set_Plot_Mode_Calculation(2);
  Redisplay_Plot();
  EXPECT_EQ(count("line "), 0);  // no peak: nothing
  l.peak_list.np = 2;
  l.peak_list.x[0] = 30, l.peak_list.y[0] = 900;
  l.peak_list.x[1] = 60, l.peak_list.y[1] = 400;
  Redisplay_Plot();
  auto lines = window();
  auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  EXPECT_TRUE(has("colour 0,0,0"));
  EXPECT_TRUE(has("linewidth 2"));
  EXPECT_EQ(count("line 30 "), 1);
  EXPECT_EQ(count("line 60 "), 1);
  for (const auto& line : lines)  // from the bottom of the view up to the peak
    if (line.rfind("line 30 ", 0) == 0) EXPECT_EQ(line.substr(line.size() - 7), " 30 900") << line;
  EXPECT_EQ(count("clip 0.15 0.15 0.85 0.85"), 1);
  Plot_Refresh();  // a full redraw draws them again
  EXPECT_EQ(count("line 30 "), 1);

  Set_Plot_Mode_Calculation(3);
  l.Background_Points.np = 1;
  l.Background_Points.x[0] = 20, l.Background_Points.y[0] = 200;
  Redisplay_Plot();
  EXPECT_EQ(count("ellipse "), 0);  // one point: no polyline, no marks
  EXPECT_EQ(count("polyline "), 0);
  l.Background_Points.np = 3;
  l.Background_Points.x[1] = 40, l.Background_Points.y[1] = 220;
  l.Background_Points.x[2] = 80, l.Background_Points.y[2] = 180;
  Redisplay_Plot();
  EXPECT_EQ(count("polyline "), 1);
  EXPECT_EQ(count("ellipse "), 6);
  lines = window();
  EXPECT_TRUE(has("colour 0,0,255"));
  EXPECT_TRUE(has("colour 128,128,0"));
  EXPECT_TRUE(has("colour 0,0,200"));
  EXPECT_EQ(count("line 30 "), 0);  // the peaks belong to the other kind

  Set_Plot_Mode_Calculation(0);
  Redisplay_Plot();
  EXPECT_EQ(count("ellipse "), 0);
  EXPECT_EQ(count("polyline "), 0);
}

TEST_F(DrawTest, LogScaleDrawsIntensitiesUpToOneAtZero) {
  using namespace vireo2006;
  {
    std::ofstream out("small.xy");
    out << "title\n10 0.5\n11 1\n12 7.389056\n13 0.25\n";
    std::ofstream two("two.xy");
    two << "title\n10 3\n11 4\n12 5\n";
  }
  Set_Plot_Mode_None();
  Open_Data_Files((fs::current_path() / "small.xy").string());
  Open_Data_Files((fs::current_path() / "two.xy").string());
  Plot_ReMake();
  Run_Command(40226);
  EXPECT_EQ(graph_mode(), "multi_log");
  const auto lines = plot_list();
  for (const char* m : {"marker 221 10 0", "marker 221 11 0", "marker 221 12 2", "marker 221 13 0"})
    EXPECT_TRUE(has_line(lines, m)) << m;
}

}  // namespace

// Every button of the root window's toolbars shows a picture, no text, and
// its command's text as tooltip (the tooltip table's, else the menu's).
TEST_F(ProgramTest, ToolbarButtonsShowPicturesWithTheCommandsTextAsTooltip) {
  register_resources();
  kit::WindowOpen({.title = "toolbars"});
  const int win = kit::WindowCurrent();
  for (int bar : {toolbar_none, toolbar_single, toolbar_multi, toolbar_move}) {
    kit::WMenuToolbar(bar, 1);
    for (int id : toolbar_buttons(bar)) {
      if (id == 0) continue;
      SCOPED_TRACE(std::to_string(bar) + " " + std::to_string(id));
      const auto b = kit::test::toolbar_button(win, 1, id);
      ASSERT_TRUE(b.found);
      EXPECT_EQ(b.picture.width, 24);
      EXPECT_EQ(b.text, "");
      EXPECT_FALSE(b.tooltip.empty());
      int ink = 0;
      for (draw::Rgb c : b.picture.pixels) ink += c != b.background;
      EXPECT_GT(ink, 20);
    }
  }
  kit::WMenuToolbar(toolbar_single, 1);
  EXPECT_EQ(kit::test::toolbar_button(win, 1, 40014).tooltip, "Open Data File");
  EXPECT_EQ(kit::test::toolbar_button(win, 1, 40122).tooltip, "Print Plot");
  EXPECT_EQ(kit::test::toolbar_button(win, 1, 40095).tooltip, "Profile fitting enabled");
  kit::WindowClose();
}

namespace {
using namespace vireo2006;

TEST_F(ProgramTest, StartFileBuildsThePictureOnce) {
  answer_boxes(1);  // no preferences file yet
  answer_format(1);
  // The window system reports the new window's size several times.
  for (int i = 0; i < 9; ++i) kit::test::post_message(kit::Resize, {.win = 0});
  kit::test::post_message(kit::Expose, {.win = 0});
  command(40005);
  const long before = graph2d_builds();
  EXPECT_EQ(run({vireo_test::data("xray.dat")}), 0);
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(graph2d_builds() - before, 1);
}

// A report of the window's size shows the kept picture of the view; a
// view changed since, or a bitmap holding another picture, is drawn anew.
TEST_F(ProgramTest, ResizeShowsTheKeptPictureOfAnUnchangedView) {
  vireo_test::open_root_window();
  answer_format(1);
  vireo_test::load_plot("xray.dat");
  ASSERT_EQ(graph_mode(), "single");
  const long before = graph2d_builds();
  ASSERT_NE(kept_graph2d(), nullptr);
  Ihand_WinRoot(kit::Resize, {.win = 0});
  EXPECT_EQ(graph2d_builds(), before);
  EXPECT_NE(kept_graph2d(), nullptr);
  plot().Xwin_Max = 0.5f * (plot().Xwin_Min + plot().Xwin_Max);
  Ihand_WinRoot(kit::Resize, {.win = 0});
  EXPECT_EQ(graph2d_builds(), before + 1);
  EXPECT_EQ(kept_graph2d()->x2, plot().Xwin_Max);
  Plot_Frame_Create();
  EXPECT_EQ(kept_graph2d(), nullptr);
  Ihand_WinRoot(kit::Resize, {.win = 0});
  EXPECT_EQ(graph2d_builds(), before + 2);
}

}  // namespace

namespace {

// A pattern named on the command line, of each kind the extension names,
// given as a folder, a FIFO no one writes into, or a file with a NUL byte,
// as a user starts the program: a box names the file as what it is, and a
// FIFO is never waited for.
TEST(ProgramStart, APatternThatIsNoFileOrNoTextIsToldWithItsName) {
  const brtl_test::RunTimeLimit limit;
  std::filesystem::create_directories("home");
  setenv("HOME", std::filesystem::absolute("home").c_str(), 1);
  unsetenv("ONDREL");
  for (const char* name : {"p.xy", "p.xrdml", "p.uxd", "p.udf", "p.csv", "p.xys", "p.xye"})
    for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
      SCOPED_TRACE(std::string(name) + " " + brtl_test::kind_name(k));
      ASSERT_TRUE(brtl_test::place_input(k, name, "10 1\n11 2\n12 3\n"));
      const auto r = brtl_test::run_windowed(VIREO2006_EXE, {name}, {"answer OK", "answer OK", "answer OK"});
      std::error_code ec;
      std::filesystem::remove_all(name, ec);
      std::string boxes;
      for (const std::string& l : r.transcript)
        if (l.rfind("box ", 0) == 0 && l.find("Error") != std::string::npos) boxes += l + "\n";
      EXPECT_NE(boxes.find(std::string("ERROR in file: ") + name), std::string::npos) << boxes;
      // The box holds the refusal whole, with the file's full path (the
      // folder of a test is a long one).
      EXPECT_NE(boxes.find(brtl_test::refusal_words(k)), std::string::npos) << boxes;
      // A folder or FIFO is refused before anything is read: the window goes
      // on and the user's Exit ends the run as usual.  A NUL byte met while
      // reading is the run's input fault: status 1 at the end.
      if (k == brtl_test::NotAFile::nul) EXPECT_EQ(r.status, 1);
    }
}

}  // namespace
