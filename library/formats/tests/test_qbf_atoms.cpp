// ATOM lines and anisotropic lines.
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;

namespace {
ATOM_TYPE read_atom(const std::string& l) {
  std::string line = brtl::pad(l, 132);
  ATOM_TYPE a;
  Read_QBF_Atom(line, a);
  return a;
}
}  // namespace

TEST(QbfAtom, FullLineWithSigmas) {
  ATOM_TYPE a = read_atom("ATOM Fe1 Fe3+ 0.125 0.125(4) 0.125 0.52(3) 1.0");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(a.Label, "Fe1");
  EXPECT_EQ(a.Chem_Symbol, "Fe");
  EXPECT_EQ(a.Scat_Symbol, "Fe3+");
  EXPECT_EQ(a.Coords, (brtl::Vec3f{0.125f, 0.125f, 0.125f}));
  EXPECT_FLOAT_EQ(a.Coords_Std[1], 0.004f);
  EXPECT_FLOAT_EQ(a.Biso, 0.52f);
  EXPECT_FLOAT_EQ(a.Biso_Std, 0.03f);
  EXPECT_EQ(a.Occ, 1.0f);
  EXPECT_EQ(a.Charge, 3.0f);
  EXPECT_EQ(a.Info, "None");

  a = read_atom("atom O1 O 0.1 0.2 0.3");
  EXPECT_FALSE(err_form);
  EXPECT_EQ(a.Biso, 0.0f);
  EXPECT_EQ(a.Occ, 0.0f);
  EXPECT_EQ(a.Charge, 0.0f);
  EXPECT_EQ(a.Chem_Symbol, "O");

  // Labels keep their length (up to the 20 characters of the record).
  a = read_atom("ATOM Oxygen12 O 0 0 0");
  EXPECT_EQ(a.Label, "Oxygen12");
  a = read_atom("ATOM O_very_long_label_12345 O 0 0 0");
  EXPECT_EQ(a.Label, "O_very_long_label_12");

  a = read_atom("ATOM Ca1 Ca 0.5 0.5 0.5 0.3 1.0 0 2");
  EXPECT_EQ(a.Charge, 2.0f);
  // Numbers beyond the tenth are ignored.
  a = read_atom("ATOM Ca1 Ca 0.5 0.5 0.5 0.3 1.0 0 2 8 9 10 11 12");
  EXPECT_EQ(a.Charge, 2.0f);
  EXPECT_EQ(a.Occ, 1.0f);
}

TEST(QbfAtom, ChargeFromSymbol) {
  const std::vector<std::pair<std::string, float>> cases = {
      {"Fe3+", 3}, {"Na+1", 1}, {"O2-", -2}, {"Cl1-", -1}, {"O-2", -2}, {"K+", 1}, {"Na+", 1},
      {"Cl-", -1}, {"Fe", 0},   {"Cu2+", 2}, {"+", 0}};
  for (const auto& [symbol, charge] : cases) {
    ATOM_TYPE a = read_atom("ATOM X1 " + symbol + " 0 0 0");
    EXPECT_EQ(a.Charge, charge) << symbol;
  }
  EXPECT_EQ(read_atom("ATOM X1 O2- 0 0 0 0 0 0 1").Charge, 1.0f);  // a written charge wins
  EXPECT_EQ(read_atom("ATOM X1 Fe3+ 0 0 0").Chem_Symbol, "Fe");
  EXPECT_EQ(read_atom("ATOM X1 O2- 0 0 0").Chem_Symbol, "O");
}

TEST(QbfAtom, MomentAndInfo) {
  std::string line = brtl::pad("ATOM Mn1 MMN3 0 0 0 0.5 1.0 4.5 Moment: 3.1 0 0(2) # site A", 132);
  ATOM_TYPE a;
  Read_QBF_Atom(line, a);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(a.Chem_Symbol, "Mn");
  EXPECT_EQ(a.Moment, 4.5f);
  EXPECT_EQ(a.Moment_Comps, (brtl::Vec3f{3.1f, 0, 0}));
  EXPECT_FLOAT_EQ(a.Moment_Comps_Std[2], 2.0f);
  EXPECT_EQ(a.Info, " site A");
  EXPECT_EQ(brtl::trim(line), "0 0 0 0.5 1.0 4.5");  // only the numbers are left
  EXPECT_EQ(line.size(), 132u);

  a = read_atom("ATOM Ho1 JHO3 0 0 0 0.5 1.0 Moment: 3.1 -7 0");
  EXPECT_EQ(a.Chem_Symbol, "Ho");
  EXPECT_EQ(a.Moment, 7.0f);  // the largest component

  a = read_atom("ATOM Fe1 FE3 0 0 0 Moment: 3 0 0");
  EXPECT_EQ(msg(), " Error reading the magnetic form factor of ATOM: Fe1");
  a = read_atom("ATOM Fe1 MFE3 0 0 0 Moment: 3 0");
  EXPECT_EQ(msg(), "Error reading magnetic moment components of atom:Fe1");
  EXPECT_EQ(a.Coords, (brtl::Vec3f{0, 0, 0}));
  // A lowercase "moment:" is not the keyword: the numbers stop at it.
  a = read_atom("ATOM Fe1 Fe 0.1 0.2 0.3 0.4 moment: 3 0 0");
  EXPECT_FALSE(err_form);
  EXPECT_FLOAT_EQ(a.Biso, 0.4f);
  EXPECT_EQ(a.Moment_Comps, (brtl::Vec3f{0, 0, 0}));
}

