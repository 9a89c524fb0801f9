// Built-in bond-valence parameter table: lifecycle of the table, look-ups
// by the exact key (trailing blanks ignored, case significant), the given
// rows and the invariants of the whole content.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "BRTL_BVS_Tables.h"

using namespace BRTL_BVS_Tables;

namespace {

// Cation look-up as the pair set-up performs it: first record with the key.
const BOND_VALENCE_ENTRY_TYPE* cation(const std::string& species) {
  // The key is padded to four characters before comparison, so "B+3" and "B+3 " find the same
  // record, while "b+3 " finds none. The pointer leads into the table's own storage: it must not
  // be used after Remove_Bond_Valence_Table, and it is null when no key matches.
  for (const BOND_VALENCE_ENTRY_TYPE& e : Bond_Valence_Table)
    if (e.Species == brtl::FString<4>(species)) return &e;
  return nullptr;
}

// The result is the zero-based column shared by d0, B0 and Ref_Index of a record, for example 0
// for "O-2" and 13 for "SE-1". An absent anion gives -1, which has to be tested before the cast to
// an unsigned index.
int anion(const std::string& a) {
  for (int j = 0; j < bv_anions_n; ++j)
    if (BV_Anion_List[static_cast<std::size_t>(j)] == brtl::FString<4>(a)) return j;
  return -1;
}

// Expected table content for one cation and anion. ref is an index into BV_Reference_List, and 0
// goes with a pair that has no parameters.
struct Pair {
  const char* cat;
  const char* an;
  float d0, b0;
  int ref;
};

}  // namespace

TEST(BvsTables, SetRestoresAndRemoveReleases) {
  // The table is global, so the test empties it first and does not depend on what ran before.
  Remove_Bond_Valence_Table();
  Remove_Bond_Valence_Table();  // nothing to release: no effect
  EXPECT_TRUE(Bond_Valence_Table.empty());
  Set_Bond_Valence_Table();
  ASSERT_EQ(Bond_Valence_Table.size(), 246u);
  // The address is kept to show that a second Set refills the existing storage, so record pointers
  // taken earlier stay usable across it.
  const BOND_VALENCE_ENTRY_TYPE* before = Bond_Valence_Table.data();
  // One parameter and one key are spoilt on purpose. A Set that returned early because the table
  // was already filled would leave them in place and fail the checks below.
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
  // FE+9 is a key of its own with its own record; it is neither an alias of FE+3 nor a fallback
  // for charges such as FE+5 that the table lacks.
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
  // FE+3 with BR-1 is the case without data: d0 is 0 and the reference is 0, yet B0 still holds
  // 0.37.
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
    // Both look-ups must succeed before the record is read: a null e would be dereferenced, and j
    // = -1 would become a huge unsigned index.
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
      // A zero d0 is the mark of a missing pair. B0 cannot serve for this because it keeps 0.37
      // there. The continue also keeps such pairs out of the range checks below, where d0 = 0
      // would fail the lower bound of 0.569.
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
  // Entry 0 is the text for user parameters, so filled table pairs use references from 1 to 35
  // only.
  EXPECT_EQ(BV_Reference_List[0].tstr(), "Unknown  (provided by the user)");
  EXPECT_NE(BV_Reference_List[1].tstr().find("(empirical)"), std::string::npos);
  EXPECT_NE(BV_Reference_List[35].tstr().find("Solid State Ionics 168"), std::string::npos);
  Remove_Bond_Valence_Table();
}

namespace {

// Same padded, case-sensitive search as for the cations, with null for an unknown key and a
// pointer that ends with Remove_Ion_Data_Table.
const ION_DATA_ENTRY_TYPE* ion(const std::string& species) {
  for (const ION_DATA_ENTRY_TYPE& e : Ion_Data_Table)
    if (e.Species == brtl::FString<4>(species)) return &e;
  return nullptr;
}

}  // namespace

TEST(BvsIonTable, LifecycleAndLookUps) {
  Remove_Ion_Data_Table();
  Set_Ion_Data_Table();
  Ion_Data_Table[11].Radius = 5.0f;
  Set_Ion_Data_Table();
  ASSERT_EQ(Ion_Data_Table.size(), 183u);
  EXPECT_EQ(Ion_Data_Table[11].Species.tstr(), "O-2");
  EXPECT_FLOAT_EQ(Ion_Data_Table[11].Radius, 1.33f);
  EXPECT_EQ(ion("O-2"), &Ion_Data_Table[11]);
  EXPECT_EQ(ion("o-2 "), nullptr);
  // Ammonium is stored under NH+1, with -1 in place of an atomic number, so the spelling NH4+
  // finds nothing.
  EXPECT_EQ(ion("NH4+"), nullptr);
  ASSERT_NE(ion("NH+1"), nullptr);
  EXPECT_EQ(ion("NH+1")->Z, -1);
  EXPECT_EQ(Ion_Data_Table[182].Species.tstr(), "DU-1");
  EXPECT_EQ(Ion_Data_Table[28].Species.tstr(), "AR-0");
  EXPECT_EQ(Ion_Data_Table[28].Radius, 0.0f);
  Remove_Ion_Data_Table();
  Remove_Ion_Data_Table();
  EXPECT_TRUE(Ion_Data_Table.empty());
}

