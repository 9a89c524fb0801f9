// The input files of the indexing and search programs as the user makes
// them: the menu command, each dialog answered item by item, the questions
// answered Yes or No, and the file checked line by line against the layout.
#include <regex>

#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "readers/results.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
using vireo_test::printf_line;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace vi = vireo::indexing;
namespace fs = std::filesystem;

constexpr int item_dialog = 29900;

using Fields = std::vector<std::pair<int, std::string>>;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class Indexing : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    old_ = fs::current_path();
    fs::current_path(dir_);
    vi::tilwen_module = {};
    vi::ostrum_module = {};
    vi::pelkin_values = {};
    vi::pelkin_first_opening = true;
    vi::marlow_spacing_choice = 0;
    vi::mcmaille_zero_shift = vi::garganey_zero_shift = 0;
    vi::dialog_ok = 0;
    vp::peak_list_on = vp::automatic_peaks = false;
    vp::nb_peaks = 0;
    vp::peak_base_level = 0;
    vp::doublet_anode = 1;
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
    vp::settings.prog_pelkin = "true -p";
    vp::settings.prog_marlow = "true -m";
    vp::pelkin_input_file.clear(), vp::marlow_input_file.clear(), vp::garganey_input_file.clear();
    vp::tilwen_input_file.clear();
    load_pattern("quartz.old.dat", 1.5406f);
  }
  void TearDown() override {
    fs::current_path(old_);
    ReaderStore::TearDown();
  }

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
  static float pos(int i) { return 10.03125f + 2.5f * static_cast<float>(i); }
  static float inten(int i) { return 100.25f * static_cast<float>(i); }
  static void set_x(int slot, int i, float x, float y) {
    vp::X[rd::at(slot, i)] = x;
    vp::Y[rd::at(slot, i)] = y;
  }
  // The automatic peak list of n peaks in slot 2.
  static void automatic_list(int n) {
    vp::pattern_count = 2;
    vp::nombre_de_points[1] = n;
    for (int i = 1; i <= n; ++i) {
      pl::position_pic.push_back(pos(i));
      pl::intensite_pic.push_back(inten(i));
      pl::background_pic.push_back(7.5f);
      set_x(2, i, pos(i), inten(i));
    }
    vp::peak_list_on = vp::automatic_peaks = true;
    vp::nb_peaks = pl::nb_selected_points = n;
  }
  // Points picked with the mouse in slot 2, the mode ended.
  static void picked_points(int n) {
    vp::pattern_count = 2;
    vp::nombre_de_points[1] = n;
    for (int i = 1; i <= n; ++i) {
      set_x(2, i, pos(i), inten(i));
      pl::select_point_X.push_back(pos(i));
      pl::select_point_Y.push_back(inten(i));
    }
    vp::peak_list_on = true;
    pl::nb_selected_points = n;
  }
  // A list kept in the slot after the loaded pattern, its mode off.
  static void kept_list(int n) {
    vp::pattern_count = 1;
    vp::nombre_de_points[1] = n;
    for (int i = 1; i <= n; ++i) set_x(2, i, pos(i), inten(i));
    vp::peak_list_on = vp::automatic_peaks = false;
    pl::nb_selected_points = n;
  }
  static std::vector<std::string> box_texts() {
    std::vector<std::string> r;
    const std::regex text(R"(text="(.*)\"$)");
    for (const auto& l : lines_with("box ")) {
      std::smatch m;
      if (std::regex_search(l, m, text)) r.push_back(m[1]);
    }
    return r;
  }
  static std::vector<std::vector<std::string>> commands() {
    std::vector<std::vector<std::string>> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Command) r.push_back(e.argv);
    return r;
  }
  // A file's lines with the date of its second line masked.
  std::vector<std::string> file_lines(const std::string& name) const {
    auto lines = read_lines(path(name));
    if (lines.size() > 1)
      lines[1] = std::regex_replace(lines[1], std::regex(R"(\d\d-\d\d-\d{4}  at \d\d:\d\d:\d\d)"), "DD-MM-YYYY  at HH:MM:SS");
    return lines;
  }
  static void ok(int boxes = 1) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
  }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

  fs::path old_;
};

