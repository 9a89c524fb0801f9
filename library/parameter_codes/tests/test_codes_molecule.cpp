// FIX, VARY and EQUAL lines of one molecule, the removal of a parameter from
// a molecule, and the EQUAL relations of a molecular crystal.
#include <gtest/gtest.h>

#include <sstream>

#include "codes_b_test_util.h"

namespace {

using namespace codestest;

// Feeds FIX, VARY and EQUAL lines or direct calls to one molecule or a molecular crystal, then
// checks the codes and multipliers in the object against the global parameter table. SetUp()
// empties that table before a test, and table-driven tests whose rows change the state call it
// again per row. Many checks rest on one rule: the codes held are exactly 1..Num_Refinable, so
// removing a parameter has to lower the higher codes too. This constant is the default group of
// read().
const auto P1 = space_group("P 1");

struct Molecule : ::testing::Test {
  MOLECULE_TYPE m = make_molecule({{"C1", 0.1f, 0.2f, 0.3f}, {"C2", 0.2f, 0.3f, 0.4f}, {"ABCDEFG", 0.3f, 0.1f, 0.2f}});
  void SetUp() override {
    reset_state();
    // Removing a parameter renumbers the registered objects as well as the one at hand, so objects
    // of an earlier test must not stay registered.
    P::Clear_Code_Holders();
  }
  void read(const std::string& text, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g = P1) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    const auto f = job_lines(lines);
    P::Read_Molecule_Codes_Line(f, 1, f.nlines, m, g);
  }
  // Names of the parameters 1..Num_Refinable.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (int k = 1; k <= P::Num_Refinable; ++k) n.push_back(name(k));
    return n;
  }
};

TEST_F(Molecule, LinesMakeCodes) {
  struct Case {
    std::string lines;
    std::vector<std::string> names;  // the parameters afterwards, in order
    std::string message;             // error left by the block
  };
  // The rows also fix what survives an error. With C1 C9 C2, C1 is coded before the unknown C9
  // stops the line, so Occ_C1 remains; the line of numbers alone ends the block, so the VARY after
  // it makes nothing. A failed EQUAL lets the block go on, and no message is left at the end.
  // Labels match in either case, so c1 finds C1.
  const std::vector<Case> cases = {
      {"Vary occ C1", {"Occ_C1"}, ""},
      {"var occ C1", {}, ""},                         // three letters: no command
      {"  ! vary occ C1\nvary occ C1 ! xyz C2", {"Occ_C1"}, ""},
      {"vary occ", {"Occ_C1", "Occ_C2", "Occ_ABCDEFG"}, ""},
      {"vary xyz C1\nFIXED xyz", {}, ""},
      {"vary X_C1", {"X_C1"}, ""},
      {"vary xyz c1 occ C2", {"X_C1", "Y_C1", "Z_C1", "Occ_C2"}, ""},
      {"vary xyz C1 biso C2", {"X_C1", "Y_C1", "Z_C1", "B_C2"}, ""},
      {"vary occ C1 bani C2\nvary occ C2", {"Occ_C1"}, ""},  // bani ends the block
      {"vary cent", {"Xc_Mol", "Yc_Mol", "Zc_Mol"}, ""},
      {"vary all C2",
       {"X_C2", "Y_C2", "Z_C2", "Occ_C2", "B_C2", "Xc_entre_Mol", "Yc_entre_Mol", "Zc_entre_Mol", "Theta_Orient_Mol",
        "Phi_Orient_Mol", "Chi_Orient_Mol"},
       ""},
      {"vary ther C1\nvary Th_L_C1", {}, "Code-name not found for Th_L_C1"},
      {"vary C1", {}, "Option not defined"},
      {"vary occ ABCDEFG", {}, " Atom label not found for ABCDEFG"},
      {"vary occ C1 C9 C2", {"Occ_C1"}, " Atom label not found for C1 C9 C2"},
      {"vary occ 1 2 3 4 5\nvary occ C1", {}, "Only numbers in 1 2 3 4 5"},
      {"vary Q_C1", {}, "Code-name not found for Q_C1"},
      {"equal Occ_C1 Occ_C2\nvary occ C1", {"Occ_C1"}, ""},  // EQUAL errors do not stop
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lines);
    // gtest calls SetUp() once per test, not per row, so the parameters of the previous row are
    // cleared here; m is rebuilt separately because SetUp() does not touch it.
    SetUp();
    m = make_molecule({{"C1", 0.1f, 0.2f, 0.3f}, {"C2", 0.2f, 0.3f, 0.4f}, {"ABCDEFG", 0.3f, 0.1f, 0.2f}});
    read(k.lines);
    EXPECT_EQ(names(), k.names);
    EXPECT_EQ(err(), k.message);
    EXPECT_EQ(P::err_codes, !k.message.empty());
    EXPECT_TRUE(codes_dense(molecule_codes(m)));
  }
}

