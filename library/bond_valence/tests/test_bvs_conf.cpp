// Bond-valence configuration: allocation, species list with its order,
// radii and species indices, normalised occupancies and the charge error.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Scattering_Chemical_Tables.h"

using namespace BRTL_BVS_Energy_Calc;

namespace {

// The list must already be allocated beyond index i. The species index and the normalised
// occupancy are not set here, because SPECIES_ON_LIST derives them from these fields.
void put(ATOMS_CONF_LIST_TYPE& a, int i, const char* label, const char* el, float q, int mult = 4, float occ = 1) {
  auto& at = a.Atom[static_cast<std::size_t>(i)];
  at.Label = label;
  at.Chem_Symbol = el;
  at.Charge = q;
  at.Site_Mult = mult;
  at.Occ = occ;
  at.Occ_Std = 0.01f;
}

}  // namespace

TEST(BvsConf, SpeciesListOrderRadiiAndIndices) {
  init_err_conf();
  ATOMS_CONF_LIST_TYPE a;
  Allocate_Atoms_Conf_List(6, a);
  EXPECT_EQ(a.Num_Atoms, 6);
  EXPECT_FLOAT_EQ(a.Tolerance, 20.0f);
  put(a, 0, "Fe1", "Fe", 3.0f);
  put(a, 1, "O1", "O", -2.0f);
  // The lower-case symbol and the charge 2.9 must still join Fe1 under FE+3, so six atoms give
  // five species.
  put(a, 2, "Fe2", "fe", 2.9f);
  put(a, 3, "Ca1", "Ca", 2.0f);
  put(a, 4, "Al1", "Al", 3.0f);
  put(a, 5, "Cl1", "Cl", -1.0f);
  SPECIES_ON_LIST(a);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  ASSERT_EQ(a.Num_Species, 5);
  EXPECT_EQ(a.Num_Cations, 3);
  EXPECT_EQ(a.Num_Anions, 2);
  // Cations come before anions and each group is alphabetical, whatever the order of the atoms.
  const char* want[] = {"AL+3", "CA+2", "FE+3", "CL-1", "O-2"};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(a.Species[static_cast<std::size_t>(j)].tstr(), want[j]);
  // Indices are one-based while Species and Radius are read from zero: FE+3 sits at Species[2] and
  // its atoms carry 3.
  EXPECT_EQ(a.Atom[0].Indices[0], 3);
  EXPECT_EQ(a.Atom[2].Indices[0], 3);
  EXPECT_EQ(a.Atom[1].Indices[0], 5);
  EXPECT_EQ(a.Atom[5].Indices[0], 4);
  EXPECT_FLOAT_EQ(a.Radius[4], 1.40f);
  EXPECT_FLOAT_EQ(a.Radius[3], 1.67f);
  float fe3 = 0;
  BRTL_Scattering_Chemical_Tables::Get_Ionic_Radius("FE", 3, fe3);
  // A tabulated radius below 0.01 counts as absent and is replaced by 0.8.
  EXPECT_FLOAT_EQ(a.Radius[2], fe3 >= 0.01f ? fe3 : 0.8f);
  EXPECT_FLOAT_EQ(a.N_Atoms_UCell, 24.0f);

  // Covalent radii with radius_mode; Ion_Data_Table radii with soft true.
  SPECIES_ON_LIST(a, std::nullopt, 15.0f, true);
  float cov_o = 0;
  BRTL_Scattering_Chemical_Tables::Get_Covalent_Radius("O", cov_o);
  EXPECT_FLOAT_EQ(a.Radius[4], cov_o);
  EXPECT_FLOAT_EQ(a.Tolerance, 15.0f);
  // Emptying the ion table first makes the check after the call prove that SPECIES_ON_LIST loads
  // it by itself.
  BRTL_BVS_Tables::Remove_Ion_Data_Table();
  SPECIES_ON_LIST(a, std::nullopt, std::nullopt, true, true);
  EXPECT_FALSE(BRTL_BVS_Tables::Ion_Data_Table.empty());
  EXPECT_FLOAT_EQ(a.Radius[2], 1.26f);  // FE+3 of the ion table
  EXPECT_FLOAT_EQ(a.Radius[4], 1.33f);
  float r = 0;
  Get_Species_Radius("AR-0", r);  // radius 0 in the table: covalent radius
  float cov_ar = 0;
  BRTL_Scattering_Chemical_Tables::Get_Covalent_Radius("AR", cov_ar);
  EXPECT_FLOAT_EQ(r, cov_ar);
  BRTL_BVS_Tables::Remove_Ion_Data_Table();

  Deallocate_Atoms_Conf_List(a);
  EXPECT_TRUE(a.Atom.empty());
  EXPECT_EQ(a.Num_Species, 0);
  // Species keeps its old entries after deallocation, so Num_Species is the valid length, not
  // Species.size().
  EXPECT_EQ(a.Species.size(), 5u);  // left as it was
}

TEST(BvsConf, NormalisedOccupancyAndChargeError) {
  init_err_conf();
  ATOMS_CONF_LIST_TYPE a;
  Allocate_Atoms_Conf_List(2, a);
  put(a, 0, "Sr1", "Sr", 2.0f, 4, 0.5f);
  put(a, 1, "O1", "O", -2.0f, 8, 0.5f);
  SPECIES_ON_LIST(a, 1);
  ASSERT_FALSE(err_conf);
  // The values agree with occupancy over multiplicity, scaled to a largest value of 1: 0.5/4 =
  // 0.125 and 0.5/8 = 0.0625 become 1 and 0.5. The cell then holds 4 * 1 + 8 * 0.5 = 8 atoms.
  EXPECT_FLOAT_EQ(a.Atom[0].Free_Values[0], 1.0f);
  EXPECT_FLOAT_EQ(a.Atom[1].Free_Values[0], 0.5f);
  EXPECT_FLOAT_EQ(a.N_Atoms_UCell, 8.0f);

  // A charge of 0.4 is not zero, yet it is nearest to the integer 0 and so is reported as no
  // charge.
  put(a, 1, "O1", "O", 0.4f);
  SPECIES_ON_LIST(a);
  ASSERT_TRUE(err_conf);
  EXPECT_EQ(err_conf_mess.tstr(), " The Atom O1                  has not charge");
  EXPECT_EQ(a.Num_Species, 2);  // the lists of the failed call stay
  init_err_conf();
  EXPECT_FALSE(err_conf);

  ATOMS_CONF_LIST_TYPE empty;
  Allocate_Atoms_Conf_List(0, empty);
  SPECIES_ON_LIST(empty);
  EXPECT_EQ(empty.Num_Species, 0);
  EXPECT_FALSE(err_conf);
}