// ---- dichotomy indexing (command 411) ----

TEST_F(Indexing, PelkinFileFromPickedPointsWithTheDefaults) {
  picked_points(25);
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
  EXPECT_EQ(file_lines("quartz.pkn"), want);
  EXPECT_EQ(vp::pelkin_input_file, "quartz.pkn");
  EXPECT_EQ(vi::dialog_ok, 1);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"quartz.pkn file has been created", "Edit PELKIN06 input file ?",
                                                   "Run PELKIN06 ?"}));
  EXPECT_TRUE(commands().empty());
  // The questions have an empty title and Yes/No buttons.
  EXPECT_NE(lines_with("box ")[1].find("title=\"\""), std::string::npos) << lines_with("box ")[1];
}

TEST_F(Indexing, PelkinAutomaticPeaksMoDoubletAndTypedValues) {
  automatic_list(3);
  vp::doublet_anode = 3;
  vp::x_space = 2;  // no spacing button preselected: the remembered ITYPE (0) is written
  load_pattern("quartz", 1.5406f);
  vp::pattern_count = 2;
  kit::test::queue_dialog(item_dialog,
                          {{2, ""}, {4, "3"}, {11, "1"}, {15, "1"}, {31, "100000000"}, {36, "60.08"}, {47, "2"}, {48, "1"},
                           {49, "0"}, {50, "1"}},
                          51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(411);
  const auto lines = file_lines("quartz.pkn");
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[4], "! WAVE:   0.70926  0.71354   0.5");
  EXPECT_EQ(lines[5], "  PELKIN input parameters:");
  EXPECT_EQ(lines[6], "   3   0   1   0   0   0   1   0" + blanks(22) + "! N,ITYPE,JC,JT,JH,JO,JM,JTR ");
  EXPECT_EQ(lines[7].substr(0, 48), "  25.0  25.0  25.0      0.0 ********  90.0 125.0");
  EXPECT_EQ(lines[8].substr(0, 36), printf_line(" %8.5f %8.3f %8.3f %8.3f", 1.5406f, 60.08f, 0.0, 0.0));
  EXPECT_EQ(lines[9].substr(0, 38), "    0.030   10.000   2   1   0   1   2");
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(lines[9 + static_cast<std::size_t>(i)], printf_line("  %15.5f  %15.5f  %15.5f", pos(i), inten(i), 7.5f));
  // The typed values are proposed again; the boxes and buttons are not.
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  const auto shown = lines_with("dialog 29900");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].find("31=\"100000000\""), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("47=\"2\" 48=\"0\" 49=\"1\" 50=\"0\""), std::string::npos) << shown[1];
}

TEST_F(Indexing, PelkinEditsAndRunsTheFileByArgumentVectors) {
  picked_points(5);
  kit::test::queue_dialog(item_dialog, {}, 51);
  ok();
  kit::test::queue_answer(Answer::Yes);
  kit::test::queue_answer(Answer::Yes);
  vireo::rw_control(411);
  const std::string file = path("quartz.pkn");
  EXPECT_EQ(commands(), (std::vector<std::vector<std::string>>{{"true", "-e", file}, {"true", "-p", file}}));
}

// Failures end the dialog without a file; Cancel asks nothing.
TEST_F(Indexing, PelkinRefusalsWriteNoFile) {
  struct Case {
    const char* what;
    Fields fields;
    int press;
    std::vector<std::string> boxes;
  };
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
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_FALSE(exists("quartz.pkn"));
    EXPECT_EQ(vi::dialog_ok, 0);
    EXPECT_EQ(box_texts(), c.boxes);
  }
}

