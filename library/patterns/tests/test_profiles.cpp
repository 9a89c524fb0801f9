#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_PowderProfiles_Finger.h"
#include "BRTL_TOF_Profile_Functions.h"

namespace F = BRTL_PowderProfiles_Finger;
namespace T = BRTL_TOF_Profile_Functions;

namespace {

std::vector<std::vector<std::string>> fixture(const std::string& kind,
                                              const std::string& file = "profile_fixtures.txt") {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/" + file);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string w;
    ss >> w;
    if (w != kind) continue;
    std::vector<std::string> r;
    while (ss >> w) r.push_back(w);
    rows.push_back(r);
  }
  return rows;
}

std::string sci(double v) {
  std::ostringstream o;
  o << std::scientific << std::setprecision(2) << v;
  return o.str();
}

void ensure_tables() {
  if (!F::prof_tables_ready) F::init_prof_val();
}

struct PV {
  float dt, dg, de, ds, dd, v;
};
PV pv(float eta, float g, float s, float d, float tt, float t0, bool asym = true, bool hps = false) {
  PV r;
  F::prof_val(eta, g, s, d, tt, t0, r.dt, r.dg, r.de, r.ds, r.dd, r.v, asym, hps);
  return r;
}

// The axial-divergence profile by the same quadrature as prof_val (the
// same nodes, weights and rule), but in double precision throughout: a
// smooth function of the peak parameters wherever no node crosses the
// divergence cut-off, which central differences can differentiate.
double profile_double(double eta, double fw, double asym1, double asym2, double tt, double t0, int rule) {
  const double deg = M_PI / 180.0;
  double S = asym1, D = asym2;
  if (asym2 < 0.0002) {
    S = 0.5 * (asym1 - asym2);
    D = 0.5 * (asym1 + asym2);
  }
  const double c0 = std::cos(t0 * deg);
  const double cm = c0 * std::sqrt((S + D) * (S + D) + 1.0);
  const double mn = std::fabs(cm) <= 1.0 ? std::acos(cm) / deg : (cm > 0.0 ? 0.0 : 180.0);
  double infl = t0;
  if (std::fabs(S) > 1e-6 && std::fabs(D) > 1e-6 && std::fabs(S - D) > 0.0002) {
    const double ci = c0 * std::sqrt((S - D) * (S - D) + 1.0);
    if (std::fabs(ci) <= 1.0 && std::fabs(c0) < std::fabs(ci)) infl = std::acos(ci) / deg;
  }
  int r = 0;
  while (F::nterms[r] != rule) ++r;
  double sw = 0.0, sp = 0.0;
  for (int j = 1; j <= rule / 2; ++j) {
    const double x = F::xp[F::fstterm[r] + j], w = F::wp[F::fstterm[r] + j];
    for (double side : {1.0, -1.0}) {
      const double phi = 0.5 * (t0 + mn) + side * x * 0.5 * (t0 - mn);
      double c = std::cos(phi * deg);
      if (std::fabs(c) < 1e-15) c = 1e-15;
      const double d2 = c * c - c0 * c0;
      const double a = d2 > 1e-5 ? std::fabs(c0) / std::sqrt(d2) : 0.0;
      const double W = std::fabs(phi - mn) <= std::fabs(infl - mn) ? std::fabs(((S + D) * a - 1.0) / c)
                                                                     : 2.0 * std::min(S, D) * a / c;
      const double dx = tt - phi;
      const double g = std::fabs(dx) / fw > 6.0 ? 0.0 : 0.93943727 * std::exp(-std::pow(1.6651093 * dx / fw, 2)) / fw;
      const double l = 0.63661975 * fw / (fw * fw + 4.0 * dx * dx);
      sw += W * w;
      sp += W * w * ((1.0 - eta) * g + eta * l);
    }
  }
  return sp / sw;
}

}  // namespace

TEST(FingerProfile, GaussLegendreTablesMatchReference) {
  F::prof_tables_ready = false;
  F::init_prof_val();
  ASSERT_TRUE(F::prof_tables_ready);
  EXPECT_EQ(F::xp[0], 0.0f);
  EXPECT_EQ(F::wp[0], 0.0f);
  const auto rows = fixture("gl");
  ASSERT_EQ(rows.size(), 1883u);
  for (const auto& r : rows) {
    const int n = std::stoi(r[0]), i = std::stoi(r[1]);
    int rule = 0;
    while (F::nterms[rule] != n) ++rule;
    const int idx = F::fstterm[rule] + i;
    EXPECT_EQ(F::xp[idx], std::stof(r[2])) << n << " node " << i;
    // Weights to the last unit of single precision.
    EXPECT_NEAR(F::wp[idx], std::stof(r[3]), 1.2e-7f * std::stof(r[3])) << n << " weight " << i;
  }
  EXPECT_EQ(F::fstterm[13] + 500, 1883);
}

