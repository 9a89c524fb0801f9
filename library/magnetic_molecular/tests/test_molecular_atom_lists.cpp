// Molecules as atom lists, chemical formulas and single-atom Z-matrix placement.
#include <gtest/gtest.h>

#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "molec_test_util.h"

namespace {

using namespace molectest;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using MC::MOLECULE_TYPE;
namespace CT = BRTL_Scattering_Chemical_Tables;

// Checks three things on small hand-made molecules: chemical formulas, the placement of one atom
// from distance, angle and torsion, and the flattening of molecules and crystals into atom lists.
// The formula tests turn on the element table, a global that the routines may load for themselves,
// so its presence is checked around the calls. The list tests turn on the shared err_molec flag,
// cleared with init_err_molec where a new outcome is to be read. Expected values are worked by
// hand or taken from the helper molecules.
TEST(MolecularFormula, OrderCountsWeightAndElementTable) {
  MOLECULE_TYPE m = make("ethanol", {"C1", "C", "O", "H", "h", "H", "H", "H", "H"},
                         std::vector<Vec3f>(9, Vec3f{0, 0, 0}));
  // The '#' filler shows that the routine blanks the rest of the string: 6 characters of formula
  // and 14 blanks make the 20.
  std::string formula(20, '#');
  float w = -1;
  // Starts without the table, so the routine has to provide its own and take it away again.
  CT::Remove_Chemical_Table();
  MC::Get_Formula_Molecule(m, formula, &w);
  // "h" counts as hydrogen and "C1" as carbon, hence 6 H and 2 C. The order is not that of the
  // atoms, which start with carbon.
  EXPECT_EQ(formula, "H6C2O1" + std::string(14, ' '));
  EXPECT_NEAR(w, 6 * 1.008f + 2 * 12.011f + 15.999f, 0.05f);
  EXPECT_TRUE(CT::Chemical_Table.empty());  // absent before, absent after

  // A table the caller loaded stays loaded, by every formula routine.
  CT::Set_Chemical_Table();
  MC::Get_Formula_Molecule(m, formula);
  EXPECT_FALSE(CT::Chemical_Table.empty());
  MC::MOLECULAR_CRYSTAL_TYPE mc;
  MC::Init_Molecular_Crystal(mc, 1, 1);
  mc.Free_Atoms[0].Chem_Symbol = "Fe";
  mc.Molecules[0] = m;
  std::string f2(30, ' ');
  MC::Get_Formula_Molecular_Crystal(mc, f2, &w);
  // "C1" of the molecule matches no element here.
  EXPECT_EQ(f2.substr(0, 10), "H6C1O1Fe1 ");
  EXPECT_FALSE(CT::Chemical_Table.empty());
  ATOM_LIST_TYPE list;
  // The route through the list counts "C1" as carbon again, so C2 returns where the crystal
  // formula gave C1.
  MC::Molecule_to_Atom_List(m, list, "C");
  MC::Get_Formula_Atom_List(list, f2);
  EXPECT_EQ(f2.substr(0, 7), "H6C2O1 ");
  EXPECT_FALSE(CT::Chemical_Table.empty());
  // A short formula gets its first characters; an empty list a zero weight.
  std::string shortf(4, ' ');
  MC::Get_Formula_Molecule(m, shortf);
  EXPECT_EQ(shortf, "H6C2");
  MOLECULE_TYPE empty;
  // A value other than zero, so that the check below proves the weight is written even for no
  // atoms.
  w = 5;
  MC::Get_Formula_Molecule(empty, shortf, &w);
  EXPECT_EQ(shortf, "    ");
  EXPECT_EQ(w, 0.0f);
  // The table is global: leaving it loaded would change the starting state of later tests.
  CT::Remove_Chemical_Table();
}

TEST(MolecularAtoms, SingleAtomZmatrix) {
  // The atom is bonded to the origin with its angle taken to (1,0,0) and its torsion to (1,1,0).
  // The angle of 90 puts it in the plane x = 0; torsion 0 then points to the side of (1,1,0),
  // which is +y, and torsion 90 to +z.
  struct Case {
    float t;
    Vec3f want;
  } cases[] = {{0, {0, 1.5f, 0}}, {180, {0, -1.5f, 0}}, {90, {0, 0, 1.5f}}, {-90, {0, 0, -1.5f}}};
  for (const auto& c : cases) {
    Vec3f x{}, z{};
    MC::Zmatrix_Atom_to_Cartesian({1.5f, 90, c.t}, x, {0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], c.want[k], 1e-5f) << c.t;
    MC::Cartesian_Atom_to_Zmatrix(z, x, {0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    EXPECT_NEAR(z[0], 1.5f, 1e-5f);
    EXPECT_NEAR(z[1], 90, 1e-3f);
    // The sign of the torsion has to survive: 90 and -90 differ only in the side of the xy plane.
    EXPECT_NEAR(z[2], c.t, 1e-3f);
  }
  // The chain's torsions measured atom by atom.
  const MOLECULE_TYPE ch = chain();
  const auto& x = ch.Atom_Coord;
  Vec3f z{};
  // The references run backwards along the chain: bond to x[3], angle at it to x[2], torsion to
  // x[1].
  MC::Cartesian_Atom_to_Zmatrix(z, x[4], x[3], x[2], x[1]);
  EXPECT_NEAR(z[2], -75.0f, 2e-3f);
  MC::Cartesian_Atom_to_Zmatrix(z, x[5], x[4], x[3], x[2]);
  EXPECT_EQ(z[2], 180.0f);
  Vec3f back{};
  MC::Zmatrix_Atom_to_Cartesian(z, back, x[4], x[3], x[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], x[5][k], 2e-4f);
}

TEST(MolecularAtoms, MoleculeToAtomList) {
  const auto cell = mono_cell();
  MOLECULE_TYPE f = make("f", {"FE3+", "O", "O"}, {{0.1f, 0.2f, 0.3f}, {0.2f, 0.2f, 0.3f}, {0.1f, 0.3f, 0.3f}}, "F");
  f.Atom_Z = {26, 8, 8};
  f.Atom_Occ_Mult[1] = 21.0f;
  ATOM_LIST_TYPE list;
  MC::init_err_molec();
  // Without a target kind the coordinates are taken over as they stand, which is why they compare
  // exactly below.
  MC::Molecule_to_Atom_List(f, list);
  ASSERT_FALSE(MC::err_molec);
  ASSERT_EQ(list.Atom_Count, 3);
  const auto& a = list.Atoms[0];
  // The element is cut out of the scattering symbol: "FE3+" gives "Fe", while the full text is
  // kept beside it.
  EXPECT_TRUE(a.Chem_Symbol == "Fe");
  EXPECT_TRUE(a.Scat_Symbol == "FE3+");
  EXPECT_EQ(a.Site_Mult, 1);
  EXPECT_EQ(a.Atomic_Number, 26);
  EXPECT_TRUE(a.Is_Active);
  EXPECT_TRUE(a.Aniso_Kind == "none" && a.Thermal_Kind == "isotr");
  EXPECT_EQ(a.Coords, f.Atom_Coord[0]);
  EXPECT_EQ(list.Atoms[1].Occ_Mul, 21.0f);

  // Fractional to Cartesian needs the cell. The failure also empties the list, which held three
  // atoms from the call before.
  MC::Molecule_to_Atom_List(f, list, "C");
  EXPECT_TRUE(MC::err_molec);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "You need the Cell_Type on this routine");
  EXPECT_EQ(list.Atom_Count, 0);
  MC::init_err_molec();
  MC::Molecule_to_Atom_List(f, list, " c");  // small letters name no kind
  ASSERT_FALSE(MC::err_molec);
  EXPECT_EQ(list.Atoms[2].Coords, f.Atom_Coord[2]);
  // Blanks before the letter are skipped, so this does ask for spherical coordinates.
  MC::Molecule_to_Atom_List(f, list, "  S", &cell);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_EQ(list.Atoms[0].Coords[0], 0.0f);  // atom 1 is the origin of the own frame
  EXPECT_TRUE(f.Coordinates_Type == "F");   // the molecule is not changed
  MOLECULE_TYPE empty;
  // With no atoms there is nothing to convert, and the absent cell is no error.
  MC::Molecule_to_Atom_List(empty, list, "C");
  EXPECT_FALSE(MC::err_molec);
  EXPECT_EQ(list.Atom_Count, 0);
  // A Cartesian molecule not placed in a crystal cannot become fractional.
  MC::Molecule_to_Atom_List(sulphate(), list, "F", &cell);
  EXPECT_TRUE(MC::err_molec);
  EXPECT_EQ(list.Atom_Count, 0);
  MC::init_err_molec();
}

TEST(MolecularAtoms, CrystalToAtomList) {
  MC::MOLECULAR_CRYSTAL_TYPE mc;
  MC::Init_Molecular_Crystal(mc, 2, 2);
  mc.Cell = mono_cell();
  mc.Free_Atoms[0].Label = "Na1";
  mc.Free_Atoms[1].Label = "Cl1";
  mc.Molecules[0] = make("w", {"O", "H", "H"}, {{0, 0, 0}, {0.96f, 0, 0}, {-0.24f, 0.93f, 0}});
  mc.Molecules[1] = sulphate();
  for (auto& m : mc.Molecules) {
    // Being placed is what lets a Cartesian molecule become fractional; the centre is given in
    // fractions of the cell.
    m.In_Crystal = true;
    m.Centre = {0.5f, 0.5f, 0.5f};
    m.Angles_Type = "P";
  }
  ATOM_LIST_TYPE list;
  MC::init_err_molec();
  MC::Molecular_Crystal_to_Atom_List(mc, list);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  // Free atoms come first, then the molecules in order: 2 + 3 + 5 = 10. The water starts at index
  // 2 and the sulphate at index 5.
  ASSERT_EQ(list.Atom_Count, 10);
  EXPECT_TRUE(list.Atoms[1].Label == "Cl1");
  EXPECT_TRUE(list.Atoms[2].Label == "O1");
  EXPECT_TRUE(list.Atoms[5].Label == "S1");
  EXPECT_NEAR(list.Atoms[5].Coords[0], 0.5f, 1e-6f);
  // A molecule not in the crystal adds no atoms, which leaves 2 + 3 = 5.
  mc.Molecules[1].In_Crystal = false;
  MC::Molecular_Crystal_to_Atom_List(mc, list);
  EXPECT_EQ(list.Atom_Count, 5);
}

}  // namespace
