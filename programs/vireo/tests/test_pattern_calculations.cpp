// The calculations on loaded patterns against numpy's numbers: sums,
// differences and averages with their sigmas, the coefficients, the
// smoothing and the Fourier filter, the centroid, the wavelength change and
// the normalisation, with their refusals.
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "calculations/calculations.h"
#include "readers/scans.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace calc = vireo::calculations;
constexpr int items = 29900;  // the item dialogs

// Reads the reference file into named columns. A header line gives a name and a count, and that
// many lines of one number follow: "x 3" and three numbers fill out["x"] with three values. Blank
// lines and lines starting with # are skipped, even inside a block. The tests look columns up with
// operator[], which makes an empty vector for an unknown name, so a name must be spelled exactly
// as in the file.
std::map<std::string, std::vector<double>> oracle() {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/calc_oracle.txt");
  std::map<std::string, std::vector<double>> out;
  std::string name;
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // n counts the numbers still due in the current block, so zero means that this line is the
    // next header.
    if (n == 0) {
      const auto sp = line.find(' ');
      name = line.substr(0, sp);
      n = std::stoul(line.substr(sp + 1));
      continue;
    }
    out[name].push_back(std::stod(line));
    --n;
  }
  return out;
}

// Fixture for calculations that work on the global pattern store. Patterns and points are numbered
// from 1 through rd::at, while the per-pattern vectors (titles, point counts, display and sigma
// flags) are indexed from 0, hence the many n - 1. A test loads patterns with add(), queues the
// answers to the dialogs and boxes it expects, runs the calculation and reads the slot given by
// result(). Checking that no answers are pending proves that each expected dialog really appeared.
class PatternCalculations : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    // These globals outlive a test, so the display flags, the last result, its label and the
    // dialog values are put back here. add() then displays only what the test loads.
    vp::trace_pattern.assign(static_cast<std::size_t>(vp::Max_Patterns), false);
    vp::calculation_result = false;
    calc::result_label.clear();
    calc::smoothing_iterations = 1;
    calc::fourier_window = 0;
    calc::zoom_active = false;
    calc::ensure_state();
  }
  // Appends a displayed pattern; sigmas in its own column when given.
  static int add(const std::vector<double>& xs, const std::vector<double>& ys, const std::string& label,
                 const std::vector<double>& sig = {}) {
    // The new pattern takes the slot after the last one, which is also where a calculation puts
    // its result. Adding a pattern after a calculation therefore overwrites that result, and
    // lowering pattern_count first makes add() reuse slots.
    const int n = ++vp::pattern_count;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      vp::X[rd::at(n, static_cast<int>(i) + 1)] = static_cast<float>(xs[i]);
      vp::Y[rd::at(n, static_cast<int>(i) + 1)] = static_cast<float>(ys[i]);
      if (!sig.empty()) rd::sigY[rd::at(n, static_cast<int>(i) + 1)] = static_cast<float>(sig[i]);
    }
    vp::nombre_de_points[n - 1] = static_cast<int>(xs.size());
    vp::data_file[n - 1].title = label;
    vp::data_file[n - 1].name = label;
    vp::trace_pattern[n - 1] = true;
    // Set in both cases, because a reused slot may still carry the flag of an earlier pattern or
    // result.
    rd::sigma[n - 1] = !sig.empty();
    if (!sig.empty()) rd::sigma_arays = true;
    rd::nb_files = n;
    return n;
  }
  // Sigmas of counting data: a count of 100 gets 10. The absolute value keeps a negative ordinate
  // from giving NaN.
  static std::vector<double> sqrt_of(const std::vector<double>& v) {
    std::vector<double> r;
    for (double d : v) r.push_back(std::sqrt(std::fabs(d)));
    return r;
  }
  // The result slot lies just past the loaded patterns and is not counted in pattern_count: with
  // two patterns it is slot 3. Each sum, average or difference thus replaces the one before, and
  // the number returned moves as soon as pattern_count changes.
  static int result() { return vp::pattern_count + 1; }
  // Compares a whole column, ordinates or sigmas. The tolerance is relative above 1 and absolute
  // below: with tol 1e-6 a wanted 500 may be off by 5e-4, a wanted 0.2 by 1e-6. A wrong point
  // count ends only this helper, and the calling test goes on.
  static void expect_column(int n, const std::vector<double>& want, double tol, bool sigmas = false) {
    ASSERT_EQ(vp::nombre_de_points[n - 1], static_cast<int>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
      const float got = sigmas ? s(n, static_cast<int>(i) + 1) : y(n, static_cast<int>(i) + 1);
      EXPECT_NEAR(got, want[i], tol * std::max(1.0, std::fabs(want[i]))) << "point " << i + 1;
    }
  }
  // GoogleTest builds a new fixture object for each test, so every test reads the file again and
  // has its own copy to index or change.
  std::map<std::string, std::vector<double>> o = oracle();
};

