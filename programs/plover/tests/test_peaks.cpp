// Peak shapes against their definitions (values and areas from scipy, see
// tools/make_plover_oracles.py) and their derivative forms against central
// differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plover_peaks.h"

using namespace plover::peak_shapes;

namespace {

using Value = float (*)(float, std::span<const float>);
using Der = void (*)(float, std::span<const float>, float&, std::span<float>);

// Pairs the two forms of one peak, so that a test can take both from a name alone.
struct Shape {
  Value value;
  // Takes x, the parameters, the value to fill and a span of derivatives: slot 0 is d/dx, slot k
  // is d/dpar(k). A call through this pointer must pass the span, since default arguments do not
  // survive in a function pointer.
  Der der;
};

// Built on the first call and shared by the tests. The keys must be spelled as in the fixture and
// the case lists, because at() throws on an unknown name.
const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> m = {
      {"Back_To_Back", {Peak_Back_To_Back, Peak_Back_To_Back_Der}},
      {"Exponential", {Peak_Exponential, Peak_Exponential_Der}},
      {"Gaussian", {Peak_Gaussian, Peak_Gaussian_Der}},
      {"Hat", {Peak_Hat, Peak_Hat_Der}},
      {"Ikeda_Carpenter", {Peak_Ikeda_Carpenter, Peak_Ikeda_Carpenter_Der}},
      {"Lorentzian", {Peak_Lorentzian, Peak_Lorentzian_Der}},
      {"Pseudo_Voigt", {Peak_Pseudo_Voigt, Peak_Pseudo_Voigt_Der}},
      {"Split_Pseudo_Voigt", {Peak_Split_Pseudo_Voigt, Peak_Split_Pseudo_Voigt_Der}},
      {"TCH_Pseudo_Voigt", {Peak_TCH_Pseudo_Voigt, Peak_TCH_Pseudo_Voigt_Der}},
  };
  return m;
}

// A "shape" line sets the name and parameters, which stay in force for the x and value lines after
// it until the next "shape" line.
TEST(PeakShapes, ValuesMatchTheDefinitionsAndEachHasUnitArea) {
  std::ifstream in(std::string(PLOVER_TEST_DATA) + "/peak_oracle.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line, name;
  std::vector<float> par;
  int shapes_seen = 0, values_seen = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string w;
    s >> w;
    if (w == "shape") {
      int n = 0;
      double area = 0;
      s >> name >> n;
      par.assign(static_cast<std::size_t>(n), 0.0f);
      for (float& p : par) s >> p;
      s >> area;
      // This checks the fixture's own area; the code's area is summed in the next test.
      EXPECT_NEAR(area, 1.0, 1e-7) << name;
      ++shapes_seen;
      continue;
    }
    const float x = std::stof(w);
    double expect = 0;
    s >> expect;
    const float got = shapes().at(name).value(x, par);
    // The relative part scales with the value (0.5 allows 1.1e-6 in all); the 1e-7 keeps the check
    // usable where the expected value is 0 or tiny.
    EXPECT_NEAR(got, expect, 2e-6 * std::abs(expect) + 1e-7) << name << " at " << x;
    ++values_seen;
  }
  // Without these counts a fixture cut short would pass, as the loop simply ends early.
  EXPECT_EQ(shapes_seen, 9);
  EXPECT_EQ(values_seen, 72);
}

// Our own numerical area of each shape agrees (a second route to the same
// normalisation, on the code itself rather than on the definitions).
TEST(PeakShapes, NumericalAreaOfTheCodeIsOne) {
  // The pure Lorentzian is left out and the mixing parameters are 0 because its tails are too long
  // for this range: at a width of 0.6, about 0.0032 of the area lies beyond +-60, more than the
  // 2e-3 allowed.
  const std::vector<std::pair<std::string, std::vector<float>>> cases = {
      {"Back_To_Back", {0.8f, 1.6f}},        {"Exponential", {1.3f}},
      {"Gaussian", {0.7f}},                  {"Hat", {0.9f}},
      {"Ikeda_Carpenter", {2.0f, 0.5f, 0.3f}}, {"Pseudo_Voigt", {0.5f, 0.0f}},
      {"Split_Pseudo_Voigt", {0.4f, 0.9f, 0.0f, 0.0f}}, {"TCH_Pseudo_Voigt", {0.3f, 0.0f}},
  };
  for (const auto& [name, par] : cases) {
    double sum = 0.0;
    const double h = 1e-4;
    // Midpoint sum over about 1.2 million cells. x runs in double and is narrowed only for the
    // call, as steps of 1e-4 added up in single precision would drift. A jump inside a cell costs
    // at most its height times h, 1.3e-4 for the exponential.
    for (double x = -60.0; x < 60.0; x += h) sum += shapes().at(name).value(static_cast<float>(x + 0.5 * h), par) * h;
    EXPECT_NEAR(sum, 1.0, 2e-3) << name;
  }
}

