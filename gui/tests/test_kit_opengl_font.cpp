// The extruded outline font: geometry of the glyphs.  Each glyph must be a
// closed solid (its area-weighted normals add up to nothing) whose volume
// is its front area times the extrusion depth.
#include <cmath>

#include "kit_fixture.h"
#include "kit_opengl.h"

namespace {

using kit_fixture::Kit;
using P3 = std::array<float, 3>;

double signed_area_z(const kit::GlyphTriangle& t) {
  const auto& a = t.corner[0];
  const auto& b = t.corner[1];
  const auto& c = t.corner[2];
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
}

struct Faces {
  double front = 0, back = 0;
  int front_count = 0, back_count = 0, side_count = 0;
  float ymin = 1e9f, ymax = -1e9f, xmin = 1e9f, xmax = -1e9f;
  bool normals_agree = true;  // every triangle runs counter-clockwise about its normal
  P3 flux{0, 0, 0};           // sum of area times normal
  double volume = 0;          // by the divergence theorem
};

Faces faces(const kit::OutlineGlyph& g, float depth) {
  Faces f;
  for (const auto& t : g.triangles) {
    const auto& a = t.corner[0];
    const auto& b = t.corner[1];
    const auto& c = t.corner[2];
    P3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    P3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double dot = n[0] * t.normal[0] + n[1] * t.normal[1] + n[2] * t.normal[2];
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 1e-9 && dot < 0.99 * len) f.normals_agree = false;
    for (int k = 0; k < 3; ++k) f.flux[k] += 0.5f * len * t.normal[k];
    double cx = (a[0] + b[0] + c[0]) / 3.0, cy = (a[1] + b[1] + c[1]) / 3.0, cz = (a[2] + b[2] + c[2]) / 3.0;
    f.volume += 0.5 * len * (cx * t.normal[0] + cy * t.normal[1] + cz * t.normal[2]) / 3.0;
    for (const auto& p : t.corner) {
      f.ymin = std::min(f.ymin, p[1]), f.ymax = std::max(f.ymax, p[1]);
      f.xmin = std::min(f.xmin, p[0]), f.xmax = std::max(f.xmax, p[0]);
    }
    if (t.normal[2] == 1.0f) {
      EXPECT_TRUE(a[2] == 0 && b[2] == 0 && c[2] == 0);
      f.front += signed_area_z(t), ++f.front_count;
    } else if (t.normal[2] == -1.0f) {
      EXPECT_TRUE(a[2] == -depth && b[2] == -depth && c[2] == -depth);
      f.back -= signed_area_z(t), ++f.back_count;
    } else {
      EXPECT_EQ(t.normal[2], 0.0f);
      EXPECT_NEAR(std::hypot(t.normal[0], t.normal[1]), 1.0, 1e-5);
      ++f.side_count;
    }
  }
  return f;
}

TEST_F(Kit, OutlineFontGlyphsAreSolidsOneUnitHigh) {
  const float depth = 0.1f;
  auto font = kit::WglTextFont(102, 0, depth);
  ASSERT_EQ(font.size(), 224u);  // codes 32 to 255

  // character, its outlines (holes count), whether it has a descender
  struct Case {
    char c;
    int contours;
  };
  const Case cases[] = {{'a', 2}, {'b', 2}, {'c', 1}, {'l', 1}, {'o', 2}, {'B', 3}, {'8', 3}, {'i', 2}, {'%', 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.c));
    const kit::OutlineGlyph& g = font[static_cast<unsigned char>(k.c) - kit::GlFirstChar];
    EXPECT_EQ(g.contours, k.contours);
    Faces f = faces(g, depth);
    EXPECT_TRUE(f.normals_agree);
    // front and back are the same filled area, holes left open
    EXPECT_GT(f.front, 0.01);
    EXPECT_NEAR(f.front, f.back, 1e-5);
    EXPECT_EQ(f.front_count, f.back_count);
    // a closed solid, sides facing out
    for (float x : f.flux) EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.volume, f.front * depth, 1e-3 * f.front * depth);
    // the sides close the solid: two triangles per outline edge, as many
    // edges as the front triangulation has boundary edges
    EXPECT_EQ(f.side_count % 2, 0);
    EXPECT_GE(f.side_count, 6);
    EXPECT_GT(g.advance, 0.2f);
    EXPECT_LT(g.advance, 1.2f);
    // on the baseline and within the em square
    EXPECT_GE(f.ymin, -0.03f);  // round letters overshoot a little
    EXPECT_LT(f.ymax, 1.0f);
    EXPECT_GE(f.xmin, -0.1f);
    EXPECT_LE(f.xmax, g.advance + 0.1f);
  }
  // 'l' is nearly one unit high, 'o' about half of it
  Faces l = faces(font['l' - 32], depth), o = faces(font['o' - 32], depth);
  EXPECT_GT(l.ymax, 0.6f);
  EXPECT_LT(o.ymax, l.ymax * 0.85f);
  // a hole is cut out: the ring of 'o' has less area than the disc around it
  double w = o.xmax - o.xmin, h = o.ymax - o.ymin;
  EXPECT_LT(o.front, 0.75 * 3.14159265 / 4 * w * h);

  // the blank has an advance and nothing to draw
  EXPECT_TRUE(font[0].triangles.empty());
  EXPECT_EQ(font[0].contours, 0);
  EXPECT_GT(font[0].advance, 0.1f);
}

TEST_F(Kit, OutlineFontDepthAndStyleAreApplied) {
  auto thin = kit::WglTextFont(102, 0, 0.1f);
  auto deep = kit::WglTextFont(102, 1, 0.5f);  // bold
  const auto& a = thin['a' - 32];
  const auto& b = deep['a' - 32];
  Faces fa = faces(a, 0.1f), fb = faces(b, 0.5f);
  EXPECT_GT(fb.front, fa.front * 1.05);  // bold strokes fill more
  float zmin = 0;
  for (const auto& t : b.triangles)
    for (const auto& p : t.corner) zmin = std::min(zmin, p[2]);
  EXPECT_FLOAT_EQ(zmin, -0.5f);
}

}  // namespace
