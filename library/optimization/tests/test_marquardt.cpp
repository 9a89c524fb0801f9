// The classic Marquardt step and fit: damping, trial limits, singular
// matrices, weights, the cycle loop with its text lines and listings, box
// constraints and the final report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "lsq_test_util.h"

using namespace lsq_test;

namespace {

// y = h exp(-((x - c) / s)^2) + 0.2 on x = 0, 0.25, ..., observations with a
// deterministic wiggle.
struct Peak {
  int nobs;
  std::vector<float> x, y, w, yc;
  // The points always span 0 to 10, so more of them only lie closer together; n must be at least
  // 2, because the step divides by n - 1. The curve behind the data has height 8, centre 5 and
  // width 1.5.
  explicit Peak(int n = 41) : nobs(n) {
    for (int i = 0; i < n; ++i) {
      const float xi = 10.0f * static_cast<float>(i) / static_cast<float>(n - 1);
      x.push_back(xi);
      const float u = (xi - 5.0f) / 1.5f;
      // The small sine term keeps chi-square above zero at the minimum, so the fitted values come
      // close to 8, 5 and 1.5 without hitting them.
      y.push_back(8.0f * std::exp(-u * u) + 0.2f + 0.02f * std::sin(7.0f * static_cast<float>(i)));
      w.push_back(1.0f);
      yc.push_back(0.0f);
    }
  }
  // Returns the model and, if der is not null, fills its three derivatives. With u = (x - c) / s
  // the chain rule gives h e 2u / s for the centre and h e 2u^2 / s for the width; at the centre
  // itself u = 0 and they are 1, 0, 0. The background 0.2 is a constant, not a parameter.
  static float value(float xv, std::span<const float> p, float* der) {
    const float u = (xv - p[1]) / p[2];
    const float e = std::exp(-u * u);
    if (der) {
      der[0] = e;
      der[1] = p[0] * e * 2.0f * u / p[2];
      der[2] = p[0] * e * 2.0f * u * u / p[2];
    }
    return p[0] * e + 0.2f;
  }
  // The lambda captures nothing, as value is static, so the returned model does not depend on the
  // life of its Peak. An empty optional means that no derivatives are wanted.
  CurfitModelV1 model() const {
    return [](int, float xv, float& yv, std::span<const float> p, std::optional<std::span<float>> der) {
      yv = value(xv, p, der ? der->data() : nullptr);
    };
  }
};

class Marquardt : public ::testing::Test {
 protected:
  void SetUp() override {
    init_err_lsq();
    c = LSQ_CONTROL_TYPE{};
    c.N_Free = 3;
    // CURFIT_V1 is called directly in several tests and takes the names for its singular-matrix
    // message from here. The array is shared between tests, so it is set each time.
    Free_Names[0] = "H";
    Free_Names[1] = "B";
    Free_Names[2] = "S";
  }
  LSQ_CONTROL_TYPE c;
};

}  // namespace

TEST_F(Marquardt, StepLowersChiSquareAndZeroLambdaMovesNothing) {
  Peak pk;
  std::vector<float> a = {6.0f, 4.6f, 1.2f}, sa(3);
  float fl = 0.001f, chi2 = 0.0f;
  int ifail = -1, nt = -1;
  float last = 1e30f;
  for (int cyc = 0; cyc < 6; ++cyc) {
    // One call makes one accepted step. a and fl go in and come out changed, so each pass
    // continues where the last one ended.
    CURFIT_V1(pk.model(), pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2, ifail, nt);
    ASSERT_EQ(ifail, 0);
    // Equality is allowed, because close to the minimum a step may no longer change the float
    // value.
    EXPECT_LE(chi2, last);
    last = chi2;
  }
  EXPECT_NEAR(a[0], 8.0f, 0.05f);
  EXPECT_NEAR(a[1], 5.0f, 0.01f);
  EXPECT_NEAR(a[2], 1.5f, 0.01f);
  const std::vector<float> a0 = a;
  // With lambda zero the call evaluates at a and fills sa, yc and chi-square but does not move the
  // parameters.
  fl = 0.0f;
  float chi2_0 = 0.0f;
  CURFIT_V1(pk.model(), pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2_0, ifail, nt);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(fl, 0.0f);
  EXPECT_EQ(ifail, 0);
  // yc belongs to the unmoved parameters, so fchisq with 41 - 3 = 38 degrees of freedom has to
  // give the same value.
  EXPECT_NEAR(chi2_0, fchisq(pk.nobs - 3, pk.nobs, pk.y, pk.w, pk.yc), 1e-7f);
  for (float s : sa) EXPECT_GT(s, 0.0f);
  // Only the block in use is cleared.
  Curvature(2999, 2999) = 7.0f;
  CURFIT_V1(pk.model(), pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2_0, ifail, nt);
  EXPECT_EQ(Curvature(2999, 2999), 7.0f);
}

