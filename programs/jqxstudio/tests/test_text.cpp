// The 3-D letters of the crystal axes: the outline font's lists as recorded
// and the letters at the arrow tips.
#include <cstdlib>

#include "jqx_glyphs.h"
#include "jqx_test_util.h"

namespace {

using namespace jqx;

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

unsigned font_list(char c) { return Text_Font_Lists()[static_cast<unsigned char>(c) - 32]; }

TEST(AxisLetters, EachArrowTipCarriesItsLetterInItsColour) {
  test::fresh();
  Set_Cell(5, 6, 7, 90, 90, 120);  // compiled before the font is filled: the names are reserved
  Build_Text_Font();
  const auto& axes = gl::recorder().lists.at(view().axes->axes_list);
  const auto& dirs = view().cell->axis_dirs;
  const float L = view().axes->length;
  for (const auto& c : axes) EXPECT_NE(c.op, gl::Op::GenList);
  int letter = 0;
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (axes[i].op != gl::Op::CallList || axes[i].list == glyphs().axis_arrow_list) continue;
    SCOPED_TRACE(letter);
    ASSERT_LT(letter, 3);
    ASSERT_GE(i, 6u);
    // push, tip, colour, two turns, scale 1.5, letter, pop
    EXPECT_EQ(axes[i].list, font_list("abc"[letter]));
    EXPECT_EQ(axes[i - 6].op, gl::Op::Push);
    ASSERT_EQ(axes[i - 5].op, gl::Op::Translate);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(axes[i - 5].v[j], dirs[3 * letter + j] * L, 1e-5f);
    ASSERT_EQ(axes[i - 4].op, gl::Op::Colour);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(axes[i - 4].v[j], view().axis_colours[letter][j]);
    EXPECT_EQ(axes[i - 3].op, gl::Op::Rotate);
    EXPECT_EQ(axes[i - 2].op, gl::Op::Rotate);
    ASSERT_EQ(axes[i - 1].op, gl::Op::Scale);
    EXPECT_EQ(axes[i - 1].v[0], 1.5f);
    EXPECT_EQ(axes[i + 1].op, gl::Op::Pop);
    ++letter;
  }
  EXPECT_EQ(letter, 3);
  // the b axis of a hexagonal cell leans back by 120 degrees
  EXPECT_NEAR(dirs[3], -0.5f, 1e-5f);
}

TEST(AxisLetters, FontListsAreExtrudedTrianglesFollowedByTheAdvance) {
  test::fresh();
  Build_Text_Font();
  ASSERT_EQ(Text_Font_Lists().size(), 224u);
  struct Case {
    char c;
    bool drawn;
  };
  for (const Case& k : {Case{'a', true}, Case{'b', true}, Case{'c', true}, Case{' ', false}, Case{'\xe9', true}}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(k.c)));
    const auto& calls = gl::recorder().lists.at(font_list(k.c));
    ASSERT_FALSE(calls.empty());
    const gl::Call& last = calls.back();
    ASSERT_EQ(last.op, gl::Op::Translate);  // the next letter follows
    EXPECT_GT(last.v[0], 0.1f);
    EXPECT_EQ(last.v[1], 0.0f);
    int vertices = 0, normals = 0;
    float zmin = 0, zmax = 0, ymax = 0;
    for (const gl::Call& c : calls) {
      if (c.op == gl::Op::Normal) ++normals;
      if (c.op != gl::Op::Vertex) continue;
      ++vertices;
      zmin = std::min(zmin, c.v[2]), zmax = std::max(zmax, c.v[2]), ymax = std::max(ymax, c.v[1]);
    }
    if (!k.drawn) {
      EXPECT_EQ(vertices, 0);
      continue;
    }
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().op, gl::Op::Begin);
    EXPECT_EQ(calls.front().v[0], gl::Triangles);
    EXPECT_EQ(vertices % 3, 0);
    EXPECT_EQ(normals * 3, vertices);  // one normal per triangle
    EXPECT_FLOAT_EQ(zmin, -0.1f);      // extruded 0.1 behind the front face
    EXPECT_EQ(zmax, 0.0f);
    EXPECT_GT(ymax, 0.4f);  // about one unit high
    EXPECT_LT(ymax, 1.0f);
  }
}

TEST(AxisLetters, TextCallsOneListPerCharacterAndSkipsControlCodes) {
  test::fresh();
  gl::new_list(gl::gen_list());
  Draw_Text_3D("ab\ncA");
  gl::end_list();
  std::vector<unsigned> called;
  for (const auto& c : gl::recorder().lists.rbegin()->second)
    if (c.op == gl::Op::CallList) called.push_back(c.list);
  EXPECT_EQ(called, (std::vector<unsigned>{font_list('a'), font_list('b'), font_list('c'), font_list('A')}));
}

}  // namespace