TEST(FingerProfile, SymmetricShapesAndCutoff) {
  float a, b, c, v;
  F::gaussian(10.0f, 10.0f, 0.2f, a, b, v);
  EXPECT_NEAR(v, 0.93943727f / 0.2f, 1e-5);
  F::gaussian(10.0f + 6.01f * 0.2f, 10.0f, 0.2f, a, b, v);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(a, 0.0f);
  F::lorentzian(10.0f + 6.01f * 0.2f, 10.0f, 0.2f, a, b, v);
  EXPECT_GT(v, 0.0f);
  // Half maximum at half the FWHM for both.
  F::gaussian(10.1f, 10.0f, 0.2f, a, b, v);
  EXPECT_NEAR(v, 0.5f * 0.93943727f / 0.2f, 1e-4);
  F::lorentzian(10.1f, 10.0f, 0.2f, a, b, v);
  EXPECT_NEAR(v, 0.5f * 0.63661975f / 0.2f, 1e-4);
  F::psvoigtian(10.05f, 10.0f, 0.3f, 0.2f, a, b, c, v);
  float ga, gb, g, la, lb, l;
  F::gaussian(10.05f, 10.0f, 0.2f, ga, gb, g);
  F::lorentzian(10.05f, 10.0f, 0.2f, la, lb, l);
  EXPECT_FLOAT_EQ(v, 0.7f * g + 0.3f * l);
  EXPECT_FLOAT_EQ(c, l - g);
}

TEST(FingerProfile, SymmetricCasesGivePlainPseudoVoigt) {
  ensure_tables();
  float a, b, c, ref;
  for (float t0 : {89.7f, 90.3f}) {  // within 0.4 degrees of 90
    F::psvoigtian(t0 + 0.03f, t0, 0.4f, 0.1f, a, b, c, ref);
    const PV r = pv(0.4f, 0.1f, 0.02f, 0.01f, t0 + 0.03f, t0);
    EXPECT_EQ(r.v, ref);
    EXPECT_EQ(r.ds, 0.0f);
    EXPECT_EQ(r.dd, 0.0f);
  }
  F::psvoigtian(30.03f, 30.0f, 0.4f, 0.1f, a, b, c, ref);
  PV r = pv(0.4f, 0.1f, 0.02f, 0.01f, 30.03f, 30.0f, false);
  EXPECT_EQ(r.v, ref);
  EXPECT_EQ(r.dt, a);
  EXPECT_EQ(r.ds, 0.0f);
  // calc_pseudo_voigt with negligible asymmetry is symmetric everywhere.
  std::vector<float> x = {29.8f, 29.95f, 30.0f, 30.05f, 30.2f}, y(5);
  F::calc_pseudo_voigt(x, y, 30.0f, 0.4f, 0.1f, 3e-6f, 3e-6f);
  for (int i = 0; i < 5; ++i) {
    F::psvoigtian(x[i], 30.0f, 0.4f, 0.1f, a, b, c, ref);
    EXPECT_EQ(y[i], ref);
  }
  // Empty input returns at once.
  F::calc_pseudo_voigt({}, {}, 30.0f, 0.4f, 0.1f, 0.02f, 0.01f);
}

// A zero working ratio D with the asymmetry on would divide by zero in the
// normalisation: the symmetric profile is returned instead.
TEST(FingerProfile, ZeroDetectorRatioIsSymmetricNotNaN) {
  ensure_tables();
  float a, b, c, ref;
  F::psvoigtian(30.02f, 30.0f, 0.5f, 0.1f, a, b, c, ref);
  for (bool hps : {false, true}) {
    const PV r = pv(0.5f, 0.1f, 0.0f, 0.0f, 30.02f, 30.0f, true, hps);
    EXPECT_EQ(r.v, ref);
    EXPECT_EQ(r.dt, a);
    EXPECT_EQ(r.dg, b);
    EXPECT_EQ(r.ds, 0.0f);
    EXPECT_EQ(r.dd, 0.0f);
  }
  const PV r = pv(0.5f, 0.1f, 0.01f, -0.01f, 30.02f, 30.0f, true, true);  // D + S = 0.01, D - S = -0.01: D = 0
  EXPECT_TRUE(std::isfinite(r.v) && std::isfinite(r.ds) && std::isfinite(r.dd));
  EXPECT_EQ(r.v, ref);
}

// A peak position far outside the pattern, as a fit running away gives it
// (a ratio of 0.5 refined as an asymmetry), chooses its quadrature rule
// without an undefined conversion (the extent in thousandths of a degree
// was cast to int past its range), and the profile there is finite.
TEST(FingerProfile, APositionFarOutsideThePatternIsNoUndefinedConversion) {
  ensure_tables();
  for (float t0 : {-2.7e8f, 3.0e9f, -1.0e30f, 1.0e30f}) {
    SCOPED_TRACE(t0);
    const PV r = pv(0.5f, 0.1f, 0.5f, 0.01f, 30.0f, t0);
    EXPECT_TRUE(std::isfinite(r.v)) << r.v;
  }
}

