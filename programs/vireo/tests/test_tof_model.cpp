// The time-of-flight peak model: the library's profile and special
// functions against scipy (numerical convolution of the exponentials with
// the pseudo-Voigt), and the model sum of the fit.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_TOF_Profile_Functions.h"
#include "fitting/tof_diffraction.h"

namespace {

namespace tp = BRTL_TOF_Profile_Functions;
namespace td = vireo::tof_diffraction;

std::vector<std::vector<double>> oracle(const std::string& kind) {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/tof_model_oracle.txt");
  std::vector<std::vector<double>> rows;
  for (std::string l; std::getline(in, l);) {
    std::istringstream s(l);
    std::string k;
    s >> k;
    if (k != kind) continue;
    std::vector<double> r;
    for (double v; s >> v;) r.push_back(v);
    rows.push_back(r);
  }
  return rows;
}

TEST(TofProfileOracle, SpecialFunctions) {
  const auto erfc = oracle("erfc");
  ASSERT_EQ(erfc.size(), 9u);
  for (const auto& r : erfc) EXPECT_NEAR(tp::derfcc(r[0]), r[1], 1.2e-7 * r[1]) << r[0];
  EXPECT_NEAR(tp::derfccp(1.5), -2.0 / std::sqrt(M_PI) * std::exp(-2.25), 1e-12);

  EXPECT_EQ(tp::expi_e1({0.0, 0.0}), std::complex<double>(1e300, 0.0));
  const auto e1 = oracle("e1");
  ASSERT_EQ(e1.size(), 12u);
  for (const auto& r : e1) {
    const std::complex<double> z(r[0], r[1]), ref(r[2], r[3]);
    const std::complex<double> got = tp::expi_e1(z);
    // The series loses digits to cancellation as |z| grows past 7.
    const double tol = std::abs(z) > 7.0 ? 1e-7 : 1e-10;
    EXPECT_LE(std::abs(got - ref), tol * std::abs(ref)) << z;
  }
}

TEST(TofProfileOracle, ProfileAgainstNumericalConvolution) {
  const auto rows = oracle("prof");
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& r : rows) {
    const float dt = static_cast<float>(r[0]), a = static_cast<float>(r[1]), b = static_cast<float>(r[2]),
                h = static_cast<float>(r[3]), eta = static_cast<float>(r[4]);
    tp::tof_lorentzian_on = r[5] != 0;
    float v;
    tp::TOF_DERIVATIVES_TYPE d;
    tp::tof_jorgensen_vondreele(dt, a, b, h, eta, v, &d);
    ASSERT_TRUE(std::isfinite(v));
    if (r[6] < 1e-30) {  // large negative u: underflow to 0
      EXPECT_EQ(v, 0.0f);
      EXPECT_EQ(d.dt, 0.0f);
      continue;
    }
    const std::string at = "dt " + std::to_string(dt) + " eta " + std::to_string(eta) + " lor " +
                           std::to_string(r[5]);
    EXPECT_NEAR(v, r[6], 2e-6 * r[6]) << at;
    // Derivatives: by alpha, beta, dt, H, eta; tolerance from the value's
    // own scale over the variable's, as the differences of the oracle are.
    const double got[5] = {d.alfa, d.beta, d.dt, d.gamma, d.eta};
    const double scale[5] = {a, b, h, h, 1.0};
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(got[k], r[7 + k], 2e-4 * std::fabs(r[7 + k]) + 1e-6 * r[6] / scale[k]) << at << " field " << k;
    EXPECT_NEAR(d.sigma, d.gamma / (0.36067376 * h), 1e-5 * std::fabs(d.sigma) + 1e-14) << at;
    if (r[5] == 0) {
      EXPECT_EQ(d.eta, 0.0f);
    }
  }
  tp::tof_lorentzian_on = false;
}

