// Atoms in the box, bonds against the neighbour search of an independent
// tool, and polyhedra.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "brtl_units.h"
#include "jqx_hull.h"
#include "jqx_test_util.h"

namespace jqx {
namespace {

void start(const char* group) {
  test::fresh();
  Set_Group(group);
  Set_Default_Box();
}

TEST(Atoms, SpheresInTheDefaultBox) {
  start("P 1");
  Add_Atom("A1", "Fe", {0.1f, 0.1f, 0.1f}, 1.0f, false);
  EXPECT_EQ(test::spheres_of(model().atoms[0]), 8);
  // a smaller box keeps one
  Set_Box_Limits(0, 1, 0, 1, 0, 1);
  Compile_All_Atoms();
  EXPECT_EQ(test::spheres_of(model().atoms[0]), 1);
  // on a corner: every corner of the box
  start("P 1");
  Add_Atom("A2", "Fe", {0, 0, 0}, 1.0f, false);
  EXPECT_EQ(test::spheres_of(model().atoms[0]), 8);
}

// Atoms on a face, edge or corner of the box are inside it: the cell of
// rock salt in the box 0..1 shows its 14 Na and 13 Cl, although the
// positions at 0 are held at 1e-4.
TEST(Atoms, AtomsOnTheFacesOfTheBoxAreInside) {
  struct Case {
    const char* group;
    V3 at;
    int spheres;
  };
  const Case cases[] = {{"F m -3 m", {0, 0, 0}, 14},          // corners and face centres
                        {"F m -3 m", {0, 0.5f, 0}, 13},       // edge centres and the body centre
                        {"P 1", {0, 0, 0}, 8},                // every corner
                        {"P 1", {0.5f, 0.5f, 0}, 2},          // two faces
                        {"P 1", {0.5f, 0.5f, 0.5f}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.at[1]));
    start(c.group);
    Set_Box_Limits(0, 1, 0, 1, 0, 1);
    Add_Atom("A", "Na", c.at, 1.0f, false);
    EXPECT_EQ(test::spheres_of(model().atoms[0]), c.spheres);
  }
  // Just outside stays outside.
  start("P 1");
  Set_Box_Limits(0, 0.99f, 0, 1, 0, 1);
  Add_Atom("A", "Na", {0.995f, 0.5f, 0.5f}, 1.0f, false);
  EXPECT_EQ(test::spheres_of(model().atoms[0]), 0);
}

TEST(Atoms, EquivalentPositions) {
  start("F m -3 m");
  Add_Atom("Na1", "Na", {0, 0, 0}, 1.0f, false);
  const Atom_Node& na = model().atoms[0];
  // special position: 4 of 192, images at 0.9999 being the 1e-4 of the next cell
  ASSERT_EQ(na.positions.size(), 4u);
  for (float x : na.positions[0]) EXPECT_FLOAT_EQ(x, 1e-4f);

  start("P 1");
  Add_Atom("X", "O", {0, 0.5f, 0.5f}, 1.0f, false);
  EXPECT_FLOAT_EQ(model().atoms[0].positions[0][0], 0.0f);

  start("P -1");
  Add_Atom("X", "O", {0, 0.5f, 0.5f}, 1.0f, false);
  // the image (0, 0.5, 0.5) moved to x = 1e-4 is the same position
  EXPECT_EQ(model().atoms[0].positions.size(), 1u);
  Add_Atom("Y", "O", {0.1f, 0.2f, 0.3f}, 1.0f, false);
  EXPECT_EQ(model().atoms[1].positions.size(), 2u);
}

TEST(Atoms, ListsAndLines) {
  start("P 1");
  Add_Atom("Fe1", "Fe", {1.25f, 0.5f, -0.5f}, 0.75f, false);
  Add_Atom("H1", "h", {0.1f, 0.1f, 0.1f}, 0.3f, true, RGBA{1, 0, 0, 1});
  Add_Atom("H2", "H", {0.2f, 0.1f, 0.1f}, 0.3f, false);
  EXPECT_EQ(Atom_Name_List(), (std::vector<std::string>{"Fe Fe1       ", "h H1         ", "H H2         ",
                                                        "-New atom-   "}));
  Set_Hydrogen_Display(true);
  EXPECT_FALSE(model().atoms[1].hidden == false);  // set hidden by its own line
  EXPECT_TRUE(model().atoms[2].hidden);
  Set_Hydrogen_Display(false);
  EXPECT_TRUE(model().atoms[1].hidden);  // "h" is not hydrogen for the switch
  EXPECT_FALSE(model().atoms[2].hidden);
  // hidden atoms stay out of the master list
  EXPECT_EQ(gl::recorder().count(model().atom_master, gl::Op::CallList) -
                gl::recorder().count_calls(model().atom_master, glyphs().sphere_list),
            2);

  int unit = 77;
  ASSERT_EQ(brtl::units::open(unit, "atoms.txt", {brtl::units::Status::Replace}), 0);
  Write_Atom_Lines(unit);
  brtl::units::close(unit);
  std::ifstream in("atoms.txt");
  std::string l1, l2;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_EQ(l1, "ATOM Fe1       Fe  0.25000  0.50000  0.50000 RADIUS 0.750          ");
  EXPECT_EQ(l2, "ATOM H1        h   0.10000  0.10000  0.10000 COLOR 1.000 0.000 0.000 1.000 RADIUS 0.300 NODISPLAY");
}

// Bonded pairs from the recorded drawing: each bond is two half cylinders,
// the first placed at one end, the second at the midpoint.
std::vector<std::array<float, 6>> drawn_bonds(const Bond_Node& b) {
  std::vector<std::array<float, 3>> at;
  for (const gl::Call& c : gl::recorder().lists[b.display_list])
    if (c.op == gl::Op::Translate) at.push_back({c.v[0], c.v[1], c.v[2]});
  std::vector<std::array<float, 6>> out;
  for (std::size_t i = 0; i + 1 < at.size(); i += 2) {
    const auto &e1 = at[i], &m = at[i + 1];
    out.push_back({e1[0], e1[1], e1[2], 2 * m[0] - e1[0], 2 * m[1] - e1[1], 2 * m[2] - e1[2]});
  }
  return out;
}

class Oracle_Bonds : public ::testing::TestWithParam<const char*> {};

TEST_P(Oracle_Bonds, PairsInsideTheBoxMatchTheNeighbourSearch) {
  test::fresh();
  std::string name = GetParam();
  Read_Scene_File(test::data(name + ".qod"));
  ASSERT_EQ(model().bonds.size(), 1u);
  std::vector<std::array<float, 6>> got = drawn_bonds(model().bonds[0]);

  std::ifstream in(test::data(name + "_pairs.txt"));
  std::string line;
  std::vector<std::array<float, 6>> want;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::array<float, 6> f{};
    for (float& x : f) s >> x;
    V3 c1 = Frac_To_Cart({f[0], f[1], f[2]}), c2 = Frac_To_Cart({f[3], f[4], f[5]});
    want.push_back({c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]});
  }
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(got.size(), want.size()) << name;
  auto same = [](const std::array<float, 6>& a, const std::array<float, 6>& b) {
    for (int i = 0; i < 6; ++i)
      if (std::fabs(a[i] - b[i]) > 2e-3f) return false;
    return true;
  };
  for (const auto& w : want)
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const auto& g) { return same(g, w); }))
        << name << ": pair " << w[0] << " " << w[1] << " " << w[2] << " - " << w[3] << " " << w[4] << " " << w[5];
}

