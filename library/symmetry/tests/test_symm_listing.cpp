// Space-group listings, Wyckoff blocks, operator lines and the model-group
// operator names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_format.h"
#include "brtl_units.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

// Runs the writer against unit 32, which is connected to a file named after the running test, then
// reads the file back as lines. The lines are returned by value, so a test may call this several
// times: each call replaces the file, while earlier results stay in memory.
template <class Fn>
std::vector<std::string> capture(Fn fn) {
  // current_test_info() is null outside a running test, so this can be used only from a test body.
  // The name holds the test and not its suite, so tests of equal name in different suites would
  // share one file.
  const std::string file = std::string("sg_listing_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  // An EXPECT is used because the fatal ASSERT macros need a function returning void. A failed
  // open is reported, but the code below still runs.
  EXPECT_EQ(brtl::units::open(32, file, spec), 0);
  fn(32);
  // The unit has to be closed before the file is read, or buffered lines could be absent from the
  // result.
  brtl::units::close(32);
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Builds a group from its symbol alone. A failure is recorded with the symbol and the library's
// message, yet the record is still returned, so the calling test goes on.
SPACE_GROUP_TYPE group(const char* s) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(s, g);
  EXPECT_FALSE(err_symm) << s << err_symm_mess.tstr();
  return g;
}

// Compares whole lines, trailing blanks included, and gives the index of the first match at or
// after `from`, or -1. Callers assert that the index is above 0 before they use neighbouring
// lines.
int find(const std::vector<std::string>& l, const std::string& s, int from = 0) {
  for (std::size_t i = static_cast<std::size_t>(from); i < l.size(); ++i)
    if (l[i] == s) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST(WriteSpaceGroup, TriclinicReducedListing) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup("P 1", g, std::nullopt, std::nullopt, "HMS");
  const auto l = capture([&](int u) { write_spacegroup(g, u); });
  // The complete listing is compared, so a change in column alignment, line order or number of
  // blank lines fails here.
  const std::vector<std::string> expected{
      "",
      "",
      "        Information on Space Group: ",
      "        --------------------------- ",
      "",
      " =>   Number of Space group:   1",
      " =>  Hermann-Mauguin Symbol: P 1",
      " =>             Hall Symbol: P 1",
      " =>            Setting Type: IT (Generated from Hermann-Mauguin symbol)",
      " =>          Crystal System: Triclinic",
      " =>              Laue Class: -1",
      " =>             Point Group: 1",
      " =>         Bravais Lattice: P",
      " =>          Lattice Symbol: aP",
      " =>  Reduced Number of S.O.:   1",
      " =>    General multiplicity:   1",
      " =>          Centrosymmetry: Acentric",
      " =>  Generators (exc. -1&L):   0",
      " =>         Asymmetric unit:  0.000 <= x <=  1.000",
      "                              0.000 <= y <=  1.000",
      "                              0.000 <= z <=  1.000",
      "",
      " => List of S.O. without inversion and lattice centring translations",
      " => SYMM(  1): x,y,z",
  };
  EXPECT_EQ(l, expected);
}

TEST(WriteSpaceGroup, ReducedOperatorsTwoPerLine) {
  const auto g = group("P n m a");
  const auto l = capture([&](int u) { write_spacegroup(g, u); });
  const int t = find(l, " => List of S.O. without inversion and lattice centring translations");
  ASSERT_GT(t, 0);
  EXPECT_EQ(find(l, " =>    Table Setting Choice: "), -1);
  // The four reduced operators take two lines after the title at t: t+1 holds 1 and 2, t+2 holds 3
  // and 4, and t+3 is the closing empty line. That makes t+4 lines in all.
  ASSERT_EQ(l.size(), static_cast<std::size_t>(t + 4));
  // The first operator is padded to 50 columns so that the second starts in a fixed column.
  // SymopSymb counts from 0, so index 1 is operator 2.
  EXPECT_EQ(l[static_cast<std::size_t>(t + 1)], brtl::pad(" => SYMM(  1): x,y,z", 50) + " => SYMM(  2): " +
                                                    g.SymopSymb[1].tstr());
  EXPECT_EQ(l[static_cast<std::size_t>(t + 3)], "");
  // A setting code longer than one character is printed; a centre off the
  // origin gets its line.
  SPACE_GROUP_TYPE h;
  Set_SpaceGroup("P N N N:1", h, std::nullopt, std::nullopt, "HMS");
  const auto m = capture([&](int u) { write_spacegroup(h, u); });
  EXPECT_GE(find(m, " =>               Centre at: (1/4,1/4,1/4)"), 0);
  const auto c = group("P 1 21/c 1");
  const auto n = capture([&](int u) { write_spacegroup(c, u); });
  EXPECT_GE(find(n, " =>    Table Setting Choice: b1"), 0);
}

TEST(WriteSpaceGroup, FullListingOfCentredGroups) {
  const auto g = group("I 4/m m m");
  const auto l = capture([&](int u) { write_spacegroup(g, u, true); });
  const int c = find(l, " => Centring vectors:  1");
  ASSERT_GT(c, 0);
  EXPECT_EQ(l[static_cast<std::size_t>(c + 1)], brtl::pad(" => Latt( 1): (1/2,1/2,1/2)", 100));
  const int t = find(l, " => List of all Symmetry Operators and Symmetry Symbols");
  // The heading is at c, the single centring vector at c+1, and one more line precedes the
  // operator title at c+3.
  ASSERT_EQ(t, c + 3);
  EXPECT_EQ(l[static_cast<std::size_t>(t + 1)], "");
  EXPECT_EQ(l[static_cast<std::size_t>(t + 2)], brtl::pad(" => SYMM(  1): x,y,z", 49) + "Symbol: 1");
  const int w = find(l, " => Special Wyckoff Positions for I 4/m m m");
  // Operators start two lines below their title, one per line, and one line separates them from
  // the Wyckoff title. With the 32 operators of this group, w is t+35.
  ASSERT_EQ(w, t + 2 + g.Multiplicity + 1);
  EXPECT_EQ(l[static_cast<std::size_t>(w + 1)], " ");
  EXPECT_EQ(l[static_cast<std::size_t>(w + 2)],
            "    Multp     Site        Representative Coordinates (centring translations excluded)");
  // Highest letter first: the last special position of the table.
  const auto& last = g.Wyckoff.Orbit[static_cast<std::size_t>(g.Wyckoff.Num_Orbits - 1)];
  // Orbits are stored from letter a upwards, so the last index gives the highest letter: three
  // orbits would give 'a' + 2, which is c.
  const std::string letter(1, static_cast<char>('a' + g.Wyckoff.Num_Orbits - 1));
  const std::string first = l[static_cast<std::size_t>(w + 3)];
  // The fixed part of a row is 4 blanks, 3 columns of multiplicity, 7 blanks and 15 columns for
  // the letter, 29 in all. The first representative therefore begins at index 29.
  EXPECT_EQ(first.substr(0, 29), "    " + brtl::fmt::edit_i(last.Multiplicity, 3) + "       " + brtl::pad(letter, 15));
  EXPECT_EQ(first.substr(29, 20), last.Orbit[0].str().substr(0, 20));

  const auto r = group("R -3 m");
  const auto m = capture([&](int u) { write_spacegroup(r, u, true); });
  const int v = find(m, " => Centring vectors:  2");
  ASSERT_GT(v, 0);
  // Two vectors of 50 columns fill one line of 100. The line after it is still written, as 100
  // blanks.
  EXPECT_EQ(m[static_cast<std::size_t>(v + 1)],
            brtl::pad(" => Latt( 1): (2/3,1/3,1/3)", 50) + brtl::pad(" => Latt( 2): (1/3,2/3,2/3)", 50));
  EXPECT_EQ(m[static_cast<std::size_t>(v + 2)], std::string(100, ' '));
}

TEST(WriteSpaceGroup, ListingsLeaveTheErrorStateAlone) {
  // The full listing reads every operator text back and writes its symbol;
  // neither listing may clear an error the caller has not looked at yet.
  const auto g = group("P 1 21/c 1");
  for (const bool full : {false, true}) {
    // The error is planted after the group is built, because group() itself expects a clear error
    // state.
    brtl::set_error(err_symm, err_symm_mess, " earlier failure");
    capture([&](int u) { full ? write_spacegroup(g, u, false) : write_spacegroup(g, u); });
    EXPECT_TRUE(err_symm) << full;
    EXPECT_EQ(err_symm_mess.tstr(), " earlier failure") << full;
  }
  // The error state is shared by the whole library, so the planted failure is cleared before other
  // tests run.
  init_err_symm();
}

TEST(WriteSpaceGroup, EveryTabulatedSettingIsListed) {
  // The table has to be set up before its rows are read.
  BRTL_Symmetry_Tables::set_spgr_info();
  const auto rows = BRTL_Symmetry_Tables::Spgr_Info;
  for (const auto& e : rows) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(e.Symbol_HM.view(), g, std::nullopt, std::nullopt, "HMS");
    // A setting that cannot be built ends the test at once, since the checks below would only
    // describe a useless record. The symbol in the message tells which row it was.
    ASSERT_FALSE(err_symm) << e.Symbol_HM.tstr();
    const auto l = capture([&](int u) { write_spacegroup(g, u, true); });
    const int t = find(l, " => List of all Symmetry Operators and Symmetry Symbols");
    ASSERT_GT(t, 0) << e.Symbol_HM.tstr();
    int symm = 0, blank_symbols = 0;
    for (const auto& s : l)
      if (s.rfind(" => SYMM(", 0) == 0) {
        ++symm;
        // The operator part is padded to 49 columns and "Symbol: " takes 8 more, so a line with at
        // least one character of symbol has 58 or more. A shorter line means the symbol came out
        // blank.
        if (s.size() < 58) ++blank_symbols;
      }
    EXPECT_EQ(symm, g.Multiplicity) << e.Symbol_HM.tstr();
    EXPECT_EQ(blank_symbols, 0) << e.Symbol_HM.tstr();
    // Both sides are truth values: the Wyckoff title must be there when the group has orbits and
    // must be absent when it has none.
    EXPECT_EQ(find(l, " => Special Wyckoff Positions for " + g.HM_Symbol.tstr()) > 0, g.Wyckoff.Num_Orbits > 0)
        << e.Symbol_HM.tstr();
    const auto r = capture([&](int u) { write_spacegroup(g, u); });
    // Two empty lines, the title, its underline and another empty line come first, which puts the
    // group number at index 5.
    EXPECT_EQ(r[5], " =>   Number of Space group: " + brtl::fmt::edit_i(e.Group_Number, 3));
  }
}

