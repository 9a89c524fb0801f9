// The 2D mode's surface window drawn with OpenGL.  It needs a display with
// OpenGL: CTest runs it under Xvfb (Mesa's software renderer) with the xcb
// platform; on the offscreen platform of the other tests it is skipped.
#include <cstdlib>
#include <string>

#include "BRTL_QNL_Instrm_Data.h"
#include "detector2d/data_set.h"
#include "detector2d/det2d_state.h"
#include "detector2d/surface3d.h"
#include "kit.h"
#include "kit_opengl.h"
#include "own_folder.h"

namespace {

using namespace vireo2006;

class Surface3DGlTest : public vireo_test::OwnFolderTest {};

// A flat zone at height 1 seen from 3 x 100: farther than the profile
// model's eye ever goes, so the whole depth range of the view is needed.
TEST_F(Surface3DGlTest, FlatZoneSeenFromFarIsBlueOnWhite) {
  if (!vireo_test::have_gl_display()) GTEST_SKIP() << "needs an X display with OpenGL";
  det2d() = Det2DState{};
  ASSERT_TRUE(Select_Instrument(3));  // 32 x 32 pixels
  Det2DState& s = det2d();
  for (int j = 1; j <= 32; ++j)
    for (int i = 1; i <= 32; ++i) s.contour(i, j) = 1.0f;
  s.contour(30, 30) = 100.0f;
  s.Zone_X1 = 5, s.Zone_X2 = 25, s.Zone_Y1 = 5, s.Zone_Y2 = 25;
  ZoneSurface z;
  ASSERT_TRUE(Build_Zone_Surface(z));
  surface_view().rotation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Build_Surface_Model(z);
  surface_view().distance = z.distance;

  kit::WindowOpen({.width = 300, .height = 200, .title = "Vireo-2006"});
  int h = -1;
  kit::WindowOpenChild(h, {.width = 280, .height = 220, .title = "3D Plot"});
  ASSERT_GE(h, 1);
  ASSERT_TRUE(kit::WglSelectWindow(h, Draw_Surface_Scene));
  int w = 0, ht = 0;
  const std::vector<unsigned char> px = kit::WglReadPicture(w, ht);
  ASSERT_GT(w, 100);
  ASSERT_GT(ht, 100);
  auto at = [&](int x, int y) { return &px[static_cast<std::size_t>(4 * (y * w + x))]; };
  for (int k = 0; k < 3; ++k) EXPECT_GT(at(2, 2)[k], 250) << k;
  const unsigned char* c = at(w / 2, ht / 2);
  EXPECT_GT(c[2], 80);
  EXPECT_LT(c[0], 40);
  EXPECT_LT(c[1], 40);
  EXPECT_TRUE(kit::WglSavePicture("surface.png", kit::GlPng));
  kit::WindowCloseChild(h);
  kit::WindowClose();
}

}  // namespace
