// Records and services (fchisq, box_constraints) and the three reports.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "lsq_test_util.h"

using namespace lsq_test;

TEST(LsqRecords, FreshControlRecordAndChiSquare) {
  // A const object without an initialiser compiles only if the type gives its members defaults,
  // which are the values checked here.
  const LSQ_CONTROL_TYPE c;
  EXPECT_FALSE(c.Box_Active);
  EXPECT_EQ(c.Corr_Max, 50);
  EXPECT_EQ(c.Max_Cycles, 0);
  EXPECT_EQ(c.Tolerance, 0.0f);
  const std::vector<float> y = {1, 2, 3}, w = {1, 4, 1}, yc = {1, 1, 5};
  // The first argument is the divisor, the second the number of points. Point 2 gives 4 * (2 -
  // 1)^2 = 4, point 3 gives 1 * (3 - 5)^2 = 4, so the result is 8 / 2 = 4.
  EXPECT_FLOAT_EQ(fchisq(2, 3, y, w, yc), (0 + 4 + 4) / 2.0f);
  // Without points the sum is empty and the result zero, although the vectors hold three elements.
  EXPECT_EQ(fchisq(1, 0, y, w, yc), 0.0f);
}

TEST(LsqRecords, BoxConstraints) {
  auto vs = std::make_unique<LSQ_PARAMS_TYPE>();
  vs->N_Params = 5;
  set_param(*vs, 1, "A", 2.0f, 1);
  set_param(*vs, 2, "Fixed", 9.0f, 0);
  // Code 0 keeps this one out of the free vector, so a[1] belongs to B, the third parameter, and
  // a[3] to the long name.
  set_param(*vs, 3, "B", -2.0f, 1);
  set_param(*vs, 4, "Tiny", 1.0e-8f, 1);
  set_param(*vs, 5, "0123456789012345678901234567890123456789", 4.0f, 1);
  LSQ_CONTROL_TYPE c;
  c.Box_Percent = 5.0f;
  // A moves by 10 %, B by 10 %, Tiny by a factor 1000, the long name by 5 %.
  std::vector<float> a = {2.2f, -2.2f, 1.0e-5f, 4.0f * 1.05f}, s = {0.1f, 0.1f, 0.1f, 0.1f};
  // New_Values and Shifts are module arrays that a step would have filled. They are set by hand
  // because box_constraints has to put them back together with a and s.
  New_Values[0] = 2.2f;
  Shifts[0] = 0.2f;
  bool restored = false;
  box_constraints(a, s, restored, c, *vs);
  EXPECT_TRUE(restored);
  EXPECT_EQ(a[0], 2.0f);
  // The change is judged by magnitude: from -2 to -2.2 is 10 %, the same as for A.
  EXPECT_EQ(a[1], -2.0f);
  EXPECT_EQ(a[2], 1.0e-5f);  // start value 1e-8: never tested
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(s[2], 0.1f);
  EXPECT_EQ(Free_Names[0].tstr(), "A-*");
  EXPECT_EQ(Free_Names[1].tstr(), "B-*");
  EXPECT_EQ(New_Values[0], 2.0f);
  EXPECT_EQ(Shifts[0], 0.0f);
  // Exactly 5 % (as the float arithmetic has it) is not beyond the box.
  std::vector<float> a2 = {2.0f + 0.0999f, -2.0f, 0.0f, 4.0f}, s2(4, 1.0f);
  // 2.0999 against 2 is a change of 4.995 %, just inside the box. restored is still true from the
  // call before, so the function has to clear it itself.
  box_constraints(a2, s2, restored, c, *vs);
  EXPECT_FALSE(restored);
  // A 40-character name keeps its first 40 characters.
  std::vector<float> a3 = {2.0f, -2.0f, 0.0f, 8.0f};
  box_constraints(a3, s2, restored, c, *vs);
  EXPECT_TRUE(restored);
  // The value went from 4 to 8 and was restored, but the mark -* finds no room behind 40
  // characters, so the name does not show it.
  EXPECT_EQ(Free_Names[3].tstr(), "0123456789012345678901234567890123456789");
}

