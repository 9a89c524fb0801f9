// The iso-surface view: the surface of the NaCl map, the bond file and its
// refused lines, the empty surface, rotations, and the picture's shades.
#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include <sstream>

#include "iso_surface.h"
#include "gavotte_test_support.h"

namespace {

using namespace gavotte;
using gavotte_test::GavotteTest;

// Chooses a menu command of the main window, as the user does.
void command(int id) {
  kit::WIN_MESSAGE m;
  m.value1 = id;
  kit::test::post_message(kit::MenuSelect, m);
}

TEST_F(GavotteTest, IsoSurfaceOfTheMapIsCentredAndFramed) {
  load_nacl();
  Build_Iso_Surface();
  ASSERT_FALSE(iso.vertices.empty());
  EXPECT_FALSE(iso.cut);
  double mean[3] = {0, 0, 0};
  for (const auto& v : iso.vertices)
    for (int i = 0; i < 3; ++i) mean[i] += v[i];
  for (double& m : mean) EXPECT_NEAR(m / iso.vertices.size(), 0.0, 1e-3);
  // The frame holds the vertices with a margin of a fifth of their range.
  float x0 = 1e9f, x1 = -1e9f;
  for (const auto& v : iso.vertices) {
    x0 = std::min(x0, v[0]);
    x1 = std::max(x1, v[0]);
  }
  EXPECT_NEAR(iso.hmin, x0 - 0.2f * (x1 - x0), 1e-4f);
  EXPECT_NEAR(iso.hmax, x1 + 0.2f * (x1 - x0), 1e-4f);
  // Painted as depth-shaded greens from (0, 207, 0) to (0, 255, 0).
  kit::WindowOpen({.width = 600, .height = 600, .title = "t"});
  draw::select_window(0);
  Draw_Iso_View();
  const auto dump = draw::dump_lines(draw::list_of_window(0));
  EXPECT_NE(std::find(dump.begin(), dump.end(), "colour 0,255,0"), dump.end());
  EXPECT_NE(std::find(dump.begin(), dump.end(), "colour 0,207,0"), dump.end());
  EXPECT_GT(std::count_if(dump.begin(), dump.end(), [](const std::string& l) { return l.rfind("polygon ", 0) == 0; }),
            100);
}

TEST_F(GavotteTest, AnEmptySurfaceWithoutBondsGetsAUnitFrame) {
  load_nacl();
  view.iso_level = 1000;  // far above the map
  Build_Iso_Surface();
  EXPECT_TRUE(iso.vertices.empty());
  EXPECT_FLOAT_EQ(iso.hmax - iso.hmin, 1.0f);
  EXPECT_FLOAT_EQ(iso.vmax - iso.vmin, 1.0f);
}

TEST_F(GavotteTest, BondFileLinesOutOfRangeAreSkippedWithOneMessage) {
  load_nacl();
  shell.base_name = "nacl";
  gavotte_test::write_text("nacl.enl",
                           "! atoms and links\n"
                           "1 1 1 2\n"
                           "2 5 1 1\n"
                           "9 1 0\n"
                           "1 999 0\n"
                           "1 1 11 1 1 1 1 1 1 1 1 1 1 1\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  Read_Bond_File();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("3 lines of the bond file nacl.enl were skipped", 0), 0u) << boxes()[0];
  ASSERT_EQ(iso.bonds.size(), 5u);  // one record per line after the first
  EXPECT_TRUE(iso.bonds_loaded);
  EXPECT_EQ(iso.bonds[0].links, (std::vector<int>{2}));
  // Operator 5 of Fm-3m applied to Cl at (1/2, 1/2, 1/2).
  const auto expected = BRTL_Crystallographic_Symmetry::applyso(map.spg.SymOp[4], input.atoms.Atoms[1].Coords);
  EXPECT_EQ(iso.bonds[1].frac, expected);
  EXPECT_EQ(iso.bonds[2].atom, 0);  // left empty
}

TEST_F(GavotteTest, RotationsAboutTheAxes) {
  auto near = [](std::array<float, 3> a, std::array<float, 3> b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6f);
  };
  near(Rotate_About(1, {1, 0, 0}, 90), {0, 0, 1});
  near(Rotate_About(0, {0, 1, 0}, 90), {0, 0, -1});
  near(Rotate_About(2, {1, 0, 0}, 90), {0, -1, 0});
  iso = Iso_State{};
  iso.vertices = {{1, 0, 0, 1}};
  Rotate_Iso(1, 90);
  EXPECT_NEAR(iso.vertices[0][2], 1.0f, 1e-6f);
  EXPECT_NEAR(iso.orientation[0][2], 1.0f, 1e-6f);
  Zoom_Iso(1.05f);
  EXPECT_NEAR(iso.vertices[0][2], 1.05f, 1e-6f);
}

TEST_F(GavotteTest, TheIsosurfaceCommandGreysTheSectionCommands) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  command(40076);
  command(40076);  // a second time rebuilds nothing
  command(40033);
  command(40024);
  std::string name = "gavotte", file = "nacl.map";
  char* argv[] = {name.data(), file.data()};
  EXPECT_EQ(gavotte_main(2, argv), 0);
  EXPECT_EQ(view.mode, 4);
  EXPECT_FALSE(iso.vertices.empty());
  int greyed = 0;
  for (const auto& l : kit::test::transcript_lines())
    if (l == "menu window=0 id=40034 enabled=0" || l == "menu window=0 id=40043 enabled=0") ++greyed;
  EXPECT_EQ(greyed, 2);
}