TEST(FingerProfile, AsymmetricProfileMatchesDirectQuadrature) {
  ensure_tables();
  const auto rows = fixture("fcj");
  ASSERT_EQ(rows.size(), 48u);
  double worst = 0;
  for (const auto& r : rows) {
    const float t0 = std::stof(r[0]), S = std::stof(r[1]), D = std::stof(r[2]), fw = std::stof(r[3]),
                eta = std::stof(r[4]), tt = std::stof(r[5]);
    const double ref = std::stod(r[6]);
    const PV v = pv(eta, fw, S, D, tt, t0);
    const double peak = 0.94 / fw;  // scale of the profile
    if (t0 > 90.0f) {
      // Back reflection: 2phi_min lies above 2theta0, the point count k is
      // negative and the 6-point rule is used, which resolves the
      // divergence weight only coarsely (up to some 15 % of the peak).
      EXPECT_EQ(F::prof_cache.ngt, 6);
      EXPECT_NEAR(v.v, ref, 0.2 * peak);
      continue;
    }
    worst = std::max(worst, std::fabs(v.v - ref) / peak);
    EXPECT_NEAR(v.v, ref, 0.01 * peak) << t0 << " " << S << " " << D << " at " << tt;
    std::vector<float> x = {tt}, y(1);
    F::calc_pseudo_voigt(x, y, t0, eta, fw, S, D);
    EXPECT_EQ(y[0], v.v);
  }
  RecordProperty("worst_relative_to_peak", sci(worst));
}

TEST(FingerProfile, DerivativesMatchCentralDifferences) {
  ensure_tables();
  struct Case {
    float t0, S, D, fw, eta;
    bool hps;
  };
  const Case cases[] = {{30.0f, 0.02f, 0.01f, 0.1f, 0.5f, false},
                        {60.0f, 0.01f, 0.03f, 0.12f, 0.3f, false},
                        {140.0f, 0.03f, 0.01f, 0.15f, 0.7f, false},
                        {40.0f, 0.03f, 0.01f, 0.1f, 0.4f, true}};
  for (const Case& c : cases) {
    for (float off : {-0.12f, -0.05f, 0.0f, 0.04f, 0.1f}) {
      const float tt = c.t0 + off;
      const PV r = pv(c.eta, c.fw, c.S, c.D, tt, c.t0, true, c.hps);
      const float scale = 1.0f / c.fw;
      auto fd = [&](auto f, float h) {
        return (f(h) - f(-h)) / (2.0f * h);
      };
      const float dt = fd([&](float h) { return pv(c.eta, c.fw, c.S, c.D, tt, c.t0 + h, true, c.hps).v; }, 2e-4f);
      const float dg = fd([&](float h) { return pv(c.eta, c.fw + h, c.S, c.D, tt, c.t0, true, c.hps).v; }, 1e-3f);
      const float de = fd([&](float h) { return pv(c.eta + h, c.fw, c.S, c.D, tt, c.t0, true, c.hps).v; }, 1e-2f);
      EXPECT_NEAR(r.dt, dt, 0.05f * scale / c.fw) << c.t0 << " " << off;
      EXPECT_NEAR(r.dg, dg, 0.02f * scale / c.fw) << c.t0 << " " << off;
      EXPECT_NEAR(r.de, de, 0.01f * scale) << c.t0 << " " << off;
      const float ds = fd([&](float h) { return pv(c.eta, c.fw, c.S + h, c.D, tt, c.t0, true, c.hps).v; }, 5e-4f);
      const float dd = fd([&](float h) { return pv(c.eta, c.fw, c.S, c.D + h, tt, c.t0, true, c.hps).v; }, 5e-4f);
      // Fixed steps can straddle a jump of the quadrature (see the table
      // below, which holds the asymmetry derivatives to the differences).
      EXPECT_TRUE(std::isfinite(r.ds) && std::isfinite(r.dd) && std::isfinite(ds) && std::isfinite(dd));
    }
  }
}

