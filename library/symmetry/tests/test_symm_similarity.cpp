// Similarity transformation of a space group.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Crystallographic_Symmetry_similarity.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

const Mat3f ident{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

SPACE_GROUP_TYPE build(const std::string& symbol) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(symbol, g);
  EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess.tstr();
  return g;
}

}  // namespace

// The identity rebuilds the group from its own generators.
TEST(SimilarTransf, IdentityRebuildsTheGroup) {
  for (const char* s : {"P 1", "P -1", "P 21/c", "C 2/m", "P n m a", "I 41/a", "R -3 m", "P 63/m m c", "F m -3 m", "I a -3 d"}) {
    const SPACE_GROUP_TYPE g = build(s);
    SPACE_GROUP_TYPE n;
    similar_transf_sg(ident, {0, 0, 0}, g, n);
    EXPECT_FALSE(err_symm) << s << ": " << err_symm_mess.tstr();
    EXPECT_EQ(n.Multiplicity, g.Multiplicity) << s;
    EXPECT_TRUE(spgr_equal(n, g)) << s;
    EXPECT_EQ(n.Hall_Symbol, g.Hall_Symbol) << s;
    EXPECT_EQ(n.Setting_Type.tstr(), "a'=a, b'=b, c'=c  -> Origin: (0,0,0)") << s;
  }
}

TEST(SimilarTransf, CellAndLatticeChanges) {
  // P 4 in the C-centred double cell a-b, a+b, c: C-centred, twice the operators.
  SPACE_GROUP_TYPE n;
  similar_transf_sg(Mat3f{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, build("P 4"), n);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(n.Lattice_Type.tstr(), "C");
  EXPECT_EQ(n.Multiplicity, 8);

  // Imposed lattice: lower-case letters add no centring, the fallback symbol
  // carries the text.
  similar_transf_sg(ident, {0, 0, 0}, build("P n m a"), n, std::nullopt, "c");
  EXPECT_EQ(n.Num_Lattice, 1);

  // Singular matrix.
  n.Number = 5;
  similar_transf_sg(Mat3f{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, build("P 1"), n);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), "Inversion Matrix Failed on: similar_SG");
  EXPECT_EQ(n.Number, 0);
  EXPECT_EQ(n.Multiplicity, 0);
}

// An origin shift that moves the translations of the two-fold and the mirror
// of P 2/m to 0.7 takes them out of the monoclinic window: the result would
// be P -1 without a word.  It is reported instead.  A shift that keeps them
// at 0 or 1/2 works.
TEST(SimilarTransf, OriginShiftOutOfTheWindowIsReported) {
  const SPACE_GROUP_TYPE g = build("P 2/m");
  SPACE_GROUP_TYPE n;
  similar_transf_sg(ident, {0.25f, 0.0f, 0.25f}, g, n);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(n.Multiplicity, 4);

  similar_transf_sg(ident, {0.15f, 0.0f, 0.0f}, g, n);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " similar_transf_sg: the new group lost operators of the given group");
}
