// The 3-D model drawn with OpenGL in a window.  It needs a display with
// OpenGL: CTest runs it under Xvfb (Mesa's software renderer) with the xcb
// platform; on the offscreen platform of the other tests it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_opengl.h"
#include "kit_w3d.h"

namespace {

bool have_gl_display() {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  return p && std::string(p) == "xcb" && std::getenv("DISPLAY");
}

// One red square facing the eye; the background white.
TEST(W3dGl, ModelFarFromTheEyeIsStillDrawn) {
  if (!have_gl_display()) GTEST_SKIP() << "needs an X display with OpenGL";
  kit::WindowOpen({.width = 300, .height = 200, .title = "w3d"});
  int h = -1;
  kit::WindowOpenChild(h, {.width = 200, .height = 200, .title = "model"});
  ASSERT_GE(h, 1);
  float eye = 0;
  ASSERT_TRUE(kit::WglSelectWindow(h, [&] {
    kit::W3dLight(0, 0, eye);
    kit::W3dEye(0, 0, eye);
    kit::W3dRender(kit::W3dSolid, 0, 0xffffff);
  }));
  for (const float size : {2.0f, 100.0f}) {  // seen from 10 and from 500
    const float x[4] = {-size, size, size, -size}, y[4] = {-size, -size, size, size}, z[4] = {0, 0, 0, 0};
    const int facet[4] = {1, 2, 3, 4};
    kit::W3dNew(4, 1, 1);
    kit::W3dMaterial(1, 255);
    kit::W3dMaterialN(1);
    kit::W3dVertices(x, y, z, 4);
    kit::W3dFacet(facet, 4);
    eye = 5.0f * size;
    int w = 0, ht = 0;
    const std::vector<unsigned char> px = kit::WglReadPicture(w, ht);
    ASSERT_GT(w, 50);
    const unsigned char* c = &px[static_cast<std::size_t>(4 * ((ht / 2) * w + w / 2))];
    EXPECT_GT(c[0], 200) << size;
    EXPECT_LT(c[1], 40) << size;
    EXPECT_LT(c[2], 40) << size;
    const unsigned char* corner = &px[8];
    EXPECT_GT(corner[1], 240) << size;
  }
  kit::WindowCloseChild(h);
  kit::WindowClose();
}

}  // namespace
