// The point models and residual routines of the peak fits: values against
// a direct numpy evaluation, every Jacobian column against central
// differences, the window and clipping rules, and the iteration lines.
#include <cmath>

#include "BRTL_TOF_Profile_Functions.h"
#include "calculations/peak_fit_models.h"
#include "peak_fit_support.h"

namespace {

using namespace vireo2006;
using vireo_test::load_model_case;
using vireo_test::ModelCase;

class PeakFitModels : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    Use_Asymmetry = false;
    Use_HPS = false;
    Fit_Settings = {};
  }
};

float model_at(bool tof, int i, float x, LSQ_VECTOR_TYPE& v, bool der = false) {
  float y = 0.0f;
  if (tof) {
    if (der) TOF_Profile_Point_Der(i, x, y, v);
    else TOF_Profile_Point(i, x, y, v);
  } else {
    CW_Profile_Point(i, x, y, v, der);
  }
  return y;
}

TEST_F(PeakFitModels, ValuesAgreeWithDirectEvaluation) {
  for (const char* file : {"model_cw.txt", "model_tof_gauss.txt", "model_tof_voigt.txt"}) {
    SCOPED_TRACE(file);
    const ModelCase c = load_model_case(file);
    float worst = 0.0f;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      const float y = model_at(c.tof, static_cast<int>(i) + 1, c.x[i], Fit_Vector);
      worst = std::max(worst, std::fabs(y - c.y[i]) / std::max(1.0f, std::fabs(c.y[i])));
    }
    EXPECT_LT(worst, 2e-4f);
  }
  // With one wavelength the K-alpha2 terms vanish: the peaks shrink to the
  // K-alpha1 share 1/(1 + r) of the doublet.
  ModelCase c = load_model_case("model_cw.txt");
  Fit_Job.Inst = 2;
  float y1 = 0.0f, y2 = 0.0f, peaks = 0.0f;
  CW_Profile_Point(1, 25.0f, y1, Fit_Vector, true, &peaks);
  EXPECT_FLOAT_EQ(Fit_Vector.Derivative[0], 0.0f);
  Fit_Job.Inst = 1;
  CW_Profile_Point(1, 25.0f, y2, Fit_Vector);
  EXPECT_GT(y2, y1);
  EXPECT_NEAR(y1 - peaks, 106.6667f, 1e-3f);  // the background at 25
}

// Jacobian of the residual routine against central differences of its
// residuals, every parameter free; `columns` (1-based) limits the check.
// The tolerance allows the single-precision rounding of the residuals.
void check_jacobian(bool tof, std::vector<int> columns = {}) {
  const int m = Fit_Points.size();
  const int n = Fit_Vector.N_Params;
  for (int j = 0; j < n; ++j) Fit_Vector.Code[static_cast<std::size_t>(j)] = 1;
  std::vector<float> x(Fit_Vector.Value.begin(), Fit_Vector.Value.begin() + n);
  std::vector<float> fjac_store(static_cast<std::size_t>(m) * n), f1(static_cast<std::size_t>(m)), f2(f1);
  brtl::MatrixView<float> fjac(fjac_store.data(), m, n);
  auto model = tof ? TOF_Residuals : CW_Residuals;
  int flag = 2;
  model(m, n, x, f1, fjac, flag);
  if (columns.empty())
    for (int j = 1; j <= n; ++j) columns.push_back(j);
  for (int col : columns) {
    const int j = col - 1;
    const auto J = static_cast<std::size_t>(j);
    const float h = std::max(std::fabs(x[J]) * 1e-4f, 1e-3f);
    std::vector<float> xp = x, xm = x;
    xp[J] += h;
    xm[J] -= h;
    flag = 1;
    model(m, n, xp, f1, fjac, flag);
    flag = 1;
    model(m, n, xm, f2, fjac, flag);
    float cmax = 0.0f, dmax = 0.0f, fmax = 0.0f;
    for (int i = 0; i < m; ++i) {
      const auto I = static_cast<std::size_t>(i);
      fmax = std::max(fmax, std::fabs(Fit_Points.y[I]));
      const float cd = (f1[I] - f2[I]) / (static_cast<float>(xp[J]) - xm[J]);
      cmax = std::max(cmax, std::fabs(cd));
      dmax = std::max(dmax, std::fabs(cd - fjac(i, j)));
    }
    EXPECT_LE(dmax, 0.02f * cmax + 5e-7f * fmax / h) << "column " << j + 1 << " " << Fit_Vector.Name[J].view();
  }
}

