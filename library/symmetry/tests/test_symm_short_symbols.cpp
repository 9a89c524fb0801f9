// Hermann-Mauguin symbols written without (some of) their blanks, as papers
// and hand-made files give them ("R-3c", "P3121", "P21/c"): each is the
// table's symbol, on every tabulated setting, against the reference
// operators of symm_hall_golden.txt; spaced Hall symbols keep their reading,
// and a word that is no symbol is refused with it named.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_text.h"
#include "symm_hall_golden.h"

using namespace BRTL_Crystallographic_Symmetry;
namespace T = BRTL_Symmetry_Tables;

namespace {

std::set<symm_test::Key> keys_of(const SPACE_GROUP_TYPE& g) {
  std::set<symm_test::Key> k;
  for (const auto& o : g.SymOp) k.insert(symm_test::key(o));
  return k;
}

// The symbol with no blank before its colon, and with one blank after the
// lattice letter only ("R-3C:R", "R -3C:R").
std::string without_blanks(const std::string& hm, bool after_letter) {
  std::string out;
  const std::size_t colon = hm.find(':');
  for (std::size_t i = 0; i < hm.size(); ++i)
    if (hm[i] != ' ' || i >= colon) out += hm[i];
  if (after_letter) out.insert(1, " ");
  return out;
}

void expect_same_group(const SPACE_GROUP_TYPE& got, const SPACE_GROUP_TYPE& want, const std::string& what) {
  EXPECT_EQ(got.Number, want.Number) << what;
  EXPECT_EQ(got.HM_Symbol.tstr(), want.HM_Symbol.tstr()) << what;
  EXPECT_EQ(got.Hall_Symbol.tstr(), want.Hall_Symbol.tstr()) << what;
  EXPECT_EQ(got.Setting_Type.tstr(), want.Setting_Type.tstr()) << what;
  ASSERT_EQ(got.SymOp.size(), want.SymOp.size()) << what;
  for (std::size_t j = 0; j < got.SymOp.size(); ++j)
    EXPECT_EQ(symm_test::key(got.SymOp[j]), symm_test::key(want.SymOp[j])) << what << " op " << j + 1;
}

}  // namespace

TEST(ShortSymbols, EveryTabulatedSymbolWithoutItsBlanksIsThatSymbol) {
  T::set_spgr_info();
  const std::vector<symm_test::Golden> golden = symm_test::load_golden();
  ASSERT_EQ(golden.size(), 612u);
  for (const symm_test::Golden& ref : golden) {
    const std::string hm = T::Spgr_Info[static_cast<std::size_t>(ref.row - 1)].Symbol_HM.tstr();
    SPACE_GROUP_TYPE spaced;
    Set_SpaceGroup(hm, spaced);
    ASSERT_FALSE(err_symm) << hm;
    for (const bool after_letter : {false, true}) {
      for (const bool lower : {false, true}) {
        std::string word = without_blanks(hm, after_letter);
        if (lower) word = brtl::lower(word);
        SPACE_GROUP_TYPE g;
        Set_SpaceGroup(word, g);
        ASSERT_FALSE(err_symm) << word << ": " << err_symm_mess.tstr();
        expect_same_group(g, spaced, word);
        EXPECT_EQ(keys_of(g), ref.ops) << word;
      }
    }
  }
}

TEST(ShortSymbols, TheSymbolsOfPapersAndTheirGroups) {
  struct Case {
    const char* word;
    const char* table;
    int number, order;
  };
  // Each of these was read as a Hall symbol of a subgroup (or refused).
  static const Case cases[] = {
      {"R-3c", "R -3 c", 167, 36},    {"R32", "R 3 2", 155, 18},        {"P-31c", "P -3 1 c", 163, 12},
      {"P-3c1", "P -3 c 1", 165, 12}, {"P-6c2", "P -6 c 2", 188, 12},   {"I-43d", "I -4 3 d", 220, 48},
      {"I-42d", "I -4 2 d", 122, 16}, {"P-43n", "P -4 3 n", 218, 24},   {"P-421c", "P -4 21 c", 114, 8},
      {"P-4c2", "P -4 c 2", 116, 8},  {"P3121", "P 31 2 1", 152, 6},    {"P 3121", "P 31 2 1", 152, 6},
      {"P 321", "P 3 2 1", 150, 6},   {"P 3c1", "P 3 c 1", 158, 6},     {"P 6cc", "P 6 c c", 184, 12},
      {"P21/c", "P 21/c", 14, 4},     {"Pnma", "P n m a", 62, 8},       {"Fm-3m", "F m -3 m", 225, 192},
      {"P63/mmc", "P 63/m m c", 194, 24}, {"C2/c", "C 2/c", 15, 8},    {"P-1", "P -1", 2, 2},
      {"P212121", "P 21 21 21", 19, 4},  {"R-3c:R", "R -3 c:R", 167, 12}, {"Fd-3m:1", "F d -3 m:1", 227, 192},
      {"P 31 21", "P 31 2 1", 152, 6},
  };
  for (const Case& c : cases) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(c.word, g);
    ASSERT_FALSE(err_symm) << c.word << ": " << err_symm_mess.tstr();
    EXPECT_EQ(g.Number, c.number) << c.word;
    EXPECT_EQ(g.Multiplicity, c.order) << c.word;
    EXPECT_EQ(brtl::upper(g.HM_Symbol.tstr()), brtl::upper(c.table)) << c.word;
  }
}

