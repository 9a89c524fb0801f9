// The automatic peak and background search, the background subtraction,
// the integration, the crystallinity rate and the linear fit of the
// plotting program, on patterns made of known peaks.

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "calculations/calculations.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/scans.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "brtl_units.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace calc = vireo::calculations;
namespace pl = vireo::plotting;
constexpr int kItemDialog = 29900;
using Answer = kit::test::Answer;

struct Peak {
  float x, height, fwhm;
};

float profile(float x, const std::vector<Peak>& peaks, float bg0, float slope) {
  float y = bg0 + slope * x;
  for (const auto& p : peaks) {
    const float t = (x - p.x) / p.fwhm;
    y += p.height * std::exp(-4.0f * std::log(2.0f) * t * t);
  }
  return y;
}

class PeakSearch : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    in_folder_ = std::make_unique<vireo_test::InFolder>(dir_);
    vp::nb_result_patterns = 0;
    vp::calculation_result = false;
    vp::loaded = {};
    vp::x_space = 1;
    vp::nb_excluded_regions = 0;
    pl::auto_search_on = false;
    calc::background_search_on = false;
    calc::doublet_search = 1;
    calc::smoothing_iterations = 1;
    calc::pik_format = false;
    calc::fit_point.clear();
    calc::search_fit_start = {};
    pl::results_window = pl::background_window = 0;
    pl::nb_background_points = pl::nb_selected_points = 0;
    pl::background_X.clear();
    pl::background_Y.clear();
    pl::current_pattern = 1;
    rd::current_pattern = 1;
    rd::microstructure::ss_kind = false;
  }
  void TearDown() override {
    in_folder_.reset();
    ReaderStore::TearDown();
  }
  // Pattern n from x0 by step, n points, made of the peaks.
  static void put(int n, float x0, float step, int count, const std::vector<Peak>& peaks, float bg0 = 100,
                  float slope = 0) {
    vp::nb_patterns = std::max(vp::nb_patterns, n);
    vp::nombre_de_points[n - 1] = count;
    for (int i = 1; i <= count; ++i) {
      const float xv = x0 + step * static_cast<float>(i - 1);
      vp::X[rd::at(n, i)] = xv;
      vp::Y[rd::at(n, i)] = profile(xv, peaks, bg0, slope);
    }
    vp::trace_pattern[n - 1] = true;
    vp::data_file[n - 1].name = "pattern.dat";
    vp::data_file[n - 1].title = "test pattern";
    vp::data_file[n - 1].code = 1;
    pl::x_grad_first = x0;
    pl::x_grad_last = x0 + step * static_cast<float>(count - 1);
  }
  static void put_points(int n, const std::vector<float>& xs, const std::vector<float>& ys) {
    vp::nb_patterns = std::max(vp::nb_patterns, n);
    vp::nombre_de_points[n - 1] = static_cast<int>(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
      vp::X[rd::at(n, static_cast<int>(i) + 1)] = xs[i], vp::Y[rd::at(n, static_cast<int>(i) + 1)] = ys[i];
    vp::trace_pattern[n - 1] = true;
  }
  static float x(int n, int i) { return vp::X[rd::at(n, i)]; }
  static float y(int n, int i) { return vp::Y[rd::at(n, i)]; }
  // Runs a peak search answering its boxes.
  static int peak_search(int boxes = 1) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    pl::auto_search_on = true;
    calc::automatic_search();
    return static_cast<int>(pl::position_pic.size());
  }
  std::unique_ptr<vireo_test::InFolder> in_folder_;
};

