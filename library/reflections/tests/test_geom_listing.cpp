// Listings, restraint and CIF output, capacities, point lists and settings.
#include <cmath>
#include <filesystem>
#include <random>

#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Geometry_Calc_search.h"
#include "geom_test_util.h"

using namespace geom_test;

// Checks fixed columns of the listing. The four operators combined with the inversion are numbers
// 5 to 8, printed two to a line, so 6 ends the first line and 8 the second.
TEST(GeomListing, OperatorBlockAndNeighbourLineColumns) {
  const auto spg = symbol_group("P m m m");  // centre at the origin, Num_Ops 4
  ASSERT_EQ(spg.Centred, 2);
  ASSERT_EQ(spg.Num_Ops, 4);
  const auto cell = make_cell(4, 5, 6);
  const auto atoms = atom_list({{"Fe1234", {0.1f, 0.2f, 0.3f}}});
  const auto lines = capture([&](int u) { Calc_Dist_Angle(4.5f, 4.5f, cell, spg, atoms, u); });
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Symmetry operators combined with inversion centre:");
  EXPECT_EQ(lines[2].substr(0, 9), " => SYMM(");
  EXPECT_NE(lines[2].find(" => SYMM( 6): "), std::string::npos);
  EXPECT_NE(lines[3].find(" => SYMM( 8): "), std::string::npos);
  EXPECT_EQ(lines[4].find_first_not_of(' '), std::string::npos);  // third line blank
  // This listing cuts the label to five characters, so Fe1234 appears as Fe123 here and in the
  // angle headings.
  EXPECT_TRUE(contains(lines, "    Distances less than  4.5000  to atom: Fe123  0.1000  0.2000  0.3000"));
  // The image of the atom itself by the mirror x -> -x: 0.8 A away.
  bool seen = false;
  for (const auto& l : lines) {
    // The length test comes first because substr throws when its start lies beyond the end of the
    // line. The remaining conditions pick a row of this atom whose operator contains -x.
    if (l.size() < 85 || l.substr(16, 5) != "Fe123" || l.find("-x") == std::string::npos) continue;
    EXPECT_EQ(l.substr(1, 4), "   1");
    EXPECT_EQ(l.substr(13, 3), "  (");
    // The distance column only has to hold something; its value is not compared.
    EXPECT_EQ(l.substr(31, 9).find_first_not_of(' ') != std::string::npos, true);
    seen = true;
  }
  // Without this check the loop would pass when no row matched at all.
  EXPECT_TRUE(seen);
  EXPECT_TRUE(contains(lines, "   -  Angles around atom: Fe123"));
  EXPECT_TRUE(contains(lines, "     Atm-1   Atm-2   Atm-3            d12 ="));
}

TEST(GeomListing, AtomCountBeyondTheArrayIsRefused) {
  auto atoms = atom_list({{"O1", {0, 0, 0}}});
  // Raises the count without enlarging the array. Both routines must compare the two before they
  // read an atom.
  atoms.Atom_Count = 3;
  Calc_Dist_Angle(2.0f, 0.0f, make_cell(5, 5, 5), symbol_group("P 1"), atoms);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess.tstr(), " Calc_Dist_Angle: the atom list holds 1 atoms, not 3");
  Calc_Dist_Angle_Sigma(2.0f, 0.0f, make_cell(5, 5, 5), symbol_group("P 1"), atoms);
  // err_geom is still set from the first call, so the routine name in the message is what shows
  // that the second call refused as well.
  EXPECT_EQ(err_geom_mess.tstr(), " Calc_Dist_Angle_Sigma: the atom list holds 1 atoms, not 3");
}

// A coordinate that is not finite, or too large for the binning of the
// search, is refused by every routine of the neighbour search.
TEST(GeomListing, NonFiniteAndHugeCoordinatesAreRefused) {
  // x is the coordinate given to the second atom, and tail the part of the message after the
  // atom's label, common to both routines.
  struct Case {
    float x;
    const char* tail;
  } cases[] = {
      {std::nanf(""), "has a coordinate that is not a finite number"},
      {INFINITY, "has a coordinate that is not a finite number"},
      {2.0e9f, "has a coordinate out of range (0.200000000E+10)"},
  };
  for (const Case& c : cases) {
    // The first atom is sound, so the message has to name the second one, NA1.
    auto atoms = atom_list({{"O1", {0.1f, 0.2f, 0.3f}}, {"NA1", {c.x, 0, 0}}});
    Calc_Dist_Angle(2.0f, 0.0f, make_cell(5, 5, 5), symbol_group("P 1"), atoms);
    EXPECT_TRUE(err_geom) << c.tail;
    EXPECT_EQ(err_geom_mess.tstr(), std::string(" Calc_Dist_Angle: atom NA1 ") + c.tail);
    Calc_Dist_Angle_Sigma(2.0f, 0.0f, make_cell(5, 5, 5), symbol_group("F m -3 m"), atoms);
    EXPECT_EQ(err_geom_mess.tstr(), std::string(" Calc_Dist_Angle_Sigma: atom NA1 ") + c.tail);
  }
}

