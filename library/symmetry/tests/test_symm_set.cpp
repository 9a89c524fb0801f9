// Space-group construction: routes, table choices, record completion and
// Wyckoff orbits, and every tabulated setting against the reference fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"
#include "symm_hall_golden.h"
#include "brtl_numeric.h"
#include "brtl_text.h"

using namespace BRTL_Crystallographic_Symmetry;
namespace T = BRTL_Symmetry_Tables;

namespace {

using symm_test::Golden;
using symm_test::Key;
using symm_test::key;
using symm_test::load_golden;





// Gives the text the library uses for a tabulated code, so that a record is compared with the
// table row in the same spelling.
std::string laue_of(int code) {
  brtl::FString<5> s;
  get_laue_str(code, s);
  return s.tstr();
}
std::string pg_of(int code) {
  brtl::FString<5> s;
  get_pointgroup_str(code, s);
  return s.tstr();
}

// Compares a built record with two references, the fixture row for order, lattice letter and
// operators and the table row for number and classes, then checks that the record agrees with
// itself. err_symm is shared by all calls, so this has to follow the Set_SpaceGroup call that
// filled g. A failed ASSERT leaves this function but not the calling test.
void check_record(const SPACE_GROUP_TYPE& g, const Golden& ref, const T::SPGR_INFO_TYPE& e, const std::string& what) {
  ASSERT_FALSE(err_symm) << what << ": " << err_symm_mess.tstr();
  EXPECT_EQ(g.Number, e.Group_Number) << what;
  EXPECT_EQ(g.Multiplicity, ref.order) << what;
  // Both sizes are asserted because the loops below index SymOp and SymopSymb by the same j.
  ASSERT_EQ(g.SymOp.size(), static_cast<std::size_t>(ref.order)) << what;
  ASSERT_EQ(g.SymopSymb.size(), g.SymOp.size()) << what;
  EXPECT_EQ(g.Lattice_Type.tstr(), std::string(1, ref.lattice)) << what;
  EXPECT_EQ(static_cast<int>(g.Latt_trans.size()), g.Num_Lattice) << what;
  // A set ignores the order of the operators, so routes that list them differently still match the
  // same reference.
  std::set<Key> got;
  for (const auto& o : g.SymOp) got.insert(key(o));
  EXPECT_EQ(got, ref.ops) << what;
  EXPECT_EQ(g.Laue_Class.tstr(), laue_of(e.Laue_Code)) << what;
  EXPECT_EQ(g.Point_Group.tstr(), pg_of(e.Point_Group_Code)) << what;
  EXPECT_EQ(g.SymOp[0].Rot, identity_rot) << what;
  // The texts are those of the operators.
  for (std::size_t j = 0; j < g.SymOp.size(); ++j) {
    // Each text is read back into a matrix and a translation. Comparing the two operators instead
    // of the strings leaves the way a fraction is written free.
    SYM_OPER_TYPE o;
    read_xsym(g.SymopSymb[j].view(), 1, o.Rot, &o.Tr);
    EXPECT_EQ(key(o), key(g.SymOp[j])) << what << " op " << j + 1;
  }
  // Reduced set, inversion partners, centring copies.
  const int n = g.Num_Ops;
  // Centred is 1 without an inversion centre, 2 with one at the origin and 0 with one elsewhere;
  // the last two both double the reduced set. In C 1 2/m 1 the 2 reduced operators give m = 4, and
  // two lattice points make 8.
  const int m = (g.Centred == 1 ? 1 : 2) * n;
  EXPECT_EQ(g.Multiplicity, m * g.Num_Lattice) << what;
  if (g.Centred == 2)
    for (int j = 0; j < n; ++j) {
      // With the centre at the origin the partner of (R, t) is (-R, -t), stored n places further
      // on. Stored translations lie in [0, 1), so the two agree up to a whole translation. For a
      // centre elsewhere the partner has an extra translation, hence the condition on 2.
      SYM_OPER_TYPE inv = g.SymOp[static_cast<std::size_t>(j)];
      for (auto& r : inv.Rot)
        for (int& v : r) v = -v;
      for (float& t : inv.Tr) t = -t;
      EXPECT_EQ(key(g.SymOp[static_cast<std::size_t>(n + j)]), key(inv)) << what;
    }
  for (const auto& o : g.SymOp)
    for (float t : o.Tr) {
      EXPECT_GE(t, 0.0f) << what;
      EXPECT_LT(t, 1.0f) << what;
    }
}

}  // namespace

// The reference rows are read once for the suite and shared by its tests, which use them without
// changing them. The symmetry table is filled in the same step, because the tests index it
// directly.
class SetSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    T::set_spgr_info();
    golden = load_golden();
  }
  static std::vector<Golden> golden;
};
std::vector<Golden> SetSettings::golden;

