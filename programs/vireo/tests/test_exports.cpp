// The text exports of the plotting program: point lists, pattern files and
// multicolumn files, driven through the menu commands with the kit's queued
// answers, the written files checked against the layouts and read back by
// the program's own readers.

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "brtl_text.h"
#include "brtl_units.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "fitting/farrow.h"
#include "plotting/plotting.h"
#include "readers/scans.h"
#include "readers/sequential_mic.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace ex = vireo::exports;
namespace fs = std::filesystem;
using vireo_test::printf_line;
constexpr int kItemDialog = 29900;

class Exports : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    cwd_ = fs::current_path();
    vp::nb_result_patterns = 0;
    vp::calculation_result = false;
    rd::sigma.assign(static_cast<std::size_t>(vp::Max_Patterns), false);
    rd::raw_sigma.assign(static_cast<std::size_t>(vp::Max_Patterns), false);
    rd::wave_1 = 1.5406f, rd::wave_2 = 1.54439f, rd::wave_ratio = 0.5f;
    rd::x_legend = "2 Theta (deg.)";
    rd::y_legend = "Intensity (arb. units)";
    rd::x_is_2theta = true, rd::x_is_tof = rd::x_is_energy = false;
    pl::data_tof = pl::data_energy = false;
    pl::nb_background_points = pl::nb_selected_points = 0;
    pl::x_frame_min = -1e9f, pl::x_frame_max = 1e9f;
    pl::plot_title = "Sample title";
    vireo::calculations::result_label.clear();
    rd::sequential::seq_mic = false;
    vp::x_space = 1;
    vp::error_bars = false;
    ex::x_export_min = ex::x_export_max = ex::x_export_step = 0;
    ex::xy_save_esd = false;
    vp::working_folder = dir_.string() + "/";
  }
  void TearDown() override {
    fs::current_path(cwd_);
    ReaderStore::TearDown();
  }
  // Pattern n: points (x, y), visible, read from `file` (a full path).
  void put(int n, const std::vector<float>& xs, const std::vector<float>& ys, const std::string& file, int code = 1) {
    vp::pattern_count = std::max(vp::pattern_count, n);
    fill(n, xs, ys);
    vp::trace_pattern[n - 1] = true;
    vp::data_file[n - 1].code = code;
    vp::data_file[n - 1].name = file;
    vp::data_file[n - 1].title = fs::path(file).filename().string();
    rd::longueur_d_onde[n - 1] = 1.5406f;
  }
  // A picked list in the slot after the patterns.
  static void picked(const std::vector<float>& xs, const std::vector<float>& ys) {
    fill(++vp::pattern_count, xs, ys);
  }
  // The points of slot n.
  static void fill(int n, const std::vector<float>& xs, const std::vector<float>& ys) {
    vp::nombre_de_points[n - 1] = static_cast<int>(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      vp::X[rd::at(n, static_cast<int>(i) + 1)] = xs[i];
      vp::Y[rd::at(n, static_cast<int>(i) + 1)] = ys[i];
    }
  }
  static std::vector<float> ramp(int n, float first, float step) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(first + step * static_cast<float>(i));
    return v;
  }
  static std::string slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> boxes() { return lines_with("box"); }
  static void ok() { kit::test::queue_answer(kit::test::Answer::OK); }
  // The empty store the readers fill again.
  static void clear_store() {
    vp::pattern_count = 0;
    rd::nb_files = 0;
    rd::main_pattern = 0;
  }
  fs::path cwd_;
};

// ---------------------------------------------------------------- point lists

struct PicCase {
  const char* what;
  int space;
  float v;
  float lambda;
  std::vector<float> values;  // after the row number, intensity last
};

