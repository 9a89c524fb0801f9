// Levenberg-Marquardt drivers: gather and scatter of the parameter record,
// standard deviations and curvature, the outcome lines, improper input, the
// paths that end before the core's first factorisation, the code checks,
// regularisation in the vector drivers and the diagnostic listing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Math_General_lu.h"
#include "lsq_test_util.h"

using namespace lsq_test;

namespace {

// Fixture for the driver tests. GoogleTest builds a new object for each test, so control, params,
// text and chi2 start out equal, but Curvature, Correlation, Free_Names and err_lsq live outside
// it. Of these, SetUp resets just the error state: what one test leaves in the matrices is still
// there for the next, so a test that reads them has to run a driver or set them first.
class Drivers : public ::testing::Test {
 protected:
  void SetUp() override {
    init_err_lsq();
    control = LSQ_CONTROL_TYPE{};
    control.Tolerance = 1.0e-5f;
    control.Max_Cycles = 400;
    control.N_Free = 3;
    params = std::make_unique<LSQ_PARAMS_TYPE>();
    params->N_Params = 3;
    // set_param counts parameters from 1 while Value, Code and Std_Dev are indexed from 0, so Amp
    // is Value[0]. The last argument is the code. As long as Code_Is_Index is not set, a non-zero
    // code just marks a parameter as refined, and the three marks here match N_Free = 3.
    set_param(*params, 1, "Amp", 4.0f, 1);
    set_param(*params, 2, "Rate", 0.3f, 1);
    set_param(*params, 3, "Base", 0.5f, 1);
  }
  // Standard deviations sqrt(diag((J^T J)^-1)) at p, formed in double.
  std::vector<double> direct_sigmas(std::span<const float> p) const {
    brtl::Matrix<float> j(d.m, 3);
    d.jacobian(p, j);
    // The loop adds into a without clearing it, so it depends on a new Matrix holding zeros.
    brtl::Matrix<double> a(3, 3), inv(3, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < d.m; ++i) a(r, c) += static_cast<double>(j(i, r)) * j(i, c);
    bool singular = false;
    BRTL_Math_General::invert_matrix_dp(a, inv, singular);
    // A singular matrix would make the returned deviations meaningless; this reports it here
    // rather than as a puzzling mismatch in the calling test.
    EXPECT_FALSE(singular);
    // No factor from chi-square enters, so callers compare with this directly only where the
    // driver does not scale its deviations.
    return {std::sqrt(inv(0, 0)), std::sqrt(inv(1, 1)), std::sqrt(inv(2, 2))};
  }
  Decay d;
  LSQ_CONTROL_TYPE control;
  std::unique_ptr<LSQ_PARAMS_TYPE> params;
  // Filled with question marks so that untouched characters show up: a blank trimmed text proves
  // that the driver wrote over the whole string, and its length has to stay 256.
  std::string text = std::string(256, '?');
  float chi2 = 0.0f;
};

TEST_F(Drivers, LmDerFitsAndScattersWithStandardDeviations) {
  // The -7 marks entries the driver fails to fill.
  std::vector<float> res(static_cast<std::size_t>(d.m), -7.0f);
  LM_DER(d.der_model(), d.m, control, *params, chi2, true, text, std::span<float>(res));
  EXPECT_TRUE(control.Converged) << text;
  EXPECT_EQ(text.size(), 256u);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
  // same idiom is used throughout.
  EXPECT_EQ(text.rfind("Initial Chi2:", 0), 0u) << text;
  EXPECT_NE(text.find("     Convergence reached:"), std::string::npos) << text;
  EXPECT_NEAR(params->Value[0], 5.0f, 0.02f);
  EXPECT_NEAR(params->Value[1], 0.4f, 0.005f);
  EXPECT_NEAR(params->Value[2], 1.0f, 0.01f);
  const std::vector<double> s = direct_sigmas(params->Value);
  // The band is relative, 0.2 %. It has to cover single precision and the slightly raised
  // diagonal, 1.00001, that the driver puts into the normalised matrix before inverting it.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(params->Std_Dev[i], s[i], 2e-3 * s[i]) << i;
  std::vector<float> f(static_cast<std::size_t>(d.m));
  // The residuals are formed again at the returned parameters. Residuals left over from a rejected
  // trial step would differ from these.
  d.residuals(params->Value, f);
  float ss = 0.0f;
  for (int i = 0; i < d.m; ++i) {
    EXPECT_FLOAT_EQ(res[i], f[i]);
    ss += f[i] * f[i];
  }
  // 17 is the number of observations less the three free parameters, written as a literal: it must
  // change if Decay gets another number of points.
  EXPECT_NEAR(chi2, ss / 17.0f, 1e-3f * chi2);
  // Free_Names follows the order of the free parameters from index 0, so the second one is Rate.
  EXPECT_EQ(Free_Names[1].tstr(), "Rate");
  // Curvature is J^T J in free-parameter order.
  brtl::Matrix<float> j(d.m, 3);
  d.jacobian(params->Value, j);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double a = 0;
      for (int i = 0; i < d.m; ++i) a += static_cast<double>(j(i, r)) * j(i, c);
      // The absolute part of the tolerance keeps elements close to zero from demanding more than
      // float sums can give.
      EXPECT_NEAR(Curvature(r, c), a, 1e-3 * std::fabs(a) + 1e-3) << r << "," << c;
    }
  EXPECT_FALSE(err_lsq);
}