INSTANTIATE_TEST_SUITE_P(Cod, Oracle_Bonds, ::testing::Values("nacl", "rutile", "caf2"));

TEST(Bonds, SearchCountsAndWindow) {
  start("P 1");
  Set_Cell(8, 8, 8, 90, 90, 90);
  for (const char* l : {"A", "A", "A"}) Add_Atom(l, "Fe", {0.25f, 0.25f, 0.25f}, 1, false);
  Add_Atom("B", "O", {0.5f, 0.25f, 0.25f}, 1, false);
  Add_Atom("B", "O", {0.25f, 0.625f, 0.25f}, 1, false);
  std::vector<Bond_Pair_Set> s =
      Find_Bonds(Find_Atoms_By_Label("A"), Find_Atoms_By_Label("B"), 2.0f, 3.0f, false, std::nullopt);
  ASSERT_EQ(s.size(), 6u);
  // exactly at dmin (2 A) and at dmax (3 A)
  ASSERT_EQ(s[0].pairs.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].pairs[0][3], 0.5f);
  ASSERT_EQ(s[1].pairs.size(), 1u);
  EXPECT_FLOAT_EQ(s[1].pairs[0][4], 0.625f);
  // a window that finds nothing leaves one zero pair per set
  s = Find_Bonds(Find_Atoms_By_Label("A"), Find_Atoms_By_Label("B"), 3.1f, 3.5f, false, std::nullopt);
  ASSERT_EQ(s.size(), 6u);
  for (const auto& set : s) EXPECT_EQ(set.pairs, (std::vector<std::array<float, 6>>{{0, 0, 0, 0, 0, 0}}));

  // one atom with itself: its translate at 10 A is bonded, the zero
  // translation never
  test::fresh();
  Set_Group("P 1");
  Set_Cell(10, 10, 10, 90, 90, 90);
  Add_Atom("C", "C", {0.5f, 0.5f, 0.5f}, 1, false);
  s = Find_Bonds(Find_Atoms_By_Label("C"), Find_Atoms_By_Label("C"), 0.0f, 10.0f, false, std::nullopt);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].pairs.size(), 6u);  // the six translations of 10 A
}

