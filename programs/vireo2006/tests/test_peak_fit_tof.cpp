// The time-of-flight fit on the back-to-back exponential pattern of the
// model fixture (made by numpy): the positions and intensities come back
// from a shifted start; the listing, the .pik file and the zero-variance
// rule.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "calculations/peak_fit_cw.h"
#include "calculations/peak_fit_models.h"
#include "calculations/peak_fit_tof.h"
#include "calculations/pik_file.h"
#include "graphics/plot_state.h"
#include "own_folder.h"
#include "peak_fit_support.h"

namespace {

using namespace vireo2006;

class TofFit : public vireo_test::OwnFolderTest {};

// The case's points as the one pattern of the plot (variance = counts), so
// the fit also sets the plot up.
BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& plot_pattern(const vireo_test::ModelCase& c, const char* title) {
  store().num_profiles = 1;
  auto& pat = store().pattern(1);
  pat = {};
  Clear_Profile_Extra(store().info(1));
  pat.X = c.x;
  pat.Y = c.y;
  pat.Sigma = c.y;
  pat.Npts = static_cast<int>(c.x.size());
  pat.Title = title;
  pat.Scattering_Variable = "tof";
  return pat;
}

TEST_F(TofFit, RecoversThePeaksOfTheModelPattern) {
  const vireo_test::ModelCase c = vireo_test::load_model_case("model_tof_gauss.txt");
  auto& pat = plot_pattern(c, "TOF model");
  pat.Sigma[100] = 0.0f;  // a point of zero variance
  Fit_Job.X_Init = c.bgx.front() - 1.0f;
  Fit_Job.X_Fin = c.bgx.back() + 1.0f;
  Fit_Job.Npeak = 3;
  Fit_Settings = {};
  Fit_Settings.Max_Cycles = 500;
  for (int k = 0; k < 3; ++k) lists().Picked_Peaks.peaks[static_cast<std::size_t>(k)].Active = 1;
  const int first = 6 + Fit_Job.Nbac;
  for (int i = 6; i < first; ++i) Fit_Vector.Code[static_cast<std::size_t>(i)] = 1;
  for (int k = 0; k < 3; ++k) {
    const auto b = static_cast<std::size_t>(first + 6 * k);
    Fit_Vector.Value[b] += 2.0f;
    Fit_Vector.Value[b + 1] *= 1.1f;
    Fit_Vector.Code[b] = Fit_Vector.Code[b + 1] = 1;
  }
  int status = 5;
  answer_boxes(1);
  Run_TOF_Peak_Fit("run.gsa", pat, status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(Fit_Job.Fit_Done);
  for (int k = 0; k < 3; ++k) {
    const auto& p = lists().Picked_Peaks.peaks[static_cast<std::size_t>(k)];
    const auto b = static_cast<std::size_t>(first + 6 * k);
    EXPECT_NEAR(p.Peak_Position, c.params[b], 0.05f) << k;
    EXPECT_NEAR(p.Peak_Intensity, c.params[b + 1], 0.002f * c.params[b + 1]) << k;
  }
  EXPECT_FLOAT_EQ(Fit_Points.sigma[static_cast<std::size_t>(100 - 0)], 10.0f);
  // The plot: the peaks as one phase at the refined positions, the lower
  // limit 0.3 of the range below the fitted points.
  const auto& e = store().info(1);
  EXPECT_TRUE(store().prf_profile_shown);
  ASSERT_EQ(e.num_reflections, 3);
  EXPECT_EQ(brtl::trim_right(e.refl_label[1].view()), "Peak #   2");
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_FLOAT_EQ(e.refl_position[k], lists().Picked_Peaks.peaks[k].Peak_Position) << k;
  const auto mm = std::minmax_element(Fit_Points.y.begin(), Fit_Points.y.end());
  EXPECT_LE(plot().Ywin_Min, *mm.first - 0.29f * (*mm.second - *mm.first));
  EXPECT_EQ(plot().Prf_Phases, 1);
  // The listing's peak rows: six values and six two-digit codes.
  const auto listing = read_lines("run_pf.out");
  bool found = false;
  for (const auto& l : listing)
    if (l.size() == 14 + 14 + 4 * 14 + 5 + 12 && l.substr(l.size() - 12) == " 1 1 0 0 0 0") found = true;
  EXPECT_TRUE(found);
  EXPECT_TRUE(std::filesystem::exists("run.pik"));
  bool failed = false;
  Read_Pik_File("run.pik", failed);
  EXPECT_FALSE(failed);
}

TEST_F(TofFit, RefusesAJobWithoutTheCoefficient) {
  vireo_test::load_model_case("model_tof_gauss.txt");
  Fit_Job.D2tof = 0.0f;
  Fit_Job.Npeak = 3;
  lists().Picked_Peaks.peaks[0].Active = 1;
  Fit_Vector.Code[6] = 1;
  BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE pat;
  int status = 0;
  answer_boxes(1);
  Run_TOF_Peak_Fit("run.gsa", pat, status);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "The d-to-TOF coefficient must not be 0");
  EXPECT_FALSE(std::filesystem::exists("run_pf.out"));
}

// A realistic pattern (three peaks with counting noise) fitted from the
// same start and free set as scipy's least_squares
// (tools/make_vireo2006_tof_scipy.py): positions within one standard
// deviation, chi-square within 1 %.
TEST_F(TofFit, NoisyPatternAgreesWithScipy) {
  const vireo_test::ModelCase c = vireo_test::load_model_case("tof_noisy.txt");
  std::ifstream ref(vireo_test::data("peakfit/tof_scipy_fit.txt"));
  std::string word;
  float chi2_ref = 0;
  int m_ref = 0;
  ref >> word >> chi2_ref >> m_ref;
  std::vector<std::array<float, 3>> peaks(3);
  for (auto& p : peaks) ref >> word >> p[0] >> p[1] >> p[2];
  ASSERT_TRUE(ref) << "tof_scipy_fit.txt";

  auto& pat = plot_pattern(c, "TOF noisy");
  Fit_Job.X_Init = c.bgx.front();
  Fit_Job.X_Fin = c.bgx.back();
  Fit_Job.Npeak = 3;
  Fit_Settings = {};
  Fit_Settings.Max_Cycles = 500;
  for (int k = 0; k < 3; ++k) lists().Picked_Peaks.peaks[static_cast<std::size_t>(k)].Active = 1;
  for (int i : {3, 6, 7, 8, 9, 10, 15, 16, 21, 22}) Fit_Vector.Code[static_cast<std::size_t>(i)] = 1;
  int status = 5;
  answer_boxes(1);
  Run_TOF_Peak_Fit("noisy.gsa", pat, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Fit_Points.size(), m_ref);
  float chi2 = -1.0f;
  for (const auto& l : read_lines("noisy_pf.out"))
    if (l.rfind(" => Final   Chi2:", 0) == 0) chi2 = std::stof(l.substr(17));
  EXPECT_NEAR(chi2, chi2_ref, 0.01f * chi2_ref);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& p = lists().Picked_Peaks.peaks[k];
    EXPECT_NEAR(p.Peak_Position, peaks[k][0], peaks[k][1]) << "peak " << k + 1;
    EXPECT_NEAR(p.Peak_Intensity, peaks[k][2], 0.01f * peaks[k][2]) << "peak " << k + 1;
  }
}

}  // namespace
