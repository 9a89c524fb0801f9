// The X-space conversions, shifts, offsets and Rietveld rows of the
// plotting program, against numpy's values and the layouts' arithmetic.

#include <cmath>
#include <fstream>
#include <sstream>

#include "calculations/calculations.h"
#include "fitting/tch.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace calc = vireo::calculations;
constexpr int kItemDialog = 29900;

class Calculations : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    vp::nb_result_patterns = 0;
    vp::nb_excluded_regions = 0;
    vp::wave_ok = vp::coef_ok = false;
    vp::prf_single_crystal = vp::prf_gr = vp::qfw_loaded = vp::debvin_loaded = vp::xnd_loaded = false;
    vp::zero_shift = vp::sycos = vp::sysin = 0;
    vp::H_ref_phase.clear();
  }
  // Pattern n with abscissae xs (and ordinates ys), visible, wavelength w.
  static void put(int n, const std::vector<float>& xs, float w = 1.5406f, const std::vector<float>& ys = {}) {
    vp::pattern_count = std::max(vp::pattern_count, n);
    vp::nombre_de_points[n - 1] = static_cast<int>(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      vp::X[rd::at(n, static_cast<int>(i) + 1)] = xs[i];
      vp::Y[rd::at(n, static_cast<int>(i) + 1)] = i < ys.size() ? ys[i] : 0.0f;
    }
    vp::trace_pattern[n - 1] = true;
    rd::longueur_d_onde[n - 1] = w;
  }
  static void limits(float lo, float hi) { vp::plot_xmin = lo, vp::plot_xmax = hi; }
  static void answer_real(const std::string& v) { kit::test::queue_dialog(kItemDialog, {{2, v}}, 3); }
  static void cancel_dialog() { kit::test::queue_dialog(kItemDialog, {}, 4); }
};

struct OracleRow {
  float tt, d, q, stl, tof;
};

std::vector<OracleRow> oracle(float region[2]) {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/xspace.oracle");
  std::vector<OracleRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    if (line.rfind("region", 0) == 0) {
      std::string w;
      s >> w >> region[0] >> region[1];
      continue;
    }
    OracleRow r{};
    s >> r.tt >> r.d >> r.q >> r.stl >> r.tof;
    rows.push_back(r);
  }
  return rows;
}

void expect_near_rel(float got, float want, const char* what) {
  EXPECT_NEAR(got, want, 2e-6 * std::fabs(want) + 1e-6) << what;
}

// 2theta -> d -> Q -> sin(theta)/lambda -> d -> 2theta, and d -> TOF, each
// against numpy; the excluded region and the plot limits follow.
TEST_F(Calculations, ChainOfSpacesMatchesNumpyAndRoundTrips) {
  float region[2] = {};
  const auto rows = oracle(region);
  ASSERT_EQ(rows.size(), 23u);
  std::vector<float> tt;
  for (const auto& r : rows) tt.push_back(r.tt);
  put(1, tt);
  vp::nb_excluded_regions = 2;
  vp::angle_min_zone_exclue[0] = 20, vp::angle_max_zone_exclue[0] = 30;
  vp::angle_min_zone_exclue[1] = 0.05f, vp::angle_max_zone_exclue[1] = 5;
  limits(10, 120);
  auto x = [](int i) { return vp::X[rd::at(1, i)]; };

  calc::passage_2theta_d();
  EXPECT_TRUE(vp::wave_ok);
  for (int i = 1; i <= 23; ++i) expect_near_rel(x(i), rows[i - 1].d, "d");
  EXPECT_GT(x(1), x(23));  // descending d, points keep their index
  expect_near_rel(vp::angle_min_zone_exclue[0], region[0], "region low");
  expect_near_rel(vp::angle_max_zone_exclue[0], region[1], "region high");
  // A lower bound of 0.05 degree is raised to 0.1 first.
  expect_near_rel(vp::angle_max_zone_exclue[1], static_cast<float>(1.5406 / (2 * std::sin(0.05 * M_PI / 180))), "raised");
  expect_near_rel(vp::plot_xmin, rows.back().d, "xmin");
  expect_near_rel(vp::plot_xmax, rows.front().d, "xmax");
  EXPECT_EQ(vp::plot_xmin_saved, vp::plot_xmin);
  EXPECT_EQ(vp::data_xmax, vp::plot_xmax);

  calc::passage_d_q_q_d();
  for (int i = 1; i <= 23; ++i) expect_near_rel(x(i), rows[i - 1].q, "Q");
  EXPECT_LT(vp::plot_xmin, vp::plot_xmax);
  calc::passage_q_stl();
  for (int i = 1; i <= 23; ++i) expect_near_rel(x(i), rows[i - 1].stl, "stl");
  calc::passage_stl_d_d_stl();
  for (int i = 1; i <= 23; ++i) expect_near_rel(x(i), rows[i - 1].d, "d again");

  vp::p1[0] = 5000;
  vp::coef_ok = true;
  calc::passage_d_tof();
  for (int i = 1; i <= 23; ++i) expect_near_rel(x(i), rows[i - 1].tof, "TOF");
  calc::passage_tof_d();
  calc::passage_d_2theta();
  for (int i = 1; i <= 23; ++i) EXPECT_NEAR(x(i), rows[i - 1].tt, 2e-4) << i;
  EXPECT_NEAR(vp::plot_xmin, 10, 2e-4);
  EXPECT_NEAR(vp::plot_xmax, 120, 2e-4);
  EXPECT_NEAR(vp::angle_min_zone_exclue[0], 20, 2e-4);
  EXPECT_NEAR(vp::angle_max_zone_exclue[0], 30, 2e-4);
}