// The derivatives are those of the profile as computed (the quadrature),
// across a table of peaks: six positions from low angle to back
// reflection, four asymmetry pairs (S below, above and equal to D, and a
// small pair), three shapes and three points on the peak (216 in all).
// Each is compared, relative to the largest value of that derivative over
// the peak, with central differences of the same quadrature in double
// precision (prof_val's own values are smooth only piecewise: a weight
// drops to 0 where the divergence cut-off passes a node).
TEST(FingerProfile, DerivativeTableAgainstDifferences) {
  ensure_tables();
  struct Shape {
    float fw, eta;
  };
  const float positions[] = {20.0f, 45.0f, 70.0f, 110.0f, 130.0f, 150.0f};
  const float pairs[][2] = {{0.01f, 0.02f}, {0.03f, 0.01f}, {0.02f, 0.02f}, {0.004f, 0.006f}};
  const Shape shapes[] = {{0.1f, 0.5f}, {0.2f, 0.1f}, {0.06f, 0.9f}};
  const float offsets[] = {-0.6f, -0.1f, 0.3f};  // in FWHM
  const char* name[3] = {"2theta0", "S_L", "D_L"};
  double worst[3] = {0, 0, 0};
  int n = 0;
  for (float t0 : positions)
    for (const auto& sd : pairs)
      for (const Shape& sh : shapes) {
        const float S = sd[0], D = sd[1];
        // Central differences of the double-precision quadrature with the
        // rule prof_val chose; of two steps the one that agrees better (a
        // step that carries a node across the cut-off gives a jump).
        auto slope = [&](int q, float tt, int rule) {
          const double scale = q == 0 ? sh.fw : std::min(S, D);
          auto at = [&](double d) {
            return profile_double(sh.eta, sh.fw, S + (q == 1 ? d : 0.0), D + (q == 2 ? d : 0.0), tt,
                                  t0 + (q == 0 ? d : 0.0), rule);
          };
          const double h1 = 1e-6 * scale, h2 = 3e-6 * scale;
          return std::array<double, 2>{(at(h1) - at(-h1)) / (2.0 * h1), (at(h2) - at(-h2)) / (2.0 * h2)};
        };
        std::array<double, 2> fd[3][3];
        double big[3] = {0, 0, 0};
        PV got[3];
        for (int i = 0; i < 3; ++i) {
          const float tt = t0 + offsets[i] * sh.fw;
          got[i] = pv(sh.eta, sh.fw, S, D, tt, t0);
          const int rule = F::prof_cache.ngt;
          // The double-precision quadrature is the profile prof_val computes.
          EXPECT_NEAR(got[i].v, profile_double(sh.eta, sh.fw, S, D, tt, t0, rule), 2e-3 * (0.94 / sh.fw))
              << t0 << " " << S << " " << D;
          for (int q = 0; q < 3; ++q) {
            fd[i][q] = slope(q, tt, rule);
            big[q] = std::max(big[q], std::fabs(fd[i][q][0]));
          }
        }
        for (int i = 0; i < 3; ++i) {
          const double a[3] = {got[i].dt, got[i].ds, got[i].dd};
          for (int q = 0; q < 3; ++q) {
            const double rel =
                std::min(std::fabs(a[q] - fd[i][q][0]), std::fabs(a[q] - fd[i][q][1])) / big[q];
            worst[q] = std::max(worst[q], rel);
            EXPECT_LE(rel, 0.01) << name[q] << " at 2theta0 " << t0 << " S " << S << " D " << D << " FWHM "
                                 << sh.fw << " eta " << sh.eta << " offset " << offsets[i] << ": " << a[q]
                                 << " against " << fd[i][q][0] << " " << fd[i][q][1];
          }
          ++n;
        }
      }
  EXPECT_EQ(n, 216);
  RecordProperty("worst_2theta0", sci(worst[0]));
  RecordProperty("worst_S_L", sci(worst[1]));
  RecordProperty("worst_D_L", sci(worst[2]));
}

// The value itself is a smooth function of the asymmetry ratios: stepping
// S_L by small amounts moves it by what its derivative predicts, with no
// plateaus and jumps (a fit by finite differences would see a staircase).
TEST(FingerProfile, ValueHasNoStepsInTheRatios) {
  ensure_tables();
  const float t0 = 80.0f, fw = 0.02f, tt = 79.99f;
  for (int q = 1; q <= 2; ++q) {
    const float base = q == 1 ? 0.0018f : 0.0036f;
    const float fixed = q == 1 ? 0.004f : 0.002f;
    double worst = 0.0;
    for (int i = 0; i < 20; ++i) {
      const float a = base + 2e-5f * i, b = base + 2e-5f * (i + 1);
      const PV pa = q == 1 ? pv(0.5f, fw, a, fixed, tt, t0) : pv(0.5f, fw, fixed, a, tt, t0);
      const PV pb = q == 1 ? pv(0.5f, fw, b, fixed, tt, t0) : pv(0.5f, fw, fixed, b, tt, t0);
      const double predicted = 0.5 * ((q == 1 ? pa.ds + pb.ds : pa.dd + pb.dd)) * (double(b) - double(a));
      const double rel = std::fabs((pb.v - pa.v) - predicted) / std::fabs(predicted);
      worst = std::max(worst, rel);
      EXPECT_LE(rel, 0.05) << (q == 1 ? "S_L " : "D_L ") << a << " -> " << b << ": " << pa.v << " -> " << pb.v
                           << ", derivative predicts " << predicted;
    }
    RecordProperty(q == 1 ? "worst_step_S_L" : "worst_step_D_L", sci(worst));
  }
}