TEST_F(SetSettings, EveryTabulatedSettingByItsSymbols) {
  // Asserted first, because an empty or short list would let the loop pass with settings
  // unchecked.
  ASSERT_EQ(golden.size(), 612u);
  int itc_refused = 0;
  for (const Golden& ref : golden) {
    // A copy and not a reference, so that the row stays valid if a later call fills the table
    // anew. Rows of the fixture count from 1.
    const T::SPGR_INFO_TYPE e = T::Spgr_Info[static_cast<std::size_t>(ref.row - 1)];
    const std::string hm = e.Symbol_HM.tstr();
    SPACE_GROUP_TYPE g;
    // The automatic route: the symbol's own reader, or the Hall symbol for
    // the settings that the Hermann-Mauguin reader puts on another origin
    // and for the settings written with a suffix.
    Set_SpaceGroup(hm, g);
    check_record(g, ref, e, "auto " + hm);
    // The record spells the symbol in mixed case, such as P n m a, while the table's symbol is in
    // capitals.
    EXPECT_EQ(brtl::upper(g.HM_Symbol.tstr()), hm) << hm;
    Set_SpaceGroup(hm, g, std::nullopt, std::nullopt, "HMS");
    static const std::set<std::string> other_origin{"P N M 21", "P 21 N M", "P M 21 N", "C 4 2 21", "C -4 B 2",
                                                    "F -4 D 2"};
    if (other_origin.count(hm)) {
      // The symbol reader does not know these settings' origins and axes.
      ASSERT_FALSE(err_symm) << hm;
      // The operators belong to the same group on another origin or other axes, so they differ
      // from the reference set and only their count can be compared.
      EXPECT_EQ(g.Multiplicity, ref.order) << hm;
    } else {
      check_record(g, ref, e, "HMS " + hm);
    }
    EXPECT_EQ(g.Hall_Symbol.tstr(), e.Symbol_Hall.tstr()) << hm;
    EXPECT_EQ(g.Setting_Choice.tstr(), e.Setting_Code.tstr()) << hm;
    EXPECT_EQ(brtl::upper(g.HM_Symbol.tstr()), hm) << hm;
    SPACE_GROUP_TYPE h;
    // The Hall symbol fixes origin and axes by itself, so this route must reach the reference for
    // every row, the six above included.
    Set_SpaceGroup(e.Symbol_Hall.view(), h, std::nullopt, std::nullopt, "HAL");
    check_record(h, ref, e, "HAL " + e.Symbol_Hall.tstr());
    EXPECT_EQ(h.Setting_Type.tstr(), "Generated from Hall symbol");
    // Mode ITC knows the generators of the standard symbols and of the
    // settings written with a suffix; any other symbol is refused, never
    // built in another setting.
    SPACE_GROUP_TYPE c;
    Set_SpaceGroup(hm, c, std::nullopt, std::nullopt, "ITC");
    // The flag is that of the call just made. A refusal is accepted only with the message that
    // starts this way and only for a symbol without a colon; a setting with a suffix has to be
    // built.
    if (err_symm) {
      EXPECT_EQ(err_symm_mess.tstr().rfind(" Problems in SpaceGroup: ", 0), 0u) << hm;
      EXPECT_EQ(hm.find(':'), std::string::npos) << hm;
      ++itc_refused;
    } else {
      check_record(c, ref, e, "ITC " + hm);
    }
  }
  // Keeps the refusals from swallowing the check: with fewer than 400 of 612 refused, at least 213
  // settings were compared through mode ITC.
  EXPECT_LT(itc_refused, 400);
}