// Overfills the table for the first atom and looks at the state left behind: the capacity is known
// and the last slot of the row is filled, but Neigh_Num of that atom is still 0. A caller must
// look at err_geom before using the rows.
TEST(GeomListing, TooManyDistancesStopsWithTheCutLabel) {
  const auto spg = symbol_group("P 1");
  const auto cell = make_cell(0.5f, 0.5f, 0.5f);
  const auto atoms = atom_list({{"Fe1234", {0, 0, 0}}, {"O1", {0.5f, 0.5f, 0.5f}}});
  Calc_Dist_Angle(1.0f, 0.0f, cell, spg, atoms);  // 32 lattice images > capacity 15
  ASSERT_TRUE(err_geom);
  EXPECT_EQ(Neighbour_Table.Max_Neigh, 15);
  EXPECT_EQ(err_geom_mess.tstr(), " => Too many distances around atom: Fe123");
  EXPECT_EQ(Neighbour_Table.Neigh_Num[0], 0);
  EXPECT_GT(Neighbour_Table.Neigh_Dist(0, 14), 0.0f);
  Calc_Dist_Angle_Sigma(1.0f, 0.0f, cell, spg, atoms);
  // The routine with deviations prints the label whole, where Calc_Dist_Angle cuts it to five
  // characters.
  EXPECT_EQ(err_geom_mess.tstr(), " => Too many distances around atom: Fe1234");
  Deallocate_Neighbour_Table();
  EXPECT_EQ(Neighbour_Table.Num_Atoms, 0);
  EXPECT_EQ(Neighbour_Table.Max_Neigh, 0);
  EXPECT_TRUE(Neighbour_Table.Neigh_Num.empty());
  // Releasing a table that is already empty must be accepted.
  Deallocate_Neighbour_Table();
}

TEST(GeomSigma, DistanceDeviationCases) {
  auto cell = make_cell(5, 5, 5);
  std::array<Mat3f, 6> der{};
  BRTL_Crystal_Metrics::Get_Deriv_Orth_Cell(cell, der);
  float d, s;
  // The atoms differ by 0.3 along an edge of 5, so d = 1.5. Only the second atom has a deviation,
  // 0.001 along the same axis, which gives 5 * 0.001 = 0.005.
  Distance_With_Sigma(cell, der, {0.1f, 0.2f, 0.3f}, {0.4f, 0.2f, 0.3f}, {0, 0, 0}, {0.001f, 0, 0}, d, s);
  EXPECT_NEAR(d, 1.5f, 1e-5);
  EXPECT_NEAR(s, 0.005f, 1e-6);  // a * s
  Distance_With_Sigma(cell, der, {0.1f, 0.2f, 0.3f}, {0.2f, 0.5f, 0.6f}, {}, {}, d, s);
  EXPECT_EQ(s, 0.0f);
  // Now the deviation comes from the cell alone: the distance is half of an edge known to 0.01, so
  // s = 0.5 * 0.01 = 0.005. The derivatives are formed again because the cell has been set anew.
  const Vec3f cs{0.01f, 0, 0}, as{0, 0, 0};
  BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 5}, {90, 90, 90}, cell, std::nullopt, &cs, &as);
  BRTL_Crystal_Metrics::Get_Deriv_Orth_Cell(cell, der);
  Distance_With_Sigma(cell, der, {0, 0, 0}, {0.5f, 0, 0}, {}, {}, d, s);
  EXPECT_NEAR(s, 0.005f, 1e-6);
  // The direction of a zero distance is undefined, so this case must give zeros and not the result
  // of a division by zero.
  Distance_With_Sigma(cell, der, {0.5f, 0, 0}, {0.5f, 0, 0}, {}, {}, d, s);  // coincident
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(s, 0.0f);
}

TEST(GeomSigma, AngleDeviationCarriesTheSineFactor) {
  // Independent check: derivatives of the law of cosines by differences.
  auto theta = [](double a, double b, double c) { return std::acos((a * a + b * b - c * c) / (2 * a * b)) * 57.29577951308232; };
  for (double deg : {30.0, 90.0, 150.0, 175.0}) {
    // The third side is built from the angle, so theta(a, b, c) returns deg and the differences
    // are taken at the angle under test.
    const double a = 1.9, b = 2.3, c = std::sqrt(a * a + b * b - 2 * a * b * std::cos(deg / 57.29577951308232));
    const double sa = 0.002, sb = 0.003, sc = 0.004, h = 1e-6;
    // Central differences in degrees per unit of length, one for each side; the three
    // contributions are then added in quadrature as independent errors.
    const double ga = (theta(a + h, b, c) - theta(a - h, b, c)) / (2 * h);
    const double gb = (theta(a, b + h, c) - theta(a, b - h, c)) / (2 * h);
    const double gc = (theta(a, b, c + h) - theta(a, b, c - h)) / (2 * h);
    const double want = std::sqrt(ga * ga * sa * sa + gb * gb * sb * sb + gc * gc * sc * sc);
    // At 175 degrees the sine is only about 0.087, so a formula without the division by it would
    // be far outside the relative tolerance of 1e-3.
    const float got = angle_sigma_from_sides(float(a), float(sa), float(b), float(sb), float(c), float(sc), float(deg));
    EXPECT_NEAR(got, want, 1e-3 * want) << deg;
  }
  // A straight angle: finite, bounded by the step that moves its cosine by
  // the cosine's deviation.
  {
    // c = a + b makes the angle exactly 180 degrees, where the sine is zero and the ordinary
    // formula would divide by it.
    const float a = 1.9f, b = 2.3f, c = 4.2f, sa = 0.002f, sb = 0.003f, sc = 0.004f;
    // The derivatives of the cosine with respect to the sides, taken at cos = -1: 1/b + 1/a for a,
    // the same sum for b, and c/(ab) in size for c.
    const double da = (1 / b + 1 / a) * sa, db = (1 / a + 1 / b) * sb, dc = c / (a * b) * sc;
    const double scos = std::sqrt(da * da + db * db + dc * dc);
    // Near 180 degrees the cosine is -1 + x*x/2 for a step x in radians, so a change of scos needs
    // x = sqrt(2 scos). Here scos is about 0.00518, which gives about 5.83 degrees.
    EXPECT_NEAR(angle_sigma_from_sides(a, sa, b, sb, c, sc, 180.0f), std::sqrt(2 * scos) * 57.29578, 1e-3);
  }
  // Angle_With_Sigma uses it, and refuses coincident atoms.
  const auto cell = make_cell(10, 10, 10);
  std::array<Mat3f, 6> der{};
  BRTL_Crystal_Metrics::Get_Deriv_Orth_Cell(cell, der);
  float ang, s;
  const Vec3f e{0.0002f, 0.0002f, 0.0002f};
  Angle_With_Sigma(cell, der, {0.2f, 0, 0}, {0, 0, 0}, {0, 0.2f, 0}, e, e, e, ang, s);
  EXPECT_FALSE(err_geom);
  EXPECT_NEAR(ang, 90.0f, 1e-4);
  EXPECT_GT(s, 0.0f);
  // The first two atoms coincide, so one arm of the angle has no length. The call must set the
  // error and return zeros, not leave the values of the call before.
  Angle_With_Sigma(cell, der, {0.2f, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}, e, e, e, ang, s);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(std::string(err_geom_mess.view()).substr(0, 46), "Some of the distances between atoms are zero! ");
  EXPECT_EQ(ang, 0.0f);
  EXPECT_EQ(s, 0.0f);
}

