// GFIX and GVARY lines of non-atomic parameters.
#include <gtest/gtest.h>

#include "codes_b_test_util.h"

namespace {

using namespace codestest;

// A pattern block and a phase block: scale, damping, six cell parameters,
// sizes, strains, extinctions and background terms.
NONATOMIC_PAR_LIST_TYPE pdf_list() {
  // Tests address these entries by their 0-based place, so the order is fixed: scale 0, damping 1,
  // cell 2 to 7, sizes 8 and 9, strain 10, extinctions 11 and 12, background 13 and 14. The values
  // all differ, so a value copied from one entry to another shows up.
  return make_list({{"Scalef_01", 1.2f},     {"Qdamp_01", 0.03f},     {"Cell_a_01", 5.1f},
                    {"Cell_b_01", 5.2f},     {"Cell_c_01", 7.3f},     {"Cell_alpha_01", 89.0f},
                    {"Cell_beta_01", 101.0f}, {"Cell_gamma_01", 91.0f}, {"Size_01", 100.0f},
                    {"Gsize_01", 5.0f},      {"Strain_01", 0.1f},     {"Extinct_01", 0.2f},
                    {"BCExt1_01", 0.3f},     {"Bkg_01", 10.0f},       {"Bkg_02", 11.0f}});
}

constexpr int a = 2, b = 3, c = 4, al = 5, be = 6, ga = 7;  // list places (0-based)

// No object is registered here, so the reader does not check the numbering itself; the tests call
// codes_dense where it matters.
struct Fixture : ::testing::Test {
  NONATOMIC_PAR_LIST_TYPE list = pdf_list();
  // The table-driven tests also call this by hand between cases. It resets the global state but
  // not the list, which is why those loops assign pdf_list() again.
  void SetUp() override {
    reset_state();
    P::Clear_Code_Holders();
  }
  // Codes stay in the list and in the global state between calls, so a second read in one test
  // continues from the numbering the first one left.
  void read(const std::vector<std::string>& lines, std::optional<std::string_view> system = std::nullopt,
            std::optional<int> block = std::nullopt) {
    const auto f = job_lines(lines);
    P::Read_NonAtomic_Codes_Line(f, 1, f.nlines, list, system, block);
  }
  int code(int i) const { return list.Par[static_cast<std::size_t>(i)].Code; }
};

// A refined cell entry gets a code and multiplier 1. One fixed by the crystal system gets code 0
// and its ideal angle, and one tied by symmetry takes both the code and the value of its partner.
TEST_F(Fixture, CellUnderEachCrystalSystem) {
  struct Case {
    std::string system;
    std::array<int, 6> codes;           // a, b, c, alpha, beta, gamma
    std::array<float, 6> values;
    int count;
  };
  // In the "Monoclinic b" row a, b, c and beta take codes 1 to 4, while alpha goes from 89 to 90
  // and gamma from 91 to 90 although neither is refined. In the "Tetragonal" row b shares code 1
  // and its value changes from 5.2 to 5.1. The lower-case name matches no system, so nothing
  // changes and no error is raised.
  const std::vector<Case> cases = {
      {"Triclinic P", {1, 2, 3, 4, 5, 6}, {5.1f, 5.2f, 7.3f, 89.0f, 101.0f, 91.0f}, 6},
      {"Monoclinic b", {1, 2, 3, 0, 4, 0}, {5.1f, 5.2f, 7.3f, 90.0f, 101.0f, 90.0f}, 4},
      {"Monoclinic c", {1, 2, 3, 0, 0, 4}, {5.1f, 5.2f, 7.3f, 90.0f, 90.0f, 91.0f}, 4},
      {"Monoclinic -a", {1, 2, 3, 4, 0, 0}, {5.1f, 5.2f, 7.3f, 89.0f, 90.0f, 90.0f}, 4},
      {"Orthorhombic", {1, 2, 3, 0, 0, 0}, {5.1f, 5.2f, 7.3f, 90.0f, 90.0f, 90.0f}, 3},
      {"Tetragonal", {1, 1, 2, 0, 0, 0}, {5.1f, 5.1f, 7.3f, 90.0f, 90.0f, 90.0f}, 2},
      {"Hexagonal", {1, 1, 2, 0, 0, 0}, {5.1f, 5.1f, 7.3f, 90.0f, 90.0f, 120.0f}, 2},
      {"Trigonal", {1, 1, 2, 0, 0, 0}, {5.1f, 5.1f, 7.3f, 90.0f, 90.0f, 120.0f}, 2},
      {"Cubic", {1, 1, 1, 0, 0, 0}, {5.1f, 5.1f, 5.1f, 90.0f, 90.0f, 90.0f}, 1},
      {"cubic", {0, 0, 0, 0, 0, 0}, {5.1f, 5.2f, 7.3f, 89.0f, 101.0f, 91.0f}, 0},  // case counts
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.system);
    SetUp();
    list = pdf_list();
    read({"GVARY cell"}, k.system);
    EXPECT_FALSE(P::err_codes) << err();
    // Tied entries share one parameter, so the count is the highest code and not the number of
    // coded entries: three for an orthorhombic cell, one for a cubic cell.
    EXPECT_EQ(P::Num_Refinable, k.count);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(code(a + i), k.codes[i]) << i;
      EXPECT_FLOAT_EQ(list.Par[a + i].Value, k.values[i]) << i;
      EXPECT_FLOAT_EQ(list.Par[a + i].Multiplier, k.codes[i] ? 1.0f : 0.0f) << i;
    }
  }
}

