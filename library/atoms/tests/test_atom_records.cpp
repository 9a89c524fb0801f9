// Atom record defaults, atom lists, cloning and Uequiv.
#include "atom_test_util.h"

using namespace atom_test;

// Several fields get other values first, so a reset that skipped one of them would show here.
// Element 24 checks that the clearing of Free_Code reaches that far.
TEST(AtomRecord, Defaults) {
  ATOM_TYPE a;
  a.Label = "Fe1";
  a.Occ = 0.5f;
  a.Mag_Form_Index = 7;
  a.Free_Code[24] = 3;
  Init_Atom_Type(a);
  EXPECT_TRUE(a.Label.blank());
  EXPECT_TRUE(a.Chem_Symbol.blank());
  EXPECT_EQ(a.Wyckoff_Letter, ".");
  EXPECT_TRUE(a.Is_Active);
  EXPECT_EQ(a.Site_Mult, 0);
  EXPECT_EQ(a.Occ, 0.0f);  // not 1
  EXPECT_EQ(a.Aniso_Kind, "none");
  EXPECT_EQ(a.Thermal_Kind, "isotr");
  EXPECT_EQ(a.Info, "None");
  EXPECT_EQ(a.Mag_Form_Index, 0);
  EXPECT_EQ(a.Free_Code[24], 0);
}

TEST(AtomList, AllocateCountsAndReplaces) {
  ATOM_LIST_TYPE l;
  // Starting at 7 makes the later zero proof that the status was written and not left over.
  int st = 7;
  Allocate_Atom_List(0, l, &st);
  EXPECT_EQ(l.Atom_Count, 0);
  EXPECT_TRUE(l.Atoms.empty());
  EXPECT_EQ(st, 0);
  Allocate_Atom_List(-4, l, &st);  // negative count kept, no array
  EXPECT_EQ(l.Atom_Count, -4);
  EXPECT_TRUE(l.Atoms.empty());
  EXPECT_EQ(st, 0);
  Allocate_Atom_List(50, l);
  // The old labels show that a new allocation gives fresh records and does not just shorten the
  // array of 50.
  for (auto& a : l.Atoms) a.Label = "Old";
  Allocate_Atom_List(3, l, &st);
  ASSERT_EQ(l.Atoms.size(), 3u);
  EXPECT_EQ(l.Atom_Count, 3);
  for (const auto& a : l.Atoms) EXPECT_TRUE(a.Label.blank());
  Deallocate_Atom_List(l);
  EXPECT_TRUE(l.Atoms.empty());
  EXPECT_EQ(l.Atom_Count, 3);  // the caller resets it
}

TEST(AtomList, AllocationFailureGivesStatusAndEmptyList) {
  ATOM_LIST_TYPE l;
  Allocate_Atom_List(2, l);
  // The list holds two records beforehand, so the checks below also show that a failed allocation
  // drops the old contents.
  int st = 0;
  Allocate_Atom_List(2147483647, l, &st);  // about 1.8 TB of records
  EXPECT_EQ(st, -1);
  EXPECT_EQ(l.Atom_Count, 0);
  EXPECT_TRUE(l.Atoms.empty());
}

TEST(AtomList, CloneIsIndependent) {
  ATOM_LIST_TYPE src = list_of({atom("O1", {0.1f, 0.2f, 0.3f}), atom("O2", {0.4f, 0.5f, 0.6f})});
  src.Atoms.push_back(atom("spare", {}));  // the array may be longer than the count
  // The source now holds three records with a count of 2. The copy ends with two, so the count and
  // not the array size decides, and the old X record is gone.
  ATOM_LIST_TYPE dst = list_of({atom("X", {})});
  Clone_Atom_List(src, dst);
  ASSERT_EQ(dst.Atom_Count, 2);
  ASSERT_EQ(dst.Atoms.size(), 2u);
  dst.Atoms[0].Label = "Changed";
  dst.Atoms[0].Coords[0] = 0.9f;
  EXPECT_EQ(src.Atoms[0].Label, "O1");
  EXPECT_EQ(src.Atoms[0].Coords[0], 0.1f);
  EXPECT_EQ(dst.Atoms[1].Label, "O2");
}

TEST(AtomList, CountBeyondArrayIsRefused) {
  init_err_atom();
  ATOM_LIST_TYPE src = list_of({atom("O1", {})});
  src.Atom_Count = 5;
  // The target starts filled so that the refusal is seen to empty it, not merely to leave it
  // alone.
  ATOM_LIST_TYPE dst = list_of({atom("X", {})});
  Clone_Atom_List(src, dst);
  EXPECT_EQ(dst.Atom_Count, 0);
  EXPECT_TRUE(dst.Atoms.empty());
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(err_atom_mess, "Clone_Atom_List: the atom list counts 5 atoms but holds 1");
  init_err_atom();
  EXPECT_FALSE(err_atom);
  EXPECT_TRUE(err_atom_mess.blank());
}

TEST(AtomList, UequivFromTheTensorWhateverTheKinds) {
  const auto cl = cell(5, 6, 7, 90, 100, 90);
  ATOM_LIST_TYPE l = list_of({atom("A", {}), atom("B", {})});
  // The first three components average 0.02. The fifth one and the 100 degree angle move the
  // result only slightly, hence the 0.002 tolerance below.
  l.Atoms[0].Aniso = {0.01f, 0.02f, 0.03f, 0.0f, 0.004f, 0.0f};
  l.Atoms[1].Uequiv = 9.0f;  // isotropic: a zero tensor
  Set_Atom_List_Uequiv(cl, l);
  EXPECT_FLOAT_EQ(l.Atoms[0].Uequiv, CM::u_equiv(cl, l.Atoms[0].Aniso));
  EXPECT_NEAR(l.Atoms[0].Uequiv, 0.02f, 0.002f);
  EXPECT_EQ(l.Atoms[1].Uequiv, CM::u_equiv(cl, {}));
  ATOM_LIST_TYPE empty;
  Set_Atom_List_Uequiv(cl, empty);
  EXPECT_EQ(empty.Atom_Count, 0);
}