// Every row that a number with a setting suffix names, without mode and
// with mode ITC: "48:1", "48" and "48:2", "146", "146:H" and "146:R".
TEST_F(SetSettings, EveryNumberWithItsSettingSuffix) {
  int rows = 0;
  for (const Golden& ref : golden) {
    const std::size_t r = static_cast<std::size_t>(ref.row - 1);
    const T::SPGR_INFO_TYPE e = T::Spgr_Info[r];
    const std::string hm = e.Symbol_HM.tstr();
    const std::string num = std::to_string(e.Group_Number);
    // The bound comes first, so a row past the end of the table counts as another number and is
    // never read.
    auto same_number = [&](std::size_t k) { return k < T::Spgr_Info.size() && T::Spgr_Info[k].Group_Number == e.Group_Number; };
    auto suffix_of = [&](std::size_t k) {
      const std::string s = T::Spgr_Info[k].Symbol_HM.tstr();
      // Takes the one character behind a colon in the last place but one: "P N N N:1" gives "1",
      // "P N M A" an empty string.
      return s.size() > 2 && s[s.size() - 2] == ':' ? s.substr(s.size() - 1) : std::string();
    };
    // Only the first two rows of a number can be named by it.
    const bool first = r == 0 || !same_number(r - 1);
    // The short-circuit matters: r - 2 is formed only when r is at least 2, as the index is
    // unsigned and would wrap round.
    const bool second = !first && (r == 1 || !same_number(r - 2));
    std::vector<std::string> texts;
    const std::string own = suffix_of(r);
    // The order of the branches decides who gets the bare number. A row ending in ":1" is also the
    // first of its number, so it must be caught before the general cases: for 48 the first row
    // answers to "48:1" alone and the second to "48" and "48:2". For 146 the first row is the
    // hexagonal one, named by "146", "146:H" and "146:1", the second by "146:R" and "146:2".
    if (first && own == "1") texts = {num + ":1"};
    else if (second && own == "R") texts = {num + ":R", num + ":2"};
    else if (second && suffix_of(r - 1) == "1") texts = {num, num + ":2"};
    else if (first && same_number(r + 1) && suffix_of(r + 1) == "R") texts = {num, num + ":H", num + ":1"};
    else if (first) texts = {num, num + ":1"};
    // Third and later rows have no name by number, nor has a second row that is neither
    // rhombohedral nor preceded by an origin choice 1.
    if (texts.empty()) continue;
    ++rows;
    for (const std::string& t : texts)
      for (bool itc : {false, true}) {
        SPACE_GROUP_TYPE g;
        Set_SpaceGroup(t, g, std::nullopt, std::nullopt, itc ? std::optional<std::string_view>("ITC") : std::nullopt);
        const std::string what = (itc ? "ITC " : "auto ") + t;
        check_record(g, ref, e, what);
        EXPECT_EQ(brtl::upper(g.HM_Symbol.tstr()), hm) << what;
        EXPECT_EQ(g.Setting_Choice.tstr(), e.Setting_Code.tstr()) << what;
      }
  }
  // The sum is 261. It also guards the naming above, since a row wrongly given no text would be
  // skipped in silence.
  EXPECT_EQ(rows, 230 + 24 + 7);  // every number, the origin-1 rows and the rhombohedral ones
}

TEST_F(SetSettings, EveryNumberGetsItsWyckoffPositions) {
  // The loop reads Wyckoff_Info directly, so the table has to be there before the first group is
  // built.
  T::set_wyckoff_info();
  for (int num = 1; num <= 230; ++num) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(std::to_string(num), g);
    ASSERT_FALSE(err_symm) << num << err_symm_mess.tstr();
    EXPECT_EQ(g.Number, num);
    EXPECT_EQ(g.Setting_Type.tstr(), "Generated from Hall symbol");
    // Some setting of the number has special positions, except for 1 and the
    // groups without any.
    int expected = 0;
    for (const auto& e : T::Spgr_Info) {
      // Number and Hall symbol together find the rows of the setting that was built. More than one
      // row can match, so the largest orbit count is kept; with no match in the Wyckoff table it
      // stays 0.
      if (e.Group_Number != num || !(e.Symbol_Hall == g.Hall_Symbol)) continue;
      for (const auto& w : T::Wyckoff_Info)
        if (w.Symbol_HM == e.Symbol_HM) expected = std::max(expected, w.Num_Orbits);
    }
    EXPECT_EQ(g.Wyckoff.Num_Orbits, expected) << num << " " << g.HM_Symbol.tstr();
    for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
      const auto& o = g.Wyckoff.Orbit[static_cast<std::size_t>(k)];
      EXPECT_GE(o.Num_Points, 1) << num;
      // The points are counted without the centring copies, the multiplicity with them.
      EXPECT_EQ(o.Multiplicity, o.Num_Points * g.Num_Lattice) << num;
      // A site's multiplicity is the group's divided by the order of the site symmetry, so it must
      // divide without remainder.
      EXPECT_EQ(g.Multiplicity % o.Multiplicity, 0) << num << " orbit " << k + 1;
    }
  }
}