TEST(BvsIonTable, GivenRecordsAndColumnRules) {
  Set_Ion_Data_Table();
  // pos counts from 1 and is reduced by one for indexing: O+6 at pos 14 is element 13. ox is the
  // charge of the ion itself, whereas eox belongs to the element, so O+6 has 6 and -2.
  struct Row {
    int pos;
    const char* key;
    int z, ox, eox;
    float mass;
    int n, group, block;
    float radius, soft;
  };
  const Row rows[] = {
      {1, "H+1", 1, 1, 1, 1.0079f, 1, 1, 0, 0.37f, 0.0f},
      {4, "LI+1", 3, 1, 1, 6.941f, 1, 1, 1, 1.31f, 0.02847f},
      {6, "B+3", 5, 3, 3, 10.811f, 1, 3, 1, 0.71f, 0.00903f},
      {14, "O+6", 8, 6, -2, 15.9994f, 2, 6, 1, 0.74f, 0.00333f},
      {52, "FE+2", 26, 2, 3, 55.845f, 4, 8, 2, 1.26f, 0.13832f},
      {63, "CU+1", 29, 1, 2, 63.546f, 4, 1, 2, 1.21f, 0.15914f},
      {135, "TB+4", 65, 4, 3, 158.9254f, 6, 0, 3, 1.61f, 0.99999f},
      {142, "LU+3", 71, 3, 3, 174.967f, 6, 3, 2, 1.61f, 0.0822f},
      {181, "U+6", 92, 6, 6, 238.03f, 7, 0, 3, 1.61f, 0.03f},
      {182, "NH+1", -1, 1, 1, 18.04f, 4, 1, 0, 2.1f, 0.06993f},
  };
  for (const Row& r : rows) {
    const ION_DATA_ENTRY_TYPE& e = Ion_Data_Table[static_cast<std::size_t>(r.pos - 1)];
    EXPECT_EQ(e.Species.tstr(), r.key);
    EXPECT_EQ(e.Z, r.z) << r.key;
    EXPECT_EQ(e.Oxidation_State, r.ox) << r.key;
    EXPECT_EQ(e.Element_Oxidation_State, r.eox) << r.key;
    EXPECT_FLOAT_EQ(e.Atomic_Mass, r.mass) << r.key;
    EXPECT_EQ(e.N_Quantum, r.n) << r.key;
    EXPECT_EQ(e.Group, r.group) << r.key;
    EXPECT_EQ(e.Block, r.block) << r.key;
    EXPECT_FLOAT_EQ(e.Radius, r.radius) << r.key;
    EXPECT_FLOAT_EQ(e.Softness, r.soft) << r.key;
  }
  // Column rules over the whole table: distinct keys, the charge written in
  // the key, and one element oxidation state per element.
  for (std::size_t i = 0; i < Ion_Data_Table.size(); ++i) {
    const ION_DATA_ENTRY_TYPE& e = Ion_Data_Table[i];
    const std::string k = e.Species.tstr();
    // The charge is read back as the sign followed by one digit: "FE+2" has its sign at position 2
    // and gives 2, "AR-0" gives 0. The assertion on s must come first, since k[s] would otherwise
    // be read with npos.
    const auto s = k.find_first_of("+-");
    ASSERT_NE(s, std::string::npos) << k;
    EXPECT_EQ(e.Oxidation_State, (k[s] == '-' ? -1 : 1) * (k[s + 1] - '0')) << k;
    EXPECT_GE(e.N_Quantum, 1);
    EXPECT_LE(e.N_Quantum, 7);
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(Ion_Data_Table[j].Species, e.Species);
      // Only earlier records are compared, so a pair is met once. Z must be positive, which leaves
      // out NH+1 with its -1, and the symbol before the sign must agree too, so CU+1 is compared
      // with other CU ions only.
      if (Ion_Data_Table[j].Z == e.Z && e.Z > 0 && Ion_Data_Table[j].Species.view().substr(0, s) == k.substr(0, s)) {
        EXPECT_EQ(Ion_Data_Table[j].Element_Oxidation_State, e.Element_Oxidation_State) << k;
      }
    }
  }
  EXPECT_EQ(ion("XE+2")->Element_Oxidation_State, 0);
  EXPECT_EQ(ion("S+6")->Element_Oxidation_State, -2);
  Remove_Ion_Data_Table();
}

