// Atoms of the cell: sizing, filling with and without listing, conversions,
// species-pair codes, and site multiplicities against published orbits.
#include "atom_test_util.h"

#include "brtl_stop.h"

using namespace atom_test;

// Follows a cell record from allocation, through filling with the symmetry images of an atom list,
// to conversion to and from such a list, and checks the species codes built from image labels. The
// record is allocated for atoms times group multiplicity before Fill_Atoms_Cell runs; that call
// writes the images and their count into the record and Site_Mult back into the atom list. Refused
// input is reported through err_atom and err_atom_mess, which outlive a single test, so the tests
// that provoke it call init_err_atom before and after. Oversized requests go through the stop
// handler instead.
TEST(AtomsCell, AllocateSizes) {
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(4, 8, 5.5f, ac);
  EXPECT_EQ(ac.Cell_Count, 32);
  EXPECT_EQ(ac.Cell_Labels.size(), 32u);
  EXPECT_EQ(ac.Cell_Values.size(), 32u);
  EXPECT_EQ(ac.Neighbour_Index.rows, 32);
  // With a radius of 5.5 the neighbour capacity, 93, exceeds the 4 * 8 = 32 atoms; with 48
  // operators below, the product 192 is the larger and decides.
  EXPECT_EQ(ac.Neighbour_Index.cols, 93);
  EXPECT_EQ(ac.Neighbour_Trans.cols, 93);
  EXPECT_EQ(ac.Distinct_Dist.size(), 93u * 32u);
  Deallocate_Atoms_Cell(ac);
  EXPECT_TRUE(ac.Cell_Labels.empty());
  EXPECT_TRUE(ac.Neighbour_Dist.elems.empty());
  EXPECT_EQ(ac.Cell_Count, 32);  // counts kept
  Allocate_Atoms_Cell(4, 48, 5.5f, ac);
  EXPECT_EQ(ac.Neighbour_Index.cols, 192);  // never below n*m
  Deallocate_Atoms_Cell(ac);
  Allocate_Atoms_Cell(0, 8, 5.5f, ac);
  EXPECT_EQ(ac.Cell_Count, 0);
  EXPECT_TRUE(ac.Cell_Coords.empty());
  EXPECT_EQ(atoms_cell_neighbour_capacity(3, 1, 0.0f), 3);
}

// The neighbour arrays grow with the square of the atoms: a request beyond
// the machine stops the program with a message before anything is taken.
TEST(AtomsCell, OversizedRecordStopsCleanly) {
  // The throwing handler turns the program stop into an exception the test can catch; the previous
  // handler must be put back at the end, as it is shared by the whole process.
  brtl::StopHandler old = brtl::set_stop_handler(brtl::throwing_stop_handler);
  ATOMS_CELL_TYPE ac;
  // 2000 * 192 gives 384000 atoms, so an array with an entry for each pair would need about 1.5e11
  // entries.
  EXPECT_THROW(Allocate_Atoms_Cell(2000, 192, 0.0f, ac), brtl::StopRequested);  // 6.5 TB
  EXPECT_TRUE(ac.Cell_Labels.empty());
  EXPECT_THROW(Allocate_Atoms_Cell(100000, 100000, 0.0f, ac), brtl::StopRequested);  // beyond int32
  brtl::set_stop_handler(old);
}

TEST(AtomsCell, ResizingAHeldRecordClearsButKeepsSizes) {
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(2, 2, 0.0f, ac);
  ac.Cell_Labels[0] = "X";
  ac.Cell_Coords[1] = {1, 2, 3};
  ac.Distinct_Count = 5;
  // The arrays are already held, so they are cleared at their old length of 4 while Cell_Count
  // becomes 100. After such a call Cell_Count is no bound for indexing; a larger record needs
  // Deallocate_Atoms_Cell first.
  Allocate_Atoms_Cell(10, 10, 0.0f, ac);
  EXPECT_EQ(ac.Cell_Count, 100);
  EXPECT_EQ(ac.Cell_Labels.size(), 4u);
  EXPECT_TRUE(ac.Cell_Labels[0].blank());
  EXPECT_EQ(ac.Cell_Coords[1], (Vec3f{0, 0, 0}));
  EXPECT_EQ(ac.Distinct_Count, 5);
}

