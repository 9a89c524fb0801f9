// Refinement lines for atom lists: the dispatcher, the segment splitter, the
// segment reader, the code setter and EQUAL relations, on small hand-made
// structures, code by code.
#include <gtest/gtest.h>

#include "codes_test_util.h"

using namespace codestest;

namespace {

// P m -3 m: Fe1 on m-3m (all fixed), O1 on x,x,x, O2 on x,y,y, C1 general,
// Wall general (a label that ends in a keyword).
struct CubicAtomCodes : ::testing::Test {
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g = space_group("P m -3 m");
  ATOM_LIST_TYPE atoms = make_atoms({{"Fe1", 0.0f, 0.0f, 0.0f},
                                     {"O1", 0.2f, 0.2f, 0.2f},
                                     {"O2", 0.3f, 0.1f, 0.1f},
                                     {"C1", 0.11f, 0.23f, 0.37f},
                                     {"Wall", 0.13f, 0.29f, 0.41f}});
  void SetUp() override { reset_state(); }
  void read(const std::vector<std::string>& text) {
    const auto f = lines_of(text);
    P::Read_Atom_Codes_Line(f, 1, f.nlines, atoms, g);
  }
  ATOM_TYPE& atom(int i) { return atoms.Atoms[static_cast<std::size_t>(i - 1)]; }
  void expect_dense() { EXPECT_TRUE(codes_dense(all_codes(atoms))); }
};

TEST_F(CubicAtomCodes, VaryPositionsUnderTheSiteSymmetry) {
  read({"vary xyz Fe1 0.0 1.0 0.005 1", "vary xyz C1 0.0 1.0 0.005 1", "vary xyz O1", "vary xyz O2"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(atom(1).Coords_Code, (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(atom(4).Coords_Code, (brtl::Vec3i{1, 2, 3}));
  EXPECT_EQ(atom(2).Coords_Code, (brtl::Vec3i{4, 4, 4}));
  EXPECT_EQ(atom(2).Coords_Mul, (brtl::Vec3f{1, 1, 1}));
  EXPECT_EQ(atom(3).Coords_Code, (brtl::Vec3i{5, 6, 6}));
  ASSERT_EQ(P::Num_Refinable, 6);
  const char* names[] = {"X_C1", "Y_C1", "Z_C1", "X_O1", "X_O2", "Y_O2"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(name(k), names[k - 1]);
  EXPECT_FLOAT_EQ(P::Refinable_Values[1], 0.23f);
  EXPECT_FLOAT_EQ(P::Refinable_Bounds[0][1], 1.0f);
  EXPECT_FLOAT_EQ(P::Refinable_Bounds[0][2], 0.005f);
  EXPECT_EQ(P::Refinable_Conditions[0], 1);
  EXPECT_EQ(P::Refinable_Owners[0], 4);
  EXPECT_EQ(P::Refinable_Owners[5], 3);
  expect_dense();
}

// A tab separates as a blank does: "vary<TAB>xyz C1" named no code, and
// "DFIX<TAB>1.98 C1 O1" lost its distance.
TEST_F(CubicAtomCodes, ATabSeparatesTheWordsOfALine) {
  P::Allocate_Restraints_List(lines_of({"DFIX 1.98 C1 O1"}));
  read({"vary\txyz C1", "DFIX\t1.98 C1 O1"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(atom(4).Coords_Code, (brtl::Vec3i{1, 2, 3}));
  ASSERT_EQ(P::Num_Distance_Restraints, 1);
  EXPECT_FLOAT_EQ(P::Distance_Restraints[0].Obs, 1.98f);
}

TEST_F(CubicAtomCodes, OneCoordinateFollowsItsSiteTie) {
  // z of O2 follows y, which is not refined: nothing happens.
  read({"vary Z_O2"});
  EXPECT_EQ(P::Num_Refinable, 0);
  EXPECT_EQ(atom(3).Coords_Code, (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(atom(3).Coords_Mul, (brtl::Vec3f{0, 0, 0}));
  // Varying y makes y and z refinable together; z afterwards adds nothing.
  read({"vary Y_O2", "vary Z_O2", "vary X_C1 Z_C1"});
  EXPECT_EQ(atom(3).Coords_Code, (brtl::Vec3i{0, 1, 1}));
  EXPECT_EQ(atom(4).Coords_Code, (brtl::Vec3i{2, 0, 3}));
  EXPECT_EQ(P::Num_Refinable, 3);
  EXPECT_EQ(name(2), "X_C1");
  EXPECT_EQ(name(3), "Z_C1");
}

TEST_F(CubicAtomCodes, BoundsAndAllAtomSegments) {
  read({"vary occ C1 0.5", "vary biso 0.0 5.0", "vary occ C1 0.1 0.2"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(name(1), "Occ_C1");
  EXPECT_EQ(P::Refinable_Bounds[0], (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  ASSERT_EQ(P::Num_Refinable, 6);  // the second occ line changes nothing
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(atom(i).Biso_Code, i + 1);
    EXPECT_EQ(P::Refinable_Owners[i], i);
    EXPECT_EQ(P::Refinable_Bounds[i], (std::array<float, 3>{0.0f, 5.0f, 0.0f}));
  }
  EXPECT_EQ(name(2), "B_Fe1");
  EXPECT_FLOAT_EQ(P::Refinable_Values[1], 0.5f);

  // Two segments: xyz for every atom, occ for O1 alone.
  reset_state();
  atoms = make_atoms({{"Fe1", 0, 0, 0}, {"O1", 0.2f, 0.2f, 0.2f}, {"C1", 0.11f, 0.23f, 0.37f}});
  read({"vary xyz occ O1"});
  EXPECT_EQ(P::Num_Refinable, 5);  // X_O1, X_C1, Y_C1, Z_C1, Occ_O1
  EXPECT_EQ(name(1), "X_O1");
  EXPECT_EQ(name(5), "Occ_O1");
}

TEST_F(CubicAtomCodes, SegmentErrors) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"vary Q_Fe1", "Code-name not found for Q_Fe1"},
      {"fix biso Xx9", " Atom label not found for Xx9"},
      {"vary xyz 1 2 3 4 5", "Only numbers in 1 2 3 4 5"},
      {"fix", "Option not defined"},
      {"vary 0.0 2.0", "Option not defined"},
      {"vary Xc_Fe1", "Option Not defined by this type of variables"},
      {"fix Theta_Fe1", "Option not defined for this type of variable "},
      {"vary occ Wall_extra", "Code-name not found for Wall_extra"},
      {"vary occ Wallpaper", " Atom label not found for Wallpaper"},
  };
  for (const auto& c : cases) {
    reset_state();
    read({c.line, "vary occ C1"});  // a failing segment ends the block
    EXPECT_TRUE(P::err_codes) << c.line;
    EXPECT_EQ(message(), brtl::trim_right(c.message)) << c.line;
    EXPECT_EQ(atom(4).Occ_Code, 0) << c.line;
  }
}

TEST_F(CubicAtomCodes, KeywordsAreWholeWordsAndLineForms) {
  read({"FIXED xyz O1", "VARY OCC Wall", "  vary xyz C1 ! x y z", "flat C1 C2", "tequ x", "fixe xyz C1",
        "! vary occ O1", "fix X_C1"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(atom(5).Occ_Code, 1);  // "Wall" is no keyword "all"
  EXPECT_EQ(name(1), "Occ_Wall");
  EXPECT_EQ(atom(4).Coords_Code, (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(atom(2).Occ_Code, 0);

  // Molecule keywords end the block without an error.
  reset_state();
  read({"vary occ O1 cent C1", "vary occ C1"});
  EXPECT_FALSE(P::err_codes);
  EXPECT_EQ(atom(2).Occ_Code, 1);
  EXPECT_EQ(atom(4).Occ_Code, 0);
}

TEST(GetCodeKeyword, NineSegmentsFitAndLabelsAreNeverSplit) {
  std::array<std::string, 9> seg;
  for (auto& s : seg) s.assign(132, 'z');
  int n = 0;
  P::Get_Code_Keyword("X_C1 0.1 xyz C1 occ C1 BISO C1 bani C1 all C1 centre M ORIENT M thermal M", n, seg);
  ASSERT_EQ(n, 9);
  const char* want[] = {"X_C1 0.1", "xyz C1", "occ C1", "BISO C1", "bani C1", "all C1", "centre M", "ORIENT M",
                        "thermal M"};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(brtl::trim_right(seg[k]), want[k]);
    EXPECT_EQ(seg[k].size(), 132u);
  }
  // Keywords inside labels or code-names, a repeated keyword, a label BISO1.
  P::Get_Code_Keyword("Ball1 Occ_Ball Xyz_1 xyz Biso1 xyz O1", n, seg);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(brtl::trim_right(seg[0]), "Ball1 Occ_Ball Xyz_1");
  EXPECT_EQ(brtl::trim_right(seg[1]), "xyz Biso1 xyz O1");
  EXPECT_TRUE(brtl::trim_right(seg[2]).empty());
  P::Get_Code_Keyword("  C1 O2", n, seg);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(brtl::trim_right(seg[0]), "C1 O2");
}

TEST_F(CubicAtomCodes, FixReleasesSharedParametersEverywhere) {
  read({"vary xyz C1", "vary xyz Wall", "equal X_C1 X_Wall 0.5"});
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(P::Num_Refinable, 5);  // X_Wall released by the relation
  EXPECT_EQ(atom(5).Coords_Code, (brtl::Vec3i{1, 4, 5}));
  read({"fix xyz Wall"});
  EXPECT_EQ(P::Num_Refinable, 2);  // X_C1 went with x of Wall
  EXPECT_EQ(atom(4).Coords_Code, (brtl::Vec3i{0, 1, 2}));
  EXPECT_EQ(atom(5).Coords_Code, (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(name(1), "Y_C1");
  expect_dense();
  // No label: every atom.
  read({"vary xyz O1 O2 Wall", "vary occ O1", "fix xyz"});
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(name(1), "Occ_O1");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(atom(i).Coords_Code, (brtl::Vec3i{0, 0, 0}));
}

TEST_F(CubicAtomCodes, DisplacementTermsWithoutGaps) {
  // One term at a time on a general position: only the term named is
  // numbered, the others stay free of codes.
  read({"vary B11_C1", "vary B22_C1", "vary B12_C1"});
  EXPECT_EQ(atom(4).Aniso_Code, (std::array<int, 6>{1, 2, 0, 3, 0, 0}));
  EXPECT_EQ(atom(4).Aniso_Mul, (std::array<float, 6>{1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(P::Num_Refinable, 3);
  EXPECT_EQ(name(3), "B12_C1");
  expect_dense();
  // All six on m-3m: only b11 is a parameter.
  read({"vary Bns_Fe1"});
  EXPECT_EQ(atom(1).Aniso_Code, (std::array<int, 6>{4, 4, 4, 0, 0, 0}));
  EXPECT_EQ(P::Num_Refinable, 4);
  EXPECT_EQ(name(4), "B11_Fe1");
  // x,x,x: b11 = b22 = b33, b12 = b13 = b23; one term then the rest.
  // b23 follows b12, which is not refined: nothing yet.
  read({"vary B23_O1"});
  EXPECT_EQ(P::Num_Refinable, 4);
  read({"vary bani O1"});
  EXPECT_EQ(atom(2).Aniso_Code, (std::array<int, 6>{5, 5, 5, 6, 6, 6}));
  EXPECT_EQ(name(5), "B11_O1");
  EXPECT_EQ(name(6), "B12_O1");
  // x, y, z, occ, biso and then the three free terms left.
  read({"vary all C1"});
  EXPECT_EQ(atom(4).Aniso_Code, (std::array<int, 6>{1, 2, 12, 3, 13, 14}));
  EXPECT_EQ(P::Num_Refinable, 14);
  EXPECT_EQ(name(7), "X_C1");
  EXPECT_EQ(name(10), "Occ_C1");
  EXPECT_EQ(name(11), "B_C1");
  EXPECT_EQ(name(14), "B23_C1");
  expect_dense();
}

TEST_F(CubicAtomCodes, AtomNumbersAreChecked) {
  for (const int n : {0, 6, -3}) {
    P::Set_Atom_Codes(2, "var", n, 0, 0, 0, 0, 0, atoms, g);
    EXPECT_EQ(message(), "Number of atom no defined") << n;
  }
  EXPECT_EQ(P::Num_Refinable, 0);
}

TEST_F(CubicAtomCodes, ErrorsOfEqualAndRestraintLinesDoNotStopTheBlock) {
  P::Allocate_Restraints_List(lines_of({"afix 1 C1 C1 C1"}));
  read({"equal X_C1", "fix occ C1"});
  EXPECT_FALSE(P::err_codes);
  read({"afix 100 C1 C1 Q9", "dfix 1.5 C1 C1", "tfix 1 C1 C1 C1 C1"});
  EXPECT_EQ(message(), "  Some atom names in 100 C1 C1 Q9 not found in the asymmetric unit");
  read({"afix 100 C1 C1 O1", "vary occ C1"});
  EXPECT_FALSE(P::err_codes);
  EXPECT_EQ(P::Num_Angle_Restraints, 1);
}

// ---- EQUAL --------------------------------------------------------------------

struct EqualAtoms : ::testing::Test {
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g = space_group("P 1");
  ATOM_LIST_TYPE atoms = make_atoms({{"Fe1", 0.1f, 0.2f, 0.3f}, {"Fe2", 0.4f, 0.5f, 0.6f},
                                     {"O1", 0.7f, 0.8f, 0.9f}, {"Longlabel", 0.3f, 0.3f, 0.4f}});
  void SetUp() override { reset_state(); }
  void vary(const std::string& line) {
    const auto f = lines_of({line});
    P::Read_Atom_Codes_Line(f, 1, 1, atoms, g);
    ASSERT_FALSE(P::err_codes) << message();
  }
  ATOM_TYPE& atom(int i) { return atoms.Atoms[static_cast<std::size_t>(i - 1)]; }
};

TEST_F(EqualAtoms, FactorsAndDefaults) {
  vary("vary X_Fe1");
  atom(1).Coords_Mul[0] = 2.0f;
  P::Read_Equal_Atoms("X_Fe1 X_Fe2 0.5 Y_Fe2", atoms);
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(atom(2).Coords_Code, (brtl::Vec3i{1, 1, 0}));
  EXPECT_EQ(atom(2).Coords_Mul, (brtl::Vec3f{0.5f, 2.0f, 0}));
  EXPECT_EQ(P::Num_Relations, 2);
  EXPECT_EQ(P::Num_Refinable, 1);
}

TEST_F(EqualAtoms, TiedQuantityLosesItsOwnParameter) {
  vary("vary occ Fe2");      // 1
  vary("vary biso O1");      // 2
  vary("vary occ Fe1");      // 3
  P::Read_Equal_Atoms("Occ_Fe1 Occ_Fe2 B_O1 -1", atoms);
  ASSERT_FALSE(P::err_codes) << message();
  // Both partners had codes below the reference's: it is now 1.
  EXPECT_EQ(atom(1).Occ_Code, 1);
  EXPECT_EQ(atom(2).Occ_Code, 1);
  EXPECT_EQ(atom(3).Biso_Code, 1);
  EXPECT_EQ(atom(3).Biso_Mul, -1.0f);
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(name(1), "Occ_Fe1");
  EXPECT_TRUE(codes_dense(all_codes(atoms)));
}

TEST_F(EqualAtoms, RepeatedRelationKeepsTheReference) {
  vary("vary X_Fe1");
  vary("vary Y_O1");
  P::Read_Equal_Atoms("X_Fe1 X_Fe2 0.5", atoms);
  P::Read_Equal_Atoms("X_Fe1 X_Fe2 0.25", atoms);
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(atom(1).Coords_Code[0], 1);
  EXPECT_EQ(atom(2).Coords_Code[0], 1);
  EXPECT_EQ(atom(2).Coords_Mul[0], 0.25f);
  EXPECT_EQ(name(1), "X_Fe1");
  EXPECT_EQ(name(2), "Y_O1");
}

TEST_F(EqualAtoms, AllSixAnisotropicTerms) {
  vary("vary bani Fe1");
  vary("vary B22_O1");
  P::Read_Equal_Atoms("B11_Fe1 Bns_O1 2", atoms);
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(P::Num_Relations, 6);
  EXPECT_EQ(atom(3).Aniso_Code, atom(1).Aniso_Code);
  EXPECT_EQ(atom(3).Aniso_Mul, (std::array<float, 6>{2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(P::Num_Refinable, 6);
}

TEST_F(EqualAtoms, Refusals) {
  vary("vary X_Fe1");
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"X_Fe1", "EQUAL keyword needs two labels: X_Fe1"},
      {"XFe1 X_Fe2", "The name XFe1 does not fit any known code-name of Brantle "},
      {"X_Fe9 X_Fe2", " Atom label not found for X_Fe9 X_Fe2"},
      {"Q_Fe1 X_Fe2", "Code-name not found for parameter name: Q_Fe1"},
      {"Y_Fe1 X_Fe2", "No refinable parameter was selected for Y_Fe1"},
      {"Bns_Fe1 X_Fe2", "No refinable parameter was selected for Bns_Fe1"},
      {"Xc_Fe1 X_Fe2", "Incompatible Code-name for parameter name: Xc_Fe1"},
      {"X_Fe1 XFe2", "No Brantle code-name was found for XFe2"},
      {"X_Fe1 X_Longlabel", " Atom label not found for X_Longlabel"},
      {"X_Fe1 Q_Fe2", "Code-name not found for Q_Fe2"},
      {"X_Fe1 Theta_Fe2", "Incompatible Code-name for parameter name: X_Fe1"},
  };
  for (const auto& c : cases) {
    P::Read_Equal_Atoms(c.line, atoms);
    EXPECT_TRUE(P::err_codes) << c.line;
    EXPECT_EQ(message(), brtl::trim_right(c.message));
  }
  EXPECT_EQ(P::Num_Relations, 0);
  // Relations before the error stay.
  P::Read_Equal_Atoms("X_Fe1 Y_Fe2 Q_O1", atoms);
  EXPECT_EQ(atom(2).Coords_Code[1], 1);
  EXPECT_EQ(P::Num_Relations, 1);
}

}  // namespace