TEST(SetSpaceGroup, NumberAndSymbolRoutes) {
  SPACE_GROUP_TYPE a, b;
  // A bare number goes through the Hall symbol and "P n m a" through the reader of Hermann-Mauguin
  // symbols; the records must agree in all but the route they name.
  Set_SpaceGroup("62", a);
  Set_SpaceGroup("P n m a", b);
  for (const auto* g : {&a, &b}) {
    EXPECT_EQ(g->Number, 62);
    EXPECT_EQ(g->HM_Symbol.tstr(), "P n m a");
    EXPECT_EQ(g->Hall_Symbol.tstr(), "-P 2ac 2n");
    EXPECT_EQ(g->Multiplicity, 8);
    EXPECT_EQ(g->Laue_Class.tstr(), "mmm");
    EXPECT_EQ(g->Wyckoff.Num_Orbits, 3);
  }
  EXPECT_EQ(a.Setting_Type.tstr(), "Generated from Hall symbol");
  EXPECT_EQ(b.Setting_Type.tstr(), "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(b.Num_Generators, 2);
  // x,1/4,z has four points in P n m a.
  EXPECT_EQ(b.Wyckoff.Orbit[2].Num_Points, 4);
  EXPECT_EQ(b.Wyckoff.Orbit[2].Orbit[0].tstr(), "x,1/4,z");
  EXPECT_EQ(b.Wyckoff.Orbit[2].Multiplicity, 4);
  // The four points fill the entries 0 to 3, so 4 is the first one left blank.
  EXPECT_TRUE(b.Wyckoff.Orbit[2].Orbit[4].blank());
  EXPECT_EQ(b.Wyckoff.Orbit[2].Site.view()[0], '\0');  // not filled
}

TEST(SetSpaceGroup, ChoicesAfterTheColon) {
  // A null mode means a call without one. hm and choice are what the record must show, hm in mixed
  // case.
  struct Case {
    const char* text;
    const char* mode;
    const char* hm;
    const char* choice;
  };
  // Upper and lower case and a blank before the colon make no difference. For a number without a
  // second choice ":1" names its ordinary first row, as in "14:1", and a symbol takes ":1" in the
  // same way, as in "P 21/C:1".
  const Case cases[] = {
      {"227", nullptr, "F d -3 m", "2"},   {"227:1", nullptr, "F d -3 m:1", "1"},
      {"227:2", nullptr, "F d -3 m", "2"}, {"146", nullptr, "R 3", "H"},
      {"146:2", nullptr, "R 3:r", "R"},    {"146:R", nullptr, "R 3:r", "R"},
      {"146:R", "ITC", "R 3:r", "R"},      {"146:H", nullptr, "R 3", "H"},
      {"146:H", "ITC", "R 3", "H"},        {"146", "ITC", "R 3", "H"},
      {"P N N N:1", nullptr, "P n n n:1", "1"}, {"P N N N:2", nullptr, "P n n n", "2"},
      {"P N N N:1", "HMS", "P n n n:1", "1"}, {"P N N N:2", "HMS", "P n n n", "2"},
      {"P N N N:1", "ITC", "P n n n:1", "1"}, {"F D -3 M:1", nullptr, "F d -3 m:1", "1"},
      {"f d -3 m:1", nullptr, "F d -3 m:1", "1"}, {"R -3:R", nullptr, "R -3:r", "R"},
      {"R -3 :r", nullptr, "R -3:r", "R"},  {"R -3:H", nullptr, "R -3", "H"},
      {"R -3:R", "HMS", "R -3:r", "R"},    {"48:1", "ITC", "P n n n:1", "1"},
      {"48", "ITC", "P n n n", "2"},       {"148:R", "ITC", "R -3:r", "R"},
      {"14:1", nullptr, "P 1 21/c 1", "b1"}, {"P 1 21/C 1", nullptr, "P 1 21/c 1", "b1"},
      {"P 21/C", nullptr, "P 21/c", "b1"}, {"P 21/C:1", nullptr, "P 21/c", "b1"},
  };
  for (const auto& c : cases) {
    SPACE_GROUP_TYPE g;
    // A null pointer must not be passed on as the mode, because making a string_view from it is
    // undefined; the call leaves the argument out instead.
    if (c.mode)
      Set_SpaceGroup(c.text, g, std::nullopt, std::nullopt, c.mode);
    else
      Set_SpaceGroup(c.text, g);
    ASSERT_FALSE(err_symm) << c.text << ": " << err_symm_mess.tstr();
    EXPECT_EQ(g.HM_Symbol.tstr(), c.hm) << c.text;
    EXPECT_EQ(g.Setting_Choice.tstr(), c.choice) << c.text;
  }
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P N N N:1", g, std::nullopt, std::nullopt, "HMS");
  // Mode HMS was asked for, yet the suffix sends this setting through its Hall symbol, and the
  // record names the route really taken.
  EXPECT_EQ(g.Setting_Type.tstr(), "Generated from Hall symbol");
  // The operators follow the suffix too: origin choice 1 of P n n n has its
  // centre at (1/4, 1/4, 1/4), the rhombohedral R -3 the centring P.
  struct Built {
    const char* text;
    const char* mode;
  };
  for (const Built& b : {Built{"P N N N:1", nullptr}, Built{"48:1", nullptr}, Built{"48:1", "ITC"},
                         Built{"P N N N:1", "ITC"}, Built{"P N N N:1", "HMS"}}) {
    Set_SpaceGroup(b.text, g, std::nullopt, std::nullopt, b.mode ? std::optional<std::string_view>(b.mode) : std::nullopt);
    ASSERT_FALSE(err_symm) << b.text;
    // 0 stands for a centre that is not at the origin; its place is then given by Centre_Coord.
    EXPECT_EQ(g.Centred, 0) << b.text;
    EXPECT_EQ(g.Centre_Coord, (Vec3f{0.25f, 0.25f, 0.25f})) << b.text;
  }
  for (const Built& b : {Built{"R -3:R", nullptr}, Built{"148:R", nullptr}, Built{"148:R", "ITC"},
                         Built{"R -3:R", "ITC"}, Built{"R -3:R", "HMS"}}) {
    Set_SpaceGroup(b.text, g, std::nullopt, std::nullopt, b.mode ? std::optional<std::string_view>(b.mode) : std::nullopt);
    ASSERT_FALSE(err_symm) << b.text;
    // On rhombohedral axes the cell holds one lattice point, so the order is the 6 of the point
    // group -3. Hexagonal axes would give 3 x 6 = 18 and the lattice letter R.
    EXPECT_EQ(g.Multiplicity, 6) << b.text;
    EXPECT_EQ(g.Lattice_Type.tstr(), "P") << b.text;
  }
  // A setting that the number does not have is refused, with or without
  // mode ITC.
  struct Bad {
    const char* text;
    const char* message;
  };
  // The messages show the suffix in capitals: "48:h" is reported as "48:H".
  for (const Bad& b : {Bad{"14:2", " The space group 14 has no second setting choice: 14:2"},
                       Bad{"62:2", " The space group 62 has no second setting choice: 62:2"},
                       Bad{"14:R", " The space group 14 has no rhombohedral setting: 14:R"},
                       Bad{"48:h", " The space group 48 has no hexagonal setting: 48:H"}}) {
    for (bool itc : {false, true}) {
      Set_SpaceGroup(b.text, g, std::nullopt, std::nullopt,
                     itc ? std::optional<std::string_view>("ITC") : std::nullopt);
      EXPECT_TRUE(err_symm) << b.text;
      EXPECT_EQ(err_symm_mess.tstr(), b.message) << b.text;
      // g still held a group from the loop above, so the 0 shows that a refused call empties the
      // record and leaves no earlier group behind.
      EXPECT_EQ(g.Multiplicity, 0) << b.text;
    }
  }
}

TEST(SetSpaceGroup, SevenSettingsFromTheirHallSymbols) {
  // These are the six settings that the symbol reader puts elsewhere, and B B M B. Without a mode
  // all seven take the Hall route; mode HMS still forces the symbol reader, and the record says
  // so.
  for (const char* hm : {"P N M 21", "P 21 N M", "P M 21 N", "B B M B", "C 4 2 21", "C -4 B 2", "F -4 D 2"}) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(hm, g);
    ASSERT_FALSE(err_symm) << hm << err_symm_mess.tstr();
    EXPECT_EQ(g.Setting_Type.tstr(), "Generated from Hall symbol") << hm;
    Set_SpaceGroup(hm, g, std::nullopt, std::nullopt, "HMS");
    EXPECT_EQ(g.Setting_Type.tstr(), "IT (Generated from Hermann-Mauguin symbol)") << hm;
  }
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P 21 N M", g);
  EXPECT_EQ(g.Hall_Symbol.tstr(), "P -2 2ac");
  // Use_Hall sends any tabulated symbol through its Hall symbol.
  Set_SpaceGroup("P n m a", g, std::nullopt, std::nullopt, std::nullopt, "");
  EXPECT_EQ(g.Setting_Type.tstr(), "Generated from Hall symbol");
}

