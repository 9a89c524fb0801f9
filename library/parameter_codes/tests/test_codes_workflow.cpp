// The whole road of a refinement on small hand-made cases: codes set by
// lines, the model updated from a state vector, and the listing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "codes_b_test_util.h"

namespace {

using namespace codestest;

// With BRTL_WRITE_GOLDEN set, to whatever value, the lines are printed to renew the golden file
// and nothing is compared, so the listing is checked only when the variable is absent.
void expect_golden(const std::vector<std::string>& lines, const std::string& file) {
  if (std::getenv("BRTL_WRITE_GOLDEN")) {
    for (const auto& l : lines) std::cout << l << "\n";
    return;
  }
  EXPECT_EQ(lines, golden(file));
}

TEST(Workflow, MoleculeLinesStateAndListing) {
  reset_state();
  P::Clear_Code_Holders();
  MOLECULE_TYPE m = make_molecule({{"C1", 0.1f, 0.2f, 0.3f}, {"O1", 0.3f, 0.3f, 0.3f}});
  // Registration lets the reader check at the end of the block that the codes are dense.
  P::Register_Code_Holder(m);
  const auto g = space_group("P m -3 m");  // O1 sits on x, x, x
  // The vary lines give C1 codes 1 to 3, O1 code 4, the occupancy 5 and the angles 6 to 8. Fixing
  // Y_C1 removes code 2 and lowers the rest by one. Tying Chi_Mol to Theta_Mol then frees code 7,
  // which leaves six parameters.
  const auto f = job_lines({"vary xyz C1 O1 -1 1 0.01", "vary occ C1 0 1 0.1 1", "vary orie 0 180 1",
                            "equal Occ_C1 Occ_O1 0.5", "fix Y_C1", "equal Theta_Mol Chi_Mol -1"});
  P::Read_Molecule_Codes_Line(f, 1, f.nlines, m, g);
  ASSERT_FALSE(P::err_codes) << err();
  // X_C1 Z_C1 (Y_C1 fixed again), X_O1, Occ_C1, Theta_Mol, Phi_Mol; Chi_Mol
  // follows Theta_Mol.
  ASSERT_EQ(P::Num_Refinable, 6);
  EXPECT_EQ(m.Atom_Coord_Code[0], (brtl::Vec3i{1, 0, 2}));
  EXPECT_EQ(m.Atom_Coord_Code[1], (brtl::Vec3i{3, 3, 3}));
  EXPECT_EQ(m.Atom_Occ_Code[0], 4);
  EXPECT_EQ(m.Atom_Occ_Code[1], 4);
  EXPECT_FLOAT_EQ(m.Atom_Occ_Mult[1], 0.5f);
  EXPECT_EQ(m.Orient_Code, (brtl::Vec3i{5, 6, 5}));
  EXPECT_EQ(m.Orient_Mult, (brtl::Vec3f{1.0f, 1.0f, -1.0f}));
  EXPECT_EQ(P::Num_Relations, 2);
  EXPECT_TRUE(codes_dense(molecule_codes(m)));

  // The state the fit ends with.
  const std::vector<float> state = {0.125f, 0.375f, 0.25f, 0.75f, 30.0f, 45.0f};
  // state[k] belongs to code k + 1, in the order X_C1, Z_C1, X_O1, Occ_C1, Theta_Mol, Phi_Mol.
  for (std::size_t k = 0; k < state.size(); ++k) P::Refinable_Values[k] = state[k];
  P::Update_Model_From_State_4(m, "v");
  ASSERT_FALSE(P::err_codes);
  // Y_C1 has code 0 and keeps its 0.2.
  EXPECT_EQ(m.Atom_Coord[0], (brtl::Vec3f{0.125f, 0.2f, 0.375f}));
  EXPECT_EQ(m.Atom_Coord[1], (brtl::Vec3f{0.25f, 0.25f, 0.25f}));
  EXPECT_FLOAT_EQ(m.Atom_Occ[0], 0.75f);
  // The tied occupancy is 0.5 * 0.75.
  EXPECT_FLOAT_EQ(m.Atom_Occ[1], 0.375f);
  EXPECT_EQ(m.Orient, (brtl::Vec3f{30.0f, 45.0f, -30.0f}));
  expect_golden(captured([&](int u) { P::Write_Refinable_Parameters_Molecule(m, u); }), "workflow_molecule.txt");
  // m is local to this test, so it leaves the registry before it is destroyed.
  P::Clear_Code_Holders();
}

TEST(Workflow, NonAtomicLinesStateAndListing) {
  reset_state();
  P::Clear_Code_Holders();
  auto list = make_list({{"Scalef_01", 1.0f},     {"Qdamp_01", 0.02f},   {"Cell_a_01", 5.4f},
                         {"Cell_b_01", 5.4f},     {"Cell_c_01", 5.4f},   {"Cell_alpha_01", 90.0f},
                         {"Cell_beta_01", 90.0f}, {"Cell_gamma_01", 90.0f}, {"Bkg_01", 3.0f}});
  P::Register_Code_Holder(list);
  // The scale takes code 1, the cubic cell 2 and Qdamp_01 3. "gfix scalef" then moves the cell to
  // 1 and the damping to 2, and Bkg_01 takes 3. The code order thus differs from the list order.
  const auto f = job_lines({"gvary scalef 0.1 10 0.01      cell", "gvary Qdamp 0 0.1 0.001 1", "gfix scalef",
                            "gvary bkg"});
  P::Read_NonAtomic_Codes_Line(f, 1, f.nlines, list, "Cubic F", 1);
  ASSERT_FALSE(P::err_codes) << err();
  EXPECT_EQ(list_codes(list), (std::vector<int>{0, 2, 1, 1, 1, 0, 0, 0, 3}));
  EXPECT_EQ(name(1), "Cell_a_01");
  EXPECT_EQ(name(2), "Qdamp_01");
  // The bounds were stored for code 3 and moved to index 1 with the renumbering.
  EXPECT_EQ(P::Refinable_Bounds[1], (std::array<float, 3>{0.0f, 0.1f, 0.001f}));
  EXPECT_EQ(P::Refinable_Conditions[1], 1);

  P::Refinable_Values[0] = 5.5f;
  P::Refinable_Values[1] = 0.04f;
  P::Refinable_Values[2] = 2.0f;
  P::Refinable_Sigmas[0] = 0.001f;
  P::Update_Model_From_State_5(list, "v");
  ASSERT_FALSE(P::err_codes);
  const std::vector<float> values = {1.0f, 0.04f, 5.5f, 5.5f, 5.5f, 90.0f, 90.0f, 90.0f, 2.0f};
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(list.Par[i].Value, values[i]) << i;
  // Cell_c_01 shares code 1 with a, so it gets the same deviation.
  EXPECT_FLOAT_EQ(list.Par[4].Sigma, 0.001f);
  expect_golden(captured([&](int u) { P::Write_NonAtomic_Parameters(list, u); }), "workflow_nonatomic.txt");
  P::Clear_Code_Holders();
}

}  // namespace