TEST(PeakShapes, DerivativeFormsMatchCentralDifferences) {
  struct Case {
    std::string name;
    std::vector<float> par;
    std::vector<float> xs;
  };
  // The points keep more than a step away from 0 and from the hat's edges at +-0.45, where a
  // difference taken across a jump or kink would not be the derivative. No parameter may be 0,
  // since the step is scaled by it.
  const std::vector<Case> cases = {
      {"Back_To_Back", {0.8f, 1.6f}, {-1.3f, -0.2f, 0.3f, 1.1f}},
      {"Exponential", {1.3f}, {0.2f, 1.5f}},
      {"Gaussian", {0.7f}, {-0.6f, 0.05f, 0.4f}},
      {"Hat", {0.9f}, {-0.3f, 0.2f, 0.6f}},
      {"Ikeda_Carpenter", {2.0f, 0.5f, 0.3f}, {0.3f, 1.2f, 3.0f}},
      {"Lorentzian", {0.6f}, {-0.7f, 0.1f, 0.5f}},
      {"Pseudo_Voigt", {0.5f, 0.4f}, {-0.6f, 0.1f, 0.35f}},
      {"Split_Pseudo_Voigt", {0.4f, 0.9f, 0.2f, 0.7f}, {-0.5f, -0.1f, 0.2f, 0.8f}},
      {"TCH_Pseudo_Voigt", {0.3f, 0.2f}, {-0.4f, 0.05f, 0.3f}},
  };
  for (const Case& c : cases) {
    const Shape& s = shapes().at(c.name);
    const std::size_t n = c.par.size();
    for (float x : c.xs) {
      float v = 0.0f;
      // A slot the derivative form leaves unwritten stays at -99 and fails the comparison.
      std::vector<float> d(n + 1, -99.0f);
      s.der(x, c.par, v, d);
      EXPECT_FLOAT_EQ(v, s.value(x, c.par)) << c.name;
      // d/dx, then d/dpar(k).
      for (std::size_t k = 0; k <= n; ++k) {
        std::vector<float> pp = c.par, pm = c.par;
        float xp = x, xm = x;
        // The step follows the parameter's size: 0.7 gives h = 0.0014, while x takes 0.002
        // whatever its value.
        const float base = k == 0 ? 1.0f : std::abs(c.par[k - 1]);
        const float h = 2e-3f * base;
        if (k == 0) {
          xp += h;
          xm -= h;
        } else {
          pp[k - 1] += h;
          pm[k - 1] -= h;
        }
        const double fd = (static_cast<double>(s.value(xp, pp)) - s.value(xm, pm)) / (2.0 * h);
        // The share of |v| covers single-precision rounding, which the division by 2h magnifies
        // even where the slope is near 0. The printed dpar index counts from 1, so dpar(1) is
        // d/dx.
        EXPECT_NEAR(d[k], fd, 2e-3 * std::abs(fd) + 2e-3 * std::abs(v) + 1e-5)
            << c.name << " x=" << x << " dpar(" << k + 1 << ")";
      }
    }
  }
}

TEST(PeakShapes, EdgesOfTheShapes) {
  const float h[1] = {0.9f};
  // The parameter is the full width, so 0.9 ends at +-0.45; both ends belong to the hat.
  EXPECT_FLOAT_EQ(Peak_Hat(0.45f, h), 1.0f / 0.9f);
  EXPECT_FLOAT_EQ(Peak_Hat(-0.45f, h), 1.0f / 0.9f);
  EXPECT_EQ(Peak_Hat(0.4501f, h), 0.0f);
  const float a[1] = {1.3f};
  EXPECT_FLOAT_EQ(Peak_Exponential(0.0f, a), 1.3f);
  const float ic[3] = {2.0f, 0.5f, 0.3f};
  EXPECT_EQ(Peak_Ikeda_Carpenter(0.0f, ic), 0.0f);
  // x = 0 is on the right-hand side of the split shapes.
  const float b2b[2] = {0.8f, 1.6f};
  float v = 0, d[3] = {};
  Peak_Back_To_Back_Der(0.0f, b2b, v, d);
  // The right-hand side falls with the second parameter, hence a slope of -1.6 times the value.
  EXPECT_FLOAT_EQ(d[0], -1.6f * v);
  // Pseudo-Voigt limits.
  for (float x : {-0.3f, 0.0f, 0.2f}) {
    // The second parameter is the Lorentzian share: 0 leaves the Gaussian, 1 the Lorentzian, both
    // of the same width.
    const float g[2] = {0.5f, 0.0f}, l[2] = {0.5f, 1.0f}, w[1] = {0.5f};
    EXPECT_FLOAT_EQ(Peak_Pseudo_Voigt(x, g), Peak_Gaussian(x, w));
    EXPECT_FLOAT_EQ(Peak_Pseudo_Voigt(x, l), Peak_Lorentzian(x, w));
  }
  // A derivative form without dpar gives the value alone.
  float only = 0.0f;
  const float pv[2] = {0.5f, 0.4f};
  Peak_Pseudo_Voigt_Der(0.1f, pv, only);
  EXPECT_FLOAT_EQ(only, Peak_Pseudo_Voigt(0.1f, pv));
}