// Points without an image get the documented finite values.
TEST_F(Calculations, PointsOutsideTheValidRange) {
  struct Case {
    void (*convert)();
    float in, out;
  } cases[] = {
      {calc::passage_2theta_d, 0.05f, 99.0f},
      {calc::passage_2theta_d, -1.0f, static_cast<float>(1.5406 / (2 * std::sin(-0.5 * M_PI / 180)))},
      {calc::passage_d_2theta, 0.7f, 180.0f},
      {calc::passage_d_2theta, 0.0f, 180.0f},
      {calc::passage_2theta_q, 0.0f, 0.0f},
      {calc::passage_2theta_q, -3.0f, 0.0f},
      {calc::passage_q_2theta, 9.0f, 180.0f},
      {calc::passage_d_q_q_d, 0.0f, 99.0f},
      {calc::passage_stl_d_d_stl, 0.0f, 99.0f},
  };
  for (const auto& c : cases) {
    put(1, {c.in, 2.0f});
    limits(0, 2);
    vp::nb_excluded_regions = 1;
    vp::angle_min_zone_exclue[0] = 0, vp::angle_max_zone_exclue[0] = 1;
    c.convert();
    EXPECT_NEAR(vp::X[rd::at(1, 1)], c.out, 1e-3) << c.in;
    for (float v : {vp::plot_xmin, vp::plot_xmax, vp::angle_min_zone_exclue[0], vp::angle_max_zone_exclue[0]})
      EXPECT_TRUE(std::isfinite(v)) << c.in;
    EXPECT_LE(vp::angle_min_zone_exclue[0], vp::angle_max_zone_exclue[0]) << c.in;
  }
}

// A missing wavelength is asked for; a cancelled or refused answer converts
// nothing.
TEST_F(Calculations, MissingWavelengthIsAskedFor) {
  put(1, {20.0f}, 0.0f);
  limits(10, 30);
  for (const std::string answer : {"", "0.05"}) {
    if (answer.empty()) cancel_dialog(); else answer_real(answer);
    calc::passage_2theta_q();
    EXPECT_FALSE(vp::wave_ok) << answer;
    EXPECT_EQ(vp::X[rd::at(1, 1)], 20.0f);
    EXPECT_EQ(vp::plot_xmin, 10.0f);
  }
  answer_real("1.5406");
  calc::passage_2theta_q();
  EXPECT_TRUE(vp::wave_ok);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.5406f);
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 4 * M_PI * std::sin(10 * M_PI / 180) / 1.5406, 1e-5);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Two wavelengths: each pattern its own, the limits the smallest.
TEST_F(Calculations, DToTwoThetaWithTwoWavelengths) {
  put(1, {2.0f}, 1.5406f);
  put(2, {2.0f}, 0.7093f);
  limits(1.5f, 3.0f);
  calc::passage_d_2theta();
  auto tt = [](double w, double d) { return 2 * std::asin(w / (2 * d)) * 180 / M_PI; };
  EXPECT_NEAR(vp::X[rd::at(1, 1)], tt(1.5406, 2), 1e-4);
  EXPECT_NEAR(vp::X[rd::at(2, 1)], tt(0.7093, 2), 1e-4);
  EXPECT_NEAR(vp::plot_xmin, tt(0.7093, 3), 1e-4);
  EXPECT_NEAR(vp::plot_xmax, tt(0.7093, 1.5), 1e-4);
  // 2theta to d: the limits with the first visible pattern's wavelength.
  vp::trace_pattern[0] = false;
  limits(20, 40);
  calc::passage_2theta_d();
  EXPECT_NEAR(vp::plot_xmin, 0.7093 / (2 * std::sin(20 * M_PI / 180)), 1e-5);
}