TEST(QbfAtom, Failures) {
  struct Case {
    std::string line, message;
  };
  const std::vector<Case> cases = {
      {"ATOX Fe1 Fe 0 0 0", " Error reading the ATOM keyword"},
      {"ATOM Ca1 Ca", "Error reading parameters of atom:Ca1"},
      {"ATOM Ca1 Ca 0.5 0.5", "Error reading Coordinates of atom:Ca1"},
      {"ATOM Ca1 Ca 0.5 0.5) 0.5", "Error reading Coordinates of atom:Ca1"},
      // A number with a word glued to it: the values after it took their
      // defaults (B 0, occupancy 1) without a word.
      {"ATOM Sr Sr 0.25 0.5 0.5 0.34abc 1.0", "Error reading parameters of atom:Sr: '0.34abc' is no number"},
      {"ATOM Sr Sr 0.25 0.5 0.5 0.34 1.0x", "Error reading parameters of atom:Sr: '1.0x' is no number"},
      {"ATOM Sr Sr 0.25 0.5abc 0.5", "Error reading Coordinates of atom:Sr"},
      // A word that is no number in the place of the B or the occupancy:
      // taken as no B without a word, the occupancy after it lost too.
      {"ATOM Sr Sr 0.25 0.5 0.5 nan 0.9984", "Error reading parameters of atom:Sr: 'nan' is no number"},
      {"ATOM Sr Sr 0.25 0.5 0.5 inf 0.9984", "Error reading parameters of atom:Sr: 'inf' is no number"},
      {"ATOM Sr Sr 0.25 0.5 0.5 abc 0.9984", "Error reading parameters of atom:Sr: 'abc' is no number"},
      {"ATOM Sr Sr 0.25 0.5 0.5 0.44 abc", "Error reading parameters of atom:Sr: 'abc' is no number"},
  };
  for (const auto& c : cases) {
    read_atom(c.line);
    EXPECT_TRUE(err_form) << c.line;
    EXPECT_EQ(msg(), c.message);
  }
  ATOM_TYPE a = read_atom("ATOX Fe1 Fe 0 0 0 # kept");
  EXPECT_EQ(a.Info, " kept");
  EXPECT_EQ(a.Label, "");
  // A word after the numbers that is no number at all, and an eleventh
  // number, are left as before.
  for (const char* line : {"ATOM Sr Sr 0.25 0.5 0.5 0.34 0.75 site", "ATOM Sr Sr 0 0 0 1 0.75 0 0 0 0 0 7"}) {
    const ATOM_TYPE b = read_atom(line);
    EXPECT_FALSE(err_form) << line << ": " << msg();
    EXPECT_FLOAT_EQ(b.Occ, 0.75f) << line;
  }
}