// The limits dialog takes the surface of a box of 3 A about a point: the
// Cl site at the cell centre.  The vertices stay near the box, and the frame
// is their extent without margin.
TEST_F(GavotteTest, IsoSurfaceLimitsTakeTheBoxAboutAPoint) {
  load_nacl();
  Build_Iso_Surface();
  const std::size_t whole = iso.vertices.size();
  Set_Iso_Limits({0.5f, 0.5f, 0.5f}, 3.0f);
  ASSERT_FALSE(iso.vertices.empty());
  EXPECT_LT(iso.vertices.size(), whole / 4);
  EXPECT_TRUE(iso.fixed_box);
  const float step[3] = {5.64f / input.grid[0], 5.64f / input.grid[1], 5.64f / input.grid[2]};
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const auto& v : iso.vertices) {
    // The walk of the cubes reaches a cube or two past the box.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i] + iso.centre[i], 2.82f, 1.5f + 3 * step[i]) << i;
    x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
    y0 = std::min(y0, v[1]), y1 = std::max(y1, v[1]);
  }
  EXPECT_FLOAT_EQ(iso.hmin, x0);
  EXPECT_FLOAT_EQ(iso.hmax, x1);
  EXPECT_FLOAT_EQ(iso.vmin, y0);
  EXPECT_FLOAT_EQ(iso.vmax, y1);
  // A later surface of the level keeps that frame.
  Build_Iso_Surface();
  EXPECT_FLOAT_EQ(iso.hmin, x0);
}

// Through the menu: the iso-surface, then command 40035 opens dialog 121
// with the centre 0, 0, 0 and the range 3.00.
TEST_F(GavotteTest, IsoSurfaceLimitsCommandShowsDialog121) {
  std::filesystem::copy_file(gavotte_test::data("nacl.map"), "nacl.map");
  kit::test::queue_dialog(121, {{1261, "0.5"}, {1262, "0.5"}, {1263, "0.5"}}, 1);
  command(40076);
  command(40035);
  command(40033);
  command(40024);
  std::string name = "gavotte", file = "nacl.map";
  char* argv[] = {name.data(), file.data()};
  EXPECT_EQ(gavotte_main(2, argv), 0);
  EXPECT_TRUE(iso.fixed_box);
  const auto lines = kit::test::transcript_lines();
  const auto shown = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("dialog 121 ", 0) == 0; });
  ASSERT_NE(shown, lines.end());
  EXPECT_NE(shown->find("1260=\"3.00\" 1261=\"0.0000\" 1262=\"0.0000\" 1263=\"0.0000\""), std::string::npos) << *shown;
  // The surface is the one about the Cl site typed in.
  ASSERT_FALSE(iso.vertices.empty());
  for (const auto& v : iso.vertices)
    for (int i = 0; i < 3; ++i) ASSERT_NEAR(v[i] + iso.centre[i], 2.82f, 1.5f + 3 * 5.64f / input.grid[i]) << i;
}

// The bond atoms of a loaded bond file are drawn with their links, each
// link once from its shallower end, whatever the atoms switch of the
// section views says.
TEST_F(GavotteTest, BondAtomsAreDrawnWithTheirLinks) {
  load_nacl();
  shell.base_name = "nacl";
  gavotte_test::write_text("nacl.enl",
                           "! Na and Cl linked both ways, and a lone Na\n"
                           "1 1 1 2\n"
                           "2 1 1 1\n"
                           "1 2 0\n");
  Read_Bond_File();
  ASSERT_TRUE(iso.bonds_loaded);
  view.atoms = false;
  kit::WindowOpen({.width = 600, .height = 600, .title = "t"});
  draw::select_window(0);
  Draw_Iso_View();
  const auto dump = draw::dump_lines(draw::list_of_window(0));
  std::vector<std::string> lines;
  for (const auto& l : dump)
    if (l.rfind("line ", 0) == 0) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u);
  // From Na (the shallower, depth 0 - centre) to Cl.
  const auto& a = iso.bonds[0].cart;
  const auto& b = iso.bonds[1].cart;
  const auto& from = a[2] <= b[2] ? a : b;
  std::istringstream in(lines[0].substr(5));
  float x0, y0;
  in >> x0 >> y0;
  EXPECT_NEAR(x0, from[0], 1e-4f);
  EXPECT_NEAR(y0, from[1], 1e-4f);
}

}  // namespace
