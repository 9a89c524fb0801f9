// The refined state back into atoms, magnetic atoms, molecules and
// non-atomic lists, and the clearing of all codes.
#include <gtest/gtest.h>

#include "codes_b_test_util.h"

namespace {

using namespace codestest;
using BRTL_Atom_TypeDef::MAGNETIC_ATOM_LIST_TYPE;

// Six parameters: value k/8, shift k/100, sigma k/1000 (k = 1..6).
void six_parameters() {
  // Codes count from 1 and the arrays from 0, so code k reads index k - 1. With six parameters a
  // code of 7 or more is out of range, which later tests use. Values, shifts and sigmas differ in
  // size, so a result shows which array it came from.
  reset_state(10);
  P::Num_Refinable = 6;
  for (int k = 1; k <= 6; ++k) {
    P::Refinable_Values[k - 1] = k / 8.0f;
    P::Refinable_Shifts[k - 1] = k / 100.0f;
    P::Refinable_Sigmas[k - 1] = k / 1000.0f;
  }
}

TEST(UpdateModel, AtomsByModeWithDeviations) {
  six_parameters();
  auto atoms = make_atoms({{"Fe1", 0.1f, 0.2f, 0.3f}, {"O1", 0.4f, 0.5f, 0.6f}});
  auto& fe = atoms.Atoms[0];
  auto& o = atoms.Atoms[1];
  // Code 3 reads the third parameter: value 3/8 = 0.375 and sigma 0.003.
  fe.Coords_Code = {3, 0, 0};
  fe.Coords_Mul = {1.0f, 0.0f, 0.0f};
  fe.Occ_Code = 5;
  fe.Occ_Mul = 1.0f;
  // Both occupancies share parameter 5 (0.625) with multipliers 1 and -1, so one refined number
  // drives them in opposite directions.
  o.Occ_Code = 5;
  o.Occ_Mul = -1.0f;
  o.Aniso_Code[5] = 6;
  // Half of parameter 6: 0.5 * 0.75 = 0.375, with the deviation 0.5 * 0.006 = 0.003.
  o.Aniso_Mul[5] = 0.5f;

  // "v" replaces each coded quantity by multiplier times value, so calling it twice gives the same
  // result, unlike the shift mode below.
  P::Update_Model_From_State(atoms, "v");
  ASSERT_FALSE(P::err_codes);
  EXPECT_FLOAT_EQ(fe.Coords[0], 0.375f);
  EXPECT_FLOAT_EQ(fe.Coords_Std[0], 0.003f);
  EXPECT_FLOAT_EQ(fe.Coords[1], 0.2f);  // fixed
  EXPECT_FLOAT_EQ(fe.Occ, 0.625f);
  EXPECT_FLOAT_EQ(o.Occ, -0.625f);
  EXPECT_FLOAT_EQ(fe.Occ_Std, 0.005f);
  EXPECT_FLOAT_EQ(o.Occ_Std, -0.005f);  // the multiplier keeps its sign
  EXPECT_FLOAT_EQ(o.Aniso[5], 0.375f);
  EXPECT_FLOAT_EQ(o.Aniso_Std[5], 0.003f);

  // Shifts, by default and by "S": each call adds once more.
  P::Update_Model_From_State(atoms);
  P::Update_Model_From_State(atoms, "Shifts");
  EXPECT_FLOAT_EQ(fe.Coords[0], 0.375f + 0.03f + 0.03f);
  // Any other first character: values stay, deviations are still set.
  fe.Coords_Std[0] = 0.0f;
  // The mode is decided by the first character alone. Here that is a blank, so neither values nor
  // shifts are applied.
  P::Update_Model_From_State(atoms, " v");
  EXPECT_FLOAT_EQ(fe.Coords[0], 0.375f + 0.03f + 0.03f);
  EXPECT_FLOAT_EQ(fe.Coords_Std[0], 0.003f);
}

// Entries are updated in list order until a code exceeds Num_Refinable. What was written before
// that point stays written; the rest keeps its old values.
TEST(UpdateModel, CodeBeyondTheParametersStopsTheUpdate) {
  six_parameters();
  auto list = make_list({{"Scalef_01", 1.0f}, {"Qdamp_01", 0.5f}, {"Zero_01", 0.0f}});
  list.Par[0].Code = 1;
  list.Par[0].Multiplier = 2.0f;
  list.Par[1].Code = 7;
  list.Par[1].Multiplier = 1.0f;
  list.Par[2].Code = 2;
  list.Par[2].Multiplier = 1.0f;
  P::Update_Model_From_State_5(list, "v");
  EXPECT_TRUE(P::err_codes);
  EXPECT_EQ(err(), "Number of Refinable parameters is wrong");
  // Code 1 with multiplier 2: 2 * 0.125 = 0.25, and the sigma 2 * 0.001 = 0.002.
  EXPECT_FLOAT_EQ(list.Par[0].Value, 0.25f);
  EXPECT_FLOAT_EQ(list.Par[0].Sigma, 0.002f);
  EXPECT_FLOAT_EQ(list.Par[1].Value, 0.5f);
  // Its code 2 is valid, but the update stopped one entry earlier, so the value is still 0.
  EXPECT_FLOAT_EQ(list.Par[2].Value, 0.0f);
  // With a valid code in place the next update clears the old error and reaches the last entry,
  // which becomes 2/8 = 0.25.
  list.Par[1].Code = 3;
  P::Update_Model_From_State(list, "v");  // the family name
  EXPECT_FALSE(P::err_codes);
  EXPECT_FLOAT_EQ(list.Par[2].Value, 0.25f);
}

TEST(UpdateModel, MagneticFramesColumnsAndDomains) {
  six_parameters();
  MAGNETIC_ATOM_LIST_TYPE mag;
  mag.Natoms = 2;
  mag.Atom.resize(2);
  // Num_Kvectors selects the single column that is updated: column 0 for the first atom and column
  // 1 for the second. Both columns get the same codes below, so only this choice can make the
  // results differ.
  mag.Atom[0].Num_Kvectors = 1;
  mag.Atom[1].Num_Kvectors = 2;
  for (auto& a : mag.Atom)
    for (int k = 0; k < 2; ++k) {
      a.Moment_Real_Code[k][0] = 1;
      a.Moment_Real_Mult[k][0] = 1.0f;
      a.Phase_Code[k] = 2;
      a.Phase_Mult[k] = 1.0f;
      a.Coeff_Code[k][11] = 3;
      a.Coeff_Mult[k][11] = -1.0f;
    }
  P::MAGNETIC_DOMAINS_TYPE dom;
  dom.Num_Domains = 1;
  // Both populations carry a code, but without chirality only the first is updated, to 4/8 = 0.5.
  dom.Population_Code[0] = {4, 5};
  dom.Population_Mult[0] = {1.0f, 1.0f};

  P::MAGNETIC_MODEL_TYPE model;
  // This exact spelling sends the moments to the Moment_Real_Sph fields and leaves Moment_Real
  // alone; any other spelling tried here writes Moment_Real.
  model.Frame = "Spherical_Frame";
  P::Update_Model_From_State_2(mag, model, "v", &dom);
  ASSERT_FALSE(P::err_codes);
  EXPECT_FLOAT_EQ(mag.Atom[0].Moment_Real_Sph[0][0], 0.125f);
  EXPECT_FLOAT_EQ(mag.Atom[0].Moment_Real[0][0], 0.0f);
  EXPECT_FLOAT_EQ(mag.Atom[1].Moment_Real_Sph[0][0], 0.0f);  // its own column is 2
  EXPECT_FLOAT_EQ(mag.Atom[1].Moment_Real_Sph[1][0], 0.125f);
  EXPECT_FLOAT_EQ(mag.Atom[1].Coeff[1][11], -0.375f);
  EXPECT_FLOAT_EQ(dom.Population[0][0], 0.5f);
  EXPECT_FLOAT_EQ(dom.Population[0][1], 0.0f);  // one population without chirality

  model.Frame = "spherical_frame";  // case counts: crystal-frame fields
  P::Update_Model_From_State(mag, model, "v");
  EXPECT_FLOAT_EQ(mag.Atom[0].Moment_Real[0][0], 0.125f);
  EXPECT_FLOAT_EQ(mag.Atom[0].Moment_Real_Std[0][0], 0.001f);

  // Another mode: the moments get no deviation, phase and coefficients do.
  for (auto& a : mag.Atom) a = BRTL_Atom_TypeDef::MAGNETIC_ATOM_TYPE{a.Lab, a.Num_Kvectors};
  // The rebuilt atoms keep only label and column count, so the deviation of 0.001 set above is
  // gone and cannot disturb the checks below.
  mag.Atom[0].Moment_Real_Code[0][0] = 1;
  mag.Atom[0].Moment_Real_Mult[0][0] = 1.0f;
  mag.Atom[0].Phase_Code[0] = 2;
  mag.Atom[0].Phase_Mult[0] = 1.0f;
  // "x" applies neither values nor shifts. The phase therefore stays 0 but still gets the sigma of
  // parameter 2, 0.002.
  P::Update_Model_From_State_2(mag, model, "x");
  EXPECT_FLOAT_EQ(mag.Atom[0].Moment_Real_Std[0][0], 0.0f);
  EXPECT_FLOAT_EQ(mag.Atom[0].Phase_Std[0], 0.002f);
  EXPECT_FLOAT_EQ(mag.Atom[0].Phase[0], 0.0f);
}

TEST(UpdateModel, MoleculesAndCrystalsSetNoDeviations) {
  six_parameters();
  MOLECULE_TYPE m = make_molecule({{"C1", 0.1f, 0.2f, 0.3f}});
  m.Atom_Coord_Code[0] = {1, 0, 0};
  m.Atom_Coord_Mult[0] = {1.0f, 0.0f, 0.0f};
  m.Orient_Code = {0, 0, 2};
  m.Orient_Mult = {0.0f, 0.0f, 10.0f};
  m.L_Code[0] = 3;
  m.L_Mult[0] = 1.0f;
  m.T_Code[5] = 4;
  m.T_Mult[5] = 1.0f;
  m.S_Code[2][1] = 5;
  m.S_Mult[2][1] = 1.0f;
  MOLECULAR_CRYSTAL_TYPE cr;
  cr.N_Free_Atoms = 1;
  cr.Free_Atoms = make_atoms({{"Cl1", 0.5f, 0.5f, 0.5f}}).Atoms;
  cr.Free_Atoms[0].Biso_Code = 6;
  cr.Free_Atoms[0].Biso_Mul = 1.0f;
  cr.N_Molecules = 1;
  // The crystal takes a copy of m before m is updated, so its own Orient[2] is still 30 when the
  // shifts are applied.
  cr.Molecules = {m};

  P::Update_Model_From_State_4(m, "v");
  EXPECT_FLOAT_EQ(m.Atom_Coord[0][0], 0.125f);
  // Multiplier 10 times 2/8.
  EXPECT_FLOAT_EQ(m.Orient[2], 2.5f);
  EXPECT_FLOAT_EQ(m.L_Tensor[0], 0.375f);
  EXPECT_FLOAT_EQ(m.T_Tensor[5], 0.5f);
  EXPECT_FLOAT_EQ(m.S_Tensor[2][1], 0.625f);

  P::Update_Model_From_State_3(cr, "s");
  EXPECT_FLOAT_EQ(cr.Free_Atoms[0].Biso, 0.5f + 0.06f);
  // Parameter 6 has a sigma of 0.006, yet the free atom of a crystal gets no deviation, unlike the
  // same atom type in an atom list.
  EXPECT_FLOAT_EQ(cr.Free_Atoms[0].Biso_Std, 0.0f);
  // Shift 0.02 times multiplier 10 is added to the starting angle of 30.
  EXPECT_FLOAT_EQ(cr.Molecules[0].Orient[2], 30.0f + 0.2f);

  // Within a molecule the centre is updated before the orientation. Code 9 is beyond the six
  // parameters, so the second shift never reaches Orient[2], which would otherwise be 30.4.
  cr.Molecules[0].Centre_Code[1] = 9;  // beyond: the crystal stops there
  cr.Molecules[0].Centre_Mult[1] = 1.0f;
  P::Update_Model_From_State(cr, "s");
  EXPECT_TRUE(P::err_codes);
  EXPECT_FLOAT_EQ(cr.Molecules[0].Orient[2], 30.2f);  // after the bad centre: unchanged
}

TEST(ClearCodes, EveryObjectGiven) {
  reset_state();
  // Codes 1 to 11 cover the atom's 3 coordinates, isotropic term, occupancy and 6 anisotropic
  // terms. The other objects reuse some of these numbers, which does not matter because clearing
  // never compares codes.
  P::Num_Refinable = 11;
  auto atoms = make_atoms({{"Fe1", 0.1f, 0.2f, 0.3f}});
  auto& a = atoms.Atoms[0];
  a.Coords_Code = {1, 2, 3};
  a.Coords_Mul = {1, 1, 1};
  a.Biso_Code = 4;
  a.Biso_Mul = 1;
  a.Occ_Code = 5;
  a.Occ_Mul = 1;
  for (int j = 0; j < 6; ++j) {
    a.Aniso_Code[j] = 6 + j;
    a.Aniso_Mul[j] = 1;
  }
  MAGNETIC_ATOM_LIST_TYPE mag;
  mag.Natoms = 1;
  mag.Atom.resize(1);
  mag.Atom[0].Num_Kvectors = 2;
  mag.Atom[0].Coeff_Code[0][3] = 1;
  mag.Atom[0].Moment_Imag_Code[11][2] = 2;
  P::MAGNETIC_DOMAINS_TYPE dom;
  dom.Num_Domains = 2;
  dom.Population_Code[1] = {3, 4};  // second part cleared without chirality too
  MOLECULAR_CRYSTAL_TYPE cr;
  cr.N_Free_Atoms = 3;  // no free-atom array: skipped
  cr.N_Molecules = 1;
  cr.Molecules = {make_molecule({})};
  cr.Molecules[0].S_Code[1][2] = 6;
  MOLECULE_TYPE m = make_molecule({{"C1", 0, 0, 0}});
  m.Atom_Occ_Code[0] = 7;
  m.Centre_Code[0] = 8;
  auto list = make_list({{"Scalef_01", 1.0f}});
  list.Par[0].Code = 9;
  list.Par[0].Multiplier = 1.0f;

  // Every argument is an optional pointer, and an object that is not passed keeps its codes.
  P::Clear_Refinement_Codes();  // nothing given: nothing happens
  EXPECT_EQ(a.Occ_Code, 5);
  P::Clear_Refinement_Codes(&atoms, &mag, &dom, &cr, &m, &list);
  EXPECT_TRUE(std::ranges::all_of(all_codes(atoms), [](int c) { return c == 0; }));
  EXPECT_FLOAT_EQ(a.Occ_Mul, 0.0f);
  // Only codes and multipliers are reset; the model values survive.
  EXPECT_FLOAT_EQ(a.Coords[2], 0.3f);
  EXPECT_EQ(mag.Atom[0].Coeff_Code[0][3], 0);
  EXPECT_EQ(mag.Atom[0].Moment_Imag_Code[11][2], 0);
  EXPECT_EQ(dom.Population_Code[1][1], 0);
  EXPECT_EQ(cr.Molecules[0].S_Code[1][2], 0);
  EXPECT_EQ(m.Atom_Occ_Code[0], 0);
  EXPECT_EQ(m.Centre_Code[0], 0);
  EXPECT_EQ(list.Par[0].Code, 0);
  EXPECT_FLOAT_EQ(list.Par[0].Multiplier, 0.0f);
  // Clearing empties the objects but leaves the global parameter count as it was.
  EXPECT_EQ(P::Num_Refinable, 11);
}

}  // namespace