// The values of one peak over a run of points are, bit for bit, the
// pseudo-Voigt of its definition at every point, the far tails (where the
// Gaussian is below the smallest single-precision number) included.
TEST(PeakShapes, PseudoVoigtOverPointsIsThePointValueBitForBit) {
  std::vector<float> x;
  for (int i = 0; i <= 2000; ++i) x.push_back(30.0f + static_cast<float>(i) * 0.01f);
  std::vector<float> v(x.size());
  for (float H : {0.05f, 0.1234f, 0.7f, 2.5f})
    for (float eta : {1.0e-6f, 0.3f, 0.97f, 1.0f}) {
      const float centre = 40.0137f;
      Pseudo_Voigt_Values(x, centre, H, eta, v);
      for (std::size_t k = 0; k < x.size(); ++k) {
        const float d = x[k] - centre;
        // The order of operations matters here: single-precision arithmetic is not associative, so
        // an equivalent regrouping, here or in the library, can change the last bit and fail the
        // exact comparison.
        const float g = cG / H * std::exp(-(a_G / (H * H)) * d * d);
        const float l = (cL / H) / (1.0f + 4.0f * d * d / (H * H));
        ASSERT_EQ(v[k], (1.0f - eta) * g + eta * l) << "H " << H << " eta " << eta << " x " << x[k];
        const float par[2] = {H, eta};
        ASSERT_EQ(v[k], Peak_Pseudo_Voigt(d, par)) << "H " << H << " eta " << eta << " x " << x[k];
      }
    }
  for (float H : {0.0f, -0.1f}) {
    // Filled with 1 so that the zeros must come from the call, at every point.
    std::fill(v.begin(), v.end(), 1.0f);
    Pseudo_Voigt_Values(x, 40.0f, H, 0.5f, v);
    for (float e : v) ASSERT_EQ(e, 0.0f) << H;
  }
}

TEST(PeakShapes, TchWithoutLorentzianWidthIsGaussian) {
  float H = 0, eta = 0;
  TCH_Fwhm_Eta(0.37f, 0.0f, H, eta);
  EXPECT_FLOAT_EQ(H, 0.37f);
  // The share has a floor of 1e-6 instead of 0, which is also the first eta of the bit-for-bit
  // test above.
  EXPECT_EQ(eta, 1.0e-6f);
  TCH_Fwhm_Eta(0.0f, 0.0f, H, eta);
  EXPECT_EQ(H, 0.0f);
  EXPECT_EQ(eta, 1.0e-6f);
}

// Widths that are not positive and zero denominators give 0, never a
// division by zero.
TEST(PeakShapes, DegenerateParametersGiveZero) {
  // Besides widths of 0 or below, the back-to-back pair sums to 0 (1 and -1) and the first two
  // Ikeda-Carpenter parameters are equal, so their difference is 0.
  const std::vector<std::pair<std::string, std::vector<float>>> cases = {
      {"Gaussian", {0.0f}},          {"Lorentzian", {-1.0f}},         {"Hat", {0.0f}},
      {"Pseudo_Voigt", {0.0f, 0.5f}}, {"Split_Pseudo_Voigt", {0.0f, 0.5f, 0.1f, 0.1f}},
      {"Back_To_Back", {1.0f, -1.0f}}, {"Ikeda_Carpenter", {1.0f, 1.0f, 0.5f}}, {"TCH_Pseudo_Voigt", {0.0f, 0.0f}},
  };
  for (const auto& [name, par] : cases) {
    for (float x : {-0.2f, 0.0f, 0.3f}) {
      // Value and derivatives start at 1, so an early return that leaves one of them unset fails.
      float v = 1.0f;
      std::vector<float> d(par.size() + 1, 1.0f);
      shapes().at(name).der(x, par, v, d);
      EXPECT_EQ(v, 0.0f) << name;
      for (float e : d) EXPECT_EQ(e, 0.0f) << name;
    }
  }
}

}  // namespace
