// Codes of molecular-crystal parameters and the reading of their FIX and
// VARY lines (selector word, segments, labels by molecule).
#include <gtest/gtest.h>

#include "BRTL_Parameter_Codes_molcrys_work.h"
#include "codes_test_util.h"

using namespace codestest;
namespace MC = BRTL_Molecular_Crystals;

namespace {

// nfree free atoms F1.. and molecules of `natoms` atoms each, labelled C1...
MC::MOLECULAR_CRYSTAL_TYPE crystal(int nfree, int nmol, int natoms, const std::string& group = "P 1") {
  // Atoms are addressed by one running number, free atoms first and then molecule by molecule.
  // With 3 free atoms and 5 per molecule, C4 of molecule 2 is 3 + 5 + 4 = 12.
  MC::MOLECULAR_CRYSTAL_TYPE c;
  // Must come before the loops below, which index the free atoms and molecules directly;
  // Init_Molecule does the same for the atom arrays of a molecule.
  MC::Init_Molecular_Crystal(c, nfree, nmol);
  c.Space_Group = space_group(group);
  for (int i = 0; i < nfree; ++i) {
    auto& a = c.Free_Atoms[static_cast<std::size_t>(i)];
    a.Label = "F" + std::to_string(i + 1);
    a.Coords = {0.11f + 0.1f * i, 0.23f, 0.37f};
    a.Occ = 1.0f;
    a.Biso = 0.4f;
  }
  for (int m = 0; m < nmol; ++m) {
    auto& mol = c.Molecules[static_cast<std::size_t>(m)];
    MC::Init_Molecule(mol, natoms);
    mol.Centre = {0.5f, 0.5f, 0.5f};
    mol.Orient = {10.0f, 20.0f, 30.0f};
    for (int j = 0; j < natoms; ++j) {
      // Labels restart at C1 in each molecule, so a label alone is ambiguous; tests tell such
      // atoms apart by their owner number.
      mol.Atom_Label[static_cast<std::size_t>(j)] = "C" + std::to_string(j + 1);
      // z grows by 0.01 per molecule, so a registered value shows which molecule it came from:
      // 0.33 in the first, 0.34 in the second.
      mol.Atom_Coord[static_cast<std::size_t>(j)] = {0.1f * (j + 1), 0.21f, 0.33f + 0.01f * m};
      mol.Atom_Occ[static_cast<std::size_t>(j)] = 1.0f;
    }
  }
  return c;
}

// Shortens the calls to the code setter. For centre and orientation a selector of 0 means every
// molecule and a positive n means molecule n; a negative one addresses no molecule.
void set(int kind, const char* mode, int atom, int name, MC::MOLECULAR_CRYSTAL_TYPE& c, int selector,
         float lower = 0, float upper = 0) {
  // The third bound and the condition stay 0, as no test here sets them.
  P::Set_MolCrys_Codes(kind, mode, atom, name, lower, upper, 0.0f, 0, c, selector);
}

std::vector<std::string> names() {
  // Entry k - 1 is the name behind code k, so comparing the whole vector also checks the
  // numbering. It is empty when nothing is refined.
  std::vector<std::string> v;
  for (int k = 1; k <= P::Num_Refinable; ++k) v.push_back(name(k));
  return v;
}

// Copies only the entries in use. A positive owner is a running atom number, a negative one is
// minus a molecule number.
std::vector<int> owners() { return {P::Refinable_Owners.begin(), P::Refinable_Owners.begin() + P::Num_Refinable}; }

TEST(MolCrysCodes, AllOfAFreeAtomThenEveryMolecule) {
  reset_state();
  auto c = crystal(3, 2, 2);
  set(5, "var", 3, 0, c, 0);
  ASSERT_FALSE(P::err_codes) << message();
  // 11 terms of the free atom, then 2 x 3 centre and 2 x 3 orientation parameters make 23. All
  // centres come before the first orientation.
  EXPECT_EQ(names(), (std::vector<std::string>{
                         "X_F3", "Y_F3", "Z_F3", "Occ_F3", "B_F3", "B11_F3", "B22_F3", "B33_F3", "B12_F3", "B13_F3",
                         "B23_F3", "Xc_entre_Mol1", "Yc_entre_Mol1", "Zc_entre_Mol1", "Xc_entre_Mol2",
                         "Yc_entre_Mol2", "Zc_entre_Mol2", "Theta_Orient_Mol1", "Phi_Orient_Mol1",
                         "Chi_Orient_Mol1", "Theta_Orient_Mol2", "Phi_Orient_Mol2", "Chi_Orient_Mol2"}));
  EXPECT_EQ(owners(), (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, -1, -1, -1, -2, -2, -2, -1, -1, -1, -2, -2,
                                        -2}));
  EXPECT_EQ(c.Free_Atoms[2].Aniso_Code, (std::array<int, 6>{6, 7, 8, 9, 10, 11}));
  // The atom takes 1 to 11, the centres 12 to 17 and the first orientation 18 to 20, leaving 21 to
  // 23 for the second molecule.
  EXPECT_EQ(c.Molecules[1].Orient_Code, (brtl::Vec3i{21, 22, 23}));
  EXPECT_FLOAT_EQ(P::Refinable_Values[17], 10.0f);
  // Fixing all of it again: every code goes, nothing is left.
  set(5, "fix", 3, 0, c, 0);
  EXPECT_EQ(P::Num_Refinable, 0);
  EXPECT_EQ(c.Molecules[1].Orient_Code, (brtl::Vec3i{0, 0, 0}));
}

