// Symmetry images of atom lists, equivalent positions and the merging of
// map peaks with the atoms.
#include "atom_test_util.h"

using namespace atom_test;

TEST(ExtendToCell, PMinus1ImagesAndOccupancies) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.1f, 0.2f, 0.3f}, 0.5f), atom("Y", {0, 0, 0}, 0.5f),
                              atom("Z", {0.1f, 0.1f, 0.1f})});
  a.Atoms[0].Site_Mult = 2;
  a.Atoms[0].Biso = 1.25f;
  a.Atoms[2].Is_Active = false;
  ATOM_LIST_TYPE c;
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 3);
  EXPECT_EQ(c.Atoms[0].Label, "X");
  EXPECT_EQ(c.Atoms[0].Occ, 0.5f);
  EXPECT_EQ(c.Atoms[0].Site_Mult, 2);  // the first image keeps all fields
  EXPECT_EQ(c.Atoms[1].Label, "X_2");
  EXPECT_NEAR(c.Atoms[1].Coords[0], 0.9f, 1e-6f);
  EXPECT_NEAR(c.Atoms[1].Coords[2], 0.7f, 1e-6f);
  EXPECT_EQ(c.Atoms[1].Site_Mult, 1);
  EXPECT_EQ(c.Atoms[1].Biso, 1.25f);
  EXPECT_EQ(c.Atoms[1].Occ, 0.5f);
  EXPECT_EQ(c.Atoms[2].Label, "Y");
  EXPECT_EQ(c.Atoms[2].Occ, 1.0f);  // two coinciding images
}

TEST(ExtendToCell, InactiveAtomsLeaveAnEmptyList) {
  const auto g = group("P m m m");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.1f, 0.2f, 0.3f})});
  a.Atoms[0].Is_Active = false;
  ATOM_LIST_TYPE c = list_of({atom("old", {})});
  Extend_Atom_List_To_Cell(g, a, c, true);
  EXPECT_EQ(c.Atom_Count, 0);
  EXPECT_TRUE(c.Atoms.empty());
}

// Images within the tolerance of one another across a cell face are one
// position (the old test compared them without lattice translations).
TEST(ExtendToCell, ImagesAcrossACellFaceAreOnePosition) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.999996f, 0.5f, 0.0f}, 0.25f)});
  ATOM_LIST_TYPE c;
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 1);
  EXPECT_FLOAT_EQ(c.Atoms[0].Occ, 0.5f);
  // 1.0 reduces to 0.0.
  a.Atoms[0].Coords = {1.0f, 0.5f, 0.5f};
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 1);
  EXPECT_EQ(c.Atoms[0].Coords[0], 0.0f);
  // Beyond the tolerance the images stay two.
  a.Atoms[0].Coords = {0.9999f, 0.5f, 0.5f};
  Extend_Atom_List_To_Cell(g, a, c, false);
  EXPECT_EQ(c.Atom_Count, 2);
}

TEST(ExtendToCell, PrimitiveCellOfACentredGroupIdentifiesCentringImages) {
  const auto g = group("F m -3 m");
  ATOM_LIST_TYPE a = list_of({atom("F", {0.25f, 0.25f, 0.25f}, 1.0f), atom("O", {0.11f, 0.23f, 0.37f})});
  ATOM_LIST_TYPE c;
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 2 + 48);
  EXPECT_FLOAT_EQ(c.Atoms[0].Occ + c.Atoms[1].Occ, 48.0f);
  EXPECT_EQ(c.Atoms[49].Label, "O_48");
  Extend_Atom_List_To_Cell(g, a, c, true);
  ASSERT_EQ(c.Atom_Count, 8 + 192);
  EXPECT_EQ(c.Atoms[8 + 99].Label, "O_100");  // I3 from 100 on
  EXPECT_EQ(c.Atoms[8 + 9].Label, "O_10");
}

TEST(EquivList, PositionsLabelsAndListing) {
  const auto g = group("F m -3 m");
  const auto cl = cell(4, 4, 4);
  ATOM_LIST_TYPE a = list_of({atom("Cu", {0, 0, 0}), atom("O1", {0.11f, 0.23f, 0.37f})});
  a.Atoms[0].Is_Active = false;  // listed all the same
  ATOM_EQUIV_LIST_TYPE e;
  const auto lines = captured([&](int u) { Set_Atom_Equiv_List(g, cl, a, e, u); });
  ASSERT_EQ(e.Equiv_Atom_Count, 2);
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Count, 4);
  EXPECT_EQ(e.Equiv_Atoms[0].Chem_Symbol, "Cu");
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Labels[0], "Cu_1");
  ASSERT_EQ(e.Equiv_Atoms[1].Equiv_Count, 192);
  EXPECT_EQ(e.Equiv_Atoms[1].Equiv_Labels[191], "O1_192");
  for (const auto& x : e.Equiv_Atoms[1].Equiv_Coords)
    for (float v : x) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 1.0f);
    }
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[1], "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL");
  EXPECT_EQ(lines[5], " => Equivalent positions of atom: Cu                  ");
  EXPECT_EQ(lines[6], "                                    x         y         z          Xc        Yc        Zc");
  EXPECT_EQ(lines[7], "       Cu_1                     0.00000   0.00000   0.00000     0.00000   0.00000   0.00000");
  EXPECT_EQ(lines[8], "       Cu_2                     0.50000   0.50000   0.00000     2.00000   2.00000   0.00000");
  // Heading 4 lines, per atom an empty line, two headings and the positions,
  // two empty lines at the end.
  EXPECT_EQ(lines.size(), 4u + (3 + 4) + (3 + 192) + 2);
}

