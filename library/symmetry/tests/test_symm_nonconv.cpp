// Non-conventional records, their setting change and generalised symbols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "symm_group_util.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

const Mat3f ident{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Passes the generators together with their count and returns the symbol without the blanks that
// fill the 90-character text.
std::string gensymb(const std::vector<std::string>& gen) {
  std::string s(90, ' ');
  get_gensymb_from_gener(gen, static_cast<int>(gen.size()), s);
  return std::string(brtl::trim_right(s));
}

}  // namespace

TEST(GenSymb, Table) {
  // The first generator may be a lattice letter, with a minus sign for a centre at the origin, or
  // a centring translation, which gives C for (1/2,1/2,0). No generators at all give P. A centre
  // off the origin is written last with its position, half the translation: 1/4 gives 1/8. A
  // centre at the origin that the minus sign already covers is not repeated.
  struct Case {
    std::vector<std::string> gen;
    const char* symbol;
  } cases[] = {
      {{}, "P"},
      {{"-P"}, "-P"},
      {{"P", "-x,-y,z", "-x,y,-z"}, "P 2 2"},
      {{"-P", "-x,-y,z+1/2"}, "-P 2(0,0,1/2)"},
      {{"x+1/2,y+1/2,z", "-x,-y,z"}, "C 2"},
      {{"P", "-x+1/4,-y+1/4,-z+1/4", "-x,-y,z"}, "P 2 -1(1/8,1/8,1/8)"},
      {{"-I", "-x,-y,-z", "-y,x,z"}, "-I 4"},
      {{"P", "z,x,y"}, "P 3"},
      {{"P", "x,y,-z"}, "P m"},
  };
  for (const Case& c : cases) EXPECT_EQ(gensymb(c.gen), c.symbol);
}

TEST(CopyNsSpg, IntegralRotationsCopiedOthersRefused) {
  // Default record: copied as defaults, no error.
  SPACE_GROUP_TYPE out;
  // This record has no operators, so there is no rotation that could be refused.
  copy_ns_spg_to_spg(NS_SPACE_GROUP_TYPE{}, out);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(out.Multiplicity, 0);
  EXPECT_EQ(out.Num_Lattice, 1);

  const SPACE_GROUP_TYPE g = symm_test::group_from_hall("-R 3", 148, "R -3");
  ASSERT_GT(g.Multiplicity, 0);
  NS_SPACE_GROUP_TYPE ns;
  // The hexagonal cell turned by a unimodular matrix keeps integral rotations.
  Setting_Change_NonConv(Mat3f{{{0, 1, 0}, {-1, -1, 0}, {0, 0, 1}}}, {0, 0, 0}, g, ns);
  ASSERT_FALSE(err_symm);
  copy_ns_spg_to_spg(ns, out);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(out.Multiplicity, ns.Multiplicity);
  EXPECT_TRUE(out.Hexa_Flag);  // hexagonal axes survive the copy
  // Both sides hold whole numbers, so an exact comparison is right here.
  for (int i = 0; i < out.Multiplicity; ++i)
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        EXPECT_EQ(static_cast<float>(out.SymOp[static_cast<std::size_t>(i)].Rot[a][b]),
                  ns.SymOp[static_cast<std::size_t>(i)].Rot[a][b]);

  // A tetragonal group through the identity: no hexagonal axes.
  const SPACE_GROUP_TYPE p4 = symm_test::group_from_hall("P 4", 75, "P 4");
  Setting_Change_NonConv(ident, {0, 0, 0}, p4, ns);
  copy_ns_spg_to_spg(ns, out);
  EXPECT_FALSE(err_symm);
  EXPECT_FALSE(out.Hexa_Flag);
  // Doubling only a makes the fourfold rotation non-integral: it mixes a and b, and its elements
  // become 2 and 1/2. Such a matrix cannot be stored in the integer rotations of the ordinary
  // record.
  Setting_Change_NonConv(Mat3f{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, p4, ns);
  // A marker value: finding 0 afterwards shows that the refused copy resets the record and does
  // not leave the earlier group in it.
  out.Number = 7;
  copy_ns_spg_to_spg(ns, out);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), "No copy was possible for SpgN to Spg");
  EXPECT_EQ(out.Number, 0);
  EXPECT_TRUE(out.SymOp.empty());
}