TEST_F(PeakFitModels, JacobianColumnsMatchCentralDifferences) {
  {
    // The asymmetric profile's own derivatives are checked with the
    // library's quadrature (its values are smooth only piecewise).
    SCOPED_TRACE("constant wavelength with the doublet");
    ModelCase c = load_model_case("model_cw.txt");
    vireo_test::set_fit_points(c);
    check_jacobian(false);
  }
  {
    SCOPED_TRACE("time of flight, Gaussian");
    ModelCase c = load_model_case("model_tof_gauss.txt");
    vireo_test::set_fit_points(c);
    check_jacobian(true);
  }
  {
    // The Lorentzian tails reach the window ends, which move with the
    // widths and exponents: the eta columns only.
    SCOPED_TRACE("time of flight, Voigt");
    ModelCase c = load_model_case("model_tof_voigt.txt");
    vireo_test::set_fit_points(c);
    check_jacobian(true, {6, 15, 21, 27, 10, 11});
  }
}

TEST_F(PeakFitModels, WindowAndClippingRules) {
  // One peak at 30 with FWHM 0.25 exactly (W = 1/16); the doublet's
  // K-alpha2 component about one degree higher.
  auto setup = [](int inst, float eta0) {
    Fit_Job = {};
    Fit_Job.Nbac = 2;
    Fit_Job.Inst = inst;
    Fit_Job.Lambda_Ratio = 1.033f;
    lists().Background_Points.np = 2;
    lists().Background_Points.x[0] = 0.0f;
    lists().Background_Points.x[1] = 100.0f;
    Fit_Vector = {};
    Fit_Vector.N_Params = 15;
    Fit_Vector.Value[0] = 0.5f;
    Fit_Vector.Value[5] = 0.0625f;
    Fit_Vector.Value[7] = eta0;
    Fit_Vector.Value[11] = 30.0f;
    Fit_Vector.Value[12] = 100.0f;
  };
  setup(1, 0.5f);
  float y = 0.0f, peaks = -1.0f;
  CW_Profile_Point(1, 20.0f, y, Fit_Vector, false, &peaks);
  ASSERT_EQ(cw_peaks.H1[0], 0.25f);
  ASSERT_EQ(cw_peaks.H2[0], 0.25f);
  const float p2 = cw_peaks.p2[0];
  ASSERT_GT(p2, 30.9f);
  // 40 FWHM below K-alpha1 (K-alpha2 farther): nothing; a little nearer: K-alpha1.
  EXPECT_EQ(peaks, 0.0f);
  CW_Profile_Point(1, 20.01f, y, Fit_Vector, false, &peaks);
  EXPECT_GT(peaks, 0.0f);
  // 40 FWHM above K-alpha2 (K-alpha1 farther): the K-alpha2 term.
  const float x2 = p2 + 10.0f;
  ASSERT_EQ(2.0f * (x2 - p2) / 0.25f, 80.0f);
  CW_Profile_Point(1, x2, y, Fit_Vector, false, &peaks);
  const float e2 = cw_peaks.e2[0];
  const float lor = 0.63661975f * 0.25f / (0.0625f + 400.0f);
  const float expect = 100.0f / 1.5f * 0.5f * (e2 * lor);
  EXPECT_NEAR(peaks, expect, expect * 1e-3f);

  // A K-alpha1 eta below 1E-6 is used as 1E-6.
  float clipped = 0.0f, tiny = 0.0f;
  setup(0, -0.4f);
  CW_Profile_Point(1, 30.1f, y, Fit_Vector, false, &clipped);
  setup(0, 1e-6f);
  CW_Profile_Point(1, 30.1f, y, Fit_Vector, false, &tiny);
  EXPECT_EQ(clipped, tiny);

  // Z of 1E-6 or less and a Caglioti width of 1E-4 or less have no
  // width derivatives.
  setup(0, 0.5f);
  Fit_Vector.Value[6] = 1e-6f;
  CW_Profile_Point(1, 30.1f, y, Fit_Vector, true);
  EXPECT_EQ(Fit_Vector.Derivative[6], 0.0f);
  EXPECT_NE(Fit_Vector.Derivative[5], 0.0f);
  Fit_Vector.Value[5] = 0.0f;
  Fit_Vector.Value[6] = 0.2f;
  CW_Profile_Point(1, 30.1f, y, Fit_Vector, true);
  EXPECT_EQ(Fit_Vector.Derivative[5], 0.0f);
  EXPECT_NE(Fit_Vector.Derivative[6], 0.0f);
}