namespace {

// Module state as a record fit of three parameters would leave it.
void fake_record_fit(float c12) {
  // Curvature diag (4, 9, 16); Correlation = inverse of the normalised
  // matrix, here chosen directly: unit diagonal, c12 between 1 and 2.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Clears the 3 by 3 block alone; the rest of the module matrices keeps what earlier tests
      // left.
      Curvature(i, j) = 0.0f;
      Correlation(i, j) = i == j ? 1.0f : 0.0f;
    }
  Curvature(0, 0) = 4.0f;
  Curvature(1, 1) = 9.0f;
  Curvature(2, 2) = 16.0f;
  Correlation(0, 1) = Correlation(1, 0) = c12;
  // A strong negative correlation: the report compares the signed value with the limit, so -95 is
  // not greater than 50.
  Correlation(1, 2) = Correlation(2, 1) = -0.95f;
}

}  // namespace

TEST(LsqReports, RecordReportListsCorrelationsAndRefinedParameters) {
  auto vs = std::make_unique<LSQ_PARAMS_TYPE>();
  vs->N_Params = 4;
  set_param(*vs, 1, "Zero", 1.0f, 0);
  // The codes 3 and 5 count merely as non-zero. In the list Scale gets the running number 1 and
  // its position 2 in the record, Width gets 2 and 4.
  set_param(*vs, 2, "Scale", 2.5f, 3);
  set_param(*vs, 3, "Off", 3.0f, 0);
  set_param(*vs, 4, "Width", 0.125f, 5);
  vs->Std_Dev[1] = 0.01f;
  vs->Std_Dev[3] = 0.002f;
  LSQ_CONTROL_TYPE c;
  c.N_Free = 3;
  c.Corr_Max = 50;
  // The correlation lines take their names from Free_Names, which a driver would have filled; no
  // fit runs here.
  Free_Names[0] = "Scale";
  Free_Names[1] = "Width";
  Free_Names[2] = "Third";
  fake_record_fit(0.5f);  // exactly 50 %: not listed; -95 %: never listed
  OutFile out("report.txt");
  info_lsq_lm_vs(1.25f, out.unit, c, *vs);
  const std::vector<std::string> lines = out.lines();
  EXPECT_TRUE(contains(lines, " => There is no correlations greater than 50% "));
  EXPECT_TRUE(contains(lines, "      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS"));
  EXPECT_TRUE(contains(lines, "    1    Scale                                        2             2.50000             0.01000"));
  EXPECT_TRUE(contains(lines, "    2    Width                                        4             0.12500             0.00200"));
  EXPECT_TRUE(contains(lines, " => Final value of Chi2:    1.2500    "));
  // The report turns Correlation into percentages in place, so 1 becomes 100 and 0.5 becomes 50.
  // Code that reads the matrix afterwards gets percentages.
  EXPECT_NEAR(Correlation(0, 0), 100.0f, 1e-4f);
  EXPECT_NEAR(Correlation(0, 1), 50.0f, 1e-4f);

  // Fills the matrices again, as the first report has changed them.
  fake_record_fit(0.8f);
  OutFile out2("report2.txt");
  info_lsq_lm_vs(1.25f, out2.unit, c, *vs);
  const std::vector<std::string> l2 = out2.lines();
  // Each name stands in a field of 40, the first to the right and the second to the left: 35
  // blanks and five letters.
  EXPECT_TRUE(contains(l2, "    Correlation:  80 > 50% for parameters:   " + std::string(35, ' ') + "Scale & Width" +
                               std::string(35, ' ')));
  // The pair is stored in both triangles but counted once.
  EXPECT_TRUE(contains(l2, " => There are   1 values of Correlation > 50%"));
  // A second report of the same state gives the same listing.
  OutFile out3("report3.txt");
  // The matrix already holds percentages here, and this report must not multiply them by 100
  // again. The vector report below does.
  info_lsq_lm_vs(1.25f, out3.unit, c, *vs);
  EXPECT_EQ(out3.lines(), l2);
}

