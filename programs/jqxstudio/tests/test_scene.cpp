// Reading and writing scene files.
#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_units.h"
#include "jqx_test_util.h"
#include "kit_test.h"

namespace jqx {
namespace {

using test::read_all;

Quat read_text(const std::string& text) {
  test::fresh();
  test::write_file("scene.qod", text);
  Quat q{0.5f, 0.5f, 0.5f, 0.5f};
  Read_Scene_File("scene.qod", &q);
  return q;
}

TEST(SceneReader, EmptyAndMissingFiles) {
  Quat q = read_text("");
  EXPECT_EQ(q, (Quat{1, 0, 0, 0}));
  EXPECT_TRUE(model().atoms.empty());
  EXPECT_EQ(Group().HM_Symbol, "P 1");
  EXPECT_EQ(Box(), (std::array<float, 6>{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}));

  // a missing file keeps the scene but the group becomes P 1
  read_text("SPACEG P m -3 m\nCELL 4 4 4 90 90 90\nATOM Fe1 Fe 0 0 0\nBOX 0 2 0 1 0 1\n");
  ASSERT_EQ(model().atoms.size(), 1u);
  Quat q2{0.5f, 0.5f, 0.5f, 0.5f};
  Read_Scene_File("no-such-file.qod", &q2);
  EXPECT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(q2, (Quat{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Group().HM_Symbol, "P 1");
  EXPECT_FLOAT_EQ(Box()[1], 2.0f);
}

TEST(SceneReader, LineItems) {
  read_text(
      "# comment ATOM X X 0 0 0\n"
      "  CELL 5.431(2) 5.431(2) 5.431(2) 90 90 90 MULTIPLE\n"
      "SPACEG F d -3 m\n"
      "BKG 0.1 0.2 0.3 1\n"
      "ATOM Si1 Si 0.125(3) 0.125 0.125 COLOR 0 0 1 0.5 RADIUS 0.6\n"
      "ATOM Si2 Si 0.5 0.5 0.5 COLOR 1 0 0\n"
      "atom O1 O 0.3 0.3 0.3 NODISPLAY\n"
      "ATOM Bad Si 0.1 0.2\n"
      "CONN Si O 0.0 3.2\n"
      "CONN Si Si 0.0 1.5\n");
  ASSERT_TRUE(view().cell);
  EXPECT_FLOAT_EQ(view().cell->lengths[0], 5.431f);
  EXPECT_TRUE(view().cell->multiple);
  EXPECT_FALSE(view().cell->hidden);
  EXPECT_EQ(Group().HM_Symbol, "F d -3 m");
  EXPECT_EQ(view().clear_colour, (RGBA{0.1f, 0.2f, 0.3f, 1}));
  ASSERT_EQ(model().atoms.size(), 3u);
  const Atom_Node &a = model().atoms[0], &b = model().atoms[1], &c = model().atoms[2];
  EXPECT_FLOAT_EQ(a.position[0], 0.125f);
  EXPECT_EQ(a.colour, (RGBA{0, 0, 1, 0.5f}));
  EXPECT_FLOAT_EQ(a.radius, 0.6f);
  EXPECT_FALSE(a.default_colour);
  EXPECT_EQ(b.colour, (RGBA{1, 0, 0, 0.5f}));  // the fourth value carries over
  EXPECT_FLOAT_EQ(b.radius, 1.11f);            // the element's radius
  EXPECT_TRUE(c.hidden);
  EXPECT_TRUE(c.default_colour);
  EXPECT_FLOAT_EQ(scene().max_connection_distance, 3.2f);
  EXPECT_EQ(model().bonds.size(), 2u);
}

TEST(SceneReader, ViewItems) {
  const float s45 = 0.70710678f;
  struct Case {
    const char* text;
    Quat q;
  } cases[] = {
      {"ROTXYZ 90 0 0\n", {s45, s45, 0, 0}},
      {"ROTAX 90 0 0 0\n", {1, 0, 0, 0}},
      {"ROTAX 90 0 0 1\n", {s45, 0, 0, s45}},
      {"VIEW 0 0 -1\n", {1, 0, 0, 0}},
      {"VIEW 1 0 0\n", {s45, 0, s45, 0}},
      {"SPHER 90 0\n", {s45, 0, s45, 0}},
      {"ROTAX 90 0 0 1\nROTXYZ 90 0 0\n", {s45, s45, 0, 0}},  // the last one wins
      {"ROTAX 90 0 0\n", {1, 0, 0, 0}},                      // unreadable
  };
  for (const Case& c : cases) {
    Quat q = read_text(c.text);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], c.q[i], 1e-5f) << c.text;
  }
  // without the quaternion the view items are left alone
  test::write_file("scene.qod", "ROTAX 90 0 0 1\nATOM A Fe 0.1 0.1 0.1\n");
  Read_Scene_File("scene.qod");
  EXPECT_EQ(model().atoms.size(), 1u);
}

TEST(SceneReader, GroupsFromOperators) {
  // SYMM before SPACEG: both used, SPACEG last; later SYMM lines ignored
  read_text("SYMM x,y,z\nSYMM -x,-y,-z\nSPACEG P m m m\nSYMM x,-y,z\n");
  EXPECT_EQ(Group().HM_Symbol, "P m m m");
  read_text("SYMM x,y,z\nSYMM -x,-y,-z\n! end\nSYMM -x,y,z\n");
  EXPECT_EQ(Group().Multiplicity, 2);
  read_text("GENR -x,-y,-z\nGENR x,-y,z\n");
  EXPECT_EQ(Group().Multiplicity, 4);
  // a group that ends at the end of the file
  read_text("GENR -x,-y,-z");
  EXPECT_EQ(Group().Multiplicity, 2);
}

// A scene of a cell, an atom and `line` is read; the one box it shows
// says `said` with the file and line (line 3), and takes OK.
void read_third_line_said(const std::string& line, const std::string& said) {
  kit::test::reset();
  kit::test::queue_answer(kit::test::Answer::OK);
  read_text("CELL 4 4 4 90 90 90\nATOM Fe1 Fe 0 0 0\n" + line + "\n");
  const std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(said), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("file scene.qod, line 3"), std::string::npos) << boxes[0];
}

// A colour component outside 0..1 (nan, 1e30, -1) is said with the file and
// line and not taken; the line's other items and the structure stay (a
// component of 1e30 went to the dialogs' trackbars as an int out of range).
TEST(SceneReader, ColoursOutOfRangeAreRefusedAndNotTaken) {
  struct Case {
    std::string line, key;
    std::function<bool()> kept;
  };
  const std::vector<Case> cases = {
      {"ATOM Fe2 Fe 0.5 0.5 0.5 COLOR 1e30 0 0 1", "COLOR", [] { return model().atoms.back().default_colour; }},
      {"ATOM Fe2 Fe 0.5 0.5 0.5 COLOR 0 nan 0 1", "COLOR", [] { return model().atoms.back().default_colour; }},
      {"ATOM Fe2 Fe 0.5 0.5 0.5 COLOR 0 0 -1", "COLOR", [] { return model().atoms.back().default_colour; }},
      {"BKG 0.1 0.2 inf 1", "BKG", [] { return view().clear_colour[2] != view().clear_colour[2] + 1; }},
      {"BKG 0.1 0.2 0.3 2", "BKG", [] { return view().clear_colour[3] <= 1.0f; }},
      {"POLY Fe1 EDGE EDGECOL 0 1e30 0", "EDGECOL", [] { return scene().edge_colour[1] <= 1.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    read_third_line_said(c.line, "The " + c.key + " component");
    EXPECT_TRUE(c.kept());
    EXPECT_GE(model().atoms.size(), 1u);
    for (float v : view().clear_colour) EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
  }
  // A number with a word glued to it ends the read there: the colour took
  // its first components and kept the others, the radius and the scale
  // were left as they were, without a word.  It is said with the line and
  // the item is not taken.
  const std::vector<Case> glued = {
      {"ATOM Fe2 Fe 0.5 0.5 0.5 COLOR 1 1 0abc 1", "'0abc' is not a number: the COLOR is not taken",
       [] { return model().atoms.back().default_colour; }},
      {"BKG 0.1 0.2x 0.3 1", "'0.2x' is not a number: the BKG is not taken",
       [] { return view().clear_colour[0] != 0.1f; }},
      {"POLY Fe1 EDGE EDGECOL 0.5 1x 0", "'1x' is not a number: the EDGECOL is not taken",
       [] { return scene().edge_colour[0] != 0.5f; }},
      {"ATOM Fe2 Fe 0.5 0.5 0.5 RADIUS 0.6a", "'0.6a' is not a number: the RADIUS is not taken",
       [] { return model().atoms.back().radius != 0.6f; }},
  };
  for (const Case& c : glued) {
    SCOPED_TRACE(c.line);
    read_third_line_said(c.line, c.key);
    EXPECT_TRUE(c.kept());
    EXPECT_EQ(model().atoms.size(), c.line.rfind("ATOM", 0) == 0 ? 2u : 1u);
  }
  // Components at 0 and 1 are taken without a word.
  kit::test::reset();
  read_text("CELL 4 4 4 90 90 90\nATOM Fe1 Fe 0 0 0 COLOR 0 1 0 1\n");
  EXPECT_EQ(model().atoms[0].colour, (RGBA{0, 1, 0, 1}));
  for (const auto& e : kit::test::transcript()) EXPECT_NE(e.kind, kit::test::Entry::Kind::Box);
}

TEST(SceneReader, MoleculeBoxAndBadInput) {
  read_text(
      "MOLECULE\n"
      "CELL 10 10 10 90 90 90\n"
      "ATOM C1 C 0.1 0.2 0.3\n"
      "ATOM C2 C 0.6 0.2 0.4\n"
      "ATOM C3 C 1.3 0.2 0.35\n");
  EXPECT_TRUE(scene().molecule_mode);
  EXPECT_EQ(Box(), (std::array<float, 6>{0.1f, 1.3f, 0.2f, 0.2f, 0.3f, 0.4f}));
  EXPECT_FLOAT_EQ(model().atoms[2].position[0], 1.3f);  // not reduced
  EXPECT_EQ(test::spheres_of(model().atoms[2]), 1);

  // lines that cannot be read are skipped; long lines, stray parentheses,
  // quotes and too many words do no harm
  read_text(std::string(5000, 'A') + "\nCELL ( 1 2\nBOX 1 2 x\nATOM \"unbalanced 0 0 0\n" +
            "ATOM a b c d e f g h i j k l m n o p q r s t\nBOND X\nPOLY\nCONN\n" +
            "CELL 3 3 3 90 90 90 NODISPLAY\n");
  EXPECT_TRUE(model().atoms.empty());
  ASSERT_TRUE(view().cell);
  EXPECT_FLOAT_EQ(view().cell->lengths[0], 3.0f);
  EXPECT_TRUE(view().cell->hidden);
  EXPECT_EQ(Box(), (std::array<float, 6>{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}));
}

TEST(SceneReader, MagneticBlockAtoms) {
  // MATOM outside a block is an ATOM line; inside a block, before any
  // ATOM line, its atom is drawn too; a "K " line is no atom
  read_text("MATOM Fe1 Fe 0.1 0.1 0.1\n");
  EXPECT_EQ(model().atoms.size(), 1u);
  read_text("{\nLATTICE P\nK 0.5 0 0\nMATOM Fe1 Fe 0.1 0.1 0.1\nSKP 1 1 1 0 0 0 0 0 0\nATOM X K 0 0 0\n}\n");
  ASSERT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(model().atoms[0].label, "Fe1");
}

TEST(SceneWriter, LinesAndRoundTrip) {
  Quat q = read_text(
      "CELL 4.5930 4.5930 2.9590 90 90 90 NODISPLAY\n"
      "SPACEG P 42/m n m\n"
      "BOX -0.1 1.1 0 1 0 2\n"
      "ROTAX 90 0 0 1\n"
      "ATOM Ti Ti 0 0 0\n"
      "ATOM O O 0.3051 0.3051 0 COLOR 1 0 0 1 RADIUS 0.5\n"
      "BOND Ti O 1.8 2.1 COLOR 0 1 0 1\n"
      "POLY Ti COLOR 0 0 1 0.5\n");
  ASSERT_TRUE(Write_Scene_File("out.qod", q));
  std::string text = read_all("out.qod");
  std::string want =
      "BKG  0.900  0.900  0.900  1.000\n"
      "CELL     4.5930    4.5930    2.9590   90.0000   90.0000   90.0000 COLOR  0.500  0.500  0.500  1.000          "
      "NODISPLAY\n"
      "BOX  -0.100   1.100   0.000   1.000   0.000   2.000\n"
      "ROTAX    90.000  0.00000  0.00000  1.00000\n"
      "SPACEG P 42/m n m          \n"
      "ATOM Ti        Ti  0.00000  0.00000  0.00000 RADIUS 0.740          \n"
      "ATOM O         O   0.30510  0.30510  0.00000 COLOR 1.000 0.000 0.000 1.000 RADIUS 0.500          \n"
      "BOND Ti        O           1.800  2.100 RADIUS  1.000 COLOR 0.000 1.000 0.000 1.000          \n"
      "{\n}\n"
      "POLY Ti         COLOR 0.000 0.000 1.000 0.500          \n";
  EXPECT_EQ(text, want);

  // read back: the same scene is written again
  Quat q2 = read_text(text);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(q2[i], q[i], 1e-5f);
  ASSERT_TRUE(Write_Scene_File("again.qod", q2));
  EXPECT_EQ(read_all("again.qod"), want);
}

TEST(SceneWriter, GeneratorsIdentityAndFailures) {
  Quat q = read_text("GENR -x,-y,-z\nGENR x+1/2,-y,z\nATOM A Fe 0.1 0.2 0.3\n");
  ASSERT_TRUE(Write_Scene_File("gen.qod", q));
  std::string text = read_all("gen.qod");
  EXPECT_NE(text.find("ROTAX     0.000  0.00000  0.00000  0.00000\n"), std::string::npos);
  int genr = 0;
  for (std::size_t p = text.find("GENR "); p != std::string::npos; p = text.find("GENR ", p + 1)) ++genr;
  if (Group().HM_Symbol == "unknown") EXPECT_EQ(genr, Group().Multiplicity);
  int mult = Group().Multiplicity;
  read_text(text);
  EXPECT_EQ(Group().Multiplicity, mult);

  // a file open in the program is not written over
  int unit = 91;
  ASSERT_EQ(brtl::units::open(unit, "gen.qod", {}), 0);
  EXPECT_FALSE(Write_Scene_File("gen.qod", q));
  EXPECT_EQ(writer_status().write_message, " The file is being edited! Please close the file before saving!");
  brtl::units::close(unit);
  EXPECT_EQ(read_all("gen.qod"), text);

  EXPECT_FALSE(Write_Scene_File("no/such/folder/x.qod", q));
  EXPECT_TRUE(writer_status().write_error);
  EXPECT_EQ(writer_status().write_message, " Error opening the file no/such/folder/x.qod");
  EXPECT_TRUE(Write_Scene_File("ok.qod", q));
  EXPECT_FALSE(writer_status().write_error);
}

}  // namespace
}  // namespace jqx

namespace jqx {
namespace {

// Lines of keywords, numbers and stray characters in any order: the reader
// skips what it cannot read and never fails (run under the sanitizers).
TEST(SceneReader, ScrambledFilesAreReadWithoutHarm) {
  const char* words[] = {"ATOM", "MATOM", "BOND", "CONN", "POLY", "CELL", "BOX", "SPACEG", "GENR", "SYMM",
                         "MSYM", "K", "KVECT", "SKP", "LATTICE", "-I", "{", "}", "COLOR", "RADIUS", "SCALE",
                         "NODISPLAY", "ENVELOP", "EDGE", "GROUP", "MOLECULE", "SPHERICAL", "MX,MY,MZ",
                         "ROTAX", "VIEW", "SPHER", "ROTXYZ", "Fe1", "O", "x,y,z", "-u,v,w,0.5", "(", ")",
                         "\"", "0", "1", "-3", "0.5", "1e30", "nan", "999999999", "2.5(3)", "!", "#"};
  unsigned seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int file = 0; file < 60; ++file) {
    std::string text;
    for (int line = 0; line < 40; ++line) {
      int n = static_cast<int>(next() % 12);
      for (int w = 0; w < n; ++w) {
        // One draw after the other, in an order every compiler keeps.
        const char* word = words[next() % std::size(words)];
        text += std::string(word) + (next() % 4 ? " " : "");
      }
      text += "\n";
    }
    test::fresh();
    test::write_file("scrambled.qod", text);
    // A scrambled scene may be refused in a box (a box of too many cells,
    // say): each box is answered, and the reading goes on without harm.
    kit::test::reset();
    for (int b = 0; b < 8; ++b) kit::test::queue_answer(kit::test::Answer::OK);
    Quat q{1, 0, 0, 0};
    Read_Scene_File("scrambled.qod", &q);
    EXPECT_TRUE(Write_Scene_File("scrambled_out.qod", q));
    Read_Scene_File("scrambled_out.qod", &q);
    kit::test::reset();
  }
}

}  // namespace
}  // namespace jqx