// Central differences of prof_val's own (single-precision) value agree with
// its analytic derivatives by S_L and D_L within 1 % of the largest
// derivative over the peak, on the table of 216 peak points above.
TEST(FingerProfile, OwnValueDifferencesMatchDerivatives) {
  ensure_tables();
  const float positions[] = {20.0f, 45.0f, 70.0f, 110.0f, 130.0f, 150.0f};
  const float pairs[][2] = {{0.01f, 0.02f}, {0.03f, 0.01f}, {0.02f, 0.02f}, {0.004f, 0.006f}};
  const float shapes[][2] = {{0.1f, 0.5f}, {0.2f, 0.1f}, {0.06f, 0.9f}};
  const float offsets[] = {-0.6f, -0.1f, 0.3f};
  int n = 0, bad = 0;
  double worst[2] = {0, 0};
  for (float t0 : positions)
    for (const auto& sd : pairs)
      for (const auto& sh : shapes) {
        const float S = sd[0], D = sd[1], fw = sh[0], eta = sh[1];
        double fd[3][2][2], an[3][2], big[2] = {0, 0};
        for (int i = 0; i < 3; ++i) {
          const float tt = t0 + offsets[i] * fw;
          const PV p = pv(eta, fw, S, D, tt, t0);
          an[i][0] = p.ds;
          an[i][1] = p.dd;
          for (int q = 0; q < 2; ++q)
            for (int k = 0; k < 2; ++k) {
              // Two steps; the one that agrees better counts (a step that
              // carries a node across the divergence cut-off gives a jump).
              const float h = (k == 0 ? 1e-3f : 3e-3f) * std::min(S, D);
              const PV up = q == 0 ? pv(eta, fw, S + h, D, tt, t0) : pv(eta, fw, S, D + h, tt, t0);
              const PV dn = q == 0 ? pv(eta, fw, S - h, D, tt, t0) : pv(eta, fw, S, D - h, tt, t0);
              const double hu = q == 0 ? double(S + h) - double(S - h) : double(D + h) - double(D - h);
              fd[i][q][k] = (double(up.v) - double(dn.v)) / hu;
              if (k == 0) big[q] = std::max(big[q], std::fabs(fd[i][q][0]));
            }
        }
        for (int i = 0; i < 3; ++i, ++n)
          for (int q = 0; q < 2; ++q) {
            const double rel =
                std::min(std::fabs(an[i][q] - fd[i][q][0]), std::fabs(an[i][q] - fd[i][q][1])) / big[q];
            worst[q] = std::max(worst[q], rel);
            if (rel > 0.01) ++bad;
            EXPECT_LE(rel, 0.01) << (q == 0 ? "S_L" : "D_L") << " at 2theta0 " << t0 << " S " << S << " D " << D
                                 << " FWHM " << fw << " eta " << eta << " offset " << offsets[i] << ": "
                                 << an[i][q] << " against " << fd[i][q][0] << " " << fd[i][q][1];
          }
      }
  EXPECT_EQ(n, 216);
  RecordProperty("worst_own_S_L", sci(worst[0]));
  RecordProperty("worst_own_D_L", sci(worst[1]));
  RecordProperty("points_off", bad);
}

// D_L below 0.0002 without the sum-and-difference switch: S and D are
// formed from (sum, difference), and the derivatives are returned for the
// caller's S_L and D_L also when D_L is not below 1E-6.
TEST(FingerProfile, SmallDetectorRatioDerivativesAreTheCallers) {
  ensure_tables();
  const float t0 = 40.0f, fw = 0.1f, eta = 0.5f;
  for (float D : {0.00015f, 0.00005f}) {
    for (float off : {-0.05f, 0.02f}) {
      const float S = 0.02f, tt = t0 + off;
      const PV r = pv(eta, fw, S, D, tt, t0);
      const int rule = F::prof_cache.ngt;
      const double h = 1e-7;
      const double ds = (profile_double(eta, fw, S + h, D, tt, t0, rule) - profile_double(eta, fw, S - h, D, tt, t0, rule)) / (2 * h);
      const double dd = (profile_double(eta, fw, S, D + h, tt, t0, rule) - profile_double(eta, fw, S, D - h, tt, t0, rule)) / (2 * h);
      EXPECT_NEAR(r.ds, ds, 0.01 * std::fabs(ds)) << D << " " << off;
      EXPECT_NEAR(r.dd, dd, 0.01 * std::fabs(ds)) << D << " " << off;
    }
  }
}

TEST(FingerProfile, ProfileIntegratesToUnitArea) {
  ensure_tables();
  for (float t0 : {20.0f, 75.0f, 150.0f}) {
    const float fw = 0.1f, eta = 0.5f, R = 15.0f;
    const int n = 60000;
    std::vector<float> x(n + 1), y(n + 1);
    for (int i = 0; i <= n; ++i) x[i] = t0 - R + 2.0f * R * i / n;
    F::calc_pseudo_voigt(x, y, t0, eta, fw, 0.02f, 0.01f);
    double s = 0;
    for (int i = 0; i <= n; ++i) s += (i == 0 || i == n ? 0.5 : 1.0) * y[i];
    s *= 2.0 * R / n;
    const double tail = eta * (1.0 - 2.0 / M_PI * std::atan(2.0 * R / fw));  // Lorentzian outside the window
    EXPECT_NEAR(s + tail, 1.0, 3e-3) << t0;
  }
}

TEST(FingerProfile, RuleChoiceAndCache) {
  ensure_tables();
  (void)pv(0.5f, 0.1f, 0.02f, 0.01f, 30.0f, 30.0f);
  const F::Prof_Cache c1 = F::prof_cache;
  EXPECT_EQ(c1.twoth0, 30.0f);
  EXPECT_EQ(c1.S, 0.02f);
  const int k = static_cast<int>((30.0f - c1.twophimin) * 1000.0f);
  int expect = 1000;
  for (int i = 0; i < 13; ++i)
    if (k <= F::nterms[i]) {
      expect = F::nterms[i];
      break;
    }
  EXPECT_EQ(c1.ngt, expect);
  // Large ratios at low angle reach the 1000-point rule; tiny ones the 6-point rule.
  (void)pv(0.5f, 0.1f, 0.1f, 0.08f, 20.0f, 20.0f);
  EXPECT_EQ(F::prof_cache.ngt, 1000);
  (void)pv(0.5f, 0.1f, 0.0003f, 0.00025f, 40.0f, 40.0f);
  EXPECT_EQ(F::prof_cache.ngt, 6);
  // Switching peaks and back gives the same numbers as the first time.
  const PV a1 = pv(0.5f, 0.1f, 0.02f, 0.01f, 30.03f, 30.0f);
  (void)pv(0.5f, 0.1f, 0.03f, 0.01f, 45.0f, 45.0f);
  const PV a2 = pv(0.5f, 0.1f, 0.02f, 0.01f, 30.03f, 30.0f);
  EXPECT_EQ(a1.v, a2.v);
  EXPECT_EQ(a1.ds, a2.ds);
  EXPECT_EQ(a1.dd, a2.dd);
  // D_L below 0.0002 without the sum-and-difference form: S, D from (sum, difference).
  (void)pv(0.5f, 0.1f, 0.02f, 0.0001f, 50.0f, 50.0f);
  EXPECT_FLOAT_EQ(F::prof_cache.S, 0.5f * (0.02f - 0.0001f));
  EXPECT_FLOAT_EQ(F::prof_cache.D, 0.5f * (0.02f + 0.0001f));
}

