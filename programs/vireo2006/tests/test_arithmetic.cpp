// Arithmetic on the loaded profiles: sums, averages and differences of the
// SiC series and the efficiency correction of neutron.dat against numpy
// (calc.oracle), the refusals, and the shifts and multipliers of dialog 159.
#include <cmath>
#include <filesystem>

#include "calc_support.h"
#include "calculations/arithmetic.h"
#include "calculations/calc_common.h"

namespace {

using namespace vireo2006;
using kit::test::GridCellAnswer;
using vireo_test::add_profile;
using vireo_test::oracle_case;
using Texts = std::vector<std::string>;

// Each test works in its own folder on an open root window. The dialogs of the code under test
// take their answers from the kit's queue, so a test queues one answer for each press a dialog
// needs, in order, and only then calls the operation. Profiles and dialog rows are numbered from
// 1, in the order they were added.
class ArithmeticTest : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    // Goes first because it enters the test's folder: the .eff files written below by bare name
    // must land there.
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    Set_Plot_Mode_None();
    // The totals are shared state that builds up with every applied shift or factor, so each test
    // starts from the neutral values, shift 0 and factor 1.
    shift_totals() = ShiftTotals{std::vector<float>(MAX_PROFILES, 0.0f), std::vector<float>(MAX_PROFILES, 1.0f)};
  }
  static void load_series() {
    for (int t : {300, 350, 400, 450, 500, 550}) vireo_test::load_profile("sic_series_T" + std::to_string(t) + ".dat");
    // A failed ASSERT leaves only this helper; the calling test would go on.
    ASSERT_EQ(store().num_profiles, 6);
  }
  // Abscissae from 10 in steps of 0.5, where last_step moves the last point alone: grid(10) ends
  // at 14.5 and grid(10, 0.4f) at 14.4, with the same number of points. A single point has no
  // predecessor, hence the check on n.
  static std::vector<float> grid(int n, float last_step = 0.5f) {
    std::vector<float> x;
    for (int i = 0; i < n; ++i) x.push_back(10.0f + 0.5f * static_cast<float>(i));
    if (n > 1) x.back() = x[static_cast<std::size_t>(n - 2)] + last_step;
    return x;
  }
  // Adds the repeating pattern 0, 2, 4, 1, 3 to a. Small whole numbers are exact in float, so
  // results can be compared with EXPECT_EQ.
  static std::vector<float> values(int n, float a) {
    std::vector<float> y;
    for (int i = 0; i < n; ++i) y.push_back(a + static_cast<float>((i * 7) % 5));
    return y;
  }
  static GridCellAnswer tick(int grid, int column, int row) { return {grid, column, row, "1"}; }
  // Ticks the given rows in column 4 of the profile grid and presses a button: 1 accepts, 2
  // cancels. It only queues the answer, so it must come before the call that opens the dialog.
  static void sum_dialog(const std::vector<int>& rows, int press = 1) {
    std::vector<GridCellAnswer> cells;
    for (int r : rows) cells.push_back(tick(1331, 4, r));
    kit::test::queue_dialog(dialog_sum_average, {}, press, cells);
  }
};

// Compares a profile with the reference points, whose index counts from 1. The tolerance is
// relative above 1 and absolute below: y = 5000 may differ by 0.5, y = 0.2 by 0.0001. The size
// check keeps an empty reference from passing unnoticed.
void expect_oracle(const std::string& name, const DIFFRACTION_PATTERN_TYPE& p, bool check_x = false) {
  const auto points = oracle_case(name);
  ASSERT_GT(points.size(), 20u) << name;
  for (const auto& o : points) {
    const auto i = static_cast<std::size_t>(o.index - 1);
    EXPECT_NEAR(p.Y.at(i), o.y, 1e-4f * std::max(1.0f, std::fabs(o.y))) << name << " point " << o.index;
    if (check_x) EXPECT_NEAR(p.X.at(i), o.x, 2e-5f) << name << " point " << o.index;
  }
}

