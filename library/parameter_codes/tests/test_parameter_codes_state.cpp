// The vectors of refinable parameters: allocation, growth, removal, naming,
// and the drop-code family.
#include <gtest/gtest.h>

#include "codes_test_util.h"

using namespace codestest;

namespace {

// Every field of parameter k is derived from k, so an entry can still be recognised after it
// moves: P4 has value 40, bounds -4 and 4 with 0.4 as third entry, condition 4 and owner 104.
void fill(int n) {
  for (int k = 1; k <= n; ++k)
    P::append_refinable_parameter(10.0f * k, "P" + std::to_string(k), -1.0f * k, 1.0f * k, 0.1f * k, k, 100 + k);
}

TEST(RefinableVectors, AllocationKeepsCountAndClearsEntries) {
  reset_state(4);
  fill(3);
  EXPECT_EQ(P::Max_Refinable, 4);
  // A sigma that is not zero, so that the check for cleared sigmas after the new allocation has
  // something to find.
  P::Refinable_Sigmas[0] = 7.0f;
  P::Allocate_Refinable_Vectors(6);
  EXPECT_EQ(P::Max_Refinable, 6);
  EXPECT_EQ(P::Num_Refinable, 3);  // allocation does not reset the count
  ASSERT_EQ(P::Refinable_Values.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(P::Refinable_Values[i], 0.0f);
    EXPECT_EQ(P::Refinable_Sigmas[i], 0.0f);
    EXPECT_TRUE(P::Refinable_Names[i].blank());
    EXPECT_EQ(P::Refinable_Owners[i], 0);
  }
  // Size 0 empties the vectors but leaves the count at 3, so code that starts afresh must set the
  // count to 0 itself.
  P::Allocate_Refinable_Vectors(0);
  EXPECT_EQ(P::Max_Refinable, 0);
  EXPECT_TRUE(P::Refinable_Values.empty());
  EXPECT_TRUE(P::Refinable_Bounds.empty());
  EXPECT_EQ(P::Num_Refinable, 3);
}

TEST(RefinableVectors, AppendsBeyondTheAllocationGrowTheVectors) {
  reset_state(2);
  fill(5);
  EXPECT_EQ(P::Num_Refinable, 5);
  // Growth may reserve more than the five entries needed, so only a lower limit is checked.
  // Max_Refinable must still equal the real length of the vectors.
  EXPECT_GE(P::Max_Refinable, 5);
  EXPECT_EQ(static_cast<int>(P::Refinable_Values.size()), P::Max_Refinable);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(name(k), "P" + std::to_string(k));
    EXPECT_EQ(P::Refinable_Values[k - 1], 10.0f * k);
  }
  for (int k = 6; k <= P::Max_Refinable; ++k) EXPECT_TRUE(P::Refinable_Names[k - 1].blank());
  // Never allocated at all: the first append allocates.
  P::Num_Refinable = 0;
  P::Allocate_Refinable_Vectors(0);
  // The return value is the 1-based number of the new parameter, the number that a code refers to.
  EXPECT_EQ(P::append_refinable_parameter(1.0f, "Q", 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(name(1), "Q");
}

TEST(RefinableVectors, RemovalClosesTheGap) {
  reset_state(6);
  fill(4);
  P::Refinable_Sigmas[2] = 3.5f;
  // Of P1 to P4 the second goes: P3 and P4 each move down one place, and the fourth entry they
  // leave is cleared. Parameter numbers are 1-based and vector indices 0-based, so index 2 below
  // is parameter 3, the former P4.
  P::Remove_Refinable_Parameter(2);
  EXPECT_EQ(P::Num_Refinable, 3);
  EXPECT_EQ(name(1), "P1");
  EXPECT_EQ(name(2), "P3");
  EXPECT_EQ(name(3), "P4");
  EXPECT_EQ(P::Refinable_Values[1], 30.0f);
  EXPECT_EQ(P::Refinable_Bounds[2][0], -4.0f);
  EXPECT_EQ(P::Refinable_Bounds[2][1], 4.0f);
  EXPECT_FLOAT_EQ(P::Refinable_Bounds[2][2], 0.4f);
  EXPECT_EQ(P::Refinable_Conditions[2], 4);
  EXPECT_EQ(P::Refinable_Owners[2], 104);
  EXPECT_EQ(P::Refinable_Sigmas[2], 3.5f);  // sigmas are not moved
  EXPECT_TRUE(P::Refinable_Names[3].blank());
  EXPECT_EQ(P::Refinable_Values[3], 0.0f);
  EXPECT_EQ(P::Refinable_Bounds[3][2], 0.0f);
  EXPECT_EQ(P::Refinable_Owners[3], 0);
  // The last one: nothing moves, its entry is cleared.
  P::Remove_Refinable_Parameter(3);
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(name(2), "P3");
  EXPECT_TRUE(P::Refinable_Names[2].blank());
  // Out of range: no change.
  P::Remove_Refinable_Parameter(0);
  // Two parameters are left in vectors allocated for six, so the limit for a removal is the count
  // and not the allocation.
  P::Remove_Refinable_Parameter(3);
  EXPECT_EQ(P::Num_Refinable, 2);
}

TEST(RefinableVectors, NamesAreCutAt20) {
  EXPECT_EQ(P::parameter_name("Y_    ", "O2                  ").tstr(), "Y_O2");
  // The prefix takes 6 of the 20 characters, so 14 of the label's 20 remain. In the case above,
  // the blanks that pad both parts are dropped before they are joined.
  EXPECT_EQ(P::parameter_name("Theta_", "Averyverylonglabel12").tstr(), "Theta_Averyverylongl");
}

// A code is the 1-based number of a parameter, and 0 means that the quantity is not refined.
// Dropping one must therefore renumber every higher code in step with the vectors, or the atoms
// would point at the wrong entries.
TEST(DropCode, SharedCodeIsReleasedOnceAndHigherCodesMoveDown) {
  reset_state();
  auto atoms = make_atoms({{"Fe1", 0.1f, 0.2f, 0.3f}, {"Fe2", 0.4f, 0.5f, 0.6f}});
  fill(4);
  atoms.Atoms[0].Coords_Code = {1, 2, 3};
  atoms.Atoms[0].Coords_Mul = {1, 1, 1};
  atoms.Atoms[1].Coords_Code = {2, 4, 0};  // x follows parameter 2 (EQUAL)
  atoms.Atoms[1].Coords_Mul = {0.5f, 1, 0};
  atoms.Atoms[1].Aniso_Code[5] = 2;
  atoms.Atoms[1].Aniso_Mul[5] = -1.0f;
  P::Drop_Code_Atoms(2, atoms);
  // Three quantities carry code 2, yet only one entry leaves the vectors, so the count goes from 4
  // to 3. Code 3 becomes 2 and code 4 becomes 3, and the released quantities also lose their
  // multipliers.
  EXPECT_EQ(P::Num_Refinable, 3);
  EXPECT_EQ(atoms.Atoms[0].Coords_Code, (brtl::Vec3i{1, 0, 2}));
  EXPECT_EQ(atoms.Atoms[0].Coords_Mul[1], 0.0f);
  EXPECT_EQ(atoms.Atoms[1].Coords_Code, (brtl::Vec3i{0, 3, 0}));
  EXPECT_EQ(atoms.Atoms[1].Coords_Mul[0], 0.0f);
  EXPECT_EQ(atoms.Atoms[1].Aniso_Code[5], 0);
  EXPECT_EQ(atoms.Atoms[1].Aniso_Mul[5], 0.0f);
  EXPECT_EQ(name(2), "P3");
  EXPECT_TRUE(codes_dense(all_codes(atoms)));
}

TEST(DropCode, MolecularCrystalExaminesFreeAtomsAndEveryMoleculeField) {
  reset_state();
  fill(6);
  BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE c;
  BRTL_Molecular_Crystals::Init_Molecular_Crystal(c, 1, 1);
  BRTL_Molecular_Crystals::Init_Molecule(c.Molecules[0], 2);
  auto& m = c.Molecules[0];
  c.Free_Atoms[0].Occ_Code = 3;
  m.Centre_Code = {1, 0, 0};
  m.S_Code[2][1] = 3;
  m.L_Code[4] = 5;
  m.Atom_Coord_Code[1] = {0, 6, 0};
  m.Atom_Occ_Code[0] = 3;
  // Code 3 sits in a free atom, in the S terms and in an atom occupancy, and all three are
  // released by one removal. Of the others, 1 stays, 5 becomes 4 and 6 becomes 5.
  P::Drop_Code_MolCrys(3, c);
  EXPECT_EQ(P::Num_Refinable, 5);
  EXPECT_EQ(c.Free_Atoms[0].Occ_Code, 0);
  EXPECT_EQ(m.S_Code[2][1], 0);
  EXPECT_EQ(m.Atom_Occ_Code[0], 0);
  EXPECT_EQ(m.Centre_Code[0], 1);
  EXPECT_EQ(m.L_Code[4], 4);
  EXPECT_EQ(m.Atom_Coord_Code[1][1], 5);
}

TEST(DropCode, MagneticAtomsAndDomains) {
  reset_state();
  fill(5);
  BRTL_Atom_TypeDef::MAGNETIC_ATOM_LIST_TYPE mag;
  mag.Natoms = 1;
  mag.Atom.resize(1);
  auto& a = mag.Atom[0];
  a.Num_Kvectors = 1;
  a.Moment_Real_Code[0] = {1, 2, 0};
  a.Coeff_Code[0][11] = 2;
  a.Phase_Code[2] = 4;  // a column beyond the atom's own vectors still counts
  // Code 2 is shared by a moment component and a coefficient. Both are released, and the phase
  // code moves from 4 to 3 with the vectors.
  P::Drop_Code_Magnetic(2, mag);
  EXPECT_EQ(a.Moment_Real_Code[0], (brtl::Vec3i{1, 0, 0}));
  EXPECT_EQ(a.Coeff_Code[0][11], 0);
  EXPECT_EQ(a.Phase_Code[2], 3);
  EXPECT_EQ(P::Num_Refinable, 4);

  P::MAGNETIC_DOMAINS_TYPE d;
  d.Num_Domains = 2;
  d.Population_Code[0] = {1, 4};  // second part ignored without chirality
  d.Population_Code[1] = {3, 0};
  // Without chirality only the first part of each pair is examined: 1 is released and 3 becomes 2,
  // while the 4 in the second part is left as it is.
  P::Drop_Code_Domains(1, d);
  EXPECT_EQ(d.Population_Code[0][0], 0);
  EXPECT_EQ(d.Population_Code[0][1], 4);
  EXPECT_EQ(d.Population_Code[1][0], 2);
  EXPECT_EQ(P::Num_Refinable, 3);
  d.Chirality = true;
  // With chirality set the second part takes part too: its 4 is above the dropped 2 and becomes 3.
  P::Drop_Code_Domains(2, d);
  EXPECT_EQ(d.Population_Code[1][0], 0);
  EXPECT_EQ(d.Population_Code[0][1], 3);
  EXPECT_EQ(P::Num_Refinable, 2);
  // A domain count beyond the record's 24 domains never reaches past it.
  d.Num_Domains = 1000;
  P::Drop_Code_Domains(1, d);
}

}  // namespace