// One job in the module state: two or more background points, peaks of
// six values, all flags as given.
class TofModel : public ::testing::Test {
 protected:
  void SetUp() override {
    td::tof_vs = {};
    td::tof_dtt1 = 7000.0f;
    set_background({9000.0f, 16000.0f}, {20.0f, 30.0f});
    td::tof_vs.Value[0] = 0.08f;   // alpha
    td::tof_vs.Value[1] = 0.03f;   // beta
    td::tof_vs.Value[2] = 0.0f;    // Sig-2
    td::tof_vs.Value[3] = 50.0f;   // Sig-1
    td::tof_vs.Value[4] = 10.0f;   // Sig-0
    td::tof_vs.Value[5] = 0.0f;    // eta
  }
  static void set_background(std::vector<float> pos, std::vector<float> h) {
    td::tof_nbac = static_cast<int>(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
      td::tof_bac_pos[i + 1] = pos[i];
      td::tof_vs.Value[6 + i] = h[i];
    }
    td::tof_vs.N_Params = 6 + td::tof_nbac;
  }
  static int add_peak(float pos, float inten, float eta_shift = 0) {
    const int j = td::tof_nbac + 7 + 6 * td::tof_peak_count();
    td::tof_vs.Value[static_cast<std::size_t>(j - 1)] = pos;
    td::tof_vs.Value[static_cast<std::size_t>(j)] = inten;
    td::tof_vs.Value[static_cast<std::size_t>(j + 4)] = eta_shift;
    td::tof_vs.N_Params = j + 5;
    return j;
  }
  static float eval(float x, int iv = 1) {
    float y;
    td::sum_jorgensen_vondreele_peaks(iv, x, y, {}, std::nullopt);
    return y;
  }
};

TEST_F(TofModel, BackgroundIntervalsAndFallback) {
  // Two points: the straight line through them, also outside their span.
  EXPECT_FLOAT_EQ(eval(9000.0f), 20.0f);
  EXPECT_FLOAT_EQ(eval(12500.0f), 25.0f);
  EXPECT_FLOAT_EQ(eval(2000.0f), 10.0f);
  EXPECT_FLOAT_EQ(td::backa_tof(23000.0f), 40.0f);
  // Three points: a point on the inner one takes the interval that ends
  // there; outside every interval the first heights span the whole range.
  set_background({1000.0f, 2000.0f, 5000.0f}, {10.0f, 20.0f, 80.0f});
  EXPECT_FLOAT_EQ(td::backa_tof(2000.0f), 20.0f);
  EXPECT_FLOAT_EQ(td::backa_tof(3500.0f), 50.0f);
  EXPECT_FLOAT_EQ(td::backa_tof(9000.0f), 10.0f + 10.0f * 2.0f);
  // Coinciding points and a single point stay finite.
  set_background({1000.0f, 1000.0f}, {10.0f, 20.0f});
  EXPECT_FLOAT_EQ(td::backa_tof(1000.0f), 10.0f);
  EXPECT_FLOAT_EQ(td::backa_tof(3000.0f), 10.0f);
  set_background({1000.0f}, {7.0f});
  EXPECT_FLOAT_EQ(eval(5000.0f), 7.0f);
}

TEST_F(TofModel, PeakSumWindowAndLorentzianSwitch) {
  const int j = add_peak(12000.0f, 3000.0f);
  const float d = 12000.0f / 7000.0f;
  const float s2 = 10.0f + 50.0f * d * d;
  const float h = 2.35482f * std::sqrt(s2);
  tp::tof_lorentzian_on = true;
  const float y = eval(12010.0f);
  EXPECT_FALSE(tp::tof_lorentzian_on);  // no eta refined or above 1E-5: never Lorentzian
  float omega;
  tp::tof_jorgensen_vondreele(10.0f, 0.08f, 0.03f, h, 0.0f, omega);
  EXPECT_NEAR(y, 3000.0f * omega + td::backa_tof(12010.0f), 1e-4f);
  EXPECT_FLOAT_EQ(td::tof_peak_sig2[1], s2);
  // The window: 15 (2 ln 2 / rate + H) on each side; outside it the peak
  // adds nothing, not even to the derivative by its intensity.
  const float left = 15.0f * (1.3862944f / 0.08f + h), right = 15.0f * (1.3862944f / 0.03f + h);
  td::tof_vs.Code[static_cast<std::size_t>(j)] = 1;
  auto dint = [&](float x) {
    float yy, g[1] = {-1.0f};
    const float a[1] = {3000.0f};
    td::sum_jorgensen_vondreele_peaks(1, x, yy, a, std::span<float>(g));
    return g[0];
  };
  EXPECT_EQ(dint(12000.0f - left - 0.5f), 0.0f);
  EXPECT_GT(dint(12000.0f - left + 0.5f), 0.0f);
  EXPECT_GT(dint(12000.0f + right - 1.0f), 0.0f);
  EXPECT_EQ(dint(12000.0f + right + 1.0f), 0.0f);
  td::tof_vs.Code[static_cast<std::size_t>(j)] = 0;
  // A refined eta of 0 turns the Lorentzian part on, as does a peak's shift.
  td::tof_vs.Code[5] = 1;
  (void)eval(12010.0f);
  EXPECT_TRUE(tp::tof_lorentzian_on);
  td::tof_vs.Code[5] = 0;
  td::tof_vs.Value[static_cast<std::size_t>(j + 4)] = 2e-5f;
  (void)eval(12010.0f);
  EXPECT_TRUE(tp::tof_lorentzian_on);
  tp::tof_lorentzian_on = false;
}