namespace jqx {
namespace {

std::vector<std::string> boxes_said() {
  return kit::test::box_texts();
}

// Values the reader and the dialogs take but that do not fit the fields of
// the writer (a cell edge of 10000 A, a box limit of -1000, a molecule's
// atom at -12.5, a radius of 100, the dialog's largest bond distance 20, a
// moment scale of 100) are written whole after a blank: the saved file
// reads back to the same values and is written again unchanged.  A
// molecule's scene is saved as one (its atoms not reduced into the cell on
// the way back, the box fitted to them).
TEST(SceneWriter, WideValuesReadBackAsWritten) {
  struct Case {
    std::string scene;
    std::function<bool()> same;  // the value read back from the saved file
  };
  const std::vector<Case> cases = {
      {"CELL 10000 10000 10000 90 90 90\nATOM Fe1 Fe 0 0 0\n",
       [] { return view().cell && view().cell->lengths == std::array<float, 3>{10000, 10000, 10000}; }},
      {"CELL 4 4 4 90 90 90\nBOX -1000 -999 -0.5 10.5 0 1\nATOM Fe1 Fe 0 0 0\n",
       [] { return Box() == std::array<float, 6>{-1000, -999, -0.5f, 10.5f, 0, 1}; }},
      {"MOLECULE\nCELL 1 1 1 90 90 90\nATOM C1 C -12.5 -10.25 100.5\nATOM C2 C -11.5 -10 101\n",
       [] {
         return scene().molecule_mode && model().atoms.size() == 2 &&
                model().atoms[0].position == V3{-12.5f, -10.25f, 100.5f} &&
                Box() == std::array<float, 6>{-12.5f, -2.0f, -10.25f, -2.0f, 2.0f, 101.0f};
       }},
      {"CELL 4 4 4 90 90 90\nATOM Fe1 Fe 0 0 0 RADIUS 100\n",
       [] { return model().atoms.size() == 1 && model().atoms[0].radius == 100.0f; }},
      {"CELL 4 4 4 90 90 90\nATOM Fe1 Fe 0 0 0\nATOM O1 O 0.5 0 0\nBOND Fe1 O1 10 20 RADIUS 0.2\n",
       [] { return model().bonds.size() == 1 && model().bonds[0].dmin == 10.0f && model().bonds[0].dmax == 20.0f; }},
      {"CELL 4 4 4 90 90 90\n{\nLATTICE P\nK 0.5 0 0\nMATOM Fe1 Fe 0.1 0.1 0.1 SCALE 100\n"
       "SKP 1 1 1 0 0 0 0 0 0\n}\n",
       [] { return magnetic().atoms.size() == 1 && magnetic().atoms[0].scale == 100.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    kit::test::reset();
    Quat q = read_text(c.scene);
    ASSERT_TRUE(c.same());
    ASSERT_TRUE(Write_Scene_File("wide.qod", q));
    const std::string first = read_all("wide.qod");
    EXPECT_EQ(first.find('*'), std::string::npos) << first;
    kit::test::reset();
    q = read_text(first);
    EXPECT_TRUE(boxes_said().empty());
    EXPECT_TRUE(c.same()) << first;
    ASSERT_TRUE(Write_Scene_File("wide.qod", q));
    EXPECT_EQ(read_all("wide.qod"), first);
  }
}

// A number that is not finite, or an atom coordinate beyond +-1000, or a
// negative radius, is said with the file and its line and the item is not
// taken: nothing is drawn from it and no NaN is saved.
TEST(SceneReader, NumbersThatAreNoValuesAreRefusedWithTheLine) {
  struct Case {
    std::string lines;  // from line 3 of the file
    int line;
    std::string said;
    std::function<bool()> not_taken;
  };
  const std::string block = "{\nLATTICE P\n";
  const std::vector<Case> cases = {
      {"ATOM Fe2 Fe nan 0.5 0.5", 3, "atom position nan", [] { return model().atoms.size() == 1; }},
      {"ATOM Fe2 Fe 0.5 0.5 inf", 3, "atom position inf", [] { return model().atoms.size() == 1; }},
      {"ATOM Fe2 Fe 0.5 1e30 0.5", 3, "atom position 1e+30", [] { return model().atoms.size() == 1; }},
      {"ATOM Fe2 Fe 0.5 0.5 0.5 RADIUS nan", 3, "RADIUS nan",
       [] { return model().atoms.size() == 2 && std::isfinite(model().atoms[1].radius); }},
      {"ATOM Fe2 Fe 0.5 0.5 0.5 RADIUS -1", 3, "RADIUS -1",
       [] { return model().atoms.size() == 2 && model().atoms[1].radius >= 0.0f; }},
      {"ATOM O1 O 0.5 0 0\nBOND Fe1 O1 1 nan", 4, "BOND distance value nan", [] { return model().bonds.empty(); }},
      {"CONN Fe Fe 1 inf", 3, "CONN distance value inf",
       [] { return model().bonds.empty() && scene().max_connection_distance == 1.9f; }},
      {block + "K 0.5 0 0\nK nan 0 0\nMATOM Fe2 Fe 0.5 0.5 0.5\n}", 6, "k vector value nan",
       [] { return magnetic().description.k_vectors.size() == 1; }},
      {block + "K 0.5 0 0\nMATOM Fe2 Fe 0.5 0.5 0.5\nSKP 1 1 1 0 0 0 0 0 0\nSKP 1 1 nan 0 0 0 0 0 0\n}", 8,
       "SKP value nan", [] { return magnetic().atoms.size() == 1 && magnetic().atoms[0].terms.size() == 1; }},
      {block + "K 0.5 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMSYM -u,-v,-w,nan\nMATOM Fe2 Fe 0.5 0.5 0.5\n}", 8,
       "MSYM phase value nan",
       [] {
         const auto& m = magnetic().description.msym_texts;
         return m.size() == 1 && m[0].size() == 1 && m[0][0].rfind("u,v,w,0.0", 0) == 0;
       }},
      {block + "K 0.5 0 0\nSYMM x,y,z\nMSYM u,v,w,inf\nMATOM Fe2 Fe 0.5 0.5 0.5\n}", 7, "MSYM phase value inf",
       [] {
         const auto& m = magnetic().description.msym_texts;
         return m.size() == 1 && m[0].empty();
       }},
      {block + "K 0.5 0 0\nMATOM Fe2 Fe 0.5 0.5 0.5 SCALE inf\n}", 6, "SCALE value inf",
       [] { return magnetic().atoms.size() == 1 && magnetic().atoms[0].scale == 1.0f; }},
      // A view of such a number turned the structure into nothing (a NaN
      // rotation, saved as such).
      {"ROTXYZ inf 0 0", 3, "ROTXYZ value inf", [] { return scene().view_line.empty(); }},
      {"ROTAX nan 0 0 1", 3, "ROTAX value nan", [] { return scene().view_line.empty(); }},
      {"VIEW 1 inf 0", 3, "VIEW value inf", [] { return scene().view_line.empty(); }},
      {"SPHER 90 nan", 3, "SPHER value nan", [] { return scene().view_line.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    kit::test::reset();
    kit::test::queue_answer(kit::test::Answer::OK);
    Quat q = read_text("CELL 4 4 4 90 90 90\nATOM Fe1 Fe 0 0 0\n" + c.lines + "\n");
    const std::vector<std::string> boxes = boxes_said();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("file scene.qod, line " + std::to_string(c.line) + ")"), std::string::npos) << boxes[0];
    EXPECT_TRUE(c.not_taken());
    ASSERT_TRUE(Write_Scene_File("refused.qod", q));
    const std::string text = read_all("refused.qod");
    EXPECT_EQ(text.find("NaN"), std::string::npos) << text;
    EXPECT_EQ(text.find("Inf"), std::string::npos) << text;
  }
  // The bounds' own values are taken without a word.
  kit::test::reset();
  read_text("CELL 4 4 4 90 90 90\nATOM Fe1 Fe -1000 0 1000 RADIUS 0\n");
  EXPECT_TRUE(boxes_said().empty());
  ASSERT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(model().atoms[0].radius, 0.0f);
}

}  // namespace
}  // namespace jqx

namespace jqx {
namespace {

// A plain R symbol of a scene takes the axes of its cell, as the library's
// structure readers do: corundum on rhombohedral axes with SPACEG R -3 c
// (or SPGR R3c) is R -3 c:R, 12 operators, not the hexagonal setting's 36
// drawn on that cell; a symbol naming :H on that cell refuses the scene.
TEST(SceneReader, APlainRSymbolTakesTheAxesOfTheSceneCell) {
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE on_r;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("R -3 c:R", on_r);
  const std::string cell = "CELL 5.1287 5.1287 5.1287 55.285 55.285 55.285\n";
  const std::string atoms = "ATOM AL1 Al 0.3523 0.3523 0.3523\nATOM O1 O 0.5560 -0.0560 0.25\n";
  for (const std::string& group : {"SPACEG R -3 c\n", "SPGR R3c\n", "SPACEG R -3 c :R\n"}) {
    for (const bool cell_first : {true, false}) {
      SCOPED_TRACE(group + (cell_first ? " after the cell" : " before the cell"));
      read_text(cell_first ? cell + group + atoms : group + cell + atoms);
      EXPECT_EQ(Group().Multiplicity, group.find("R3c") != std::string::npos ? 6 : 12);
      if (group.find("R3c") == std::string::npos) EXPECT_EQ(Group().Number, on_r.Number);
      EXPECT_EQ(std::string(brtl::trim(Group().Lattice_Type.view())), "P");
    }
  }
  test::fresh();
  kit::test::reset();
  kit::test::queue_answer(kit::test::Answer::OK);
  test::write_file("scene.qod", cell + "SPACEG R -3 c :H\n" + atoms);
  EXPECT_EQ(Read_Scene_File("scene.qod"), Scene_Read::refused);
  const std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("names hexagonal axes"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("file scene.qod, line 2"), std::string::npos) << boxes[0];
  // On hexagonal axes the symbol stays as given.
  read_text("CELL 4.7589 4.7589 12.991 90 90 120\nSPACEG R -3 c\n" + atoms);
  EXPECT_EQ(Group().Multiplicity, 36);
}

}  // namespace
}  // namespace jqx
