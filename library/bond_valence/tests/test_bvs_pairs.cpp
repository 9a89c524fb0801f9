// Pair-parameter set-up: d0/b tables from the classic and soft tables, user
// lines (with their checks, numbers included), and the energy-landscape
// tables in the oxide and softness modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"

using namespace BRTL_BVS_Energy_Calc;

namespace {

// A configuration with the given species (cations first), one atom each.
ATOMS_CONF_LIST_TYPE conf(const std::vector<std::pair<const char*, float>>& atoms) {
  // The input order is not kept: SPECIES_ON_LIST sorts the species, and the tests index the pair
  // tables by that sorted order, counted from zero. The error flag is shared, so it must be clear
  // on entry or the check at the end fails for an older error.
  ATOMS_CONF_LIST_TYPE a;
  Allocate_Atoms_Conf_List(static_cast<int>(atoms.size()), a);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    a.Atom[i].Label = atoms[i].first;
    a.Atom[i].Chem_Symbol = atoms[i].first;
    a.Atom[i].Charge = atoms[i].second;
    a.Atom[i].Site_Mult = 1;
    a.Atom[i].Occ = 1;
  }
  SPECIES_ON_LIST(a);
  EXPECT_FALSE(err_conf) << err_conf_mess.tstr();
  return a;
}

}  // namespace

TEST(BvsPairs, ClassicAndSoftD0B) {
  init_err_conf();
  const auto a = conf({{"Fe", 3}, {"Al", 3}, {"O", -2}, {"Cl", -1}});  // AL+3 FE+3 CL-1 O-2
  SET_TABLE_D0_B(a);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  EXPECT_TRUE(BRTL_BVS_Tables::Bond_Valence_Table.empty());  // released
  // FE+3 is species 1 and O-2 species 3. Both index orders are checked because a pair is stored
  // symmetrically, so lookups need not put the cation first.
  EXPECT_FLOAT_EQ(Table_d0(1, 3), 1.759f);
  EXPECT_FLOAT_EQ(Table_d0(3, 1), 1.759f);
  EXPECT_EQ(Table_Ref(1, 3), 1);
  EXPECT_FLOAT_EQ(Table_d0(0, 3), 1.62f);
  EXPECT_FLOAT_EQ(Table_d0(0, 2), 2.032f);
  EXPECT_EQ(Table_d0(0, 1), 0.0f);  // cation-cation and diagonal stay preset
  EXPECT_FLOAT_EQ(Table_b(0, 1), 0.37f);
  EXPECT_FLOAT_EQ(Table_b(2, 2), 0.37f);
  // The same configuration is set again with the soft table, so the values must replace the
  // classic ones: d0 of AL+3 with O-2 goes from 1.62 to 1.59901.
  SET_TABLE_D0_B(a, std::nullopt, {}, true);
  ASSERT_FALSE(err_conf);
  EXPECT_FLOAT_EQ(Table_d0(0, 3), 1.59901f);
  EXPECT_FLOAT_EQ(Table_b(0, 3), 0.424f);
  EXPECT_EQ(Table_Ref(0, 3), 33);
  EXPECT_TRUE(BRTL_BVS_Tables::Soft_Bond_Valence_Table.empty());
}