// Energies: only the first visible pattern is asked; a coefficient of 0
// gives 0, never an infinity.
TEST_F(Calculations, EnergyConversionsAskOnceAndStayFinite) {
  put(1, {2.0f});
  put(2, {4.0f});
  limits(1, 4);
  answer_real("6.2");
  calc::passage_q_energy();
  EXPECT_TRUE(vp::coef_ok);
  EXPECT_FLOAT_EQ(vp::sycos, 6.2f);
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 6.2 * 2 / (2 * M_PI), 1e-5);
  EXPECT_EQ(vp::X[rd::at(2, 1)], 0.0f);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  calc::passage_energy_q();
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 2.0, 1e-5);
  EXPECT_EQ(vp::X[rd::at(2, 1)], 0.0f);
  limits(0, 4);
  calc::passage_energy_d_d_energy();
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 3.1, 1e-5);
  EXPECT_EQ(vp::X[rd::at(2, 1)], 0.0f);  // an energy of 0 is left
  EXPECT_NEAR(vp::plot_xmin, 6.2 / 4, 1e-5);
  EXPECT_EQ(vp::plot_xmax, 99.0f);
  // Cancelled: nothing converted.
  vp::coef_ok = false;
  cancel_dialog();
  calc::passage_q_energy();
  EXPECT_FALSE(vp::coef_ok);
  EXPECT_NEAR(vp::X[rd::at(1, 1)], 3.1, 1e-5);
}

// Time of flight: pattern 2 lacks its coefficient and the dialog is
// cancelled: pattern 1 is converted, pattern 2 and the limits are not.
TEST_F(Calculations, TimeOfFlightStopsAtThePatternWithoutCoefficient) {
  put(1, {2.0f});
  put(2, {2.0f});
  vp::p1[0] = 1000;
  vp::coef_ok = true;
  limits(1, 3);
  cancel_dialog();
  calc::passage_d_tof();
  EXPECT_FALSE(vp::coef_ok);
  EXPECT_EQ(vp::X[rd::at(1, 1)], 2000.0f);
  EXPECT_EQ(vp::X[rd::at(2, 1)], 2.0f);
  EXPECT_EQ(vp::plot_xmax, 3.0f);
}

TEST_F(Calculations, SingleValueHelpers) {
  float tt = 0;
  calc::bragg_get_2theta(0.5f, tt);
  EXPECT_NEAR(tt, 60.0, 1e-4);
  calc::bragg_get_2theta(-1.0f, tt);
  EXPECT_EQ(tt, 180.0f);
  vp::zero_shift = 0.01f, vp::sycos = 0.02f, vp::sysin = 0.03f;
  float shift = 0;
  calc::decalage_angulaire(90, shift);
  EXPECT_NEAR(shift, 0.01 + 0.02 * std::cos(M_PI / 4) + 0.03, 1e-6);

  struct Case {
    float zero, c, q, tof, t, d;
  } cases[] = {
      {5, 1000, 0, 2005, 2000, 2},        // linear
      {5, 1000, 0, 0.05f, 0, 0},          // below 0.1
      {5, 1000, 1000, 6005, 2000, 2},     // quadratic, d = 2
      {0, 1000, -1000, 5000, 0, 0},       // 1 - 4mh < 0: no real d
      {0, 0, 0, 2000, 0, 0},              // no calibration
  };
  for (const auto& c : cases) {
    vp::zero_shift = c.zero, vp::sycos = c.c, vp::sysin = c.q;
    float t = -1, d = -1;
    calc::calcul_tof(c.tof, t, d);
    EXPECT_NEAR(t, c.t, 2e-3) << c.tof;
    EXPECT_NEAR(d, c.d, 2e-6) << c.tof;
  }
}

TEST_F(Calculations, ShiftAndOffset) {
  for (int n = 1; n <= 3; ++n) put(n, {1, 2}, 1.5406f, {10, 20});
  auto y = [](int n) { return vp::Y[rd::at(n, 2)]; };
  calc::shift_calc("Y", 100);
  EXPECT_EQ(y(1), 20);
  EXPECT_EQ(y(2), 120);
  EXPECT_EQ(y(3), 220);
  vp::trace_pattern[1] = false;
  calc::shift_calc("Y", 100);
  EXPECT_EQ(y(2), 120);
  EXPECT_EQ(y(3), 420);
  calc::shift_calc("x", 100);
  calc::offset_calc("y", 5, 1);
  EXPECT_EQ(vp::X[rd::at(3, 1)], 1);
  EXPECT_EQ(y(1), 20);
  calc::offset_calc("X", 0.5f, 2);  // hidden: the caller decides
  EXPECT_EQ(vp::X[rd::at(2, 1)], 1.5f);
}

