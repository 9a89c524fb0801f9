// Geometry primitives, rotations, Euler angles and point-list storage.
#include <cmath>

#include "geom_test_util.h"

using namespace geom_test;

namespace {
// Matrices are stored by rows: m[i] is row i, and vectors are multiplied as columns on the right.
Vec3f mv(const Mat3f& m, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}
// The zero initialisation of r matters, since each element is accumulated with +=. In mm(a, b)
// applied to a vector, b acts first.
Mat3f mm(const Mat3f& a, const Mat3f& b) {
  Mat3f r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}
void expect_vec(const Vec3f& a, const Vec3f& b, float tol = 1e-5f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}
// Omega/Phi-type rotation of the diffractometer convention.
Mat3f omega_m(float a) { return Mat3f{Vec3f{std::cos(a), std::sin(a), 0}, Vec3f{-std::sin(a), std::cos(a), 0}, Vec3f{0, 0, 1}}; }
// Turns z towards +x, like Rotation_Matrix_Y. The omega form above is the transpose of
// Rotation_Matrix_Z, so its positive angle takes x towards -y; the two can't be swapped without
// changing signs.
Mat3f chi_m(float a) { return Mat3f{Vec3f{std::cos(a), 0, std::sin(a)}, Vec3f{0, 1, 0}, Vec3f{-std::sin(a), 0, std::cos(a)}}; }
}  // namespace