// Three peaks on a sloping background: found at their positions, written
// to "peak.aps" and "background.xy", added as a pattern of vertical bars,
// and handed to the fit as its start.
TEST_F(PeakSearch, FindsPeaksWritesFilesAndPreparesTheFit) {
  const std::vector<Peak> peaks = {{25.0f, 1000, 0.15f}, {35.0f, 600, 0.2f}, {45.0f, 300, 0.25f}};
  put(1, 20.0f, 0.02f, 2001, peaks, 100, 0.5f);
  ASSERT_EQ(peak_search(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(pl::position_pic[k], peaks[k].x, 0.01f);
    EXPECT_NEAR(pl::intensite_pic[k], profile(peaks[k].x, peaks, 100, 0.5f), 2.0f);
    EXPECT_NEAR(pl::background_pic[k], 100 + 0.5f * peaks[k].x, 3.0f);
  }
  EXPECT_NEAR(calc::search_step, 0.01f, 1e-5f);
  EXPECT_EQ(lines_with("box ").back(),
            "box buttons=0 icon=4 default=1 answer=1 title=\"Vireo message: Automatic peaks search results:\" "
            "text=\"  3 peaks have been found\"");
  const auto aps = read_lines(path("peak.aps"));
  ASSERT_EQ(aps.size(), 5u);
  EXPECT_EQ(aps[0], "! test pattern");
  EXPECT_EQ(aps[1], "! peak_position   peak_intensity   background");
  EXPECT_EQ(aps[2], vireo_test::printf_line("%15.5f%15.5f%15.5f", pl::position_pic[0], pl::intensite_pic[0],
                                            pl::background_pic[0]));
  const auto bg = read_lines(path("background.xy"));
  ASSERT_GE(bg.size(), 5u);
  EXPECT_EQ(bg[0], "! Data file: pattern.dat");
  EXPECT_EQ(bg[1], "! Format:       1");
  EXPECT_EQ(bg[2], "! position      background_value");
  // The peaks pattern.
  EXPECT_EQ(vp::nb_patterns, 2);
  EXPECT_EQ(vp::nombre_de_points[1], 3);
  EXPECT_FLOAT_EQ(x(2, 2), pl::position_pic[1]);
  EXPECT_EQ(vp::set_pattern[1].style, 4);
  EXPECT_EQ(vp::set_pattern[1].color, 128 * 256);
  EXPECT_TRUE(pl::auto_search_on);
  EXPECT_EQ(pl::nb_selected_points, 3);
  EXPECT_TRUE(pl::background_X.empty());
  // The fit start.
  const auto& f = calc::search_fit_start;
  ASSERT_TRUE(f.prepared);
  EXPECT_FLOAT_EQ(f.ang_init, 20.0f);
  EXPECT_NEAR(f.ang_fin, 60.0f, 1e-4f);
  EXPECT_GT(f.nbac, 2);
  EXPECT_EQ(f.nb_peaks_fit, 3);
  EXPECT_FLOAT_EQ(f.vs_pv[4], 0.2f);
  EXPECT_FLOAT_EQ(f.vs_pv[5], -0.1f);
  const std::size_t j = static_cast<std::size_t>(f.nbac + 10);
  EXPECT_FLOAT_EQ(f.vs_pv[j], pl::position_pic[0]);
  EXPECT_FLOAT_EQ(f.vs_pv[j + 1], pl::intensite_pic[0] - pl::background_pic[0]);
  EXPECT_EQ(f.vs_code[j + 1], 1);
  EXPECT_EQ(f.vs_code[j], 0);
  EXPECT_EQ(f.jobt, 2);
}

// A file of the search that cannot be made (a folder of its name) is said
// with the system's reason in the only box of the search.
TEST_F(PeakSearch, AFileThatCannotBeMadeSaysWhy) {
  for (const char* file : {"background.xy", "peak.aps"}) {
    SCOPED_TRACE(file);
    kit::test::clear_transcript();
    brtl::units::clear_write_fault();
    for (const char* f : {"background.xy", "peak.aps"}) std::filesystem::remove_all(f);
    std::filesystem::create_directory(file);
    put(1, 20.0f, 0.02f, 2001, {{25.0f, 1000, 0.15f}, {35.0f, 600, 0.2f}}, 100, 0.5f);
    peak_search();
    const auto b = lines_with("box ");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find(std::string("text=\" Problem opening the '") + file + "' file (Is a directory): please check"),
              std::string::npos)
        << b[0];
  }
  brtl::units::clear_write_fault();
}

// Background mode: only the background points, their window and a green
// pattern; they stay for the subtraction.
TEST_F(PeakSearch, BackgroundModeKeepsThePoints) {
  put(1, 20.0f, 0.02f, 1001, {{30.0f, 1000, 0.2f}}, 50, 1.0f);
  calc::background_search_on = true;
  calc::automatic_search();
  const int nbg = static_cast<int>(pl::background_X.size());
  ASSERT_GE(nbg, 10);
  EXPECT_EQ(pl::nb_background_points, nbg);
  for (int k = 0; k < nbg; ++k) {
    // The mean of the point and its neighbours, away from the peak.
    float mean = 0;
    for (float d : {-0.02f, 0.0f, 0.02f}) mean += profile(pl::background_X[k] + d, {{30.0f, 1000, 0.2f}}, 50, 1.0f);
    EXPECT_NEAR(pl::background_Y[k], mean / 3.0f, 0.01f) << pl::background_X[k];
    EXPECT_GT(std::fabs(pl::background_X[k] - 30.0f), 0.3f);
  }
  EXPECT_EQ(vp::nb_patterns, 2);
  EXPECT_EQ(vp::set_pattern[1].marker, 5);
  EXPECT_FLOAT_EQ(vp::set_pattern[1].size, 3.0f);
  EXPECT_TRUE(pl::position_pic.empty());
}