TEST(AtomsCell, PrimitiveCellOfPMinus1WithListing) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE l = list_of({atom("X", {0.1f, 0.2f, 0.3f}), atom("Fe1", {0, 0, 0})});
  l.Atoms[1].Charge = 3.0f;
  l.Atoms[1].Moment = 4.5f;
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(2, g.Multiplicity, 0.0f, ac);
  // The first flag asks for the listing on unit u, the second chooses the conventional cell (true)
  // or the primitive one (false).
  const auto lines = captured([&](int u) { Fill_Atoms_Cell(u, true, false, g, l, ac); });
  ASSERT_EQ(ac.Cell_Count, 3);
  EXPECT_EQ(ac.Cell_Labels[0], "X_1");
  EXPECT_EQ(ac.Cell_Labels[1], "X_2");
  EXPECT_EQ(ac.Cell_Labels[2], "Fe1_1");
  // Inversion takes 0.1, 0.2, 0.3 to -0.1, -0.2, -0.3, which is brought back into the cell as 0.9,
  // 0.8, 0.7.
  EXPECT_NEAR(ac.Cell_Coords[1][0], 0.9f, 1e-6f);
  EXPECT_NEAR(ac.Cell_Coords[1][1], 0.8f, 1e-6f);
  EXPECT_NEAR(ac.Cell_Coords[1][2], 0.7f, 1e-6f);
  EXPECT_EQ(l.Atoms[0].Site_Mult, 2);
  EXPECT_EQ(l.Atoms[1].Site_Mult, 1);  // the inversion image differs by a cell translation
  EXPECT_EQ(ac.Cell_Charges[2], 3.0f);
  const std::vector<std::string> want = {
      "",
      "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL",
      "     ===========================================",
      "",
      "",
      " => Equivalent positions of atom: X    ",
      "       X_1       0.10000   0.20000   0.30000   M =  0.000 Q =  0.000",
      "       X_2       0.90000   0.80000   0.70000   M =  0.000 Q =  0.000",
      "",
      " => Equivalent positions of atom: Fe1  ",
      "       Fe1_1     0.00000   0.00000   0.00000   M =  4.500 Q =  3.000",
      "",
      ""};
  EXPECT_EQ(lines, want);
}

TEST(AtomsCell, ConventionalAndPrimitiveCellsOfACentredGroup) {
  const auto g = group("F m -3 m");
  ATOM_LIST_TYPE l = list_of({atom("Na", {0, 0, 0}), atom("Cl", {0.5f, 0.5f, 0.5f}), atom("F", {0.25f, 0.25f, 0.25f})});
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(3, g.Multiplicity, 0.0f, ac);
  const auto lines = captured([&](int u) { Fill_Atoms_Cell(u, true, true, g, l, ac); });
  EXPECT_EQ(lines[1], "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL");
  // The group has 192 operators, 48 for each of 4 lattice points. The primitive fill below
  // therefore finds a quarter of each count: 1, 1 and 2 instead of 4, 4 and 8.
  EXPECT_EQ(ac.Cell_Count, 4 + 4 + 8);
  EXPECT_EQ(l.Atoms[0].Site_Mult, 4);
  EXPECT_EQ(l.Atoms[2].Site_Mult, 8);
  EXPECT_EQ(ac.Cell_Labels[15], "F_8");
  // A second fill needs no new allocation: it starts again from the first place and replaces both
  // Cell_Count and the Site_Mult values.
  Fill_Atoms_Cell(6, false, false, g, l, ac);
  EXPECT_EQ(ac.Cell_Count, 1 + 1 + 2);
  EXPECT_EQ(l.Atoms[2].Site_Mult, 2);
}

TEST(AtomsCell, ImageNumbersAndLongLabels) {
  const auto g = group("F m -3 m");
  ATOM_LIST_TYPE l = list_of({atom("ABCDEFGHIJKLMNOPQRS", {0.11f, 0.23f, 0.37f})});  // 19 characters
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(1, g.Multiplicity, 0.0f, ac);
  Fill_Atoms_Cell(6, false, true, g, l, ac);
  ASSERT_EQ(ac.Cell_Count, 192);
  // A label holds 20 characters, so 19 of them and the underscore leave no room for a number, and
  // the images of this atom cannot be told apart by label.
  EXPECT_EQ(ac.Cell_Labels[0], "ABCDEFGHIJKLMNOPQRS_");  // the number is cut off
  l.Atoms[0].Label = "O1";
  Fill_Atoms_Cell(6, false, true, g, l, ac);
  // Numbers start at 1 while the array starts at 0, so entry 8 carries number 9.
  EXPECT_EQ(ac.Cell_Labels[8], "O1_9");
  EXPECT_EQ(ac.Cell_Labels[9], "O1_10");
  EXPECT_EQ(ac.Cell_Labels[98], "O1_99");
  // Extend_Atom_List_To_Cell writes three digits from 100 on, so the labels of the two routines
  // differ for such images.
  EXPECT_EQ(ac.Cell_Labels[99], "O1_**");  // I2 cannot hold 100
}