TEST_F(Drivers, ImproperInputGivesTheLineAndNoModelCall) {
  struct Row {
    int n, m;
    float tol;
    const char* line;
  };
  // Each row breaks one condition on its own: more parameters than observations (4 > 3), no free
  // parameter at all, and a negative tolerance.
  const Row rows[] = {
      {4, 3, 1.0e-5f,
       "Improper input parameters in LM-optimization (n,m,tol): nb of free (refined) parameters:     4, number of "
       "observations:     3, tolerance:  0.0000100"},
      {0, 20, 1.0e-5f,
       "Improper input parameters in LM-optimization (n,m,tol): nb of free (refined) parameters:     0, number of "
       "observations:    20, tolerance:  0.0000100"},
      {3, 20, -0.5f,
       "Improper input parameters in LM-optimization (n,m,tol): nb of free (refined) parameters:     3, number of "
       "observations:    20, tolerance: -0.5000000"},
  };
  for (const Row& r : rows) {
    control.N_Free = r.n;
    control.Tolerance = r.tol;
    int calls = 0;
    LM_DER(d.der_model(&calls), r.m, control, *params, chi2, true, text);
    EXPECT_EQ(trimmed(text), r.line);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(control.Converged);
    // A refused call still writes chi2, to this large marker, so a caller comparing fits cannot
    // take it for a good one. The parameters keep their start values.
    EXPECT_EQ(chi2, 1.0e35f);
    EXPECT_EQ(params->Value[0], 4.0f);
    std::vector<float> x = {4.0f, 0.3f, 0.5f}, sx(3, -1.0f);
    LM_DIFV(d.dif_model(&calls), r.m, control, x, sx, chi2, text);
    EXPECT_EQ(trimmed(text), r.line);
    EXPECT_EQ(calls, 0);
    // On refusal the vector driver leaves sx as it was. This differs from a run that the model
    // stops, where sx is set to zero.
    EXPECT_EQ(sx[0], -1.0f);
  }
  // Beyond the capacity of the module matrices, and vectors shorter than n.
  {
    int calls = 0;
    // One more than the matrices hold. With 4000 observations n <= m is satisfied, and the
    // tolerance is valid, so the size alone causes the refusal.
    control.N_Free = 3001;
    control.Tolerance = 1.0e-5f;
    std::vector<float> x(3001, 1.0f), sx(3001);
    LM_DIFV(d.dif_model(&calls), 4000, control, x, sx, chi2, text);
    EXPECT_EQ(text.rfind("Improper input parameters in LM-optimization", 0), 0u);
    control.N_Free = 3;
    // Two start values for N_Free = 3: the length has to be checked before the driver reads x, or
    // it would run past the end.
    std::vector<float> x2(2, 1.0f), sx2(3);
    LM_DERV(d.der_model(&calls), d.m, control, x2, sx2, chi2, true, text);
    EXPECT_EQ(text.rfind("Improper input parameters in LM-optimization", 0), 0u);
    EXPECT_EQ(calls, 0);
  }
  // A residual array shorter than m receives what it can hold.
  {
    control.N_Free = 3;
    std::vector<float> x = {4.0f, 0.3f, 0.5f}, sx(3), res(5, -1.0f);
    LM_DIFV(d.dif_model(), d.m, control, x, sx, chi2, text, std::span<float>(res));
    std::vector<float> f(static_cast<std::size_t>(d.m));
    d.residuals(x, f);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(res[i], f[i]);
  }
  // m = n and a zero tolerance are accepted.
  control.N_Free = 3;
  control.Tolerance = 0.0f;
  // Three observations for three parameters leave no degrees of freedom. Together with the zero
  // tolerance this is the accepted edge next to the refused rows 4 > 3 and -0.5.
  Decay three;
  three.m = 3;
  LM_DER(three.der_model(), 3, control, *params, chi2, true, text);
  EXPECT_EQ(text.find("Improper"), std::string::npos) << text;
}