TEST(Bonds, DrawnOnlyWithBothEndsInTheBox) {
  start("P 1");
  Set_Cell(10, 10, 10, 90, 90, 90);
  Add_Atom("A", "Fe", {0.1f, 0.5f, 0.5f}, 1, false);
  Add_Atom("B", "O", {0.8f, 0.5f, 0.5f}, 1, false);
  Add_Bond("A", "B", 2.9f, 3.1f, 0.2f, false);
  Add_Bond("A", "Nobody", 0.0f, 5.0f, 0.2f, false);
  ASSERT_EQ(model().bonds.size(), 1u);
  std::vector<std::array<float, 6>> d = drawn_bonds(model().bonds[0]);
  // 0.1 to -0.2 is outside; its translate 1.1 to 0.8 is inside
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(d[0][0], 11.0f, 1e-4f);
  EXPECT_NEAR(d[0][3], 8.0f, 1e-4f);
}

TEST(Bonds, PolyhedronBondsAndLines) {
  start("P 1");
  Set_Cell(10, 10, 10, 90, 90, 90);
  Add_Atom("Fe1", "Fe", {0.5f, 0.5f, 0.5f}, 1, false);
  Add_Atom("O1", "O", {0.7f, 0.5f, 0.5f}, 1, false);
  Add_Bond("Fe1", "O1", 1.5f, 2.5f, 0.2f, false);
  Add_Bond("O1", "O1", 1.5f, 2.5f, 0.2f, false);
  Add_Bond("O1", "Fe1", 1.5f, 2.5f, 0.2f, true, RGBA{0, 1, 0, 1});
  Add_Connection("Fe", "O", 1.0f, 2.5f, 0.1f, false);
  bool found = false;
  std::vector<Bond_Pair_Set> p = Find_Polyhedron_Bonds("O1", found);
  EXPECT_TRUE(found);
  EXPECT_EQ(p.size(), model().bonds[2].sets.size());
  EXPECT_EQ(Bond_Name_List(), (std::vector<std::string>{"Fe1--O1               ", "O1--O1                ",
                                                        "O1--Fe1               ", "Fe--O                 ",
                                                        "-New bond-            "}));
  int unit = 78;
  ASSERT_EQ(brtl::units::open(unit, "bonds.txt", {brtl::units::Status::Replace}), 0);
  Write_Bond_Lines(unit);
  brtl::units::close(unit);
  std::ifstream in("bonds.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "BOND Fe1       O1         1.500 2.500 RADIUS 0.200          ");
  EXPECT_EQ(lines[2], "BOND O1        Fe1         1.500  2.500 RADIUS  0.200 COLOR 0.000 1.000 0.000 1.000 NODISPLAY");
  EXPECT_EQ(lines[3], "CONN Fe        O          1.000 2.500 RADIUS 0.100          ");
}

TEST(Polyhedra, OctahedraOfRutile) {
  test::fresh();
  Read_Scene_File(test::data("rutile.qod"));
  Add_Polyhedron("Ti", false);
  ASSERT_EQ(model().polyhedra.size(), 1u);
  const Polyhedron_Node& p = model().polyhedra[0];
  ASSERT_EQ(p.sets.size(), 1u);
  const Polyhedron_Set& s = p.sets[0];
  // The label Ti is also the element Ti: the bonds are gathered once by
  // label and once by element, and the hull drops the repeated ends.
  EXPECT_EQ(s.vertex_count, 12);
  ASSERT_EQ(s.lists.size(), 2u);  // Ti at 0,0,0 and 1/2,1/2,1/2
  for (std::size_t w = 0; w < 2; ++w) {
    EXPECT_EQ(s.vertices[w].size(), 12u);
    int tri = 0;
    for (const gl::Call& c : gl::recorder().lists[s.lists[w]])
      if (c.op == gl::Op::Begin && c.v[0] == gl::Triangles) ++tri;
    EXPECT_EQ(tri, 8);
  }
  // no polyhedron for a label without atoms, or without bonds
  Add_Polyhedron("Nobody", false);
  Add_Polyhedron("O", false);
  EXPECT_EQ(model().polyhedra.size(), 1u);
}

}  // namespace
}  // namespace jqx
