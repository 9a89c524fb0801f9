// Listings of free atoms, molecules and molecular crystals.
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_Molecular_Crystals.h"
#include "brtl_units.h"
#include "molec_test_util.h"

namespace {

using namespace molectest;
using MC::MOLECULE_TYPE;

// Compares printed listings line by line with fixed text, since column positions and widths are
// part of what is checked. Each test hands captured a function that prints to a unit; captured
// opens that unit on a fresh file, runs the function, closes the unit and returns the file as
// lines. The unit must be closed before the file is read back, so that all output has reached it.
// Lines at a fixed place are checked by index, and those that move with the content are searched
// by their first words.
template <class F>
std::vector<std::string> captured(F f, int unit = 31) {
  // The unit number is part of the name, so captures on different units do not overwrite each
  // other.
  const std::string name = "captured_" + std::to_string(unit) + ".txt";
  EXPECT_EQ(brtl::units::open(unit, name, {brtl::units::Status::Replace}), 0);
  f(unit);
  brtl::units::close(unit);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(MolecularListing, FreeAtomsAndCountCheck) {
  std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> atoms(2);
  atoms[0].Label = "ABCDEFGHIJKLMNOP";
  atoms[0].Chem_Symbol = "Fe";
  atoms[0].Coords = {0.125f, -0.5f, 1.0f};
  atoms[0].Occ = 1.0f;
  atoms[0].Biso = 0.35f;
  atoms[1].Label = "O1";
  // A count beyond the array lists only the atoms it holds.
  const auto l = captured([&](int u) { MC::Print_Free_Atoms(atoms, 5, u); });
  // Five heading lines and the two atoms that exist; the heading still shows the count asked for,
  // 5.
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0], " ");
  EXPECT_EQ(l[1], " => Number of Free Atoms:    5");
  EXPECT_EQ(l[3], "     Atom      Chem        x/a        y/b        z/c       Occ     Biso");
  EXPECT_EQ(l[4], "    " + std::string(68, '='));
  // The label starts in column 5 and the symbol is written in columns 16 and 17, over whatever is
  // there. A label of 16 characters thus loses its 12th and 13th, "LM", to "Fe".
  EXPECT_EQ(l[5], "    ABCDEFGHIJKFeNOP     0.1250    -0.5000     1.0000     1.0000     0.3500");
  // A count of zero still prints the five heading lines.
  EXPECT_EQ(captured([&](int u) { MC::Print_Free_Atoms(atoms, 0, u); }).size(), 5u);
}

TEST(MolecularListing, MoleculeInCrystalAndNot) {
  // The x values 1, 3 and 8 are chosen so that the mean tells which atoms were counted.
  MOLECULE_TYPE m = make("trio", {"C", "C", "ZE"}, {{1, 0, 0}, {3, 0, 0}, {8, 0, 0}});
  m.In_Crystal = true;
  // Only a capital E names Euler angles: the small one is listed as polar below.
  m.Angles_Type = "e";
  // The blank before the letter does not matter, the L-tensor is still listed.
  m.Thermal_Type = " L";
  m.Centre = {0.5f, 0.25f, 0};
  m.Atom_Coord_Mult[1] = {0, 0.0001f, 0};
  m.Euler_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  auto l = captured([&](int u) { MC::Print_Molecule(m, u); });
  ASSERT_GE(l.size(), 16u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[2], " =>  MOLECULE of name :  trio");
  EXPECT_EQ(l[3], "            Type of Molecular description: CARTESIAN COORDINATES");
  EXPECT_EQ(l[4], "                          Number of atoms:   3");
  EXPECT_EQ(l[5], "         Fractional coordinates of centre:     0.50000    0.25000    0.00000");
  EXPECT_EQ(l[7].substr(0, 43), "   Orientation POLAR angles (PHI,THE,CHI): ");
  EXPECT_EQ(l[9].substr(0, 43), "       L-tensor (L11,L22,L33,L12,L13,L23): ");
  EXPECT_EQ(l[11], std::string(28, ' ') +
                       "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ");
  // Two columns of 12 characters, Biso and Occ, make the difference to the 102 of the molecule
  // outside a crystal.
  EXPECT_EQ(l[12].size(), 126u);
  EXPECT_EQ(l[12].substr(28, 26), "C1                    C   ");
  // Atom 2 has a multiplier: its second line follows.
  EXPECT_EQ(l[14], std::string(40, ' ') + "     0.00000     0.00010     0.00000" + std::string(12, ' ') +
                       "     0.00000     0.00000");
  // Searched by prefix because its place shifts with the number of multiplier lines above it.
  const auto centre = std::find_if(l.begin(), l.end(), [](const std::string& s) {
    return s.rfind("  => Geometrical centre", 0) == 0;
  });
  ASSERT_NE(centre, l.end());
  // The ZE atom is left out of the mean: (1 + 3) / 2 = 2.
  EXPECT_EQ(*centre, "  => Geometrical centre of molecule ( trio ):   2.00000   0.00000   0.00000");
  // The listing ends with the third row of the orientation matrix.
  EXPECT_EQ(l.back(), std::string(28, ' ') + "   0.00000   0.00000   1.00000");

  m.In_Crystal = false;
  m.Coordinates_Type = "q";
  l = captured([&](int u) { MC::Print_Molecule(m, u); });
  EXPECT_EQ(l[3], "            Type of Molecular description: UNKNOWN ");
  // The placement lines are gone, so the atom heading moves up from index 11 to 5, and an unknown
  // kind gets neutral column names.
  EXPECT_EQ(l[5], std::string(28, ' ') + "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3 ");
  EXPECT_EQ(l[6].size(), 102u);
  // No centre is given for coordinates of unknown kind.
  for (const auto& s : l) EXPECT_EQ(s.find("Geometrical"), std::string::npos);
  m.Coordinates_Type = "c";
  l = captured([&](int u) { MC::Print_Molecule(m, u); });
  const auto c2 = std::find_if(l.begin(), l.end(), [](const std::string& s) {
    return s.rfind("  => Geometrical centre", 0) == 0;
  });
  ASSERT_NE(c2, l.end());
  // Now all three atoms count: (1 + 3 + 8) / 3 = 4.
  EXPECT_EQ(*c2, "  => Geometrical centre of molecule ( trio ):   4.00000   0.00000   0.00000");
}

TEST(MolecularListing, CrystalWithNothing) {
  MC::MOLECULAR_CRYSTAL_TYPE mc;
  mc.Cell = mono_cell();
  const auto l = captured([&](int u) { MC::Print_Molecular_Crystal(mc, u); });
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[2], "      Molecular Crystal Information  ");
  EXPECT_EQ(l.back(), " ");
  // The crystal listing drops the free-atom section altogether when there are none, unlike
  // Print_Free_Atoms called with a count of zero.
  for (const auto& s : l) EXPECT_EQ(s.find("Free Atoms"), std::string::npos);
}

}  // namespace
