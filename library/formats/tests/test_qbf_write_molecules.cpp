// QBF writers of molecular crystals, read back by the QBF readers.
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_IO_Formats.h"
#include "brtl_units.h"

namespace {

namespace MC = BRTL_Molecular_Crystals;
namespace F = BRTL_IO_Formats;

// Runs a writer on a unit connected to out.qbf and returns the lines. The unit is closed before
// the file is read, so that buffered text is in it. Each call replaces the file, so compare the
// returned lines, not the file of an earlier call.
std::vector<std::string> written(const std::function<void(int)>& f, int unit = 33) {
  EXPECT_EQ(brtl::units::open(unit, "out.qbf", {brtl::units::Status::Replace}), 0);
  f(unit);
  brtl::units::close(unit);
  std::ifstream in("out.qbf");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A crystal with one free atom and two molecules that differ in coordinate, angle and thermal
// type. The Init calls size the arrays and must come before any element is set.
MC::MOLECULAR_CRYSTAL_TYPE sample() {
  MC::MOLECULAR_CRYSTAL_TYPE mc;
  MC::Init_Molecular_Crystal(mc, 1, 2);
  BRTL_Crystal_Metrics::set_crystal_cell({7.1f, 8.2f, 9.3f}, {90, 101.5f, 90}, mc.Cell);
  mc.Free_Atoms[0].Label = "Na1";
  mc.Free_Atoms[0].Chem_Symbol = "Na";
  mc.Free_Atoms[0].Coords = {0.1f, 0.2f, 0.3f};
  mc.Free_Atoms[0].Occ = 1.0f;
  mc.Free_Atoms[0].Biso = 0.8f;
  MC::MOLECULE_TYPE& a = mc.Molecules[0];
  MC::Init_Molecule(a, 3);
  // The blank in the name makes the quotes of the MOLEX line matter: without them the name would
  // split into two words.
  a.Molecule_Name = "water one";
  a.Coordinates_Type = "C";
  a.Angles_Type = "E";
  a.Thermal_Type = "TLS";
  a.Centre = {0.25f, 0.5f, 0.75f};
  a.Centre_Mult = {11, 21, 31};
  a.Orient = {10, 20, 30};
  a.T_Tensor = {0.01f, 0.02f, 0.03f, 0, 0, 0};
  // Six different values, so that a changed order of the terms fails; the single off-diagonal term
  // of S does the same for swapped rows and columns.
  a.L_Tensor = {1, 2, 3, 4, 5, 6};
  a.S_Tensor[1][0] = 0.5f;
  const char* lab[3] = {"O1", "H1", "H2"};
  const char* sym[3] = {"O", "H", "H"};
  const brtl::Vec3f x[3] = {{0, 0, 0}, {0.96f, 0, 0}, {-0.24f, 0.93f, 0}};
  for (int i = 0; i < 3; ++i) {
    a.Atom_Label[i] = lab[i];
    a.Atom_Symbol[i] = sym[i];
    a.Atom_Coord[i] = x[i];
    a.Atom_Biso[i] = 1.25f;
    a.Atom_Occ[i] = 1.0f;
  }
  a.Ref_Atoms[1] = {1, 0, 0};
  MC::MOLECULE_TYPE& b = mc.Molecules[1];
  MC::Init_Molecule(b, 1);
  b.Molecule_Name = "ion";
  b.Coordinates_Type = "F";
  b.Angles_Type = "P";
  b.Atom_Label[0] = "Cl1";
  b.Atom_Symbol[0] = "CL";
  b.Atom_Coord[0] = {0.5f, 0.5f, 0.5f};
  b.Atom_Biso[0] = 2;
  b.Atom_Occ[0] = 0.5f;
  return mc;
}

TEST(QbfWriteMolecules, RoundTrip) {
  const auto mc = sample();
  const auto lines = written([&](int u) { F::Write_QBF_Molecular_Crystal(u, mc, "two molecules"); });
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0], "TITLE two molecules");
  EXPECT_EQ(lines[1], "!  Automatically generated QBF file (Write_QBF)");
  // The first MOLEX line belongs to the first molecule; its fields are the atom count, the quoted
  // name and the coordinate type.
  const auto mole = std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return s.rfind("MOLEX", 0) == 0; });
  ASSERT_NE(mole, lines.end());
  EXPECT_EQ(*mole, "MOLEX    3  \"water one\"  C");

  F::init_err_form();
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_Atom_TypeDef::Allocate_Atom_List(1, atoms);
  F::Read_QBF_Atoms(lines, 1, static_cast<int>(lines.size()), atoms);
  ASSERT_FALSE(F::err_form) << F::err_form_mess.tstr();
  // The reader gets the whole file, yet the four atoms of the molecules must not be counted as
  // free atoms.
  ASSERT_EQ(atoms.Atom_Count, 1);
  EXPECT_TRUE(atoms.Atoms[0].Label == "Na1");

  MC::MOLECULAR_CRYSTAL_TYPE back;
  back.Cell = mc.Cell;
  F::Read_QBF_Molecules(lines, static_cast<int>(lines.size()), back);
  ASSERT_FALSE(F::err_form) << F::err_form_mess.tstr();
  ASSERT_EQ(back.N_Molecules, 2);
  for (int j = 0; j < 2; ++j) {
    const auto &w = mc.Molecules[j], &r = back.Molecules[j];
    SCOPED_TRACE(w.Molecule_Name.tstr());
    EXPECT_TRUE(r.Molecule_Name == w.Molecule_Name);
    EXPECT_TRUE(r.Coordinates_Type == w.Coordinates_Type);
    EXPECT_TRUE(r.Angles_Type == w.Angles_Type);
    // An empty thermal type, as the second molecule may have, comes back as "-".
    EXPECT_TRUE(r.Thermal_Type == (w.Thermal_Type == "" ? "-" : w.Thermal_Type.tstr()));
    EXPECT_EQ(r.Centre, w.Centre);
    EXPECT_EQ(r.Centre_Mult, w.Centre_Mult);
    EXPECT_EQ(r.Orient, w.Orient);
    EXPECT_EQ(r.L_Tensor, w.L_Tensor);
    EXPECT_EQ(r.S_Tensor, w.S_Tensor);
    // Stops here on a mismatch, since the loop below indexes the arrays of both molecules by this
    // count.
    ASSERT_EQ(r.N_Atoms, w.N_Atoms);
    for (int i = 0; i < w.N_Atoms; ++i) {
      EXPECT_TRUE(r.Atom_Label[i] == w.Atom_Label[i]);
      EXPECT_TRUE(r.Atom_Symbol[i] == w.Atom_Symbol[i]);
      // Coordinates are written as rounded decimals, so they may differ by half a unit of the
      // fifth decimal. Biso and occupancy are compared exactly, which works because 1.25, 2, 1 and
      // 0.5 have exact binary forms.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.Atom_Coord[i][k], w.Atom_Coord[i][k], 5e-6f);
      EXPECT_EQ(r.Ref_Atoms[i], w.Ref_Atoms[i]);
      EXPECT_EQ(r.Atom_Biso[i], w.Atom_Biso[i]);
      EXPECT_EQ(r.Atom_Occ[i], w.Atom_Occ[i]);
    }
  }
}

// With nothing to write, the free-atom writer still leaves one remark line, while the molecule
// writer leaves an empty file.
TEST(QbfWriteMolecules, FreeAtomsAndEmptyCrystal) {
  MC::MOLECULAR_CRYSTAL_TYPE empty;
  EXPECT_EQ(written([&](int u) { F::Write_QBF_Free_Atoms(empty, u); }),
            (std::vector<std::string>{"!  No atoms ..."}));
  EXPECT_TRUE(written([&](int u) { F::Write_QBF_Atoms_Molecules(empty, u); }).empty());
  const auto mc = sample();
  const auto l = written([&](int u) { F::Write_QBF_Free_Atoms(mc, u); });
  ASSERT_EQ(l.size(), 2u);
  // The three-character label sits in the minimum column for four, so it ends at column 12.
  EXPECT_EQ(l[1].substr(0, 14), "Atom     Na1  ");
}

}  // namespace
