// One numbering of the parameters over every registered object of a job:
// removals renumber all of them, and the readers check that the codes stay
// dense.
#include <gtest/gtest.h>

#include "codes_b_test_util.h"

namespace {

using namespace codestest;

struct Registry : ::testing::Test {
  ATOM_LIST_TYPE atoms = make_atoms({{"Fe1", 0.1f, 0.2f, 0.3f}, {"O1", 0.4f, 0.5f, 0.6f}});
  NONATOMIC_PAR_LIST_TYPE list = make_list({{"Scalef_01", 1.0f}, {"Qdamp_01", 0.1f}, {"Zero_01", 0.0f}});

  void SetUp() override {
    reset_state();
    P::Clear_Code_Holders();
    // Parameters 1 and 2: the scale and the damping; 3 and 4: x of Fe1 and
    // occupancy of O1; 5: the zero shift.
    give(list.Par[0].Code, list.Par[0].Multiplier, "Scalef_01");
    give(list.Par[1].Code, list.Par[1].Multiplier, "Qdamp_01");
    give(atoms.Atoms[0].Coords_Code[0], atoms.Atoms[0].Coords_Mul[0], "X_Fe1");
    give(atoms.Atoms[1].Occ_Code, atoms.Atoms[1].Occ_Mul, "Occ_O1");
    give(list.Par[2].Code, list.Par[2].Multiplier, "Zero_01");
  }
  void TearDown() override { P::Clear_Code_Holders(); }
  static void give(int& code, float& mult, const char* n) {
    code = P::append_refinable_parameter(0.0f, n, 0, 0, 0, 0, 0);
    mult = 1.0f;
  }
  std::vector<int> codes() const {
    std::vector<int> c = all_codes(atoms);
    for (int x : list_codes(list)) c.push_back(x);
    return c;
  }
  ::testing::AssertionResult names_follow() const {
    const std::vector<std::pair<int, std::string>> held = {{list.Par[0].Code, "Scalef_01"},
                                                          {list.Par[1].Code, "Qdamp_01"},
                                                          {atoms.Atoms[0].Coords_Code[0], "X_Fe1"},
                                                          {atoms.Atoms[1].Occ_Code, "Occ_O1"},
                                                          {list.Par[2].Code, "Zero_01"}};
    for (const auto& [c, n] : held)
      if (c != 0 && name(c) != n) return ::testing::AssertionFailure() << n << " holds " << c << " named " << name(c);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Registry, RemovalRenumbersEveryRegisteredObject) {
  P::Register_Code_Holder(atoms);
  P::Register_Code_Holder(list);
  P::Register_Code_Holder(atoms);  // once is enough
  // A GFIX of the damping: the atoms' codes 3 and 4 become 2 and 3.
  const auto f = job_lines({"gfix Qdamp_01"});
  P::Read_NonAtomic_Codes_Line(f, 1, 1, list);
  EXPECT_FALSE(P::err_codes) << err();
  EXPECT_EQ(P::Num_Refinable, 4);
  EXPECT_EQ(atoms.Atoms[0].Coords_Code[0], 2);
  EXPECT_EQ(atoms.Atoms[1].Occ_Code, 3);
  EXPECT_EQ(list.Par[2].Code, 4);
  EXPECT_TRUE(codes_dense(codes()));
  EXPECT_TRUE(names_follow());
  // Dropping the atoms' first code renumbers the list as well.
  P::Drop_Code_Atoms(2, atoms);
  EXPECT_EQ(atoms.Atoms[0].Coords_Code[0], 0);
  EXPECT_EQ(atoms.Atoms[1].Occ_Code, 2);
  EXPECT_EQ(list.Par[2].Code, 3);
  EXPECT_TRUE(codes_dense(codes()));
  EXPECT_TRUE(names_follow());
}

TEST_F(Registry, AtomLinesAfterNonAtomicLines) {
  // The order of a job: non-atomic lines, then the atom lines of the phase.
  P::Register_Code_Holder(list);
  P::Register_Code_Holder(atoms);
  const auto g = space_group("P 1");
  const auto f = job_lines({"fix occ O1", "vary biso Fe1", "fix xyz Fe1"});
  P::Read_Atom_Codes_Line(f, 1, f.nlines, atoms, g);
  EXPECT_FALSE(P::err_codes) << err();
  EXPECT_EQ(P::Num_Refinable, 4);
  EXPECT_EQ(list_codes(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(atoms.Atoms[0].Biso_Code, 4);
  EXPECT_EQ(name(3), "Zero_01");
  EXPECT_EQ(name(4), "B_Fe1");
  EXPECT_TRUE(codes_dense(codes()));
  atoms.Atoms[1].Occ_Code = 7;  // a stale code is reported after the block
  P::Read_Atom_Codes_Line(f, 2, 2, atoms, g);
  EXPECT_EQ(err(), "Refinement code 7 lies outside the 4 refinable parameters");
}

TEST_F(Registry, UnregisteredObjectsAreRenumberedOnlyByTheirOwnRoutine) {
  P::Register_Code_Holder(list);
  P::Unregister_Code_Holder(&list);
  EXPECT_FALSE(P::Is_Code_Holder(&list));
  P::Drop_Code_NonAtomic(2, list);
  EXPECT_EQ(list.Par[2].Code, 4);
  EXPECT_EQ(atoms.Atoms[1].Occ_Code, 4);  // stale: the atoms were not registered
}

TEST_F(Registry, MoleculeOfARegisteredCrystalIsRenumberedOnce) {
  MOLECULAR_CRYSTAL_TYPE cr;
  cr.N_Molecules = 2;
  cr.Molecules = {make_molecule({{"C1", 0, 0, 0}}), make_molecule({{"C2", 0, 0, 0}})};
  give(cr.Molecules[0].Centre_Code[0], cr.Molecules[0].Centre_Mult[0], "Xc_Mol");  // 6
  give(cr.Molecules[0].Atom_Occ_Code[0], cr.Molecules[0].Atom_Occ_Mult[0], "Occ_C1");  // 7
  give(cr.Molecules[1].Orient_Code[2], cr.Molecules[1].Orient_Mult[2], "Chi_Mol");  // 8
  P::Register_Code_Holder(cr);
  P::Register_Code_Holder(list);
  P::Drop_Code_Molecule(6, cr.Molecules[0]);
  EXPECT_EQ(cr.Molecules[0].Centre_Code[0], 0);
  EXPECT_EQ(cr.Molecules[0].Atom_Occ_Code[0], 6);
  EXPECT_EQ(cr.Molecules[1].Orient_Code[2], 7);
  EXPECT_EQ(name(7), "Chi_Mol");
  EXPECT_EQ(list.Par[2].Code, 5);
}

TEST_F(Registry, ReadersCheckThatTheCodesAreDense) {
  P::Register_Code_Holder(atoms);
  P::Register_Code_Holder(list);
  P::Check_Refinement_Codes();
  EXPECT_FALSE(P::err_codes);
  atoms.Atoms[0].Biso_Code = 9;
  const auto f = job_lines({"gvary Zero_01"});
  P::Read_NonAtomic_Codes_Line(f, 1, 1, list);
  EXPECT_TRUE(P::err_codes);
  EXPECT_EQ(err(), "Refinement code 9 lies outside the 5 refinable parameters");
  atoms.Atoms[0].Biso_Code = 0;
  atoms.Atoms[1].Occ_Code = 0;  // parameter 4 left without a quantity
  P::Read_NonAtomic_Codes_Line(f, 1, 1, list);
  EXPECT_EQ(err(), "Refinable parameter 4 (Occ_O1) is held by no refined quantity");
  P::Unregister_Code_Holder(&list);  // the check runs for registered objects only
  P::Read_NonAtomic_Codes_Line(f, 1, 1, list);
  EXPECT_FALSE(P::err_codes);
}

}  // namespace
