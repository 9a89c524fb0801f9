// Quaternions, trackball, glyph proportions, convex hull and element table.
#include <cmath>
#include <vector>

#include "jqx_elements.h"
#include "jqx_hull.h"
#include "jqx_test_util.h"

namespace jqx {
namespace {

// Both the cosine and the sine of 45 degrees: a quarter turn holds half its angle in the
// quaternion, so it is {s45, s45 * axis}.
constexpr float s45 = 0.70710678f;

// Compares component by component, so the sign counts too: q and -q are the same rotation but do
// not match here.
void expect_quat(const Quat& got, const Quat& want, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

TEST(Quaternion, ProductsAndAxisAngle) {
  Quat q{0.5f, 0.5f, -0.5f, 0.5f};
  expect_quat(Quaternion_Product({1, 0, 0, 0}, q), q);
  // Two quarter turns about x make a half turn: w = 0.5 - 0.5 = 0 and x = 0.5 + 0.5 = 1.
  expect_quat(Quaternion_Product({s45, s45, 0, 0}, {s45, s45, 0, 0}), {0, 1, 0, 0});
  // The axis need not have unit length: {0, 0, 2} is scaled to {0, 0, 1}. A zero axis has no
  // direction and gives the identity.
  expect_quat(Quaternion_From_Axis_Angle(90, {0, 0, 2}), {s45, 0, 0, s45});
  expect_quat(Quaternion_From_Axis_Angle(90, {0, 0, 0}), {1, 0, 0, 0});

  struct Case {
    Quat q;
    float angle;
    V3 axis;
  } cases[] = {{{1, 0, 0, 0}, 0, {0, 0, 0}}, {{s45, 0, 0, s45}, 90, {0, 0, 1}}};
  for (const Case& c : cases) {
    float a = -1;
    V3 ax{};
    Quaternion_To_Axis_Angle(c.q, a, ax);
    EXPECT_NEAR(a, c.angle, 1e-3f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ax[i], c.axis[i], 1e-4f);
  }
  // A w just beyond 1 (rounding) still gives a number.
  float a = -1;
  V3 ax{};
  // The arc cosine of a value above 1 is not a number, so w has to be limited before the angle is
  // taken.
  Quaternion_To_Axis_Angle({1.0000002f, 0, 0, 0}, a, ax);
  EXPECT_FALSE(std::isnan(a));
  EXPECT_NEAR(a, 0.0f, 1e-3f);
}

TEST(Quaternion, ManyProductsStayUnit) {
  Quat q{1, 0, 0, 0};
  Quat step = Quaternion_From_Axis_Angle(0.7f, {0.3f, -0.8f, 0.5f});
  // Mouse drags pile up products like this. Rounding in float changes the length a little at each
  // step, and over 100000 steps that would show unless the product holds the length at 1.
  for (int i = 0; i < 100000; ++i) q = Quaternion_Product(step, q);
  double n = 0;
  // Summed in double, so that the check adds no float rounding of its own.
  for (float x : q) n += double(x) * x;
  EXPECT_NEAR(n, 1.0, 1e-5);
  float angle = 0;
  V3 axis{};
  Quaternion_To_Axis_Angle(q, angle, axis);
  EXPECT_FALSE(std::isnan(angle));
}

TEST(Quaternion, MatrixTurnsXOntoY) {
  auto m = Quaternion_To_Matrix({s45, 0, 0, s45});
  // column order: the image of x is the first column
  EXPECT_NEAR(m[0], 0, 1e-5f);
  EXPECT_NEAR(m[1], 1, 1e-5f);
  EXPECT_NEAR(m[2], 0, 1e-5f);
  EXPECT_FLOAT_EQ(m[15], 1);
}

TEST(Trackball, PointsAndRotations) {
  // The middle of a 400 by 200 drawable is the point of the sphere nearest the viewer, {0, 0, 1};
  // the middle of the right edge is on the rim at {1, 0, 0}.
  V3 centre = Trackball_Point(200, 100, 400, 200);
  EXPECT_NEAR(centre[2], 1.0f, 1e-6f);
  V3 right = Trackball_Point(400, 100, 400, 200);
  EXPECT_NEAR(right[0], 1.0f, 1e-6f);
  EXPECT_NEAR(right[2], 0.0f, 1e-6f);
  // outside the drawable: on the rim
  V3 far = Trackball_Point(900, -50, 400, 200);
  EXPECT_NEAR(Vector_Length(far), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(far[2], 0.0f);

  Quat q = Trackball_Rotation(centre, right);
  float angle = 0;
  V3 axis{};
  Quaternion_To_Axis_Angle(q, angle, axis);
  // The two points are 90 degrees apart on the sphere, but the turn is larger, 159.1 degrees. The
  // axis is their cross product, {0, 0, 1} x {1, 0, 0} = {0, 1, 0}.
  EXPECT_NEAR(angle, 159.1f, 0.05f);
  EXPECT_NEAR(axis[1], 1.0f, 1e-5f);

  expect_quat(Trackball_Rotation(centre, centre), {1, 0, 0, 0});
  // opposite rim points: no axis between them
  Quat opp = Trackball_Rotation({1, 0, 0}, {-1, 0, 0});
  expect_quat(opp, {1, 0, 0, 0});
}

TEST(Glyphs, QualityAndArrowLimits) {
  test::fresh();
  Glyph_Set& g = glyphs();
  // 5 and 61 lie just outside the accepted range of 6 to 60. They are ignored, not moved to the
  // nearest limit, so the default 20 stays.
  Set_Glyph_Quality(5);
  Set_Glyph_Quality(61);
  EXPECT_EQ(g.sphere_slices, 20);
  Set_Glyph_Quality(60);
  EXPECT_EQ(g.sphere_slices, 60);
  EXPECT_EQ(g.cylinder_slices, 60);
  EXPECT_EQ(g.fine_arrow_slices, 60);
  Glyphs_Coarse();
  EXPECT_EQ(g.sphere_slices, 6);
  EXPECT_EQ(g.cylinder_slices, 2);
  // The coarse counts do not overwrite the chosen quality, so going back to fine restores 60.
  Glyphs_Fine();
  EXPECT_EQ(g.sphere_slices, 60);

  // Values are hundredths of the arrow's length. 6 would make the head, at 0.06, narrower than the
  // shaft at 0.07, so the old 0.27 stays.
  Set_Arrow_Head_Radius(6);
  EXPECT_DOUBLE_EQ(g.head_radius, 0.27);
  Set_Arrow_Head_Radius(30);
  EXPECT_DOUBLE_EQ(g.head_radius, 0.30);
  Set_Arrow_Head_Length(30);
  // The head length is stored as what it leaves for the shaft: 1 - 0.30 = 0.70. The refused 96
  // below keeps that value.
  EXPECT_DOUBLE_EQ(g.shaft_length, 0.70);
  Set_Arrow_Head_Length(96);
  EXPECT_DOUBLE_EQ(g.shaft_length, 0.70);
  Set_Arrow_Shaft_Radius(4);
  EXPECT_DOUBLE_EQ(g.shaft_radius, 0.07);
}

struct Hull_Result {
  int triangles = 0;
  int lines = 0;
};

// Draws the hull into a display list of its own and counts the Begin calls recorded there. A Begin
// of any kind other than Triangles is counted as a line.
Hull_Result hull(const std::vector<float>& pts) {
  test::fresh();
  unsigned l = gl::gen_list();
  gl::new_list(l);
  chull3D(pts, 3, {1, 0, 0, 1}, true, {0, 0, 0}, 1.0f);
  gl::end_list();
  Hull_Result r;
  for (const gl::Call& c : gl::recorder().lists[l])
    if (c.op == gl::Op::Begin) (c.v[0] == gl::Triangles ? r.triangles : r.lines)++;
  return r;
}

TEST(ConvexHull, FacesAndDrawnEdges) {
  struct Case {
    const char* name;
    std::vector<float> pts;
    // The cube's 6 faces split into 12 triangles with 18 edges between them. The 6 diagonals lie
    // inside flat faces and are not drawn, which leaves 12 lines.
    int triangles, lines;
  } cases[] = {
      {"tetrahedron", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 4, 6},
      {"cube", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}, 12, 12},
      {"octahedron", {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1}, 8, 12},
      // a point inside and a repeated corner are dropped
      {"tetrahedron with inner and repeated points",
       {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1f, 0.1f, 0.1f, 1, 0, 0}, 4, 6},
      // a fourth point 1e-6 off the plane is passed over for the next one
      {"near-coplanar fourth point", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.3f, 0.3f, 1e-6f, 0, 0, 1}, 4, 6},
  };
  for (const Case& c : cases) {
    Hull_Result r = hull(c.pts);
    EXPECT_FALSE(hull_failed()) << c.name << ": " << hull_message();
    EXPECT_EQ(r.triangles, c.triangles) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
  }
}

TEST(ConvexHull, OutwardNormals) {
  std::vector<float> cube{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
  test::fresh();
  unsigned l = gl::gen_list();
  gl::new_list(l);
  chull3D(cube, 3, {1, 0, 0, 1}, false, {0, 0, 0}, 1.0f);
  gl::end_list();
  const auto& calls = gl::recorder().lists[l];
  int checked = 0;
  for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
    if (calls[i].op != gl::Op::Normal) continue;
    V3 n{calls[i].v[0], calls[i].v[1], calls[i].v[2]};
    // Taken from the cube's centre at 0.5, a corner of the face points outwards, so an outward
    // normal has a positive product with it. This relies on a vertex call following each normal.
    V3 p{calls[i + 1].v[0] - 0.5f, calls[i + 1].v[1] - 0.5f, calls[i + 1].v[2] - 0.5f};
    EXPECT_GT(Dot_Product(n, p), 0.0f);
    ++checked;
  }
  // One normal for each of the 12 triangles; without this count, a list holding no normals would
  // pass.
  EXPECT_EQ(checked, 12);
}

TEST(ConvexHull, Failures) {
  struct Case {
    std::vector<float> pts;
    int rows;
    const char* message;
  } cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 3, " At least 4 points are required for 3D convex Hull"},
      {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}, 3, "All points are colinear."},
      {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3, "The Hull is coplanar."},
      // wrong dimension and too few points: the second text wins
      {{0, 0, 0, 1, 0, 0}, 2, " At least 4 points are required for 3D convex Hull"},
  };
  for (const Case& c : cases) {
    test::fresh();
    chull3D(c.pts, c.rows, {1, 1, 1, 1}, true, {0, 0, 0}, 1);
    EXPECT_TRUE(hull_failed());
    EXPECT_EQ(hull_message(), c.message);
    // Failures are found before anything is drawn. No list is open here, so drawing calls would
    // land in the recorder's direct calls.
    EXPECT_TRUE(gl::recorder().calls.empty());
  }
  // 20 numbers in rows of 5 make 4 points, enough for a hull, so the message about the dimension
  // is not replaced by the one about too few points.
  chull3D(std::vector<float>(20, 0.0f), 5, {1, 1, 1, 1}, true, {0, 0, 0}, 1);
  EXPECT_EQ(hull_message(), " Points not of dimension 3");
}