// A Hall symbol spelled otherwise than the table's (another choice of the
// translation letters for the same operators) names the tabulated setting;
// one of a setting no row holds stays a group of no number, by its Hall
// symbol.  Operators whose rotations are none of the model matrices (R 3 c
// with its threefold axis along b) are a group of their Laue class.
TEST(SetSpaceGroup, HallSymbolsSpelledOtherwiseAndSettingsOfNoModel) {
  // The number 0 with an empty symbol marks a group that no table row holds.
  const struct {
    const char* hall;
    int number;
    const char* hm;
  } cases[] = {{"-C 2ac 2", 64, "C m c a"}, {"-A 2ab 2ab", 64, "A b m a"}, {"-c 2AC 2", 64, "C m c a"},
               {"P 4y -2z", 0, ""}};
  for (const auto& c : cases) {
    SPACE_GROUP_TYPE g;
    // Clears the shared error state, so that the assertion below speaks of this call alone.
    init_err_symm();
    Set_SpaceGroup(c.hall, g);
    ASSERT_FALSE(err_symm) << c.hall << err_symm_mess.tstr();
    // The three tabulated cases have the point group mmm with 8 operators, doubled by the C or A
    // centring to 16. The last case is primitive with 8.
    EXPECT_EQ(g.Multiplicity, c.number ? 16 : 8) << c.hall;
    EXPECT_EQ(g.Number, c.number) << c.hall;
    EXPECT_EQ(g.HM_Symbol.tstr(), c.hm) << c.hall;
  }
  const std::vector<std::string> r3c_bca{
      "x,y,z",           "-x+z,y,-x",         "-z,y,x-z",          "-z,y+1/2,-x",       "x,y+1/2,x-z",
      "-x+z,y+1/2,z",    "x+1/3,y+1/3,z+2/3", "-x+z+1/3,y+1/3,-x+2/3", "-z+1/3,y+1/3,x-z+2/3",
      "-z+1/3,y+5/6,-x+2/3", "x+1/3,y+5/6,x-z+2/3", "-x+z+1/3,y+5/6,z+2/3", "x+2/3,y+2/3,z+1/3",
      "-x+z+2/3,y+2/3,-x+1/3", "-z+2/3,y+2/3,x-z+1/3", "-z+2/3,y+1/6,-x+1/3", "x+2/3,y+1/6,x-z+1/3",
      "-x+z+2/3,y+1/6,z+1/3"};
  SPACE_GROUP_TYPE g;
  init_err_symm();
  Set_SpaceGroup(" ", g, std::span<const std::string>(r3c_bca), static_cast<int>(r3c_bca.size()), "GEN");
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  // The 18 texts are already the whole group, 6 operators on each of 3 lattice points: the first
  // six repeat with (1/3,1/3,2/3) and (2/3,2/3,1/3) added. Generating from them must add nothing.
  EXPECT_EQ(g.Multiplicity, 18);
  EXPECT_EQ(g.Laue_Class.tstr(), "-3m");
  init_err_symm();
}