// The derivative by a position leaves out the variance's dependence on d
// (as the model defines it), so positions are checked where the variance
// does not depend on d; every other parameter with all terms on.
TEST_F(TofModel, DerivativesOfEveryParameterAgainstDifferences) {
  td::tof_vs.Value[5] = 0.2f;
  const int j1 = add_peak(12000.0f, 3000.0f, 0.1f);
  const int j2 = add_peak(12150.0f, 1500.0f);
  td::tof_vs.Value[static_cast<std::size_t>(j2 + 1)] = 5.0f;  // sigma shift of peak 2
  const int np = td::tof_vs.N_Params;
  for (int m = 1; m <= np; ++m) td::tof_vs.Code[static_cast<std::size_t>(m - 1)] = 1;
  for (bool positions : {false, true}) {
    if (positions) td::tof_vs.Value[3] = 0.0f;  // Sig-1 (Sig-2 is 0 already)
    std::vector<float> a(td::tof_vs.Value.begin(), td::tof_vs.Value.begin() + np), der(static_cast<std::size_t>(np));
    for (float x : {11950.0f, 12005.0f, 12140.0f, 12300.0f, 15000.0f}) {
      float y;
      td::sum_jorgensen_vondreele_peaks(1, x, y, a, std::span<float>(der));
      for (int m = 1; m <= np; ++m) {
        if ((m == j1 || m == j2) != positions) continue;
        const std::size_t M = static_cast<std::size_t>(m - 1);
        const double step = positions ? 0.5 : std::max(1e-3, 1e-3 * std::fabs(a[M]));
        auto at = [&](double v) {
          std::vector<float> b(a);
          b[M] = static_cast<float>(v);
          float r;
          td::sum_jorgensen_vondreele_peaks(1, x, r, b, std::nullopt);
          return static_cast<double>(r);
        };
        const double num = (at(a[M] + step) - at(a[M] - step)) / (2.0 * step);
        EXPECT_NEAR(der[M], num, 2e-2 * std::fabs(num) + 2e-6 * (std::fabs(y) + 1.0) / step)
            << "parameter " << m << " at " << x;
      }
    }
  }
  tp::tof_lorentzian_on = false;
}

TEST_F(TofModel, NamesAndSingleCurves) {
  set_background({9000.0f, 10000.0f, 11000.0f, 12000.0f, 13000.0f, 14000.0f, 15000.0f, 15500.0f, 15800.0f,
                  16000.0f},
                 std::vector<float>(10, 20.0f));
  td::set_nampar(10, 10);
  auto name = [](int m) { return std::string(td::tof_vs.Name[static_cast<std::size_t>(m - 1)].trimmed()); };
  EXPECT_EQ(name(1), "Global-alpha");
  EXPECT_EQ(name(6), "Global-eta");
  EXPECT_EQ(name(7), "background_1");
  EXPECT_EQ(name(16), "background_10");
  EXPECT_EQ(name(17), "Bragg_Pos_1");
  EXPECT_EQ(name(21), "Shf__Beta_1");
  EXPECT_EQ(name(22), "");  // the eta shift keeps a blank name
  EXPECT_EQ(name(17 + 6 * 8), "Bragg_Pos_9");
  EXPECT_EQ(name(17 + 6 * 9 + 1), "Intensity_10");

  set_background({9000.0f, 16000.0f}, {20.0f, 30.0f});
  add_peak(11000.0f, 2000.0f);
  add_peak(14000.0f, 1000.0f);
  const std::vector<float> x = {10990.0f, 11000.0f, 14000.0f};
  float y1, y2;
  td::sum_jorgensen_vondreele_peaks(1, x[0], y1, {}, std::nullopt);
  std::vector<float> ysub(2 * x.size(), -1.0f);
  td::tof_sub_profile_jorgensen_vondreele(3, x, 1, ysub);  // only one column asked
  EXPECT_FLOAT_EQ(ysub[0], y1);  // peak 2 adds nothing 3990 away
  EXPECT_EQ(ysub[3], -1.0f);
  td::tof_sub_profile_jorgensen_vondreele(3, x, 2, ysub);
  td::sum_jorgensen_vondreele_peaks(2, x[2], y2, {}, std::nullopt);
  EXPECT_FLOAT_EQ(ysub[2], td::backa_tof(14000.0f));
  EXPECT_FLOAT_EQ(ysub[5], y2);
}

}  // namespace
