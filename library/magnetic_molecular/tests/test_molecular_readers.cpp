// Readers of free-atom and molecule blocks.
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_Molecular_Crystals.h"
#include "brtl_units.h"
#include "molec_test_util.h"

namespace {

using namespace molectest;
using brtl::Mat3f;
using brtl::Vec3i;
using MC::MOLECULE_TYPE;

// Feeds small text blocks to the molecule and free-atom readers and checks the stored fields, the
// exact error messages and how far each reader got. The same text reaches them in two ways:
// lines_of cuts it into a vector for the list reader, which is steered by a line number, and
// open_text puts it in a file on a unit, whose position carries over from call to call. Every
// open_text uses the same file name and by default the same unit, so the caller has to close the
// unit before the next one. The outcome is read from the shared err_molec and its message after
// each call.
int open_text(const std::string& text, int unit = 41) {
  { std::ofstream("in.txt") << text; }
  // The stream above ends with its own statement, so the text is complete in the file before the
  // unit opens it.
  EXPECT_EQ(brtl::units::open(unit, "in.txt", {brtl::units::Status::Old}), 0);
  return unit;
}

// Cuts the text at line feeds. Empty lines inside are kept, but a closing line feed starts no
// further line: "a\n\n" gives "a" and "", and an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> l;
  std::size_t p = 0;
  while (p <= text.size()) {
    const std::size_t e = text.find('\n', p);
    if (e == std::string::npos) {
      if (p < text.size()) l.push_back(text.substr(p));
      break;
    }
    l.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  return l;
}

TEST(MolecularReaders, MoleAndMolexBlocks) {
  const std::string text =
      "! two molecules\n"
      "mole 3 water cart ! comment\n"
      "O1 O 0 0 0\n"
      "H1 H 0.96 0 0\n"
      "H2 H -0.24 0.93 0\n"
      "MOLEX 2 \"my ion\" Frac\n"
      "  ! the frame\n"
      "0.5 0.25 0 10 20 30 e tls\n"
      "1 2 3 4 5 6\n"
      "1 2 3 4 5 6\n"
      "0 0 0 0 0 0\n"
      "7 8 9 10 11 12\n"
      "0 0 0 0 0 0\n"
      "1 2 3 4 5 6 7 8 9\n"
      "0 0 0 0 0 0 0 0 0\n"
      "S1 S 0.1 0.2 0.3 0 0 0 1.2 0.5 vary\n"
      "! codes\n"
      "11 21 31\n"
      "O1 O 0.2 0.2 0.3 1 0 0\n";
  const auto lines = lines_of(text);
  int n_ini = 1;
  MOLECULE_TYPE m;
  MC::Read_Molecule_FileList(lines, n_ini, static_cast<int>(lines.size()), m);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_EQ(n_ini, 5);
  EXPECT_EQ(m.N_Atoms, 3);
  EXPECT_TRUE(m.Molecule_Name == "water");
  EXPECT_TRUE(m.Coordinates_Type == "C");
  // A block opened by MOLE has no placement lines, so the fields for the crystal keep their
  // initial values.
  EXPECT_FALSE(m.In_Crystal || m.Euler_Valid || m.Connected);
  EXPECT_TRUE(m.Angles_Type == "" && m.Thermal_Type == "");
  // The atom line stops after the coordinates, which leaves the defaults of 0.5 for Biso and 1 for
  // the occupation.
  EXPECT_EQ(m.Atom_Biso[2], 0.5f);
  EXPECT_EQ(m.Atom_Occ[2], 1.0f);
  EXPECT_FLOAT_EQ(m.Atom_Coord[2][0], -0.24f);
  EXPECT_FLOAT_EQ(m.Atom_Coord[2][1], 0.93f);

  // Steps past the last line read; the reader searches from n_ini onwards and does not advance by
  // itself.
  n_ini += 1;
  MC::Read_Molecule_FileList(lines, n_ini, static_cast<int>(lines.size()), m);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_EQ(n_ini, static_cast<int>(lines.size()));
  // Quotes keep a name of two words together as one item.
  EXPECT_TRUE(m.Molecule_Name == "my ion");
  EXPECT_TRUE(m.Coordinates_Type == "F");
  EXPECT_TRUE(m.In_Crystal && m.Euler_Valid);
  // The letters of the frame line are stored as capitals: "e" becomes "E" and "tls" becomes "TLS".
  EXPECT_TRUE(m.Angles_Type == "E");
  EXPECT_TRUE(m.Thermal_Type == "TLS");
  EXPECT_EQ(m.Centre, (Vec3f{0.5f, 0.25f, 0}));
  // The line after the frame holds the multipliers, three for the centre and then three for the
  // angles, hence 4, 5, 6 here.
  EXPECT_EQ(m.Orient_Mult, (Vec3f{4, 5, 6}));
  EXPECT_EQ(m.L_Tensor[5], 12.0f);
  // The nine numbers fill the tensor row by row: the second goes to [0][1] and the fourth to
  // [1][0].
  EXPECT_EQ(m.S_Tensor[0][1], 2.0f);
  EXPECT_EQ(m.S_Tensor[1][0], 4.0f);
  // After the three coordinates come three reference atoms, so Biso is the seventh number and the
  // occupation the eighth.
  EXPECT_EQ(m.Atom_Biso[0], 1.2f);
  EXPECT_EQ(m.Atom_Occ[0], 0.5f);
  // "vary" at the end of the atom line announces a line of codes; the comment line between them is
  // skipped.
  EXPECT_EQ(m.Atom_Coord_Mult[0], (Vec3f{11, 21, 31}));
  // Only three codes are given, and those not given stay zero.
  EXPECT_EQ(m.Atom_Occ_Mult[0], 0.0f);
  EXPECT_TRUE(m.Connected);  // (0 0 0) and (1 0 0) form a valid connectivity
  Mat3f e{};
  MC::Convert_Orientation_Angles("E", 10, 20, 30, e);
  EXPECT_EQ(m.Euler_Matrix, e);

  // Now n_ini lies beyond the last line: the reader reports that nothing was found and leaves the
  // number as it is.
  n_ini += 1;
  MC::Read_Molecule_FileList(lines, n_ini, static_cast<int>(lines.size()), m);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Not found Molecule");
  EXPECT_EQ(n_ini, static_cast<int>(lines.size()) + 1);

  // The file reader reads the two blocks one after the other.
  const int u = open_text(text);
  MC::Read_Molecule_File(u, m);
  ASSERT_FALSE(MC::err_molec);
  EXPECT_TRUE(m.Molecule_Name == "water");
  // The unit was left just behind the first block, so the same call now finds the second.
  MC::Read_Molecule_File(u, m);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_TRUE(m.Molecule_Name == "my ion");
  MC::Read_Molecule_File(u, m);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Molecule not found in file!");
  brtl::units::close(u);
}

TEST(MolecularReaders, MoleculeErrors) {
  // Each text breaks at one stage of reading, in order: header, atom count, coordinate kind,
  // placement, missing atoms, atom numbers, codes, connectivity. An atom line takes at most eight
  // numbers after the symbol, so nine fail; the codes need at least three, so two fail. In the
  // Z-matrix case atom 3 names atom 2 but no second reference, and the message quotes that line's
  // numbers.
  struct Case {
    std::string text;
    std::string mess;
  } cases[] = {
      {"MOLE 3 water\n", "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found!"},
      {"MOLE 0 w C\n", "Error reading the number of atoms in a molecule: MOLE 0 w C"},
      {"MOLE x w C\n", "Error reading the number of atoms in a molecule: MOLE x w C"},
      {"MOLE 1 w Q\n", "Coordinates Type for Molecule Unknown!"},
      {"MOLEX 1 w C\n\n", "Error reading the position and angles of the molecule: w"},
      {"MOLE 2 w C\nA C 0 0 0\n", "Error reading Molecule information!"},
      {"MOLE 1 w C\nA C VARY\n", "Error reading Molecule information (II)!"},
      {"MOLE 1 w C\nA C 1 2 3 4 5 6 7 8 9\n", "Error reading the atoms in the molecule: w"},
      {"MOLE 1 w C\nA C 1 2 3 vary\n1 2\n", "Error reading the refinement codes of atoms in the molecule: w"},
      {"MOLE 3 w Z\nA C\nB C 1.5\nD C 1.5 109 0 2 0 0\n", "The Z-matrix connectivity is wrong: 1.5 109 0 2 0 0"},
      // More words than ten after the symbol: the numbers are all counted.
      {"MOLE 1 w C\nA C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 VARY\n",
       "Error reading the atoms in the molecule: w"},
  };
  for (const auto& c : cases) {
    const auto lines = lines_of(c.text);
    int n_ini = 1;
    MOLECULE_TYPE m;
    MC::Read_Molecule_FileList(lines, n_ini, static_cast<int>(lines.size()), m);
    EXPECT_TRUE(MC::err_molec) << c.text;
    EXPECT_EQ(MC::err_molec_mess.tstr(), c.mess) << c.text;
  }
  // A count of two thousand million atoms before a single atom line: the
  // arrays grow only with the lines read.
  for (const char* text : {"MOLE 2000000000 w C\n", "MOLE 2000000000 w C\nA C 0 0 0\nB C 1 1 1\n"}) {
    const auto lines = lines_of(text);
    int n_ini = 1;
    MOLECULE_TYPE m;
    MC::Read_Molecule_FileList(lines, n_ini, static_cast<int>(lines.size()), m);
    EXPECT_EQ(MC::err_molec_mess.tstr(), "Error reading Molecule information!");
    // The atom count is cut back to what the arrays hold, so it can still serve as a loop limit
    // after the failure.
    EXPECT_LE(m.N_Atoms, 64);
    EXPECT_EQ(m.Atom_Coord.size(), static_cast<std::size_t>(m.N_Atoms));
    EXPECT_EQ(m.Ref_Atoms.size(), static_cast<std::size_t>(m.N_Atoms));
  }
  // A molecule of more atoms than the first room: every atom kept.
  {
    // 150 is more than the 64 allowed for above, so the arrays have to grow while earlier atoms
    // are kept.
    std::string text = "MOLE 150 big C\n";
    for (int i = 1; i <= 150; ++i) text += "A" + std::to_string(i) + " C " + std::to_string(i) + " 0 0\n";
    const auto lines = lines_of(text);
    int n_ini = 1;
    MOLECULE_TYPE m;
    MC::Read_Molecule_FileList(lines, n_ini, static_cast<int>(lines.size()), m);
    // The reads before this one failed and nothing cleared the flag in between, so the reader
    // itself must reset it on entry.
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    EXPECT_EQ(m.N_Atoms, 150);
    ASSERT_EQ(m.Atom_Coord.size(), 150u);
    EXPECT_EQ(m.Atom_Coord[149][0], 150.0f);
    EXPECT_TRUE(m.Atom_Label[149] == "A150");
  }
  // A valid Z-matrix: atom 2 without references is bonded to atom 1.
  const auto lines = lines_of("MOLE 4 z Z\nA C\nB C 1.5\nD C 1.5 109 0 2 1 0\nE C 1.5 109 60 3 2 1\n");
  int n_ini = 1;
  MOLECULE_TYPE m;
  MC::Read_Molecule_FileList(lines, n_ini, 5, m);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_TRUE(m.Connected);
  EXPECT_EQ(m.Ref_Atoms[1], (Vec3i{1, 0, 0}));
  EXPECT_EQ(m.Ref_Atoms[3], (Vec3i{3, 2, 1}));
  // Long atom lines with a closing VARY are read safely.
  const auto ll = lines_of("MOLE 1 w C\nA C 1 2 3 0 0 0 0.7 1 x x x x x x x x x x x x VARY\n1 2 3\n");
  // The read before moved n_ini to its last line, so it has to be set back to the first.
  n_ini = 1;
  MC::Read_Molecule_FileList(ll, n_ini, 3, m);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_EQ(m.Atom_Biso[0], 0.7f);
  EXPECT_EQ(m.Atom_Coord_Mult[0], (Vec3f{1, 2, 3}));
}

TEST(MolecularReaders, FreeAtoms) {
  std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> atoms(3);
  int n = -1;
  // The title line is skipped and the keyword is found in any mixture of letters. The atoms differ
  // on purpose: one complete, one with too few coordinates, one with codes.
  int u = open_text("title\nAtoms 3 ! three\nNAME56789 Fe1 0.1 0.2 0.3 0.4 0.9\nO1 O 1 2\nO2 O 0.5 0.5 0.5 vary 9 9 9\n"
                    "! codes\n11 21 31 0 0\n");
  MC::Read_Free_Atoms(u, atoms, n);
  brtl::units::close(u);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_EQ(n, 3);
  // The label is cut to six characters, and the digit is dropped from the symbol "Fe1".
  EXPECT_TRUE(atoms[0].Label == "NAME56");
  EXPECT_TRUE(atoms[0].Chem_Symbol == "Fe");
  EXPECT_FLOAT_EQ(atoms[0].Occ, 0.9f);
  // Two numbers do not make a position: none of them is stored, and the atom keeps zero
  // coordinates and full occupation.
  EXPECT_EQ(atoms[1].Coords, (Vec3f{0, 0, 0}));
  EXPECT_EQ(atoms[1].Occ, 1.0f);
  EXPECT_FLOAT_EQ(atoms[2].Coords[2], 0.5f);
  // The codes come from the line after the comment; the three 9s behind "vary" are ignored.
  EXPECT_EQ(atoms[2].Coords_Mul, (Vec3f{11, 21, 31}));

  // A count beyond the caller's array is refused: nothing is written past it.
  std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> two(2);
  u = open_text("ATOM 3\nA C 0 0 0\nB C 0 0 0\nC C 0 0 0\n");
  MC::Read_Free_Atoms(u, two, n);
  brtl::units::close(u);
  EXPECT_TRUE(MC::err_molec);
  // The refusal comes before the first atom is stored, even though two of the three would fit.
  EXPECT_TRUE(two[0].Label == "");

  struct Case {
    std::string text;
    std::string mess;
  } cases[] = {{"nothing\n", "Atoms Information not found in file!"},
               {"ATOM 2 3\n", "Number of Free atoms not found in file!"},
               {"ATOM 3\nA C\nB C\n", "Free atoms Information was incomplete"},
               {"ATOM 1\nA C 0 0 0 VARY\n", "Error reading the refinement codes of free atoms"},
               {"ATOM 1\nA C 0 0 0 VARY\n1 2\n", "Error reading the refinement codes of free atoms"}};
  for (const auto& c : cases) {
    // Room for three atoms, the largest count in the cases, so the size of the array is not what
    // makes them fail.
    std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> a(3);
    u = open_text(c.text);
    MC::Read_Free_Atoms(u, a, n);
    brtl::units::close(u);
    EXPECT_TRUE(MC::err_molec) << c.text;
    EXPECT_EQ(MC::err_molec_mess.tstr(), c.mess) << c.text;
  }
  u = open_text("ATOM 0\n");
  MC::Read_Free_Atoms(u, atoms, n);
  brtl::units::close(u);
  // Zero free atoms is a valid count, whereas a molecule of zero atoms is an error. The flag left
  // by the last failing case is cleared by the reader.
  EXPECT_FALSE(MC::err_molec);
  EXPECT_EQ(n, 0);
}

}  // namespace