TEST(SetSpaceGroup, PrimitiveTriclinicAndCentredOrder) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P 1", g, std::nullopt, std::nullopt, "HMS");
  // P 1 holds just the identity, which is not counted as a generator.
  EXPECT_EQ(g.Num_Generators, 0);
  EXPECT_EQ(g.Num_Lattice, 1);
  EXPECT_EQ(g.Num_Ops, 1);
  EXPECT_EQ(g.Multiplicity, 1);
  EXPECT_EQ(g.Bravais.tstr(), "  P: { 000 }");
  EXPECT_EQ(g.Wyckoff.Num_Orbits, 0);
  EXPECT_EQ(g.Centre_Info.tstr(), "Acentric");
  EXPECT_FALSE(g.Hexa_Flag);

  Set_SpaceGroup("C 1 2/m 1", g);
  ASSERT_EQ(g.Multiplicity, 8);
  EXPECT_EQ(g.Centred, 2);
  const int n = g.Num_Ops;
  // The list falls into halves: with n = 2 the operators 0 to 3 are the reduced set and its
  // inversion partners, and 4 to 7 are the same four moved by the centring.
  for (int j = 0; j < 2 * n; ++j) {
    const auto& a = g.SymOp[static_cast<std::size_t>(j)];
    const auto& c = g.SymOp[static_cast<std::size_t>(2 * n + j)];
    EXPECT_EQ(a.Rot, c.Rot);
    for (std::size_t k = 0; k < 3; ++k) {
      // Adding 10 before cutting off the whole part keeps the sum positive, so the rest lies in
      // [0, 1): 0.5 + 0.5 + 10 = 11 leaves 0.
      const float s = a.Tr[k] + g.Latt_trans[1][k] + 10.0f;
      const float want = s - std::trunc(s);
      EXPECT_FLOAT_EQ(c.Tr[k], want);
    }
  }

  Set_SpaceGroup("P 63/m m c", g);
  EXPECT_TRUE(g.Hexa_Flag);
  // This flag is shared and follows the last group built, so the cubic group after it must switch
  // it off again.
  EXPECT_TRUE(hexa_symm);
  Set_SpaceGroup("F m -3 m", g);
  EXPECT_FALSE(hexa_symm);
}