TEST_F(Marquardt, TrialLimitsAndLambdaBounds) {
  // Every trial raises chi-square: the model is far off without derivatives.
  CurfitModelV1 worse = [](int, float xv, float& yv, std::span<const float> p, std::optional<std::span<float>> der) {
    // Trial steps are evaluated without derivatives. The offset of 1000 hits just those, so no
    // trial can beat the chi-square from the evaluation with derivatives.
    yv = Peak::value(xv, p, der ? der->data() : nullptr) + (der ? 0.0f : 1000.0f);
  };
  struct Row {
    int nobs;
    int nt;
    float fl;
  };
  // The limit on trials changes between 2000 and 2001 observations, from 25 to 20. Five more
  // trials mean five more powers of ten in lambda, 1e20 against 1e15.
  for (const Row& r : {Row{2000, 25, 1.0e20f}, Row{2001, 20, 1.0e15f}}) {
    Peak pk(r.nobs);
    std::vector<float> a = {6.0f, 4.6f, 1.2f}, sa(3);
    const std::vector<float> a0 = a;
    float fl = 0.001f, chi2 = 0.0f;
    int ifail = 0, nt = 0;
    CURFIT_V1(worse, pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2, ifail, nt);
    EXPECT_EQ(ifail, 1);
    EXPECT_EQ(nt, r.nt);
    EXPECT_FLOAT_EQ(fl, r.fl);
    // After a failed step the caller gets its parameters back exactly as they went in.
    EXPECT_EQ(a, a0);
  }
  // A starting lambda above 1e20 ends after one trial, even a better one.
  Peak pk;
  std::vector<float> a = {6.0f, 4.6f, 1.2f}, sa(3);
  float fl = 2.0e20f, chi2 = 0.0f;
  int ifail = 0, nt = 0;
  CURFIT_V1(pk.model(), pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2, ifail, nt);
  EXPECT_EQ(ifail, 1);
  EXPECT_EQ(nt, 1);
}

TEST_F(Marquardt, SingularMatrixAndWeights) {
  Peak pk;
  CurfitModelV1 flat = [](int, float xv, float& yv, std::span<const float> p, std::optional<std::span<float>> der) {
    yv = Peak::value(xv, p, der ? der->data() : nullptr);
    // A zero derivative gives an empty row and column for parameter 2, so the matrix cannot be
    // inverted.
    if (der) (*der)[1] = 0.0f;
  };
  std::vector<float> a = {6.0f, 4.6f, 1.2f}, sa = {-1, -1, -1};
  // The odd start values of chi2, nt and sa show what a singular matrix leaves alone: the step
  // ends before the first trial, with nt = 0 and the other two untouched.
  float fl = 0.001f, chi2 = -5.0f;
  int ifail = 0, nt = -1;
  CURFIT_V1(flat, pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2, ifail, nt);
  EXPECT_EQ(ifail, 2);
  EXPECT_EQ(nt, 0);
  EXPECT_EQ(chi2, -5.0f);
  EXPECT_EQ(sa[0], -1.0f);
  EXPECT_TRUE(err_lsq);
  // The number counts free parameters from 1, and the name is the matching entry of Free_Names.
  EXPECT_EQ(err_lsq_mess.tstr(), " => Singular matrix!!, problem with parameter no.:    2 -> B");
  // Weight mode 1: w = 1/yc where yc is not zero.
  CurfitModelV1 zero_at_1 = [](int i, float xv, float& yv, std::span<const float> p,
                               std::optional<std::span<float>> der) {
    yv = Peak::value(xv, p, der ? der->data() : nullptr);
    // The model gets point numbers from 1, so this zeroes the point stored at index 0.
    if (i == 1) yv = 0.0f;
  };
  c.Weight_Mode = 1;
  pk.w.assign(pk.w.size(), 3.0f);
  CURFIT_V1(zero_at_1, pk.x, pk.y, pk.w, pk.nobs, c, a, sa, fl, pk.yc, chi2, ifail, nt);
  // Point 1 keeps its weight of 3, since 1/0 must not be formed. The next point lies far out on
  // the background, and its weight becomes about 1 / 0.2 = 5. The caller's weights are overwritten
  // in the process.
  EXPECT_EQ(pk.w[0], 3.0f);
  EXPECT_NE(pk.w[1], 3.0f);
}