TEST_F(ArithmeticTest, SumAverageAndDifferenceOfARealSeries) {
  load_series();
  // Starts at a value other than 0, so the check after the first call shows that success was
  // really reported.
  int status = 1;
  std::string message;
  sum_dialog({1, 3, 5});
  // The first argument chooses the operation: 0 adds the ticked profiles, 1 averages them. The
  // result is appended behind the six loaded ones, as profile 7.
  Sum_Average_Profiles(0, status, message);
  ASSERT_EQ(status, 0) << message;
  ASSERT_EQ(store().num_profiles, 7);
  const auto& sum = store().pattern(7);
  expect_oracle("sum_sic", sum);
  EXPECT_EQ(store().info(7).file_kind.trimmed(), "SUMM");
  EXPECT_EQ(store().info(7).file_name.trimmed(), "<summation>");
  EXPECT_EQ(sum.Title.view().substr(0, 22), "Summation of profiles ");
  // The limits of the new profile must be the extremes of its own y values, not those of a source.
  EXPECT_EQ(sum.Y_Min, *std::min_element(sum.Y.begin(), sum.Y.end()));
  EXPECT_EQ(sum.Y_Max, *std::max_element(sum.Y.begin(), sum.Y.end()));

  sum_dialog({1, 3, 5});
  Sum_Average_Profiles(1, status, message);
  ASSERT_EQ(status, 0) << message;
  expect_oracle("aver_sic", store().pattern(8));
  EXPECT_EQ(store().info(8).file_kind.trimmed(), "AVER");
  EXPECT_EQ(store().info(8).file_name.trimmed(), "<Average>");

  // 1226 takes the profile to subtract from and 1227 the one subtracted, so 6 and 1 give T550 -
  // T300, as the title checked below says.
  kit::test::queue_dialog(dialog_difference, {{1226, "6"}, {1227, "1"}}, 1);
  Difference_Profiles(status, message);
  ASSERT_EQ(status, 0) << message;
  expect_oracle("diff_sic", store().pattern(9));
  EXPECT_EQ(store().info(9).file_kind.trimmed(), "DIFF");
  EXPECT_EQ(store().info(9).file_name.trimmed(), "<difference>");
  EXPECT_EQ(store().pattern(9).Title.trimmed(), "Difference of profiles: sic_series_T550.dat - sic_series_T300.dat");
  EXPECT_EQ(store().pattern(6).Y, store().pattern(6).Y);  // sources untouched
}