// A number of an ATOM line spoilt by a character pasted into it ends the
// read with its line, as a word glued to a number does: the atom was left
// out without a word (a coordinate), or the values after it took their
// defaults.  A plain word among the coordinates still leaves the atom out.
TEST(QbfAtoms, ANumberSpoiltByAPastedCharacterEndsTheRead) {
  struct Case {
    std::string line, message;
  };
  const std::vector<Case> cases = {
      {"ATOM Sr Sr \u22120.25 0.5 0.5",
       " => line 2, atom Sr, x: '\u22120.25' is no number: a pasted character U+2212 (minus sign) in the number "
       "'\u22120.25'"},
      {"ATOM Sr Sr 0.25 O.5 0.5", " => line 2, atom Sr, y: 'O.5' is no number: a letter O for a zero in the number 'O.5'"},
      {"ATOM Sr Sr 0.25 0.5\u00a00.5 0.34",
       " => line 2, atom Sr, y: '0.5<U+00A0>0.5' is no number: a pasted character U+00A0 (no-break space) in the "
       "numbers '0.5<U+00A0>0.5'"},
      {"ATOM Sr Sr 0.25 0.5 0.5 0.34 l.0",
       " => line 2, atom Sr, occupancy: 'l.0' is no number: a letter l for a one in the number 'l.0'"},
      {"ATOM Sr Sr 0.25 \u00c5 0.5 0.5", " => line 2, atom Sr, y: '\u00c5' is no number"},
      {"ATOM Sr Sr 0.25 0.5 \u00b0 0.5", " => line 2, atom Sr, z: '\u00b0' is no number"},
      {"ATOM Sr Sr 0.25 0.5 0.5 0.34\u00c5 1.0",
       " => line 2, atom Sr, B: '0.34\u00c5' is no number: a pasted character U+00C5 (letter A with ring) in the "
       "number '0.34\u00c5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ATOM_LIST_TYPE list;
    BRTL_Atom_TypeDef::Allocate_Atom_List(5, list);
    Read_QBF_Atoms(text({"ATOM A1 C 0.1 0.2 0.3", c.line, "ATOM D1 O 0 0 0.5"}), 1, 3, list);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), c.message);
  }
  ATOM_LIST_TYPE list;
  BRTL_Atom_TypeDef::Allocate_Atom_List(5, list);
  Read_QBF_Atoms(text({"ATOM A1 C 0.1 0.2 0.3", "ATOM Sr Sr 0.25 abc 0.5", "ATOM D1 O 0 0 0.5"}), 1, 3, list);
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(list.Atom_Count, 2);
}

TEST(QbfAniso, SixValuesOfEachKind) {
  ATOM_TYPE a = read_atom("ATOM C1 C 0 0 0");
  a.Label = "C1";
  Read_QBF_Aniso("  u_ij 0.01 0.01(1) 0.02 0 0 0 ! comment", a, "u_ij");
  ASSERT_FALSE(err_form);
  EXPECT_EQ(a.Aniso_Kind, "u_ij");
  EXPECT_EQ(a.Thermal_Kind, "aniso");
  EXPECT_FLOAT_EQ(a.Aniso[2], 0.02f);
  EXPECT_FLOAT_EQ(a.Aniso_Std[1], 0.01f);

  ATOM_TYPE b = read_atom("ATOM C2 C 0 0 0");
  for (const char* bad : {"B_IJ 1 1 1 0 0", "B_IJ 1 1 1 0 0 0 0"}) {
    Read_QBF_Aniso(bad, b, "b_ij");
    EXPECT_EQ(msg(), "  Error reading the anisotropic thermal parameters of atom:C2");
    EXPECT_EQ(b.Aniso_Kind, "b_ij");
    EXPECT_EQ(b.Thermal_Kind, "isotr");
  }
}

TEST(QbfAtoms, ListWithAnisotropicLinesAndBadLines) {
  const auto l = text({"cell 1 1 1 90 90 90",
                       "ATOM A1 C 0.1 0.2 0.3",
                       " u_ij 0.01 0.01 0.02 0 0 0",
                       " ATOM B1 C 0 0 0",  // indented: not an ATOM line of the list
                       "Atom X",
                       "atom C1 N 0.5 0.5 0.5",
                       "B_IJ 1 1 1 0 0",  // five values: C1 is left out
                       "ATOM D1 O 0 0 0.5",
                       "BETA 0.001 0.002 0.003 0 0 0"});
  ATOM_LIST_TYPE list;
  BRTL_Atom_TypeDef::Allocate_Atom_List(5, list);
  Read_QBF_Atoms(l, 1, 8, list);  // D1's anisotropic line lies after the range
  EXPECT_FALSE(err_form) << msg();
  ASSERT_EQ(list.Atom_Count, 2);
  EXPECT_EQ(list.Atoms[0].Label, "A1");
  EXPECT_EQ(list.Atoms[0].Aniso_Kind, "u_ij");
  EXPECT_EQ(list.Atoms[0].Thermal_Kind, "aniso");
  EXPECT_EQ(list.Atoms[1].Label, "D1");
  EXPECT_EQ(list.Atoms[1].Aniso_Kind, "beta");
  EXPECT_FLOAT_EQ(list.Atoms[1].Aniso[2], 0.003f);

  // The last ATOM line bad: the error stays.
  Allocate_Atom_List(5, list);
  Read_QBF_Atoms(text({"ATOM A1 C 0 0 0", "ATOM X"}), 1, 2, list);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(list.Atom_Count, 1);
  // Three lines of which the second is bad (a word among its coordinates):
  // two atoms, no error.
  for (const char* bad : {"ATOM X", "ATOM A2 C 0 INFO 0", "ATOM A2 C Information 0 0", "ATOM A2 C 0 0 nanometre"}) {
    Read_QBF_Atoms(text({"ATOM A1 C 0 0 0", bad, "ATOM A3 C 0 0 0"}), 1, 3, list);
    EXPECT_FALSE(err_form) << bad;
    EXPECT_EQ(list.Atom_Count, 2) << bad;
  }
  // A number with a word glued to it is not an atom left out without a
  // word: the read ends at its line (the atoms before it kept).
  Read_QBF_Atoms(text({"ATOM A1 C 0 0 0", "ATOM A2 C 0 0 0 0.5abc", "ATOM A3 C 0 0 0"}), 1, 3, list);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " => line 2, atom A2, B: '0.5abc' is no number");
  EXPECT_EQ(list.Atom_Count, 1);
}