// Two phases, observed = calculated from 0 to 1000 in the window.
class Rows : public Calculations {
 protected:
  void SetUp() override {
    Calculations::SetUp();
    std::vector<float> x, y;
    for (int i = 0; i <= 10; ++i) x.push_back(10.0f + i), y.push_back(100.0f * i);
    put(1, x, 1.5406f, y);
    put(2, x, 1.5406f, y);
    put(3, x, 1.5406f);
    put(4, {12, 14, 16}, 1.5406f, {0, 0, 0});
    vp::H_ref_phase = {1, 2, 2};
    vp::nb_phases = 2;
    limits(9, 21);
  }
  static float y(int n, int i) { return vp::Y[rd::at(n, i)]; }
};

TEST_F(Rows, TwoPhaseExample) {
  struct Case {
    float interval;
    bool gr;
    float phase1, phase2, diff;
  } cases[] = {{1, false, -110, -170, -200}, {2, false, -110, -290, -350}, {1, true, -110, -110, -200}};
  for (const auto& c : cases) {
    vp::settings.tics_interval = c.interval;
    vp::prf_gr = c.gr;
    calc::position_y3y4();
    calc::position_y3y4();  // twice: no accumulation
    EXPECT_FLOAT_EQ(y(4, 1), c.phase1);
    EXPECT_FLOAT_EQ(y(4, 2), c.phase2);
    EXPECT_FLOAT_EQ(y(4, 3), c.phase2);
    for (int i = 1; i <= 11; ++i) EXPECT_FLOAT_EQ(y(3, i), c.diff);
  }
}

TEST_F(Rows, RowsFollowTheWindowAndSurviveAnEmptyOne) {
  for (int i = 1; i <= 11; ++i) vp::Y[rd::at(1, i)] = vp::Y[rd::at(2, i)] = 5000.0f + 100.0f * (i - 1);
  vp::Y[rd::at(1, 6)] += 40;  // a difference of +40 at 15
  limits(10.5f, 20.5f);       // strict bounds: 10 is out
  calc::position_y3y4();
  // Visible 5100 to 6000: range 900, base 5055, one row 45.
  EXPECT_FLOAT_EQ(y(4, 1), 5055 - 1.2f * 45);
  // mean 4, deviation 36: the difference is raised by top - dev.
  const float top = 5055 - 3 * 45.0f;
  EXPECT_NEAR(y(3, 6), 40 + top - 36, 1e-3);
  EXPECT_NEAR(y(3, 1), top - 36, 1e-3);
  // A window without points leaves the rows as they were.
  limits(100, 200);
  calc::position_y3y4();
  EXPECT_NEAR(y(4, 1), 5001, 1e-3);
  EXPECT_EQ(y(3, 6), 40);
  // An empty window (min above max) is the observed range.
  limits(5, 1);
  calc::position_y3y4();
  EXPECT_EQ(vp::plot_xmin, 10);
  EXPECT_EQ(vp::plot_xmax, 20);
}

// The TCH widths: both relations hold at the roots; eta 0 and 1 are the
// pure Gaussian and Lorentzian ends; no bracket gives the message.
TEST_F(Calculations, TchWidths) {
  namespace pv = vireo::cw_diffraction_pv;
  auto widths = [](float eta, float h, float& hg, float& hl) {
    pv::eta_cur = eta;
    const float q = pv::zbrent(pv::feta, 0.0f, 1.0f, 1e-6f);
    if (!vp::lecture_ok) return false;
    hl = q * h;
    pv::tch_fwhm = h, pv::tch_hl = hl;
    hg = pv::zbrent(pv::fgau, 0.0f, h, 1e-6f);
    return static_cast<bool>(vp::lecture_ok);
  };
  kit::test::clear_transcript();
  for (float eta : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
    float hg = -1, hl = -1;
    ASSERT_TRUE(widths(eta, 0.1f, hg, hl)) << eta;
    const double q = hl / 0.1;
    EXPECT_NEAR(1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q, eta, 2e-6) << eta;
    const double s = std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                     4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5);
    EXPECT_NEAR(std::pow(s, 0.2), 0.1, 2e-6) << eta;
    if (eta == 0.0f) {
      EXPECT_NEAR(hg, 0.1, 1e-6);
      EXPECT_NEAR(hl, 0.0, 1e-6);
    }
    if (eta == 1.0f) {
      EXPECT_NEAR(hg, 0.0, 1e-5);
      EXPECT_NEAR(hl, 0.1, 1e-6);
    }
  }
  EXPECT_TRUE(lines_with("box ").empty());  // zeros at the ends need no message
  for (float eta : {1.2f, -0.1f}) {
    kit::test::queue_answer(kit::test::Answer::OK);
    float hg = 0, hl = 0;
    EXPECT_FALSE(widths(eta, 0.1f, hg, hl)) << eta;
  }
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("Wrong values to apply T.C.H. formulae !!"), std::string::npos);
}

}  // namespace
