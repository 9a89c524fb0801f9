// Listings of refinable parameters, constraints and restraints, against
// golden texts (tests/data/listing_*.txt), and their edge cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "codes_b_test_util.h"

namespace {

using namespace codestest;
using BRTL_Atom_TypeDef::MAGNETIC_ATOM_LIST_TYPE;

// Checks the listing routines by their text: a test fills the module state and the objects by
// hand, captures what a routine writes to a unit, and compares the lines with a golden text or,
// for edge cases, with line counts and single lines. The state is global, so a test starts with
// reset_state() and only then adds parameters, counts and restraints. param() writes entry k of
// the parameter table and raises Num_Refinable to at least k; the codes in the objects must be set
// separately to the same k.
void param(int k, const char* n, float value, float lo, float hi, float step, int cond, int owner) {
  P::set_refinable_entry(k, value, n, lo, hi, step, cond, owner);
  P::Num_Refinable = std::max(P::Num_Refinable, k);
}

// Compares a listing with its golden text; with BRTL_WRITE_GOLDEN set the
// listing is printed instead, to make the text.
void expect_golden(const std::vector<std::string>& lines, const std::string& file) {
  // Only the presence of the variable counts, not its value. The return comes before the
  // comparison, so a run that prints the text passes whatever the listing says.
  if (std::getenv("BRTL_WRITE_GOLDEN")) {
    for (const auto& l : lines) std::cout << l << "\n";
    return;
  }
  EXPECT_EQ(lines, golden(file));
}

TEST(Listing, AtomListWithConstraintsAndRestraints) {
  reset_state();
  const auto g = space_group("P 1 21/c 1");
  auto atoms = make_atoms({{"Fe1", 0.1f, 0.2f, 0.3f}, {"O1", 0.4f, 0.5f, 0.6f}, {"O2_long_label_20chr", 0, 0, 0}});
  param(1, "X_Fe1", 0.1f, 0.0f, 1.0f, 0.01f, 0, 1);
  param(2, "Occ_O1", 1.0f, 0.5f, 1.0f, 0.1f, 1, 2);
  param(3, "B_shared", 0.5f, 0.0f, 5.0f, 0.1f, 0, 1);
  atoms.Atoms[0].Coords_Code[0] = 1;
  atoms.Atoms[0].Coords_Mul[0] = 1.0f;
  atoms.Atoms[1].Coords_Code[0] = 1;  // follows X_Fe1
  atoms.Atoms[1].Coords_Mul[0] = -1.0f;
  atoms.Atoms[1].Occ_Code = 2;
  atoms.Atoms[1].Occ_Mul = 1.0f;
  for (auto& a : atoms.Atoms) {  // a parameter named after none of its users
    a.Biso_Code = 3;
    a.Biso_Mul = 1.0f;
  }
  atoms.Atoms[2].Aniso_Code[5] = 2;
  atoms.Atoms[2].Aniso_Mul[5] = 123456.0f;  // too wide for its field
  P::Num_Relations = 3;
  // A restraint holds the target, the calculated value, the sigma, the atom numbers from 1 and the
  // symmetry codes of the atoms after the first. There is one code fewer than atoms, so a distance
  // has one, an angle two and a torsion three.
  P::Distance_Restraints = {{2.1f, 0.0f, 0.02f, {1, 2}, {"_2.565"}}, {1.9f, 0.0f, 0.02f, {1, 3}, {""}}};
  P::Num_Distance_Restraints = 2;
  P::Angle_Restraints = {{109.5f, 0.0f, 0.2f, {2, 1, 3}, {"", "_3.555"}}};
  P::Num_Angle_Restraints = 1;
  P::Torsion_Restraints = {{60.0f, 0.0f, 0.5f, {1, 2, 3, 1}, {"_2", "", "_4.456"}}};
  P::Num_Torsion_Restraints = 1;
  expect_golden(captured([&](int u) { P::Write_Refinable_Parameters(atoms, g, u); }), "listing_atoms.txt");
}

TEST(Listing, MolecularCrystal) {
  reset_state();
  MOLECULAR_CRYSTAL_TYPE cr;
  cr.N_Free_Atoms = 1;
  cr.Free_Atoms = make_atoms({{"Cl1", 0.5f, 0.5f, 0.5f}}).Atoms;
  cr.N_Molecules = 2;
  // The second molecule has no atoms but still gets a centre code below, so the listing has to
  // cope with empty atom arrays.
  cr.Molecules = {make_molecule({{"C1", 0, 0, 0}, {"C2", 0, 0, 0}}), make_molecule({})};
  param(1, "Occ_Cl1", 1.0f, 0.0f, 1.0f, 0.1f, 0, 1);
  param(2, "Xc_Mol", 0.1f, 0.0f, 1.0f, 0.01f, 0, -1);
  param(3, "Th_L_", 0.01f, 0.0f, 0.1f, 0.001f, 0, -1);
  param(4, "X_C1", 0.0f, -1.0f, 1.0f, 0.01f, 0, 2);
  cr.Free_Atoms[0].Occ_Code = 1;
  cr.Free_Atoms[0].Occ_Mul = 1.0f;
  cr.Free_Atoms[0].Biso_Code = 1;  // a free-atom constraint
  cr.Free_Atoms[0].Biso_Mul = 0.5f;
  auto& m = cr.Molecules[0];
  m.Atom_Coord_Code[0][0] = 4;
  m.Atom_Coord_Mult[0][0] = 1.0f;
  m.Atom_Coord_Code[1][0] = 4;  // atoms of molecules give no constraint row
  m.Atom_Coord_Mult[1][0] = 1.0f;
  m.Centre_Code[0] = 2;
  m.Centre_Mult[0] = 1.0f;
  cr.Molecules[1].Centre_Code[0] = 2;  // shared between molecules: no row
  cr.Molecules[1].Centre_Mult[0] = 1.0f;
  // All six L terms share parameter 3, and one T term and one S term join it with factors 2 and
  // 0.5, so one number is held by three tensors.
  for (int j = 0; j < 6; ++j) {
    m.L_Code[j] = 3;
    m.L_Mult[j] = 1.0f;
  }
  m.T_Code[0] = 3;
  m.T_Mult[0] = 2.0f;
  m.S_Code[1][0] = 3;
  m.S_Mult[1][0] = 0.5f;
  P::Num_Relations = 4;
  expect_golden(captured([&](int u) { P::Write_Refinable_Parameters_MolCrys(cr, u); }), "listing_molcrys.txt");
}

TEST(Listing, Molecule) {
  reset_state();
  MOLECULE_TYPE m = make_molecule({{"C1", 0, 0, 0}, {"C2", 0, 0, 0}});
  param(1, "Occ_C1", 1.0f, 0.0f, 1.0f, 0.1f, 0, 1);
  param(2, "Theta_Mol", 10.0f, 0.0f, 90.0f, 1.0f, 0, 0);
  param(3, "Th_L_", 0.01f, 0.0f, 0.1f, 0.001f, 0, 0);
  m.Atom_Occ_Code = {1, 1};
  m.Atom_Occ_Mult = {1.0f, 1.0f};
  m.Atom_Biso_Code[1] = 1;
  m.Atom_Biso_Mult[1] = 2.0f;
  // The second angle shares parameter 2 with the opposite sign; the third has code 0, so it is not
  // refined.
  m.Orient_Code = {2, 2, 0};
  m.Orient_Mult = {1.0f, -1.0f, 0.0f};
  for (int j = 0; j < 6; ++j) {
    m.L_Code[j] = 3;
    m.L_Mult[j] = 1.0f;
  }
  m.S_Code[2][2] = 3;
  m.S_Mult[2][2] = 1.0f;
  P::Num_Relations = 5;
  expect_golden(captured([&](int u) { P::Write_Refinable_Parameters_Molecule(m, u); }), "listing_molecule.txt");
}

TEST(Listing, Magnetic) {
  reset_state();
  MAGNETIC_ATOM_LIST_TYPE mag;
  mag.Natoms = 2;
  mag.Atom.resize(2);
  mag.Atom[0].Lab = "Fe1";
  mag.Atom[0].Num_Kvectors = 1;
  mag.Atom[1].Lab = "Fe2";
  mag.Atom[1].Num_Kvectors = 2;
  param(1, "Rx_Fe1", 2.5f, 0.0f, 5.0f, 0.1f, 0, 1);
  param(2, "MagPh_Fe1", 0.25f, 0.0f, 1.0f, 0.01f, 0, 1);
  param(3, "C3_Fe2", 0.5f, -1.0f, 1.0f, 0.1f, 0, 2);
  param(4, "Dom_1a", 0.5f, 0.0f, 1.0f, 0.1f, 0, 1);
  mag.Atom[0].Moment_Real_Code[0][0] = 1;
  mag.Atom[0].Moment_Real_Mult[0][0] = 1.0f;
  mag.Atom[0].Moment_Imag_Code[0][2] = 1;
  mag.Atom[0].Moment_Imag_Mult[0][2] = -1.0f;
  mag.Atom[0].Phase_Code[0] = 2;
  mag.Atom[0].Phase_Mult[0] = 1.0f;
  mag.Atom[0].Coeff_Code[0][0] = 3;  // column 1 of Fe1
  mag.Atom[0].Coeff_Mult[0][0] = 1.0f;
  mag.Atom[1].Coeff_Code[0][2] = 1;  // column 1 of Fe2: not its own
  mag.Atom[1].Coeff_Code[1][2] = 3;
  mag.Atom[1].Coeff_Mult[1][2] = 1.0f;
  mag.Atom[1].Moment_Real_Code[1][1] = 1;
  mag.Atom[1].Moment_Real_Mult[1][1] = 1.0f;
  P::MAGNETIC_DOMAINS_TYPE dom;
  dom.Num_Domains = 2;
  dom.Domain_Label[0] = {"Dom_1a", "Dom_1b"};
  dom.Domain_Label[1] = {"Dom_2a", "Dom_2b"};
  dom.Population_Code[0] = {4, 4};  // the second part only under chirality
  dom.Population_Mult[0] = {1.0f, -1.0f};
  dom.Population_Code[1] = {0, 4};
  P::Num_Relations = 2;  // no constraints table in this listing
  P::MAGNETIC_MODEL_TYPE model;
  model.Frame = "Spherical_Frame";
  // Both captures use unit 41 and so the same file, opened with Replace; the first text is already
  // in l before the second run overwrites it. Joining the two lets one golden text cover both
  // settings of Chirality and Frame.
  std::vector<std::string> l = captured([&](int u) { P::Write_Refinable_Parameters_Magnetic(mag, &dom, model, u); });
  dom.Chirality = true;
  model.Frame = "spherical_frame";  // crystal frame
  for (const auto& x : captured([&](int u) { P::Write_Refinable_Parameters_Magnetic(mag, &dom, model, u); }))
    l.push_back(x);
  expect_golden(l, "listing_magnetic.txt");
}

TEST(Listing, NonAtomicAndSummary) {
  reset_state();
  auto list = make_list({{"Scalef_01", 1.0f}, {"Qdamp_01", 0.1f}, {"Cell_a_01", 5.0f}});
  param(1, "Scalef_01", 1.0f, 0.5f, 1.5f, 0.01f, 0, 1);
  // Qdamp_01 gets no code, so parameter number and list position differ from here on: Cell_a_01 is
  // parameter 2 but entry 3, which is its owner number.
  param(2, "Cell_a_01", 5.0f, 4.0f, 6.0f, 0.001f, 1, 3);
  list.Par[0].Code = 1;
  list.Par[0].Multiplier = 1.0f;
  list.Par[2].Code = 2;
  list.Par[2].Multiplier = 1.0f;
  std::vector<std::string> l = captured([&](int u) { P::Write_NonAtomic_Parameters(list, u); });
  for (const auto& x : captured([&](int u) { P::Write_Refinable_Summary(u); })) l.push_back(x);
  expect_golden(l, "listing_nonatomic.txt");
}

TEST(Listing, RestraintsReport) {
  reset_state();
  auto atoms = make_atoms({{"O1", 0, 0, 0}, {"O2", 0, 0, 0}, {"Si1_very_long_label", 0, 0, 0}});
  // Difference over sigma is 0.10 / 0.05 = 2 for the first entry and -0.01 / 0.01 = -1 for the
  // second. The third target needs 13 characters with five decimals, one more than the
  // 12-character number columns expected in the next test, so it exercises a value too wide for
  // its field.
  P::Distance_Restraints = {{2.10f, 2.00f, 0.05f, {1, 2}, {"_2.565"}}, {1.6f, 1.61f, 0.01f, {3, 1}, {""}},
                            {1.0e6f, 0.0f, 1.0f, {1, 3}, {"_12.455"}}};
  P::Num_Distance_Restraints = 3;
  P::Torsion_Restraints = {{60.0f, 58.0f, 2.0f, {1, 2, 3, 1}, {"_2", "", "_4.456"}}};
  P::Num_Torsion_Restraints = 1;
  expect_golden(captured([&](int u) { P::Write_Restraints_Report(atoms, u); }), "listing_restraints.txt");
}

TEST(Listing, RestraintOutsideTheAtomListOrTheGroup) {
  reset_state();
  const auto g = space_group("P 1");
  auto atoms = make_atoms({{"O1", 0, 0, 0}});
  P::Distance_Restraints = {{2.0f, 0.0f, 0.02f, {1, 9}, {"_9.555"}}};
  P::Num_Distance_Restraints = 1;
  const auto l = captured([&](int u) {
    P::Write_Refinable_Parameters(atoms, g, u);
    P::Write_Restraints_Report(atoms, u);
  });
  // Both routines write into one capture, so the indices below run through the two listings
  // together; the assertion stops the test before a shorter vector is read at 5 or 12. The rows
  // appear with Num_Refinable at 0, so restraints are listed without any parameter.
  ASSERT_EQ(l.size(), 15u);
  // No label for an atom the list does not have; the code as written for an
  // operator the group does not have.
  EXPECT_EQ(l[5], "      1     2.0000     0.020     O1       : _9.555");
  // The last column is the difference over sigma: (2.0 - 0.0) / 0.02 = 100.
  EXPECT_EQ(l[12], "     1    O1            _9.555             2.00000     0.00000     0.02000   100.00000");
}

TEST(Listing, NothingOrHeadingsAlone) {
  reset_state();
  const auto g = space_group("P 1");
  ATOM_LIST_TYPE atoms;
  MOLECULE_TYPE m = make_molecule({});
  MOLECULAR_CRYSTAL_TYPE cr;
  MAGNETIC_ATOM_LIST_TYPE mag;
  P::MAGNETIC_MODEL_TYPE model;
  auto list = make_list({{"Scalef_01", 1.0f}});
  // The entry holds a code while Num_Refinable is 0, so the empty output below shows that the
  // parameter count decides, not the codes.
  list.Par[0].Code = 1;
  // No parameters and no relations: nothing at all.
  EXPECT_TRUE(captured([&](int u) {
                P::Write_Refinable_Parameters(atoms, g, u);
                P::Write_Refinable_Parameters_MolCrys(cr, u);
                P::Write_Refinable_Parameters_Molecule(m, u);
                P::Write_Refinable_Parameters_Magnetic(mag, nullptr, model, u);
                P::Write_NonAtomic_Parameters(list, u);
                P::Write_Refinable_Summary(u);
                P::Write_Restraints_Report(atoms, u);
              }).empty());
  // Relations without parameters: the five heading lines of the constraints.
  P::Num_Relations = 2;
  const auto l = captured([&](int u) { P::Write_Refinable_Parameters_Molecule(m, u); });
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[1], " => Constraints relations:     2");
  // Parameters, an empty list: the headings with the count 0.
  P::Num_Relations = 0;
  // Raises Num_Refinable to 1, which also serves the molecule listing further down; with
  // Num_Relations back at 0, no constraint headings enter the line counts.
  param(1, "Scalef_01", 1.0f, 0, 0, 0, 0, 1);
  NONATOMIC_PAR_LIST_TYPE none;
  const auto n = captured([&](int u) { P::Write_NonAtomic_Parameters(none, u); });
  ASSERT_EQ(n.size(), 5u);
  EXPECT_EQ(n[1], " => Non-atomic refinable Parameters:     0");
  // A molecule without atoms: heading, the blank line, no rows.
  const auto e = captured([&](int u) { P::Write_Refinable_Parameters_Molecule(m, u); });
  EXPECT_EQ(e.size(), 7u);
  EXPECT_EQ(e.back(), " ");
}

}  // namespace
