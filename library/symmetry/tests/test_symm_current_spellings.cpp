// The spellings of the current tables and of other writers, each read as
// the symbol it stands for: e-glide symbols in every setting written with
// an e, screw axes with an underscore or in brackets, "H" before a trigonal
// symbol for the R group on hexagonal axes.  Hall symbols with an origin
// shift, in twelfths or as a change of origin "(x,y,z-1/4)", move every
// operator the symbol generates (the whole group's origin), as the
// notation means.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_text.h"
#include "symm_hall_golden.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

std::set<symm_test::Key> all_ops(const SPACE_GROUP_TYPE& g) {
  std::set<symm_test::Key> k;
  for (const auto& o : g.SymOp) k.insert(symm_test::key(o));
  return k;
}

std::set<symm_test::Key> group_of(const std::string& symbol, std::string* why = nullptr) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(symbol, g);
  if (why) *why = err_symm ? err_symm_mess.tstr() : std::string();
  return err_symm ? std::set<symm_test::Key>{} : all_ops(g);
}

std::string compact(std::string s) {
  std::erase(s, ' ');
  return s;
}

}  // namespace

// Each setting cctbx's table writes with an e, spaced and compact, in both
// cases, is the group of the symbol with the glide the e stands for.
TEST(CurrentSpellings, EGlideSymbolsAreTheGroupsOfTheirGlides) {
  const struct {
    const char* e;
    const char* glide;
  } cases[] = {
      {"A e 2 a", "A c 2 a"}, {"A e 2 m", "A c 2 m"}, {"A e a 2", "A b a 2"}, {"A e a a", "A b a a"},
      {"A e a m", "A c a m"}, {"A e m 2", "A b m 2"}, {"A e m a", "A b m a"}, {"A e m m", "A b m m"},
      {"B 2 e b", "B 2 c b"}, {"B 2 e m", "B 2 c m"}, {"B b e 2", "B b a 2"}, {"B b e b", "B b c b"},
      {"B b e m", "B b c m"}, {"B m e 2", "B m a 2"}, {"B m e b", "B m a b"}, {"B m e m", "B m c m"},
      {"C 2 c e", "C 2 c b"}, {"C 2 m e", "C 2 m b"}, {"C c 2 e", "C c 2 a"}, {"C c c e", "C c c a"},
      {"C c m e", "C c m b"}, {"C m 2 e", "C m 2 a"}, {"C m c e", "C m c a"}, {"C m m e", "C m m a"},
      {"C c c e:1", "C c c a:1"}, {"Ccce:1", "C c c a:1"},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto want = group_of(c.glide, &why);
    ASSERT_FALSE(want.empty()) << c.glide << ": " << why;
    for (const std::string& word : {std::string(c.e), compact(c.e), brtl::lower(compact(c.e))}) {
      EXPECT_EQ(group_of(word, &why), want) << word << ": " << why;
    }
  }
}

TEST(CurrentSpellings, ScrewAxesWithUnderscoresOrBracketsAndHForHexagonalAxes) {
  const struct {
    const char* word;
    const char* symbol;
  } cases[] = {
      {"P2_1/c", "P 1 21/c 1"},   {"P 2_1/c", "P 1 21/c 1"}, {"p2_1/c", "P 1 21/c 1"},
      {"P4_2/mnm", "P 42/m n m"}, {"P6_3/mmc", "P 63/m m c"}, {"P2_12_12_1", "P 21 21 21"},
      {"P2(1)/c", "P 1 21/c 1"},  {"P6(3)/mmc", "P 63/m m c"}, {"P 4_1 2_1 2", "P 41 21 2"},
      {"H 3", "R 3"},             {"H -3 m", "R -3 m"},        {"H3", "R 3"},
      {"H-3c", "R -3 c"},         {"h 3 2", "R 3 2"},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto want = group_of(c.symbol, &why);
    ASSERT_FALSE(want.empty()) << c.symbol << ": " << why;
    EXPECT_EQ(group_of(c.word, &why), want) << c.word << ": " << why;
  }
  // A spelling that still names no group is refused, the part read named.
  const struct {
    const char* word;
    const char* why;
  } refused[] = {
      {"P2_1/q", "read as 'P21/Q'"},
      {"P6(3)/mmq", "read as 'P63/MMQ'"},
      {"H 4", "read as 'R 4:H'"},
      {"H 3 :R", "first letter is no lattice"},
      {"Cmqe", "its e-glide"},
      // A setting no group has: left out, it named the group without it.
      {"Cmce :3", "its setting ':3'"},
      {"I 41/a m d :3", "its setting ':3'"},
      {"R -3 c :Q", "its setting ':Q'"},
  };
  for (const auto& c : refused) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(c.word, g);
    EXPECT_TRUE(err_symm) << c.word << " gave " << g.HM_Symbol.tstr();
    const std::string why = err_symm_mess.tstr();
    EXPECT_NE(why.find(c.why), std::string::npos) << c.word << ": " << why;
    EXPECT_EQ(g.Multiplicity, 0) << c.word;
  }
}

// The origin shift moves the whole group: -P 2ybc (0 0 3) is P 1 21/c 1
// with its origin at 0,0,1/4 (the inversion -x,-y,-z+1/2), as cctbx builds
// it, and cctbx's own spelling of it, -P 2ybc (x,y,z-1/4), is the same.
TEST(CurrentSpellings, AHallSymbolsOriginShiftMovesEveryOperator) {
  std::string why;
  const auto twelfths = group_of("-P 2ybc (0 0 3)", &why);
  ASSERT_FALSE(twelfths.empty()) << why;
  symm_test::Key inversion{};
  {
    Mat3i r{};
    Vec3f t{};
    read_xsym("-x,-y,-z+1/2", 1, r, &t);
    inversion = symm_test::key(r, t);
  }
  EXPECT_TRUE(twelfths.contains(inversion));
  EXPECT_EQ(group_of("-P 2ybc (x,y,z-1/4)", &why), twelfths) << why;
  EXPECT_EQ(group_of("-p 2ybc (x, y, z+1/4)", &why), twelfths) << why;
  EXPECT_NE(group_of("-P 2ybc", &why), twelfths);
  // A shift that moves no operator's translation off the twelfths is read
  // in any fraction; the group is that of the tabulated setting it names.
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("-I 4bd 2 (x+1/2,y+1/4,z+1/8)", g);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  SPACE_GROUP_TYPE one;
  Set_SpaceGroup("I 41/a m d :1", one);
  EXPECT_EQ(all_ops(g), all_ops(one));
  EXPECT_EQ(g.Number, 141);
  // The symbol is held whole in the record.
  Set_SpaceGroup("-P 2ybc (x,y,z-1/4)", g);
  EXPECT_EQ(g.Hall_Symbol.tstr(), "-P 2ybc (x,y,z-1/4)");
  // Shifts that are no change of origin, or give translations off the
  // twelfths, are refused with the reason.
  const struct {
    const char* word;
    const char* why;
  } refused[] = {
      {"P 4 (x+1/24,y,z)", "no multiple of 1/12"},
      {"-P 2ybc (y,x,z)", "only a change of origin is read"},
      {"-P 2ybc (x,y)", "does not give the three coordinates"},
      {"-P 2ybc (x,y,z+1/7)", "only a change of origin is read"},
      {"-P 2ybc (0 0 3", "closing parenthesis"},
  };
  for (const auto& c : refused) {
    Set_SpaceGroup(c.word, g);
    EXPECT_TRUE(err_symm) << c.word;
    EXPECT_NE(err_symm_mess.tstr().find(c.why), std::string::npos) << c.word << ": " << err_symm_mess.tstr();
  }
}