TEST_F(Drivers, RunEndingBeforeTheFirstFactorisationIsSafe) {
  // Max_Cycles 0: the core refuses its settings; a model that stops at the
  // core's first evaluation ends the run with a negative code.  Neither
  // leaves a factor, so nothing is computed from one.
  Curvature(0, 0) = 123.0f;
  // Both matrices get recognisable values, so the checks further down can tell that neither was
  // recomputed or cleared.
  Correlation(0, 0) = 456.0f;
  control.Max_Cycles = 0;
  int calls = 0;
  LM_DER(d.der_model(&calls), d.m, control, *params, chi2, true, text);
  // The one call is the driver's own evaluation at the start values; the core, refusing Max_Cycles
  // = 0, adds none.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(trimmed(text), "");
  EXPECT_FALSE(control.Converged);
  EXPECT_EQ(params->Value[0], 4.0f);
  EXPECT_EQ(params->Std_Dev[0], 0.0f);
  EXPECT_EQ(Curvature(0, 0), 123.0f);
  EXPECT_EQ(Correlation(0, 0), 456.0f);

  control.Max_Cycles = 400;
  int n_calls = 0;
  LmdifModel<float> stop = [&](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
    // The first call comes from the driver and has to succeed; the second is the first one made by
    // the core. Setting iflag negative there asks the core to stop before it has factorised
    // anything.
    if (++n_calls >= 2) iflag = -1;
    d.residuals(x, f);
  };
  // Longer than N_Free on purpose: all five entries have to come back as zero, the two beyond the
  // parameters included.
  std::vector<float> x = {4.0f, 0.3f, 0.5f}, sx(5, -1.0f);
  LM_DIFV(stop, d.m, control, x, sx, chi2, text);
  EXPECT_EQ(trimmed(text), "");
  EXPECT_EQ(x[0], 4.0f);
  for (float s : sx) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(Curvature(0, 0), 123.0f);
  EXPECT_FALSE(err_lsq);
  // The lambda holds n_calls by reference, so without this reset LM_DIF would already be stopped
  // in its own first evaluation.
  n_calls = 0;
  LM_DIF(stop, d.m, control, *params, chi2, text);
  EXPECT_EQ(trimmed(text), "");
  EXPECT_EQ(params->Value[1], 0.3f);
}

TEST_F(Drivers, CodesThatDoNotNumberTheFreeParametersAreRefused) {
  int calls = 0;
  // Leaves the codes 1, 1, 0. In this mode they are counted, and two marks do not match N_Free =
  // 3.
  params->Code[2] = 0;  // two refined parameters for N_Free 3
  LM_DER(d.der_model(&calls), d.m, control, *params, chi2, true, text);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(err_lsq);
  EXPECT_NE(text.find("Improper parameter codes"), std::string::npos) << text;
  EXPECT_EQ(chi2, 1.0e35f);
  // Clears the flag set by the refusal above; otherwise the next EXPECT_TRUE(err_lsq) would pass
  // whatever the call does.
  init_err_lsq();
  params->Code_Is_Index = true;
  params->Code[2] = 5;  // beyond N_Free
  LM_DIF(d.dif_model(&calls), d.m, control, *params, chi2, text);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(err_lsq);
  init_err_lsq();
  // The codes become 1, 3, 3, still read as indices. Three are non-zero and the largest equals
  // N_Free, so neither a count nor a range check finds the problem, just a check that each number
  // from 1 to N_Free occurs.
  params->Code = {};
  params->Code[0] = 1;
  params->Code[1] = 3;
  params->Code[2] = 3;  // code 2 carried by nobody
  LM_DER(d.der_model(&calls), d.m, control, *params, chi2, true, text);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(err_lsq);
}