TEST_F(Marquardt, FitV1WithTextLinesListingAndReport) {
  Peak pk;
  auto vs = std::make_unique<LSQ_PARAMS_TYPE>();
  vs->N_Params = 4;
  set_param(*vs, 1, "Height", 6.0f, 1);
  // Fixed has code 0 and is left out of the vector handed to the model, so p[1] there is Centre,
  // the third parameter of the record.
  set_param(*vs, 2, "Fixed", 0.2f, 0);
  set_param(*vs, 3, "Centre", 4.6f, 2);
  set_param(*vs, 4, "Width", 1.2f, 3);
  CurfitModelV1 model = pk.model();
  c.Max_Cycles = 50;
  c.Corr_Max = 70;
  // One line for each of the 50 cycles and one for the end message. The x filling shows whether
  // unused lines are really blanked.
  std::vector<std::string> text(51, std::string(256, 'x'));
  OutFile out("fit.out");
  float chi2 = 0.0f;
  marquardt_fit_v1(model, pk.x, pk.y, pk.w, pk.yc, pk.nobs, c, *vs, out.unit, chi2, std::span<std::string>(text));
  const std::vector<std::string> lines = out.lines();
  EXPECT_TRUE(c.Converged);
  EXPECT_EQ(c.N_Free, 3);
  EXPECT_NEAR(vs->Value[0], 8.0f, 0.05f);
  EXPECT_NEAR(vs->Value[2], 5.0f, 0.01f);
  EXPECT_EQ(vs->Value[1], 0.2f);
  EXPECT_EQ(vs->Std_Dev[1], 0.0f);
  EXPECT_GT(vs->Std_Dev[3], 0.0f);
  // Progress lines 1..m-1, the convergence message as line m, the rest blank.
  int m = 0;
  while (m < 51 && text[m].rfind(" => Cycle No.:", 0) == 0) ++m;
  ASSERT_GE(m, 2);
  // m counts the progress lines text[0] to text[m-1], so the message stands at index m.
  EXPECT_EQ(trimmed(text[m]), " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)");
  EXPECT_EQ(text[m].size(), 256u);
  EXPECT_EQ(trimmed(text[m + 1]), "");
  EXPECT_EQ(text[0].substr(0, 19), " => Cycle No.:    1");
  EXPECT_EQ(lines[1], " -------------------------------------------------");
  EXPECT_EQ(lines[2], " => Marquardt Least Squares Fitting for  50 cycles");
  EXPECT_TRUE(contains(lines, " => Number of free parameters:      3"));
  EXPECT_TRUE(contains(lines, " => Range of variable X      : (      0.0000,     10.0000)"));
  int listed = 0;
  for (const auto& l : lines)
    if (l.rfind("                   Height     1", 0) == 0) ++listed;
  EXPECT_EQ(listed, m);  // every completed cycle is listed
  // The fit ends with lambda at zero, the setting that yields deviations without moving the
  // parameters.
  EXPECT_TRUE(contains(lines, "  Final value of Marquardt F-Lambda =            0.000"));
  EXPECT_TRUE(contains(lines, "    1    Height" + std::string(34, ' ') + "     1" +
                                  brtl::fmt::format_line("(2f20.5)", {vs->Value[0], vs->Std_Dev[0]})));

  // With 51 cycles allowed no cycle is listed.
  set_param(*vs, 1, "Height", 6.0f, 1);
  // The first fit left its results in the record, so the start values are set again.
  set_param(*vs, 3, "Centre", 4.6f, 2);
  set_param(*vs, 4, "Width", 1.2f, 3);
  // One above the limit of 50 up to which the cycles are listed.
  c.Max_Cycles = 51;
  OutFile out2("fit2.out");
  marquardt_fit_v1(model, pk.x, pk.y, pk.w, pk.yc, pk.nobs, c, *vs, out2.unit, chi2);
  int listed2 = 0;
  for (const auto& l : out2.lines())
    if (l.rfind("                   Height     1", 0) == 0) ++listed2;
  EXPECT_EQ(listed2, 0);
}