TEST_F(Fixture, NewParametersCarryValueNameBoundsAndOwner) {
  read({"gvary cell 3.0 4.0", "gvary Qdamp_01 0.5"});
  ASSERT_FALSE(P::err_codes) << err();
  // "cell 3.0 4.0" is no group keyword: the first cell entry alone.
  ASSERT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(code(a), 1);
  EXPECT_EQ(name(1), "Cell_a_01");
  EXPECT_FLOAT_EQ(P::Refinable_Values[0], 5.1f);
  // Two numbers are the lower and upper bound, and the step stays 0.
  EXPECT_EQ(P::Refinable_Bounds[0], (std::array<float, 3>{3.0f, 4.0f, 0.0f}));
  // Owners count list places from 1, unlike the codes' places a to ga, hence a + 1.
  EXPECT_EQ(P::Refinable_Owners[0], a + 1);
  EXPECT_EQ(code(1), 2);
  // A single number fills both bounds, so 0.5 gives 0.5 and 0.5.
  EXPECT_EQ(P::Refinable_Bounds[1], (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(P::Refinable_Owners[1], 2);
}

TEST_F(Fixture, CellWithoutSystemAndWithBlock) {
  read({"gvary cell 0.1 0.9 0.01 1"}, std::nullopt, 1);  // suffix: CELL_01 is in no name
  EXPECT_TRUE(P::err_codes);
  EXPECT_EQ(err(), " NonAtomic label not found for cell 0.1 0.9 0.01 1");
  // Clears the error only; the list is kept, and the codes expected below show that the failed
  // line left none in it.
  SetUp();
  // The four numbers are lower bound, upper bound, step and condition. The bare "cell" is the
  // group keyword, and without a crystal system all six entries become free parameters with codes
  // 2 to 7 behind the scale.
  read({"gvary scalef 0.5 1.5 0.01 1", "gvary cell"}, std::nullopt, 1);
  ASSERT_FALSE(P::err_codes) << err();
  EXPECT_EQ(code(0), 1);
  EXPECT_EQ(P::Refinable_Bounds[0], (std::array<float, 3>{0.5f, 1.5f, 0.01f}));
  EXPECT_EQ(P::Refinable_Conditions[0], 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(code(a + i), 2 + i);
}

TEST_F(Fixture, SecondGvaryOfTheCellAddsNothing) {
  read({"gvary cell", "gvary cell"}, "Tetragonal");
  EXPECT_FALSE(P::err_codes) << err();
  // b follows a, so three coded entries need only two parameters.
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(code(a), 1);
  EXPECT_EQ(code(b), 1);
  EXPECT_EQ(code(c), 2);
  EXPECT_TRUE(codes_dense(list_codes(list)));
  // a fixed in between: the second line gives a a new code and b follows it.
  read({"gfix Cell_a_01", "gfix Cell_b_01", "gvary cell"}, "Tetragonal");
  // Fixing a and b takes away their shared code 1 and c moves down from 2 to 1. The new code of a
  // is therefore 2, and the count is two again.
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(code(c), 1);
  EXPECT_EQ(code(a), 2);
  EXPECT_EQ(code(b), 2);
  EXPECT_TRUE(codes_dense(list_codes(list)));
}

TEST_F(Fixture, CellRuleStaysInsideTheList) {
  // Par and Npar have to shrink together, because Npar is the length that loops over the list rely
  // on.
  list.Par.resize(a + 3);  // a, b, c only
  list.Npar = a + 3;
  read({"gvary cell"}, "Triclinic");
  EXPECT_TRUE(P::err_codes);
  EXPECT_EQ(err(), "Six cell parameters are needed from Cell_a_01");
  // The error comes before any code is given, so a, b and c are not left half refined.
  EXPECT_EQ(P::Num_Refinable, 0);
  SetUp();
  list = make_list({{"Scalef_01", 1.0f}});  // no cell entry: nothing, no error
  read({"gvary cell"}, "Cubic");
  EXPECT_FALSE(P::err_codes);
  EXPECT_EQ(P::Num_Refinable, 0);
}

TEST_F(Fixture, GroupsChooseTheirEntries) {
  struct Case {
    std::string line;
    std::vector<int> coded;  // list places with a code afterwards
  };
  // A row may hold several lines separated by a newline. The expected places show which entries
  // end up coded, whatever their numbers; "gvary asize", for example, reaches Size_01 and
  // Gsize_01.
  const std::vector<Case> cases = {
      {"gvary asize", {8, 9}},
      {"gvary astrain", {10}},
      {"gvary extinct", {11}},  // not BCExt1
      {"gvary scalefs", {0}},
      {"gvary bkg", {13, 14}},
      {"gvary Bkg_02 Qdamp_01", {1, 14}},
      {"gvary all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"gvary all\ngfix extinct", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}},  // BCExt1 too
      {"gvary bkg\ngfix bkg", {14}},                 // the first background entry only
      {"gvary Bkg_02\ngfix bkg", {14}},              // first one already fixed: nothing
      {"GFIX all\nGVARY Scalef_01 ! Qdamp_01", {0}}, // upper case; comment dropped
      {" gvary Scalef_01", {}},                      // not in column 1
      {"gvaryx Scalef_01", {0}},                     // five characters decide
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    SetUp();
    list = pdf_list();
    std::vector<std::string> lines;
    // Splitting at newlines only keeps leading blanks, which the row with the directive outside
    // column 1 depends on.
    std::stringstream ss(k.line);
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    read(lines);
    EXPECT_FALSE(P::err_codes) << err();
    std::vector<int> coded;
    for (int i = 0; i < list.Npar; ++i)
      if (code(i) != 0) coded.push_back(i);
    EXPECT_EQ(coded, k.coded);
    // Rows that fix something also test the renumbering: after "gvary bkg" and "gfix bkg" the
    // entry at place 14 must have moved from code 2 to code 1.
    EXPECT_TRUE(codes_dense(list_codes(list)));
  }
}

TEST_F(Fixture, BlockNumberIsAppended) {
  list = make_list({{"Scalef_01", 1.0f}, {"Scalef_03", 2.0f}, {"Qdamp_03", 0.1f}});
  // With block 3 "SCALEF" becomes the name of the third block's scale, whatever the letter case,
  // so Scalef_01 stays fixed. Qdamp_03 already ends in the block number and is found as it stands.
  read({"gvary SCALEF", "gvary Qdamp_03"}, std::nullopt, 3);
  ASSERT_FALSE(P::err_codes) << err();
  EXPECT_EQ(list_codes(list), (std::vector<int>{0, 1, 2}));
}

TEST_F(Fixture, RemovingACodeRenumbersTheHigherOnes) {
  // The five names take codes 1 to 5 in the order written, at list places 0, 1, 8, 9 and 10.
  read({"gvary Scalef_01 Qdamp_01 Size_01 Gsize_01 Strain_01"});
  ASSERT_EQ(P::Num_Refinable, 5);
  read({"gfix Size_01"});
  // Size_01 held code 3, so Gsize_01 goes from 4 to 3 and Strain_01 from 5 to 4. The names move
  // with the codes, and slot 5, now unused, is blanked.
  EXPECT_EQ(code(8), 0);
  EXPECT_FLOAT_EQ(list.Par[8].Multiplier, 0.0f);
  EXPECT_EQ(code(9), 3);
  EXPECT_EQ(code(10), 4);
  EXPECT_EQ(P::Num_Refinable, 4);
  EXPECT_EQ(name(3), "Gsize_01");
  EXPECT_EQ(name(4), "Strain_01");
  EXPECT_EQ(name(5), "");
}

TEST_F(Fixture, Errors) {
  struct Case {
    std::string line;
    std::string message;
  };
  // A segment takes at most four numbers, so five are refused. For an unknown name the message
  // quotes the whole segment and not just the word that failed.
  const std::vector<Case> cases = {
      {"gvary 1 2 3 4 5", "Maximum of 4 numbers in 1 2 3 4 5"},
      {"gvary Foo 1", " NonAtomic label not found for Foo 1"},
      {"gvary Scalef_01 Foo Qdamp_01", " NonAtomic label not found for Scalef_01 Foo Qdamp_01"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    SetUp();
    list = pdf_list();
    // The second line is a probe: Qdamp_01 would get a code if reading went on after the error.
    read({k.line, "gvary Qdamp_01"});
    EXPECT_TRUE(P::err_codes);
    EXPECT_EQ(err(), k.message);
    EXPECT_EQ(code(1), 0);  // the reading stopped
  }
  P::Set_NonAtomic_Codes(0, "gvar", "  ", 0, 0, 0, 0, list);
  EXPECT_EQ(err(), "No name for a parameter to be refined");
  // Scalef_01 is the first entry of the list, so the number 9 and the name contradict each other.
  P::Set_NonAtomic_Codes(9, "gvar", "Scalef_01 ", 0, 0, 0, 0, list);
  EXPECT_EQ(err(), "Incompatible information for this Non-atomic parameter Scalef_01");
}

TEST(NonAtomicSplit, KeywordsAreWholeWordsAndEveryDirectiveIsKept) {
  int n = 0;
  std::vector<std::string> d;
  // GSIZE holds SIZE and LSTRAIN holds STRAIN: neither is cut.
  P::Split_NonAtomic_Directives("Gsize     LStrain   Size", n, d);
  // The keywords start ten columns apart, and each one opens a directive of its own.
  ASSERT_EQ(n, 3);
  EXPECT_EQ(brtl::trim_right(d[0]), "Gsize");
  EXPECT_EQ(brtl::trim_right(d[1]), "LStrain");
  EXPECT_EQ(brtl::trim_right(d[2]), "Size");
  // Directives are padded with blanks to 132 characters, which is why the comparisons trim them
  // first.
  EXPECT_EQ(d[0].size(), 132u);
  // More than five directives, and a text in front of the first keyword.
  P::Split_NonAtomic_Directives("Cell_a_01 0.1 Up        Vp        Wp        Xp        Yp        Zero      eta",
                                n, d);
  // The text in front counts as one directive and the seven keywords from Up to eta as one each,
  // so 1 + 7 = 8.
  ASSERT_EQ(n, 8);
  EXPECT_EQ(brtl::trim_right(d[0]), "Cell_a_01 0.1");
  EXPECT_EQ(brtl::trim_right(d[7]), "eta");
  // A keyword followed by a number within ten columns does not cut.
  P::Split_NonAtomic_Directives("Scalef 0.1 2.0 Zero 0.0 1.0", n, d);
  // The 0.0 right after "Zero" keeps that word inside the Scalef directive, so the line stays in
  // one piece.
  EXPECT_EQ(n, 1);
}

}  // namespace
