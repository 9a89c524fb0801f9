// A molecular-crystal structure file: free atoms and molecules of a QBF file.
#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_IO_Formats.h"

namespace {

namespace MC = BRTL_Molecular_Crystals;
namespace F = BRTL_IO_Formats;

// Checks how the lines are shared out: ATOM lines go to the free atoms, lines after MOLE to the
// molecule.
TEST(MolecularCrystalFile, QbfFileWithMolecules) {
  {
    // The stream is a temporary, so the file is closed at the end of this statement, before it is
    // read.
    std::ofstream("mc.qbf") << "Title  sodium and a molecule\n"
                               "Cell 7.0 8.0 9.0 90 100 90\n"
                               "Spgr P 1 21/c 1\n"
                               "Atom Na1 Na 0.1 0.2 0.3 0.8 1.0\n"
                               "Atom Cl1 Cl 0.4 0.2 0.3 0.8 1.0\n"
                               "MOLE 2 pair C\n"
                               "C1 C 0 0 0\n"
                               "C2 C 1.5 0 0\n";
  }
  MC::MOLECULAR_CRYSTAL_TYPE mc;
  F::FILE_LIST_TYPE list;
  F::Read_Molecular_Crystal_File("mc.qbf", mc, std::nullopt, std::nullopt, nullptr, &list);
  ASSERT_FALSE(F::err_form) << F::err_form_mess.tstr();
  EXPECT_EQ(list.nlines, 8);
  // C1 and C2 belong to the molecule and are not counted here.
  EXPECT_EQ(mc.N_Free_Atoms, 2);
  ASSERT_EQ(mc.Free_Atoms.size(), 2u);
  EXPECT_TRUE(mc.Free_Atoms[1].Label == "Cl1");
  EXPECT_NEAR(mc.Cell.Cell[2], 9.0f, 1e-6f);
  ASSERT_EQ(mc.N_Molecules, 1);
  EXPECT_TRUE(mc.Molecules[0].In_Crystal);  // the cell is valid
  EXPECT_EQ(mc.Molecules[0].N_Atoms, 2);

  MC::MOLECULAR_CRYSTAL_TYPE none;
  F::Read_Molecular_Crystal_File("missing.qbf", none);
  EXPECT_TRUE(F::err_form);
  EXPECT_EQ(F::err_form_mess.tstr(), "The file missing.qbf contains nothing");
  EXPECT_EQ(none.N_Molecules, 0);
  // The error state is shared by the library, so the expected failure is cleared before another
  // test runs.
  F::init_err_form();
}

}  // namespace