namespace {

const SOFT_BOND_VALENCE_ENTRY_TYPE* soft(const std::string& species) {
  for (const SOFT_BOND_VALENCE_ENTRY_TYPE& e : Soft_Bond_Valence_Table)
    if (e.Species == brtl::FString<4>(species)) return &e;
  return nullptr;
}

// Keys are five characters wide here, unlike the four of the other tables, because NH4+1 needs
// them all.
const BVEL_OXIDE_ENTRY_TYPE* oxide(const std::string& species) {
  for (const BVEL_OXIDE_ENTRY_TYPE& e : BVEL_Oxide_Table)
    if (e.Species == brtl::FString<5>(species)) return &e;
  return nullptr;
}

}  // namespace

TEST(BvsSoftTable, LifecycleLookUpsAndGivenPairs) {
  Remove_Soft_Bond_Valence_Table();
  Set_Soft_Bond_Valence_Table();
  ASSERT_EQ(Soft_Bond_Valence_Table.size(), 168u);
  const SOFT_BOND_VALENCE_ENTRY_TYPE* al = soft("AL+3");
  ASSERT_NE(al, nullptr);
  // The look-up returns a const pointer although the table itself can be written; the cast lets
  // the test spoil a value. al is read again after the next Set, which relies on the refill
  // keeping the storage.
  const_cast<SOFT_BOND_VALENCE_ENTRY_TYPE*>(al)->d0[0] = 7.0f;
  Set_Soft_Bond_Valence_Table();
  EXPECT_FLOAT_EQ(al->d0[0], 1.59901f);
  EXPECT_FLOAT_EQ(al->B0[0], 0.424f);
  EXPECT_FLOAT_EQ(al->Nc[0], 5.327f);
  EXPECT_FLOAT_EQ(al->Cutoff[0], 5.0f);
  EXPECT_EQ(al->Ref_Index[0], 33);
  // A missing pair is zero in all four parameters here, B0 included, unlike in Bond_Valence_Table.
  EXPECT_EQ(al->d0[9] + al->B0[9] + al->Nc[9] + al->Cutoff[9], 0.0f);  // P-3
  EXPECT_EQ(al->Ref_Index[9], 0);
  ASSERT_NE(soft("RE+3"), nullptr);
  // RE+3 has a record but no O-2 parameters, so the oxide table's RE+3 values cannot be derived
  // from it.
  EXPECT_EQ(soft("RE+3")->d0[0], 0.0f);
  EXPECT_EQ(soft("FE+9"), nullptr);
  EXPECT_NE(soft("B+3 "), nullptr);
  EXPECT_EQ(soft("al+3"), nullptr);
  EXPECT_EQ(soft("LI+1")->Nc[8], 0.0f);
  EXPECT_FLOAT_EQ(soft("H+1")->Cutoff[0], 4.0f);
  EXPECT_EQ(soft("H+1")->Ref_Index[1], 35);
  // Records filled with one anion only.
  const std::pair<const char*, int> single[] = {{"ZR+3", 4}, {"XE+2", 1}, {"I+5", 0}};
  for (const auto& [key, col] : single)
    for (int j = 0; j < bv_anions_n; ++j)
      EXPECT_EQ(soft(key)->d0[static_cast<std::size_t>(j)] > 0.0f, j == col) << key << " " << j;
  Remove_Soft_Bond_Valence_Table();
  Remove_Soft_Bond_Valence_Table();
  EXPECT_TRUE(Soft_Bond_Valence_Table.empty());
}

TEST(BvsSoftTable, InvariantsOfTheContent) {
  Set_Soft_Bond_Valence_Table();
  int o2 = 0, f1 = 0;
  for (const SOFT_BOND_VALENCE_ENTRY_TYPE& e : Soft_Bond_Valence_Table) {
    int n = 0;
    for (int j = 0; j < bv_anions_n; ++j) {
      const auto k = static_cast<std::size_t>(j);
      if (e.d0[k] == 0.0f) {
        EXPECT_EQ(e.B0[k] + e.Nc[k] + e.Cutoff[k], 0.0f) << e.Species.tstr();
        EXPECT_EQ(e.Ref_Index[k], 0);
        continue;
      }
      ++n;
      // Columns from 9 upwards, starting with P-3, hold no soft parameters in any record.
      EXPECT_LT(j, 9) << e.Species.tstr();
      EXPECT_GE(e.d0[k], 0.66653f);
      EXPECT_LE(e.d0[k], 2.82304f);
      EXPECT_GE(e.B0[k], 0.315f);
      EXPECT_LE(e.B0[k], 0.786f);
      EXPECT_GE(e.Cutoff[k], 4.0f);
      EXPECT_LE(e.Cutoff[k], 8.0f);
      // Cutoffs are multiples of 0.5: 5.5 doubles to 11 and survives the truncation, whereas 5.3
      // would give 10.6 against 10.
      EXPECT_EQ(e.Cutoff[k] * 2.0f, static_cast<float>(static_cast<int>(e.Cutoff[k] * 2.0f)));
      EXPECT_GE(e.Ref_Index[k], 33);
      EXPECT_LE(e.Ref_Index[k], 35);
      if (j == 0) ++o2;
      if (j == 1) ++f1;
    }
    EXPECT_GE(n, 1) << e.Species.tstr();
    EXPECT_LE(n, 9) << e.Species.tstr();
  }
  EXPECT_EQ(o2, 148);
  EXPECT_EQ(f1, 103);
  Remove_Soft_Bond_Valence_Table();
}

