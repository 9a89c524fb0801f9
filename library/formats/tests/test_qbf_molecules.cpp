// Molecules of QBF phase blocks and their XYZ_FRAME placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_molecules.h"

namespace {

namespace MC = BRTL_Molecular_Crystals;
namespace F = BRTL_IO_Formats;

// The caller sets the cell before the molecules are read; its values match the Cell line of the
// first phase below.
MC::MOLECULAR_CRYSTAL_TYPE crystal() {
  MC::MOLECULAR_CRYSTAL_TYPE mc;
  BRTL_Crystal_Metrics::set_crystal_cell({7.0f, 8.0f, 9.0f}, {90, 100, 90}, mc.Cell);
  return mc;
}

TEST(QbfMolecules, BlocksAndFrames) {
  // A MOLE header gives the atom count, name and coordinate type, and its placement comes from
  // XYZ_FRAME lines. MOLEX carries the placement itself: "0.1 0.2 0.3 10 20 30 E T" supplies the
  // centre, the angles and the thermal type, and the leading 1 two lines later becomes
  // T_Tensor[0].
  const std::vector<std::string> lines = {
      "Title  one phase",
      "Phase_1",
      "Cell 7 8 9 90 100 90",
      "MOLE 2 first C",
      "A C 0 0 0",
      "B C 1.5 0 0",
      "XYZ_FRAME 0.1 0 0  0 0.1 0  0.25 0.25 0.25",
      "XYZ_FRAME 0.2 0 0  0 0.2 0  0.5 0.5 0.5",
      "MOLEX 1 second F",
      "0.1 0.2 0.3 10 20 30 E T",
      "0 0 0 0 0 0",
      "1 1 1 0 0 0",
      "0 0 0 0 0 0",
      "C C 0.1 0.1 0.1",
      "Phase_2",
      "MOLE 1 third Z",
      "D C",
      "XYZ_FRAME bad numbers",
  };
  auto mc = crystal();
  F::init_err_form();
  F::Read_QBF_Molecules_First_Phase(lines, static_cast<int>(lines.size()), mc);
  ASSERT_FALSE(F::err_form) << F::err_form_mess.tstr();
  // Reading stops at Phase_2, so "third" is not counted.
  ASSERT_EQ(mc.N_Molecules, 2);
  const auto& a = mc.Molecules[0];
  EXPECT_TRUE(a.Molecule_Name == "first");
  EXPECT_TRUE(a.In_Crystal && a.Euler_Valid);
  EXPECT_EQ(a.Centre, (brtl::Vec3f{0.25f, 0.25f, 0.25f}));  // the first frame only
  brtl::Mat3f e{};
  MC::Convert_Orientation_Angles(a.Angles_Type.view(), a.Orient[0], a.Orient[1], a.Orient[2], e);
  // The stored matrix must equal the one rebuilt from the stored angles, so both describe the same
  // orientation.
  EXPECT_EQ(a.Euler_Matrix, e);
  const auto& b = mc.Molecules[1];
  EXPECT_TRUE(b.Molecule_Name == "second");
  EXPECT_TRUE(b.Thermal_Type == "T");
  EXPECT_EQ(b.T_Tensor[0], 1.0f);
  EXPECT_EQ(b.Centre, (brtl::Vec3f{0.1f, 0.2f, 0.3f}));

  auto mc2 = crystal();
  // The last argument selects the phase, and molecules of phase 1 do not enter the count.
  F::Read_QBF_Molecules(lines, static_cast<int>(lines.size()), mc2, 2);
  ASSERT_FALSE(F::err_form) << F::err_form_mess.tstr();
  ASSERT_EQ(mc2.N_Molecules, 1);
  EXPECT_FALSE(mc2.Molecules[0].In_Crystal);  // the faulty frame is passed over
}

TEST(QbfMolecules, FailuresAndNoMolecules) {
  // "MOLE" inside a title or remark is counted, but only real blocks are kept.
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"MOLE 1 m C", "A C 0 0 0", "Remark on MOLECULAR packing"},
        std::vector<std::string>{"Title MOLECULAR test", "MOLE 1 m C", "A C 0 0 0"}}) {
    auto mc = crystal();
    F::init_err_form();
    F::Read_QBF_Molecules(lines, 3, mc);
    EXPECT_FALSE(F::err_form) << F::err_form_mess.tstr();
    EXPECT_EQ(mc.N_Molecules, 1);
    // The vector is cut to the molecules kept, so its size agrees with N_Molecules even when the
    // keyword count was higher.
    EXPECT_EQ(mc.Molecules.size(), 1u);
  }
  // A faulty block: the reader's message and the molecules read before it.
  {
    // "Q" is no coordinate type, so the second block fails after the first has been stored.
    const std::vector<std::string> lines = {"MOLE 1 m C", "A C 0 0 0", "MOLE 1 n Q", "B C 0 0 0"};
    auto mc = crystal();
    F::init_err_form();
    F::Read_QBF_Molecules(lines, 4, mc);
    EXPECT_TRUE(F::err_form);
    EXPECT_EQ(F::err_form_mess.tstr(), "Coordinates Type for Molecule Unknown!");
    EXPECT_EQ(mc.N_Molecules, 1);
  }

  auto mc2 = crystal();
  F::init_err_form();
  const std::vector<std::string> none = {"Cell 1 1 1 90 90 90", "Atom A C 0 0 0"};
  F::Read_QBF_Molecules(none, 2, mc2);
  // A file without molecules is a valid result with a count of zero, not an error.
  EXPECT_FALSE(F::err_form);
  EXPECT_EQ(mc2.N_Molecules, 0);
  // The same lines with phase number 21 do fail: the number is refused even when there is nothing
  // to read.
  F::Read_QBF_Molecules(none, 2, mc2, 21);
  EXPECT_TRUE(F::err_form);
  // The error state is shared by the whole test program, so the expected failure is cleared before
  // other tests run.
  F::init_err_form();
}

}  // namespace