TEST_F(Drivers, SharedCodesMoveByTheirMultipliers) {
  // Model parameters 1 and 4 follow free parameter 1 (multipliers 1 and -2);
  // the model itself uses only parameters 1..3.
  params->Code_Is_Index = true;
  // Four model parameters, but N_Free stays 3, because Shadow carries the same code as Amp.
  params->N_Params = 4;
  set_param(*params, 1, "Amp", 4.0f, 1, 1.0f);
  set_param(*params, 2, "Rate", 0.3f, 2, 1.0f);
  set_param(*params, 3, "Base", 0.5f, 3, 1.0f);
  set_param(*params, 4, "Shadow", 10.0f, 1, -2.0f);
  LM_DER(d.der_model(), d.m, control, *params, chi2, true, text);
  EXPECT_TRUE(control.Converged) << text;
  const float moved = params->Value[0] - 4.0f;
  // The shift of the free parameter is applied times the multiplier to the start value: if Amp
  // goes from 4 to 5, Shadow goes from 10 to 8.
  EXPECT_NEAR(params->Value[3], 10.0f - 2.0f * moved, 1e-4f);
  // The deviation is multiplied by the signed factor, not by its magnitude, so a negative
  // multiplier gives a negative Std_Dev. Code that reads it must expect this.
  EXPECT_NEAR(params->Std_Dev[3], -2.0f * params->Std_Dev[0], 1e-6f);
  EXPECT_LT(params->Std_Dev[3], 0.0f);
  // When a code is shared, the free parameter is named after its first carrier, not after Shadow.
  EXPECT_EQ(Free_Names[0].tstr(), "Amp");
}

TEST_F(Drivers, ParameterWithoutInfluence) {
  // A fourth free parameter on which nothing depends: zero Jacobian column.
  control.N_Free = 4;
  params->N_Params = 4;
  set_param(*params, 4, "Idle", 2.0f, 1);
  LmderModel<float> der = [&](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j,
                              int& iflag) {
    if (iflag == 1) d.residuals(x, f);
    if (iflag == 2) {
      d.jacobian(x, j);
      // Decay fills its own three columns; the fourth has to be written here, as the driver asks
      // for all N_Free columns.
      for (int i = 0; i < d.m; ++i) j(i, 3) = 0.0f;
    }
  };
  LM_DER(der, d.m, control, *params, chi2, true, text);
  // The result is as if the curvature had a diagonal element of 1: the normalised element 1.00001
  // is inverted and its root taken, about 0.999995. LM_DIF uses 1.0001 and gives about 0.99995,
  // which the band of 1e-6 tells apart.
  EXPECT_NEAR(params->Std_Dev[3], std::sqrt(1.0f / 1.00001f), 1e-6f);
  EXPECT_FALSE(err_lsq);
  const std::vector<double> s = direct_sigmas(params->Value);
  EXPECT_NEAR(params->Std_Dev[1], s[1], 2e-3 * s[1]);

  // Only the idle parameter is put back; LM_DIF starts from the other values as LM_DER refined
  // them.
  params->Value[3] = 2.0f;
  LmdifModel<float> dif = [&](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
    if (iflag != 0) d.residuals(x, f);
  };
  LM_DIF(dif, d.m, control, *params, chi2, text);
  EXPECT_NEAR(params->Std_Dev[3], std::sqrt(1.0f / 1.0001f), 1e-6f);

  // The vector driver regularises the singular curvature instead.
  std::vector<float> x = {4.0f, 0.3f, 0.5f, 2.0f}, sx(6, -1.0f);
  LM_DERV(der, d.m, control, x, sx, chi2, true, text);
  // The flag is set although the regularisation worked: here it carries a notice about enlarged
  // deviations, not a failed fit. The message text tells the two apart.
  EXPECT_TRUE(err_lsq);
  EXPECT_EQ(err_lsq_mess.tstr(),
            "Regularization (SVD,Tikhonov) of the final Curvature Matrix OK! ... bigger Standard Deviations");
  EXPECT_TRUE(std::isfinite(sx[3]));
  EXPECT_GT(sx[3], 10.0f);
  EXPECT_NE(text.rfind("Tikhonov regularization:", 0), std::string::npos);
  // The line must show a regularisation other than zero, since 0.0000 is what a regular problem
  // prints.
  EXPECT_EQ(text.find("Tikhonov regularization:  0.0000    "), std::string::npos) << text;
  EXPECT_EQ(sx[4], 0.0f);
  EXPECT_EQ(sx[5], 0.0f);
}