// The oxide energy-landscape records follow from the soft table's oxide
// column and the ion data (all but RE+3, which holds values of its own).
TEST(BvelOxideTable, DerivedFromSoftTableAndIonData) {
  Remove_BVEL_Oxide_Table();
  Set_BVEL_Oxide_Table();
  Set_BVEL_Oxide_Table();
  ASSERT_EQ(BVEL_Oxide_Table.size(), 132u);
  // Both source tables have to be loaded before the loop, because the expected values are computed
  // from their records.
  Set_Soft_Bond_Valence_Table();
  Set_Ion_Data_Table();
  EXPECT_EQ(oxide("LI+1"), &BVEL_Oxide_Table[1]);
  EXPECT_EQ(oxide("NH4+1"), &BVEL_Oxide_Table[8]);
  EXPECT_EQ(oxide("NH+1"), nullptr);
  EXPECT_FLOAT_EQ(BVEL_Oxide_Table[131].D0, 1.84267f);
  EXPECT_FLOAT_EQ(oxide("RE+3")->Rmin, 2.33218f);
  for (const BVEL_OXIDE_ENTRY_TYPE& e : BVEL_Oxide_Table) {
    EXPECT_EQ(e.Ref_Index, 33);
    std::string key = e.Species.tstr();
    // Its soft O-2 entry is empty, so Nc would be 0 in the division below.
    if (key == "RE+3") continue;
    // The two source tables hold ammonium under the shorter key.
    if (key == "NH4+1") key = "NH+1";
    const SOFT_BOND_VALENCE_ENTRY_TYPE* s = soft(key);
    const ION_DATA_ENTRY_TYPE* ionp = ion(key);
    ASSERT_TRUE(s && ionp) << key;
    EXPECT_FLOAT_EQ(e.R0, s->d0[0]) << key;
    EXPECT_FLOAT_EQ(e.Nc, s->Nc[0]) << key;
    EXPECT_FLOAT_EQ(e.Cutoff, s->Cutoff[0]) << key;
    // alpha is the reciprocal of the soft B0, and b below recovers that B0 from it.
    EXPECT_NEAR(e.alpha * s->B0[0], 1.0, 2e-6) << key;
    const double b = 1.0 / e.alpha;
    const double v = ionp->Oxidation_State;
    // R0 is scaled by a softness factor, then corrected by the charge per coordination number. For
    // LI+1 the softness 0.02847 gives 0.9185 + 0.2285 * 0.11905 = 0.9457. For AL+3, with B0 0.424
    // and Nc 5.327, the logarithm of 3/5.327 is negative, so the last term adds about 0.243.
    const double rmin = e.R0 * (0.9185 + 0.2285 * std::fabs(ionp->Softness - 0.14752)) - b * std::log(v / e.Nc);
    double n = ionp->N_Quantum;
    // The ion data store 1 for these two ions, but the oxide values follow from 2.
    if (key == "LI+1" || key == "B+3") n = 2;
    // Blocks 0 and 1 take the charge linearly, the others its square root. LI+1 (n 2, v 1) gets
    // 1/sqrt(4) = 0.5 as its factor; the ion data of FE+2 (block 2, n 4, v 2) give sqrt(4/4) = 1.
    const double d0 = ionp->Block <= 1 ? 14.4 * b * b * v / (rmin * std::sqrt(2 * n))
                                       : 14.4 * b * b * std::sqrt(2 * v / n) / rmin;
    // Ratios are compared, which makes the tolerance relative and equally strict for small and
    // large values.
    EXPECT_NEAR(e.Rmin / rmin, 1.0, 2e-5) << key;
    EXPECT_NEAR(e.D0 / d0, 1.0, 2e-5) << key;
  }
  Remove_BVEL_Oxide_Table();
  Remove_Soft_Bond_Valence_Table();
  Remove_Ion_Data_Table();
}