TEST(GeomSigma, TorsionDeviationAndRefusals) {
  // With edges of 1 and right angles, fractional and Cartesian coordinates agree, so the same
  // points serve Torsion_With_Sigma and Dihedral_Angle.
  const auto cell = make_cell(1, 1, 1);
  float t, s;
  const Vec3f z{};
  // The middle bond lies along z, with the first atom towards x and the last towards y: a quarter
  // turn. The two routines report it with opposite signs.
  Torsion_With_Sigma(cell, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, z, z, z, z, t, s);
  EXPECT_NEAR(t, 90.0f, 1e-4);
  EXPECT_NEAR(Dihedral_Angle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}), -90.0f, 1e-4);
  EXPECT_EQ(s, 0.0f);
  Torsion_With_Sigma(cell, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}, z, z, z, z, t, s);
  EXPECT_NEAR(t, 0.0f, 1e-4);
  Torsion_With_Sigma(cell, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, z, z, z, z, t, s);
  // The trans arrangement may come out as +180 or -180, which are the same angle, so the sign is
  // dropped.
  EXPECT_NEAR(std::abs(t), 180.0f, 1e-4);
  const auto c2 = make_cell(2, 2, 2);
  const float sg = 0.001f;
  // The first atom is 0.5 * 2 = 1 away from the middle bond and has a deviation of 2 * 0.001
  // across the plane, so the torsion has 0.002 radians, about 0.115 degrees.
  Torsion_With_Sigma(c2, {0.5f, 0, 0}, {0, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0.5f}, {sg, sg, sg}, z, z, z, t, s);
  EXPECT_NEAR(s, 2 * sg / 1.0f * 57.29578f, 1e-4);  // a sigma / (r1 sin(90))
  // The first three atoms lie on one line and define no plane, so the torsion is undefined
  // although none of the distances is zero.
  Torsion_With_Sigma(cell, {0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1}, {0, 1, 1}, z, z, z, z, t, s);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess.tstr(), "Problem in Torsion and Sigma routine!. Please check!");
  // Coincident atoms have a message of their own, different from that for atoms on one line.
  Torsion_With_Sigma(cell, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, z, z, z, z, t, s);
  EXPECT_EQ(std::string(err_geom_mess.view()).substr(0, 46), "Some of the distances between atoms are zero! ");
}