TEST_F(PatternCalculations, SumAverageAndDifferenceWithSigmasMatchNumpy) {
  add(o["x"], o["y"], "a.dat", sqrt_of(o["y"]));
  add(o["x"], o["y2"], "b.dat", sqrt_of(o["y2"]));
  calc::addition();
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_EQ(vp::data_file[result() - 1].title, "summed_curve");
  expect_column(result(), o["sum"], 1e-6);
  expect_column(result(), o["sum_sigma"], 1e-6, true);
  EXPECT_TRUE(rd::sigma[result() - 1]);
  EXPECT_FLOAT_EQ(x(result(), 7), x(1, 7));

  vp::settings.log_switch = true;
  // pattern_count is still 2, so the average lands in the slot that held the sum.
  calc::moyenne();
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_EQ(vp::data_file[result() - 1].title, "averaged_curve");
  EXPECT_EQ(calc::result_label, "Average curve: b.dat \\ ");
  expect_column(result(), o["average"], 1e-6);
  expect_column(result(), o["average_sigma"], 1e-6, true);

  kit::test::queue_dialog(items, {}, 3);  // a - b
  // An empty argument brings up the dialog that chooses the order. With "CMD", as used further
  // down, no dialog is queued and result_label keeps its old text.
  calc::soustraction("");
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_EQ(calc::result_label, "a.dat - b.dat");
  // Subtracting nearby floats cancels leading digits, so a difference carries a larger relative
  // error than a sum; the tolerance here is ten times wider.
  expect_column(result(), o["difference"], 1e-5);
  expect_column(result(), o["difference_sigma"], 1e-6, true);

  // The second choice exchanges the patterns.
  kit::test::queue_dialog(items, {{2, "1"}}, 3);
  calc::soustraction("");
  EXPECT_EQ(calc::result_label, "b.dat - a.dat");
  EXPECT_NEAR(y(result(), 1), -o["difference"][0], 1e-3);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(PatternCalculations, DifferenceFindsPartnersAfterExtraPointsAndRefusesShiftedGrids) {
  // Three points precede the shared grid, so point i of a.dat belongs to point i + 3 of b.dat.
  // Pairing by index would subtract the wrong ordinates.
  std::vector<double> xb = {9.85, 9.9, 9.95}, yb = {0, 0, 0};
  xb.insert(xb.end(), o["x"].begin(), o["x"].end());
  yb.insert(yb.end(), o["y2"].begin(), o["y2"].end());
  add(o["x"], o["y"], "a.dat");
  add(xb, yb, "b.dat");
  calc::result_label = "kept";
  calc::soustraction("CMD");
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_EQ(calc::result_label, "kept");
  EXPECT_EQ(vp::data_file[result() - 1].title, "difference_curve");
  expect_column(result(), o["difference_extra"], 1e-5);
  EXPECT_FALSE(rd::sigma[result() - 1]);

  // Step 0.05: a shift of 0.012 stays within 0.0125, one of 0.013 finds none.
  for (auto [shift, pairs] : {std::pair{0.012, true}, std::pair{0.013, false}}) {
    std::vector<double> xs = o["x"];
    for (double& v : xs) v += shift;
    // Drops the previous partner, so c.dat takes slot 2 in each round and the difference is always
    // taken against a.dat.
    vp::pattern_count = 1;
    add(xs, o["y2"], "c.dat");
    // Only the refused shift shows a box. An answer queued for the accepted one would stay pending
    // and fail the check in a later test or step.
    if (!pairs) kit::test::queue_answer(Answer::OK);
    calc::soustraction("CMD");
    EXPECT_EQ(vp::calculation_result, pairs) << shift;
    if (!pairs) EXPECT_EQ(lines_with("box ").back().find("! X values are not identical !") != std::string::npos, true);
  }
}

TEST_F(PatternCalculations, SumRefusesOtherGridsAndClearsAnEarlierSigmaFlag) {
  std::vector<double> xs = {0, 2, 3, 4}, longer = {0, 2, 3, 4, 5};
  // The two grids agree on their first four abscissae and differ only in their number of points,
  // which is enough for a refusal.
  add(xs, {1, 2, 3, 4}, "a");
  add(longer, {1, 1, 1, 1, 1}, "b");
  rd::sigma[result() - 1] = true;  // left by an earlier result
  kit::test::queue_answer(Answer::OK);
  calc::addition();
  EXPECT_FALSE(vp::calculation_result);
  EXPECT_FALSE(rd::sigma[result() - 1]);
  EXPECT_NE(lines_with("box ").back().find("Vireo message: Summed curve"), std::string::npos);

  // Exactly 0.005 apart does not add; nearer does.
  vp::pattern_count = 1;
  // Takes the place of pattern b. The first point is 0.005 away and keeps its 1; the second is
  // 0.004 away and becomes 2 + 10 = 12. A point without a partner does not stop the sum.
  add({0.005, 2.004, 3, 4}, {10, 10, 10, 10}, "c");
  calc::addition();
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_FLOAT_EQ(y(result(), 1), 1.0f);
  EXPECT_FLOAT_EQ(y(result(), 2), 12.0f);

  // Nothing displayed: refused, not the reference of the earlier call.
  vp::trace_pattern.assign(vp::trace_pattern.size(), false);
  // One OK is queued before each refused call, since each shows its own box.
  kit::test::queue_answer(Answer::OK);
  calc::moyenne();
  EXPECT_FALSE(vp::calculation_result);
  kit::test::queue_answer(Answer::OK);
  calc::soustraction("CMD");
  EXPECT_FALSE(vp::calculation_result);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(PatternCalculations, CoefficientsAndAbscissaFactor) {
  add({1, 2}, {10, 20}, "a", {1, 2});
  add({1, 2}, {5, 5}, "b");
  vp::trace_pattern[1] = false;
  vp::coef_mult_X[0] = vp::coef_mult_Y[0] = 1.0f;
  // Field 2 is the abscissa factor and field 4 the ordinate factor; button 5 confirms and 6
  // cancels. The abscissa 2 becomes 4, while the ordinate 20 and its sigma 2 stay because the
  // negative factor counts as 1.
  kit::test::queue_dialog(items, {{2, "2"}, {4, "-2"}}, 5);
  calc::multiply_patterns();
  EXPECT_TRUE(calc::dialog_ok);
  EXPECT_FLOAT_EQ(x(1, 2), 4.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 20.0f);  // -2 taken as 1
  EXPECT_FLOAT_EQ(s(1, 2), 2.0f);
  EXPECT_FLOAT_EQ(x(2, 2), 2.0f);   // hidden
  // An empty field counts as 1; Cancel changes nothing.
  kit::test::queue_dialog(items, {{2, ""}, {4, "3"}}, 5);
  calc::multiply_patterns();
  EXPECT_FLOAT_EQ(y(1, 2), 60.0f);
  // The total is the product of the factors applied so far: 1 from the first dialog times 3 from
  // this one.
  EXPECT_FLOAT_EQ(calc::total_coef_mult_Y[0], 3.0f);
  kit::test::queue_dialog(items, {{4, "9"}}, 6);
  calc::multiply_patterns();
  EXPECT_FALSE(calc::dialog_ok);
  EXPECT_FLOAT_EQ(y(1, 2), 60.0f);

  vp::nb_excluded_regions = 1;
  vp::angle_min_zone_exclue[0] = 1.5f;
  vp::plot_xmin = 1;
  vp::plot_xmax = 4;
  // Works on the abscissae already doubled above, so the displayed pattern goes from 2 and 4 to 4
  // and 8. The excluded region's limit moves along from 1.5 to 3, and the hidden pattern keeps its
  // 1.
  calc::multiplication_x(2.0f);
  EXPECT_FLOAT_EQ(x(1, 1), 4.0f);
  EXPECT_FLOAT_EQ(x(2, 1), 1.0f);
  EXPECT_FLOAT_EQ(vp::angle_min_zone_exclue[0], 3.0f);
  EXPECT_FLOAT_EQ(vp::data_xmax, 8.0f);
}

TEST_F(PatternCalculations, FourierFilterMatchesNumpy) {
  add(o["x"], o["y"], "ripple.dat");
  // The filter takes the current pattern, numbered from 1, and not the set of displayed ones.
  rd::current_pattern = 1;
  for (auto [window, name] : {std::pair{"10", "fourier10"}, std::pair{"1", "fourier1"}}) {
    kit::test::queue_dialog(items, {{2, window}}, 3);
    calc::calcul_fourier_filtering();
    ASSERT_TRUE(vp::calculation_result) << window;
    EXPECT_EQ(vp::data_file[result() - 1].title, "Fourier_smoothed_curve");
    expect_column(result(), o[name], 2e-5);
  }
  EXPECT_EQ(calc::result_label, "ripple.dat smoothed_curve with a window of  1 points");

  // Window 60: 2 * (100 + 60) needs 512 reals of 400; no result.
  vp::calculation_result = false;
  // The 320 reals are rounded up to a power of two, 512, which exceeds the 400 available. Window
  // 10 needs 2 * (100 + 10) = 220, rounded to 256, and fits.
  kit::test::queue_dialog(items, {{2, "60"}}, 3);
  kit::test::queue_answer(Answer::OK);
  calc::calcul_fourier_filtering();
  EXPECT_FALSE(vp::calculation_result);
  EXPECT_NE(lines_with("box ").back().find(" M is too big! ....m =    512  Maximun:    400"), std::string::npos);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(PatternCalculations, SmoothingPassesAndShortPatterns) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 20; ++i) {
    xs.push_back(i);
    // A height of 32 cancels the divisor of the weights, so the smoothed ordinates are the weights
    // themselves. Index 10 here is point 11 in the store.
    ys.push_back(i == 10 ? 32.0 : 0.0);
  }
  add(xs, ys, "spike");
  rd::current_pattern = 1;
  kit::test::queue_dialog(items, {{2, "1"}}, 3);
  calc::calcul_smoothing();
  ASSERT_TRUE(vp::calculation_result);
  // One pass spreads the spike with weights 10, 5, 1 (over 32) and leaves no centre.
  EXPECT_FLOAT_EQ(y(result(), 11), 0.0f);
  EXPECT_FLOAT_EQ(y(result(), 10), 10.0f);
  EXPECT_FLOAT_EQ(y(result(), 9), 5.0f);
  EXPECT_FLOAT_EQ(y(result(), 8), 1.0f);
  EXPECT_EQ(calc::result_label, "spike smoothed_curve with  1 iterations:");
  // 101 typed: 100 passes, shown as two asterisks; 0 makes no result.
  kit::test::queue_dialog(items, {{2, "101"}}, 3);
  calc::calcul_smoothing();
  EXPECT_EQ(calc::smoothing_iterations, 100);
  // The label gives the count two characters, which is why 1 is padded with a blank and 100 does
  // not fit.
  EXPECT_EQ(calc::result_label, "spike smoothed_curve with ** iterations:");
  vp::calculation_result = false;
  kit::test::queue_dialog(items, {{2, "0"}}, 3);
  calc::calcul_smoothing();
  EXPECT_FALSE(vp::calculation_result);

  vp::pattern_count = 0;
  // The weights reach three points to each side, so a full window spans seven points and six are
  // refused with a box.
  add({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, "short");
  kit::test::queue_dialog(items, {{2, "2"}}, 3);
  kit::test::queue_answer(Answer::OK);
  calc::calcul_smoothing();
  EXPECT_FALSE(vp::calculation_result);
  // The derivative changes nothing.
  calc::calcul_derivative();
  EXPECT_FLOAT_EQ(y(1, 3), 3.0f);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(PatternCalculations, CentroidOfGaussianAndTriangle) {
  std::vector<double> gx, gy;
  for (int i = 0; i < 201; ++i) {
    gx.push_back(static_cast<float>(28.0 + 0.02 * i));
    // Computed from the abscissa after its rounding to float, so the ordinates match the positions
    // the store really holds.
    gy.push_back(static_cast<float>(1000.0 * std::exp(-0.5 * std::pow((gx.back() - 30.0) / 0.2, 2))));
  }
  add(gx, gy, "gauss.dat");
  rd::current_pattern = 1;
  calc::frame_xmin = 27;
  calc::frame_xmax = 33;
  const auto r = calc::calcul_centroide();
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.centroid, o["gauss_centroid"][0], 1e-4);
  EXPECT_NEAR(r.fwhm, o["gauss_centroid"][1], 1e-4);
  // Checks the oracle's width against theory: the full width at half maximum of a Gaussian is
  // 2.3548 sigma, here about 0.471.
  EXPECT_NEAR(r.fwhm, 2.3548 * 0.2, 2e-3);
  EXPECT_NEAR(r.integrated, o["gauss_centroid"][2], 0.5);
  ASSERT_EQ(r.lines.size(), 12u);
  EXPECT_EQ(r.lines[2], "   . position             =    30.0000");
  EXPECT_EQ(r.lines[9], "   . intensity  =      1000.");
  EXPECT_NE(kit::test::editor_text(calc::centroid_window).find("=> MAX. INTENSITY:"), std::string::npos);

  // A triangle on a flat background of 10, apex 110 at 5, in d spacing.
  vp::pattern_count = 0;
  add({9, 8, 7, 6, 5, 4, 3, 2, 1}, {10, 10, 10, 60, 110, 60, 10, 10, 10}, "tri");
  vp::x_space = 3;
  calc::frame_xmin = 0;
  calc::frame_xmax = 10;
  const auto t = calc::calcul_centroide();
  // Put back before the assertion, because a failed ASSERT leaves the test at once and would hand
  // the d spacing setting to later tests.
  vp::x_space = 1;
  ASSERT_TRUE(t.ok);
  EXPECT_FLOAT_EQ(t.centroid, 5.0f);
  EXPECT_FLOAT_EQ(t.intensity, 100.0f);
  EXPECT_FLOAT_EQ(t.background, 10.0f);
  // Equals 60 + 110 + 60, the three points above the background with the background included,
  // whereas the intensity of 100 is the apex less 10.
  EXPECT_FLOAT_EQ(t.integrated, 230.0f);

  // Fewer than three points in the frame: refused.
  calc::frame_xmin = 4.5f;
  calc::frame_xmax = 5.5f;
  kit::test::queue_answer(Answer::OK);
  EXPECT_FALSE(calc::calcul_centroide().ok);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The new wavelength's file beside a data file in a folder that refuses
// writing: its box gives the system's reason.
TEST_F(PatternCalculations, ANewWavelengthFileThatCannotBeWrittenSaysWhy) {
  brtl_test::ReadOnlyFolder read_only(path("ro"));
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  // Only the abscissae matter to the wavelength change, so the same column also serves as
  // ordinates.
  add(o["nwl_in"], o["nwl_in"], path("ro/run.xy"));
  rd::current_pattern = 1;
  rd::longueur_d_onde[0] = 1.5406f;
  kit::test::queue_dialog(items, {{2, "0.7093"}}, 3);
  kit::test::queue_answer(Answer::OK);
  calc::change_wave_length();
  ASSERT_FALSE(lines_with("box ").empty());
  EXPECT_NE(lines_with("box ").back().find("! Cannot write the file " + path("ro/run.NWL") + ": Read-only file system !"),
            std::string::npos)
      << lines_with("box ").back();
  // The failed write stays recorded in brtl::units beyond this test, and another test expects to
  // find no fault.
  brtl::units::clear_write_fault();
}

TEST_F(PatternCalculations, WavelengthChangeWritesTheNewPattern) {
  // Only the last extension gives way to NWL; the .01 belongs to the name.
  add(o["nwl_in"], o["nwl_in"], path("run.01.xy"));
  rd::current_pattern = 1;
  rd::longueur_d_onde[0] = 1.5406f;
  kit::test::queue_dialog(items, {{2, "0.7093"}}, 3);
  // Answers the box that reports the created file.
  kit::test::queue_answer(Answer::OK);
  calc::change_wave_length();
  ASSERT_TRUE(calc::dialog_ok);
  ASSERT_EQ(vp::pattern_count, 2);
  EXPECT_EQ(vp::data_file[1].title, "new_wave_length");
  const auto& want = o["nwl_out"];
  ASSERT_EQ(vp::nombre_de_points[1], static_cast<int>(want.size()));
  // Bragg's law at fixed spacing: the sine of half the angle scales with the wavelength. For 90
  // degrees, 0.70711 * 0.7093 / 1.5406 = 0.32556, whose arcsine doubled is 37.998.
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x(2, static_cast<int>(i) + 1), want[i], 1e-4);
  const auto lines = read_lines(path("run.01.NWL"));
  ASSERT_EQ(lines.size(), 3 + want.size());
  // \xC5 is the angstrom sign as a single Latin-1 byte, not UTF-8.
  EXPECT_EQ(lines[1], "! Old wavelength:    1.54060 \xC5");
  EXPECT_EQ(lines[2], "! New wavelength:    0.70930 \xC5");
  // Three header lines come first, so line index 10 is the eighth point.
  EXPECT_EQ(lines[10], "       37.99847       90.00000");  // numpy: 37.99846923
  EXPECT_NE(lines_with("box ").back().find("run.01.NWL has been created"), std::string::npos);

  // The file goes beside the data file, whatever dots its folders hold.
  for (auto [data, nwl] : {std::pair{"dir.v2/quartz", "dir.v2/quartz.NWL"}, std::pair{"dir.v2/q.dat", "dir.v2/q.NWL"}}) {
    std::filesystem::create_directories(path("dir.v2"));
    vp::data_file[0].name = path(data);
    // Forgets the pattern made before, so each round stores its new one in slot 2 again.
    vp::pattern_count = 1;
    kit::test::queue_dialog(items, {{2, "0.7093"}}, 3);
    kit::test::queue_answer(Answer::OK);
    calc::change_wave_length();
    EXPECT_TRUE(std::filesystem::exists(path(nwl))) << nwl;
  }
  // A longer wavelength drops the angles that no longer exist.
  kit::test::queue_dialog(items, {{2, "2.5"}}, 3);
  kit::test::queue_answer(Answer::OK);
  calc::change_wave_length();
  // At 2.5 the sine would pass 1 for old angles above about 76.1 degrees, and those points are
  // left out. The shortened pattern is the third one.
  EXPECT_EQ(vp::nombre_de_points[2], static_cast<int>(o["nwl_long"].size()));
  // Cancel leaves the store; a full store is refused.
  kit::test::queue_dialog(items, {}, 4);
  calc::change_wave_length();
  EXPECT_EQ(vp::pattern_count, 3);
  // With this many patterns loaded, the only slot left is the one result() names. The refusal
  // comes before the dialog, so just a box is answered.
  vp::pattern_count = vp::Max_Patterns - 1;
  kit::test::queue_answer(Answer::OK);
  calc::change_wave_length();
  EXPECT_EQ(vp::pattern_count, vp::Max_Patterns - 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(PatternCalculations, NormalisationOfDisplayedPatterns) {
  add({1, 2, 3, 4}, {100, 2500, 300, 50}, "a", {10, 50, 17, 7});
  add({1, 2, 3, 4}, {1, 2, 3, 4}, "hidden");
  add({1, 2, 3, 4}, {0, 0, 0, 0}, "zero");
  vp::trace_pattern[1] = false;
  // No field is typed, so the dialog's preset of 100 applies. The maximum 2500 gives a factor of
  // 0.04, which takes the ordinate 100 to 4 and the sigma 50 to 2.
  kit::test::queue_dialog(items, {}, 3);
  kit::test::queue_answer(Answer::OK);  // the zero pattern is reported
  calc::data_normalization();
  EXPECT_TRUE(calc::dialog_ok);
  EXPECT_FLOAT_EQ(y(1, 2), 100.0f);
  EXPECT_FLOAT_EQ(y(1, 1), 4.0f);
  EXPECT_FLOAT_EQ(s(1, 2), 2.0f);
  EXPECT_FLOAT_EQ(y(2, 4), 4.0f);
  EXPECT_FLOAT_EQ(y(3, 2), 0.0f);
  // An empty field normalises to 1; zoomed, the maximum inside the range.
  vp::trace_pattern[2] = false;
  // The first run left 4, 100, 12 and 2. Between 2.5 and 4 the maximum is 12, yet the whole
  // pattern is divided by it, so the point outside the range becomes 100 / 12.
  calc::zoom_active = true;
  vp::plot_xmin = 2.5f;
  vp::plot_xmax = 4;
  kit::test::queue_dialog(items, {{2, ""}}, 3);
  calc::data_normalization();
  EXPECT_FLOAT_EQ(y(1, 3), 1.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 100.0f / 12.0f);
  // Not a number: nothing changes.
  kit::test::queue_dialog(items, {{2, "abc"}}, 3);
  calc::data_normalization();
  EXPECT_FALSE(calc::dialog_ok);
  EXPECT_FLOAT_EQ(y(1, 3), 1.0f);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The data file's name is text: a pattern read from "Fe at inf K NaN.xy"
// gives its pattern of the new wavelength with the name, the file in place
// and no fault of the run (the file was refused with status 1).
TEST_F(PatternCalculations, WavelengthChangeWritesTheNameOfNonFiniteWordsAsText) {
  add(o["nwl_in"], o["nwl_in"], path("Fe at inf K NaN.xy"));
  rd::current_pattern = 1;
  rd::longueur_d_onde[0] = 1.5406f;
  // Starts from no recorded fault, so an empty message afterwards speaks for this write alone.
  brtl::units::clear_write_fault();
  kit::test::queue_dialog(items, {{2, "0.7093"}}, 3);
  kit::test::queue_answer(Answer::OK);
  calc::change_wave_length();
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const auto lines = read_lines(path("Fe at inf K NaN.NWL"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "! Powder Diffraction Pattern calculated from : " + path("Fe at inf K NaN.xy"));
  brtl::units::clear_write_fault();
}

}  // namespace

namespace {

// Two files read as the user opens them, then the menu commands: the sum
// goes to the result slot and is shown; the average replaces it; a new file
// read afterwards clears the result.
TEST_F(PatternCalculations, MenuCommandsOnReadFiles) {
  write("a.xy", "10 100\n10.02 200\n10.04 300\n");
  write("b.xy", "10 1\n10.02 2\n10.04 3\n");
  vp::settings.log_switch = false;
  ASSERT_TRUE(read_file(path("a.xy"), 1));
  ASSERT_TRUE(read_file(path("b.xy"), 1));
  // The calculations take only displayed patterns, so both must be shown before the command.
  vp::trace_pattern[0] = vp::trace_pattern[1] = true;
  vireo::rw_control(601);
  ASSERT_TRUE(vp::calculation_result);
  EXPECT_TRUE(vp::trace_pattern[2]);
  EXPECT_FLOAT_EQ(y(3, 2), 202.0f);
  vireo::rw_control(603);
  // (300 + 3) / 2: the average is taken from the two files and not from the sum it replaces in
  // slot 3.
  EXPECT_FLOAT_EQ(y(3, 3), 151.5f);
  EXPECT_EQ(vp::data_file[2].title, "averaged_curve");
  EXPECT_TRUE(lines_with("box ").empty());
}

}  // namespace