TEST(AtomsCell, RecordTooSmallStopsAtItsCapacity) {
  init_err_atom();
  const auto g = group("P m m m");
  ATOM_LIST_TYPE l = list_of({atom("A", {0.11f, 0.23f, 0.37f}), atom("B", {0, 0, 0})});
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(1, 5, 0.0f, ac);  // room for 5, the first atom alone has 8 images
  Fill_Atoms_Cell(6, false, false, g, l, ac);
  EXPECT_EQ(ac.Cell_Count, 5);
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(err_atom_mess, "Fill_Atoms_Cell: the record holds room for 5 atoms, the cell has more");
  // Site_Mult is set once all images of an atom are placed; here the fill ends at the fifth of
  // eight.
  EXPECT_EQ(l.Atoms[0].Site_Mult, 0);  // not finished, not set
  init_err_atom();
  S::SPACE_GROUP_TYPE broken = g;
  // Multiplicity still says 8 while two operators remain, so the fill has to compare the two
  // before it indexes SymOp.
  broken.SymOp.resize(2);
  Allocate_Atoms_Cell(2, 8, 0.0f, ac);
  Fill_Atoms_Cell(6, false, false, broken, l, ac);
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(err_atom_mess, "Fill_Atoms_Cell: the space group needs 8 operators but holds 2");
  init_err_atom();
}

TEST(AtomsCell, ConversionsWithAtomLists) {
  ATOMS_CELL_TYPE ac;
  Allocate_Atoms_Cell(2, 1, 0.0f, ac);
  ac.Cell_Labels[0] = "Fe1_1";
  ac.Cell_Labels[1] = "O2_3";
  ac.Cell_Coords[1] = {0.5f, 0.25f, 0.125f};
  ac.Cell_Charges[1] = -2.0f;
  ac.Cell_Moments[0] = 4.0f;
  ac.Cell_Values[1][9] = 7.5f;
  ATOM_LIST_TYPE l;
  Allocate_Atom_List(2, l);
  l.Atoms[1].Biso = 3.0f;
  l.Atoms[1].Scat_Symbol = "O2-";
  l.Atoms[1].Free_Values[20] = 1.5f;
  // Occ, Biso and Site_Mult are overwritten with 1, 0 and 1, whereas fields the record has no
  // counterpart for, such as Scat_Symbol, keep what the list held.
  Atoms_Cell_To_Atom_List(ac, l);
  EXPECT_EQ(l.Atoms[0].Chem_Symbol, "Fe");
  EXPECT_EQ(l.Atoms[1].Chem_Symbol, "O2");  // the first two characters of the label
  EXPECT_EQ(l.Atoms[1].Coords, ac.Cell_Coords[1]);
  EXPECT_EQ(l.Atoms[1].Occ, 1.0f);
  EXPECT_EQ(l.Atoms[1].Biso, 0.0f);
  EXPECT_EQ(l.Atoms[1].Site_Mult, 1);
  EXPECT_EQ(l.Atoms[1].Charge, -2.0f);
  EXPECT_EQ(l.Atoms[0].Moment, 4.0f);
  EXPECT_EQ(l.Atoms[1].Free_Values[9], 7.5f);
  EXPECT_EQ(l.Atoms[1].Free_Values[20], 1.5f);  // beyond the ten values: kept
  EXPECT_EQ(l.Atoms[1].Scat_Symbol, "O2-");
  ATOMS_CELL_TYPE back;
  Allocate_Atoms_Cell(2, 1, 0.0f, back);
  // A value unlike the record's initial 0 makes it visible whether the charge is carried over.
  l.Atoms[0].Charge = 9.0f;
  Atom_List_To_Atoms_Cell(l, back);
  EXPECT_EQ(back.Cell_Labels[1], "O2_3");
  EXPECT_EQ(back.Cell_Values[1][9], 7.5f);
  EXPECT_EQ(back.Cell_Charges[0], 0.0f);  // charges and moments are not copied
  // Arrays too short: nothing is written.
  init_err_atom();
  ATOM_LIST_TYPE small;
  Allocate_Atom_List(1, small);
  // Two atoms do not fit a list of one, and the first is not written either, so a caller never
  // gets a partly converted list.
  Atoms_Cell_To_Atom_List(ac, small);
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(small.Atom_Count, 1);
  EXPECT_TRUE(small.Atoms[0].Label.blank());
  init_err_atom();
}