TEST(ConvexHull, PointsOnTheHullAreDropped) {
  // A repeated corner and a point in the middle of an edge see no face.
  Hull_Result r = hull({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0.5f, 0, 0});
  EXPECT_FALSE(hull_failed());
  EXPECT_EQ(r.triangles, 4);
  EXPECT_EQ(r.lines, 6);
}

// The first letter must be a capital, while the second may be of either case, so "FE" finds iron
// and "fE" does not. One-letter symbols are padded with a blank. A symbol that is not found gives
// grey and radius 1.
TEST(Elements, Lookup) {
  struct Case {
    const char* symbol;
    RGBA colour;
    float radius;
  } cases[] = {
      {"Fe", {0.62f, 0.31f, 0.01f, 1}, 0.75f}, {"FE", {0.62f, 0.31f, 0.01f, 1}, 0.75f},
      {"fe", {0.5f, 0.5f, 0.5f, 1}, 1.0f},     {"Rb", {0.55f, 0.05f, 0.59f, 1}, 1.70f},
      {"RB", {0.55f, 0.05f, 0.59f, 1}, 1.70f}, {"U ", {0.5f, 0.5f, 0.5f, 1}, 1.0f},
      {"H ", {0.8f, 0.8f, 0.8f, 1}, 0.37f},    {"h ", {0.5f, 0.5f, 0.5f, 1}, 1.0f},
      {"Rn", {0.35f, 0.35f, 0.59f, 1}, 1.20f}, {"fE", {0.5f, 0.5f, 0.5f, 1}, 1.0f},
  };
  for (const Case& c : cases) {
    RGBA got = Element_Colour(c.symbol);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.colour[i]) << c.symbol;
    EXPECT_FLOAT_EQ(Element_Radius(c.symbol), c.radius) << c.symbol;
  }
}

}  // namespace
}  // namespace jqx
