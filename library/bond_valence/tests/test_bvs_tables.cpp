// Built-in bond-valence parameter table: lifecycle of the table, look-ups
// by the exact key (trailing blanks ignored, case significant), the given
// rows and the invariants of the whole content.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_BVS_Tables.h"

using namespace BRTL_BVS_Tables;

namespace {

// Cation look-up as the pair set-up performs it: first record with the key.
const BOND_VALENCE_ENTRY_TYPE* cation(const std::string& species) {
  for (const BOND_VALENCE_ENTRY_TYPE& e : Bond_Valence_Table)
    if (e.Species == brtl::FString<4>(species)) return &e;
  return nullptr;
}

int anion(const std::string& a) {
  for (int j = 0; j < bv_anions_n; ++j)
    if (BV_Anion_List[static_cast<std::size_t>(j)] == brtl::FString<4>(a)) return j;
  return -1;
}

struct Pair {
  const char* cat;
  const char* an;
  float d0, b0;
  int ref;
};

}  // namespace

TEST(BvsTables, SetRestoresAndRemoveReleases) {
  Remove_Bond_Valence_Table();
  Remove_Bond_Valence_Table();  // nothing to release: no effect
  EXPECT_TRUE(Bond_Valence_Table.empty());
  Set_Bond_Valence_Table();
  ASSERT_EQ(Bond_Valence_Table.size(), 246u);
  const BOND_VALENCE_ENTRY_TYPE* before = Bond_Valence_Table.data();
  Bond_Valence_Table[70].d0[0] = 9.0f;
  Bond_Valence_Table[0].Species = "XX+1";
  Set_Bond_Valence_Table();
  EXPECT_EQ(Bond_Valence_Table.data(), before);  // kept the allocation
  EXPECT_EQ(Bond_Valence_Table[0].Species.tstr(), "AC+3");
  EXPECT_FLOAT_EQ(Bond_Valence_Table[70].d0[0], 1.759f);
  Remove_Bond_Valence_Table();
  EXPECT_TRUE(Bond_Valence_Table.empty());
  Set_Bond_Valence_Table();
  EXPECT_EQ(Bond_Valence_Table.size(), 246u);
  Remove_Bond_Valence_Table();
}

TEST(BvsTables, KeysMatchExactly) {
  Set_Bond_Valence_Table();
  ASSERT_NE(cation("B+3"), nullptr);
  EXPECT_EQ(cation("B+3 "), cation("B+3"));
  EXPECT_EQ(cation("b+3 "), nullptr);
  EXPECT_EQ(cation("FE+5"), nullptr);
  ASSERT_NE(cation("FE+9"), nullptr);
  EXPECT_EQ(cation("FE+9")->Species.tstr(), "FE+9");
  EXPECT_NE(cation("FE+3"), cation("FE+9"));
  EXPECT_EQ(anion("O-2"), 0);
  EXPECT_EQ(anion("SE-1"), 13);
  EXPECT_EQ(anion("o-2"), -1);
  // Keys in ascending character order of the padded text, all distinct.
  for (std::size_t i = 1; i < Bond_Valence_Table.size(); ++i)
    EXPECT_LT(Bond_Valence_Table[i - 1].Species.view(), Bond_Valence_Table[i].Species.view());
  Remove_Bond_Valence_Table();
}

TEST(BvsTables, GivenPairs) {
  Set_Bond_Valence_Table();
  const Pair pairs[] = {
      {"FE+3", "O-2", 1.759f, 0.37f, 1},   {"FE+3", "BR-1", 0.0f, 0.37f, 0},
      {"FE+3", "N-3", 1.815f, 0.37f, 10},  {"FE+9", "O-2", 1.74f, 0.38f, 15},
      {"H+1", "O-2", 0.569f, 0.94f, 5},    {"H+1", "F-1", 0.70779f, 0.558f, 34},
      {"AL+3", "O-2", 1.62f, 0.37f, 5},    {"AL+3", "S-2", 2.21f, 0.37f, 5},
      {"AC+3", "BR-1", 2.75f, 0.40f, 16},  {"NH+1", "CL-1", 2.619f, 0.37f, 19},
      {"O+2", "O-2", 1.50f, 0.35f, 5},     {"ZR+4", "H-1", 1.79f, 0.37f, 2},
      {"CS+1", "I-1", 3.18f, 0.37f, 2},    {"TI+4", "O-2", 1.815f, 0.37f, 1},
      {"MG+2", "O-2", 1.693f, 0.37f, 1},   {"NA+1", "CL-1", 2.15f, 0.37f, 2},
  };
  for (const Pair& p : pairs) {
    const BOND_VALENCE_ENTRY_TYPE* e = cation(p.cat);
    const int j = anion(p.an);
    ASSERT_TRUE(e && j >= 0) << p.cat << " " << p.an;
    EXPECT_FLOAT_EQ(e->d0[static_cast<std::size_t>(j)], p.d0) << p.cat << " " << p.an;
    EXPECT_FLOAT_EQ(e->B0[static_cast<std::size_t>(j)], p.b0) << p.cat << " " << p.an;
    EXPECT_EQ(e->Ref_Index[static_cast<std::size_t>(j)], p.ref) << p.cat << " " << p.an;
  }
  Remove_Bond_Valence_Table();
}

TEST(BvsTables, InvariantsOfTheContent) {
  Set_Bond_Valence_Table();
  int with_o1_or_se1 = 0;
  for (const BOND_VALENCE_ENTRY_TYPE& e : Bond_Valence_Table) {
    int n = 0;
    for (int j = 0; j < bv_anions_n; ++j) {
      const auto k = static_cast<std::size_t>(j);
      if (e.d0[k] == 0.0f) {
        EXPECT_FLOAT_EQ(e.B0[k], 0.37f) << e.Species.tstr();
        EXPECT_EQ(e.Ref_Index[k], 0) << e.Species.tstr();
        continue;
      }
      ++n;
      if (j >= 12) ++with_o1_or_se1;
      EXPECT_GE(e.d0[k], 0.569f);
      EXPECT_LE(e.d0[k], 3.18f);
      EXPECT_GE(e.B0[k], 0.30f);
      EXPECT_LE(e.B0[k], 0.94f);
      EXPECT_GE(e.Ref_Index[k], 1);
      EXPECT_LE(e.Ref_Index[k], 35);
    }
    EXPECT_LE(n, 12) << e.Species.tstr();
  }
  EXPECT_LT(with_o1_or_se1, 20);
  EXPECT_EQ(BV_Reference_List[0].tstr(), "Unknown  (provided by the user)");
  EXPECT_NE(BV_Reference_List[1].tstr().find("(empirical)"), std::string::npos);
  EXPECT_NE(BV_Reference_List[35].tstr().find("Solid State Ionics 168"), std::string::npos);
  Remove_Bond_Valence_Table();
}
