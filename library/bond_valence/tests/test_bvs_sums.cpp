// Bond valences of single bonds and the global instability indices of rock
// salt from the neighbour table of the distance calculation.
#include <gtest/gtest.h>

#include <cmath>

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