TEST(LsqReports, VectorReportNotesAndOverflowingFields) {
  LSQ_CONTROL_TYPE c;
  c.N_Free = 2;
  c.Corr_Max = 100;  // does not fit I2
  Correlation(0, 0) = Correlation(1, 1) = 1.0f;
  // 1.2 becomes 120 %. The line prints it as 100, while the matrix keeps 120, as the check after
  // the report shows.
  Correlation(0, 1) = Correlation(1, 0) = 1.2f;  // above 100 % after the scaling
  const std::vector<float> v = {1.5f, -2.0f}, sv = {0.1f, 0.2f};
  const std::vector<std::string> names = {"alpha     ", "beta      "};
  OutFile out("v.txt");
  info_lsq_lm_v(0.5f, out.unit, c, v, sv, names);
  const std::vector<std::string> lines = out.lines();
  EXPECT_TRUE(contains(lines, "    Correlation: 100 > **% for parameters:        alpha & beta      "));
  EXPECT_TRUE(contains(lines, "    alpha          1             1.50000             0.10000"));
  EXPECT_TRUE(contains(lines, " => Well-behaved LSQ-problems give Tikhonov regularization equal to zero (convergence "
                              "status above)"));
  EXPECT_FALSE(contains(lines, " => The LSQ-standard deviations have been mutiplied by SQRT(Chi2)"));
  EXPECT_FLOAT_EQ(Correlation(0, 1), 120.0f);
  OutFile out2("v2.txt");
  // With chi-square 2 the note on scaled deviations appears; with 0.5 above it did not, in step
  // with the vector drivers, which scale only above 1.
  info_lsq_lm_v(2.0f, out2.unit, c, v, sv, names);
  EXPECT_TRUE(contains(out2.lines(), " => The LSQ-standard deviations have been mutiplied by SQRT(Chi2)"));
  EXPECT_FLOAT_EQ(Correlation(0, 1), 12000.0f);  // each call multiplies again
}

TEST(LsqReports, OutputReportAgreementFactorsAndFitFile) {
  auto vs = std::make_unique<LSQ_PARAMS_TYPE>();
  vs->N_Params = 1;
  set_param(*vs, 1, "Height", 3.0f, 1);
  LSQ_CONTROL_TYPE c;
  c.N_Free = 1;
  Curvature(0, 0) = 2.0f;
  Correlation(0, 0) = 1.0f;
  const std::vector<float> x = {1, 2, 3, 4}, y = {10, 20, 30, 40}, yc = {11, 19, 30, 42}, w = {0.25f, 0.25f, 1, 4};
  // Sa = 4, Sy = 100, Sw = 0.25 + 0.25 + 0 + 16 = 16.5
  // The fit file goes to a free unit, whatever is open on the old fixed one.
  brtl::units::OpenSpec s;
  s.status = brtl::units::Status::Replace;
  s.action = brtl::units::Action::Write;
  // Unit 22 is held open with another file, so a report writing to that fixed number would spoil
  // other.txt.
  ASSERT_EQ(brtl::units::open(22, "other.txt", s), 0);
  brtl::units::write_line(22, "keep me");
  {
    // A file of the same name already exists. The inner block closes it before the report runs,
    // and the five lines counted below show that its content was replaced, not extended.
    std::ofstream old("LM_fit.xy");
    old << "old content\n";
  }
  OutFile out("out.txt");
  info_lsq_output(1.5f, 0.0f, 4, x, y, yc, w, out.unit, c, *vs, true);
  const std::vector<std::string> lines = out.lines();
  ASSERT_GE(lines.size(), 4u);
  // The numbers work out as 100 * 4 / 100 = 4.000, 100 * sqrt(16.5 / 100) = 40.620 and 100 *
  // sqrt((4 - 1) / 100) = 17.321, the last with four points less one free parameter.
  EXPECT_EQ(lines[1], "  Rfact=    4.000   Rwfact=   40.620   Rex=   17.321");
  EXPECT_EQ(lines[3], "  Final value of Marquardt F-Lambda =            0.000");
  // Closing the unit comes before reading its file, so that the buffered line has been written
  // out.
  brtl::units::close(22);
  EXPECT_EQ(OutFile::read_lines("other.txt"), (std::vector<std::string>{"keep me"}));
  const std::vector<std::string> xy = OutFile::read_lines("LM_fit.xy");
  ASSERT_EQ(xy.size(), 5u);
  EXPECT_EQ(xy[0], "!        X             Y-obs          Y-calc           Sigma");
  // The last column is the weight turned back into a deviation: w = 4 gives 1 / sqrt(4) = 0.5.
  EXPECT_EQ(xy[4], "          4.0000         40.0000         42.0000          0.5000");
  // Without the request no file is written.
  std::filesystem::remove("LM_fit.xy");
  OutFile out2("out2.txt");
  info_lsq_output(1.5f, 0.0f, 4, x, y, yc, w, out2.unit, c, *vs);
  out2.lines();
  EXPECT_FALSE(std::filesystem::exists("LM_fit.xy"));
}