// The copper doublet near backscattering: Lambda2/Lambda1 sin(theta) reaches
// 1 at 2theta 171.95, above which the second wavelength has no reflection.
// Such a peak is its first component alone, with the one-wavelength value
// and derivatives (the ratio's derivative then only takes intensity from
// it); every quantity stays finite, and the Jacobian, with one peak on each
// side of the limit, still matches the residuals' differences.
TEST_F(PeakFitModels, ABackscatteringPeakHasNoSecondComponent) {
  auto setup = [](int inst, std::vector<float> positions) {
    Fit_Job = {};
    Fit_Job.Nbac = 2;
    Fit_Job.Inst = inst;
    Fit_Job.Lambda_Ratio = 1.5444f / 1.5406f;
    lists().Background_Points.np = 2;
    lists().Background_Points.x[0] = 140.0f;
    lists().Background_Points.x[1] = 180.0f;
    Fit_Vector = {};
    Fit_Vector.N_Params = 11 + 4 * static_cast<int>(positions.size());
    Fit_Vector.Value[0] = 0.5f;
    Fit_Vector.Value[5] = 0.04f;  // W: widths that do not move with the position
    Fit_Vector.Value[7] = 0.4f;    // Eta0
    Fit_Vector.Value[9] = 50.0f;
    Fit_Vector.Value[10] = 60.0f;
    for (std::size_t k = 0; k < positions.size(); ++k) {
      Fit_Vector.Value[11 + 4 * k] = positions[k];
      Fit_Vector.Value[12 + 4 * k] = 300.0f;
    }
  };
  struct Case {
    float p1;
    bool second;
  } cases[] = {{150.0f, true}, {171.9f, true}, {172.0f, false}, {176.0f, false}, {179.9f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p1);
    bool differs = false;
    for (float x = 140.025f; x < 180.0f; x += 0.05f) {
      setup(2, {c.p1});
      float y1 = 0.0f, peaks1 = 0.0f;
      CW_Profile_Point(1, x, y1, Fit_Vector, true, &peaks1);
      const auto d1 = Fit_Vector.Derivative;
      setup(1, {c.p1});
      float y2 = 0.0f, peaks2 = 0.0f;
      CW_Profile_Point(1, x, y2, Fit_Vector, true, &peaks2);
      ASSERT_EQ(cw_peaks.has_second[0], c.second);
      for (float q : {cw_peaks.p2[0], cw_peaks.dp2[0], cw_peaks.H2[0], cw_peaks.e2[0], cw_peaks.I2[0]})
        ASSERT_TRUE(std::isfinite(q)) << x;
      for (float q : cw_peaks.dH2[0]) ASSERT_TRUE(std::isfinite(q)) << x;
      ASSERT_TRUE(std::isfinite(y2)) << x;
      for (int j = 0; j < Fit_Vector.N_Params; ++j)
        ASSERT_TRUE(std::isfinite(Fit_Vector.Derivative[static_cast<std::size_t>(j)])) << x << " " << j;
      if (c.second) {
        EXPECT_GT(cw_peaks.p2[0], c.p1);
        differs = differs || y2 != y1;
        continue;
      }
      EXPECT_EQ(cw_peaks.I2[0], 0.0f);
      EXPECT_EQ(cw_peaks.H2[0], 0.0f);
      EXPECT_EQ(y2, y1) << x;
      EXPECT_EQ(Fit_Vector.Derivative[0], -peaks2 / 1.5f) << x;
      for (int j = 1; j < Fit_Vector.N_Params; ++j)
        EXPECT_EQ(Fit_Vector.Derivative[static_cast<std::size_t>(j)], d1[static_cast<std::size_t>(j)]) << x << " " << j;
    }
    EXPECT_EQ(differs, c.second);
  }
  setup(1, {165.0f, 176.0f});
  ModelCase c;
  for (float x = 160.025f; x < 180.0f; x += 0.05f) {
    float y = 0.0f;
    CW_Profile_Point(c.x.empty() ? 1 : 2, x, y, Fit_Vector);
    c.x.push_back(x);
    c.y.push_back(y + 3.0f * std::sin(7.0f * x));
  }
  vireo_test::set_fit_points(c);
  // Every column but U, V and Z, which start at 0: Z has no width
  // derivative there by rule, and a step of U or V below 0 leaves no
  // width at tan(theta) near 30.
  std::vector<int> columns;
  for (int j = 1; j <= Fit_Vector.N_Params; ++j)
    if (j != 4 && j != 5 && j != 7) columns.push_back(j);
  check_jacobian(false, columns);
}