TEST_F(Marquardt, FailureOnTheLastCycleWithAShortTextArray) {
  // The derivative with respect to the centre vanishes from cycle 3 on: the
  // third cycle fails.  The caller passes Max_Cycles lines only, one short
  // of what a failure in the last cycle writes: the end message goes to
  // standard output instead of past the array.
  Peak pk;
  int der_calls = 0;
  CurfitModelV1 model = [&](int, float xv, float& yv, std::span<const float> p, std::optional<std::span<float>> der) {
    yv = Peak::value(xv, p, der ? der->data() : nullptr);
    // The counter goes up only when derivatives are asked for, once for each of the 41 points in a
    // cycle. Above 82, from the third cycle on, the centre's derivative is zero.
    if (der && ++der_calls > 2 * pk.nobs) (*der)[1] = 0.0f;
  };
  auto vs = std::make_unique<LSQ_PARAMS_TYPE>();
  vs->N_Params = 3;
  set_param(*vs, 1, "Height", 2.0f, 1);
  set_param(*vs, 2, "Centre", 3.0f, 2);
  set_param(*vs, 3, "Width", 3.0f, 3);
  // The start values are far enough away that two cycles do not converge, so the failure falls in
  // the last cycle allowed.
  c.Max_Cycles = 3;
  std::vector<std::string> text(3, std::string(120, ' '));
  OutFile out("fail.out");
  float chi2 = 0.0f;
  testing::internal::CaptureStdout();
  marquardt_fit_v1(model, pk.x, pk.y, pk.w, pk.yc, pk.nobs, c, *vs, out.unit, chi2, std::span<std::string>(text));
  // Lines still buffered in the library's unit have to be flushed before the capture ends, or
  // shown would miss them.
  brtl::units::flush(brtl::units::stdout_unit);
  const std::string shown = testing::internal::GetCapturedStdout();
  const std::vector<std::string> lines = out.lines();
  EXPECT_FALSE(c.Converged);
  EXPECT_EQ(text[0].substr(0, 19), " => Cycle No.:    1");
  EXPECT_EQ(text[1].substr(0, 19), " => Cycle No.:    2");
  // The failure message takes the place of the third progress line, which fills the array and
  // leaves no room for the end message.
  EXPECT_EQ(trimmed(text[2]),
            " => IFAIL /= 0 :   2  => Singular matrix!!, problem with parameter no.:    2 -> Centre");
  EXPECT_NE(shown.find(" => Marquardt convergence not reached (F-lambda increased too much, see output file)."),
            std::string::npos)
      << shown;
  EXPECT_TRUE(contains(lines, " => Marquardt convergence not reached (F-lambda increased too much)."));
  EXPECT_TRUE(contains(lines, " =>  Diagonal elements of LSQ-matrix before inversion"));
  bool diag_line = false;
  for (const auto& l : lines)
    if (l.rfind(std::string(17, ' ') + "    Centre  (  2,  2)", 0) == 0) diag_line = true;
  EXPECT_TRUE(diag_line);
}

TEST_F(Marquardt, FitV2WithBoxConstraints) {
  Peak pk;
  LSQ_POINTS_TYPE pts;
  pts.N_Points = pk.nobs;
  pts.X = pk.x;
  pts.Y = pk.y;
  pts.Sigma = pk.w;
  // The calculated curve is written into this vector, so it gets its full length beforehand.
  pts.Y_Calc.assign(pk.x.size(), 0.0f);
  CurfitModelV2 model = [](int, float xv, float& yv, LSQ_PARAMS_TYPE& q, bool calder) {
    float der[3];
    // This kind of model sees the whole record and reads Value by position, not a vector of free
    // parameters.
    const float p[3] = {q.Value[0], q.Value[1], q.Value[2]};
    yv = Peak::value(xv, p, calder ? der : nullptr);
    if (calder)
      for (int k = 0; k < 3; ++k) q.Derivative[k] = der[k];
  };
  auto vs = std::make_unique<LSQ_PARAMS_TYPE>();
  vs->N_Params = 3;
  set_param(*vs, 1, "Height", 6.0f, 1);
  set_param(*vs, 2, "Centre", 4.6f, 1);
  set_param(*vs, 3, "Width", 1.2f, 1);
  c.Max_Cycles = 30;
  c.Box_Active = true;
  c.Box_Percent = 5.0f;  // height and centre move by more than 5 % in a cycle
  OutFile out("v2.out");
  float chi2 = 0.0f;
  testing::internal::CaptureStdout();
  // No text array is passed, so the progress lines go to standard output, which is why it is
  // captured.
  marquardt_fit_v2(model, pts, c, *vs, out.unit, chi2);
  brtl::units::flush(brtl::units::stdout_unit);
  const std::string shown = testing::internal::GetCapturedStdout();
  const std::vector<std::string> lines = out.lines();
  EXPECT_NE(shown.find(" => Cycle No.:    1"), std::string::npos);
  EXPECT_TRUE(contains(lines, " => Some parameters have been restored to their initial value "));
  EXPECT_TRUE(contains(lines, "    because of local divergence (change >  5%)"));
  bool marked = false;
  for (const auto& l : lines)
    if (l.find("Height-*") != std::string::npos) marked = true;
  EXPECT_TRUE(marked);
  // Each cycle starts from the values put back: the two stay where they
  // started.
  EXPECT_EQ(vs->Value[0], 6.0f);
  EXPECT_EQ(vs->Value[1], 4.6f);
  // Converged is set although height and centre stay at 6 and 4.6, far from the 8 and 5 behind the
  // data. With the box active it does not mean that a minimum was reached.
  EXPECT_TRUE(c.Converged);
}