// The worked values of the selected-points file in each X space, and the
// rows that carry no derived values.
TEST_F(Exports, SelectedPointsCarryTheValuesOfTheOtherSpaces) {
  // The Bragg angle of d = 2 at 1.5406 (about 45.306 degrees).
  const float tt2 = static_cast<float>(2.0 * std::asin(1.5406 / 4.0) * 180.0 / 3.14159265358979);
  const std::vector<PicCase> cases = {
      {"2theta 30", 1, 30.0f, 1.5406f, {30.0f, 2.97621f, 2.11114f, 0.16800f, 100.0f}},
      {"no wavelength", 1, 30.0f, 0.0f, {30.0f, 100.0f}},
      {"d 2.0", 3, 2.0f, 1.5406f, {2.0f, 3.14159f, 0.25f, tt2, 100.0f}},
      {"d beyond the wavelength", 3, 0.5f, 1.5406f, {0.5f, 12.56637f, 1.0f, 180.0f, 100.0f}},
      {"Q", 2, 3.14159265f, 1.5406f, {3.14159f, 2.0f, 0.25f, tt2, 100.0f}},
      {"sin(theta)/lambda", 4, 0.25f, 1.5406f, {0.25f, 3.14159f, 2.0f, tt2, 100.0f}},
      {"1/d", 5, 0.5f, 1.5406f, {0.5f, 3.14159f, 2.0f, tt2, 100.0f}},
      {"Q of 0", 2, 0.0f, 1.5406f, {0.0f, 100.0f}},
      {"sequential plot", 0, 7.0f, 1.5406f, {7.0f, 100.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::current_path(cwd_);
    SetUp();
    put(1, {10, 20, 30}, {1, 2, 3}, path("a.dat"));
    vp::plotted_count = 1;
    rd::current_pattern = 1;
    rd::longueur_d_onde[0] = c.lambda;
    vp::x_space = c.space;
    picked({c.v}, {100.0f});
    pl::nb_selected_points = 1;
    kit::test::queue_answer(kit::test::Answer::Yes);
    kit::test::queue_file(path("points.PIC"));
    vireo::rw_control(409);
    const auto lines = read_lines(path("points.PIC"));
    ASSERT_FALSE(lines.empty());
    const std::string& row = lines.back();
    ASSERT_EQ(row.size(), 4 + 16 * c.values.size());
    EXPECT_EQ(row.substr(0, 4), "   1");
    std::istringstream in(row.substr(4));
    for (float want : c.values) {
      float got = 0;
      in >> got;
      EXPECT_NEAR(got, want, 1.5e-5f + 1e-6f * std::fabs(want));
    }
    EXPECT_EQ(lines[lines.size() - 2], "#" + std::string(80, '-'));
    EXPECT_EQ(lines[lines.size() - 3].size(), 128u);
    EXPECT_EQ(pl::nb_selected_points, 0);
    EXPECT_EQ(vp::pattern_count, 1);
  }
}

TEST_F(Exports, SelectedPointsHeadingsNameTheirColumns) {
  put(1, {10, 20}, {1, 2}, path("a.dat"));
  vp::plotted_count = 1;
  rd::current_pattern = 1;
  struct Row { int space; const char* heading; };
  const Row rows[] = {
      {1, "#     2Theta(deg.)        d(\xC5)       Q(\xC5-1)      sinTh/l    intensity"},
      {5, "#          1/d(\xC5)      Q(\xC5-1)         d(\xC5) 2Theta(deg.) intensity"},
      {3, "#            d(\xC5)      Q(\xC5-1)      sinTh/l 2Theta(deg.) intensity"},
  };
  for (const auto& r : rows) {
    vp::x_space = r.space;
    picked({2.0f}, {5.0f});
    pl::nb_selected_points = 1;
    kit::test::queue_answer(kit::test::Answer::Yes);
    kit::test::queue_file(path("h" + std::to_string(r.space) + ".pic"));
    vireo::rw_control(409);
    const auto lines = read_lines(path("h" + std::to_string(r.space) + ".pic"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::string(brtl::trim_right(lines[lines.size() - 3])), r.heading);
    if (r.space == 1) {
      ASSERT_EQ(lines.size(), 6u);
      EXPECT_EQ(lines[1], "# Wave (A): " + printf_line("  %10.5f  %10.5f  %10.5f", 1.5406, 1.54439, 0.5));
    }
  }
}

TEST_F(Exports, PeakListsAreAppendedAndPrnHasRowsOnly) {
  put(1, {10, 20}, {1, 2}, path("sample.dat"));
  rd::current_pattern = 1;
  picked({12.5f, 17.25f}, {0, 0});
  vp::loaded.peak_list = true;
  pl::position_pic = {12.5f, 17.25f};
  pl::intensite_pic = {1000.0f, 250.5f};
  pl::background_pic = {10.0f, 12.0f};
  const std::string row1 = printf_line("          %17.5f%17.5f%17.5f", 12.5, 1000.0, 10.0);
  for (int i = 0; i < 2; ++i) {
    kit::test::queue_file(path("peaks.aps"));
    vireo::rw_control(403);
  }
  const auto aps = read_lines(path("peaks.aps"));
  ASSERT_EQ(aps.size(), 10u);
  EXPECT_EQ(aps[0], "! data file: sample.dat");
  EXPECT_EQ(aps[1], "! Results of the automatic peaks search:  position   intensity    background");
  EXPECT_EQ(aps[3], row1);
  EXPECT_EQ(aps[5], aps[0]);
  kit::test::queue_file(path("peaks.prn"));
  vireo::rw_control(404);
  const auto prn = read_lines(path("peaks.prn"));
  ASSERT_EQ(prn.size(), 2u);
  EXPECT_EQ(prn[0], row1);
  EXPECT_FALSE(ex::prn_mode);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Exports, BackgroundPointsAreSavedOrDropped) {
  put(1, {10, 20}, {1, 2}, path("sample.dat"), 7);
  rd::current_pattern = 1;
  picked({11.0f, 19.5f}, {3.25f, 4.0f});
  pl::nb_background_points = 2;
  vp::loaded.background_points = true;
  kit::test::queue_answer(kit::test::Answer::Yes);
  kit::test::queue_file(path("bg.BGR"));
  ok();
  kit::test::queue_answer(kit::test::Answer::No);
  vireo::rw_control(407);
  const auto lines = read_lines(path("bg.BGR"));
  const std::vector<std::string> want = {"! Data file : " + path("sample.dat"),
                                         "! Format:       7",
                                         "! Number of background points:      2",
                                         "! background:  positions   intensity: ",
                                         "!" + std::string(38, '-'),
                                         printf_line("  %15.5f  %15.5f", 11.0, 3.25),
                                         printf_line("  %15.5f  %15.5f", 19.5, 4.0)};
  EXPECT_EQ(lines, want);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_NE(b[1].find("text=\" The bg.BGR has been created: it contains     2 background points\""), std::string::npos);
  EXPECT_EQ(pl::nb_background_points, 0);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_FALSE(vp::loaded.background_points);

  // Refused: the list goes; the next command only says there is none.
  picked({11.0f}, {3.0f});
  pl::nb_background_points = 1;
  kit::test::queue_answer(kit::test::Answer::No);
  vireo::rw_control(407);
  EXPECT_EQ(pl::nb_background_points, 0);
  EXPECT_EQ(vp::pattern_count, 1);
  ok();
  vireo::rw_control(407);
  EXPECT_NE(boxes().back().find("!No selected background points !"), std::string::npos);
}

// A list that cannot be written is reported with the file's name, keeps the
// list, and shows no success box; an appended file keeps its former block.
TEST_F(Exports, AListThatCannotBeWrittenIsReportedAndKept) {
  put(1, {10, 20}, {1, 2}, path("sample.dat"));
  rd::current_pattern = 1;
  picked({11.0f}, {3.0f});
  pl::nb_background_points = 1;
  const std::string bad = path("missing/bg.BGR");
  kit::test::queue_answer(kit::test::Answer::Yes);
  kit::test::queue_file(bad);
  ok();
  vireo::rw_control(407);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[1].find("ERROR in file " + bad), std::string::npos);
  EXPECT_EQ(b[1].find("has been created"), std::string::npos);
  EXPECT_FALSE(fs::exists(bad));
  EXPECT_EQ(pl::nb_background_points, 1);
  EXPECT_EQ(vp::pattern_count, 2);
}

// The reset and the exit offer both lists first; a list saved there is
// logged with its rows.
TEST_F(Exports, ResetAndExitOfferThePickedLists) {
  put(1, {10, 20}, {1, 2}, path("sample.dat"));
  rd::current_pattern = 1;
  vp::settings.log_switch = true;
  vp::log_file_path = path("vireo.log");
  picked({11.0f}, {3.0f});
  pl::nb_background_points = 1;
  kit::test::queue_answer(kit::test::Answer::No);
  ASSERT_EQ(vireo::shutdown_check(vireo::menu_module::main_window), 0);
  EXPECT_EQ(pl::nb_background_points, 1);
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::Yes);
  kit::test::queue_answer(kit::test::Answer::Yes);
  kit::test::queue_file(path("exit.BGR"));
  ok();
  kit::test::queue_answer(kit::test::Answer::No);
  ASSERT_NE(vireo::shutdown_check(vireo::menu_module::main_window), 0);
  EXPECT_EQ(read_lines(path("exit.BGR")).size(), 6u);
  const auto log = read_lines(path("vireo.log"));
  ASSERT_GE(log.size(), 8u);
  const std::vector<std::string> tail(log.end() - 8, log.end() - 4);
  EXPECT_EQ(tail, (std::vector<std::string>{"          ! background file: exit.BGR:     1 background points",
                                            "          ! background:  positions   intensity:",
                                            "          !" + std::string(38, '-'),
                                            printf_line("  %15.5f  %15.5f", 11.0, 3.0)}));

  // The reset: selected points refused, nothing written.
  picked({12.0f}, {4.0f});
  pl::nb_selected_points = 1;
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::No);
  vireo::rw_control(127);
  EXPECT_EQ(pl::nb_selected_points, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Save selected points ?"), std::string::npos);
}

// ---------------------------------------------------------------- pattern files

TEST_F(Exports, YFormatFollowsTheMultiplier) {
  struct Case { float v; int w, d; };
  const Case cases[] = {{1.0f, 18, 8}, {25.0f, 17, 7}, {5.0e7f, 11, 1}, {1.0e8f, 10, 0},
                        {0.5f, 18, 8}, {0.0f, 18, 8},  {2.0e9f, 18, 8}, {-3.0f, 18, 8}};
  for (const auto& c : cases) {
    int w = 0, d = 0;
    ex::get_yformat(c.v, w, d);
    EXPECT_EQ(w, c.w) << c.v;
    EXPECT_EQ(d, c.d) << c.v;
  }
}

// From the menu: the limits dialog, sample.dat to sample_dat.XY beside
// it, the header, both limits included, and the format-1 reader gives the
// written points back.
TEST_F(Exports, XyFileFromTheMenuReadsBack) {
  put(1, {10.0f, 10.5f, 11.0f, 11.5f, 12.0f}, {100.0f, 250.25f, 1234.5f, 80.0f, 7.0f}, path("sample.dat"), 2);
  rd::current_pattern = 1;
  vp::plotted_count = 1;
  kit::test::queue_dialog(kItemDialog, {{2, "10.5"}, {4, "11.5"}, {5, "1"}, {6, "0"}}, 7);
  ok();
  vireo::rw_control(121);
  const auto lines = read_lines(path("sample_dat.XY"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "! Initial file:   " + path("sample.dat"));
  EXPECT_EQ(lines[1], "! Initial format:   2");
  EXPECT_EQ(lines[3], "! REM : data have been multiplied by     1.0000");
  EXPECT_EQ(lines[4], "! X_data : " + brtl::pad("2 Theta (deg.)", 256));
  EXPECT_EQ(lines[6], "!     X         Y");
  EXPECT_EQ(lines[8], printf_line(" %10.4f%15.5f", 10.5, 250.25));
  EXPECT_EQ(lines[10], printf_line(" %10.4f%15.5f", 11.5, 80.0));
  EXPECT_EQ(ex::points_written, 3);
  EXPECT_NE(boxes().back().find("sample_dat.XY has been created: it contains     3 points"), std::string::npos);

  clear_store();
  ASSERT_TRUE(read_file(path("sample_dat.XY"), 1));
  ASSERT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(x(1, 1), 10.5f);
  EXPECT_FLOAT_EQ(y(1, 2), 1234.5f);
  EXPECT_FLOAT_EQ(y(1, 3), 80.0f);
}

TEST_F(Exports, XyNamesFollowTheDataFile) {
  put(1, {1, 2}, {3, 4}, path("sample"));
  put(2, {1, 2}, {1, 1}, path("b.dat"));
  rd::current_pattern = 1;
  kit::test::queue_dialog(kItemDialog, {}, 7);
  ok();
  vireo::rw_control(121);
  EXPECT_TRUE(fs::exists(path("_sample.XY")));

  // A command file's difference of a.dat and b.dat goes to a-b.xy, with
  // its own header and no message.
  fs::current_path(dir_);
  vp::data_file[0].name = path("a.dat");
  ex::x_export_min = 0, ex::x_export_max = 5;
  ex::save_as_xy_file("CMD", "SUBSTRACT", 2.0f);
  const auto lines = read_lines(path("a-b.xy"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2], "! File_1 - file_2 data");
  EXPECT_EQ(lines[3], "! REM : data (and sigmas) have been multiplied by     2.0000");
  EXPECT_EQ(lines[6], printf_line(" %10.4f%15.5f", 1.0, 6.0));

  // SAVE_AS_XY of a command file: beside the data file, its extension kept.
  ex::command_save_as_xy(path("run.dat"));
  EXPECT_TRUE(fs::exists(path("run_dat.XY")));
  EXPECT_EQ(boxes().size(), 1u);
}

// Sigmas: written with "Save esd's" (the choice then holds for command
// files too); the time-of-flight difference of two patterns with sigmas
// writes their combined sigma in the width chosen for its multiplier.
TEST_F(Exports, XyFileSigmaColumns) {
  put(1, {1000.0f, 1010.0f}, {30.0f, 40.0f}, path("a.dat"));
  put(2, {1000.0f, 1010.0f}, {10.0f, 20.0f}, path("b.dat"));
  rd::sigma_arays = true;
  rd::sigma[0] = rd::sigma[1] = true;
  rd::sigY[rd::at(1, 1)] = 3.0f, rd::sigY[rd::at(2, 1)] = 4.0f;
  rd::current_pattern = 1;
  kit::test::queue_dialog(kItemDialog, {{6, "1"}}, 7);
  ok();
  vireo::rw_control(121);
  auto lines = read_lines(path("a_dat.XY"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[6], "!     X         Y        sig_Y");
  EXPECT_EQ(lines[8], printf_line(" %10.4f%15.5f%15.5f", 1000.0, 30.0, 3.0));
  ex::command_save_as_xy(path("a.dat"));
  EXPECT_EQ(read_lines(path("a_dat.XY"))[8], lines[8]);

  fs::current_path(dir_);
  rd::x_is_tof = true, rd::x_is_2theta = false;
  ex::save_as_xy_file("CMD", "SUBSTRACT", 25.0f);
  lines = read_lines(path("a-b.xy"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], "!     X         Y        sig_Y");
  EXPECT_EQ(lines[6], printf_line(" %15.5f%17.7f%17.7f", 1000.0, 750.0, 125.0));
}

TEST_F(Exports, XyFileThatCannotBeCreatedIsReported) {
  put(1, {1, 2}, {3, 4}, path("gone/sample.dat"));
  rd::current_pattern = 1;
  kit::test::queue_dialog(kItemDialog, {}, 7);
  ok();
  vireo::rw_control(121);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("ERROR in file " + path("gone/sample_dat.XY")), std::string::npos);
}

// 25 grid points over data given at the same abscissae: two lines of ten
// counts and one of five, halves rounded upwards, and the free-format
// reader (code 2) gives the grid and the counts back.
TEST_F(Exports, Instrm0FileReadsBackOnItsGrid) {
  std::vector<float> ys = ramp(25, 100.0f, 10.0f);
  ys[3] = 2.5f, ys[4] = -2.5f;
  put(1, ramp(25, 10.0f, 0.1f), ys, path("scan.dat"), 1);
  rd::current_pattern = 1;
  kit::test::queue_dialog(kItemDialog, {{2, "10"}, {4, "12.4"}, {6, "0.1"}}, 9);
  ok();
  vireo::rw_control(122);
  const auto lines = read_lines(path("scan_INSTRM0.dat"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "! INSTRM_0 file created by Vireo:");
  EXPECT_EQ(lines[1], "!  Initial file:   " + path("scan.dat"));
  EXPECT_EQ(lines[3].substr(0, 22), "!  WAVE (A):          ");
  EXPECT_EQ(lines[6], printf_line(" %14.6f %14.6f %14.6f  Sample title", 10.0, 0.1, 12.4));
  EXPECT_EQ(lines[7].size(), 80u);
  EXPECT_EQ(lines[7].substr(24, 16), "       3      -2");
  EXPECT_EQ(lines[9].size(), 40u);
  EXPECT_EQ(ex::points_written, 25);
  EXPECT_NE(boxes().back().find("it contains    25 points"), std::string::npos);

  clear_store();
  ASSERT_TRUE(read_file(path("scan_INSTRM0.dat"), 2));
  ASSERT_EQ(vp::nombre_de_points[0], 25);
  EXPECT_NEAR(x(1, 25), 12.4f, 1e-4f);
  EXPECT_FLOAT_EQ(y(1, 1), 100.0f);
  EXPECT_FLOAT_EQ(y(1, 4), 3.0f);
  EXPECT_FLOAT_EQ(y(1, 25), 340.0f);
}

// Counts of 10^7 and more (to the 99999999 the export takes) and of -10^6
// and less (to its -9999999) filled the i8 field and ran into the count
// before them ("9999980099999808"): the free-format reader took two counts
// for one and refused the file as short.  They are written whole after a
// blank; smaller counts keep their columns (the test above).
TEST_F(Exports, Instrm0CountsThatFillTheirFieldReadBack) {
  struct Case {
    float first, step;
    const char* line;  // the first line of counts
  };
  for (const Case& c : {Case{99999800.0f, 8.0f, " 99999800 99999808 99999816 99999824 99999832 99999840 99999848 "
                                                 "99999856 99999864 99999872"},
                        Case{-9999999.0f, 1.0f, " -9999999 -9999998 -9999997 -9999996 -9999995 -9999994 -9999993 "
                                                 "-9999992 -9999991 -9999990"}}) {
    clear_store();
    put(1, ramp(25, 10.0f, 0.1f), ramp(25, c.first, c.step), path("big.dat"), 1);
    rd::current_pattern = 1;
    kit::test::queue_dialog(kItemDialog, {{2, "10"}, {4, "12.4"}, {6, "0.1"}}, 9);
    ok();
    vireo::rw_control(122);
    const auto lines = read_lines(path("big_INSTRM0.dat"));
    ASSERT_EQ(lines.size(), 10u) << c.first;
    EXPECT_EQ(lines[7], c.line);
    clear_store();
    ASSERT_TRUE(read_file(path("big_INSTRM0.dat"), 2)) << c.first;
    ASSERT_EQ(vp::nombre_de_points[0], 25) << c.first;
    for (int k = 1; k <= 25; ++k) EXPECT_FLOAT_EQ(y(1, k), c.first + static_cast<float>(k - 1) * c.step) << k;
  }
}

TEST_F(Exports, Instrm0FromACommandFileAndWithoutHeader) {
  put(1, ramp(31, 5.0f, 0.5f), ramp(31, 10.0f, 1.0f), path("cmd.dat"));
  rd::current_pattern = 1;
  ex::command_save_as_instrm_0(path("cmd.dat"));
  auto lines = read_lines(path("cmd_INSTRM0.dat"));
  ASSERT_GE(lines.size(), 8u);
  // 31 points over 15 degrees: the grid is the pattern's own, 15 / 30,
  // every point written with its count.
  EXPECT_EQ(lines[6].substr(0, 45), printf_line(" %14.6f %14.6f %14.6f", 5.0, 0.5, 20.0));
  EXPECT_EQ(ex::points_written, 31);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[7], printf_line("%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d", 10, 11, 12, 13, 14, 15, 16, 17, 18, 19));
  EXPECT_EQ(lines[10], printf_line("%8d", 40));
  EXPECT_TRUE(boxes().empty());

  // "Checkcell format": four empty lines instead of the header; exactly
  // twenty counts make two lines.
  kit::test::queue_dialog(kItemDialog, {{2, "5"}, {4, "14.5"}, {6, "0.5"}, {8, "1"}}, 9);
  ok();
  vireo::rw_control(122);
  lines = read_lines(path("cmd_INSTRM0.dat"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[6].size(), 80u);
}

TEST_F(Exports, SupFileOfACalculatedPattern) {
  put(1, {1, 2}, {3, 4}, path("a.dat"));
  put(2, {1.5f, 2.5f}, {30.0f, 40.0f}, "");
  vp::data_file[1].title = "sum_curve";
  vp::pattern_count = 1;
  vp::calculation_result = true, vp::nb_result_patterns = 1;
  vireo::calculations::result_label = "Sum of a.dat";
  fs::create_directories(dir_ / "my.data");
  kit::test::queue_file(path("my.data/result"));
  ok();
  vireo::rw_control(117);
  // The name keeps no extension: its folder holds a dot.
  const auto lines = read_lines(path("my.data/result"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "! Sum of a.dat");
  EXPECT_EQ(lines[3], "! Saved in Directory: " + path("my.data/"));
  EXPECT_EQ(lines[4], "! File: result");
  EXPECT_EQ(lines[6], printf_line("          %17.5f%17.5f", 1.5, 30.0));
  EXPECT_NE(boxes().back().find("text=\"The result has been created\""), std::string::npos);
}

// Two patterns shown on other grids: their difference is refused, and
// "save Sup file" then has nothing to save.  It says why (it did nothing
// and said nothing) and writes no file.
TEST_F(Exports, SupFileAfterARefusedDifferenceSaysWhyNothingIsSaved) {
  put(1, {1, 2}, {3, 4}, path("a.dat"));
  put(2, {1.5f, 2.5f}, {30.0f, 40.0f}, path("b.dat"));
  vp::plotted_count = 2;
  vp::calculation_result = false, vp::nb_result_patterns = 0;
  kit::test::queue_dialog(kItemDialog, {}, 3);  // OK on "a.dat - b.dat"
  ok();
  vireo::rw_control(602);
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes().back().find("X values are not identical"), std::string::npos) << boxes().back();
  kit::test::clear_transcript();
  ok();
  vireo::rw_control(117);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("No calculated curve is held and 2 patterns are shown: show one pattern to save it"),
            std::string::npos)
      << boxes()[0];
  EXPECT_TRUE(lines_with("file ").empty()) << "a save dialog was opened";
}

TEST_F(Exports, SingleScansAndTheirBufferFile) {
  for (int k = 1; k <= 12; ++k) put(k, {10, 11}, {4, 9}, path("multi.uxd"), 9);
  rd::temperature.assign(static_cast<std::size_t>(vp::Max_Patterns), 0.0f);
  rd::temperature[1] = 300.0f;
  rd::date_measured = "2026-12-19";
  ok();
  vireo::rw_control(123);
  const auto buf = read_lines(path("multi_scans.buf"));
  ASSERT_EQ(buf.size(), 12u);
  EXPECT_EQ(buf[0], "multi_s01.dat");
  EXPECT_EQ(buf[1], "multi_s02.dat" + std::string(8, ' ') + "TSAMP" + std::string(11, ' ') + "300.00");
  EXPECT_EQ(buf[11], "multi_s12.dat");
  const auto scan = read_lines(path("multi_s02.dat"));
  ASSERT_EQ(scan.size(), 13u);
  EXPECT_EQ(scan[2], "! SCAN #:" + std::string(15, ' ') + "2");
  EXPECT_EQ(scan[8], "! TEMPERATURE:" + std::string(8, ' ') + "300.00");
  EXPECT_EQ(scan[9], "! NUMBER OF DATA:" + std::string(9, ' ') + "2");
  EXPECT_EQ(scan[12], printf_line(" %15.5f%15.5f%15.5f", 11.0, 9.0, 3.0));
  EXPECT_NE(boxes().back().find("  12 individual scan files have been created (INSTRM10 format)."), std::string::npos);
}

// ---------------------------------------------------------------- multicolumn files

// Patterns of 100, 80 and 120 points: 120 rows, fillers where a pattern has
// no point; titles over their 16-character cells; a point outside the frame
// fills its pattern's cells and the columns stay aligned.
TEST_F(Exports, XynRowsRunAcrossAllChosenColumns) {
  put(1, ramp(100, 2.0f, 1.0f), ramp(100, 0.5f, 1.0f), path("abc.dat"));
  put(2, ramp(80, 1.0f, 1.0f), ramp(80, 2.0f, 1.0f), path("a_name_of_twenty.dat"));
  put(3, ramp(120, 1.0f, 1.0f), ramp(120, 3.0f, 1.0f), path("c.dat"));
  rd::sigma_arays = true;
  rd::sigma[1] = true;
  for (int i = 1; i <= 80; ++i) rd::sigY[rd::at(2, i)] = 0.25f;
  rd::current_pattern = 1;
  vp::plotted_count = 3;
  pl::x_frame_min = 2.0f, pl::x_frame_max = 1000.0f;
  // Items: title, heading, then per pattern label, X, Y, sigY; OK is 15.
  kit::test::queue_dialog(kItemDialog, {{4, "1"}, {5, "1"}, {9, "1"}, {10, "1"}, {12, "1"}}, 15);
  kit::test::queue_file(path("out.XYN"));
  ok();
  vireo::rw_control(119);
  const auto lines = read_lines(path("out.XYN"));
  ASSERT_EQ(lines.size(), 2u + 120u);
  EXPECT_EQ(lines[0], "! XYN file created by Vireo");
  EXPECT_EQ(lines[1], "!" + std::string(10, ' ') + "  X_1" + "         abc.dat" + " a_name_of_twent" +
                          " sig(a_name_of_)" + std::string(11, ' ') + "  X_3");
  const std::string f = " " + std::string(15, '0');
  // In row 1 the points of patterns 2 and 3 lie left of the frame: all
  // their cells are fillers, the sigma cell too.
  EXPECT_EQ(lines[2], printf_line(" %15.5f %15.5f", 2.0, 0.5) + f + f + f);
  EXPECT_EQ(lines[3], printf_line(" %15.5f %15.5f %15.5f %15.5f %15.5f", 3.0, 1.5, 3.0, 0.25, 2.0));
  EXPECT_EQ(lines[2 + 90], printf_line(" %15.5f %15.5f", 92.0, 90.5) + f + f + printf_line(" %15.5f", 91.0));
  EXPECT_EQ(lines[2 + 110], f + f + f + f + printf_line(" %15.5f", 111.0));
  EXPECT_NE(boxes().back().find(" The multicolumns out.XYN file has been created"), std::string::npos);
}

// Two chosen patterns: each row fills only its own column, cells of 16
// characters; the XYY reader gives both patterns back.
TEST_F(Exports, XyyFileReadsBackPatternByPattern) {
  put(1, {10.0f, 10.5f, 11.0f}, {100.0f, 200.0f, 300.0f}, path("one.dat"));
  put(2, {10.25f, 10.75f}, {5.5f, 6.5f}, path("two.dat"));
  put(3, {1, 2}, {1, 2}, path("three.dat"));
  rd::current_pattern = 1;
  vp::plotted_count = 1;
  pl::x_frame_min = 10.0f, pl::x_frame_max = 10.75f;
  kit::test::queue_dialog(kItemDialog, {{2, "1"}, {3, "1"}}, 5);
  kit::test::queue_file(path("two.XYY"));
  ok();
  vireo::rw_control(120);
  const auto lines = read_lines(path("two.XYY"));
  ASSERT_EQ(lines.size(), 1u + 6u + 1u + 4u);
  EXPECT_EQ(lines[1], "! initial file:   " + path("one.dat"));
  EXPECT_EQ(lines[7], "! 2 Theta (deg.)\t        one.dat\t        two.dat");
  const std::string blank = "\t" + std::string(15, ' ');
  EXPECT_EQ(lines[8], printf_line(" %15.5f\t%15.5f", 10.0, 100.0) + blank);
  EXPECT_EQ(lines[11], printf_line(" %15.5f", 10.75) + blank + printf_line("\t%15.5f", 6.5));

  clear_store();
  vp::data_file_name = path("two.XYY");
  rd::lecture_fichier_xyy();
  ASSERT_TRUE(rd::read_ok);
  ASSERT_EQ(vp::pattern_count, 2);
  ASSERT_EQ(vp::nombre_de_points[0], 2);
  ASSERT_EQ(vp::nombre_de_points[1], 2);
  EXPECT_FLOAT_EQ(x(1, 2), 10.5f);
  EXPECT_FLOAT_EQ(y(1, 2), 200.0f);
  EXPECT_FLOAT_EQ(x(2, 1), 10.25f);
  EXPECT_FLOAT_EQ(y(2, 2), 6.5f);
}

// Cancelling a dialog writes nothing.
TEST_F(Exports, CancelledDialogsWriteNothing) {
  put(1, {1, 2}, {3, 4}, path("a.dat"));
  rd::current_pattern = 1;
  kit::test::queue_dialog(kItemDialog, {}, 8);
  vireo::rw_control(121);
  kit::test::queue_dialog(kItemDialog, {}, 10);
  vireo::rw_control(122);
  kit::test::queue_dialog(kItemDialog, {}, 4);
  vireo::rw_control(120);
  kit::test::queue_dialog(kItemDialog, {{2, "1"}}, 3);
  kit::test::queue_file("");
  vireo::rw_control(120);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

// ---------------------------------------------------------------- fit input

// Three peaks at 20, 30 and 40 degrees: the mean width is the average of
// the widths at their own angles with their own shifts; a second call
// replaces the file.
TEST_F(Exports, OldFarrowFileHoldsTheStartParameters) {
  namespace cw = vireo::cw_diffraction_pv;
  fs::current_path(dir_);
  cw::vs = {};
  cw::vs.N_Params = 9 + 2 + 12;
  for (int m = 1; m <= cw::vs.N_Params; ++m) cw::vs_pv(m) = 0.0f, cw::vs_code(m) = 0;
  cw::vs_pv(2) = 0.02f, cw::vs_pv(3) = 0.03f;
  cw::vs_pv(4) = 0.01f, cw::vs_pv(5) = -0.005f, cw::vs_pv(6) = 0.004f, cw::vs_pv(7) = 0.001f;
  cw::vs_pv(8) = 0.5f;
  cw::vs_pv(10) = 55.0f, cw::vs_pv(11) = 40.0f;
  cw::vs_code(10) = 1, cw::vs_code(8) = 1;
  const float pos[3] = {20.0f, 30.0f, 40.0f}, shift[3] = {0.01f, 0.0f, -0.02f};
  for (int j = 0; j < 3; ++j) {
    const int k = 12 + 4 * j;
    cw::vs_pv(k) = pos[j], cw::vs_pv(k + 1) = 1000.0f * static_cast<float>(j + 1);
    cw::vs_pv(k + 2) = shift[j], cw::vs_pv(k + 3) = 0.1f;
    cw::vs_code(k) = cw::vs_code(k + 1) = 1;
  }
  cw::ang_init = 10.0f, cw::ang_fin = 50.0f;
  cw::cond.Max_Cycles = 30;
  cw::inte = 1, cw::jobt = 1, cw::cont = 0;
  cw::lambda1 = 1.54056f, cw::lambda2 = 1.54439f;
  vp::nb_peaks_fit = 3;
  vp::current_file = "sample.dat";
  vp::pattern_count = 1;
  vp::Jqx_format[0] = 10;
  double mean = 0;
  for (int j = 0; j < 3; ++j) {
    const double th = pos[j] / 2.0 * 3.14159265358979 / 180.0, t = std::tan(th);
    mean += std::sqrt((0.01 * t - 0.005) * t + 0.004) + 0.001 / std::cos(th) + shift[j];
  }
  mean /= 3.0;
  ex::save_as_farrow_cwl_file();
  ex::save_as_farrow_cwl_file();
  const auto lines = read_lines(path("old_farrow_CWL.pik"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "TITLE: sample.dat");
  EXPECT_EQ(lines[1], printf_line("%10.4f%10.4f%6d%6d%6d%6d%6d%6d%6d%6d", 10.0, 50.0, 3, 30, 1, 1, 10, 1, 0, 0));
  std::istringstream third(lines[2]);
  std::vector<double> v(8);
  for (auto& e : v) third >> e;
  EXPECT_NEAR(v[0], 1.54056, 1e-6);
  EXPECT_NEAR(v[2], 55.0, 1e-6);
  EXPECT_NEAR(v[4], 0.02, 1e-6);
  EXPECT_NEAR(v[6], mean, 2e-6);
  EXPECT_NEAR(v[7], 0.5, 1e-6);
  EXPECT_EQ(lines[3], std::string(24, ' ') + printf_line("%10d%10d%8d%8d%8d%8d", 1, 0, 0, 0, 1, 1));
  EXPECT_EQ(lines[6], printf_line("%14.6f%14.2f%14.6f%14.6f%3d%3d%3d%3d", 40.0, 3000.0, -0.02, 0.1, 1, 1, 0, 0));
  // A background of 10^5 counts or more fills f12.6: it is written whole
  // after a blank (the export filled it with asterisks and ended the run
  // with status 1), the values beside it in their columns.
  cw::vs_pv(10) = 250000.0f, cw::vs_pv(11) = 123456.5f;
  brtl::units::clear_write_fault();
  ex::save_as_farrow_cwl_file();
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const auto wide = read_lines(path("old_farrow_CWL.pik"));
  ASSERT_EQ(wide.size(), 7u);
  EXPECT_EQ(wide[2].substr(0, 24), lines[2].substr(0, 24));
  std::istringstream back(wide[2]);
  for (auto& e : v) back >> e;
  EXPECT_TRUE(back) << wide[2];
  EXPECT_NEAR(v[2], 250000.0, 1e-6);
  EXPECT_NEAR(v[3], 123456.5, 1e-6);
  EXPECT_NEAR(v[7], 0.5, 1e-6);
}

// ---------------------------------------------------------------- free text

// The data files' names, the legends and the fit's file name are text: a
// pattern read from "Fe at inf K NaN.dat" with the legend "T at inf K" is
// exported in every layout with them, the file in place and no fault of
// the run (each export failed and ended the run with status 1); a point
// that is not finite beside them is still a fault and writes no file.
TEST_F(Exports, NamesAndLegendsOfNonFiniteWordsAreWrittenAsText) {
  const std::string data = path("Fe at inf K NaN.dat");
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string file;
    std::vector<std::string> lines;  // lines of the file, or their starts
    bool refuses_points = false;     // the writer tells a point that is not finite itself
    bool holds_points = true;        // the file holds the pattern's points
  };
  const Case cases[] = {
      {"XYN", [this] {
         kit::test::queue_dialog(kItemDialog, {{4, "1"}, {5, "1"}}, 7);
         kit::test::queue_file(path("free.XYN"));
         ok();
         vireo::rw_control(119);
       }, path("free.XYN"),
       {"! Initial file:   " + data, "! X_data : T at inf K", "!            X_1 Fe at inf K NaN"}},
      {"XYY", [this] {
         kit::test::queue_dialog(kItemDialog, {{2, "1"}}, 3);
         kit::test::queue_file(path("free.XYY"));
         ok();
         vireo::rw_control(120);
       }, path("free.XYY"), {"! initial file:   " + data, "!     T at inf K\t Fe at inf K Na"}},
      {"XY", [] {
         kit::test::queue_dialog(kItemDialog, {{2, "10"}, {4, "11"}, {5, "1"}, {6, "0"}}, 7);
         ok();
         vireo::rw_control(121);
       }, path("Fe at inf K NaN_dat.XY"), {"! Initial file:   " + data, "! X_data : T at inf K"}, true},
      {"constant-wavelength fit input", [] {
         vp::current_file = "Fe at inf K NaN.dat";
         ex::save_as_farrow_cwl_file();
       }, path("old_farrow_CWL.pik"), {"TITLE: Fe at inf K NaN.dat"}},
      {"time-of-flight fit input", [] {
         vp::current_file = "Fe at inf K NaN.dat";
         ex::save_as_farrow_tof_file();
       }, path("old_farrow_TOF.pik"), {"TITLE: Fe at inf K NaN.dat"}},
      {"sup. file", [this] {
         vireo::calculations::result_label = "Sum at inf K";
         fs::create_directories(dir_ / "Fe at inf K");
         kit::test::queue_file(path("Fe at inf K/result at nan"));
         ok();
         vireo::rw_control(117);
       }, path("Fe at inf K/result at nan"),
       {"! Sum at inf K", "! Saved in Directory: " + path("Fe at inf K/"), "! File: result at nan"}},
      {"single scans", [] {
         rd::date_measured = "nan";
         vireo::plotting::plot_title = "T at inf K";
         ok();
         vireo::rw_control(123);
       }, path("Fe at inf K NaN_s1.dat"),
       {"! INITIAL .UXD FILE: " + data, "! DATE:              nan", "! SAMPLE:            T at inf K"}},
      {"single scans' list", [] {
         ok();
         vireo::rw_control(123);
       }, path("Fe at inf K NaN_scans.buf"), {"Fe at inf K NaN_s1.dat"}},
      {"peak search list", [this] {
         picked({12.5f}, {0.0f});
         vp::loaded.peak_list = true;
         pl::position_pic = {12.5f}, pl::intensite_pic = {1000.0f}, pl::background_pic = {10.0f};
         kit::test::queue_file(path("free.aps"));
         vireo::rw_control(403);
         vp::pattern_count = 1;
       }, path("free.aps"), {"! data file: Fe at inf K NaN.dat"}, false, false},
      {"background points", [this] {
         picked({11.0f}, {3.25f});
         pl::nb_background_points = 1;
         vp::loaded.background_points = true;
         kit::test::queue_answer(kit::test::Answer::Yes);
         kit::test::queue_file(path("free.BGR"));
         ok();
         kit::test::queue_answer(kit::test::Answer::No);
         vireo::rw_control(407);
         vp::pattern_count = 1;
       }, path("free.BGR"), {"! Data file : " + data}, false, false},
  };
  fs::current_path(dir_);
  rd::x_legend = "T at inf K";
  vp::nb_peaks_fit = 0;
  rd::current_pattern = 1;
  vp::plotted_count = 1;
  for (const bool bad_point : {false, true}) {
    put(1, {10.0f, 10.5f, 11.0f}, {100.0f, bad_point ? std::numeric_limits<float>::quiet_NaN() : 250.0f, 7.0f}, data);
    for (const Case& c : cases) {
      // (the fit inputs and the picked lists hold no point of the pattern)
      if (bad_point && (c.lines[0].rfind("TITLE", 0) == 0 || !c.holds_points)) continue;
      SCOPED_TRACE(std::string(c.what) + (bad_point ? ", a point that is not finite" : ""));
      brtl::units::clear_write_fault();
      fs::remove(c.file);
      c.write();
      EXPECT_EQ(fs::exists(c.file), !bad_point);
      EXPECT_EQ(brtl::units::write_fault_message().find("not finite") != std::string::npos,
                bad_point && !c.refuses_points)
          << brtl::units::write_fault_message();
      if (bad_point || !fs::exists(c.file)) continue;
      const std::string text = "\n" + slurp(c.file);
      for (const std::string& l : c.lines) EXPECT_NE(text.find("\n" + l), std::string::npos) << l << "\n" << text;
    }
  }
  brtl::units::clear_write_fault();
}

}  // namespace

// At the program's window a save replaces what the user chose, but never a
// pattern the run read: an export named as a pattern read through the
// readers (the user said Yes to overwriting it, or it is the name the
// export takes beside its data file) is refused with its reason, the
// pattern stays byte for byte, and the run's status is 1.
TEST_F(Exports, AnExportNamedAsAPatternReadIsRefusedAtTheWindow) {
  kit::WindowOpen({.width = 600, .height = 400, .title = "Vireo"});  // the program's window
  std::string text = "! a pattern\n";
  for (int i = 0; i < 25; ++i) text += printf_line(" %10.4f%15.5f", 10.0 + 0.1 * i, 100.0 + 7.0 * i) + "\n";
  struct Case {
    const char* what;
    int command;
    std::vector<std::string> read;  // the patterns read (the first is exported)
    std::string target;             // the pattern the export would replace
    std::function<void()> answers;
  };
  const Case cases[] = {
      {"save as XY beside a.dat, over a_dat.XY read", 121, {"a.dat", "a_dat.XY"}, "a_dat.XY",
       [] { kit::test::queue_dialog(kItemDialog, {}, 7); }},
      {"INSTRM_0 beside s.dat, over s_INSTRM0.dat read", 122, {"s.dat", "s_INSTRM0.dat"}, "s_INSTRM0.dat",
       [] { kit::test::queue_dialog(kItemDialog, {{2, "10"}, {4, "12"}, {6, "0.1"}}, 9); }},
      {"save Sup file named as the pattern read", 117, {"p.dat"}, "p.dat",
       [this] { kit::test::queue_file(path("p.dat")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_store();
    for (const std::string& f : c.read) {
      write(f, text);
      ASSERT_TRUE(read_file(path(f), 1)) << f;
    }
    rd::current_pattern = 1;
    vp::plotted_count = 1;
    vp::calculation_result = false, vp::nb_result_patterns = 0;
    kit::test::clear_transcript();
    c.answers();
    ok();
    vireo::rw_control(c.command);
    EXPECT_EQ(slurp(path(c.target)), text);
    const std::vector<std::string> said = boxes();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].find("has been created"), std::string::npos) << said[0];
    const std::string why = "The output file " + path(c.target) + " would replace the input file " + path(c.target);
    EXPECT_NE(said[0].find(why), std::string::npos) << said[0];
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    EXPECT_EQ(brtl::units::end_status(0), 1);
    brtl::units::clear_write_fault();
    brtl::units::clear_input_fault();
  }
}