// One rule for a word that is no number in an atom line: the read ends at
// its line, which is named with the value it stands for; an occupancy past
// its bound is refused as a CIF's is.
TEST(QbfAtoms, AWordOrAnOccupancyThatCannotBeMeantEndsTheRead) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"ATOM A2 C 0 0 0 nan 1.0", " => line 2, atom A2, B: 'nan' is no number"},
      {"ATOM A2 C 0 0 0 inf 1.0", " => line 2, atom A2, B: 'inf' is no number"},
      {"ATOM A2 C 0 0 0 abc 0.9984", " => line 2, atom A2, B: 'abc' is no number"},
      {"ATOM A2 C 0 0 0 -nan 1.0", " => line 2, atom A2, B: '-nan' is no number"},
      {"ATOM A2 C 0 0 0 0.44x 1.0", " => line 2, atom A2, B: '0.44x' is no number"},
      {"ATOM A2 C 0 0 0 0.44 nan", " => line 2, atom A2, occupancy: 'nan' is no number"},
      {"ATOM A2 C 0 0abc 0", " => line 2, atom A2, y: '0abc' is no number"},
      // A coordinate that is not finite (the atom was left out without a word).
      {"ATOM A2 C nan 0 0", " => line 2, atom A2, x: 'nan' is no number"},
      {"ATOM A2 C 0 Infinity 0", " => line 2, atom A2, y: 'Infinity' is no number"},
      {"ATOM A2 C 0 0 INF", " => line 2, atom A2, z: 'INF' is no number"},
      {"ATOM A2 C 0 0 0 0.44 1e6", " => line 2, atom A2: occupancy 1e+06 beyond +-1000"},
      {"ATOM A2 C 0 0 0 0.44 -1001", " => line 2, atom A2: occupancy -1001 beyond +-1000"},
  };
  ATOM_LIST_TYPE list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Allocate_Atom_List(5, list);
    Read_QBF_Atoms(text({"ATOM A1 C 0 0 0", c.line, "ATOM A3 C 0 0 0"}), 1, 3, list);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(list.Atom_Count, 1);
  }
  // The edges of the occupancy's bound, and a word after the occupancy,
  // are taken.
  Allocate_Atom_List(5, list);
  Read_QBF_Atoms(text({"ATOM A1 C 0 0 0 0.4 1000", "ATOM A2 C 0 0 0 0.4 -1000", "ATOM A3 C 0 0 0 0.4 0.5 site"}), 1,
                 3, list);
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(list.Atom_Count, 3);
  EXPECT_FLOAT_EQ(list.Atoms[2].Occ, 0.5f);
}

TEST(QbfAtoms, ListTooSmallIsReported) {
  ATOM_LIST_TYPE list;
  BRTL_Atom_TypeDef::Allocate_Atom_List(2, list);
  Read_QBF_Atoms(text({"ATOM A1 C 0 0 0", "ATOM A2 C 0 0 0", "ATOM A3 C 0 0 0"}), 1, 3, list);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Too many ATOM lines for the atom list: room for 2 atoms");
  EXPECT_EQ(list.Atom_Count, 2);
  EXPECT_EQ(list.Atoms.size(), 2u);
  ATOM_LIST_TYPE none;
  Read_QBF_Atoms(text({"ATOM A1 C 0 0 0"}), 1, 1, none);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(none.Atom_Count, 0);
}
