// The model window's picture drawn with OpenGL.  It needs a display with
// OpenGL: CTest runs it under Xvfb (Mesa's software renderer) with the xcb
// platform; on the offscreen platform of the other tests it is skipped.
#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>

#include "kit.h"
#include "kit_opengl.h"
#include "kit_w3d.h"
#include "model3d/model3d.h"
#include "own_folder.h"

namespace {

using namespace vireo2006;

class Model3DGlTest : public vireo_test::OwnFolderTest {
 protected:
  // A series of `rows` profiles of 20 points, a peak in the middle.
  static void grid(int rows) {
    PlotState& p = plot();
    p.Contour_X.clear(), p.Contour_Y.clear(), p.Contour_Z.clear();
    for (int i = 0; i < 20; ++i) p.Contour_X.push_back(static_cast<float>(i));
    for (int j = 0; j < rows; ++j) p.Contour_Y.push_back(static_cast<float>(j + 1));  // pattern numbers
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < 20; ++i) p.Contour_Z.push_back(std::exp(-0.1f * static_cast<float>((i - 10) * (i - 10))));
  }
};

constexpr int grey = 192;

// Pixels of the 400 x 300 window that differ from the grey background.
int model_pixels(const std::vector<unsigned char>& px) {
  int n = 0;
  for (std::size_t k = 0; k + 3 < px.size(); k += 4)
    n += std::abs(px[k] - grey) > 8 || std::abs(px[k + 1] - grey) > 8 || std::abs(px[k + 2] - grey) > 8;
  return n;
}

TEST_F(Model3DGlTest, LitSurfaceOnTheGreyBackground) {
  if (!vireo_test::have_gl_display()) GTEST_SKIP() << "needs an X display with OpenGL";
  kit::WindowOpen({.width = 300, .height = 200, .title = "Vireo-2006"});
  PlotState& p = plot();
  p.Contour_X.clear(), p.Contour_Y.clear(), p.Contour_Z.clear();
  for (int i = 0; i < 20; ++i) p.Contour_X.push_back(static_cast<float>(i));
  for (int j = 0; j < 6; ++j) p.Contour_Y.push_back(static_cast<float>(j + 1));
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 20; ++i) p.Contour_Z.push_back(std::exp(-0.1f * static_cast<float>((i - 10) * (i - 10))));
  store().num_profiles = 6;
  view3d() = Model3DView{};
  Reset_3D_View();
  view3d().Material_Colour = 255;  // red
  Build_3D_Model();

  int h = -1;
  kit::WindowOpenChild(h, {.width = 400, .height = 300, .title = "model"});
  ASSERT_GE(h, 1);
  int method = 4;
  ASSERT_TRUE(kit::WglSelectWindow(h, [&] {
    const Model3DView& v = view3d();
    kit::W3dLight(v.Light_X, v.Light_Y, v.Light_Z);
    kit::W3dEye(v.Eye_X, v.Eye_Y, v.Eye_Z);
    kit::W3dRender(method, 0, grey + 256 * grey + 65536 * grey);
  }));
  int w = 0, ht = 0;
  std::vector<unsigned char> lit = kit::WglReadPicture(w, ht);
  ASSERT_GT(w, 100);
  ASSERT_GT(ht, 100);
  auto at = [&](const std::vector<unsigned char>& px, int x, int y) { return &px[static_cast<std::size_t>(4 * (y * w + x))]; };
  EXPECT_NEAR(at(lit, 2, 2)[0], grey, 2);
  EXPECT_NEAR(at(lit, 2, 2)[2], grey, 2);
  // The surface at the centre: red, lit (neither black nor the background).
  const unsigned char* c = at(lit, w / 2, ht / 2);
  EXPECT_GT(c[0], 60);
  EXPECT_LT(c[1], 60);
  EXPECT_LT(c[2], 60);
  EXPECT_TRUE(kit::WglSavePicture("model.png", kit::GlPng));
  // Wireframe covers far fewer pixels than the solid surface.
  method = 0;
  const std::vector<unsigned char> wire = kit::WglReadPicture(w, ht);
  EXPECT_LT(model_pixels(wire) * 2, model_pixels(lit));
  EXPECT_GT(model_pixels(wire), 50);
  kit::WindowCloseChild(h);
  kit::WindowClose();
}

// The heights in pixels of the pieces of a mask (8-connected), top row first.
std::vector<int> piece_heights(const std::vector<bool>& mask, int w, int h) {
  std::vector<bool> seen(mask.size(), false);
  std::vector<int> heights;
  for (int start = 0; start < w * h; ++start) {
    if (!mask[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
    int top = h, bottom = -1;
    std::queue<int> todo;
    todo.push(start);
    seen[static_cast<std::size_t>(start)] = true;
    while (!todo.empty()) {
      const int k = todo.front();
      todo.pop();
      const int x = k % w, y = k / w;
      top = std::min(top, y), bottom = std::max(bottom, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const auto n = static_cast<std::size_t>(ny * w + nx);
          if (mask[n] && !seen[n]) seen[n] = true, todo.push(static_cast<int>(n));
        }
    }
    heights.push_back(bottom - top + 1);
  }
  return heights;
}

// The number labels of the axes, seen from the opening view in the model
// window of the program, are drawn at least as tall as the same digits in
// the kit's default font.  The three middle labels of the row axis are
// shown with five profiles and blank with four: the pixels in which the two
// pictures differ are those labels.
TEST_F(Model3DGlTest, AxisLabelsAtLeastAsTallAsTheDefaultFont) {
  if (!vireo_test::have_gl_display()) GTEST_SKIP() << "needs an X display with OpenGL";
  kit::WindowOpen({.width = 300, .height = 200, .title = "Vireo-2006"});
  grid(5);
  plot().Contour_Y_Label = "Pattern";
  view3d() = Model3DView{};
  Reset_3D_View();
  const int h = Open_Model3D_Window();
  ASSERT_GE(h, 1);
  int w = 0, ht = 0;
  std::vector<std::vector<unsigned char>> pictures;
  for (const int profiles : {5, 4}) {
    store().num_profiles = profiles;
    Build_3D_Model();
    pictures.push_back(kit::WglReadPicture(w, ht));
    EXPECT_TRUE(kit::WglSavePicture(profiles == 5 ? "labels.png" : "no_labels.png", kit::GlPng));
  }
  ASSERT_GT(w, 100);
  std::vector<bool> differs(static_cast<std::size_t>(w * ht));
  for (std::size_t k = 0; k < differs.size(); ++k)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(pictures[0][4 * k + c] - pictures[1][4 * k + c]) > 40) differs[k] = true;
  std::vector<int> heights = piece_heights(differs, w, ht);
  ASSERT_FALSE(heights.empty());
  std::sort(heights.begin(), heights.end());
  // The digits of "2.0", "3.0" and "4.0" are the tall pieces; the points are short.
  const int tallest = heights.back();
  const auto digits = std::count_if(heights.begin(), heights.end(), [&](int t) { return 2 * t >= tallest; });
  const int font = QFontMetrics(QApplication::font()).tightBoundingRect("2.0").height();
  EXPECT_GE(digits, 6);
  for (int t : heights)
    if (2 * t >= tallest) EXPECT_GE(t, font) << "a digit of a label is " << t << " px tall";
  Close_Model3D_Window();
  kit::WindowClose();
}

}  // namespace