TEST(BvsPairs, UserLinesAndTheirErrors) {
  const auto a = conf({{"K", 1}, {"O", -2}, {"F", -1}});  // K+1 F-1 O-2
  struct Case {
    std::vector<std::string> lines;
    const char* message;  // nullptr: success
  };
  // The accepted lines show that b may be left out, blank lines are skipped and case is ignored.
  // The refused ones show that the cation must come first, both ions must be in the list, and each
  // number must fill its whole word. A b of 0 is refused too, as b is the divisor in exp((d0 - d)
  // / b).
  const Case cases[] = {
      {{"K+1 O-2 1.9"}, nullptr},
      {{"", "k+1 o-2 2.0 0.4"}, nullptr},
      {{"O-2 F-1 1.5 0.4"}, "One of the given cations is not found in the atom list"},
      {{"K+1 O-2"}, "Cation-Anion D0,b parameters must be provided"},
      {{"NA+1 O-2 1.8"}, "The given Cation or Anion cannot be found in the atom list"},
      {{"K+1 O-2 abc"}, " Wrong d0 or b in the bond-valence parameter line: K+1 O-2 abc"},
      {{"K+1 O-2 1.9 0"}, " Wrong d0 or b in the bond-valence parameter line: K+1 O-2 1.9 0"},
      {{"K+1 O-2 1.9x 0.4"}, " Wrong d0 or b in the bond-valence parameter line: K+1 O-2 1.9x 0.4"},
  };
  for (const Case& c : cases) {
    init_err_conf();
    // The tables are global, so they are rebuilt for each case; otherwise a d0 or b from an
    // earlier user line would carry over into the next one.
    SET_TABLE_D0_B(a);
    const float b_before = Table_b(0, 2);
    Set_User_d0_b(a, static_cast<int>(c.lines.size()), c.lines);
    if (!c.message) {
      ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
      // Reference 0 marks a pair that came from a user line, in both index orders.
      EXPECT_EQ(Table_Ref(0, 2), 0);
      EXPECT_EQ(Table_Ref(2, 0), 0);
      // The line count tells the two successful cases apart: one line gives d0 only and must leave
      // b as it was, two lines give both numbers. Another successful case would need its own
      // branch here.
      if (c.lines.size() == 1) {
        EXPECT_FLOAT_EQ(Table_d0(2, 0), 1.9f);
        EXPECT_FLOAT_EQ(Table_b(0, 2), b_before);
      } else {
        EXPECT_FLOAT_EQ(Table_d0(0, 2), 2.0f);
        EXPECT_FLOAT_EQ(Table_b(2, 0), 0.4f);
      }
    } else {
      EXPECT_TRUE(err_conf) << c.lines[0];
      EXPECT_EQ(err_conf_mess.tstr(), c.message);
    }
  }
  // A cation the tables lack takes its pairs from the lines.
  init_err_conf();
  const auto x = conf({{"Xe", 1}, {"O", -2}});
  init_err_conf();
  SET_TABLE_D0_B(x);
  EXPECT_EQ(err_conf_mess.tstr(), " Cation not found on the internal list: XE+1");
  init_err_conf();
  const std::vector<std::string> l = {"XE+1 O-2 2.1 0.35"};
  SET_TABLE_D0_B(x, 1, l);
  ASSERT_FALSE(err_conf);
  EXPECT_FLOAT_EQ(Table_d0(0, 1), 2.1f);
  init_err_conf();
  ATOMS_CONF_LIST_TYPE none;
  SET_TABLE_D0_B(none);
  EXPECT_EQ(err_conf_mess.tstr(), " The number of different species is zero, tables cannot be set");
  init_err_conf();
}

