// Setting change of magnetic space groups.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_Crystallographic_Symmetry.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

// P -1' style group: identity, and the inversion with time reversal; one
// anti-centring translation (1/2,0,0) when `anti` is true.
MAGNETIC_SPACE_GROUP_TYPE small_group(bool anti) {
  MAGNETIC_SPACE_GROUP_TYPE g;
  g.BNS_Symbol = "P-1'";
  g.MPG_Symbol = "-1'";
  g.Num_Lattice = 1;
  g.Latt = {Vec3f{0, 0, 0}};
  const Mat3i mi{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // Each entry is a rotation followed by its translation. The moment entries on the next line must
  // stay in the same order, because the two arrays are matched by index.
  g.SymOp = {{identity_rot, {0, 0, 0}}, {mi, {0, 0, 0}}};
  g.MSymOp = {{identity_rot, 1.0f}, {identity_rot, -1.0f}};
  // Adding the anti-translation doubles the set: each operator appears again with 1/2 along a and
  // the opposite time reversal. The identity becomes -1 and the inversion, which carried -1,
  // becomes +1.
  if (anti) {
    g.SymOp.push_back({identity_rot, {0.5f, 0, 0}});
    g.MSymOp.push_back({Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, -1.0f});
    g.SymOp.push_back({mi, {0.5f, 0, 0}});
    g.MSymOp.push_back({identity_rot, 1.0f});
  }
  g.Multiplicity = static_cast<int>(g.SymOp.size());
  g.Num_Ops = 2;
  return g;
}

}  // namespace

TEST(MagSetting, IdentityKeepsOperatorsAndWritesTexts) {
  const MAGNETIC_SPACE_GROUP_TYPE g = small_group(false);
  MAGNETIC_SPACE_GROUP_TYPE n;
  Setting_Change_MagGroup("a,b,c;0,0,0", g, n);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(n.Multiplicity, 2);
  EXPECT_EQ(n.SymopSymb[0].tstr(), "x,y,z");
  EXPECT_EQ(n.MSymopSymb[0].tstr(), "u,v,w");
  EXPECT_EQ(n.SymopSymb[1].tstr(), "-x,-y,-z");
  // For the inversion, det(R) times R is the identity, and the time reversal -1 turns it into
  // -u,-v,-w.
  EXPECT_EQ(n.MSymopSymb[1].tstr(), "-u,-v,-w");
  EXPECT_FLOAT_EQ(n.MSymOp[1].Time_Reversal, -1.0f);
  EXPECT_EQ(n.Trn_To_Standard.tstr(), "a,b,c;0,0,0 -> det:   1.0000");
  EXPECT_FALSE(n.Standard_Setting);
  EXPECT_EQ(n.Centred, 0);  // the inversion carries time reversal
  EXPECT_EQ(n.Centre_Info.tstr(), "Non-Centrosymmetric");
  EXPECT_EQ(n.Lattice_Type.tstr(), "P");
}

TEST(MagSetting, DoubledAxisAndAntiCentring) {
  // a' = 2a: one new centring vector (1/2,0,0), every operator repeated with it.
  MAGNETIC_SPACE_GROUP_TYPE n;
  // The new cell has twice the volume, so the 2 operators become 2 x 2 = 4.
  Setting_Change_MagGroup("2a,b,c;0,0,0", small_group(false), n);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(n.Multiplicity, 4);
  EXPECT_EQ(n.Num_Lattice, 2);
  EXPECT_EQ(n.Lattice_Type.tstr(), "P");
  EXPECT_NEAR(n.Latt[1][0], 0.5f, 1e-6);
  EXPECT_EQ(n.Num_ALattice, 0);

  // The anti-centring of the given group is found again among the operators.
  Setting_Change_MagGroup("a,b,c;0,0,0", small_group(true), n);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(n.Num_ALattice, 1);
  EXPECT_NEAR(n.ALatt[0][0], 0.5f, 1e-6);
  // The inversion without time reversal is -x+1/2,-y,-z: centre at 1/4,0,0.
  EXPECT_EQ(n.Centred, 1);
  // The centre lies at half the translation of the inversion: 1/2 divided by 2 is 1/4.
  EXPECT_NEAR(n.Centre_Coord[0], 0.25f, 1e-6);
}

