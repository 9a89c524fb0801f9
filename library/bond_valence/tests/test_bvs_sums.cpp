// Bond valences of single bonds and the global instability indices of rock
// salt from the neighbour table of the distance calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_Geometry_Calc.h"
#include "bv_test_util.h"

using namespace BRTL_BVS_Energy_Calc;

TEST(BvsSums, BondValence) {
  float s = 0, ss = 0;
  Bond_Valence(1.759f, 0.37f, 1.759f, 0.001f, s, ss);
  EXPECT_FLOAT_EQ(s, 1.0f);
  EXPECT_NEAR(ss, 0.0027f, 1e-5);
}

TEST(BvsSums, InstabilityIndexOfRockSalt) {
  init_err_conf();
  const auto cell = bv_test::make_cell(5.64f, 5.64f, 5.64f);
  const auto spg = bv_test::hall_group("-F 4 2 3");
  ATOMS_CONF_LIST_TYPE a;
  Allocate_Atoms_Conf_List(2, a);
  const char* lab[2] = {"Na1", "Cl1"};
  for (int i = 0; i < 2; ++i) {
    auto& at = a.Atom[static_cast<std::size_t>(i)];
    at.Label = lab[i];
    at.Chem_Symbol = i == 0 ? "Na" : "Cl";
    at.Charge = i == 0 ? 1.0f : -1.0f;
    at.Site_Mult = 4;
    at.Occ = 1.0f;
    at.Coords = i == 0 ? brtl::Vec3f{0, 0, 0} : brtl::Vec3f{0.5f, 0.5f, 0.5f};
  }
  SPECIES_ON_LIST(a, 1);
  SET_TABLE_D0_B(a);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
  list.Atom_Count = 2;
  list.Atoms = a.Atom;
  BRTL_Geometry_Calc::Calc_Dist_Angle_Sigma(4.1f, 0.0f, cell, spg, list);
  ASSERT_EQ(BRTL_Geometry_Calc::Neighbour_Table.Neigh_Num[0], 6 + 12);
  // Six Na-Cl bonds of 2.82 A: BVS = 6 exp((2.15 - 2.82)/0.37) for both.
  const double bvs = 6 * std::exp((2.15 - 2.82) / 0.37);
  float gii = 0, rep = 0;
  Calc_GII_Repulsion(a, gii, &rep);
  EXPECT_NEAR(gii, 100 * std::fabs(bvs - 1), 2e-3);
  EXPECT_FLOAT_EQ(a.Atom[0].Free_Values[2], 6.0f);
  // Twelve like neighbours at 3.988 A for each ion.
  const double rna = a.Radius[0], rcl = a.Radius[1];
  const double d2 = 5.64 / std::sqrt(2.0);
  EXPECT_NEAR(rep, 12 * (std::pow(0.8 * 2 * rna / d2, 18) + std::pow(0.8 * 2 * rcl / d2, 18)), 1e-3 * rep);
  Calc_GII_Repulsion(a, gii, nullptr, true);
  EXPECT_NEAR(gii, 100 * std::fabs(bvs - 1), 2e-3);
  float e = 0;
  Calc_GII_Coulomb(a, gii, e);
  EXPECT_NEAR(gii, 100 * std::fabs(bvs - 1), 2e-3);
  EXPECT_NEAR(e, 12 * (2 / d2) + 12 * (std::pow(2 * rna / d2, 18) + std::pow(2 * rcl / d2, 18)), 1e-3 * e);
  // Atoms flagged in their fifth work value are left out of the repulsion form.
  a.Atom[0].Free_Values[4] = 1.0f;
  a.Atom[1].Free_Values[4] = 1.0f;
  Calc_GII_Repulsion(a, gii, &rep);
  EXPECT_EQ(gii, 0.0f);
  EXPECT_EQ(rep, 0.0f);
}

// Bond-valence sums of rock salt, rutile, perovskite and spinel from their
// space groups and cells, against sums from an independent structure and
// neighbour code (fixture bvs_pymatgen.txt).  The sum of one atom is read
// from the instability index with all other atoms flagged out.
TEST(BvsSums, OxideSumsAgreeWithAnIndependentCode) {
  const auto lines = bv_test::fixture_lines("bvs_pymatgen.txt");
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& l : lines) {
    init_err_conf();
    const auto f = bv_test::split(l);
    ASSERT_EQ(f.size(), 5u);
    std::istringstream c(f[2]);
    float p[6];
    for (float& v : p) c >> v;
    const auto cell = bv_test::make_cell(p[0], p[1], p[2], p[3], p[4], p[5]);
    const auto spg = bv_test::hall_group(f[1]);
    const auto at = bv_test::split(f[3], ';');
    const auto want = bv_test::split(f[4], ';');
    ASSERT_EQ(at.size(), want.size());
    ATOMS_CONF_LIST_TYPE a;
    Allocate_Atoms_Conf_List(static_cast<int>(at.size()), a);
    for (std::size_t i = 0; i < at.size(); ++i) {
      std::istringstream in(at[i]);
      std::string label, el;
      auto& x = a.Atom[i];
      in >> label >> el >> x.Charge >> x.Site_Mult >> x.Coords[0] >> x.Coords[1] >> x.Coords[2];
      x.Label = label;
      x.Chem_Symbol = el;
      x.Occ = 1.0f;
    }
    SPECIES_ON_LIST(a);  // occupancies as given: 1
    SET_TABLE_D0_B(a);
    ASSERT_FALSE(err_conf) << f[0] << err_conf_mess.tstr();
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
    list.Atom_Count = a.Num_Atoms;
    list.Atoms = a.Atom;
    BRTL_Geometry_Calc::Calc_Dist_Angle_Sigma(3.0f, 0.0f, cell, spg, list);
    double sum_abs = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
      for (std::size_t j = 0; j < at.size(); ++j) a.Atom[j].Free_Values[4] = i == j ? 0.0f : 1.0f;
      float gii = 0;
      Calc_GII_Repulsion(a, gii);
      const double w = a.Atom[i].Site_Mult;
      const double r1 = std::fabs(std::stod(want[i])) - std::fabs(a.Atom[i].Charge);
      EXPECT_NEAR(gii * a.N_Atoms_UCell / (100 * w), std::fabs(r1), 2e-4) << f[0] << " atom " << i + 1;
      sum_abs += std::fabs(r1) * w;
    }
    for (auto& x : a.Atom) x.Free_Values[4] = 0.0f;
    float gii = 0;
    Calc_GII_Repulsion(a, gii);
    EXPECT_NEAR(gii, 100 * sum_abs / a.N_Atoms_UCell, 0.02) << f[0];
  }
}