TEST_F(Drivers, VectorDriversOnARegularProblem) {
  std::vector<float> x = {4.0f, 0.3f, 0.5f}, sx(5, -1.0f);
  // For three parameters the limit is 5 n = 15. With 14 the driver replaces the value in the
  // caller's control record, by 400 here and by 800 in LM_DIFV; 15 is kept.
  control.Max_Cycles = 14;  // below 5 n
  LM_DERV(d.der_model(), d.m, control, x, sx, chi2, true, text);
  EXPECT_EQ(control.Max_Cycles, 400);
  EXPECT_TRUE(control.Converged) << text;
  EXPECT_EQ(text.rfind("Tikhonov regularization:  0.0000         Convergence reached: ", 0), 0u) << text;
  EXPECT_FALSE(err_lsq);
  // chi2 < 1: the deviations are not scaled.
  ASSERT_LT(chi2, 1.0f);
  const std::vector<double> s = direct_sigmas(x);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sx[i], s[i], 2e-3 * s[i]);
  EXPECT_EQ(sx[3], 0.0f);
  EXPECT_EQ(sx[4], 0.0f);
  // Correlation holds correlation coefficients.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Correlation(i, i), 1.0f, 1e-5f);
  EXPECT_NEAR(Correlation(0, 1), Correlation(1, 0), 1e-6f);
  // Residuals 1000 times larger: chi2 above 1, deviations scaled by sqrt(chi2).
  std::vector<float> x2 = {4.0f, 0.3f, 0.5f}, sx2(3);
  LmdifModel<float> scaled = [&](int, int, std::span<const float> xv, std::span<float> f, int& iflag) {
    if (iflag == 0) return;
    d.residuals(xv, f);
    // Multiplying the residuals by 1000 also multiplies the numerical Jacobian, so J^T J grows by
    // 1e6 and the unscaled deviations shrink by 1000. That is the division by 1000 in the last
    // check, before the factor sqrt(chi2).
    for (auto& v : f) v *= 1000.0f;
  };
  control.Max_Cycles = 15;  // 5 n stays
  LM_DIFV(scaled, d.m, control, x2, sx2, chi2, text);
  EXPECT_EQ(control.Max_Cycles, 15);
  control.Max_Cycles = 0;
  // Continues from the x2 just refined, so chi2 and sx2 both belong to this second run.
  LM_DIFV(scaled, d.m, control, x2, sx2, chi2, text);
  EXPECT_EQ(control.Max_Cycles, 800);
  ASSERT_GT(chi2, 1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sx2[i], s[i] / 1000.0 * std::sqrt(chi2), 5e-3 * sx2[i]);
}

TEST_F(Drivers, OutcomeLineForAnExactStart) {
  // Started at the exact solution of a problem without residuals, the core
  // ends at once with code 4; LM_DIF writes four blanks before the word
  // Convergence, the others five.
  Decay exact;
  // The observations are replaced by the model at the fixture's start values 4, 0.3 and 0.5, so
  // each residual is zero before the first step.
  for (int i = 0; i < exact.m; ++i) exact.y[i] = 4.0f * std::exp(-0.3f * exact.t[i]) + 0.5f;
  LM_DER(exact.der_model(), exact.m, control, *params, chi2, true, text);
  EXPECT_EQ(trimmed(text),
            "Initial Chi2:  0.0000         Convergence reached: Residuals vector is orthogonal to the columns of the "
            "Jacobian to machine precision");
  EXPECT_TRUE(control.Converged);
  LM_DIF(exact.dif_model(), exact.m, control, *params, chi2, text);
  EXPECT_EQ(trimmed(text),
            "Initial Chi2:  0.0000        Convergence reached: Residuals vector is orthogonal to the columns of the "
            "Jacobian to machine precision");
  control.Tolerance = 1.0e-5f;
  control.Max_Cycles = 3;  // LM_DER hands it to the core unchanged
  // Clears the whole array, then far-off start values follow, so that three evaluations are not
  // enough to converge.
  params->Value = {};
  set_param(*params, 1, "Amp", 40.0f, 1);
  set_param(*params, 2, "Rate", 3.0f, 1);
  set_param(*params, 3, "Base", -5.0f, 1);
  LM_DER(d.der_model(), d.m, control, *params, chi2, true, text);
  // The 3 in the message shows that the record driver keeps a small limit, where the vector
  // drivers would have raised anything below 15.
  EXPECT_EQ(trimmed(text), "Convergence NOT reached: Number of calls to model function with iflag=1 has reached      3");
  EXPECT_FALSE(control.Converged);
}