TEST(MolCrysCodes, AtomsOfMoleculesAndNames) {
  reset_state();
  auto c = crystal(0, 2, 3);
  set(1, "var", 5, 0, c, -1);  // atom 2 of molecule 2
  EXPECT_EQ(names(), (std::vector<std::string>{"X_C2", "Y_C2", "Z_C2"}));
  // Molecule 1 holds atoms 1 to 3, so running number 5 is C2 of molecule 2. The names would be the
  // same for C2 of molecule 1; only the owner differs.
  EXPECT_EQ(owners(), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(c.Molecules[1].Atom_Coord_Code[1], (brtl::Vec3i{1, 2, 3}));
  EXPECT_EQ(c.Molecules[0].Atom_Coord_Code[1], (brtl::Vec3i{0, 0, 0}));
  EXPECT_FLOAT_EQ(P::Refinable_Values[2], 0.34f);

  reset_state();
  c = crystal(0, 3, 1);
  set(6, "var", 1, 0, c, 0);
  EXPECT_EQ(P::Num_Refinable, 9);
  EXPECT_EQ(name(1), "Xc_entre_Mol1");
  EXPECT_EQ(name(9), "Zc_entre_Mol3");
  EXPECT_EQ(owners(), (std::vector<int>{-1, -1, -1, -2, -2, -2, -3, -3, -3}));
  reset_state();
  c = crystal(0, 3, 1);
  set(0, "var", 1, 13, c, 0);
  // With selector 0 this code-name is registered in the short form Xc_Mol1, whereas a single
  // molecule, selector 2 below, gives Xc_entre_Mol2. Code-name 17 uses the long form even with
  // selector 0.
  EXPECT_EQ(names(), (std::vector<std::string>{"Xc_Mol1", "Xc_Mol2", "Xc_Mol3"}));
  set(0, "var", 1, 17, c, 0);
  EXPECT_EQ(name(4), "Phi_Orient_Mol1");
  reset_state();
  c = crystal(0, 3, 1);
  set(0, "var", 1, 13, c, 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"Xc_entre_Mol2"}));
}