// Profile 1 is the reference and each odd one differs from it in one respect, so that every
// refusal has a single cause.
TEST_F(ArithmeticTest, SumRefusalsLeaveTheStoreAsItWas) {
  add_profile("a.dat", grid(10), values(10, 1));    // 1
  add_profile("b.dat", grid(11), values(11, 2));    // 2: one point more
  add_profile("c.dat", grid(10), values(10, 3));    // 3
  add_profile("d.dat", grid(10, 0.4f), values(10, 4));  // 4: last x differs
  add_profile("e.dat", grid(10), values(10, 5));    // 5
  add_profile("f.prf", grid(10), values(10, 6), "PRF");  // 6
  struct Case {
    std::vector<int> rows;
    const char* message;
  };
  // Rows 1 and 2 have 10 and 11 points and get the step size message, although both grids step by
  // 0.5. Rows 1 and 4 agree in number and differ only in the last x, 14.5 against 14.4, which
  // gives the message on positions.
  const Case cases[] = {
      {{}, "ERROR: No profile selected to make sum/average"},
      {{3}, "ERROR: Only one profile selected to make sum/average"},
      {{6, 3}, "ERROR: Only one profile selected to make sum/average"},  // a Rietveld row never counts
      {{1, 2}, "ERROR: The X step size of selected profiles are not equal"},
      {{1, 4}, "ERROR: The points of selected profiles are at different positions "},
  };
  for (const auto& c : cases) {
    int status = 0;
    std::string message;
    sum_dialog(c.rows);
    Sum_Average_Profiles(0, status, message);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, c.message);
    // A refusal must not leave a half-made profile behind.
    EXPECT_EQ(store().num_profiles, 6);
  }
  int status = 0;
  std::string message;
  sum_dialog({1, 3}, 2);
  Sum_Average_Profiles(0, status, message);
  EXPECT_EQ(message, "Cancelled");
  // The third and the fifth compared with each other, not with profile 1.
  sum_dialog({3, 5});
  Sum_Average_Profiles(0, status, message);
  ASSERT_EQ(status, 0) << message;
  // 3 + 5 = 8 at the first point. That the sum is number 7 also shows that the cancelled dialog
  // before it added nothing.
  EXPECT_EQ(store().pattern(7).Y[0], values(10, 3)[0] + values(10, 5)[0]);
  // Select all passes over the Rietveld row; the three rows of 10 points
  // that share the grid of row 1 are 1, 3 and 5, so row 2 makes it fail.
  kit::test::queue_dialog(dialog_sum_average, {}, 1332);
  // One call uses up both answers: the press of 1332 ticks the rows, this one accepts them.
  kit::test::queue_dialog(dialog_sum_average, {}, 1);
  Sum_Average_Profiles(0, status, message);
  EXPECT_EQ(message, "ERROR: The X step size of selected profiles are not equal");
}

TEST_F(ArithmeticTest, AverageOfIdenticalProfilesAndDifferenceWithItself) {
  for (int i = 0; i < 3; ++i) add_profile("same.dat", grid(9), values(9, 10));
  add_profile("r.prf", grid(9), values(9, 10), "PRF");
  add_profile("short.dat", grid(8), values(8, 10));
  add_profile("moved.dat", grid(9, 0.3f), values(9, 10));
  store().pattern(1).Y_Min = 10, store().pattern(1).Y_Max = 14;
  int status = 0;
  std::string message;
  // 1332 ticks the rows and 1333 clears them again. Were a tick left over, row 5 with its 8 points
  // or row 6 with its moved last x would spoil the average of 1 to 3.
  kit::test::queue_dialog(dialog_sum_average, {}, 1332);
  kit::test::queue_dialog(dialog_sum_average, {}, 1333);
  sum_dialog({1, 2, 3});
  Sum_Average_Profiles(1, status, message);
  ASSERT_EQ(status, 0) << message;
  const int k = store().num_profiles;
  EXPECT_EQ(store().pattern(k).Y, values(9, 10));
  EXPECT_EQ(store().pattern(k).Y_Min, 10.0f);
  EXPECT_EQ(store().pattern(k).Y_Max, 14.0f);

  // A profile may be subtracted from itself; the result is flat, with both limits 0.
  kit::test::queue_dialog(dialog_difference, {{1226, "2"}, {1227, "2"}}, 1);
  Difference_Profiles(status, message);
  ASSERT_EQ(status, 0) << message;
  const auto& d = store().pattern(store().num_profiles);
  EXPECT_EQ(d.Y, std::vector<float>(9, 0.0f));
  EXPECT_EQ(d.Y_Min, 0.0f);
  EXPECT_EQ(d.Y_Max, 0.0f);

  const int before = store().num_profiles;
  // Each second profile fails against profile 1 for one reason: 4 is a PRF profile, 5 has 8 points
  // instead of 9, and 6 ends at x = 13.8 instead of 14.0.
  const std::pair<const char*, const char*> refusals[] = {
      {"4", "Difference operation in PRF file is not permitted"},
      {"5", "Size of selected profiles must be the same"},
      {"6", "X arrays of each profiles are diferents"},
  };
  for (const auto& [b, text] : refusals) {
    kit::test::queue_dialog(dialog_difference, {{1226, "1"}, {1227, b}}, 1);
    Difference_Profiles(status, message);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, text);
    EXPECT_EQ(store().num_profiles, before);
  }
  // Only the count is raised, no profiles are added. Profiles 1 and 2 would otherwise be accepted,
  // so the full store is the one reason left to refuse.
  store().num_profiles = MAX_PROFILES;
  kit::test::queue_dialog(dialog_difference, {{1226, "1"}, {1227, "2"}}, 1);
  Difference_Profiles(status, message);
  EXPECT_EQ(message, full_store_message);
  EXPECT_EQ(store().num_profiles, MAX_PROFILES);
}