TEST(GeomRestraints, WholeLabelsDuplicatesAndCif) {
  const auto spg = symbol_group("P -1");
  const auto cell = make_cell(5, 5, 5);
  // Fe120 and Fe121 share their first four characters and their distance to
  // O1: both are real, independent bonds.
  const auto atoms = atom_list({{"O1", {0, 0, 0}}, {"Fe120", {0.3f, 0, 0}}, {"Fe121", {0, 0.3f, 0}},
                                {"Fe12", {0.5f, 0.5f, 0.5f}}, {"Owater12", {0.5f, 0.5f, 0.2f}}});
  brtl::units::OpenSpec sp;
  sp.status = brtl::units::Status::Replace;
  // Only the CIF unit is opened here. The restraints file is passed by name with unit 43, and the
  // routine opens it.
  ASSERT_EQ(brtl::units::open(44, "geom.cif", sp), 0);
  Calc_Dist_Angle_Sigma(2.0f, 2.0f, cell, spg, atoms, std::nullopt, 43, 44, "restr.tpcr");
  // Closing the unit writes out what is still buffered, so it must come before the file is read
  // back.
  brtl::units::close(44);
  ASSERT_FALSE(err_geom) << err_geom_mess.tstr();
  const auto r = read_lines("restr.tpcr");
  EXPECT_EQ(r[0], " FILE with lines for soft distance and angle constraints (restraints).");
  EXPECT_TRUE(contains(r, "DFIX   1.50000  0.00000  O1  Fe120"));
  EXPECT_TRUE(contains(r, "DFIX   1.50000  0.00000  O1  Fe121"));
  // The inversion takes x = 0.3 to -0.3, and a step of one cell brings it to 0.7: the distance is
  // 0.4 * 5 = 2. The suffix names operator 2 and the translation (1,0,0), with 5 standing for no
  // shift.
  EXPECT_TRUE(contains(r, "DFIX   2.00000  0.00000  Fe120  Fe120_2.655"));
  EXPECT_TRUE(contains(r, "DFIX   1.50000  0.00000  Fe12  Owater12"));
  EXPECT_TRUE(contains(r, "  Fe12      Owater12    1   0.00000   0.00000   0.00000      1.5000 0.0000"));
  // A label cut to four characters would appear like this.
  EXPECT_FALSE(contains(r, "Owat "));
  // O1-Fe120 and Fe120-O1 (and the centrosymmetric image) are one restraint.
  int n120 = 0;
  // rfind with position 0 tests whether the line begins with DFIX, so the listing lines and
  // headings that also hold these labels are not counted.
  for (const auto& l : r) n120 += l.rfind("DFIX", 0) == 0 && (l.find("O1  Fe120") != std::string::npos || l.find("Fe120  O1") != std::string::npos);
  EXPECT_EQ(n120, 1);
  EXPECT_TRUE(contains(r, "=> Help for possible angle restraints around atom O1"));
  const auto c = read_lines("geom.cif");
  EXPECT_TRUE(contains(c, "_symmetry_space_group_name_H-M       'P -1'"));
  EXPECT_TRUE(contains(c, "O1  Fe120  1.50000       1_555 ?"));
  EXPECT_TRUE(contains(c, "Fe12  Owater12 "));
  EXPECT_TRUE(contains(c, "   _geom_angle_publ_flag"));
  // Fe120 lies along x and Fe121 along y from O1, so the angle between the two bonds is 90
  // degrees.
  EXPECT_TRUE(contains(c, "Fe120 O1 Fe121 90"));
  EXPECT_FALSE(contains(c, "not written"));
  EXPECT_EQ(Neighbour_Table.Neigh_Op(0, 0) >= 1, true);
}

TEST(GeomRestraints, FullListsAreReported) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<std::pair<std::string, Vec3f>> at;
  // 200 atoms in a cube of 15 A leave about 54 neighbours within 6 A of an atom, some 5400 pairs
  // in all. That is more than either the 3500 restraint lines or the 1500 bonds can hold.
  for (int q = 0; q < 200; ++q) at.push_back({"C" + std::to_string(q + 1), {u(rng), u(rng), u(rng)}});
  const auto atoms = atom_list(at);
  const auto spg = symbol_group("P 1");
  const auto cell = make_cell(15, 15, 15);
  brtl::units::OpenSpec sp;
  sp.status = brtl::units::Status::Replace;
  ASSERT_EQ(brtl::units::open(44, "big.cif", sp), 0);
  Calc_Dist_Angle_Sigma(6.0f, 0.0f, cell, spg, atoms, std::nullopt, 43, 44);
  brtl::units::close(44);
  // A full list is reported in the files themselves and is not an error of the calculation.
  ASSERT_FALSE(err_geom);
  // No file name was passed, so this is the default one.
  const auto r = read_lines("BRTL_Restraints.tpcr");
  EXPECT_TRUE(contains(r, "=> Total number of independent distances:  3500"));
  EXPECT_TRUE(contains(r, " => The list is full (3500 lines): "));
  const auto c = read_lines("big.cif");
  EXPECT_TRUE(contains(c, "# The bond loop is full (1500 lines): "));
  int bonds = 0;
  // Counts the bond rows: lines that start with an atom label C and contain the closing question
  // mark.
  for (const auto& l : c) bonds += l.size() > 2 && l[0] == 'C' && l.find(" ?") != std::string::npos;
  EXPECT_EQ(bonds, 1500);
}

TEST(GeomRestraints, UnwritableFileIsAnError) {
  const auto atoms = atom_list({{"O1", {0, 0, 0}}});
  // The folder does not exist, so opening the file fails. The routine must return with a message
  // that names the path.
  Calc_Dist_Angle_Sigma(2.0f, 0.0f, make_cell(5, 5, 5), symbol_group("P 1"), atoms, std::nullopt, 43, std::nullopt,
                        "no_such_folder/r.tpcr");
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess.tstr(), " => The restraints file cannot be created: no_such_folder/r.tpcr");
}