TEST(MolCrysCodes, SiteSymmetryAndSharedCodes) {
  reset_state();
  auto c = crystal(2, 0, 0, "P m -3 m");
  c.Free_Atoms[0].Coords = {0.0f, 0.3f, 0.3f};  // x fixed, z = y
  c.Free_Atoms[1].Coords = {0.2f, 0.2f, 0.2f};  // x, x, x
  set(0, "var", 1, 1, c, -1);
  // An x fixed by symmetry gets no parameter when it is asked for.
  EXPECT_EQ(P::Num_Refinable, 0);
  EXPECT_EQ(c.Free_Atoms[0].Coords_Code[0], 0);
  set(0, "var", 1, 2, c, -1);
  // Asking for y alone also gives z the same code, because the site ties z to y.
  EXPECT_EQ(c.Free_Atoms[0].Coords_Code, (brtl::Vec3i{0, 1, 1}));
  set(0, "var", 1, 3, c, -1);  // z is tied to y already: nothing new
  EXPECT_EQ(P::Num_Refinable, 1);
  set(3, "var", 2, 0, c, -1);
  set(1, "var", 2, 0, c, -1);
  // Biso took code 2 just before, so the three tied coordinates share code 3 and count as one
  // parameter.
  EXPECT_EQ(c.Free_Atoms[1].Coords_Code, (brtl::Vec3i{3, 3, 3}));
  EXPECT_EQ(P::Num_Refinable, 3);
  // One fix of a shared code releases it once and lowers the codes above.
  set(1, "fix", 1, 0, c, -1);
  EXPECT_EQ(c.Free_Atoms[0].Coords_Code, (brtl::Vec3i{0, 0, 0}));
  // Code 1 was held by both y and z of F1 but is removed once: Biso drops from 2 to 1 and the
  // coordinates of F2 from 3 to 2. Lowering once per holder would break the numbering.
  EXPECT_EQ(c.Free_Atoms[1].Biso_Code, 1);
  EXPECT_EQ(c.Free_Atoms[1].Coords_Code, (brtl::Vec3i{2, 2, 2}));
  EXPECT_EQ(P::Num_Refinable, 2);
  // Anisotropic terms one at a time: on x,x,x only b11 and b12 are free.
  set(4, "var", 2, 0, c, -1);
  EXPECT_EQ(c.Free_Atoms[1].Aniso_Code, (std::array<int, 6>{3, 3, 3, 4, 4, 4}));
  EXPECT_EQ(P::Num_Refinable, 4);
  // A shared parameter carries the name of its first component, here B12 for b12, b13 and b23.
  EXPECT_EQ(name(4), "B12_F2");
  // This list is written out by hand from the codes of F2 checked above (Biso, coordinates,
  // anisotropic terms) and has to be changed along with them.
  EXPECT_TRUE(codes_dense({1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
}

TEST(MolCrysCodes, Refusals) {
  struct Case {
    int kind, atom, name, selector;
    const char* message;
  };
  // Two free atoms come first, so atom 3 is the first atom of molecule 1. Atom number 0 gives its
  // own message; the other refusals share one.
  const Case cases[] = {
      {6, 0, 0, 0, "Number of atom no defined"},
      {0, 1, 0, -1, "Option Not defined"},
      {4, 3, 0, -1, "Option Not defined"},  // atom of a molecule
      {0, 3, 7, -1, "Option Not defined"},
      {6, 1, 0, -1, "Option Not defined"},
      {0, 1, 14, -1, "Option Not defined"},
      {7, 1, 0, 3, "Option Not defined"},  // beyond the two molecules
  };
  for (const auto& cs : cases) {
    reset_state();
    auto c = crystal(2, 2, 2);
    set(cs.kind, "var", cs.atom, cs.name, c, cs.selector);
    EXPECT_TRUE(P::err_codes) << cs.kind << " " << cs.atom;
    EXPECT_EQ(message(), cs.message);
    EXPECT_EQ(P::Num_Refinable, 0);
  }
  // Kind 5 with the free atoms' selector: the atom part is done first.
  reset_state();
  auto c = crystal(2, 2, 2);
  set(5, "var", 1, 0, c, -1);
  EXPECT_EQ(message(), "Option Not defined");
  // The error does not undo the atom part: its 11 parameters stay registered.
  EXPECT_EQ(P::Num_Refinable, 11);
  // Silent: thermal terms, code-names 19-21, atoms past the end, no molecules.
  reset_state();
  // The crystal has 2 + 2 x 2 = 6 atoms, so 7 and 99 lie past the end.
  for (const auto& [kind, atom, nm, sel] : std::vector<std::array<int, 4>>{
           {8, 1, 0, 0}, {0, 1, 19, 0}, {0, 1, 21, 0}, {1, 99, 0, 0}, {2, 7, 0, -1}, {6, 1, 0, -4}}) {
    set(kind, "var", atom, nm, c, sel);
    EXPECT_FALSE(P::err_codes) << kind << " " << nm;
  }
  set(5, "var", 3, 0, c, 0);  // an atom of a molecule: no anisotropic terms, no message
  EXPECT_FALSE(P::err_codes);
  // 3 coordinates, occupancy and B, and 12 centre and orientation parameters. The sum also shows
  // that the silent calls above registered nothing, since the tables were not reset in between.
  EXPECT_EQ(P::Num_Refinable, 3 + 2 + 12);
  auto empty = crystal(1, 0, 0);
  set(6, "var", 1, 0, empty, 0);
  EXPECT_FALSE(P::err_codes);
}

// ---- lines --------------------------------------------------------------------

void line(const std::string& text, MC::MOLECULAR_CRYSTAL_TYPE& c) {
  // Pads the line with blanks to a fixed width of 132 characters; longer text would be cut.
  std::string w = text;
  w.resize(132, ' ');
  // The reader is called directly, without the block reader around it, so an error left by an
  // earlier line is cleared here.
  P::init_err_codes();
  // The flag is true for FIX. Only "VAR" and "var" count as VARY, so a mixed-case keyword would be
  // run as FIX.
  BRTL_Parameter_Codes::detail::read_molcrys_fix_vary(w, text.substr(0, 3) != "VAR" && text.substr(0, 3) != "var",
                                                      c);
}

TEST(MolCrysLines, SelectorWordsAndLabels) {
  reset_state();
  auto c = crystal(3, 2, 5);
  line("VARY MOL2 xyz C4", c);
  ASSERT_FALSE(P::err_codes) << message();
  EXPECT_EQ(owners(), (std::vector<int>{12, 12, 12}));
  // None of these words carries a usable molecule number, so the label is looked up across the
  // molecules. C4 is atom 8 in the first and 12 in the second.
  for (const char* sel : {"MOL", "MOL0", "MOLX"}) {
    reset_state();
    c = crystal(3, 2, 5);
    line(std::string("vary ") + sel + " occ C4", c);
    EXPECT_EQ(owners(), (std::vector<int>{12})) << sel;  // the last molecule holding C4
  }
  reset_state();
  c = crystal(3, 2, 5);
  line("vary atoms xyz F2", c);
  EXPECT_EQ(names(), (std::vector<std::string>{"X_F2", "Y_F2", "Z_F2"}));
  line("fix atoms xyz F2", c);
  EXPECT_EQ(P::Num_Refinable, 0);
  line("fix xyz F1", c);  // xyz is the selector word; F1 then has no code-name
  EXPECT_EQ(message(), "Option Not defined");

  reset_state();
  c = crystal(3, 2, 5);
  line("VARY MOL1 occ 0.5 1.0", c);
  // Without a label the segment covers the five atoms of molecule 1, which follow the three free
  // atoms. The two numbers become the lower and upper bound.
  EXPECT_EQ(owners(), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(P::Refinable_Bounds[4], (std::array<float, 3>{0.5f, 1.0f, 0.0f}));
  line("VARY MOL0 occ 0.5 1.0", c);
  // MOL0 covers both molecules, but the five atoms of the first already have codes, so only five
  // are added; the last owner is 3 + 5 + 5 = 13.
  EXPECT_EQ(P::Num_Refinable, 10);
  EXPECT_EQ(P::Refinable_Owners[9], 13);
  line("VARY MOL1 0.5 1.0", c);
  EXPECT_EQ(message(), "Option Not defined");
  line("vary MOL1 cent orie", c);
  EXPECT_FALSE(P::err_codes) << message();
  // The refused line before added nothing, so the centre takes codes 11 to 13 and the orientation
  // 14 to 16.
  EXPECT_EQ(name(11), "Xc_entre_Mol1");
  EXPECT_EQ(name(16), "Chi_Orient_Mol1");
}

TEST(MolCrysLines, SegmentErrors) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The crystal has two molecules, so MOL3 is the first number out of range. The selector "atoms"
  // searches the free atoms only, which is why C1 is not found there.
  const Case cases[] = {
      {"vary MOL1 xyz Cabcdefg", " Atom label not found for Cabcdefg"},
      {"vary MOL1 Q_C1", "Code-name not found for Q_C1"},
      {"vary MOL1 xyz 1 2 3 4 5", "Only numbers in 1 2 3 4 5"},
      {"vary MOL9 xyz C1", "Molecule number out of range: MOL9"},
      {"vary MOL3", "Molecule number out of range: MOL3"},
      {"vary atoms xyz C1", " Atom label not found for C1"},
  };
  for (const auto& cs : cases) {
    reset_state();
    auto c = crystal(3, 2, 5);
    line(cs.line, c);
    EXPECT_EQ(message(), cs.message) << cs.line;
    EXPECT_EQ(P::Num_Refinable, 0);
  }
}

// ---- EQUAL on one molecule ---------------------------------------------------

TEST(MoleculeEqual, AtomsCentreAndOrientation) {
  reset_state();
  auto c = crystal(0, 1, 3);
  auto& m = c.Molecules[0];
  // Codes are planted by hand: C1 has 1, C2 has 2 and Xc has 3. The loop below appends three
  // matching table entries; without them the renumbering would work on a count that disagrees with
  // the codes.
  m.Atom_Occ_Code = {1, 2, 0};
  m.Atom_Occ_Mult = {1, 1, 0};
  m.Centre_Code = {3, 0, 0};
  m.Centre_Mult = {1, 0, 0};
  for (int k = 0; k < 3; ++k) P::append_refinable_parameter(0, "P", 0, 0, 0, 0, 0);
  P::Read_Equal_Molecule("Occ_C2 Occ_C1 0.5 Occ_C3 Yc_any", m);
  ASSERT_FALSE(P::err_codes) << message();
  // C1 had the lower code: the reference's code drops from 2 to 1.
  EXPECT_EQ(m.Atom_Occ_Code, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(m.Atom_Occ_Mult, (std::vector<float>{0.5f, 1, 1}));
  // Xc falls from 3 to 2 when the old code of C1 goes, and Yc joins the reference with code 1. The
  // text after "Yc_" plays no part, as the molecule is already given.
  EXPECT_EQ(m.Centre_Code, (brtl::Vec3i{2, 1, 0}));
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(P::Num_Relations, 3);
  P::Read_Equal_Molecule("Xc_x Theta_y -1", m);
  // Theta had no code of its own, so joining Xc leaves the number of parameters at 2.
  EXPECT_EQ(m.Orient_Code[0], 2);
  EXPECT_EQ(m.Orient_Mult[0], -1.0f);
  P::Read_Equal_Molecule("Xc_x Theta_y 2", m);  // repeated: only the factor changes
  EXPECT_EQ(P::Num_Refinable, 2);
  EXPECT_EQ(m.Centre_Code[0], 2);
  EXPECT_EQ(m.Orient_Mult[0], 2.0f);

  struct Case {
    const char* line;
    const char* message;
  };
  // The first six rows fail on the reference, the last three on a follower. B11 is a known
  // code-name but does not fit an atom of a molecule, and X_C1 names an existing atom whose x has
  // no code to share.
  const Case cases[] = {
      {"Occ_C1", "EQUAL keyword needs two labels: Occ_C1"},
      {"OccC1 Occ_C2", "The name OccC1 does not fit any known code-name of Brantle"},
      {"Q_C1 Occ_C2", "Code-name not found for parameter name: Q_C1"},
      {"B11_C1 Occ_C2", "Incompatible Code-name for parameter name: B11_C1"},
      {"Occ_C9 Occ_C2", "Incompatible relation: Occ_C9"},
      {"X_C1 Occ_C2", "No refinable parameter was selected for X_C1"},
      {"Occ_C1 OccC2", "No Brantle code-name was found for OccC2"},
      {"Occ_C1 B22_C2", "Incompatible Code-name for B22_C2"},
      {"Occ_C1 X_C7", "Incompatible relation: X_C7"},
  };
  for (const auto& cs : cases) {
    // The molecule and the tables are carried over from the relations above, so Occ_C1 and Occ_C2
    // still have the codes that the follower rows need in their reference.
    P::Read_Equal_Molecule(cs.line, m);
    EXPECT_EQ(message(), cs.message);
  }
}

}  // namespace

// ---- a block of lines --------------------------------------------------------

TEST(MolCrysLines, BlockOfFixVaryAndEqualLines) {
  reset_state();
  auto c = crystal(3, 2, 2);
  BRTL_IO_Formats::FILE_LIST_TYPE file;
  for (const char* l : {"title line, outside the block", "vary atoms occ F1 F2 F3", "! vary atoms xyz F1",
                        "", "equal Occ_F1 Occ_F2 0.5", "fix atoms occ F3", "vary MOL2 cent",
                        "vary atoms xyz F2, outside the block"})
    file.line.emplace_back(l);
  file.nlines = static_cast<int>(file.line.size());
  // Lines are counted from 1 and both ends are included: 2 to 7 runs from the first VARY to "vary
  // MOL2 cent", passing over the "!" line and the empty one. Occupancies start as 1, 2, 3; EQUAL
  // releases 2, FIX then releases F3, and the centre continues with 2 to 4.
  P::Read_MolCrys_Codes_Line(file, 2, 7, c);
  ASSERT_FALSE(P::err_codes) << message();
  // F2 follows F1 with factor 0.5, F3 is fixed again, then the centre of the
  // second molecule: the codes stay dense.
  EXPECT_EQ(names(), (std::vector<std::string>{"Occ_F1", "Xc_entre_Mol2", "Yc_entre_Mol2", "Zc_entre_Mol2"}));
  EXPECT_EQ(c.Free_Atoms[0].Occ_Code, 1);
  EXPECT_EQ(c.Free_Atoms[1].Occ_Code, 1);
  EXPECT_FLOAT_EQ(c.Free_Atoms[1].Occ_Mul, 0.5f);
  EXPECT_EQ(c.Free_Atoms[2].Occ_Code, 0);
  EXPECT_EQ(c.Free_Atoms[1].Coords_Code, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(c.Molecules[1].Centre_Code, (std::array<int, 3>{2, 3, 4}));
  // An error on a line ends the block.
  reset_state();
  c = crystal(3, 2, 2);
  file.line[2] = "vary atoms occ F9";
  P::Read_MolCrys_Codes_Line(file, 2, 3, c);
  EXPECT_EQ(message(), " Atom label not found for F9");
}
