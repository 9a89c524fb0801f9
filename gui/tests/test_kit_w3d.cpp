// The 3-D model: vertices and facets in the parts' frames, capacities,
// solids of revolution, texts, the information items and the .w3d file
// written and read back.  The drawing needs a display with OpenGL.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "brtl_test_run.h"
#include "brtl_units.h"
#include "kit_draw.h"
#include "kit_w3d.h"

namespace {

TEST(W3d, GridFacetsAndParts) {
  kit::W3dNew(100, 100, 30);
  const float x[6] = {0, 1, 2, 0, 1, 2}, y[6] = {0, 0, 0, 1, 1, 1}, z[6] = {};
  kit::W3dVertices(x, y, z, 6);
  kit::W3dMaterialN(2);
  const int q1[5] = {1, 2, 5, 4, 1}, q2[5] = {2, 3, 6, 5, 2};
  kit::W3dFacet(q1, 5);
  kit::W3dFacet(q2, 5);
  const int bad[3] = {5, 6, 7};  // vertex 7 is not there
  kit::W3dFacet(bad, 3);
  EXPECT_EQ(kit::W3dInfo(1), 6);
  EXPECT_EQ(kit::W3dInfo(2), 2);
  EXPECT_EQ(kit::W3dInfo(3), 100);
  EXPECT_EQ(kit::W3dCurrent().facets[1].vertices, (std::vector<int>{2, 3, 6, 5}));
  EXPECT_EQ(kit::W3dCurrent().facets[1].material, 2);

  // A part moved, then turned: its vertices land in the model's frame.
  kit::W3dNewPart();
  kit::W3dTranslate(0.0f, -1.0f, 2.0f);
  kit::W3dRotate(-90.0f, 3);
  const float px[3] = {1.0f, 0.0f, 0.0f}, py[3] = {}, pz[3] = {};
  kit::W3dVertices(px, py, pz, 3);
  const auto& v = kit::W3dCurrent().vertices[6];
  EXPECT_NEAR(v[0], 0.0f, 1e-6);
  EXPECT_NEAR(v[1], -2.0f, 1e-6);
  EXPECT_NEAR(v[2], 2.0f, 1e-6);
  // Facets of this part count from its first vertex.
  const int tri[3] = {1, 2, 3};
  kit::W3dFacet(tri, 3);
  EXPECT_EQ(kit::W3dCurrent().facets.back().vertices, (std::vector<int>{7, 8, 9}));

  // Beyond the capacities nothing more is added.
  kit::W3dNew(2, 1, 30);
  kit::W3dVertices(x, y, z, 3);
  EXPECT_EQ(kit::W3dInfo(1), 0);
  kit::W3dVertices(x, y, z, 2);
  const int t[3] = {1, 2, 1};
  kit::W3dFacet(t, 3);  // two vertices once the closing one is dropped: no facet
  EXPECT_EQ(kit::W3dInfo(2), 0);
}

TEST(W3d, RevolveAndFileRoundTrip) {
  kit::W3dNew(1000, 1000, 30);
  kit::W3dMaterial(1, 0x123456);
  kit::W3dMaterial(6, 0);
  kit::W3dMaterial(1, 0x654321);  // redefined
  kit::W3dMaterialN(6);
  const float r[3] = {0.1f, 0.1f, 0.05f}, h[3] = {0.0f, 1.0f, 2.0f};
  kit::W3dRevolve(r, h, 3, 8);
  EXPECT_EQ(kit::W3dInfo(1), 24);
  EXPECT_EQ(kit::W3dInfo(2), 16);
  for (const auto& v : kit::W3dCurrent().vertices) {
    const float rad = std::hypot(v[0], v[2]);
    EXPECT_NEAR(rad, v[1] < 1.5f ? 0.1f : 0.05f, 1e-5);
  }
  kit::W3dTextSettings(102, 1);
  kit::W3dTextSize(0.05f, 0.12f, 0.08f);
  kit::W3dTextMoveTo(1.0f, 2.0f, 3.0f);
  kit::W3dText("2theta (deg) 12.5");
  kit::W3dText("d-spacing (\u00C5)");

  ASSERT_TRUE(kit::W3dSave("m.w3d"));
  {
    // The file holds the texts as Windows-1252 bytes.
    std::ifstream in("m.w3d", std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(body.find(" d-spacing (\xC5)\n"), std::string::npos);
  }
  kit::W3dModel back;
  ASSERT_TRUE(kit::W3dRead("m.w3d", back));
  const kit::W3dModel& m = kit::W3dCurrent();
  EXPECT_EQ(back.materials, (std::vector<std::pair<int, int>>{{1, 0x654321}, {6, 0}}));
  ASSERT_EQ(back.vertices.size(), m.vertices.size());
  for (std::size_t k = 0; k < m.vertices.size(); ++k) EXPECT_EQ(back.vertices[k], m.vertices[k]);
  ASSERT_EQ(back.facets.size(), m.facets.size());
  EXPECT_EQ(back.facets[3].vertices, m.facets[3].vertices);
  EXPECT_EQ(back.facets[3].material, 6);
  ASSERT_EQ(back.texts.size(), 2u);
  EXPECT_EQ(back.texts[0].text, "2theta (deg) 12.5");
  EXPECT_EQ(back.texts[1].text, "d-spacing (\u00C5)");
  EXPECT_EQ(back.texts[0].align, 1);
  EXPECT_EQ(back.texts[0].matrix[13], 2.0f);
  EXPECT_EQ(back.texts[0].size[1], 0.12f);

  // The same model saved again by an editor that writes a byte-order mark.
  {
    const std::string body = brtl_test::read_file("m.w3d");
    brtl_test::write_file("marked.w3d", "\xEF\xBB\xBF" + body);
    kit::W3dModel marked;
    ASSERT_TRUE(kit::W3dRead("marked.w3d", marked));
    EXPECT_EQ(marked.vertices, back.vertices);
    EXPECT_EQ(marked.texts.size(), back.texts.size());
  }

  // Files that are not models, or whose facets name missing vertices.
  std::ofstream("bad1.w3d") << "W3D 2\n";
  std::ofstream("bad2.w3d") << "W3D 1\nmaterials 0\nvertices 1\n0 0 0\nfacets 1\n1 3 1 1 2\ntexts 0\n";
  for (const char* f : {"bad1.w3d", "bad2.w3d", "none.w3d"}) EXPECT_FALSE(kit::W3dRead(f, back)) << f;
  EXPECT_EQ(back.texts.size(), 2u);  // unchanged by the refused reads
  // A model that cannot be saved is a fault of the run.
  brtl::units::clear_write_fault();
  EXPECT_FALSE(kit::W3dSave("no/such/folder/m.w3d"));
  EXPECT_EQ(brtl::units::write_fault_message(), "Error opening file no/such/folder/m.w3d for writing: No such file or directory");
  if (brtl_test::make_full_device("full")) {
    brtl::units::clear_write_fault();
    EXPECT_FALSE(kit::W3dSave("full"));
    EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file full");
  }
}

TEST(W3d, PageDrawingFarthestFirst) {
  // Two unit squares facing the eye on the z axis, the far one red.
  kit::W3dNew(100, 100, 30);
  const float x[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, y[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  const float z[8] = {0, 0, 0, 0, -5, -5, -5, -5};
  kit::W3dVertices(x, y, z, 8);
  kit::W3dMaterial(1, 0x0000ff);
  kit::W3dMaterial(2, 0x00ff00);
  kit::W3dMaterialN(1);
  const int near_q[4] = {1, 2, 3, 4}, far_q[4] = {5, 6, 7, 8};
  kit::W3dFacet(near_q, 4);
  kit::W3dMaterialN(2);
  kit::W3dFacet(far_q, 4);
  kit::W3dEye(0.0f, 0.0f, 10.0f);
  int bmp = 0;
  kit::WBitmapCreate(bmp, 300, 200);
  kit::IGrSelect(kit::GrBitmap, bmp);
  kit::IGrUnits(0, 0, 300, 200);
  kit::W3dDrawPage(kit::W3dSolid, 0, 0, 0, 300, 200);
  // The colour in force at each polygon.
  std::vector<std::string> polygons, colours;
  std::string colour;
  for (const auto& l : draw::dump_lines(draw::list_of_bitmap(bmp))) {
    if (l.rfind("colour", 0) == 0) colour = l;
    if (l.rfind("polygon", 0) == 0) polygons.push_back(l), colours.push_back(colour);
  }
  ASSERT_EQ(polygons.size(), 4u);  // each facet filled, then outlined
  // The far square first (depth 15: 150 -+ 100 / tan(15 deg) / 15), the
  // near one over it (depth 10).
  EXPECT_EQ(polygons[0].rfind("polygon 4 125.1", 0), 0u) << polygons[0];
  EXPECT_EQ(polygons[2].rfind("polygon 4 112.6", 0), 0u) << polygons[2];
  EXPECT_NE(colours[0], colours[2]);
  EXPECT_EQ(colours[1], colours[3]);  // both outlines in the edge colour
  // The eye behind the far square, between the two: only the near square is drawn.
  kit::W3dEye(0.0f, 0.0f, -2.0f);
  kit::IGrAreaClear();
  kit::W3dDrawPage(kit::W3dWireframe, 0, 0, 0, 300, 200);
  int outlines = 0;
  for (const auto& l : draw::dump_lines(draw::list_of_bitmap(bmp))) outlines += l.rfind("polygon", 0) == 0;
  EXPECT_EQ(outlines, 1);
  kit::WBitmapDestroy(bmp);
}

}  // namespace