TEST_F(Molecule, BoundsStepConditionAndOwner) {
  // After the names come low bound, high bound, step and condition. The fifth number, 7, does not
  // become the owner, which is atom 2. The last two lines name an atom although the angle and the
  // centre belong to the molecule.
  read("vary xyz C2 0.0 1.0 0.01 1 7\nvary occ C1 0.5\nvary Theta_C1 0 90 1 1\nvary Xc_C2 0 1 0.1 1");
  ASSERT_FALSE(P::err_codes) << err();
  ASSERT_EQ(P::Num_Refinable, 6);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(P::Refinable_Bounds[k], (std::array<float, 3>{0.0f, 1.0f, 0.01f}));
    EXPECT_EQ(P::Refinable_Conditions[k], 1);
    EXPECT_EQ(P::Refinable_Owners[k], 2);
    EXPECT_FLOAT_EQ(P::Refinable_Values[k], m.Atom_Coord[1][k]);
    EXPECT_EQ(m.Atom_Coord_Code[1][k], k + 1);
    EXPECT_FLOAT_EQ(m.Atom_Coord_Mult[1][k], 1.0f);
  }
  // With a single number the high bound takes the value of the low one and the step stays 0: 0.5
  // gives 0.5, 0.5, 0.
  EXPECT_EQ(P::Refinable_Bounds[3], (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(P::Refinable_Owners[3], 1);
  EXPECT_EQ(name(5), "Theta_Mol");
  EXPECT_EQ(P::Refinable_Conditions[4], 0);  // orientation by code-name: condition 0
  EXPECT_EQ(P::Refinable_Owners[4], 0);
  EXPECT_FLOAT_EQ(P::Refinable_Values[4], 10.0f);
  EXPECT_EQ(name(6), "Xc_Mol");
  EXPECT_EQ(P::Refinable_Conditions[5], 1);
}

TEST_F(Molecule, SiteSymmetryAndPresetMultipliers) {
  const auto cubic = space_group("P m -3 m");
  m.Atom_Coord[0] = {0.3f, 0.3f, 0.3f};  // x, x, x
  m.Atom_Coord[1] = {0.0f, 0.0f, 0.0f};  // fixed
  // At x, x, x the threefold axis of the cubic group ties the three coordinates, so they share one
  // parameter; at the origin no coordinate is free and C2 gets no code. Six coordinates thus yield
  // one parameter.
  read("vary xyz C1 C2", cubic);
  ASSERT_FALSE(P::err_codes) << err();
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(m.Atom_Coord_Code[0], (brtl::Vec3i{1, 1, 1}));
  EXPECT_EQ(m.Atom_Coord_Code[1], (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(name(1), "X_C1");
  // Multipliers left on uncoded coordinates give them no number of their own.
  m.Atom_Coord_Mult[2] = {1.0f, 1.0f, 1.0f};
  read("vary Y_ABCDEF");  // seven-letter label: never found
  EXPECT_EQ(err(), " Atom label not found for Y_ABCDEF");
  m.Atom_Label[2] = "C3";
  read("vary Y_C3");
  ASSERT_FALSE(P::err_codes) << err();
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(m.Atom_Coord_Code[2], (brtl::Vec3i{0, 2, 0}));
  EXPECT_TRUE(codes_dense(molecule_codes(m)));
}

TEST_F(Molecule, FixReadsEachCodeAfresh) {
  read("vary all C1\nvary occ C2");
  ASSERT_EQ(P::Num_Refinable, 12);
  // Key 5 drops the eleven codes that VARY all made, and a drop lowers the codes above it: once
  // X_C1 (1) is gone, Y_C1 is 1 and no longer 2. A code saved before the first drop would
  // therefore hit another parameter. Occ_C2 ends as 1 after eleven steps down from 12.
  P::Fix_Or_Vary_Molecule_Parameter(5, "fix", 1, 0, 0, 0, 0, 0, m, P1);
  EXPECT_FALSE(P::err_codes);
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(m.Atom_Occ_Code[1], 1);
  EXPECT_EQ(name(1), "Occ_C2");
  EXPECT_TRUE(codes_dense(molecule_codes(m)));
  // A VARY after the FIX gives a new, last number; a second VARY nothing.
  P::Fix_Or_Vary_Molecule_Parameter(2, "var", 1, 0, 0, 0, 0, 0, m, P1);
  P::Fix_Or_Vary_Molecule_Parameter(2, "var", 1, 0, 0, 0, 0, 0, m, P1);
  EXPECT_EQ(m.Atom_Occ_Code[0], 2);
  EXPECT_EQ(P::Num_Refinable, 2);
}

TEST_F(Molecule, SelectionsThatFailOrDoNothing) {
  struct Case {
    int key, atom, code_name;
    std::string message;
  };
  // Key 0 leaves the choice to code_name. With three atoms, the numbers 0 and 4 lie just outside
  // the range 1..3. The rows with an empty message change nothing and report nothing; they come
  // after failing rows, so they also prove that a call clears the earlier message.
  const std::vector<Case> cases = {{1, 0, 0, "Number of atom no defined"}, {1, 4, 0, "Number of atom no defined"},
                                   {4, 1, 0, "Option not defined"},        {0, 1, 0, "Option not defined"},
                                   {0, 1, 6, "Option not defined"},        {0, 1, 12, "Option not defined"},
                                   {0, 1, 22, "Option not defined"},       {9, 1, 0, "Option not defined"},
                                   {8, 1, 0, ""},                          {0, 1, 19, ""},
                                   {0, 1, 21, ""}};
  for (const Case& k : cases)
    for (const char* mode : {"fix", "var"}) {
      SCOPED_TRACE(std::to_string(k.key) + " " + std::to_string(k.code_name) + " " + mode);
      P::Fix_Or_Vary_Molecule_Parameter(k.key, mode, k.atom, k.code_name, 0, 0, 0, 0, m, P1);
      EXPECT_EQ(err(), k.message);
      EXPECT_EQ(P::Num_Refinable, 0);
    }
}

TEST_F(Molecule, RemovingAParameter) {
  read("vary occ C1\nvary biso C2\nvary cent");  // 1 Occ_C1, 2 B_C2, 3-5 centre
  m.Atom_Occ_Code[2] = 1;  // a second quantity on parameter 1
  m.Atom_Occ_Mult[2] = 0.5f;
  // Codes equal to 1 first become 0 together with their multipliers, then the higher ones go down
  // by one: B_C2 from 2 to 1, the centre from 3, 4, 5 to 2, 3, 4.
  P::Drop_Code_Molecule(1, m);
  EXPECT_EQ(m.Atom_Occ_Code[0], 0);
  EXPECT_EQ(m.Atom_Occ_Code[2], 0);
  EXPECT_FLOAT_EQ(m.Atom_Occ_Mult[2], 0.0f);
  EXPECT_EQ(m.Atom_Biso_Code[1], 1);
  EXPECT_EQ(m.Centre_Code, (brtl::Vec3i{2, 3, 4}));
  EXPECT_EQ(P::Num_Refinable, 4);
  EXPECT_EQ(name(1), "B_C2");
  // The last parameter: nothing lowered, its entry cleared.
  P::Drop_Code_Molecule(4, m);
  EXPECT_EQ(m.Centre_Code, (brtl::Vec3i{2, 3, 0}));
  EXPECT_EQ(P::Num_Refinable, 3);
  EXPECT_EQ(P::Refinable_Names[3].tstr(), "");
  // A number the molecule does not hold changes nothing: lowering the higher
  // codes without removing it would point them at the wrong parameters.
  m.Centre_Code[0] = 0;
  P::Drop_Code_Molecule(2, m);
  EXPECT_EQ(m.Centre_Code, (brtl::Vec3i{0, 3, 0}));
  EXPECT_EQ(P::Num_Refinable, 3);
  P::Drop_Code_Molecule(0, m);  // out of range: nothing
  P::Drop_Code_Molecule(4, m);
  EXPECT_EQ(m.Centre_Code, (brtl::Vec3i{0, 3, 0}));
  // A molecule without atoms.
  MOLECULE_TYPE empty = make_molecule({});
  empty.L_Code[3] = 3;
  P::Drop_Code_Molecule(3, empty);
  EXPECT_EQ(empty.L_Code[3], 0);
  EXPECT_EQ(P::Num_Refinable, 2);
}

TEST_F(Molecule, EqualRelations) {
  struct Case {
    std::string line;
    std::vector<int> occ_codes;       // occupancy codes of C1, C2, ABCDEFG afterwards
    std::vector<float> occ_mults;
    int count, relations;
    std::string message;
  };
  // Before each line: Occ_C1 is parameter 1 with multiplier 2, Occ_C2
  // parameter 2, the centre x parameter 3.
  const std::vector<Case> cases = {
      {"Occ_C1 Occ_ABCDEF 0.5", {1, 2, 0}, {2, 1, 0}, 3, 0, "Incompatible relation: Occ_ABCDEF"},
      {"Occ_C1 Occ_C2 B_C1 0.5", {1, 1, 0}, {2, 2, 0}, 2, 2, ""},
      {"Occ_C2 Occ_C1", {1, 1, 0}, {1, 1, 0}, 2, 1, ""},  // the first parameter moves down
      {"Occ_C1 Occ_C1 0.5", {1, 2, 0}, {0.5f, 1, 0}, 3, 1, ""},
      {"Occ_C1 Occ_C2\nequal Occ_C1 Occ_C2 3", {1, 1, 0}, {2, 3, 0}, 2, 2, ""},  // repeated
      {"Occ_C1 Th_L_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "Code-name not found for Th_L_C2"},  // split at the first "_"
      {"Occ_C1", {1, 2, 0}, {2, 1, 0}, 3, 0, "EQUAL keyword needs two labels: Occ_C1"},
      {"Occ_C1 0.5 Occ_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "No Brantle code-name was found for 0.5"},
      {"OccC1 Occ_C2", {1, 2, 0}, {2, 1, 0}, 3, 0,
       "The name OccC1 does not fit any known code-name of Brantle"},
      {"Q_C1 Occ_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "Code-name not found for parameter name: Q_C1"},
      {"B11_C1 Occ_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "Incompatible Code-name for parameter name: B11_C1"},
      {"Occ_C1 Bns_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "Incompatible Code-name for Bns_C2"},
      {"Th_T_x Occ_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "Code-name not found for parameter name: Th_T_x"},
      {"B_C1 Occ_C2", {1, 2, 0}, {2, 1, 0}, 3, 0, "No refinable parameter was selected for B_C1"},
      {"Xc_Mol Occ_ABCDEFG", {1, 2, 0}, {2, 1, 0}, 3, 0, "Incompatible relation: Occ_ABCDEFG"},
  };
  // Without a factor the follower copies the multiplier of the first quantity; a factor replaces
  // it and is not multiplied in. So Occ_C2 gets 2 from Occ_C1, but 3, not 6, when the line ends in
  // 3. If the follower had its own parameter, that one is removed: for Occ_C2 Occ_C1, parameter 1
  // goes and Occ_C2 moves from 2 to 1, leaving 2 parameters.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    SetUp();
    m = make_molecule({{"C1", 0.1f, 0.2f, 0.3f}, {"C2", 0.2f, 0.3f, 0.4f}, {"ABCDEFG", 0.3f, 0.1f, 0.2f}});
    read("vary occ C1 C2\nvary Xc_C1");
    m.Atom_Occ_Mult[0] = 2.0f;
    P::Num_Relations = 0;
    read("equal " + k.line);
    EXPECT_EQ(err(), k.message);
    EXPECT_EQ((std::vector<int>{m.Atom_Occ_Code[0], m.Atom_Occ_Code[1], m.Atom_Occ_Code[2]}), k.occ_codes);
    EXPECT_EQ((std::vector<float>{m.Atom_Occ_Mult[0], m.Atom_Occ_Mult[1], m.Atom_Occ_Mult[2]}), k.occ_mults);
    EXPECT_EQ(P::Num_Refinable, k.count);
    EXPECT_EQ(P::Num_Relations, k.relations);
    EXPECT_TRUE(codes_dense(molecule_codes(m)));
  }
  // Molecule quantities need no atom: the orientation angles follow theta.
  SetUp();
  m = make_molecule({{"C1", 0.1f, 0.2f, 0.3f}});
  // The factor -1 belongs only to the quantity just before it, so Phi_Mol takes the multiplier 1
  // of theta. The second EQUAL fails because Xc_Mol holds no code, and the relations made before
  // it stay.
  read("vary Theta_C1\nequal Theta_Mol Phi_Mol Chi_Mol -1\nequal Xc_Mol Yc_Mol");
  EXPECT_EQ(err(), "No refinable parameter was selected for Xc_Mol");
  EXPECT_EQ(m.Orient_Code, (brtl::Vec3i{1, 1, 1}));
  EXPECT_EQ(m.Orient_Mult, (brtl::Vec3f{1.0f, 1.0f, -1.0f}));
  EXPECT_EQ(P::Num_Relations, 2);
}

// A crystal with two free atoms and three molecules of three atoms. The label O2 stands in
// molecules 2 and 3, so a test can see which match a relation takes.
struct Crystal : ::testing::Test {
  MOLECULAR_CRYSTAL_TYPE cr;
  void SetUp() override {
    reset_state();
    P::Clear_Code_Holders();
    cr = MOLECULAR_CRYSTAL_TYPE{};
    cr.N_Free_Atoms = 2;
    cr.Free_Atoms = make_atoms({{"C1", 0, 0, 0}, {"C2", 0.5f, 0.5f, 0.5f}}).Atoms;
    cr.N_Molecules = 3;
    cr.Molecules = {make_molecule({{"N1", 0, 0, 0}, {"N2", 0, 0, 0}, {"N3", 0, 0, 0}}),
                    make_molecule({{"O1", 0, 0, 0}, {"O2", 0, 0, 0}, {"O3", 0, 0, 0}}),
                    make_molecule({{"S1", 0, 0, 0}, {"O2", 0, 0, 0}, {"S3", 0, 0, 0}})};
  }
  static void give(int& code, float& mult, const char* n, float m = 1.0f) {
    code = P::append_refinable_parameter(0.0f, n, 0, 0, 0, 0, 0);
    mult = m;
  }
  void equal(const std::string& line) { P::Read_Equal_Relation(line, cr); }
};

TEST_F(Crystal, FreeAtomsAndAtomsOfMolecules) {
  auto& c1 = cr.Free_Atoms[0];
  auto& c2 = cr.Free_Atoms[1];
  give(c1.Occ_Code, c1.Occ_Mul, "Occ_C1");
  give(c2.Occ_Code, c2.Occ_Mul, "Occ_C2");
  // Occ_C2 gives up its own parameter 2 to follow parameter 1, which leaves one parameter; X_O2
  // had none and simply joins.
  equal("Occ_C1 Occ_C2 0.5 X_O2");  // O2 of molecule 3 (the later match) only
  EXPECT_FALSE(P::err_codes) << err();
  EXPECT_EQ(c2.Occ_Code, 1);
  EXPECT_FLOAT_EQ(c2.Occ_Mul, 0.5f);
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(cr.Molecules[2].Atom_Coord_Code[1][0], 1);
  EXPECT_EQ(cr.Molecules[1].Atom_Coord_Code[1][0], 0);
  EXPECT_EQ(P::Num_Relations, 2);
  // A repeated relation keeps the first parameter and takes the new factor.
  equal("Occ_C1 Occ_C2 0.25");
  EXPECT_EQ(c1.Occ_Code, 1);
  EXPECT_EQ(c2.Occ_Code, 1);
  EXPECT_FLOAT_EQ(c2.Occ_Mul, 0.25f);
  EXPECT_EQ(P::Num_Refinable, 1);
  P::Num_Relations = 2;
  // All six anisotropic terms, each after its own term of C1.
  for (int t = 0; t < 6; ++t) give(c1.Aniso_Code[t], c1.Aniso_Mul[t], "B", t == 0 ? 2.0f : 1.0f);
  // The multiplier comes from the named B11 term, so all six terms of C2 get 2 although five of
  // C1's have 1; the codes still pair up term by term.
  equal("B11_C1 Bns_C2");
  EXPECT_FALSE(P::err_codes) << err();
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(c2.Aniso_Code[t], c1.Aniso_Code[t]);
    EXPECT_FLOAT_EQ(c2.Aniso_Mul[t], 2.0f);
  }
  EXPECT_EQ(P::Num_Relations, 8);
}

TEST_F(Crystal, CentresAndOrientationsByMolecule) {
  auto& m1 = cr.Molecules[0];
  give(m1.Centre_Code[0], m1.Centre_Mult[0], "Xc_Mol", 3.0f);
  give(cr.Molecules[2].Centre_Code[1], cr.Molecules[2].Centre_Mult[1], "Yc_Mol3");  // parameter 2
  // MOL with a number picks one molecule; without one it means all three. Molecule 3 loses its own
  // parameter 2, and the three Yc codes count as three relations.
  equal("Xc_MOL1 Yc_MOL");
  EXPECT_FALSE(P::err_codes) << err();
  for (const auto& mol : cr.Molecules) {
    EXPECT_EQ(mol.Centre_Code[1], 1);
    EXPECT_FLOAT_EQ(mol.Centre_Mult[1], 3.0f);
  }
  EXPECT_EQ(P::Num_Refinable, 1);
  EXPECT_EQ(P::Num_Relations, 3);
  give(cr.Molecules[1].Orient_Code[0], cr.Molecules[1].Orient_Mult[0], "Theta_Mol2");
  equal("Theta_mol2 Theta_Mol3 -1");
  EXPECT_EQ(cr.Molecules[2].Orient_Code[0], 2);
  EXPECT_FLOAT_EQ(cr.Molecules[2].Orient_Mult[0], -1.0f);
  EXPECT_EQ(cr.Molecules[0].Orient_Code[0], 0);
}

TEST_F(Crystal, Refusals) {
  give(cr.Free_Atoms[0].Occ_Code, cr.Free_Atoms[0].Occ_Mul, "Occ_C1");
  give(cr.Molecules[0].Centre_Code[0], cr.Molecules[0].Centre_Mult[0], "Xc_Mol");
  struct Case {
    std::string line, message;
  };
  // There is no SetUp() between rows: a refused line must change nothing, so codes 1 and 2 stay as
  // given for the next row. "Option no valid" marks a known code-name on a holder that does not
  // take it, such as B11 on N1, an atom of a molecule; Xc_MOL4 fails because there are three
  // molecules.
  const std::vector<Case> cases = {
      {"Occ_C1", "EQUAL keyword needs two labels: Occ_C1"},
      {"OccC1 Occ_C2", "The name OccC1 does not fit any known code-name of Brantle"},
      {"Q_C1 Occ_C2", "Code-name not found for parameter name: Q_C1"},
      {"Occ_C9 Occ_C2", "Incompatible option for parameter name: Occ_C9"},
      {"Xc_C1 Occ_C2", "Option no valid"},
      {"B11_N1 Occ_C2", "Option no valid"},
      {"Bns_C1 Occ_C2", "No refinable parameter was selected for Bns_C1"},
      {"B_C1 Occ_C2", "No refinable parameter was selected for B_C1"},
      {"Th_L_Mol Occ_C2", "Code-name not found for parameter name: Th_L_Mol"},
      {"Occ_C1 C2", "No Brantle code-name was found for C2"},
      {"Occ_C1 Q_C2", "Code-name not found for Q_C2"},
      {"Occ_C1 Occ_C9", "Incompatible option for parameter name: Occ_C9"},
      {"Occ_C1 B11_N1", "Option no valid"},
      {"Occ_C1 Xc_N1", "Option no valid"},
      {"Xc_Mol Bns_C2", "Option no valid"},
      {"Xc_MOL4 Occ_C2", "Molecule not found for Xc_MOL4"},
      {"Occ_C1 Yc_MOLx", "Molecule not found for Yc_MOLx"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    equal(k.line);
    EXPECT_TRUE(P::err_codes);
    EXPECT_EQ(err(), k.message);
    EXPECT_EQ(cr.Free_Atoms[1].Occ_Code, 0);
    EXPECT_EQ(P::Num_Refinable, 2);
  }
}

}  // namespace