TEST_F(ArithmeticTest, MultiplyTwiceShiftAndSaveTheTotals) {
  add_profile("a.dat", grid(6), values(6, 10));
  add_profile("b.dat", grid(6), values(6, 20));
  store().pattern(1).Y_Min = 10, store().pattern(1).Y_Max = 14;
  store().pattern(2).Y_Min = 20, store().pattern(2).Y_Max = 25;
  // A copy, since the operation scales the sigmas of the profile in place.
  const auto sigma = store().pattern(1).Sigma;
  constexpr int d = dialog_multiply_shift;
  // The dialog stays open between presses and the ticks last, so each queued answer is one press
  // within a single call. Row 1 is ticked here and stays so for all three applies.
  kit::test::queue_dialog(d, {{1531, "2"}}, 1529, {tick(1527, 2, 1)});
  kit::test::queue_dialog(d, {}, 1532);  // apply: y x 2
  kit::test::queue_dialog(d, {}, 1532);  // again: x 4 in all
  kit::test::queue_dialog(d, {{1530, "0.25"}}, 1528);
  // Column 4 is set back to 1 in both rows so that this apply only shifts x: profile 1 stays at 4
  // times its counts and profile 2 keeps its own.
  kit::test::queue_dialog(d, {}, 1532, {{1527, 4, 1, "1"}, {1527, 4, 2, "1"}, tick(1527, 2, 2)});  // shift both
  kit::test::queue_dialog(d, {}, 1534);
  kit::test::queue_dialog(d, {}, 1533);
  int status = 0;
  std::string message;
  Multiply_Shift_Normalize(status, message);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "Cancelled");
  const auto& p = store().pattern(1);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(p.Y[i], 4.0f * values(6, 10)[i]);
    EXPECT_EQ(p.X[i], grid(6)[i] + 0.25f);
    // Sigma goes with the square of the factor: 2 x 2 for each of the two applies, 16 in all.
    EXPECT_EQ(p.Sigma[i], 16.0f * sigma[i]);
  }
  EXPECT_EQ(p.Y_Max, 56.0f);
  EXPECT_EQ(p.X_Min, 10.0f);  // the x limits stay
  EXPECT_EQ(store().pattern(2).Y, values(6, 20));
  EXPECT_EQ(shift_totals().Y_Factor_Total[0], 4.0f);
  // The last column is the reciprocal of the total factor, 1 / 4 = 0.25 for profile 1 and 1 for
  // the unscaled profile 2. This matches Apply_Efficiency, which divides by the value it reads.
  EXPECT_EQ(read_lines(efficiency_file_name),
            (Texts{"    1       0.25000       0.25000", "    2       0.25000       1.00000"}));
}