TEST(MagSetting, OriginShiftAndErrors) {
  MAGNETIC_SPACE_GROUP_TYPE g = small_group(false);
  g.MSymOp[1].Time_Reversal = 1.0f;  // P -1
  MAGNETIC_SPACE_GROUP_TYPE n;
  // With the origin moved by 1/4, the inversion gets a translation of twice that, 1/2.
  Setting_Change_MagGroup("a,b,c;1/4,0,0", g, n);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(n.SymopSymb[1].tstr(), "-x+1/2,-y,-z");
  EXPECT_EQ(n.Centred, 1);
  EXPECT_EQ(n.Centre_Info.tstr(), "Centrosymmetric, -1 not @the origin");
  EXPECT_NEAR(n.Centre_Coord[0], 0.25f, 1e-6);

  struct Case {
    const char* text;
    const char* mess;
  } cases[] = {{"   ", " => The string containing the setting change is empty!"},
               {"-a,b,c;0,0,0", " => The transformation matrix should have a positive determinant!"},
               {"a,a,c;0,0,0", " => Wrong setting! Inversion Matrix Failed in Setting_Change_MagGroup!"}};
  // The record still holds the result of the successful change, so the zero multiplicity and empty
  // operator list show that a failure clears it. Blanks alone count as an empty text. The matrix
  // with two equal vectors has determinant 0 and is reported as a failed inversion, not as a
  // determinant that is not positive.
  for (const Case& c : cases) {
    Setting_Change_MagGroup(c.text, g, n);
    EXPECT_TRUE(err_symm) << c.text;
    EXPECT_EQ(err_symm_mess.tstr(), c.mess) << c.text;
    EXPECT_EQ(n.Multiplicity, 0);
    EXPECT_TRUE(n.SymOp.empty());
  }
}

// The optional flag: absent and false transform with the text, true with its
// inverse; the transformation fields follow.
TEST(MagSetting, InverseFlagAndMultiplicityCheck) {
  // A shift of 1/8 is needed to tell the two directions apart. One way the inversion gets -2/8,
  // which is 3/4 after reduction to the cell, and the other way it gets +1/4. A shift of 1/4 would
  // give 1/2 both ways.
  MAGNETIC_SPACE_GROUP_TYPE g = small_group(false);
  g.MSymOp[1].Time_Reversal = 1.0f;  // P -1
  MAGNETIC_SPACE_GROUP_TYPE n;
  struct Case {
    std::optional<bool> inverse;
    const char* inversion;
    const char* to;
    const char* from;
  } cases[] = {{std::nullopt, "-x+3/4,-y,-z", "a,b,c;-1/8,0,0 -> det:   1.0000", ""},
               {false, "-x+3/4,-y,-z", "a,b,c;-1/8,0,0 -> det:   1.0000", "a,b,c;1/8,0,0 -> det:   1.0000"},
               {true, "-x+1/4,-y,-z", "a,b,c;1/8,0,0 -> det:   1.0000", "a,b,c;-1/8,0,0 -> det:   1.0000"}};
  for (const Case& c : cases) {
    Setting_Change_MagGroup("a,b,c;1/8,0,0", g, n, c.inverse);
    ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
    EXPECT_EQ(n.SymopSymb[1].tstr(), c.inversion);
    EXPECT_EQ(n.Trn_To_Standard.tstr(), c.to);
    // An absent flag and false give the same operators but differ here: the reverse transformation
    // is written only when the flag is passed.
    EXPECT_EQ(n.Trn_From_Standard.tstr(), c.from);
  }

  // A record that lists one operator twice: fewer operators than expected.
  g = small_group(false);
  // Both entries are now the identity, so only one distinct operator is found where two are
  // expected.
  g.SymOp[1] = g.SymOp[0];
  g.MSymOp[1] = g.MSymOp[0];
  Setting_Change_MagGroup("a,b,c;0,0,0", g, n);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " => Error! The total multiplicity has not been recovered");
  // This failure comes late: the multiplicity and the symbols are already filled in and stay, and
  // only the operator list is empty. An unusable text leaves the multiplicity at 0 instead.
  EXPECT_EQ(n.Multiplicity, 2);
  EXPECT_EQ(n.MPG_Symbol.tstr(), "-1'");
  EXPECT_EQ(n.Lattice_Type.tstr(), "P");
  EXPECT_TRUE(n.SymOp.empty());
}
