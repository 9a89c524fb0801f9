// Ewald energy of point charges: rock salt and caesium chloride against
// their closed-form Madelung energies, neutral edge cases and invariance
// under site order and a common shift; an independent Ewald summation of a
// few cells from a committed fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "bv_test_util.h"

using BRTL_Atom_TypeDef::ATOMS_CELL_TYPE;
using BRTL_BVS_Energy_Calc::Ewald_Energy;

namespace {

ATOMS_CELL_TYPE make_sites(const std::vector<brtl::Vec3f>& x, const std::vector<float>& q) {
  ATOMS_CELL_TYPE s;
  s.Cell_Count = static_cast<int>(x.size());
  s.Cell_Coords = x;
  s.Cell_Charges = q;
  return s;
}

double ewald(const bv_test::CRYSTAL_CELL_TYPE& cell, const ATOMS_CELL_TYPE& s) {
  double e = 1e30;
  Ewald_Energy(cell.Cr_Orth_cel, cell.CellVol, s, e);
  return e;
}

ATOMS_CELL_TYPE rock_salt(float qa, float qb) {
  std::vector<brtl::Vec3f> x;
  std::vector<float> q;
  const brtl::Vec3f f[4] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
  for (const auto& p : f) {
    x.push_back(p);
    q.push_back(qa);
    x.push_back({p[0] + 0.5f, p[1], p[2]});
    q.push_back(qb);
  }
  return make_sites(x, q);
}

}  // namespace

TEST(BvsEwald, MadelungEnergiesOfRockSaltAndCaesiumChloride) {
  // NaCl, a = 5.64 A: -1.747565 e^2/(4 pi eps0) / (2 r0), r0 = a/2.
  const double nacl = ewald(bv_test::make_cell(5.64f, 5.64f, 5.64f), rock_salt(1, -1));
  EXPECT_NEAR(nacl, -4.461755, 2e-5 * 4.461755);
  // CsCl, a = 4.11 A: -1.762675 e^2/(4 pi eps0) / (2 r0), r0 = a sqrt(3)/2.
  const double cscl = ewald(bv_test::make_cell(4.11f, 4.11f, 4.11f),
                            make_sites({{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {1, -1}));
  EXPECT_NEAR(cscl, -3.565508, 2e-5 * 3.565508);
  // Doubling the charges multiplies the energy by four.
  EXPECT_NEAR(ewald(bv_test::make_cell(5.64f, 5.64f, 5.64f), rock_salt(2, -2)), 4 * nacl, 1e-5 * 4 * 4.46);
}

TEST(BvsEwald, EdgeCases) {
  const auto cell = bv_test::make_cell(5.64f, 5.64f, 5.64f);
  EXPECT_EQ(ewald(cell, rock_salt(0, 0)), 0.0);
  EXPECT_EQ(ewald(cell, make_sites({}, {})), 0.0);
  // Order of the sites and a common shift do not matter.
  ATOMS_CELL_TYPE s = rock_salt(1, -1);
  const double e0 = ewald(cell, s);
  std::reverse(s.Cell_Coords.begin(), s.Cell_Coords.end());
  std::reverse(s.Cell_Charges.begin(), s.Cell_Charges.end());
  for (auto& x : s.Cell_Coords)
    for (float& c : x) c += 0.137f;
  EXPECT_NEAR(ewald(cell, s), e0, 1e-5 * std::fabs(e0));
  // A cell longer than the real-space cut-off: the same rock salt as a
  // 1 x 1 x 3 supercell (c = 16.92 A) gives the same energy per site.
  std::vector<brtl::Vec3f> x;
  std::vector<float> q;
  const ATOMS_CELL_TYPE one = rock_salt(1, -1);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < one.Cell_Count; ++i) {
      const auto& p = one.Cell_Coords[static_cast<std::size_t>(i)];
      x.push_back({p[0], p[1], (p[2] + static_cast<float>(k)) / 3.0f});
      q.push_back(one.Cell_Charges[static_cast<std::size_t>(i)]);
    }
  EXPECT_NEAR(ewald(bv_test::make_cell(5.64f, 5.64f, 16.92f), make_sites(x, q)), e0, 2e-5 * std::fabs(e0));
}

TEST(BvsEwald, AgreesWithAnIndependentEwaldSummation) {
  const auto lines = bv_test::fixture_lines("ewald_pymatgen.txt");
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& l : lines) {
    const auto f = bv_test::split(l);
    ASSERT_EQ(f.size(), 4u) << l;
    std::istringstream c(f[1]);
    float p[6];
    for (float& v : p) c >> v;
    std::vector<brtl::Vec3f> x;
    std::vector<float> q;
    for (const std::string& s : bv_test::split(f[2], ';')) {
      std::istringstream in(s);
      brtl::Vec3f v;
      float qq;
      in >> v[0] >> v[1] >> v[2] >> qq;
      x.push_back(v);
      q.push_back(qq);
    }
    const double want = std::stod(f[3]);
    const double got = ewald(bv_test::make_cell(p[0], p[1], p[2], p[3], p[4], p[5]), make_sites(x, q));
    EXPECT_NEAR(got, want, 3e-5 * std::fabs(want)) << f[0];
  }
}