TEST(GeomVariants, P1DistMatrixPrintAndUpdate) {
  const auto spg = symbol_group("P 1");
  // B_1 sits at the centre of a 2 by 2 square of A_1 atoms, sqrt(1 + 1) = 1.4142 from each of the
  // four. Images of one atom are 2 A apart, beyond the 1.5 A limit, and the long third edge keeps
  // the layers apart.
  const auto cell = make_cell(2, 2, 10);
  auto atoms = atom_list({{"A_1", {0, 0, 0}}, {"B_1", {0.5f, 0.5f, 0}}});
  ATOMS_CELL_TYPE ac;
  // Builds the cell record anew for each call, with labels and coordinates from atoms. room is the
  // distance handed to the allocation and decides how many neighbours fit.
  auto fill = [&](float room) {
    ac = ATOMS_CELL_TYPE{};
    BRTL_Atom_TypeDef::Allocate_Atoms_Cell(2, 1, room, ac);
    for (int q = 0; q < 2; ++q) {
      ac.Cell_Labels[q] = atoms.Atoms[q].Label;
      ac.Cell_Coords[q] = atoms.Atoms[q].Coords;
    }
  };
  fill(1.5f);  // room for 2 neighbours per atom: refused, nothing written beyond
  P1_dist(1.5f, cell, spg, ac);
  EXPECT_TRUE(err_geom);
  EXPECT_NE(err_geom_mess.tstr().find("than the cell record has room for (2)"), std::string::npos);
  fill(3.0f);
  const auto lines = capture([&](int u) { P1_dist(1.5f, cell, spg, ac, u); });
  ASSERT_FALSE(err_geom) << err_geom_mess.tstr();
  EXPECT_EQ(ac.Coordination[0], 4);
  // The four neighbours share one distance, so a single distinct value is kept.
  EXPECT_EQ(ac.Distinct_Count, 1);
  EXPECT_TRUE(contains(lines, " Neighbouring matrix"));
  EXPECT_TRUE(contains(lines, "       1  2"));
  // Each atom has four neighbours of the other kind and none of its own, hence zeros on the
  // diagonal.
  EXPECT_TRUE(contains(lines, "  1    0  4"));
  EXPECT_TRUE(contains(lines, "  2    4  0"));

  const auto pl = capture([&](int u) { Print_Distances(u, 1.5f, cell, spg, atoms); });
  EXPECT_TRUE(contains(pl, "   (A_1  )-(B_1  ):    1.4142"));

  int mx = 0;
  Allocate_Neighbour_Table(2, 1, 1.5f, mx);
  Fill_Neighbour_Table(mx, 1.5f, cell, spg, atoms);
  EXPECT_EQ(Neighbour_Table.Neigh_Num[0], 4);
  EXPECT_EQ(Neighbour_Table.Neigh_Num[1], 4);
  atoms.Atoms[1].Coords = {0.5f, 0.5f, 0.5f};  // 5 A away from everything
  // Moving atom 2 changes the row of atom 1 as well: the update has to remove the old entries from
  // both rows, not only from that of the moved atom.
  Update_Neighbour_Table(2, mx, 1.5f, cell, spg, atoms);
  EXPECT_EQ(Neighbour_Table.Neigh_Num[0], 0);
  EXPECT_EQ(Neighbour_Table.Neigh_Num[1], 0);
  // A found list too small for the images is refused with a message.
  atoms.Atoms[1].Coords = {0.5f, 0.5f, 0};
  // The capacity is now 2, while each atom has four images within the distance.
  Fill_Neighbour_Table(2, 1.5f, cell, spg, atoms);
  EXPECT_TRUE(err_geom);
  EXPECT_NE(err_geom_mess.tstr().find("more images than the capacity 2"), std::string::npos);
}