TEST_F(Drivers, DiagnosticListingOfLmDif) {
  // Junk outside the block of this run must not show in the extremes.
  Correlation(10, 10) = 1.0e6f;
  Correlation(12, 3) = -1.0e6f;
  OutFile out("listing.txt");
  LM_DIF(d.dif_model(), d.m, control, *params, chi2, text, std::nullopt, out.unit);
  const std::vector<std::string> lines = out.lines();
  // An ASSERT, so the indexed lines below cannot reach past the end of the vector.
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[0], "  Output pseudo-Jacobian for     3 free parameters");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[6], "  Diagonal of the calculated Curvature matrix for     3 free parameters");
  EXPECT_TRUE(contains(lines, "  Maxvalue of Correl before inversion:      1.000    "));
  bool min_found = false;
  for (const auto& l : lines)
    if (l.rfind("  Minvalue of Correl before inversion: ", 0) == 0) {
      min_found = true;
      // 39 is the length of the prefix matched above, so the number starts right there.
      EXPECT_GT(std::stof(l.substr(39)), -1.0f) << l;
    }
  // Without this the loop would pass silently if the line were not printed.
  EXPECT_TRUE(min_found);
  EXPECT_TRUE(contains(lines, "  Variances for     3 free parameters"));
  EXPECT_TRUE(control.Converged);
}

}  // namespace

namespace {

// y = (a1 + a2) exp(-k t) + b: the two amplitudes enter only as their sum,
// and with equal start values their Jacobian columns are equal.
struct Twin {
  Decay d;
  void residuals(std::span<const float> p, std::span<float> f) const {
    // Decay sees the sum as its one amplitude, so moving value from p[0] to p[1] changes no
    // residual.
    const float q[3] = {p[0] + p[1], p[2], p[3]};
    d.residuals(q, f);
  }
};

}  // namespace

TEST_F(Drivers, DependentParametersInTheRecordDrivers) {
  // The curvature is singular, but the diagonal put into the normalised
  // matrix (1.00001, 1.0001 for LM_DIF) keeps it invertible: no error, large
  // finite deviations for the two amplitudes, the sum refined.
  Twin tw;
  control.N_Free = 4;
  params->N_Params = 4;
  // Both passes of the loop need the same start; otherwise LM_DIF would begin at the solution
  // found by LM_DER.
  auto reset = [&] {
    set_param(*params, 1, "A1", 2.0f, 1);
    set_param(*params, 2, "A2", 2.0f, 1);
    set_param(*params, 3, "Rate", 0.3f, 1);
    set_param(*params, 4, "Base", 0.5f, 1);
  };
  reset();
  LmderModel<float> der = [&](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j,
                              int& iflag) {
    if (iflag == 1) tw.residuals(x, f);
    if (iflag == 2) {
      const float q[3] = {x[0] + x[1], x[2], x[3]};
      brtl::Matrix<float> j3(tw.d.m, 3);
      tw.d.jacobian(q, j3);
      for (int i = 0; i < tw.d.m; ++i) {
        // The derivative by either amplitude is that of the sum, hence the same column twice; the
        // rate and base columns move up by one.
        j(i, 0) = j(i, 1) = j3(i, 0);
        j(i, 2) = j3(i, 1);
        j(i, 3) = j3(i, 2);
      }
    }
  };
  LmdifModel<float> dif = [&](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
    if (iflag != 0) tw.residuals(x, f);
  };
  for (bool numeric : {false, true}) {
    reset();
    if (numeric)
      LM_DIF(dif, tw.d.m, control, *params, chi2, text);
    else
      LM_DER(der, tw.d.m, control, *params, chi2, true, text);
    EXPECT_FALSE(err_lsq) << numeric;
    // The data determine the sum alone, so the two values are not checked one by one.
    EXPECT_NEAR(params->Value[0] + params->Value[1], 5.0f, 0.02f) << numeric;
    EXPECT_TRUE(std::isfinite(params->Std_Dev[0]));
    // For the pair alone the normalised block is 1.00001 on and 1 off the diagonal. Its inverse
    // has about 1 / (2 * 0.00001) = 50000 on the diagonal, a root of about 224; with 1.0001 it is
    // about 71. Dividing by the root of the curvature element gives the deviation.
    EXPECT_GT(params->Std_Dev[0], 1.0f) << numeric;
  }
}

