// Groups generated from a few operators of every tabulated setting: the
// generators taken from the Hermann-Mauguin symbol must generate the
// setting's whole group, and the group generated from them, or from the
// reduced operator set, must be identified as the setting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"
#include "symm_hall_golden.h"
#include "brtl_test_run.h"

using namespace BRTL_Crystallographic_Symmetry;
namespace T = BRTL_Symmetry_Tables;
using symm_test::Golden;
using symm_test::Key;

// Under the sanitizers (ten to fifty times slower) the sweeps take every
// fourth setting and the settings that once failed.
constexpr bool sampled_sweeps = brtl_test::address_sanitizer;

namespace {

bool in_sweep(std::size_t row, const BRTL_Symmetry_Tables::SPGR_INFO_TYPE& e) {
  if (!sampled_sweeps || row % 4 == 0) return true;
  static const std::set<std::string> once_failed{
      "A B M M", "B M C M", "B M A M", "F D D D", "I B C A", "I C A B", "C -4 B 2", "R 3 C:R", "R -3 C:R",
      "P M -3 M", "P N -3 N:1", "F M -3 M", "I M -3 M", "P 31 1 2", "P 32 1 2", "P 61 2 2", "P 65 2 2",
      "P 62 2 2", "P 64 2 2", "R 3 2:R", "R 3 M:R", "R -3 M:R", "C 1 N 1", "B 1 1 N", "A 1 1 N",
      "P M M M", "P N N N:1"};
  return once_failed.count(e.Symbol_HM.tstr()) > 0;
}

std::set<Key> operator_set(const SPACE_GROUP_TYPE& g) {
  std::set<Key> s;
  for (int i = 0; i < g.Multiplicity && i < static_cast<int>(g.SymOp.size()); ++i)
    s.insert(symm_test::key(g.SymOp[static_cast<std::size_t>(i)]));
  return s;
}

// The centring translations of a group as generator texts.
std::vector<std::string> centring_texts(const SPACE_GROUP_TYPE& g) {
  std::vector<std::string> v;
  for (int L = 2; L <= g.Num_Lattice; ++L) {
    std::string s(50, ' ');
    get_symsymbi(identity_rot, g.Latt_trans[static_cast<std::size_t>(L - 1)], s);
    v.push_back(s);
  }
  return v;
}

SPACE_GROUP_TYPE generated(const std::vector<std::string>& gens) {
  SPACE_GROUP_TYPE h;
  Set_SpaceGroup(" ", h, gens, static_cast<int>(gens.size()), "GEN");
  return h;
}

struct Symbol_Generators {
  std::vector<std::string> gen;
  std::vector<int> idx;
  int ngen = -1;
};

Symbol_Generators from_symbol(const SPACE_GROUP_TYPE& g) {
  Symbol_Generators s;
  s.gen.assign(6, std::string());
  s.idx.assign(6, -1);
  get_generators_from_spgsymbol(g, s.gen, s.idx, s.ngen);
  return s;
}

class GeneratedSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    golden = symm_test::load_golden();
    T::set_spgr_info();
  }
  static std::vector<Golden> golden;
};
std::vector<Golden> GeneratedSettings::golden;

// The identification of a generated group h as row r: a tabulated setting
// of the row's number whose Hall symbol gives exactly the row's operators.
void expect_identified(const SPACE_GROUP_TYPE& h, const T::SPGR_INFO_TYPE& row, const Golden& ref,
                       const std::string& what) {
  EXPECT_EQ(h.Setting_Type.tstr(), "Tabulated Setting") << what;
  EXPECT_EQ(h.Number, row.Group_Number) << what;
  SPACE_GROUP_TYPE k;
  Set_SpaceGroup(h.Hall_Symbol.view(), k, std::nullopt, std::nullopt, "HAL");
  EXPECT_EQ(operator_set(k), ref.ops) << what << " named " << h.Hall_Symbol.tstr();
}

}  // namespace

TEST_F(GeneratedSettings, SymbolGeneratorsGenerateTheWholeGroup) {
  ASSERT_EQ(golden.size(), T::Spgr_Info.size());
  const std::vector<T::SPGR_INFO_TYPE> rows = T::Spgr_Info;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!in_sweep(r, rows[r])) continue;
    // The group as the Hall reader and as the Hermann-Mauguin reader build
    // it (their operator lists come in different orders).
    for (const char* mode : {"HAL", "HMS"}) {
      SPACE_GROUP_TYPE g;
      Set_SpaceGroup(mode[1] == 'A' ? rows[r].Symbol_Hall.view() : rows[r].Symbol_HM.view(), g, std::nullopt,
                     std::nullopt, mode);
      ASSERT_FALSE(err_symm) << rows[r].Symbol_HM.tstr();
      const std::string what = rows[r].Symbol_HM.tstr() + " (" + mode + ")";
      // The Hermann-Mauguin reader puts the origin of a few settings
      // elsewhere than the table (the settings it does not build in the
      // automatic route); their generators must still give the group they
      // were taken from.
      const std::set<Key> own = operator_set(g);
      const bool tabulated = own == golden[r].ops;
      if (mode[1] == 'A') {
        ASSERT_TRUE(tabulated) << what;
      }
      const Symbol_Generators s = from_symbol(g);
      std::vector<std::string> gens = centring_texts(g);
      for (int k = 0; k < s.ngen; ++k) {
        const int i = s.idx[static_cast<std::size_t>(k)];
        ASSERT_GE(i, 2) << what << " part " << k + 1;
        ASSERT_LE(i, g.Multiplicity) << what;
        EXPECT_EQ(s.gen[static_cast<std::size_t>(k)], g.SymopSymb[static_cast<std::size_t>(i - 1)].str()) << what;
        gens.push_back(s.gen[static_cast<std::size_t>(k)]);
      }
      const SPACE_GROUP_TYPE h = generated(gens);
      ASSERT_FALSE(err_symm) << what << ": " << err_symm_mess.tstr();
      EXPECT_EQ(h.Multiplicity, g.Multiplicity) << what;
      EXPECT_EQ(operator_set(h), own) << what;
      if (tabulated) expect_identified(h, rows[r], golden[r], what + " from the symbol generators");
    }
  }
}