TEST(SetSpaceGroup, CentreOffTheOrigin) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P n n n", g);  // origin choice 2: -1 at the origin
  EXPECT_EQ(g.Centred, 2);
  Set_SpaceGroup("P N N N:1", g, std::nullopt, std::nullopt, "HMS");
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.Centred, 0);
  const std::string info = g.Centre_Info.tstr();
  EXPECT_EQ(info.rfind("Centric (-1 not at origin)  Gen(-1):", 0), 0u) << info;
  // The fixed text before it has 36 characters. What follows is the operator at index Num_Ops, the
  // first one behind the reduced set, which must be the inversion with its translation.
  EXPECT_EQ(info.substr(36), g.SymopSymb[static_cast<std::size_t>(g.Num_Ops)].tstr());
}

TEST(SetSpaceGroup, GeneratorsAndFixedLists) {
  const std::vector<std::string> gen{"-x+1/2,y+1/2,-z+1/2", "-x,-y,-z"};
  SPACE_GROUP_TYPE g;
  // The symbol is blank, so number, Hall symbol and Hermann-Mauguin symbol below can come only
  // from matching the generated operators with the table. The mode may be in lower case.
  Set_SpaceGroup(" ", g, gen, 2, "gen");
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(g.Number, 14);
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Setting_Type.tstr(), "Tabulated Setting");
  EXPECT_EQ(g.Hall_Symbol.tstr(), "-P 2yn");
  EXPECT_EQ(g.HM_Symbol.tstr(), "P 1 21/n 1");
  EXPECT_EQ(g.Wyckoff.Num_Orbits, 4);

  // A generator that is no operator ends the call with the check's message.
  const std::vector<std::string> bad{"x,y,0"};
  // The third row of this matrix is zero, so its determinant is 0 and not 1 or -1.
  Set_SpaceGroup(" ", g, bad, 1, "GEN");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(),
            "The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
  Set_SpaceGroup(" ", g, std::nullopt, std::nullopt, "GEN");
  EXPECT_EQ(err_symm_mess.tstr(), " Generators should be provided in GEN calling Set_SpaceGroup");
  // The count is checked against the list: 3 generators are claimed and 2 are given.
  Set_SpaceGroup(" ", g, gen, 3, "GEN");  // more than the list holds
  EXPECT_TRUE(err_symm);

  const std::vector<std::string> fix{"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"};
  // Mode FIX takes the list as the whole group. The third and fourth operators are the first two
  // moved by (1/2, 1/2, 0), which gives two lattice points, yet Num_Ops counts all four.
  // Multiplicity = Num_Ops x Num_Lattice therefore does not hold for such a record.
  Set_SpaceGroup(" ", g, fix, 4, "FIX");
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(g.Multiplicity, 4);
  EXPECT_EQ(g.Num_Ops, 4);
  EXPECT_EQ(g.Num_Generators, 3);
  EXPECT_EQ(g.Setting_Choice.tstr(), "Fixed");
  EXPECT_EQ(g.HM_Symbol.tstr(), "unknown");
  EXPECT_EQ(g.Hall_Symbol.tstr(), "unknown");
  EXPECT_TRUE(g.Crystal_System.blank());
  EXPECT_EQ(g.Lattice_Type.tstr(), "Z");
  EXPECT_EQ(g.Num_Lattice, 2);
  // Here the count is given without a list, which has a message of its own in this mode.
  Set_SpaceGroup(" ", g, std::nullopt, 4, "FIX");
  EXPECT_EQ(err_symm_mess.tstr(), " Generators should be provided if FIX option is Used");
}

TEST(SetSpaceGroup, Errors) {
  SPACE_GROUP_TYPE g;
  // Read together with mess by index, so the two lists must keep the same order and length. A
  // number out of range has one message in mode ITC and another without a mode.
  const std::pair<const char*, const char*> cases[] = {
      {"300", "ITC"}, {"0", nullptr}, {"231", nullptr}, {"P 1", "abc"}, {"X 9 9", "ITC"},
  };
  const char* mess[] = {" The number of the space group should be in the interval [1,230]",
                        " Number of Space Group out of limits", " Number of Space Group out of limits",
                        " Problems in SpaceGroup",
                        " Problems in SpaceGroup: X 9 9 => the HM symbol or the number is incorrect"};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    if (cases[k].second)
      Set_SpaceGroup(cases[k].first, g, std::nullopt, std::nullopt, cases[k].second);
    else
      Set_SpaceGroup(cases[k].first, g);
    EXPECT_TRUE(err_symm) << cases[k].first;
    EXPECT_EQ(err_symm_mess.tstr(), mess[k]) << cases[k].first;
    // A failed call must leave an empty record, here also after an earlier pass of the same loop.
    EXPECT_EQ(g.Multiplicity, 0);
    EXPECT_TRUE(g.SymOp.empty());
  }
  // Neither a number nor a known symbol: read as a Hall symbol, which fails.
  Set_SpaceGroup("Q 7 junk", g);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_TRUE(g.SymOp.empty());
}