// ---------------------------------------------------------------- TOF

TEST(TofSpecial, ErfcAgainstReference) {
  double worst_d = 0, worst_f = 0;
  for (const auto& r : fixture("erfc")) {
    const double x = std::stod(r[0]), ref = std::stod(r[1]);
    const double d = T::derfcc(x);
    worst_d = std::max(worst_d, std::fabs(d - ref) / ref);
    EXPECT_NEAR(d, ref, 1.2e-7 * ref) << x;
    if (x > 8.5) continue;  // single-precision erfc turns subnormal beyond
    const float f = T::erfcc(static_cast<float>(x));
    worst_f = std::max(worst_f, std::fabs(f - ref) / ref);
    // The rounding of x^2 to single precision costs about x^2 * 6E-8 relative.
    EXPECT_NEAR(f, ref, (2e-7 + 1.5e-7 * x * x) * ref) << x;
    if (x > 0) {
      EXPECT_EQ(T::derfcc(-x), 2.0 - T::derfcc(x));
    }
  }
  RecordProperty("erfc_double_rel", sci(worst_d));
  RecordProperty("erfc_float_rel", sci(worst_f));
  EXPECT_DOUBLE_EQ(T::derfccp(0.5), -1.128379167096 * std::exp(-0.25));
  EXPECT_FLOAT_EQ(T::erfccp(0.5f), -1.1283792f * std::exp(-0.25f));
}

TEST(TofSpecial, ExpE1AgainstReference) {
  EXPECT_EQ(T::expi_e1({0.0, 0.0}), std::complex<double>(1e300, 0.0));
  double worst_near = 0, worst_far = 0;
  for (const auto& r : fixture("e1")) {
    const std::complex<double> z(std::stod(r[0]), std::stod(r[1]));
    const std::complex<double> ref(std::stod(r[2]), std::stod(r[3]));
    const std::complex<double> f = T::expi_e1(z);
    // The power series loses digits to cancellation as |z| nears 10 (about
    // 1E-8 relative there); elsewhere the agreement is near 1E-12.
    const bool near10 = std::abs(z) > 7.0 && std::abs(z) <= 10.0;
    const double tol = near10 ? 1e-7 : 1e-9;
    const double rel = std::abs(f - ref) / std::abs(ref);
    (near10 ? worst_near : worst_far) = std::max(near10 ? worst_near : worst_far, rel);
    EXPECT_LE(rel, tol) << z;
  }
  RecordProperty("e1_rel_near_10", sci(worst_near));
  RecordProperty("e1_rel_elsewhere", sci(worst_far));
}

TEST(TofSpecial, OverflowSafeProducts) {
  // A peak far on the rising side of a sharp exponential: u ~ 1000 with a
  // tiny erfc; the value stays finite and matches the asymptotic form.
  float v;
  T::tof_jorgensen(-10.0f, 0.5f, 0.05f, 4000.0f, v);  // u = 0.5*0.5*(2000-20) = 495
  EXPECT_TRUE(std::isfinite(v));
  T::tof_jorgensen(10.0f, 1.0f, 0.05f, 2000.0f, v);  // u = 1010: split into 3 factors
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(v, 0.0f);
}

namespace {
struct TofCase {
  float dt, a, b, h, eta;
};
const TofCase tof_cases[] = {{-30.0f, 0.2f, 0.03f, 20.0f, 0.3f}, {0.0f, 0.2f, 0.03f, 20.0f, 0.3f},
                             {15.0f, 0.1f, 0.05f, 12.0f, 0.6f},  {60.0f, 0.15f, 0.02f, 25.0f, 0.5f},
                             {-8.0f, 0.3f, 0.04f, 10.0f, 0.1f}};

template <typename Fn>
double cdiff(Fn f, double x, double h) {
  return (f(x + h) - f(x - h)) / (2.0 * h);
}
}  // namespace