TEST_F(PeakSearch, TooFewPointsOrBackgroundPoints) {
  // Three points: one slice at most, the message, no file, no pattern.
  put_points(1, {20.0f, 20.1f, 20.2f}, {1, 5, 1});
  pl::x_grad_first = 20.0f, pl::x_grad_last = 20.2f;
  EXPECT_EQ(peak_search(), 0);
  // Two points: refused before the resampling.
  put_points(1, {20.0f, 20.1f}, {1, 5});
  pl::x_grad_last = 20.1f;
  EXPECT_EQ(peak_search(), 0);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& b : boxes) {
    EXPECT_NE(b.find("title=\"Vireo message: Peak search procedure:\""), std::string::npos);
    EXPECT_NE(b.find("! Not enough data points to determine correctly background points !"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(path("background.xy")));
  EXPECT_EQ(vp::nb_patterns, 1);
  EXPECT_FALSE(pl::auto_search_on);
}

// A gap in the data wider than a slice gives no duplicated background
// point (the spline through them stays defined).
TEST_F(PeakSearch, GapInTheDataStoresNoPointTwice) {
  std::vector<float> xs, ys;
  for (int i = 0; i < 400; ++i) {
    const float xv = i < 200 ? 20.0f + 0.02f * i : 40.0f + 0.02f * (i - 200);
    xs.push_back(xv);
    ys.push_back(profile(xv, {{22.0f, 500, 0.2f}, {42.0f, 500, 0.2f}}, 100, 0));
  }
  put_points(1, xs, ys);
  pl::x_grad_first = 20.0f, pl::x_grad_last = xs.back();
  calc::background_search_on = true;
  calc::automatic_search();
  for (std::size_t k = 1; k < pl::background_X.size(); ++k) EXPECT_GT(pl::background_X[k], pl::background_X[k - 1]);
}

TEST_F(PeakSearch, DoubletsAreRemovedForAnAnode) {
  // A Cu Kalpha1 line at 80 degrees and its Kalpha2 companion.
  const float t2 = 2.0f * std::asin(1.0025f * std::sin(40.0f * 3.14159265f / 180.0f)) * 180.0f / 3.14159265f;
  const std::vector<Peak> peaks = {{80.0f, 1000, 0.06f}, {t2, 500, 0.06f}};
  struct Case {
    int doublet;
    int found;
  };
  for (const Case c : {Case{1, 2}, Case{2, 1}, Case{5, 1}}) {
    SCOPED_TRACE(c.doublet);
    vp::nb_patterns = 0;
    put(1, 76.0f, 0.01f, 801, peaks, 20, 0);
    calc::doublet_search = c.doublet;
    EXPECT_EQ(peak_search(), c.found);
    EXPECT_NEAR(pl::position_pic[0], 80.0f, 0.01f);
    if (c.doublet != 1) {
      EXPECT_EQ(calc::search_fit_start.jobt, 1);
      EXPECT_FLOAT_EQ(calc::search_fit_start.vs_pv[1], 0.5f);
    }
  }
  EXPECT_FLOAT_EQ(calc::search_fit_start.lambda1, calc::ka_fe[0]);
}

TEST_F(PeakSearch, PeakLeftOfTheFirstBackgroundPointIsDropped) {
  put(1, 20.0f, 0.02f, 501, {{20.15f, 800, 0.1f}, {25.0f, 800, 0.2f}}, 100, 0);
  ASSERT_EQ(peak_search(), 1);
  EXPECT_NEAR(pl::position_pic[0], 25.0f, 0.01f);
  const auto w = text_of(pl::results_window);
  bool dropped = false;
  for (const auto& l : w)
    if (l.rfind("  X= ", 0) == 0 && l.find(" :   >> negative background value !") != std::string::npos) dropped = true;
  EXPECT_TRUE(dropped);
}

// 101 peaks: the warning, the fit entry greyed and no fit start; the file,
// the pattern and the window as usual.
TEST_F(PeakSearch, MoreThanHundredPeaksRefuseTheFit) {
  std::vector<Peak> peaks;
  for (int k = 0; k < 101; ++k) peaks.push_back({20.5f + 0.38f * k, 500, 0.06f});
  put(1, 20.0f, 0.01f, 4000, peaks, 50, 0);
  ASSERT_EQ(peak_search(2), 101);
  EXPECT_NE(lines_with("box ").back().find("! Number of peaks is greater than 100: automatic fit will not be allowed !"),
            std::string::npos);
  EXPECT_FALSE(calc::search_fit_start.prepared);
  EXPECT_EQ(read_lines(path("peak.aps")).size(), 103u);
  EXPECT_EQ(vp::nombre_de_points[1], 101);
}

TEST_F(PeakSearch, SearchOnTheDifferenceCurveOfAProfileFile) {
  // Observed, calculated and difference: one unexplained peak.
  put(1, 20.0f, 0.02f, 1001, {{30.0f, 1000, 0.2f}}, 200, 0);
  put(2, 20.0f, 0.02f, 1001, {{30.0f, 1000, 0.2f}}, 200, 0);
  put(3, 20.0f, 0.02f, 1001, {{27.0f, 400, 0.2f}}, 0, 0);
  vp::loaded.prf_file = true;
  pl::difference_shift = 0;
  ASSERT_EQ(peak_search(), 1);
  EXPECT_NEAR(pl::position_pic[0], 27.0f, 0.01f);
  EXPECT_NEAR(calc::prf_search_offset, 200.0f, 1e-3f);
  // The level is taken off everything written and stored.
  EXPECT_NEAR(pl::intensite_pic[0], 400.0f, 3.0f);
  EXPECT_NEAR(pl::background_pic[0], 0.0f, 3.0f);
  std::istringstream third(read_lines(path("peak.aps"))[2]);
  float p = 0, v = 0, b = 0;
  third >> p >> v >> b;
  EXPECT_NEAR(v, 400.0f, 3.0f);
}

// ---- background subtraction ----

TEST_F(PeakSearch, BackgroundCurveAndSubtraction) {
  put_points(1, {0, 1, 2, 3, 4, 5}, {10, 12, 14, 20, 18, 16});
  // Picked points in click order (unsorted), kept as the last pattern.
  put_points(2, {4, 1}, {8, 2});
  pl::nb_background_points = 2;
  pl::background_X = {4, 1};
  pl::background_Y = {8, 2};
  calc::auto_background = false;
  rd::sigma.assign(vp::Max_Patterns, false);
  rd::sigma[0] = true;
  vp::settings.sigma_arrays = true;
  rd::sigY.assign(vp::X.size(), 0.0f);
  for (int i = 1; i <= 6; ++i) rd::sigY[rd::at(1, i)] = 3.0f;
  calc::interpolate_background_points(1);
  const float want[] = {2, 2, 4, 6, 8, 8};
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(y(2, i), want[i - 1]) << i;
  EXPECT_EQ(vp::nombre_de_points[1], 6);
  EXPECT_EQ(vp::data_file[1].title, "background (linear interpol.)");
  EXPECT_EQ(pl::nb_background_points, 0);
  calc::data_moins_background();
  EXPECT_TRUE(vp::calculation_result);
  EXPECT_FLOAT_EQ(y(3, 4), 20 - 6);
  EXPECT_FLOAT_EQ(rd::sigY[rd::at(3, 4)], std::sqrt(9.0f + 6.0f));
  EXPECT_EQ(vp::data_file[2].title, "data - background");
  EXPECT_EQ(vp::pattern[2].color, 128 * 65536);

  // Two points: the spline is their straight line; one point: flat.
  pl::nb_background_points = 2;
  calc::interpolate_background_points(2);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(y(2, i), 2.0f * (i - 1), 1e-4f) << i;
  pl::nb_background_points = 1;
  pl::background_X = {3};
  pl::background_Y = {7};
  calc::interpolate_background_points(2);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(y(2, i), 7.0f);
}

TEST_F(PeakSearch, SubtractionCommandSearchesFirstAndRefusesWithout) {
  // After a successful peak search the automatic search records no point.
  put(1, 20.0f, 0.02f, 1001, {{30.0f, 1000, 0.2f}}, 50, 0);
  pl::auto_search_on = true;
  calc::background_search_on = false;
  kit::test::queue_answer(Answer::OK);
  calc::remove_background_contribution();
  EXPECT_NE(lines_with("box ").back().find(" You have to select background points before !"), std::string::npos);
  // A count left from earlier points with no pattern of points after the
  // data: refused, the data untouched.
  vp::nb_patterns = 1;
  pl::nb_background_points = 3;
  const float before = y(1, 10);
  kit::test::queue_answer(Answer::OK);
  calc::remove_background_contribution();
  EXPECT_FLOAT_EQ(y(1, 10), before);
  EXPECT_NE(lines_with("box ").back().find(" You have to select background points before !"), std::string::npos);
  // "&Background points" while points are held does nothing.
  pl::nb_background_points = 3;
  calc::background_points_selection();
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Points picked with the mouse: taken from the last pattern (the picking
// keeps them there), the view back to the data, the picking ended.
TEST_F(PeakSearch, SubtractionOfMousePickedPoints) {
  put_points(1, {0, 1, 2, 3, 4}, {5, 6, 9, 8, 9});
  put_points(2, {0, 4, 99}, {5, 9, 99});
  pl::nb_background_points = 2;
  calc::auto_background = false;
  pl::mode_background = true;
  pl::zoom_on = true;
  kit::test::queue_dialog(kItemDialog, {{1, "1"}}, 3);
  calc::remove_background_contribution();
  EXPECT_FALSE(pl::mode_background);
  EXPECT_FALSE(pl::zoom_on);
  ASSERT_EQ(pl::background_X.size(), 2u);
  const float want[] = {0, 0, 2, 0, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(y(3, i), want[i - 1]) << i;
  EXPECT_EQ(calc::result_label, "data - background");
  // Cancel of the interpolation dialog after the picking: nothing computed.
  pl::nb_background_points = 2;
  vp::calculation_result = false;
  kit::test::queue_dialog(kItemDialog, {}, 4);
  calc::remove_background_contribution();
  EXPECT_FALSE(vp::calculation_result);
}

TEST_F(PeakSearch, SubtractionCommandFromTheMenu) {
  put(1, 20.0f, 0.02f, 1001, {{30.0f, 1000, 0.2f}}, 50, 0.5f);
  kit::test::queue_dialog(kItemDialog, {{1, "1"}}, 3);  // linear interpolation
  calc::remove_background_contribution();
  ASSERT_EQ(vp::nb_patterns, 2);
  EXPECT_EQ(vp::data_file[1].title, "background (linear interpol.)");
  // Far from the peak the difference is near zero, at the peak the height.
  EXPECT_NEAR(y(3, 100), 0.0f, 0.5f);
  EXPECT_NEAR(y(3, 501), 1000.0f, 2.0f);
}

// ---- integration ----

class Integration : public PeakSearch {
 protected:
  // Pattern 1 and the two picked limits with their levels.
  void setup(const std::vector<float>& xs, const std::vector<float>& ys, float l1, float l2) {
    put_points(1, xs, ys);
    vp::nb_patterns = 1;
    vp::nombre_de_points[1] = 2;
    vp::X[rd::at(2, 1)] = xs.front(), vp::Y[rd::at(2, 1)] = l1;
    vp::X[rd::at(2, 2)] = xs.back(), vp::Y[rd::at(2, 2)] = l2;
    vp::data_file[0].name = "int.dat";
  }
  std::vector<std::string> window() const { return text_of(calc::integration_window); }
  static std::string line(const char* label, float v, const char* f = "%12.2f") {
    return std::string(label) + vireo_test::printf_line(f, v);
  }
};

TEST_F(Integration, TrapezoidsAboveTheBackgroundLine) {
  // Net signal 0, 2, -1, 3 above a background from 1 to 2.
  const std::vector<float> xs = {0, 1, 2, 3}, ys = {1, 3.333333f, 0.666667f, 5};
  setup(xs, ys, 1, 2);
  for (auto [a, b] : {std::pair{1, 4}, std::pair{4, 1}}) {
    calc::calcul_integration(a, b);
    EXPECT_EQ(a, 1);
    const auto w = window();
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[1], " INTEGRATION:");
    EXPECT_EQ(w[3], line("   . low limit            = ", 0, "%12.4f"));
    // (0 + 2)/2 + (2 - 1)/2 + (-1 + 3)/2 = 2.5; parts 1 + 0.5 + 1 and 0.
    EXPECT_EQ(w[7], line("   . integrated intensity = ", 2.5f));
    EXPECT_EQ(w[8], line("   . positive part        = ", 2.5f));
    EXPECT_EQ(w[9], line("   . negative part        = ", 0.0f));
    // Centroid (0*0 + 2*1 - 1*2 + 3*3) / 4 = 2.25.
    EXPECT_EQ(w[11], line("   . Centroid position    = ", 2.25f));
    EXPECT_EQ(w[13], line("   . Max. of intensity    = ", 5.0f));
    EXPECT_EQ(w[15], line("   . Estimated integral breath = ", 0.5f, "%8.4f"));
  }
  // Two adjacent points: one trapezoid, below the background it is negative.
  setup({0, 1}, {1, 1}, 2, 4);
  int a = 1, b = 2;
  calc::calcul_integration(a, b);
  EXPECT_EQ(window()[7], line("   . integrated intensity = ", -2.0f));
  EXPECT_EQ(window()[9], line("   . negative part        = ", -2.0f));
}

TEST_F(Integration, SigmaLineUsesTheCurrentPatternsDeviations) {
  setup({0, 1, 2}, {1, 5, 1}, 1, 1);
  calc::pik_format = true;
  vp::settings.sigma_arrays = true;
  rd::sigY.assign(vp::X.size(), 0.0f);
  // Pattern 1 current with sigma 2 in its own column; column 2 would give 0.
  for (int i = 1; i <= 3; ++i) rd::sigY[rd::at(1, i)] = 2.0f;
  int a = 1, b = 3;
  calc::calcul_integration(a, b);
  // Each interval: 0.5 * sqrt(4 + 4 + 4 + 4) = 2.
  EXPECT_EQ(window()[8], line("                        +/-", 4.0f));
  // Another current pattern with its own column.
  put_points(3, {0, 1, 2}, {1, 5, 1});
  vp::nb_patterns = 3;
  vp::nombre_de_points[3] = 2;
  vp::Y[rd::at(4, 1)] = 1, vp::Y[rd::at(4, 2)] = 1;
  pl::current_pattern = 3;
  for (int i = 1; i <= 3; ++i) rd::sigY[rd::at(3, i)] = 1.0f;
  vp::data_file[2].name = "third.dat";
  a = 1, b = 3;
  calc::calcul_integration(a, b);
  EXPECT_EQ(window()[8], line("                        +/-", 2.0f));
}

// A net signal of zero and a zero maximum: no centroid and no breadth
// made up.
TEST_F(Integration, UndefinedCentroidAndBreadthAreSaid) {
  setup({0, 1, 2}, {0, 0, 0}, 0, 0);
  int a = 1, b = 3;
  calc::calcul_integration(a, b);
  EXPECT_EQ(window()[11], "   . Centroid position    = undefined (no net signal)");
  EXPECT_EQ(window()[15], "   . Estimated integral breath = undefined (maximum 0)");
}

TEST_F(Integration, EqualLimitsAreRefused) {
  setup({0, 1, 2}, {1, 5, 1}, 1, 1);
  kit::test::queue_answer(Answer::OK);
  int a = 2, b = 2;
  calc::calcul_integration(a, b);
  EXPECT_NE(lines_with("box ").back().find("nothing to integrate"), std::string::npos);
}

// ---- crystallinity and linear fit ----

TEST_F(PeakSearch, CrystallinityRate) {
  put_points(1, {0, 1, 2, 3, 4}, {10, 20, 40, 20, 10});
  pl::background_X = {0, 2, 4};
  pl::background_Y = {10, 10, 10};
  kit::test::queue_answer(Answer::OK);
  calc::crystallinity_rate();
  // Points 1 and 3 fall in intervals (points at 0, 2, 4 lie on background
  // points): 1 - 20 / 40 = 0.5.
  EXPECT_NE(lines_with("box ").back().find(" > Estimated crystallinity rate of polymer:   0.50"), std::string::npos);
  // No point strictly between background points: no rate, a message.
  pl::background_X = {0, 1};
  pl::background_Y = {1, 1};
  kit::test::queue_answer(Answer::OK);
  calc::crystallinity_rate();
  EXPECT_NE(lines_with("box ").back().find("not calculated"), std::string::npos);
}

TEST_F(PeakSearch, LinearFitOfAnAverageSizeStrainPlot) {
  put_points(1, {1, 2, 3, 4}, {0.6f, 0.9f, 1.2f, 1.5f});
  vp::data_file[0].name = "sample.ass";
  rd::microstructure::ss_kind = true;
  kit::test::queue_answer(Answer::Yes);
  calc::linear_fit();
  const auto w = text_of(calc::linear_fit_window);
  auto has = [&](const std::string& s) { return std::find(w.begin(), w.end(), s) != w.end(); };
  EXPECT_TRUE(has("      a =    0.30000"));
  EXPECT_TRUE(has("      b =    0.30000"));
  EXPECT_TRUE(has(" ===> Apparent size (A) = 1000./a   :  3333.33"));
  EXPECT_TRUE(has(vireo_test::printf_line(" ===> Apparent strain   = 2.sqrt(b) : %8.2f E-04", 2 * std::sqrt(0.3f))));
  // The line reaches x = 0: n + 1 points sorted by x.
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_EQ(vp::nombre_de_points[1], 5);
  EXPECT_FLOAT_EQ(x(2, 1), 0.0f);
  EXPECT_NEAR(y(2, 1), 0.3f, 1e-5f);
  EXPECT_NEAR(y(2, 5), 1.5f, 1e-5f);
  EXPECT_EQ(vp::pattern[1].color, 0xFF);

  // Chosen points: point 4 unchecked.
  kit::test::queue_answer(Answer::No);
  kit::test::queue_dialog(kItemDialog, {{4, "0"}}, 5);
  vp::Y[rd::at(1, 4)] = 9;
  calc::linear_fit();
  EXPECT_EQ(calc::fit_point, (std::vector<int>{1, 1, 1, 0}));
  EXPECT_NEAR(y(2, 5), 1.5f, 1e-5f);
  // No point: refused with a message.
  kit::test::queue_answer(Answer::No);
  kit::test::queue_dialog(kItemDialog, {{1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}}, 5);
  kit::test::queue_answer(Answer::OK);
  calc::linear_fit();
  EXPECT_NE(lines_with("box ").back().find("at least two points"), std::string::npos);
}

TEST_F(PeakSearch, LineFitSmallValuesGiveNotCalculatedLines) {
  rd::microstructure::ss_kind = true;
  calc::ass_plot = true;  // as linear_fit sets it from the plot kind
  calc::fit_point.clear();
  calc::affichage_info_linear_fit(0.0f, 0.0f, 0.0f);
  const auto w = text_of(calc::linear_fit_window);
  EXPECT_NE(std::find(w.begin(), w.end(), " ===> Apparent size is not calculated: no size broadening"), w.end());
  EXPECT_NE(std::find(w.begin(), w.end(), " ===> Apparent strain   = 2.sqrt(b) : not calculated !"), w.end());
}

// The menu commands run offscreen: the peak search from its dialog.
TEST_F(PeakSearch, PeakSearchFromTheMenu) {
  put(1, 20.0f, 0.02f, 2001, {{25.0f, 1000, 0.15f}, {35.0f, 600, 0.2f}}, 100, 0);
  kit::test::queue_dialog(kItemDialog, {{7, "0.02"}, {9, "2."}, {11, "3"}}, 13);
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(401), 1);
  EXPECT_EQ(pl::position_pic.size(), 2u);
  EXPECT_EQ(calc::smoothing_iterations, 3);
  EXPECT_EQ(vp::nb_patterns, 2);
  // A second search drops the pattern of the first.
  kit::test::queue_dialog(kItemDialog, {{12, "1"}}, 13);  // noisy data
  kit::test::queue_answer(Answer::OK);
  vireo::rw_control(401);
  EXPECT_EQ(vp::nb_patterns, 2);
  EXPECT_EQ(calc::smoothing_iterations, 50);
  EXPECT_FLOAT_EQ(vp::settings.peak_threshold, 0.05f);
  EXPECT_FLOAT_EQ(vp::settings.shoulder_threshold, 10.0f);
}

// The results window of the search, frame included, ends on the screen.
TEST_F(PeakSearch, ResultsWindowStaysOnTheScreen) {
  put(1, 20.0f, 0.02f, 2001, {{25.0f, 1000, 0.15f}, {35.0f, 600, 0.2f}}, 100, 0);
  kit::test::queue_dialog(kItemDialog, {{7, "0.02"}, {9, "2."}, {11, "3"}}, 13);
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(401), 1);
  ASSERT_GT(pl::results_window, 0);
  ASSERT_TRUE(realwin::window_exists(pl::results_window));
  const QWidget* shown = nullptr;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().startsWith("Automatic peaks search results:")) shown = w;
  ASSERT_NE(shown, nullptr);
  const QRect frame = shown->frameGeometry();
  EXPECT_GE(frame.left(), 0);
  EXPECT_GE(frame.top(), 0);
  EXPECT_LE(frame.x() + frame.width(), kit::WInfoScreen(kit::ScreenWidth));
  EXPECT_LE(frame.y() + frame.height(), kit::WInfoScreen(kit::ScreenHeight));
  // Its place and size are the search's own, moved only as far as needed.
  EXPECT_GT(frame.x(), kit::WInfoScreen(kit::ScreenWidth) / 2);
}