TEST_F(Indexing, PelkinLinesAndWavelengthLimits) {
  picked_points(25);
  rd::longueur_d_onde[0] = 0;
  // A wavelength never set shows 1.540598 and keeps it, even after Cancel.
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
  // More lines than picked are cut to the picked count.
  kit::test::queue_dialog(item_dialog, {{4, "30"}, {34, "1.2"}}, 51);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(411);
  EXPECT_EQ(file_lines("quartz.pkn")[6].substr(0, 8), "  25   2");
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.2f);
}

// A file that cannot be made is reported by name, never announced.
TEST_F(Indexing, UncreatableFilesAreReportedByName) {
  picked_points(25);
  for (const char* f : {"quartz.pkn", "quartz.inp", "quartz_mcmy.dat", "quartz.garganey"}) fs::create_directory(dir_ / f);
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
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"! Unable to create the file quartz.pkn !",
                                                   "! Unable to create the file quartz.inp !",
                                                   "! Unable to create the file quartz_mcmy.dat !",
                                                   "! Unable to create the file quartz.garganey !"}));
  EXPECT_EQ(vi::dialog_ok, 0);
  EXPECT_TRUE(vp::pelkin_input_file.empty());
  EXPECT_TRUE(vp::marlow_input_file.empty());
}

// ---- trial-and-error indexing (command 412) ----

TEST_F(Indexing, MarlowFileWithTheDefaults) {
  automatic_list(2);
  vp::doublet_anode = 2;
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
  EXPECT_EQ(read_lines(path("quartz.inp")), want);
  EXPECT_EQ(vp::marlow_input_file, "quartz.inp");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"quartz.inp file has been created", "Edit WMARLOW90 input file ?",
                                                   "Run WMARLOW90 ?"}));
}

TEST_F(Indexing, MarlowOptionalLinesChoiceAndEmptyList) {
  kept_list(0);
  vp::nb_peaks = 1;
  vp::x_space = 2;
  load_pattern("quartz", 1.5406f);
  kit::test::queue_dialog(item_dialog, {{2, ""}, {11, "0"}, {13, "-4"}, {21, "0"}}, 22);
  ok();
  kit::test::queue_answer(Answer::No);
  kit::test::queue_answer(Answer::Yes);
  vireo::rw_control(412);
  EXPECT_EQ(read_lines(path("quartz.inp")),
            (std::vector<std::string>{"! DATA FILE: quartz", "! INSTRM: 10", "! WAVE:   1.54060  1.54060  1.0",
                                      "  MARLOW input parameters:", " ", "  CHOICE=0,", "  WAVE= 1.54060,",
                                      "  VOL=  1500.,", "  CEM=  20.,", "  END*"}));
  EXPECT_EQ(commands(), (std::vector<std::vector<std::string>>{{"true", "-m", path("quartz.inp")}}));
}

TEST_F(Indexing, MarlowStopsAtTheFirstBoxThatIsNoNumber) {
  picked_points(3);
  rd::longueur_d_onde[0] = 0.001f;  // below 0.01: the Cu value at opening
  kit::test::queue_dialog(item_dialog, {{16, "0.5"}, {18, "x"}}, 22);
  vireo::rw_control(412);
  EXPECT_FALSE(exists("quartz.inp"));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 0.5f);
  EXPECT_TRUE(box_texts().empty());
  // Cancel: nothing written, the wavelength of the opening kept.
  rd::longueur_d_onde[0] = 0.0f;
  kit::test::queue_dialog(item_dialog, {}, 23);
  vireo::rw_control(412);
  EXPECT_FALSE(exists("quartz.inp"));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
}

// ---- McMaille (command 414) and Garganey (command 413) ----