TEST_F(PeakFitModels, LorentzianPartFollowsEtaAndItsCodes) {
  ModelCase c = load_model_case("model_tof_gauss.txt");
  float y = 0.0f;
  TOF_Profile_Point(1, c.x[0], y, Fit_Vector);
  EXPECT_FALSE(BRTL_TOF_Profile_Functions::tof_lorentzian_on);
  Fit_Vector.Code[5 + 3 + 6 * 1 + 6] = 1;  // eta shift of peak 2 refined
  TOF_Profile_Point(1, c.x[0], y, Fit_Vector);
  EXPECT_TRUE(BRTL_TOF_Profile_Functions::tof_lorentzian_on);
}

TEST_F(PeakFitModels, IterationLinesAtOrBelowTheBestChiSquare) {
  ModelCase c = load_model_case("model_cw.txt");
  vireo_test::set_fit_points(c);
  for (int i = 0; i < Fit_Points.size(); ++i)
    CW_Profile_Point(i + 1, Fit_Points.x[static_cast<std::size_t>(i)], Fit_Points.y[static_cast<std::size_t>(i)],
                     Fit_Vector);
  Fit_Points.y[0] += 3.0f;  // chi2 = 9 / (m - n)
  Fit_Vector.Code[9] = 1;
  Best_Chi2_CW = 1.0e30f;
  const int m = Fit_Points.size();
  std::vector<float> fvec(static_cast<std::size_t>(m));
  std::vector<float> x{Fit_Vector.Value[9]};
  brtl::MatrixView<float> none;
  for (float shift : {0.0f, 0.0f, 5.0f, 0.0f}) {
    std::vector<float> xs{x[0] + shift};
    int flag = 1;
    CW_Residuals(m, 1, xs, fvec, none, flag);
  }
  const auto lines = vireo_test::info_window_lines();
  ASSERT_EQ(lines.size(), 3u);  // equal counts, worse does not, the counter counts lines
  EXPECT_NE(lines[0].find(" => Iteration number:      1  Chi2="), std::string::npos);
  EXPECT_NE(lines[2].find(" => Iteration number:      3  Chi2="), std::string::npos);
  EXPECT_EQ(Fit_Settings.Function_Calls, 3);
  EXPECT_NEAR(Best_Chi2_CW, 9.0f / static_cast<float>(m - 1), 1e-6f);
}

}  // namespace