TEST_F(Drivers, LargeLinearProblemUsesTheParallelProducts) {
  // 70 free parameters (above the order from which the products are shared
  // among threads) in a linear model: residual = J p - b.
  const int n = 70, m = 120;
  brtl::Matrix<float> jm(m, n);
  std::vector<float> b(m);
  for (int i = 0; i < m; ++i) {
    // The sine mixes row and column numbers, so that the columns differ and the normal matrix can
    // be inverted.
    for (int j = 0; j < n; ++j) jm(i, j) = std::sin(0.37f * static_cast<float>((i + 1) * (j + 1)) + j);
    b[i] = std::cos(0.11f * static_cast<float>(i));
  }
  LmderModel<float> lin = [&](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j,
                              int& iflag) {
    if (iflag == 1)
      for (int i = 0; i < m; ++i) {
        float s = -b[i];
        for (int k = 0; k < n; ++k) s += jm(i, k) * x[k];
        f[i] = s;
      }
    if (iflag == 2)
      for (int i = 0; i < m; ++i)
        for (int k = 0; k < n; ++k) j(i, k) = jm(i, k);
  };
  control.N_Free = n;
  // Zero lies below 5 n = 350, so the vector driver puts in its own limit; a record driver would
  // pass it on and the core would refuse it.
  control.Max_Cycles = 0;
  std::vector<float> x(n, 0.0f), sx(n);
  LM_DERV(lin, m, control, x, sx, chi2, true, text);
  EXPECT_TRUE(control.Converged) << text;
  // The samples take in the diagonal, both triangles and the last row and column, where a wrong
  // split of the work would show.
  for (int r : {0, 13, 69})
    for (int c : {0, 40, 69}) {
      double a = 0;
      for (int i = 0; i < m; ++i) a += static_cast<double>(jm(i, r)) * jm(i, c);
      EXPECT_NEAR(Curvature(r, c), a, 1e-3 * std::max(1.0, std::fabs(a))) << r << "," << c;
    }
  for (int k = 0; k < n; ++k) {
    EXPECT_TRUE(std::isfinite(sx[k]));
    EXPECT_NEAR(Correlation(k, k), 1.0f, 1e-4f);
  }
}

TEST_F(Drivers, RegularisationThatFailsGivesTheMarkerDeviations) {
  // A Jacobian that is not a number in one column: the curvature cannot be
  // inverted, with or without regularisation.
  LmderModel<float> bad = [&](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j,
                              int& iflag) {
    if (iflag == 1) d.residuals(x, f);
    if (iflag == 2) {
      d.jacobian(x, j);
      // The residuals stay finite; just the column for Rate is spoilt, and through it row and
      // column 1 of the curvature.
      for (int i = 0; i < d.m; ++i) j(i, 1) = std::numeric_limits<float>::quiet_NaN();
    }
  };
  // Above 5 n = 15, so it is kept and reappears as the 20 in the final message.
  control.Max_Cycles = 20;
  std::vector<float> x = {4.0f, 0.3f, 0.5f}, sx(4, -1.0f);
  LM_DERV(bad, d.m, control, x, sx, chi2, true, text);
  EXPECT_TRUE(err_lsq);
  EXPECT_EQ(err_lsq_mess.tstr(),
            "Regularization (SVD,Tikhonov) of the final Curvature Matrix unsuccessfull (no standard deviations) ...");
  // Each of the N_Free entries gets the marker, also those whose own column was finite; the entry
  // beyond them is zero.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sx[i], 99999.9f);
  EXPECT_EQ(sx[3], 0.0f);
  EXPECT_FALSE(control.Converged);
  EXPECT_EQ(trimmed(text), "Convergence NOT reached: Number of calls to model function with iflag=1 has reached     20");
}