// A blank of the word stands where the table's symbol has one: spaced Hall
// symbols ("P 4 2" of P 4 2 2, not P 42) keep the reading of their row.  (A
// Hall symbol spelled as a symbol of the Hermann-Mauguin column, "P 2" of
// P 1 1 2, is that symbol, as it always was.)
TEST(ShortSymbols, EveryTabulatedHallSymbolKeepsItsRow) {
  T::set_spgr_info();
  const std::vector<symm_test::Golden> golden = symm_test::load_golden();
  for (const symm_test::Golden& ref : golden) {
    const std::string hall = T::Spgr_Info[static_cast<std::size_t>(ref.row - 1)].Symbol_Hall.tstr();
    bool in_hm_column = false;
    for (const auto& e : T::Spgr_Info) in_hm_column = in_hm_column || brtl::upper(hall) == e.Symbol_HM.tstr();
    if (in_hm_column) continue;
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(hall, g);
    ASSERT_FALSE(err_symm) << hall << ": " << err_symm_mess.tstr();
    EXPECT_EQ(g.Number, T::Spgr_Info[static_cast<std::size_t>(ref.row - 1)].Group_Number) << hall;
    EXPECT_EQ(keys_of(g), ref.ops) << hall;
  }
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P 4 2", g);
  EXPECT_EQ(g.Number, 89);
}

TEST(ShortSymbols, AWordThatIsNoSymbolIsRefusedWithItNamed) {
  for (const char* word : {"PXYZ", "P21/q", "Q-3c", "Fm-3q"}) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(word, g);
    ASSERT_TRUE(err_symm) << word << " gave " << g.HM_Symbol.tstr() << " " << g.Multiplicity;
    EXPECT_NE(err_symm_mess.tstr().find("'" + std::string(word) + "'"), std::string::npos) << err_symm_mess.tstr();
    EXPECT_EQ(g.Multiplicity, 0) << word;
  }
}

// The Hall reader passed over what it did not know (a digit after a screw
// digit, a translation letter twice, a character after the lattice letter,
// text after the origin shift, more terms than a symbol has), so these
// words were read as groups.  Each is refused with the word and the reason.
TEST(ShortSymbols, AWordAHallSymbolCannotHoldIsRefusedWithTheReason) {
  const struct {
    const char* word;
    const char* why;
  } cases[] = {
      {"P 3121x", "the term '3121X' holds a digit '2'"},
      {"R-3cc2", "the lattice letter is followed by '-'"},
      {"R -3cc2", "the term '-3CC2' holds the translation 'C' twice"},
      {"P 2yq", "the term '2YQ' holds 'Q', which no Hall symbol holds"},
      {"P 2xy", "the term '2XY' holds two axis symbols"},
      {"P 44 2", "the screw digit of the term '44' does not fit"},
      {"P 61 2 (0 0 -1)x", "the origin shift '(0 0 -1)X' does not end the symbol"},
      {"P 61 2 (0 0 1 1)", "the origin shift '(0 0 1 1)' is neither three whole numbers"},
      {"P 61 2 (0 x -1)", "the origin shift '(0 X -1)' is neither three whole numbers"},
      {"P 31 2c (0 0 1) 2", "the origin shift '(0 0 1) 2' does not end the symbol"},
      {"-P 2ac 2n 3 4 (x+1/12,y+1/12,z+1/12) (0 0 1)", "longer than any symbol"},
      {"P 2ac 2ab 4 4 4 4 4x", "More than four rotation terms"},
  };
  for (const auto& c : cases) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(c.word, g);
    EXPECT_TRUE(err_symm) << c.word << " gave " << g.HM_Symbol.tstr() << " " << g.Hall_Symbol.tstr() << " "
                          << g.Multiplicity;
    if (!err_symm) continue;
    const std::string why = err_symm_mess.tstr();
    EXPECT_NE(why.find("'" + std::string(c.word) + "'"), std::string::npos) << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.word << ": " << why;
    EXPECT_EQ(g.Multiplicity, 0) << c.word;
  }
  // Hall symbols as they are written keep reading, blanks around them too.
  for (const char* word : {" P 31 2c (0 0 1) ", "-I 4bd 2", "P 2yb", "P 3 2\"", "-P 2ac 2n"}) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(word, g);
    EXPECT_FALSE(err_symm) << word << ": " << err_symm_mess.tstr();
    EXPECT_GT(g.Multiplicity, 0) << word;
  }
}

// A short form that two table symbols share names both: a table whose row
// of P 3 2 1 is spelled "P 31 2" (it and P 3 1 2 lose their blanks to
// "P312") shows the rule.
TEST(ShortSymbols, AShortFormOfTwoTableSymbolsIsRefusedNamingBoth) {
  T::set_spgr_info();
  std::size_t row = 0;
  while (T::Spgr_Info[row].Symbol_HM.tstr() != "P 3 2 1") ++row;
  T::Spgr_Info[row].Symbol_HM = "P 31 2";
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P312", g);
  const bool refused = err_symm;
  const std::string why = err_symm_mess.tstr();
  T::set_spgr_info();
  ASSERT_TRUE(refused) << g.HM_Symbol.tstr();
  EXPECT_NE(why.find("P 31 2"), std::string::npos) << why;
  EXPECT_NE(why.find("P 3 1 2"), std::string::npos) << why;
  EXPECT_NE(why.find("'P312'"), std::string::npos) << why;
}
