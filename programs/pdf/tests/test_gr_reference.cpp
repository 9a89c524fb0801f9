// The calculated G(r) against the numpy pair sums of tools/make_pdf_fixtures.py.
#include <algorithm>

#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

class GrReference : public PdfTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GrReference, AgreesWithTheNumpyPairSum) {
  const std::string name = GetParam();
  copy_job(name);
  const std::vector<float> g = calc_job(name);
  const Curve ref = reference(name);
  ASSERT_EQ(g.size(), ref.g.size());
  double gmax = 0;
  for (double v : ref.g) gmax = std::max(gmax, std::abs(v));
  for (std::size_t k = 0; k < g.size(); ++k) {
    ASSERT_NEAR(g[k], ref.g[k], 1.0e-4 * gmax) << name << " at r = " << ref.r[k];
    ASSERT_NEAR(pdf::PDF_Patterns[0].X[k], ref.r[k], 1.0e-5);
  }
}

// fcc Ni (X-rays), NaCl (neutrons, DAMP, BROAD), rutile (DELTAS, SPHSIZE),
// CsCl with the Q-max termination, and CsCl as a 2x2x2 super-cell, whose
// reference is the crystal's own G(r).
INSTANTIATE_TEST_SUITE_P(Crystals, GrReference,
                         ::testing::Values("ni_xray", "nacl_neutron", "rutile_deltas_size", "cscl_qmax",
                                           "cscl_supcel"));

// Nickel: the baseline is -4 pi rho0 r and the areas of r (G + 4 pi rho0 r)
// count the neighbours of the first two shells.
TEST_F(PdfTest, NickelBaselineAndCoordinationNumbers) {
  copy_job("ni_xray");
  const std::vector<float> g = calc_job("ni_xray");
  const auto& p = pdf::PDF_Patterns[0];
  const double rho0 = pdf::PDF_Phases[0].Number_Density;
  EXPECT_NEAR(-4.0 * 3.14159265358979 * rho0, -1.152502, 2.0e-6);
  EXPECT_NEAR(g[0], -1.152502 * 0.5, 1.0e-5);  // r = 0.5: no pair yet
  auto area = [&](double a, double b) {
    double s = 0;
    for (std::size_t k = 0; k + 1 < g.size(); ++k) {
      const double r0 = p.X[k], r1 = p.X[k + 1];
      if (r0 < a - 1e-6 || r1 > b + 1e-6) continue;
      const double f0 = r0 * (g[k] + 4 * 3.14159265358979 * rho0 * r0);
      const double f1 = r1 * (g[k + 1] + 4 * 3.14159265358979 * rho0 * r1);
      s += 0.5 * (f0 + f1) * (r1 - r0);
    }
    return s;
  };
  EXPECT_NEAR(area(2.0, 3.0), 12.00, 0.005);
  EXPECT_NEAR(area(3.1, 3.9), 6.00, 0.005);
}

// The super-cell describes the same crystal: its G(r), its number density
// and its baseline are those of the cell itself.
TEST_F(PdfTest, SuperCellGivesTheCrystalsGr) {
  copy_job("cscl_qmax");
  copy_job("cscl_supcel");
  const std::vector<float> plain = calc_job("cscl_qmax");
  const float rho_plain = pdf::PDF_Phases[0].Number_Density;
  const std::vector<float> super = calc_job("cscl_supcel");
  EXPECT_EQ(pdf::Supcel_Atoms[0].Atom_Count, 16);
  EXPECT_FLOAT_EQ(pdf::PDF_Phases[0].Number_Density, rho_plain);
  ASSERT_EQ(plain.size(), super.size());
  for (std::size_t k = 0; k < plain.size(); ++k) ASSERT_NEAR(plain[k], super[k], 1.0e-4f);
}

}  // namespace