TEST(SettingInfo, TextsOfChanges) {
  std::string t(60, ' ');
  get_setting_info(ident, {0, 0, 0}, t);
  EXPECT_EQ(brtl::trim_right(t), "a'=a, b'=b, c'=c  -> Origin: (0,0,0)");
  // Rows are new vectors by default, columns with "IT"; "It" is the default.
  const Mat3f m{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
  get_setting_info(m, {0.5f, 0, 0.25f}, t);
  EXPECT_EQ(brtl::trim_right(t), "a'=a-b, b'=a+b, c'=c  -> Origin: (1/2,0,1/4)");
  // The first column is (1,1,0) and the second (-1,1,0), which gives a+b and -a+b. The third
  // argument differs from the default only in the case of one letter, so the comparison must keep
  // case.
  get_setting_info(m, {0, 0, 0}, t, "IT");
  EXPECT_EQ(brtl::trim_right(t), "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0)");
  get_setting_info(m, {0, 0, 0}, t, "It");
  EXPECT_EQ(brtl::trim_right(t), "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,0)");
  // The text is cut to the length the caller provides, here 10 characters, and the string does not
  // grow.
  std::string short_text(10, ' ');
  get_setting_info(ident, {0, 0, 0}, short_text);
  EXPECT_EQ(short_text, "a'=a, b'=b");
}

TEST(SettingChangeNonConv, IdentityKeepsTheReducedSet) {
  const SPACE_GROUP_TYPE g = symm_test::group_from_hall("-P 2ybc", 14, "P 1 21/c 1");
  NS_SPACE_GROUP_TYPE ns;
  Setting_Change_NonConv(ident, {0, 0, 0}, g, ns);
  ASSERT_FALSE(err_symm);
  // The symbol keeps its name, without blanks, because the cell has not changed. The Hall symbol
  // gets the prefix "From:" even so.
  EXPECT_EQ(ns.HM_Symbol.tstr(), "P121/c1");
  EXPECT_EQ(ns.Hall_Symbol.tstr(), "From:-P 2ybc");
  EXPECT_EQ(ns.Num_Ops, g.Num_Ops);
  EXPECT_EQ(ns.Multiplicity, g.Multiplicity);
  // Operators are compared index by index, so their order has to survive the change as well.
  // Translations are allowed a small tolerance because they pass through floating-point products.
  for (int i = 0; i < g.Multiplicity; ++i) {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        EXPECT_EQ(ns.SymOp[static_cast<std::size_t>(i)].Rot[a][b], g.SymOp[static_cast<std::size_t>(i)].Rot[a][b]);
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(ns.SymOp[static_cast<std::size_t>(i)].Tr[a], g.SymOp[static_cast<std::size_t>(i)].Tr[a], 1e-5);
  }
  const std::string st = ns.Setting_Type.tstr();
  EXPECT_EQ(st, "a'=a, b'=b, c'=c  -> Origin: (0,0,0) det:   1.00");
  EXPECT_EQ(ns.Centred, 2);
  EXPECT_EQ(ns.Lattice_Type.tstr(), "P");
  EXPECT_EQ(ns.Centre_Info.tstr(), "Centric, -1 at (0,0,0)");
  // The screw part is written as a translation in brackets, 1/2 along b, instead of a subscript on
  // the axis.
  EXPECT_EQ(ns.Generalized_Hall.tstr(), "-P 2(0,1/2,0)");
}

TEST(SettingChangeNonConv, OriginShiftMovesCentreAndTranslations) {
  // P -1 with its centre moved off the origin, and back.
  const SPACE_GROUP_TYPE g = symm_test::group_from_hall("-P 1", 2, "P -1");
  NS_SPACE_GROUP_TYPE ns;
  Setting_Change_NonConv(ident, {0.25f, 0, 0}, g, ns);
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(ns.HM_Symbol.tstr(), "P-1");
  // In this record 0 means a centre off the origin and 2 a centre at the origin. The magnetic
  // record uses 0 for a group without such a centre, so the codes must not be mixed.
  EXPECT_EQ(ns.Centred, 0);
  EXPECT_NEAR(ns.Centre_Coord[0], 0.25f, 1e-5);  // half of the reduced translation 1/2
  EXPECT_EQ(ns.SymopSymb[1].tstr(), "-x+1/2,-y,-z");

  // A group with the centre at 1/4,1/4,1/4 shifted so that it lands on the origin.
  SPACE_GROUP_TYPE h = g;
  h.Centred = 0;
  h.Centre_Coord = {0.25f, 0.25f, 0.25f};
  // The three fields are changed together, because an inversion with translation 1/2 has its
  // centre at half of that, 1/4. Shifting the origin by 1/4 takes 2 x 1/4 from the translation and
  // leaves 0.
  h.SymOp[1].Tr = {0.5f, 0.5f, 0.5f};
  Setting_Change_NonConv(ident, {0.25f, 0.25f, 0.25f}, h, ns);
  EXPECT_EQ(ns.Centred, 2);
  EXPECT_EQ(ns.Centre_Coord, (Vec3f{0, 0, 0}));
  EXPECT_EQ(ns.Centre_Info.tstr(), "Centric, -1 at (0,0,0)");
}

TEST(SettingChangeNonConv, CentringFoundAndLost) {
  // a' = a - b, b' = a + b of P 4: C-centred double cell.
  const SPACE_GROUP_TYPE p4 = symm_test::group_from_hall("P 4", 75, "P 4");
  NS_SPACE_GROUP_TYPE ns;
  // The determinant is 1 x 1 - (-1) x 1 = 2, so the cell doubles. The old vector a is (a'+b')/2,
  // which becomes the centring (1/2,1/2,0), and the 4 operators become 8.
  Setting_Change_NonConv(Mat3f{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, p4, ns);
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(ns.Lattice_Type.tstr(), "C");
  EXPECT_EQ(ns.Num_Lattice, 2);
  EXPECT_EQ(ns.Multiplicity, 2 * p4.Multiplicity);
  EXPECT_EQ(ns.HM_Symbol.tstr(), "From:P 4");
  EXPECT_NE(ns.Setting_Type.tstr().find("det:   2.00"), std::string::npos);

  // I 4 to a primitive cell: the centring vector becomes a lattice vector.
  const SPACE_GROUP_TYPE i4 = symm_test::group_from_hall("I 4", 79, "I 4");
  // The determinant is 1/2, so the cell is halved. The three rows add up to (1/2,1/2,1/2), the old
  // centring vector, which is now a whole lattice vector, and the 8 operators drop to 4.
  Setting_Change_NonConv(Mat3f{{{-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}}}, {0, 0, 0}, i4, ns);
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(ns.Lattice_Type.tstr(), "P");
  EXPECT_EQ(ns.Num_Lattice, 1);
  EXPECT_EQ(ns.Multiplicity, 4);
}

TEST(SettingChangeNonConv, SingularMatrix) {
  const SPACE_GROUP_TYPE g = symm_test::group_from_hall("P 2y", 3, "P 1 2 1");
  NS_SPACE_GROUP_TYPE ns;
  // The marker shows that a failed change resets the output record and does not merely set the
  // error.
  ns.Number = 9;
  Setting_Change_NonConv(Mat3f{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, g, ns);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), "Inversion Matrix Failed on: Setting_Change_NonConv");
  EXPECT_EQ(ns.Number, 0);
  EXPECT_EQ(ns.Multiplicity, 0);
  // The reset record counts one lattice vector, as a default one does, while its multiplicity is
  // 0.
  EXPECT_EQ(ns.Num_Lattice, 1);
}