TEST(TofProfiles, JorgensenDerivativesAndArea) {
  for (const auto& c : tof_cases) {
    const float s2 = 0.18033688f * c.h * c.h;
    float v;
    T::TOF_DERIVATIVES_TYPE d;
    T::tof_jorgensen(c.dt, c.a, c.b, s2, v, &d);
    auto val = [&](float dt, float a, float b, float s) {
      float r;
      T::tof_jorgensen(dt, a, b, s, r);
      return static_cast<double>(r);
    };
    const double sc = std::fabs(v) + 1e-4;
    EXPECT_NEAR(d.dt, cdiff([&](double x) { return val(x, c.a, c.b, s2); }, c.dt, 0.05), 2e-3 * sc);
    EXPECT_NEAR(d.alfa, cdiff([&](double x) { return val(c.dt, x, c.b, s2); }, c.a, 1e-3 * c.a), 1e-2 * sc / c.a);
    EXPECT_NEAR(d.beta, cdiff([&](double x) { return val(c.dt, c.a, x, s2); }, c.b, 1e-3 * c.b), 1e-2 * sc / c.b);
    EXPECT_NEAR(d.sigma, cdiff([&](double x) { return val(c.dt, c.a, c.b, x); }, s2, 1e-3 * s2), 1e-2 * sc / s2);
    EXPECT_NEAR(d.gamma, 2.0 * d.sigma * std::sqrt(0.18033688 * s2), 1e-6 * std::fabs(d.gamma) + 1e-12);
    EXPECT_EQ(d.eta, 0.0f);  // not filled
  }
  // Below 1E-30 every filled field is 0.
  float v;
  T::TOF_DERIVATIVES_TYPE d;
  d.eta = 7.0f;
  T::tof_jorgensen(-5000.0f, 0.2f, 0.03f, 50.0f, v, &d);
  EXPECT_LE(v, 1e-30f);
  EXPECT_EQ(d.alfa, 0.0f);
  EXPECT_EQ(d.dt, 0.0f);
  EXPECT_EQ(d.gamma, 0.0f);
  EXPECT_EQ(d.eta, 7.0f);
  // Unit area.
  double s = 0;
  for (int i = -20000; i <= 40000; ++i) {
    T::tof_jorgensen(0.05f * i, 0.2f, 0.03f, 72.0f, v);
    s += v * 0.05;
  }
  EXPECT_NEAR(s, 1.0, 1e-4);
}

// Far on the slow side of a sharp rise (alpha^2 sigma^2 large) erfc of the
// alpha term underflows while exp(u) erfc(y) is of order 1/y: the value,
// its derivatives and the unit area must keep that term.
TEST(TofProfiles, JorgensenKeepsTheAlphaTermWhereErfcUnderflows) {
  const auto rows = fixture("jorg", "tof_tail_fixtures.txt");
  ASSERT_EQ(rows.size(), 11u);
  for (const auto& r : rows) {
    const float dt = std::stof(r[0]), a = std::stof(r[1]), b = std::stof(r[2]), s2 = std::stof(r[3]);
    const double ref = std::stod(r[4]);
    float v;
    T::TOF_DERIVATIVES_TYPE d;
    T::tof_jorgensen(dt, a, b, s2, v, &d);
    EXPECT_NEAR(v, ref, 1e-6 * ref) << dt << " " << a << " " << b << " " << s2;
    const double got[4] = {d.dt, d.alfa, d.beta, d.sigma};
    const double scale[4] = {std::sqrt(s2), a, b, s2};
    for (int k = 0; k < 4; ++k) {
      const double dref = std::stod(r[5 + k]);
      // Where the terms of a derivative cancel to parts in 1E3 of each, the
      // 1E-7 error of erfc leaves some 1E-4 of the result.
      EXPECT_NEAR(got[k], dref, 1e-4 * std::fabs(dref) + 1e-5 * ref / scale[k])
          << "field " << k << " at " << dt << " " << a << " " << b << " " << s2;
    }
    // The pseudo-Voigt form without its Lorentzian part is the same shape.
    T::tof_lorentzian_on = false;
    float w;
    T::tof_jorgensen_vondreele(dt, a, b, static_cast<float>(std::sqrt(s2 / 0.18033688011112042)), 0.4f, w);
    EXPECT_NEAR(w, ref, 1e-5 * ref) << dt << " " << s2;
  }
  float v;
  T::tof_jorgensen(0.0f, 2.0f, 0.5f, 400.0f, v);
  EXPECT_NEAR(v, 0.0197896f, 1e-7f);
  for (bool lor : {false, true}) {
    T::tof_lorentzian_on = lor;
    double s = 0, sv = 0;
    for (int i = -4000; i <= 4000; ++i) {
      T::tof_jorgensen(0.25f * i, 2.0f, 0.5f, 2500.0f, v);
      s += v * 0.25;
      float w;
      T::tof_jorgensen_vondreele(0.25f * i, 2.0f, 0.5f, 117.741f, 0.0f, w);  // sigma^2 = 2500
      sv += w * 0.25;
    }
    EXPECT_NEAR(s, 1.0, 1e-5);
    EXPECT_NEAR(sv, 1.0, 1e-4) << lor;
  }
  T::tof_lorentzian_on = false;
}