TEST_F(Indexing, McMailleFileAndItsWavelength) {
  automatic_list(20);
  kit::test::queue_dialog(item_dialog, {}, 8);
  ok();
  vireo::rw_control(414);
  std::vector<std::string> want = {"Quartz at 300 K", "! Wavelength, zeropoint and NGRID (NGRID=3: black box mode)",
                                   "  1.540600   0.000  3", "! List of 2theta positions, intensity (min.=20)"};
  for (int i = 1; i <= 20; ++i) want.push_back(printf_line("  %12.5f  %12.5f", pos(i), inten(i)));
  EXPECT_EQ(read_lines(path("quartz_mcmy.dat")), want);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"quartz_mcmy.dat file has been created"}));
  // Mode off: the kept slot with intensity 100; a wavelength of 0 is
  // written as the Cu value and kept; a negative zero shift keeps its sign.
  kit::test::clear_transcript();
  kept_list(20);
  vp::nb_peaks = 20;
  load_pattern("quartz", 1.5406f);
  kit::test::queue_dialog(item_dialog, {{2, ""}, {5, "0"}, {7, "-0.012"}}, 8);
  ok();
  vireo::rw_control(414);
  const auto lines = read_lines(path("quartz_mcmy.dat"));
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], " McMaille input parameters:");
  EXPECT_EQ(lines[2], "  1.540598  -0.012  3");
  EXPECT_EQ(lines[4], printf_line("%15.5f   100.0", pos(1)));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.540598f);
  EXPECT_FLOAT_EQ(vi::mcmaille_zero_shift, -0.012f);
}

TEST_F(Indexing, GarganeyFileControlLineAndKeptZeroShift) {
  picked_points(20);
  load_pattern("sample.run2.dat", 1.5406f);
  vp::pattern_count = 2;
  kit::test::queue_dialog(item_dialog, {{7, "0.05"}}, 8);
  ok();
  vireo::rw_control(413);
  std::vector<std::string> want = {"NAME= Quartz at 300 K", "00 4 0 0 0 3.00 4.50   1.54060 000 3 6 6 6 0",
                                   "   0.05000   4.00000  14.00000   0.00000"};
  for (int i = 1; i <= 20; ++i) want.push_back(printf_line("%15.5f", pos(i)));
  want.push_back("0.0 ");
  want.push_back("END");
  EXPECT_EQ(read_lines(path("sample.garganey")), want);
  EXPECT_EQ(vp::garganey_input_file, "sample.garganey");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"sample.garganey file has been created"}));
  // The zero shift is proposed again; a wavelength of 0 gives the line "9";
  // an empty title the default.
  kit::test::queue_dialog(item_dialog, {{2, ""}, {5, "0"}}, 8);
  ok();
  vireo::rw_control(413);
  EXPECT_NE(lines_with("dialog 29900").back().find("7=\"0.05\""), std::string::npos);
  const auto lines = read_lines(path("sample.garganey"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "NAME=  Garganey input parameters:");
  EXPECT_EQ(lines[1], "9");
  // A wavelength that reads changes the pattern even when the zero shift fails.
  kit::test::queue_dialog(item_dialog, {{5, "1.1"}, {7, "?"}}, 8);
  fs::remove(dir_ / "sample.garganey");
  vireo::rw_control(413);
  EXPECT_FALSE(exists("sample.garganey"));
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.1f);
}

// The tests of the dispatcher before each dialog.
TEST_F(Indexing, CommandsRefusedBeforeTheirDialog) {
  struct Case {
    int id;
    int picked;
    int x_space;
    const char* box;
  };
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
    pl::nb_selected_points = c.picked;
    vp::x_space = c.x_space;
    ok();
    vireo::rw_control(c.id);
    EXPECT_EQ(box_texts(), std::vector<std::string>{c.box});
    EXPECT_TRUE(lines_with("dialog ").empty());
  }
}

// Command 411 keeps the background file of the current folder beside the
// data file.
TEST_F(Indexing, PelkinCommandCopiesTheBackgroundFile) {
  write("background.xy", "10 1\n20 2\n");
  picked_points(3);
  kit::test::queue_dialog(item_dialog, {}, 52);
  vireo::rw_control(411);
  EXPECT_EQ(read_lines(path("quartz_background.xy")), (std::vector<std::string>{"10 1", "20 2"}));
}

}  // namespace