TEST(SetSpaceGroup, WyckoffOrbitOfAPosition) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P n m a", g);
  std::vector<std::string> orb(48);
  // Starts at -1, a count no orbit can have, so that the call is seen to set it.
  int n = -1;
  wyckoff_orbit(g, "x,1/4,z", n, orb);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(brtl::trim_right(orb[0]), "x,1/4,z");
  // Each entry is padded with blanks to 40 characters, hence the trimming in the comparison above.
  EXPECT_EQ(orb[0].size(), 40u);
  EXPECT_FALSE(err_symm);
  wyckoff_orbit(g, "   ", n, orb);
  EXPECT_EQ(n, 0);
  // A blank position has no points, and the first entry, filled by the call before, is blanked
  // again.
  EXPECT_EQ(orb[0], std::string(40, ' '));
  // A centring translation does not give a new point.
  Set_SpaceGroup("I 4/m m m", g);
  wyckoff_orbit(g, "0,0,z", n, orb);
  // The operators of 4/m m m send 0,0,z to itself or to 0,0,-z. The body-centred copies
  // 1/2,1/2,z+1/2 and 1/2,1/2,-z+1/2 are not counted.
  EXPECT_EQ(n, 2);
  // A position written with blanks or another spelling is still the point
  // its images come back to: no second copy of it.
  Set_SpaceGroup("P n m a", g);
  for (const char* pos : {"x, 1/4, z", "x,0.25,z", " x,1/4,z+1"}) {
    // The last spelling lies a whole translation away from x,1/4,z, so the comparison with the
    // images has to work modulo 1 as well as on the values instead of the text.
    wyckoff_orbit(g, pos, n, orb);
    EXPECT_EQ(n, 4) << pos;
  }
}

TEST(SetSpaceGroup, TablesReleasedOrCutAreFilledAgain) {
  namespace T = BRTL_Symmetry_Tables;
  SPACE_GROUP_TYPE ref, g;
  // Built before the tables are taken away, as the record the later ones are held against.
  Set_SpaceGroup("F d -3 m", ref);
  T::remove_spgr_info();
  T::remove_wyckoff_info();
  Set_SpaceGroup("F d -3 m", g);
  EXPECT_TRUE(spgr_equal(ref, g));
  EXPECT_EQ(g.Number, 227);
  EXPECT_EQ(g.Wyckoff.Num_Orbits, ref.Wyckoff.Num_Orbits);
  // A cut table is not empty, so a filling that looked only for an empty one would leave it short.
  // The sizes have to be tested too.
  T::Spgr_Info.resize(10);
  T::Wyckoff_Info.resize(3);
  Set_SpaceGroup("F d -3 m", g);
  EXPECT_EQ(g.Number, 227);
  EXPECT_EQ(g.Wyckoff.Num_Orbits, ref.Wyckoff.Num_Orbits);
  EXPECT_EQ(T::Spgr_Info.size(), static_cast<std::size_t>(T::num_spgr_info));
}

// Every tabulated Hall symbol, upper-cased (as a QBF job's line is read)
// or lower-cased, comes back in the tables' own spelling; a text with no
// lattice letter before a blank ("unknown", a record's placeholder) comes
// back as it is.
TEST(SetSpaceGroup, HallSymbolsComeBackInTheNotationsCase) {
  namespace T = BRTL_Symmetry_Tables;
  // The tables are shared by all tests and another test removes and cuts them, so this one fills
  // them itself. The assertion after it keeps the loop from passing over nothing.
  T::set_spgr_info();
  ASSERT_FALSE(T::Spgr_Info.empty());
  for (const T::SPGR_INFO_TYPE& row : T::Spgr_Info) {
    const std::string hall(brtl::trim(row.Symbol_Hall.view()));
    // In the notation the lattice letter is a capital and the translation letters are small, so
    // "-P 2AC 2N" and "-p 2ac 2n" both have to come back as "-P 2ac 2n".
    for (const std::string& given : {brtl::upper(hall), brtl::lower(hall)})
      EXPECT_EQ(hall_symbol_in_notation_case(given), hall) << given;
  }
  for (const char* kept : {"unknown", "", "  ", "Q 1", "-"}) EXPECT_EQ(hall_symbol_in_notation_case(kept), kept);
  // The leading blank is kept, the lattice letter behind the minus sign is raised, and the axis
  // letters of the change of basis in brackets are lowered.
  EXPECT_EQ(hall_symbol_in_notation_case(" -p 2YBC (X,Y,Z-1/4)"), " -P 2ybc (x,y,z-1/4)");
}