TEST(WriteWyckoff, EmptyAndSorted) {
  WYCKOFF_TYPE w;
  // A default record has no orbits, and then not even a heading is written.
  EXPECT_TRUE(capture([&](int u) { write_wyckoff(w, "P 1", u); }).empty());
  const auto g = group("P m m m");
  const auto l = capture([&](int u) { write_wyckoff(g.Wyckoff, "P m m m", u, true); });
  ASSERT_GT(l.size(), 5u);
  // Largest multiplicity first, under the highest letter.
  int maxm = 0;
  for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) maxm = std::max(maxm, g.Wyckoff.Orbit[static_cast<std::size_t>(k)].Multiplicity);
  const std::string letter(1, static_cast<char>('a' + g.Wyckoff.Num_Orbits - 1));
  // The first row is at index 4. Its 15 compared characters are 4 blanks, 3 digits' width, 7
  // blanks and the letter. With 26 orbits the letter is z, the last one this sum can reach.
  EXPECT_EQ(l[4].substr(0, 15), "    " + brtl::fmt::edit_i(maxm, 3) + "       " + letter);
}

TEST(WriteSym, OperatorAndMomentLines) {
  // The flag is global and decides which set of rotations is searched, so it is set here and not
  // taken over from an earlier test.
  hexa_symm = false;
  const Mat3i r{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  const auto l = capture([&](int u) { write_sym(u, 5, r, Vec3f{}, 0.25f, true); });
  ASSERT_EQ(l.size(), 2u);
  // The matrix rows read z, x and y, which is the threefold turn about x,x,x. The moments in the
  // second line are permuted in the same way.
  EXPECT_EQ(l[0], "   5 ::  3+ ( x, x, x) ::  h9 :: z,x,y :: { z, x, y|  0   0   0 }");
  EXPECT_EQ(l[1], "      ( 5): ( Mz, Mx, My) MPhas:       0.2500");
  // This is -y,x-y,z, a hexagonal rotation that the cubic set lacks. The writer then reports the
  // error and leaves the file empty.
  const Mat3i h{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
  EXPECT_TRUE(capture([&](int u) { write_sym(u, 2, h, Vec3f{}, 0.0f, false); }).empty());
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(),
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
}

TEST(ModelNames, ElementKovalevMomentAndSeitz) {
  hexa_symm = false;
  std::string t(30, ' ');
  get_symel(Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, t);
  EXPECT_EQ(t.substr(0, 14), "  2 ( 0, 0, z)");
  get_symel(Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, t);
  EXPECT_EQ(t.substr(0, 14), "  m ( x, y, 0)");
  const Mat3i h{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
  get_symel(h, t);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(),
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
  // On failure the text is blanked at its full length, so the symbol of the previous call does not
  // survive.
  EXPECT_EQ(t, std::string(30, ' '));
  // The same matrix is found once the flag is on, and the successful call clears the error.
  hexa_symm = true;
  get_symel(h, t);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(t.substr(0, 14), " 3+ ( 0, 0, z)");
  hexa_symm = false;
  get_symkov(identity_rot, t);
  EXPECT_EQ(t.substr(0, 21), "  1            ->  h1");
  get_symkov(Mat3i{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, t);
  EXPECT_EQ(t.substr(0, 21), " 3+ ( x, x, x) ->  h9");
  std::string m(19, ' ');
  decodmatmag(Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, m);
  // The rows are written as given: the inversion matrix gives minus signs, with no factor for the
  // determinant. The text keeps its 19 characters, which the hexagonal row below fills exactly.
  EXPECT_EQ(m, "(-Mx,-My,-Mz)      ");
  decodmatmag(h, m);  // hexagonal rotation, flag off: the hexagonal row
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(m, "(   -My, Mx-My, Mz)");
  std::string s(40, ' ');
  get_seitz(2, Vec3f{0.5f, 0, -0.25f}, s);
  EXPECT_EQ(brtl::trim_right(s), "{-x,-y, z| 1/2  0 -1/4}");
  // The two functions count differently: number 4 is 2z here, while get_seitz takes number 2 for
  // the same rotation -x,-y,z. The second argument is the time reversal, and -1 adds the prime.
  get_seitz_symbol(4, 1, Vec3f{0, 0, 0.5f}, s);
  EXPECT_EQ(brtl::trim_right(s), "(2z|0,0,1/2)");
  get_seitz_symbol(4, -1, Vec3f{0, 0, 0.5f}, s);
  EXPECT_EQ(brtl::trim_right(s), "(2z|0,0,1/2)'");
  hexa_symm = true;
  // With the hexagonal flag on, the number is looked up in another list, where 2 stands for 6z.
  get_seitz_symbol(2, 1, Vec3f{0, 0, 1.0f / 6}, s);
  EXPECT_EQ(brtl::trim_right(s), "(6z|0,0,1/6)");
  hexa_symm = false;
  // The result keeps the length of the input. Three letters grow by one character each and use up
  // the three trailing blanks; in the next call the inner blanks are dropped and the end is filled
  // up instead.
  EXPECT_EQ(get_magmatsymb("-x,y+1/2,z   ", true), "-mx,my+1/2,mz");
  EXPECT_EQ(get_magmatsymb("-x, y+1/2, z  ", false), "-u,v+1/2,w    ");
}