// The data file's name and the title are text: a pattern read from "Fe at
// inf K NaN.dat" titled "Fe at Infinity" gives its search's files with them,
// in place and no fault of the run (each was refused with status 1).
TEST_F(PeakSearch, NameAndTitleOfNonFiniteWordsAreWrittenAsText) {
  const std::vector<Peak> peaks = {{25.0f, 1000, 0.15f}, {35.0f, 600, 0.2f}, {45.0f, 300, 0.25f}};
  put(1, 20.0f, 0.02f, 2001, peaks, 100, 0.5f);
  vp::data_file[0].name = "Fe at inf K NaN.dat";
  vp::data_file[0].title = "Fe at Infinity";
  brtl::units::clear_write_fault();
  ASSERT_EQ(peak_search(), 3);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  struct Case {
    const char* file;
    const char* line;
  };
  for (const Case c : {Case{"peak.aps", "! Fe at Infinity"}, Case{"background.xy", "! Data file: Fe at inf K NaN.dat"}}) {
    SCOPED_TRACE(c.file);
    const auto lines = read_lines(path(c.file));
    EXPECT_EQ(lines.empty() ? std::string() : lines[0], c.line);
  }
  brtl::units::clear_write_fault();
}

}  // namespace

namespace {

// "&Integration" from the menu, the limits clicked on the plot: the
// results file gets its header and one line per integration.
TEST_F(Integration, FromTheMenuWithClicks) {
  put(1, 20.0f, 0.02f, 501, {{25.0f, 1000, 0.2f}}, 100, 0);
  vp::data_file[0].name = path("sample.dat");
  vp::lecture_ok = true;
  pl::zoom_on = pl::focus_on = false;
  pl::init_grad();
  vireo::general_status_bar();
  std::vector<realwin::MenuItem> menu;
  realwin::create_main_window("Vireo", menu, vireo::menu_module::status_bar, {}, 0.1f, 0.1f, 0.5f, 0.5f, nullptr,
                              nullptr);
  EXPECT_EQ(vireo::rw_control(611), 1);
  EXPECT_TRUE(pl::mode_integration);
  auto click = [](float xv, float yv) {
    realwin::MouseEvent e;
    e.event = realwin::mouse_left_click;
    pl::get_coord_pixel("X", xv, e.x);
    pl::get_coord_pixel("Y", yv, e.y);
    pl::integration_proc(e);
  };
  click(24.0f, 100.0f);
  click(26.0f, 100.0f);
  const auto lines = read_lines(path("sample_INT"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "        Xlow       Xhigh    centroid     left BG  right BG   Integr. int.      pos. part      neg. part ");
  std::istringstream s(lines[1]);
  float lo = 0, hi = 0, centroid = 0, l = 0, r = 0, total = 0;
  s >> lo >> hi >> centroid >> l >> r >> total;
  EXPECT_NEAR(lo, 24.0f, 0.03f);
  EXPECT_NEAR(hi, 26.0f, 0.03f);
  EXPECT_NEAR(centroid, 25.0f, 0.01f);
  // Area of the Gaussian: height * fwhm * sqrt(pi / (4 ln 2)), within the
  // clicked level's error.
  EXPECT_NEAR(total, 1000 * 0.2f * std::sqrt(3.14159265f / (4 * std::log(2.0f))), 5.0f);
  EXPECT_TRUE(realwin::window_exists(calc::integration_window));
  // A pattern whose name has two points: the results file is its whole
  // stem's (s.100K.dat gave s_INT, which s.150K.dat shares).
  realwin::destroy_window(calc::integration_window);
  pl::mode_integration = false;
  vp::data_file[0].name = path("s.100K.dat");
  EXPECT_EQ(vireo::rw_control(611), 1);
  EXPECT_TRUE(std::filesystem::exists(path("s.100K_INT")));
  EXPECT_FALSE(std::filesystem::exists(path("s_INT")));
}

}  // namespace

namespace {

// The fit's background from the search's points: the two ends up to 10
// points, then the lowest of each group of five, at most 100.
TEST_F(PeakSearch, FitBackgroundFromTheSearchPoints) {
  struct Case {
    int nbg, nbac;
  };
  for (const Case c : {Case{2, 2}, Case{10, 2}, Case{11, 2}, Case{14, 2}, Case{15, 3}, Case{500, 100}, Case{700, 100}}) {
    SCOPED_TRACE(c.nbg);
    pl::background_X.clear();
    pl::background_Y.clear();
    for (int k = 0; k < c.nbg; ++k) {
      pl::background_X.push_back(static_cast<float>(k));
      pl::background_Y.push_back(static_cast<float>((k * 7) % 5));  // lowest of 1-5 is the 1st, of 6-10 the 6th ...
    }
    pl::position_pic = {3.5f};
    pl::intensite_pic = {50};
    pl::background_pic = {10};
    calc::prepare_search_fit(0, 1, c.nbg, 1);
    const auto& f = calc::search_fit_start;
    EXPECT_EQ(f.nbac, c.nbac);
    ASSERT_EQ(f.vs_pv.size(), static_cast<std::size_t>(10 + c.nbac + 4));
    if (c.nbg <= 10) {
      EXPECT_FLOAT_EQ(f.bac_pos[1], static_cast<float>(c.nbg - 1));
    } else {
      EXPECT_FLOAT_EQ(f.bac_pos[1], 5.0f);
      EXPECT_FLOAT_EQ(f.vs_pv[11], 0.0f);
    }
    EXPECT_FLOAT_EQ(f.vs_pv[static_cast<std::size_t>(10 + c.nbac)], 3.5f);
    EXPECT_FLOAT_EQ(f.vs_pv[static_cast<std::size_t>(11 + c.nbac)], 40.0f);
  }
}

}  // namespace
