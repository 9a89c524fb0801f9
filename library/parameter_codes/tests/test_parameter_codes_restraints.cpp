// DFIX, AFIX and TFIX lines: sizing of the lists and the three readers.
#include <gtest/gtest.h>

#include "codes_test_util.h"

using namespace codestest;

namespace {

// The restraints store atoms as 1-based positions in this list: C1 is 1, C2 is 2, C3 is 3 and O1
// is 4. Reordering the list changes the indices the tests below expect.
ATOM_LIST_TYPE four_atoms() {
  return make_atoms({{"C1", 0.1f, 0.1f, 0.1f}, {"C2", 0.2f, 0.1f, 0.1f}, {"C3", 0.3f, 0.1f, 0.1f},
                     {"O1", 0.4f, 0.1f, 0.1f}});
}

// A restraint takes two atoms on a DFIX line, three on an AFIX line and four on a TFIX line, and
// one line may hold several of them. The keyword counts in either case and after leading blanks,
// and a line of another kind, such as the vary line, adds nothing.
TEST(RestraintLines, SizingCountsTheRestraintsOfEveryLine) {
  reset_state();
  const auto f = lines_of({"DFIX 1.5 C1 C2", "  dfix 1.5 0.01 C1 C2 C1 C3", "DFIX", "AFIX 109.5 C1 C2 C3",
                           "afix 109 0.5 C1 C2 C3 C2 C3 O1", "TFIX 60 C1 C2 C3 O1", "vary xyz C1"});
  P::Allocate_Restraints_List(f);
  EXPECT_EQ(P::Distance_Restraints.size(), 3u);  // 1 + 2, nothing for a bare keyword
  // One triplet from the first AFIX line and two from the second, whose 0.5 is a sigma and not an
  // atom name.
  EXPECT_EQ(P::Angle_Restraints.size(), 3u);
  EXPECT_EQ(P::Torsion_Restraints.size(), 1u);
  // Sizing only makes room. The count of restraints stays 0 until a reader stores one.
  EXPECT_EQ(P::Num_Distance_Restraints, 0);

  // Per phase: the counts of lines, and lists sized over all phases.
  const std::vector<BRTL_IO_Formats::FILE_LIST_TYPE> phases{
      lines_of({"AFIX 100 C1 C2 C3"}), lines_of({"DFIX 1.5 C1 C2 C1 C3 C2 C3", "DFIX 1.4 0.1 C1 C2 C1 C3 C2 C3"})};
  // The arrays start at 9, so the zeros expected below must be written by the call itself for a
  // phase that has no such line.
  std::array<int, 2> nd{9, 9}, na{9, 9}, nt{9, 9};
  P::Allocate_Restraints_List(phases, nd, na, nt);
  // These are lines, not restraints: the second phase has two DFIX lines of three pairs each,
  // which gives 2 here but a list of 6.
  EXPECT_EQ(nd, (std::array<int, 2>{0, 2}));
  EXPECT_EQ(na, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(nt, (std::array<int, 2>{0, 0}));
  EXPECT_EQ(P::Distance_Restraints.size(), 6u);
  EXPECT_EQ(P::Angle_Restraints.size(), 1u);
  // The first call had sized this list to 1. A new sizing replaces the old one and does not add to
  // it.
  EXPECT_TRUE(P::Torsion_Restraints.empty());
}

TEST(RestraintLines, DistanceLines) {
  reset_state();
  const auto atoms = four_atoms();
  // Four pairs make room for what the three lines below store: one, one and two restraints. The
  // readers are given the text after the keyword.
  P::Allocate_Restraints_List(lines_of({"DFIX 1 C1 C2 C1 C2 C1 C2 C1 C2"}));
  P::Read_DFIX_Line("1.54 C1 C2", atoms);
  P::Read_DFIX_Line("1.50 0.00001 C1 C3", atoms);
  // One sigma serves both pairs of the line. The label c1 matches C1 in spite of its case, and the
  // symmetry suffix is split from O1 before the atom is looked up.
  P::Read_DFIX_Line("1.40 0.05 c1 C2 C1 O1_2.555", atoms);
  ASSERT_FALSE(P::err_codes) << message();
  ASSERT_EQ(P::Num_Distance_Restraints, 4);
  const auto& r = P::Distance_Restraints;
  EXPECT_FLOAT_EQ(r[0].Obs, 1.54f);
  // No sigma was written on this line, so the default of 0.02 is stored.
  EXPECT_FLOAT_EQ(r[0].Sigma, 0.02f);
  EXPECT_EQ(r[0].Atoms, (std::array<int, 2>{1, 2}));
  EXPECT_TRUE(r[0].Sym_Codes[0].blank());
  // The 0.00001 of the line is raised to the smallest sigma a distance may have, 0.0001.
  EXPECT_FLOAT_EQ(r[1].Sigma, 0.0001f);
  EXPECT_EQ(r[1].Atoms, (std::array<int, 2>{1, 3}));
  EXPECT_EQ(r[2].Atoms, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(r[3].Atoms, (std::array<int, 2>{1, 4}));
  // Sym_Codes starts at the second atom, because the first one must lie in the asymmetric unit and
  // has no code to store.
  EXPECT_EQ(r[3].Sym_Codes[0].tstr(), "_2.555");
  EXPECT_EQ(r[3].Calc, 0.0f);
  // A tab separates as a blank does: "DFIX<TAB>1.98" was no DFIX line, and
  // "1.54<TAB>C1" no distance.
  reset_state();
  P::Allocate_Restraints_List(lines_of({"DFIX\t1.5 C1 C2", "DFIX 1.5\tC1 C2\tC1 C3"}));
  EXPECT_EQ(P::Distance_Restraints.size(), 3u);
  P::Read_DFIX_Line("1.54\tC1 C2", atoms);
  ASSERT_FALSE(P::err_codes) << message();
  ASSERT_EQ(P::Num_Distance_Restraints, 1);
  EXPECT_FLOAT_EQ(P::Distance_Restraints[0].Obs, 1.54f);
  EXPECT_EQ(P::Distance_Restraints[0].Atoms, (std::array<int, 2>{1, 2}));
}

TEST(RestraintLines, RefusedLinesStoreNothing) {
  const auto atoms = four_atoms();
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"C1 C2", "Error in DFIX line: C1 C2"},
      {"1.5 0.02", "Illegal DFIX command  1.5 0.02"},
      {"1.5 C1_2 C2", " The first atom in DFIX command must belong to the asymmetric unit: 1.5 C1_2 C2"},
      {"1.5 C1 C2 C3", "  Some atom names in1.5 C1 C2 C3 not found in the asymmetric unit"},  // lone C3
      {"1.5 C1 C2 C1 Xx", "  Some atom names in1.5 C1 C2 C1 Xx not found in the asymmetric unit"},
  };
  // Each case follows one good line, so a count of 1 afterwards shows both that the refused line
  // stored nothing and that the earlier restraint is kept.
  for (const auto& c : cases) {
    reset_state();
    P::Allocate_Restraints_List(lines_of({"DFIX 1 C1 C2 C1 C2"}));
    P::Read_DFIX_Line("1.0 C1 C2", atoms);
    P::Read_DFIX_Line(c.line, atoms);
    EXPECT_TRUE(P::err_codes) << c.line;
    EXPECT_EQ(message(), c.message);
    // The last case has a good pair before the unknown Xx, and still nothing of it counts: a line
    // is taken whole or not at all.
    EXPECT_EQ(P::Num_Distance_Restraints, 1) << c.line;
  }
}

// A target no structure has (a distance of 1e30 A) was taken and drove the
// refinement away: it is refused with the line, the targets at the ends of
// the range taken.
TEST(RestraintLines, TargetsBeyondTheirRangeAreRefused) {
  const auto atoms = four_atoms();
  using Reader = void (*)(std::string_view, const ATOM_LIST_TYPE&);
  struct Case {
    Reader read;
    const char* line;
    const char* message;  // empty: taken
  };
  // The number in a message is the value as read and printed again (1e30 appears as 1e+30), while
  // the text after the last colon repeats the line as given.
  const Case cases[] = {
      {P::Read_DFIX_Line, "1e30 0.01 C1 C2", "DFIX: the distance 1e+30 is not above 0 and at most 100 A: 1e30 0.01 C1 C2"},
      {P::Read_DFIX_Line, "-1.5 C1 C2", "DFIX: the distance -1.5 is not above 0 and at most 100 A: -1.5 C1 C2"},
      {P::Read_DFIX_Line, "0 C1 C2", "DFIX: the distance 0 is not above 0 and at most 100 A: 0 C1 C2"},
      {P::Read_DFIX_Line, "100 C1 C2", ""},
      {P::Read_AFIX_Line, "181 C1 C2 C3", "AFIX: the angle 181 is not above 0 and at most 180 degrees: 181 C1 C2 C3"},
      {P::Read_AFIX_Line, "180 C1 C2 C3", ""},
      {P::Read_TFIX_Line, "-1e30 C1 C2 C3 O1",
       "TFIX: the torsion angle -1e+30 is not from -360 to 360 degrees: -1e30 C1 C2 C3 O1"},
      {P::Read_TFIX_Line, "-180 C1 C2 C3 O1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    reset_state();
    // All three lists need room here: a reader whose list was sized to nothing ignores its line,
    // and a refusal would then never be seen.
    P::Allocate_Restraints_List(lines_of({"DFIX 1 C1 C2", "AFIX 109 C1 C2 C3", "TFIX 60 C1 C2 C3 O1"}));
    c.read(c.line, atoms);
    // Only one reader runs per case, so the sum of the three counts is the count of that reader.
    const int stored = P::Num_Distance_Restraints + P::Num_Angle_Restraints + P::Num_Torsion_Restraints;
    if (*c.message) {
      EXPECT_TRUE(P::err_codes);
      EXPECT_EQ(message(), c.message);
      EXPECT_EQ(stored, 0);
    } else {
      EXPECT_FALSE(P::err_codes) << message();
      EXPECT_EQ(stored, 1);
    }
  }
}

TEST(RestraintLines, AnglesTorsionsAndUnsizedLists) {
  reset_state();
  const auto atoms = four_atoms();
  P::Allocate_Restraints_List(lines_of({"AFIX 109 C1 C2 C3", "TFIX 60 C1 C2 C3 O1"}));
  EXPECT_TRUE(P::Distance_Restraints.empty());
  P::Read_DFIX_Line("1.5 C1 C2", atoms);  // no DFIX line was counted: ignored
  EXPECT_FALSE(P::err_codes);
  EXPECT_EQ(P::Num_Distance_Restraints, 0);

  P::Read_AFIX_Line("109.5 C1 C2_3.545 C3_2", atoms);
  P::Read_AFIX_Line("100 0.0001 C2 C3 O1", atoms);  // more than the sizing counted: the list grows
  ASSERT_EQ(P::Num_Angle_Restraints, 2);
  EXPECT_EQ(P::Angle_Restraints[0].Atoms, (std::array<int, 3>{1, 2, 3}));
  // The codes are shifted by one against the atoms: entry 0 belongs to C2 and entry 1 to C3.
  EXPECT_EQ(P::Angle_Restraints[0].Sym_Codes[0].tstr(), "_3.545");
  EXPECT_EQ(P::Angle_Restraints[0].Sym_Codes[1].tstr(), "_2");
  EXPECT_FLOAT_EQ(P::Angle_Restraints[0].Sigma, 0.2f);
  // The default for angles is 0.2, as above, and the 0.0001 written here is raised to 0.001.
  EXPECT_FLOAT_EQ(P::Angle_Restraints[1].Sigma, 0.001f);
  P::Read_AFIX_Line("100 C2 C3 Q", atoms);
  EXPECT_EQ(message(), "  Some atom names in 100 C2 C3 Q not found in the asymmetric unit");

  // The error of the AFIX line above has not been reset by the test at this point, and the torsion
  // is stored all the same.
  P::Read_TFIX_Line("60 C1 C2 C3 O1_4", atoms);
  ASSERT_EQ(P::Num_Torsion_Restraints, 1);
  EXPECT_EQ(P::Torsion_Restraints[0].Atoms, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(P::Torsion_Restraints[0].Sym_Codes[2].tstr(), "_4");
  EXPECT_FLOAT_EQ(P::Torsion_Restraints[0].Sigma, 0.5f);
  P::Read_TFIX_Line("60 C1_2 C2 C3 O1", atoms);
  EXPECT_EQ(message(), " The first atom in TFIX must belong to the asymmetric unit: 60 C1_2 C2 C3 O1");
  // Without this reset the flag left by the refused line would hide what the blank line below
  // does.
  P::init_err_codes();
  P::Read_TFIX_Line("    ", atoms);
  EXPECT_FALSE(P::err_codes);
}

}  // namespace
