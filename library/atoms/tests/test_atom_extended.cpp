// The extended atom record and its list.
#include "atom_test_util.h"

using namespace atom_test;

// Checks what initialising an extended atom resets and what it leaves, and how allocating its list
// sets the count, the records, an optional value and a direction. Each allocation sets the options
// afresh, while deallocation drops only the records.
TEST(ExtendedAtom, DefaultsDifferFromTheAtomRecord) {
  EXTENDED_ATOM_TYPE e;
  e.Label = "X";
  e.Site_Mult = 8;
  e.Block_C_Values[623] = 2.0f;
  e.Block_Kind = "aniso";
  e.Free_Mul[3] = 0.5f;
  e.Free_Code[24] = 9;
  Init_Extended_Atom(e);
  EXPECT_TRUE(e.Label.blank());
  EXPECT_EQ(e.Site_Mult, 1);
  EXPECT_TRUE(e.Info.blank());
  EXPECT_EQ(e.Wyckoff_Letter, ".");
  EXPECT_EQ(e.Block_C_Values[623], 0.0f);
  EXPECT_EQ(e.Block_Kind.str(), "none ");
  // A reused record carries its old multipliers and codes through Init_Extended_Atom; clear them
  // separately if they must not survive.
  EXPECT_EQ(e.Free_Mul[3], 0.5f);  // not reset
  EXPECT_EQ(e.Free_Code[24], 9);
}

TEST(ExtendedAtom, ListOptions) {
  EXTENDED_ATOM_LIST_TYPE l;
  Allocate_Extended_Atom_List(0, l);
  EXPECT_EQ(l.Count, 0);
  EXPECT_TRUE(l.Records.empty());
  EXPECT_FALSE(l.Option_Set);
  EXPECT_EQ(l.Direction, (Vec3f{0, 0, 1}));
  const Vec3f d{1, 0, 0};
  Allocate_Extended_Atom_List(3, l, std::nullopt, &d);
  EXPECT_FALSE(l.Option_Set);  // a direction alone sets no option
  EXPECT_EQ(l.Direction, d);
  ASSERT_EQ(l.Records.size(), 3u);
  EXPECT_EQ(l.Records[2].Site_Mult, 1);
  Allocate_Extended_Atom_List(2, l, 5);
  EXPECT_TRUE(l.Option_Set);
  EXPECT_EQ(l.Option_Value, 5);
  // Without a direction argument the default returns; the one from the previous call is not kept.
  EXPECT_EQ(l.Direction, (Vec3f{0, 0, 1}));
  Deallocate_Extended_Atom_List(l);
  EXPECT_TRUE(l.Records.empty());
  EXPECT_EQ(l.Count, 2);
  EXPECT_TRUE(l.Option_Set);
}