TEST(GeomPoints, TransformAndOrbits) {
  POINT_LIST_TYPE in, out;
  int st;
  Allocate_Point_List(3, in, st);
  Allocate_Point_List(6, out, st);
  in.Num_Points = 3;
  in.Point_Name[0] = "O 1";
  in.Point_Pos[0] = {-0.25f, 0.2f, 0.3f};
  in.Point_Name[1] = "Fe";
  in.Point_Pos[1] = {0.75f, 0.2f, 0.3f};  // same site as the first
  in.Point_Name[2] = "VeryLongAtomLabel18";
  in.Point_Pos[2] = {0.5f, 0.5f, 0.5f};
  const Mat3f id{Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  int ierr = -1;
  Transform_Point_List(id, {0, 0, 0}, in, out, ierr);
  EXPECT_EQ(ierr, 0);
  // The first two points differ by a whole cell along x and collapse into one, which keeps the
  // name of the first.
  ASSERT_EQ(out.Num_Points, 2);
  EXPECT_NEAR(out.Point_Pos[0][0], 0.75f, 1e-6);
  // The blank inside the name is removed and the running number of the output point is added.
  EXPECT_EQ(out.Point_Name[0].tstr(), "O1_1");
  // The name has 19 characters and the suffix two more, so the name is cut to 18 to make room for
  // the suffix.
  EXPECT_EQ(out.Point_Name[1].tstr(), "VeryLongAtomLabel1_2");  // the number survives
  const Mat3f dbl{Vec3f{2, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  Transform_Point_List(dbl, {0, 0, 0}, in, out, ierr);
  // Doubling the first axis gives each of the two sites two positions, x/2 and (x + 1)/2, hence
  // four points.
  ASSERT_EQ(out.Num_Points, 4);
  EXPECT_NEAR(out.Point_Pos[0][0], 0.875f, 1e-6);  // (-0.25 + 0)/2 reduced
  EXPECT_NEAR(out.Point_Pos[1][0], 0.375f, 1e-6);
  // Not room enough: stopped with a message instead of writing past the end.
  const Mat3f big{Vec3f{4, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  // A fourfold cell turns two sites into eight points, but out has room for six: the count stays
  // at what was stored and ierr is 2.
  Transform_Point_List(big, {0, 0, 0}, in, out, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(out.Num_Points, 6);
  EXPECT_TRUE(err_geom);
  init_err_geom();
  // 77 is a marker. The next matrix has two equal rows and no inverse, so the routine must return
  // with ierr 1 before it touches the output.
  out.Num_Points = 77;
  Transform_Point_List(Mat3f{Vec3f{1, 0, 0}, Vec3f{1, 0, 0}, Vec3f{0, 0, 1}}, {0, 0, 0}, in, out, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(out.Num_Points, 77);

  POINT_LIST_TYPE p;
  Allocate_Point_List(4, p, st);
  p.Num_Points = 4;
  p.Point_Pos = {{0.1f, 0.2f, 0.3f}, {0.9f, 0.8f, 0.7f}, {0.6f, 0.7f, 0.8f}, {0.4f, 0.3f, 0.2f}};
  Set_Point_Orbits(symbol_group("P 1"), p);
  // Without symmetry beyond the identity, each point is an orbit of its own.
  EXPECT_EQ(p.Point_Tag, (std::vector<int>{1, 2, 3, 4}));
  Set_Point_Orbits(symbol_group("P -1"), p);
  // The inversion takes (0.1,0.2,0.3) to (0.9,0.8,0.7) and (0.6,0.7,0.8) to (0.4,0.3,0.2) after a
  // shift of one cell, so the points pair up and the tags are numbered by orbit.
  EXPECT_EQ(p.Point_Tag, (std::vector<int>{1, 1, 2, 2}));
  Set_Point_Orbits(symbol_group("I 2 2 2"), p);
  EXPECT_EQ(p.Point_Tag[0], p.Point_Tag[2]);  // differ by (1/2,1/2,1/2)
  // A count beyond the arrays is refused with a message, not read past.
  init_err_geom();
  p.Num_Points = 9;
  Set_Point_Orbits(symbol_group("P 1"), p);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess.tstr(), " Set_Point_Orbits: the point list holds 4 points, not 9");
  // The refused call leaves the tags at zero, so those of the calls before cannot be taken for a
  // result.
  EXPECT_EQ(p.Point_Tag, (std::vector<int>{0, 0, 0, 0}));
  // Clears the error before the next refusal, so that the message tested below must come from
  // Transform_Point_List.
  init_err_geom();
  Transform_Point_List(id, {0, 0, 0}, p, out, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(err_geom_mess.tstr(), " Transform_Point_List: the input list holds 4 points, not 9");
  init_err_geom();
}

TEST(GeomSetting, DoubledCellSplitsOrbitsAndDebugFileOnlyWhenAsked) {
  ATOM_EQUIV_LIST_TYPE eq;
  eq.Equiv_Atom_Count = 1;
  eq.Equiv_Atoms.resize(1);
  eq.Equiv_Atoms[0].Equiv_Count = 1;
  eq.Equiv_Atoms[0].Equiv_Labels = {"O1_2"};
  eq.Equiv_Atoms[0].Equiv_Coords = {{0.1f, 0.2f, 0.3f}};
  const auto p1 = symbol_group("P 1");
  const Mat3f dbl{Vec3f{2, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  ATOM_LIST_TYPE out;
  // In the doubled cell the atom at x = 0.1 becomes two, at 0.1/2 = 0.05 and 0.05 + 0.5 = 0.55. No
  // operator of P 1 connects them, so they are separate atoms, and the second gets a letter to
  // keep its label unique.
  Change_Setting_SG(p1, eq, dbl, {0, 0, 0}, out);
  ASSERT_FALSE(err_geom);
  ASSERT_EQ(out.Atom_Count, 2);
  EXPECT_EQ(out.Atoms[0].Label.tstr(), "O1");
  EXPECT_EQ(out.Atoms[1].Label.tstr(), "O1a");
  EXPECT_NEAR(out.Atoms[0].Coords[0], 0.05f, 1e-6);
  EXPECT_NEAR(out.Atoms[1].Coords[0], 0.55f, 1e-6);
  EXPECT_EQ(out.Atoms[0].Site_Mult, 1);
  EXPECT_FLOAT_EQ(out.Atoms[0].Occ, 1.0f);
  EXPECT_FALSE(std::filesystem::exists("similar_debug.lis"));
  ATOM_LIST_TYPE out2;
  Change_Setting_SG(p1, eq, dbl, {0, 0, 0}, out2, "IT", true);  // diagonal: the same either way
  EXPECT_EQ(out2.Atom_Count, 2);
  const auto d = read_lines("similar_debug.lis");
  ASSERT_GE(d.size(), 4u);
  EXPECT_EQ(d[0], "  Debugging SIMILAR calculations  ");
  EXPECT_EQ(d[3], "   1  Atom: O1                   at (  0.1000  0.2000  0.3000) trasform to (  0.0500  0.2000  0.3000)");
  // Singular matrix.
  Change_Setting_SG(p1, eq, Mat3f{}, {0, 0, 0}, out);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess.tstr(), "Inversion Matrix Failed on: Change_Setting_SG");
  EXPECT_EQ(out.Atom_Count, 0);
  init_err_geom();
  // A smaller cell (the primitive cell of an F-centred one): all positions fit.
  const auto fcc = symbol_group("F m -3 m");
  ATOM_EQUIV_LIST_TYPE ef;
  ef.Equiv_Atom_Count = 1;
  ef.Equiv_Atoms.resize(1);
  ef.Equiv_Atoms[0].Equiv_Count = 4;
  ef.Equiv_Atoms[0].Equiv_Labels = {"Na_1", "Na_2", "Na_3", "Na_4"};
  ef.Equiv_Atoms[0].Equiv_Coords = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
  const Mat3f prim{Vec3f{0, 0.5f, 0.5f}, Vec3f{0.5f, 0, 0.5f}, Vec3f{0.5f, 0.5f, 0}};
  // The four positions differ by the centring vectors, which are whole translations of the
  // primitive cell, so they reduce to one atom.
  Change_Setting_SG(symbol_group("P 1"), ef, prim, {0, 0, 0}, out);
  EXPECT_FALSE(err_geom) << err_geom_mess.tstr();
  EXPECT_EQ(out.Atom_Count, 1);
  (void)fcc;
}

TEST(GeomListing, OperatorBlockShapes) {
  // With no atoms there are no distance blocks, so the listing consists of the operator block
  // alone and its length can be tested exactly.
  const auto atoms = atom_list({});
  const auto cell = make_cell(5, 5, 5);
  {
    const auto spg = symbol_group("R -3");  // Num_Ops 3: operator 4 alone, in columns 36-70
    ASSERT_EQ(spg.Num_Ops, 3);
    const auto l = capture([&](int u) { Calc_Dist_Angle(2.0f, 0.0f, cell, spg, atoms, u); });
    // The lines are a blank, the title, operator 4, operators 5 and 6, and a blank. Even numbers
    // belong to the right-hand column, so operator 4 leaves the left one empty.
    ASSERT_EQ(l.size(), 5u);  // op 4 | ops 5 and 6 | a blank line
    EXPECT_EQ(l[2].substr(0, 35).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(l[3].substr(0, 14), " => SYMM( 5): ");
    EXPECT_EQ(l[4].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(l[2].substr(35, 14), " => SYMM( 4): ");
  }
  {
    const auto spg = symbol_group("F m -3 m");  // Num_Ops 24: twelve full lines
    const auto l = capture([&](int u) { Calc_Dist_Angle(2.0f, 0.0f, cell, spg, atoms, u); });
    // A blank and the title are followed by operators 25 to 48 in twelve lines of two, with no
    // blank line after them.
    ASSERT_EQ(l.size(), 14u);
    EXPECT_EQ(l[13].substr(0, 14), " => SYMM(47): ");
    EXPECT_EQ(l[13].substr(35, 14), " => SYMM(48): ");
  }
}

TEST(GeomListing, SigmaListingLine) {
  const auto spg = symbol_group("P 1");
  const auto cell = make_cell(4, 5, 6);
  const auto atoms = atom_list({{"Fe1", {0, 0, 0}}, {"O", {0.5f, 0, 0}}}, {{0.001f, 0, 0}, {0.001f, 0, 0}});
  const auto l = capture([&](int u) { Calc_Dist_Angle_Sigma(2.5f, 0.0f, cell, spg, atoms, u); });
  bool seen = false;
  for (const auto& s : l) {
    // Only the first row for the pair 1, 2 is examined. Later rows of the same pair are other
    // images, with other translations.
    if (s.size() < 85 || s.substr(1, 12) != "   1   2   1" || seen) continue;
    seen = true;
    // The labels are centred in their fields: Fe1 has a blank on either side, O two in front and
    // three behind.
    EXPECT_EQ(s.substr(13, 20), "  ( Fe1  )-(  O   ):");
    // The value is 0.00566, rounded to one digit in units of the last decimal place printed.
    EXPECT_EQ(s.substr(33, 12), " 2.000(6)   ");  // sqrt(2) * 4 * 0.001
    // The translations run from -n: the image at -a/2 comes first.
    EXPECT_EQ(s.substr(45, 24), " -0.5000  0.0000  0.0000");
    EXPECT_EQ(s.substr(69, 10), "  (-1,0,0)");
    EXPECT_EQ(s.substr(84, 5), "x,y,z");
  }
  EXPECT_TRUE(seen);
  EXPECT_NEAR(Neighbour_Table.Neigh_Dist_Std(0, 0), 0.004f * std::sqrt(2.0f), 1e-6);
  EXPECT_EQ(Neighbour_Table.Neigh_Op(0, 0), 1);
}

// A cell that is not finite or has no volume, a distance that is not a
// length, or a search over more lattice cells than the bound is refused by
// every routine of the neighbour search, before any integer is made of it.
TEST(GeomListing, CellsTheSearchCannotCoverAreRefused) {
  const float inf = INFINITY;
  struct Case {
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    float dmax;
    const char* tail;
  };
  // Sets the cell directly because make_cell expects the cell routine to report no error, which
  // these angles are not meant to satisfy.
  auto angled = [](float al, float be, float ga) {
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c;
    BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 5}, {al, be, ga}, c);
    return c;
  };
  // 1e39 is beyond the range of float and arrives as infinity, so it gives the same message as the
  // first row. Three angles of 120 degrees add up to 360, which flattens the cell to zero volume.
  // In the last row, 1.00601e+09 is 1002 cubed: about a thousand cells of 0.2 A along each axis.
  const Case cases[] = {
      {angled(inf, 90, 90), 3.0f, "the cell angle inf is not between 0 and 180 degrees"},
      {angled(1e39f, 90, 90), 3.0f, "the cell angle inf is not between 0 and 180 degrees"},
      {angled(120, 120, 120), 3.0f, "the cell angles 120 120 120 do not close a cell"},
      {make_cell(5, 5, 1e-7f), 3.0f, "the cell edge 1e-07 is not a length between 0.1 and 10000 A"},
      {make_cell(5, 5, 5), std::nanf(""), "the distance nan is not a finite length"},
      {make_cell(5, 5, 5), -1.0f, "the distance -1 is not a finite length"},
      {make_cell(0.2f, 0.2f, 0.2f), 100.0f, "about 1.00601e+09 cells of the lattice lie within 100 A (at most 1e+06)"},
  };
  const auto atoms = atom_list({{"O1", {0.1f, 0.2f, 0.3f}}, {"NA1", {0.5f, 0.5f, 0.5f}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // The message is compared whole after each call. It starts with the name of the routine, so a
    // message left by the call before would not match.
    Calc_Dist_Angle(c.dmax, 0.0f, c.cell, symbol_group("P 1"), atoms);
    EXPECT_TRUE(err_geom);
    EXPECT_EQ(err_geom_mess.tstr(), std::string(" Calc_Dist_Angle: ") + c.tail);
    Calc_Dist_Angle_Sigma(c.dmax, 0.0f, c.cell, symbol_group("P 1"), atoms);
    EXPECT_EQ(err_geom_mess.tstr(), std::string(" Calc_Dist_Angle_Sigma: ") + c.tail);
    Fill_Neighbour_Table(10, c.dmax, c.cell, symbol_group("P 1"), atoms);
    EXPECT_EQ(err_geom_mess.tstr(), std::string(" Fill_Neighbour_Table: ") + c.tail);
    Print_Distances(0, c.dmax, c.cell, symbol_group("P 1"), atoms);
    EXPECT_EQ(err_geom_mess.tstr(), std::string(" Print_Distances: ") + c.tail);
  }
  Deallocate_Neighbour_Table();
}

// A search whose box around an atom holds more images of the atoms than
// the search can gather (a distance of 100 A, within the bound of the
// listed distances, in a cell of rock salt with 192 operators: some 6e7
// images, gigabytes of them) is refused by every routine before it starts;
// a search of 10 A in the same cell runs.
TEST(GeomListing, SearchesOfTooManyImagesAreRefusedBeforeTheyStart) {
  const auto spg = symbol_group("F m -3 m");
  const auto cell = make_cell(5.64f, 5.64f, 5.64f);
  const auto atoms = atom_list({{"Na1", {0, 0, 0}}, {"Cl1", {0.5f, 0.5f, 0.5f}}, {"Q1", {0.1f, 0.2f, 0.3f}}});
  const std::string tail = " images of the atoms lie in the box of 100 A around an atom (at most 5e+06)";
  // Checks the routine name at the start of the message and the limits at its end, but leaves the
  // estimated number between them free.
  auto refused = [&](const char* routine) {
    EXPECT_TRUE(err_geom) << routine;
    const std::string m = err_geom_mess.tstr();
    EXPECT_EQ(m.rfind(std::string(" ") + routine + ": about ", 0), 0u) << m;
    EXPECT_NE(m.find(tail), std::string::npos) << m;
  };
  Calc_Dist_Angle(100.0f, 0.0f, cell, spg, atoms);
  refused("Calc_Dist_Angle");
  Calc_Dist_Angle_Sigma(100.0f, 0.0f, cell, spg, atoms);
  refused("Calc_Dist_Angle_Sigma");
  Fill_Neighbour_Table(1000, 100.0f, cell, spg, atoms);
  refused("Fill_Neighbour_Table");
  // Clears the flag so that the error tested after the capture was set by Print_Distances.
  init_err_geom();
  const auto lines = capture([&](int u) { Print_Distances(u, 100.0f, cell, spg, atoms); });
  refused("Print_Distances");
  // The refusal must come before the first line is written, the title included.
  EXPECT_TRUE(lines.empty());
  Calc_Dist_Angle(10.0f, 0.0f, cell, spg, atoms);
  EXPECT_FALSE(err_geom) << err_geom_mess.tstr();
  // A sphere of 10 A holds about 23 of these cells, each with 192 images of Q1, which is in a
  // general position. That is a few thousand neighbours, well above the bound tested.
  EXPECT_GT(Neighbour_Table.Neigh_Num[2], 1000);
  Deallocate_Neighbour_Table();
}

// The images kept for a partner atom: one within 0.001 of a kept one (the
// sum of the differences of the fractional coordinates) is the same
// position, before and after the test looks through a grid.  Thousands of
// points on a fine lattice of steps of 1/4 and 1/2 of the tolerance, so
// that many lie just within it and many just beyond, against a look at
// every kept point.
TEST(GeomListing, ImagesWithinTheToleranceAreOneWhateverTheirCount) {
  std::mt19937 gen(20270101);
  // Steps up to 40 either way span +/-0.01 for the finest unit, ten times the tolerance. The
  // tolerance equals 4, 2 and 1 steps for the three units, so sums just on the limit occur in each
  // of them.
  std::uniform_int_distribution<int> step(-40, 40);
  for (float unit : {0.00025f, 0.0005f, 0.001f}) {
    SCOPED_TRACE(unit);
    detail::DistinctImages kept;
    std::vector<Vec3f> all{{1.5f, -2.25f, 0.125f}};
    // The starting position counts as kept, which is why all begins with one entry and the two
    // sizes can be compared at the end.
    kept.reset(all[0]);
    int same = 0;
    for (int n = 0; n < 6000; ++n) {
      const Vec3f x{all[0][0] + unit * step(gen), all[0][1] + unit * step(gen), all[0][2] + unit * step(gen)};
      bool brute = false;
      for (const Vec3f& p : all)
        brute = brute || std::abs(p[0] - x[0]) + std::abs(p[1] - x[1]) + std::abs(p[2] - x[2]) <= 0.001f;
      // The question is put before the point is added; afterwards it would find itself.
      ASSERT_EQ(kept.known(x), brute) << n << ": " << x[0] << " " << x[1] << " " << x[2];
      if (brute) {
        // A point already known is not added to either list, so both sides keep comparing against
        // the same set.
        ++same;
        continue;
      }
      kept.add(x);
      all.push_back(x);
    }
    EXPECT_EQ(kept.size(), all.size());
    // Makes sure that the random points gave both outcomes often, and that the kept list grew well
    // beyond a handful.
    EXPECT_GT(all.size(), 100u);
    EXPECT_GT(same, 100);
  }
}