TEST(TofProfiles, VonDreeleDerivativesAndArea) {
  for (bool lor : {false, true}) {
    T::tof_lorentzian_on = lor;
    for (const auto& c : tof_cases) {
      float v;
      T::TOF_DERIVATIVES_TYPE d;
      T::tof_jorgensen_vondreele(c.dt, c.a, c.b, c.h, c.eta, v, &d);
      auto val = [&](float dt, float a, float b, float h, float e) {
        float r;
        T::tof_jorgensen_vondreele(dt, a, b, h, e, r);
        return static_cast<double>(r);
      };
      const double sc = std::fabs(v) + 1e-4;
      EXPECT_NEAR(d.dt, cdiff([&](double x) { return val(x, c.a, c.b, c.h, c.eta); }, c.dt, 0.05), 2e-3 * sc);
      EXPECT_NEAR(d.alfa, cdiff([&](double x) { return val(c.dt, x, c.b, c.h, c.eta); }, c.a, 1e-3 * c.a),
                  1e-2 * sc / c.a);
      EXPECT_NEAR(d.beta, cdiff([&](double x) { return val(c.dt, c.a, x, c.h, c.eta); }, c.b, 1e-3 * c.b),
                  1e-2 * sc / c.b);
      EXPECT_NEAR(d.gamma, cdiff([&](double x) { return val(c.dt, c.a, c.b, x, c.eta); }, c.h, 1e-3 * c.h),
                  1e-2 * sc / c.h);
      EXPECT_NEAR(d.eta, cdiff([&](double x) { return val(c.dt, c.a, c.b, c.h, x); }, c.eta, 0.01), 1e-3 * sc);
      EXPECT_NEAR(d.sigma, d.gamma / (0.36067376 * c.h), 1e-5 * std::fabs(d.sigma) + 1e-12);
      if (!lor) {
        float g;
        T::tof_jorgensen(c.dt, c.a, c.b, static_cast<float>(0.18033688011112042 * c.h * c.h), g);
        EXPECT_FLOAT_EQ(v, g);
        EXPECT_EQ(d.eta, 0.0f);
        EXPECT_EQ(val(c.dt, c.a, c.b, c.h, 0.9f), v);  // independent of eta
      }
    }
    // Area: Gaussian part 1; the Lorentzian part 1 less its far tails.
    double s = 0;
    const float step = 0.1f;
    for (int i = -100000; i <= 100000; ++i) {
      float v;
      T::tof_jorgensen_vondreele(step * i, 0.2f, 0.03f, 20.0f, 0.5f, v);
      s += v * step;
    }
    const double tail = lor ? 0.5 * (1.0 - 2.0 / M_PI * std::atan(2.0 * 10000.0 / 20.0)) : 0.0;
    EXPECT_NEAR(s + tail, 1.0, 2e-3) << lor;
  }
  T::tof_lorentzian_on = false;
}

TEST(TofProfiles, IkedaCarpenterDerivativesAndArea) {
  for (bool lor : {false, true}) {
    T::tof_lorentzian_on = lor;
    const float l1 = 1.2f, l2 = 1.0f;
    for (const auto& c : tof_cases) {
      const float kap = 30.0f;
      float v;
      T::TOF_DERIVATIVES_TYPE d;
      T::tof_ikeda_carpenter(c.dt, l1, c.a, c.b, c.h, c.eta, kap, l2, v, &d);
      auto val = [&](float dt, float a, float b, float h, float e, float k) {
        float r;
        T::tof_ikeda_carpenter(dt, l1, a, b, h, e, k, l2, r);
        return static_cast<double>(r);
      };
      const double sc = std::fabs(v) + 1e-4;
      EXPECT_NEAR(d.dt, cdiff([&](double x) { return val(x, c.a, c.b, c.h, c.eta, kap); }, c.dt, 0.05), 3e-3 * sc);
      EXPECT_NEAR(d.alfa, cdiff([&](double x) { return val(c.dt, x, c.b, c.h, c.eta, kap); }, c.a, 1e-3 * c.a),
                  1e-2 * sc / c.a);
      EXPECT_NEAR(d.beta, cdiff([&](double x) { return val(c.dt, c.a, x, c.h, c.eta, kap); }, c.b, 1e-3 * c.b),
                  1e-2 * sc / c.b);
      EXPECT_NEAR(d.gamma, cdiff([&](double x) { return val(c.dt, c.a, c.b, x, c.eta, kap); }, c.h, 1e-3 * c.h),
                  1e-2 * sc / c.h);
      EXPECT_NEAR(d.eta, cdiff([&](double x) { return val(c.dt, c.a, c.b, c.h, x, kap); }, c.eta, 0.01), 1e-3 * sc);
      EXPECT_NEAR(d.kappa, cdiff([&](double x) { return val(c.dt, c.a, c.b, c.h, c.eta, x); }, kap, 0.05),
                  1e-2 * sc / kap);
      EXPECT_NEAR(d.sigma, d.gamma / (0.36067376 * c.h), 1e-5 * std::fabs(d.sigma) + 1e-12);
    }
    double s = 0;
    for (int i = -50000; i <= 150000; ++i) {
      float v;
      T::tof_ikeda_carpenter(0.1f * i, l1, 0.2f, 0.03f, 20.0f, 0.5f, 30.0f, l2, v);
      s += v * 0.1;
    }
    RecordProperty(lor ? "ic_area_lor" : "ic_area", std::to_string(s));
    const double tail = lor ? 0.5 * (1.0 - 2.0 / M_PI * std::atan(2.0 * 5000.0 / 20.0)) : 0.0;
    EXPECT_NEAR(s + tail, 1.0, 5e-3) << lor;
  }
  T::tof_lorentzian_on = false;
}