TEST(EquivList, CopiesAcrossACellFace) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.9995f, 0.0f, 0.5f})});
  ATOM_EQUIV_LIST_TYPE e;
  Set_Atom_Equiv_List(g, cell(5, 5, 5), a, e);
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Count, 1);  // 0.9995 and 0.0005 lie 0.001 apart
  a.Atoms[0].Coords = {0.99f, 0.0f, 0.5f};
  Set_Atom_Equiv_List(g, cell(5, 5, 5), a, e);
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Count, 2);
}

TEST(MergePeaks, EmptyAtomListGivesOneRecordPerPeak) {
  const auto g = group("P m m m");
  ATOM_LIST_TYPE a, m;
  const std::vector<float> peaks = {0.1f, 0.2f, 0.3f, 5.0f, 0.0f, 0.0f, 0.0f, 2.5f};
  Merge_Atoms_And_Peaks(cell(5, 6, 7), a, 2, peaks, g, m);
  ASSERT_EQ(m.Atom_Count, 2);
  EXPECT_EQ(m.Atoms[0].Label, "Pk_1");
  EXPECT_EQ(m.Atoms[1].Label, "Pk_2");
  EXPECT_EQ(m.Atoms[0].Chem_Symbol, "**");
  EXPECT_EQ(m.Atoms[0].Occ, 5.0f);
  EXPECT_EQ(m.Atoms[0].Site_Mult, 8);
  EXPECT_EQ(m.Atoms[1].Site_Mult, 1);
  EXPECT_EQ(m.Atoms[1].Info, "None");
}

TEST(MergePeaks, PeaksOnAtomsAndImagesAndAcrossCellFaces) {
  const auto g = group("P -1");
  const auto cl = cell(10, 10, 10);
  ATOM_LIST_TYPE a = list_of({atom("Fe1", {0.2f, 0.2f, 0.2f}), atom("O1", {0.99f, 0.3f, 0.4f}),
                              atom("O2", {0.6f, 0.6f, 0.6f})});
  const std::vector<float> peaks = {
      0.23f, 0.2f,  0.2f, 9.0f,   // 1: 0.3 A from Fe1: a new record
      0.82f, 0.8f,  0.8f, 8.0f,   // 2: 0.2 A from the inversion image of Fe1: absorbed
      0.01f, 0.3f,  0.4f, 7.0f,   // 3: across the cell face from O1: absorbed
      0.5f,  0.5f,  0.0f, 6.0f};  // 4: on no atom
  ATOM_LIST_TYPE m;
  Merge_Atoms_And_Peaks(cl, a, 4, peaks, g, m);
  ASSERT_EQ(m.Atom_Count, 5);
  EXPECT_EQ(m.Atoms[0].Label, "Fe1");
  EXPECT_EQ(m.Atoms[0].Chem_Symbol, " 2");
  EXPECT_EQ(m.Atoms[1].Label, "O1");
  EXPECT_EQ(m.Atoms[1].Chem_Symbol, " 3");
  EXPECT_EQ(m.Atoms[2].Label, "O2");
  EXPECT_EQ(m.Atoms[2].Chem_Symbol, "O2");
  EXPECT_EQ(m.Atoms[3].Label, "Pk_4");
  EXPECT_EQ(m.Atoms[3].Occ, 9.0f);
  EXPECT_EQ(m.Atoms[3].Coords[0], 0.23f);
  EXPECT_EQ(m.Atoms[4].Label, "Pk_5");
  EXPECT_EQ(m.Atoms[4].Occ, 6.0f);
  EXPECT_EQ(m.Atoms[4].Site_Mult, 1);
}

TEST(MergePeaks, LastMatchingPeakIsTheMarkAndShortArraysAreRefused) {
  const auto g = group("P 1");
  ATOM_LIST_TYPE a = list_of({atom("C", {0.5f, 0.5f, 0.5f})});
  const std::vector<float> peaks = {0.51f, 0.5f, 0.5f, 1.0f, 0.49f, 0.5f, 0.5f, 2.0f};
  ATOM_LIST_TYPE m;
  Merge_Atoms_And_Peaks(cell(5, 5, 5), a, 2, peaks, g, m);
  ASSERT_EQ(m.Atom_Count, 2);  // peak 1 is no mark and stays
  EXPECT_EQ(m.Atoms[0].Chem_Symbol, " 2");
  EXPECT_EQ(m.Atoms[1].Label, "Pk_2");
  init_err_atom();
  Merge_Atoms_And_Peaks(cell(5, 5, 5), a, 3, peaks, g, m);
  EXPECT_EQ(m.Atom_Count, 0);
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(err_atom_mess, "Merge_Atoms_And_Peaks: 3 peaks announced, 2 given");
  init_err_atom();
}