TEST(BvsPairs, EnergyLandscapeOxideAndSoftnessModes) {
  init_err_conf();
  const auto a = conf({{"Li", 1}, {"Fe", 3}, {"O", -2}});  // FE+3 LI+1 O-2
  Set_Table_BVEL_Params(a);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  EXPECT_FLOAT_EQ(Table_D0(0, 2), 1.66681f);
  EXPECT_FLOAT_EQ(Table_Rmin(2, 0), 1.86647f);
  EXPECT_FLOAT_EQ(Table_Alpha(1, 2), 1.937984f);
  EXPECT_EQ(Table_Ref(1, 2), 33);
  EXPECT_TRUE(BRTL_BVS_Tables::BVEL_Oxide_Table.empty());

  // Softness mode, as written for this mode: D0 with sqrt(n_cation n_anion)
  // (and a factor 1/2 for s/p cations), which differs from the oxide
  // table's rule with sqrt(2 n).
  Set_Table_BVEL_Params(a, std::nullopt, {}, true);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  const float b = 0.516f, r0 = 1.17096f, nc = 5.021f;
  // With these numbers the softness factor is 0.9185 + 0.2285 * 0.11905 = 0.9457, so rmin = 1.1074
  // + 0.516 * ln(5.021) = 1.940.
  const float rmin = r0 * (0.9185f + 0.2285f * std::fabs(0.02847f - 0.14752f)) - b * std::log(1.0f / nc);
  EXPECT_NEAR(Table_Rmin(1, 2), rmin, 1e-5);
  // The factors 1 * 2 are the charges of LI+1 and O-2, and the 2 before rmin is the halving for an
  // s/p cation. The result is about 7.668 / 5.487 = 1.397.
  EXPECT_NEAR(Table_D0(1, 2), 14.4f * b * b * 1 * 2 / (2 * rmin * std::sqrt(1.0f * 2)), 1e-5);
  EXPECT_FLOAT_EQ(Table_Cutoff(1, 2), 5.5f);
  EXPECT_TRUE(BRTL_BVS_Tables::Ion_Data_Table.empty());

  // Nc 0 becomes 6, a cut-off of 4 becomes 4.5.
  const auto h = conf({{"H", 1}, {"Li", 1}, {"O", -2}, {"N", -3}});  // H+1 LI+1 N-3 O-2
  Set_Table_BVEL_Params(h, std::nullopt, {}, true);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  EXPECT_FLOAT_EQ(Table_Nc(1, 2), 6.0f);
  EXPECT_FLOAT_EQ(Table_Cutoff(0, 3), 4.5f);

  // Oxide mode with a fluoride and no lines; a soft pair without data.
  const auto f = conf({{"Li", 1}, {"F", -1}});
  Set_Table_BVEL_Params(f);
  EXPECT_EQ(err_conf_mess.tstr(), " Anion not found on the internal list: F-1");
  init_err_conf();
  const auto p = conf({{"Hx", 1}, {"N", -3}});
  Set_Table_BVEL_Params(p, std::nullopt, {}, true);
  EXPECT_EQ(err_conf_mess.tstr(), " Bond-Valence parameters not found for pair: HX+1-N-3");
  init_err_conf();
  // The first line names a pair that is not in this configuration and must be passed over without
  // an error. The second gives R0, b and Nc, and Alpha is the inverse of b: 1 / 0.5 = 2.
  std::vector<std::string> lines = {"LI+1 O-2 1 2", "HX+1 N-3 0.9 0.5 2"};
  Set_Table_BVEL_Params(p, std::nullopt, lines, true, 2);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  EXPECT_FLOAT_EQ(Table_R0(0, 1), 0.9f);
  EXPECT_FLOAT_EQ(Table_Alpha(0, 1), 2.0f);
  EXPECT_FLOAT_EQ(Table_Nc(0, 1), 2.0f);
  lines[1] = "HX+1 N-3 0.9 zero 2";
  Set_Table_BVEL_Params(p, std::nullopt, lines, true, 2);
  EXPECT_EQ(err_conf_mess.tstr(), " Wrong R0, b or Nc in the bond-valence parameter line: HX+1 N-3 0.9 zero 2");
  init_err_conf();
  // The last argument limits how many lines are read. With 1 the malformed second line is never
  // reached, so the error is a missing pair instead of a wrong number.
  Set_Table_BVEL_Params(p, std::nullopt, lines, true, 1);
  EXPECT_EQ(err_conf_mess.tstr(), " In the user-provided bond-Valence parameters there's no pair: HX+1-N-3");
  init_err_conf();
  // Both ions are in the list and all six values are present, so the word x in fourth place is the
  // only reason for refusal.
  const std::vector<std::string> bad = {"LI+1 O-2 1 2 5 x 1 2"};
  init_err_conf();
  Set_User_BVEL_Params(a, 1, bad);
  EXPECT_EQ(err_conf_mess.tstr(), " Wrong number in the energy-landscape parameter line: LI+1 O-2 1 2 5 x 1 2");
  init_err_conf();
  // These tables are global and outlive the test, so they are emptied to keep later tests
  // independent of what was loaded here.
  BRTL_BVS_Tables::Remove_Soft_Bond_Valence_Table();
  BRTL_BVS_Tables::Remove_Ion_Data_Table();
}