TEST(GeomPrimitives, DihedralSignAndSpecialArrangements) {
  // Pins the sign convention: a right-handed turn from x to y about the second-to-third point
  // direction (+z) counts as -90.
  EXPECT_NEAR(Dihedral_Angle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}), -90.0f, 1e-4);
  EXPECT_NEAR(Dihedral_Angle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 1}), 90.0f, 1e-4);
  EXPECT_NEAR(Dihedral_Angle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), 0.0f, 1e-4);
  // The trans arrangement must come out as -180; +180 would fail here although it is the same
  // geometry.
  EXPECT_NEAR(Dihedral_Angle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}), -180.0f, 1e-4);
  EXPECT_EQ(Dihedral_Angle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}), 0.0f);  // collinear bonds
  // Same geometry as the first case, given as successive point differences: (0,0,0)-(1,0,0) =
  // (-1,0,0), and so on.
  EXPECT_NEAR(Dihedral_Angle_Bonds({-1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4);
}

TEST(GeomPrimitives, AnglesBetweenVectorsWithAndWithoutMetric) {
  const std::vector<float> u{1, 0, 0}, v{0, 1, 0}, z{0, 0, 0};
  EXPECT_NEAR(Angle_Between_Vectors(u, v), 90.0f, 1e-4);
  const auto hex = make_cell(3, 3, 5, 90, 90, 120);
  // With the metric, a.b = 3*3*cos(120) = -4.5, and -4.5/(3*3) = -0.5 gives 120 degrees; without
  // it the same components give 90.
  EXPECT_NEAR(Angle_Between_Vectors(u, v, hex.GD), 120.0f, 1e-3);
  // A null vector has no direction, so the result is exactly 0 rather than a NaN from dividing by
  // its length.
  EXPECT_EQ(Angle_Between_Vectors(u, z), 0.0f);
  EXPECT_EQ(Angle_Between_Vectors(z, v, hex.GD), 0.0f);
  const std::vector<int> ui{1, 0, 0}, vi{1, 1, 0};
  EXPECT_NEAR(Angle_Between_Vectors_Int(ui, vi), 45.0f, 1e-4);
  EXPECT_NEAR(Angle_Between_Vectors_Int(ui, std::vector<int>{0, 1, 0}, hex.GD), 120.0f, 1e-3);
  // The length isn't fixed at three: dot product 1, both norms sqrt(2), cosine 0.5, hence 60
  // degrees.
  const std::vector<float> u4{1, 0, 0, 1}, v4{0, 1, 0, 1};
  EXPECT_NEAR(Angle_Between_Vectors(u4, v4), 60.0f, 1e-3);
}

TEST(GeomPrimitives, Distances) {
  const auto c = make_cell(4, 5, 6, 90, 100, 90);
  const Vec3f a{0.1f, 0.2f, 0.3f}, b{0.6f, 0.1f, -0.2f};
  const float d = Distance_In_Cell(a, b, c);
  const double dd = Distance_In_Cell_Dp({0.1, 0.2, 0.3}, {0.6, 0.1, -0.2}, c);
  EXPECT_NEAR(d, dd, 2e-5);
  // The angles are in degrees; both points lie at radius 1 in perpendicular directions, so they
  // are sqrt(2) apart.
  EXPECT_NEAR(Distance_Coord_Kind({1, 90, 0}, {1, 90, 90}, 'S'), std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(Distance_Coord_Kind({1, 2, 3}, {4, 6, 3}), 5.0f, 1e-6);
  EXPECT_NEAR(Distance_Coord_Kind({1, 2, 3}, {4, 6, 3}, 'c'), 5.0f, 1e-6);
  // An unknown kind letter yields 0, which a caller can't tell from coincident points.
  EXPECT_EQ(Distance_Coord_Kind({1, 2, 3}, {4, 6, 3}, 'X'), 0.0f);
}

TEST(GeomPrimitives, RotationMatricesAndEuler) {
  expect_vec(mv(Rotation_Matrix_Z(90, 'D'), {1, 0, 0}), {0, 1, 0});
  // Without the letter the angle is taken as radians, so 90 here means 90 rad, not a quarter turn.
  expect_vec(mv(Rotation_Matrix_Z(90), {1, 0, 0}), {std::cos(90.0f), std::sin(90.0f), 0});
  expect_vec(mv(Rotation_Matrix_X(90, 'd'), {0, 1, 0}), {0, 0, 1});
  expect_vec(mv(Rotation_Matrix_Y(90, 'D'), {0, 0, 1}), {1, 0, 0});
  const Mat3f e = Euler_Rotation_Matrix(0.3f, 0.7f, -1.1f);
  const Mat3f p = mm(mm(Rotation_Matrix_Z(0.3f), Rotation_Matrix_Y(0.7f)), Rotation_Matrix_Z(-1.1f));
  for (int i = 0; i < 3; ++i) expect_vec(e[i], p[i]);
}

TEST(GeomPrimitives, AngleAndLatticeReduction) {
  const float pi = 3.14159265f;
  struct Case { float x, want; };
  // Results are brought to within half a turn of zero. The -20 case needs three full turns added
  // (-20 + 6*pi = -1.15), so a single correction isn't enough.
  for (const Case c : {Case{1.5f * pi, -0.5f * pi}, Case{4, 4 - 2 * pi}, Case{7, 7 - 2 * pi}, Case{-1, -1},
                       Case{-20, -20 + 6 * pi}})
    EXPECT_NEAR(Angle_Mod(c.x), c.want, 1e-5) << c.x;
  const auto v = Angle_Mod_Vector(std::vector<float>{4, -1});
  EXPECT_NEAR(v[0], 4 - 2 * pi, 1e-5);
  EXPECT_NEAR(Lattice_Mod(-0.25f), 0.75f, 1e-6);
  EXPECT_EQ(Lattice_Mod(1.0f), 0.0f);
  EXPECT_NEAR(Lattice_Mod(-12.3f), -0.3f, 1e-5);
  EXPECT_NEAR(Lattice_Mod_Vector(std::vector<float>{2.25f})[0], 0.25f, 1e-6);
}

TEST(GeomPrimitives, PointListAllocationAndRelease) {
  POINT_LIST_TYPE pl;
  // A value that neither outcome produces, so the check proves the call wrote the status.
  int st = -5;
  Allocate_Point_List(0, pl, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(pl.Point_Pos.empty());
  Allocate_Point_List(4, pl, st);
  EXPECT_EQ(st, 0);
  pl.Num_Points = 3;
  pl.Point_Tag[1] = 7;
  pl.Point_Name[0] = "X";
  Allocate_Point_List(9, pl, st);  // keeps the first length, clears the contents
  EXPECT_EQ(pl.Point_Pos.size(), 4u);
  EXPECT_EQ(pl.Num_Points, 0);
  EXPECT_EQ(pl.Point_Tag[1], 0);
  EXPECT_EQ(pl.Point_Name[0].tstr(), "");
  pl.Num_Points = 2;
  // Release empties the arrays but leaves Num_Points alone, so the count says nothing about
  // whether storage exists.
  Deallocate_Point_List(pl);
  EXPECT_TRUE(pl.Point_Name.empty() && pl.Point_Tag.empty() && pl.Point_Pos.empty());
  EXPECT_EQ(pl.Num_Points, 2);
  // Releasing an empty list is allowed, and afterwards the newly requested length 9 is honoured
  // instead of the old 4.
  Deallocate_Point_List(pl);
  Allocate_Point_List(9, pl, st);
  EXPECT_EQ(pl.Point_Pos.size(), 9u);
}

TEST(GeomRotations, AngleAxis) {
  Vec3f ax;
  float ang;
  const Mat3f id{Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  Get_Angle_Axis_From_Rotation(id, ax, ang);
  EXPECT_NEAR(ang, 0, 1e-3);
  expect_vec(ax, {0, 0, 0});
  Get_Angle_Axis_From_Rotation(Rotation_Matrix_Z(90, 'D'), ax, ang);
  EXPECT_NEAR(ang, 90, 1e-3);
  // The axis isn't normalised and points against the right-handed sense: its z component equals
  // r[0][1] - r[1][0] = -1 - 1 = -2.
  expect_vec(ax, {0, 0, -2});
  Get_Angle_Axis_From_Rotation(Mat3f{Vec3f{1, 0, 0}, Vec3f{0, -1, 0}, Vec3f{0, 0, -1}}, ax, ang);
  EXPECT_NEAR(ang, 180, 1e-3);
  // At 180 degrees the matrix is symmetric, so those differences vanish and can't supply the axis;
  // the expected length is sqrt(2), not 1.
  expect_vec(ax, {std::sqrt(2.0f), 0, 0});
}

TEST(GeomRotations, EulerAnglesRoundTripAndDegenerateCases) {
  float phi = 9, th = 9, chi = 9;
  init_err_geom();
  Get_PhiTheChi(Euler_Rotation_Matrix(0.3f, 0.7f, -1.1f), phi, th, chi);
  EXPECT_NEAR(phi, 0.3f, 1e-5);
  EXPECT_NEAR(th, 0.7f, 1e-5);
  EXPECT_NEAR(chi, -1.1f, 1e-5);
  Get_PhiTheChi(Euler_Rotation_Matrix(0.3f, 0.7f, -1.1f), phi, th, chi, 'D');
  EXPECT_NEAR(phi, 0.3 * 57.29578, 1e-3);
  // With th = 0 both outer turns share the z axis and can't be separated; phi is set to 0 and chi
  // carries the whole angle.
  Get_PhiTheChi(Rotation_Matrix_Z(-0.5f), phi, th, chi);
  EXPECT_NEAR(th, 0, 1e-6);
  EXPECT_NEAR(phi, 0, 1e-6);
  EXPECT_NEAR(chi, 0.5f, 1e-5);  // arccos: the sense is lost
  // At th = pi with phi = 0, diag(-1,1,-1) times the z turn by pi, diag(-1,-1,1), gives this
  // matrix.
  Get_PhiTheChi(Mat3f{Vec3f{1, 0, 0}, Vec3f{0, -1, 0}, Vec3f{0, 0, -1}}, phi, th, chi);
  EXPECT_NEAR(th, 3.1415927f, 1e-6);
  EXPECT_NEAR(chi, 3.1415927f, 1e-6);
  EXPECT_FALSE(err_geom);

  float om, ch, ph;
  Get_OmegaChiPhi(mm(mm(omega_m(0.3f), chi_m(0.7f)), omega_m(-1.1f)), om, ch, ph);
  EXPECT_NEAR(om, 0.3f, 1e-5);
  EXPECT_NEAR(ch, 0.7f, 1e-5);
  EXPECT_NEAR(ph, -1.1f, 1e-5);
  // Again a shared axis: om becomes 0 and ph takes the sum, 0.5 + 0.7 = 1.2.
  Get_OmegaChiPhi(mm(omega_m(0.5f), omega_m(0.7f)), om, ch, ph);
  EXPECT_NEAR(om, 0, 1e-6);
  EXPECT_NEAR(ch, 0, 1e-6);
  EXPECT_NEAR(ph, 1.2f, 1e-5);

  // Not orthogonal: refused, outputs untouched, error kept until cleared.
  const Mat3f two{Vec3f{2, 0, 0}, Vec3f{0, 2, 0}, Vec3f{0, 0, 2}};
  phi = th = chi = 42;
  Get_PhiTheChi(two, phi, th, chi);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess.tstr(), " Error in Get_PhiTheChi ... the input matrix is not orthogonal!");
  EXPECT_EQ(phi, 42);
  // Clears the first message so that the next check can only match one set by Get_OmegaChiPhi.
  init_err_geom();
  Get_OmegaChiPhi(two, om, ch, ph);
  EXPECT_EQ(err_geom_mess.tstr(), " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal!");
  init_err_geom();
  // 1.00002 squared exceeds 1 by about 4E-5, which must still pass as rounding noise.
  Mat3f nearly{Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1.00002f}};  // s = 4E-5
  Get_PhiTheChi(nearly, phi, th, chi);
  EXPECT_FALSE(err_geom);
}

TEST(GeomRotations, FrameAndRotationBetweenVectors) {
  float phi, th, chi;
  Mat3f f;
  const Mat3f id{Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  init_err_geom();
  // Seen from the third point, the first lies on z and the second on x, so the frame is the
  // identity.
  Get_Frame_Euler_Angles({0, 0, 1}, {1, 0, 0}, {0, 0, 0}, id, phi, th, chi, &f);
  for (int i = 0; i < 3; ++i) expect_vec(f[i], id[i]);
  EXPECT_NEAR(phi, 0, 1e-6);
  EXPECT_NEAR(th, 0, 1e-6);
  EXPECT_NEAR(chi, 0, 1e-6);
  // Collinear points: a degenerate frame is refused, not divided by zero.
  Get_Frame_Euler_Angles({0, 0, 1}, {0, 0, 2}, {0, 0, 0}, id, phi, th, chi, &f);
  EXPECT_TRUE(err_geom);
  init_err_geom();

  Mat3f r;
  Vec3f ax{9, 9, 9};
  float ang = 9;
  Rotation_Between_Vectors({1, 0, 0}, {0, 1, 0}, r, &ax, &ang);
  expect_vec(mv(r, {1, 0, 0}), {0, 1, 0});
  // Here the axis is a right-handed unit vector, unlike the one from Get_Angle_Axis_From_Rotation.
  expect_vec(ax, {0, 0, 1});
  EXPECT_NEAR(ang, 90, 1e-4);
  // Opposite vectors have a zero cross product and so no unique axis: the result is minus the
  // identity, with axis and angle zeroed. The length 2 plays no part.
  Rotation_Between_Vectors({1, 0, 0}, {-2, 0, 0}, r, &ax, &ang);
  for (int i = 0; i < 3; ++i) expect_vec(r[i], {-id[i][0], -id[i][1], -id[i][2]});
  expect_vec(ax, {0, 0, 0});
  EXPECT_EQ(ang, 0);
  Rotation_Between_Vectors({1, 0, 0}, {3, 0, 0}, r);
  for (int i = 0; i < 3; ++i) expect_vec(r[i], id[i]);
  const Vec3f u{0.3f, -1.2f, 0.5f}, v{2.0f, 0.1f, 0.4f};
  Rotation_Between_Vectors(u, v, r);
  const Vec3f w = mv(r, u);
  const float lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const float lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The matrix turns u without scaling it, so directions are compared after dividing by each
  // vector's own length.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i] / lu, v[i] / lv, 1e-5);
}

TEST(GeomRotations, MatrixFromPhiTheChi) {
  expect_vec(mv(Matrix_From_PhiTheChi({90, 0, 0}), {0, 1, 0}), {0, 0, 1});
  expect_vec(mv(Matrix_From_PhiTheChi({0, 0, 90}), {1, 0, 0}), {0, 1, 0});
  expect_vec(mv(Matrix_From_PhiTheChi({0, 90, 0}), {0, 0, 1}), {1, 0, 0});
  const Mat3f m = Matrix_From_PhiTheChi({20, -35, 50});
  // Here the angles are degrees about x, y and z, multiplied as X*Y*Z; Euler_Rotation_Matrix uses
  // Z*Y*Z in radians, so the two triples aren't interchangeable.
  const Mat3f p = mm(mm(Rotation_Matrix_X(20, 'D'), Rotation_Matrix_Y(-35, 'D')), Rotation_Matrix_Z(50, 'D'));
  for (int i = 0; i < 3; ++i) expect_vec(m[i], p[i]);
}