TEST_F(GeneratedSettings, ReducedSetGivesBackTheSetting) {
  const std::vector<T::SPGR_INFO_TYPE> rows = T::Spgr_Info;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!in_sweep(r, rows[r])) continue;
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(rows[r].Symbol_Hall.view(), g, std::nullopt, std::nullopt, "HAL");
    // Centring translations, the reduced set and, for a centrosymmetric
    // group, the inversion partner of the identity.
    std::vector<std::string> gens = centring_texts(g);
    for (int k = 0; k < g.Num_Ops; ++k) gens.push_back(g.SymopSymb[static_cast<std::size_t>(k)].str());
    if (g.Centred != 1) gens.push_back(g.SymopSymb[static_cast<std::size_t>(g.Num_Ops)].str());
    const SPACE_GROUP_TYPE h = generated(gens);
    const std::string what = rows[r].Symbol_Hall.tstr();
    ASSERT_EQ(operator_set(h), golden[r].ops) << what;
    expect_identified(h, rows[r], golden[r], what + " from the reduced set");
  }
}

TEST(GeneratorsFromSymbol, ChoicesThatGenerateTheGroup) {
  auto gens_of = [](const char* hall) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(hall, g, std::nullopt, std::nullopt, "HAL");
    const Symbol_Generators s = from_symbol(g);
    std::vector<std::string> out;
    for (int k = 0; k < s.ngen; ++k) out.emplace_back(brtl::trim_right(s.gen[static_cast<std::size_t>(k)]));
    return out;
  };
  // The third "m" first meets x,y,-z, which the first two generate: it
  // takes the first mirror across a face diagonal instead.
  EXPECT_EQ(gens_of("-P 4 2 3"), (std::vector<std::string>{"-x,y,z", "-z,-x,-y", "-y,-x,z"}));
  // The first matches kept where they generate the group.
  EXPECT_EQ(gens_of("-P 2ybc"), (std::vector<std::string>{"-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2"}));
  EXPECT_EQ(gens_of("-P 2ac 2n"), (std::vector<std::string>{"-x+1/2,y+1/2,z+1/2", "x,-y+1/2,z", "x+1/2,y,-z+1/2"}));
  // The c-glide of rhombohedral axes is no "c" by its element symbol: the
  // part takes a glide of its kind.
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P 3* -2n", g, std::nullopt, std::nullopt, "HAL");
  const Symbol_Generators s = from_symbol(g);
  ASSERT_EQ(s.ngen, 2);
  ASSERT_GE(s.idx[1], 2);
  EXPECT_EQ(axes_rotation(g.SymOp[static_cast<std::size_t>(s.idx[1] - 1)].Rot), -2);
}

TEST(HallFromGenerators, TabulatedSpellingOfGeneratedGroups) {
  auto hall_of_generated = [](const std::vector<std::string>& gens, int* number = nullptr) {
    SPACE_GROUP_TYPE h = generated(gens);
    if (number) *number = h.Number;
    std::string hall;
    get_hallsymb_from_gener(h, &hall);
    return std::string(brtl::trim_right(hall));
  };
  int number = 0;
  // Mirrors as generators: the symbol names the proper two-folds.
  EXPECT_EQ(hall_of_generated({"x,y,-z", "x,-y,z", "-x,y,z"}, &number), "-P 2 2");
  EXPECT_EQ(number, 47);
  // Inversion off the origin: P n n n with origin choice 1.
  EXPECT_EQ(hall_of_generated({"-x,-y,z", "x,-y,-z", "-x+1/2,-y+1/2,-z+1/2"}, &number), " P 2 2 -1n");
  EXPECT_EQ(number, 48);
  // A centring translation taken on the other side of a tie (C -2yac is
  // the same group as the table's C -2ybc), an origin shift along the
  // three-fold axis and the primitive rhombohedral setting: identified by
  // their operators and named by the table's symbols.
  EXPECT_EQ(hall_of_generated({"x+1/2,y+1/2,z", "x+1/2,-y,z+1/2"}, &number), " C -2ybc");
  EXPECT_EQ(number, 9);
  EXPECT_EQ(hall_of_generated({"-y,x-y,z+1/3", "-y,-x,-z+2/3"}, &number), " P 31 2c (0 0 1)");
  EXPECT_EQ(number, 151);
  EXPECT_EQ(hall_of_generated({"z,x,y", "-y,-x,-z"}, &number), " P 3* 2");
  EXPECT_EQ(number, 155);
  // A group that is no tabulated setting keeps the symbol built for it.
  // (P 1 1 2/a with the inversion at 1/4,0,0.)
  EXPECT_EQ(hall_of_generated({"-x,-y,z", "-x+1/2,-y,-z"}, &number), " P 2 -1a");
  EXPECT_EQ(number, 0);
  const SPACE_GROUP_TYPE h = generated({"-x,-y,z", "-x+1/2,-y,-z"});
  EXPECT_EQ(h.Setting_Type.tstr(), "Non-standard Setting");
  EXPECT_EQ(h.HM_Symbol.tstr(), "Unknown");
}