TEST(AtomsCell, SpeciesPairCodes) {
  // The code is two halves of four characters, each the label up to its underscore, padded or cut:
  // "Fe1_3" gives "Fe1 " and "Mn123456_2" gives "Mn12". Species alike in their first four
  // characters share a code.
  EXPECT_EQ(Get_Species_Pair("Fe1_3", "O2_1").str(), "Fe1 O2  ");
  EXPECT_EQ(Get_Species_Pair("Oxygen12", "Ca").str(), "OxygCa  ");  // no "_": first 4 characters
  EXPECT_EQ(Get_Species_Pair("Mn123456_2", "O_1").str(), "Mn12O   ");
  const std::string code = Get_Species_Pair("Fe1_3", "O2_1").str();
  EXPECT_TRUE(Match_Species_Pair("Fe1_3", "O2_1", code));
  // Neither the order of the two atoms nor their image numbers matter to the match.
  EXPECT_TRUE(Match_Species_Pair("O2_1", "Fe1_3", code));
  EXPECT_TRUE(Match_Species_Pair("Fe1_7", "O2_2", code));
  EXPECT_FALSE(Match_Species_Pair("Fe1_7", "O3_2", code));
  EXPECT_FALSE(Match_Species_Pair("Fe1", "O2", code));  // labels without "_"
  // Get_Species_Pair accepts labels without an underscore but Match_Species_Pair does not, so such
  // a pair fails even against its own code.
  EXPECT_FALSE(Match_Species_Pair("Oxygen12", "Ca", Get_Species_Pair("Oxygen12", "Ca").str()));
}

// Site multiplicities in the conventional and the primitive cell, against the
// published Wyckoff multiplicities of every position of some forty settings.
TEST(AtomsCell, SiteMultiplicitiesAgainstPublishedOrbits) {
  const auto rows = fixture("site_multiplicities.txt");
  ASSERT_GT(rows.size(), 400u);
  std::string last;
  S::SPACE_GROUP_TYPE g;
  int checked = 0;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 6u);
    // The group is rebuilt only when its symbol changes, since neighbouring rows often share it.
    if (r[1] != last) {
      g = group(r[1], "HAL");
      last = r[1];
      ASSERT_EQ(g.Num_Lattice, std::stoi(r[2])) << r[0];
    }
    const int mult = std::stoi(r[4]);
    ATOM_LIST_TYPE l = list_of({atom("A", point(r[5]))});
    ATOMS_CELL_TYPE ac;
    Allocate_Atoms_Cell(1, g.Multiplicity, 0.0f, ac);
    Fill_Atoms_Cell(6, false, true, g, l, ac);
    EXPECT_EQ(l.Atoms[0].Site_Mult, mult) << r[0] << " " << r[3];
    Fill_Atoms_Cell(6, false, false, g, l, ac);
    // Each primitive image stands for Num_Lattice images of the conventional cell, so the product
    // must give the published number again.
    EXPECT_EQ(l.Atoms[0].Site_Mult * g.Num_Lattice, mult) << r[0] << " " << r[3] << " primitive";
    ATOM_LIST_TYPE c;
    Extend_Atom_List_To_Cell(g, l, c, true);
    EXPECT_EQ(c.Atom_Count, mult) << r[0] << " " << r[3] << " extended";
    Extend_Atom_List_To_Cell(g, l, c, false);
    EXPECT_EQ(c.Atom_Count * g.Num_Lattice, mult) << r[0] << " " << r[3] << " extended, primitive";
    float occ = 0.0f;
    for (const auto& a : c.Atoms) occ += a.Occ;
    // Here c holds the primitive list of the last call. Coinciding images add their occupancies,
    // so the sum counts the operators without centring wherever the atom sits: 192 / 4 = 48 for F
    // m -3 m.
    EXPECT_NEAR(occ, static_cast<float>(g.Multiplicity / g.Num_Lattice), 1e-3f) << r[0] << " " << r[3];
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(rows.size()));
}
