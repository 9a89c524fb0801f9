// Hall symbols written for generated groups and their identification.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {
SPACE_GROUP_TYPE reduced(std::initializer_list<const char*> ops, const char* lattice, int centred,
                         Vec3f centre = {}) {
  SPACE_GROUP_TYPE g;
  for (const char* o : ops) {
    SYM_OPER_TYPE s;
    read_xsym(o, 1, s.Rot, &s.Tr);
    g.SymOp.push_back(s);
  }
  g.Num_Ops = static_cast<int>(g.SymOp.size());
  g.Lattice_Type = lattice;
  g.Centred = centred;
  g.Centre_Coord = centre;
  return g;
}
std::string hall_of(SPACE_GROUP_TYPE g) {
  std::string h;
  get_hallsymb_from_gener(g, &h);
  return std::string(brtl::trim_right(h));
}
}  // namespace

TEST(HallFromGenerators, Symbols) {
  EXPECT_EQ(hall_of(reduced({"x,y,z"}, "P", 1)), " P 1");
  EXPECT_EQ(hall_of(reduced({"x,y,z"}, "P", 2)), "-P 1");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "-x,y,-z"}, "P", 1)), " P 2y");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "-x+1/2,-y+1/2,z+1/2"}, "I", 1)), " I 2");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}, "P", 1)), " P 31");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "-y,x,z+1/4", "-x,-y,z+1/2", "y,-x,z+3/4"}, "P", 1)), " P 4w");
  // Six-fold screws: axial 2 gives a digit, axial 6 stays the letter c.
  EXPECT_EQ(hall_of(reduced({"x,y,z", "x-y,x,z+1/6", "-y,x-y,z+1/3", "-x,-y,z+1/2", "-x+y,-x,z+2/3", "y,-x+y,z+5/6"},
                            "P", 1)),
            " P 61");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2", "-x+y,-x,z", "y,-x+y,z+1/2"}, "P", 1)),
            " P 6c");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "-x,-y,z"}, "P", 0, Vec3f{0.25f, 0.25f, 0.25f})), " P 2 -1n");
  EXPECT_EQ(hall_of(reduced({"x,y,z", "-x,-y,z", "-x,y,z", "x,-y,z"}, "P", 1)), " P 2 -2");
}

TEST(HallFromGenerators, IdentifiesEveryTabulatedSettingItCanName) {
  // The symbol of any group built from a table row must, when it is found
  // in the table, name a row with the same operators.
  namespace T = BRTL_Symmetry_Tables;
  T::set_spgr_info();
  const auto rows = T::Spgr_Info;
  int found = 0;
  for (const auto& e : rows) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(e.Symbol_Hall.view(), g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(err_symm);
    SPACE_GROUP_TYPE h = g;
    h.Number = 0;
    std::string sym;
    get_hallsymb_from_gener(h, &sym);
    ASSERT_FALSE(err_symm) << e.Symbol_Hall.tstr() << " -> " << sym;
    if (h.Setting_Type.tstr() != "Tabulated Setting") {
      EXPECT_EQ(h.HM_Symbol.tstr(), "Unknown");
      EXPECT_EQ(h.Setting_Choice.tstr(), "Gen.");
      continue;
    }
    ++found;
    EXPECT_EQ(h.Number, e.Group_Number) << e.Symbol_Hall.tstr() << " -> " << sym;
    SPACE_GROUP_TYPE k;
    Set_SpaceGroup(h.Hall_Symbol.view(), k, std::nullopt, std::nullopt, "HAL");
    EXPECT_TRUE(spgr_equal(g, k)) << e.Symbol_Hall.tstr() << " -> " << sym;
  }
  EXPECT_GT(found, 400);
}

TEST(HallFromGenerators, FifthRecordFails) {
  // Three-fold along z with two-folds along z, x and both face diagonals
  // perpendicular to nothing removable: more than four records.
  auto g = reduced({"x,y,z", "-y,x-y,z", "-x,-y,z", "x,-y,-z", "z,-y,x", "-x,z,y"}, "P", 1);
  const SPACE_GROUP_TYPE before = g;
  std::string h;
  get_hallsymb_from_gener(g, &h);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " Error in generators");
  EXPECT_TRUE(g.HM_Symbol.blank());
}