TEST_F(ArithmeticTest, NormaliseMaximaAndApplyWithoutSelection) {
  add_profile("a.dat", grid(4), {1, 5, 2, 1});
  add_profile("z.dat", grid(4), {0, 0, 0, 0});
  store().pattern(1).Y_Max = 5;
  store().pattern(2).Y_Max = 0;
  constexpr int d = dialog_multiply_shift;
  // Sets the factors that bring each maximum to 1000: 1000 / 5 = 200 for profile 1, which turns 1,
  // 5, 2, 1 into 200, 1000, 400, 200.
  kit::test::queue_dialog(d, {{1666, "1000"}}, 1665);
  kit::test::queue_dialog(d, {}, 1332);
  kit::test::queue_dialog(d, {}, 1532);
  kit::test::queue_dialog(d, {}, 1333);
  kit::test::queue_dialog(d, {}, 1532);  // nothing ticked: the dialog ends
  int status = 0;
  std::string message;
  Multiply_Shift_Normalize(status, message);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "ERROR: No profile selected to multiply");
  // What the first apply did stands, although the call as a whole ends with an error.
  EXPECT_EQ(store().pattern(1).Y, (std::vector<float>{200, 1000, 400, 200}));
  EXPECT_EQ(store().pattern(1).Y_Max, 1000.0f);
  EXPECT_EQ(store().pattern(2).Y, (std::vector<float>{0, 0, 0, 0}));  // no factor for a zero maximum
  EXPECT_EQ(shift_totals().Y_Factor_Total[1], 1.0f);
  // All five answers were used, so the dialog did not end before the apply without a tick.
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(ArithmeticTest, EfficiencyFileOnARealPattern) {
  const int k = vireo_test::load_profile("neutron.dat");
  int status = 1;
  std::string message;
  kit::test::queue_file(vireo_test::data("calc_shift.eff"));
  Apply_Efficiency(status, message);
  ASSERT_EQ(status, 0) << message;
  // The x values are checked too, because an efficiency file carries a shift beside each
  // efficiency.
  expect_oracle("eff_neut", store().pattern(k), true);
}

TEST_F(ArithmeticTest, EfficiencyRefusals) {
  int status = 0;
  std::string message;
  // The store is still empty here and no file answer is queued: the refusal needs neither.
  Apply_Efficiency(status, message);
  EXPECT_EQ(message, "ERROR zero points in profiles!");
  add_profile("a.dat", grid(4), {1, 5, 2, 1});
  kit::test::queue_file("");
  Apply_Efficiency(status, message);
  EXPECT_EQ(message, "Cancelled");
  std::ofstream("bad.eff") << "! comment\n1 0.0 2.0\n    7  0.0 2.0\n";
  std::ofstream("short.eff") << "2, 0.5, 0.5\nend\n3 0 4\n";
  const auto bad = (folder_ / "bad.eff").string();
  kit::test::queue_file(bad);
  Apply_Efficiency(status, message);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "ERROR: index out of range in the file " + bad + ", line 3:     7  0.0 2.0");
  // The valid line for point 1 came before the bad one and still had no effect: a refused file
  // changes nothing.
  EXPECT_EQ(store().pattern(1).Y, (std::vector<float>{1, 5, 2, 1}));
  // A shift or an efficiency that is not a finite number (the point became
  // NaN without a word).
  for (const char* line : {"2 nan 1.0", "2 0.0 inf", "2 -inf 1.0"}) {
    SCOPED_TRACE(line);
    std::ofstream("nan.eff") << "1 0.0 2.0\n" << line << "\n";
    const auto nan = (folder_ / "nan.eff").string();
    kit::test::queue_file(nan);
    // Reset for each line, so that an error left by the previous round cannot pass for this one.
    status = 0;
    Apply_Efficiency(status, message);
    EXPECT_NE(status, 0);
    EXPECT_EQ(message, "ERROR: a value that is not a finite number in the file " + nan + ", line 2: " + line);
    EXPECT_EQ(store().pattern(1).Y, (std::vector<float>{1, 5, 2, 1}));
  }
  kit::test::queue_file((folder_ / "short.eff").string());
  Apply_Efficiency(status, message);
  ASSERT_EQ(status, 0) << message;
  // Point 2 becomes 5 / 0.5 = 10. Point 3 keeps its 2 because its line follows "end", and points
  // without a line keep their values.
  EXPECT_EQ(store().pattern(1).Y, (std::vector<float>{1, 10, 2, 1}));  // stops at "end"
  EXPECT_EQ(store().pattern(1).X[1], grid(4)[1] + 0.5f);
}

}  // namespace
