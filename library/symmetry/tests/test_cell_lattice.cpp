#include "cell_test_util.h"

using namespace cell_test;

namespace {

struct Conventional {
  TWOFOLD_LIST_TYPE axes;
  CRYSTAL_CELL_TYPE cell;
  Mat3i tr{};
  std::string message = std::string(60, ' ');
  bool ok = false;
};

Conventional conventional(const CRYSTAL_CELL_TYPE& c, float tol = 3.0f) {
  Conventional r;
  get_twofold_axes(c, tol, r.axes);
  get_conventional_cell(r.axes, r.cell, r.tr, r.message, r.ok);
  return r;
}

int det(const Mat3i& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

Mat3f to_float(const Mat3i& m) {
  Mat3f f{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[i][j] = static_cast<float>(m[i][j]);
  return f;
}

}  // namespace

TEST(TwofoldAxes, CubicPrimitiveLattice) {
  const Conventional r = conventional(make_cell({5, 5, 5}, {90, 90, 90}));
  ASSERT_EQ(r.axes.Axis_Count, 9);
  EXPECT_EQ(r.axes.Angle_Tol, 3.0f);
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(r.axes.Axis_Length[k], k < 3 ? 5.0f : 5.0f * std::sqrt(2.0f), 1e-5f) << k;
    EXPECT_EQ(r.axes.Axis_Dot[k], k < 3 ? 1 : 2);
    EXPECT_NEAR(r.axes.Axis_Angle[k], 0.0f, 1e-4f);
  }
  for (int k = 9; k < 12; ++k) EXPECT_EQ(r.axes.Direct_Axis[k], (Vec3i{0, 0, 0}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(brtl::trim_right(r.message), "Cubic, Primitive cell");
  EXPECT_EQ(det(r.tr), 1);
  expect_vec_near(r.cell.Cell, {5, 5, 5}, 1e-5f);
  expect_vec_near(r.cell.Ang, {90, 90, 90}, 1e-3f);
}

// Each lattice, given in a reduced or primitive description, comes back in
// its conventional cell; the transformation maps the given cell onto the
// new one and its determinant is the number of lattice points of the
// conventional cell.
TEST(ConventionalCell, LatticeTypes) {
  struct Case {
    Vec3f len, ang;
    const char* centring;  // get_primitive_cell letter to build the given cell from the conventional one
    const char* message;
    int det;
    Vec3f new_len, new_ang;
  };
  const Case cases[] = {
      {{5, 5, 5}, {90, 90, 90}, "F", "Cubic, F-centred cell", 4, {5, 5, 5}, {90, 90, 90}},
      {{4, 4, 4}, {90, 90, 90}, "I", "Cubic, I-centred cell", 2, {4, 4, 4}, {90, 90, 90}},
      {{4, 4, 6}, {90, 90, 90}, "I", "Tetragonal, I-centred cell", 2, {4, 4, 6}, {90, 90, 90}},
      {{4, 4, 6}, {90, 90, 90}, "P", "Tetragonal, Primitive cell", 1, {4, 4, 6}, {90, 90, 90}},
      {{3, 3, 5}, {90, 90, 120}, "P", "Hexagonal, Primitive cell", 1, {3, 3, 5}, {90, 90, 120}},
      {{3, 3, 11}, {90, 90, 120}, "R", "Rhombohedral, obverse setting cell", 3, {3, 3, 11}, {90, 90, 120}},
      {{4, 5, 7}, {90, 90, 90}, "P", "Orthorhombic, Primitive cell", 1, {4, 5, 7}, {90, 90, 90}},
      {{4, 5, 7}, {90, 90, 90}, "C", "Orthorhombic, C-centred cell", 2, {4, 5, 7}, {90, 90, 90}},
      {{4, 5, 7}, {90, 90, 90}, "I", "Orthorhombic, I-centred cell", 2, {4, 5, 7}, {90, 90, 90}},
      {{4, 5, 7}, {90, 90, 90}, "F", "Orthorhombic, F-centred cell", 4, {4, 5, 7}, {90, 90, 90}},
      {{5, 6, 7}, {90, 100, 90}, "P", "Monoclinic, primitive cell", 1, {5, 6, 7}, {90, 100, 90}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    CRYSTAL_CELL_TYPE given;
    Mat3f p;
    get_primitive_cell(k.centring, make_cell(k.len, k.ang), given, p);
    const Conventional r = conventional(given);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(brtl::trim_right(r.message), k.message);
    EXPECT_EQ(det(r.tr), k.det);
    expect_vec_near(r.cell.Cell, k.new_len, 1e-3f);
    expect_vec_near(r.cell.Ang, k.new_ang, 1e-2f);
    CRYSTAL_CELL_TYPE back;
    change_setting_cell(given, to_float(r.tr), back);
    expect_vec_near(back.Cell, r.cell.Cell, 1e-3f);
  }
}

TEST(ConventionalCell, MonoclinicAxesAndSigns) {
  const Conventional r = conventional(make_cell({5, 6, 7}, {90, 100, 90}));
  ASSERT_EQ(r.axes.Axis_Count, 1);
  EXPECT_EQ(r.axes.Direct_Axis[0], (Vec3i{0, 1, 0}));
  EXPECT_EQ(r.tr, (Mat3i{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
  EXPECT_NEAR(r.cell.Ang[1], 100.0f, 1e-3f);

  // A C-centred monoclinic lattice given by a primitive cell.
  CRYSTAL_CELL_TYPE given;
  Mat3f p;
  get_primitive_cell("C", make_cell({9, 5, 7}, {90, 105, 90}), given, p);
  const Conventional c = conventional(given);
  EXPECT_TRUE(c.ok);
  EXPECT_EQ(det(c.tr), 2);
  EXPECT_NE(brtl::trim_right(c.message).find("Monoclinic, "), std::string_view::npos);
  EXPECT_GE(c.cell.Ang[1], 90.0f);
  EXPECT_NEAR(c.cell.CellVol, 2 * given.CellVol, 1e-2f);
}

TEST(ConventionalCell, Failures) {
  // no metric symmetry
  const Conventional t = conventional(make_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111}));
  EXPECT_EQ(t.axes.Axis_Count, 0);
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(brtl::trim_right(t.message), "Wrong number of two-fold axes!   0");

  // a message text shorter than the message is cut; paths without a message
  // keep the text
  TWOFOLD_LIST_TYPE axes;
  get_twofold_axes(make_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111}), 3.0f, axes);
  CRYSTAL_CELL_TYPE cell;
  Mat3i tr;
  bool ok = true;
  std::string shortmsg(10, ' ');
  get_conventional_cell(axes, cell, tr, shortmsg, ok);
  EXPECT_EQ(shortmsg, "Wrong numb");

  // seven axes without two of equal length at 120 degrees: no message
  TWOFOLD_LIST_TYPE hex;
  get_twofold_axes(make_cell({3, 3, 5}, {90, 90, 120}), 3.0f, hex);
  ASSERT_EQ(hex.Axis_Count, 7);
  std::string keep = "unchanged";
  get_conventional_cell(hex, cell, tr, keep, ok, 0.0f);
  EXPECT_FALSE(ok);
  EXPECT_EQ(keep, "unchanged");

  // nine axes whose lengths differ beyond the length tolerance
  TWOFOLD_LIST_TYPE cub;
  get_twofold_axes(make_cell({5, 5, 5}, {90, 90, 90}), 3.0f, cub);
  cub.Axis_Length[1] = 5.5f;
  cub.Axis_Length[2] = 6.0f;
  std::string m(60, ' ');
  get_conventional_cell(cub, cell, tr, m, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(brtl::trim_right(m), "Pseudo-cubic but tolerance too small ...");

  // a failure after the rows were chosen returns them as the transformation
  get_twofold_axes(make_cell({5, 5, 5}, {90, 90, 90}), 3.0f, cub);
  cub.Direct_Axis[2] = cub.Direct_Axis[0];  // singular triple
  tr = {};
  get_conventional_cell(cub, cell, tr, m, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(brtl::trim_right(m), "Pseudo-cubic but tolerance too small ...");
  EXPECT_EQ(tr, (Mat3i{cub.Direct_Axis[0], cub.Direct_Axis[1], cub.Direct_Axis[0]}));
}

TEST(ZoneBasis, ShortestVectorsOfAZone) {
  const CRYSTAL_CELL_TYPE c = make_cell({4, 4, 4}, {90, 90, 90});
  ZONE_BASIS_TYPE z;
  bool ok = false;
  get_basis_from_uvw(1.0f, {0, 0, 1}, c, z, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(z.Layer, 0);
  EXPECT_EQ(z.Zone_Axis, (Vec3i{0, 0, 1}));
  EXPECT_EQ(z.Basis_1, (Vec3i{1, 0, 0}));
  EXPECT_EQ(z.Basis_2, (Vec3i{0, 1, 0}));

  // direct space: the zone of [1 1 1] in the cubic lattice, both vectors
  // perpendicular to it and of the shortest length sqrt(2) a
  get_basis_from_uvw(10.0f, {-1, -1, -1}, c, z, ok, "");  // any mode text: direct space
  EXPECT_TRUE(ok);
  for (const Vec3i& v : {z.Basis_1, z.Basis_2}) {
    EXPECT_EQ(v[0] + v[1] + v[2], 0);
    EXPECT_EQ(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 2);
  }
  EXPECT_NE(z.Basis_1, z.Basis_2);

  // nothing within the limit: the start vectors remain
  get_basis_from_uvw(0.5f, {0, 0, 1}, c, z, ok, "D");
  EXPECT_FALSE(ok);
  EXPECT_EQ(z.Basis_1, (Vec3i{71, 121, 113}));
  EXPECT_EQ(z.Basis_2, (Vec3i{117, 91, -111}));
}

TEST(CrystalFamily, FromLengthsAndAngles) {
  struct Case {
    Vec3f len, ang;
    const char *family, *symbol, *system;
  };
  const Case cases[] = {
      {{5, 5, 5}, {90, 90, 90}, "Cubic", "c", "Cubic"},
      {{3, 3, 5}, {90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
      {{5, 5, 5}, {80, 80, 80}, "Hexagonal", "h", "Trigonal"},
      {{3, 3, 5}, {90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{3, 4, 5}, {90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      {{3, 4, 4}, {90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      {{3, 4, 5}, {90, 100, 90}, "Monoclinic", "m", "Monoclinic"},
      {{3, 4, 5}, {90, 90, 100}, "Monoclinic", "m", "Monoclinic"},
      {{3, 4, 5}, {100, 90, 90}, "Triclinic", "a", "Triclinic"},
      {{3, 4, 5}, {80, 95, 111}, "Triclinic", "a", "Triclinic"},
      {{5, 3, 5}, {90, 90, 90}, "", "", ""},      // a = c, b different
      {{3, 4, 5}, {90, 90, 120}, "", "", ""},     // 120 degrees with a and b different
      {{3, 4, 5}, {80, 100, 80}, "", "", ""},     // alpha = gamma, not 90
      {{3, 4, 5}, {80, 80, 80}, "", "", ""},      // equal angles, different lengths
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.len[0] << " " << k.len[1] << " " << k.len[2] << " / " << k.ang[0] << " "
                                      << k.ang[1] << " " << k.ang[2]);
    brtl::FString<12> family = "x", system = "x";
    brtl::FString<1> symbol = "x";
    get_cryst_family(make_cell(k.len, k.ang), family, symbol, system);
    EXPECT_EQ(family, k.family);
    EXPECT_EQ(symbol, k.symbol);
    EXPECT_EQ(system, k.system);
    const bool error = std::string_view(k.family).empty();
    EXPECT_EQ(err_crys, error);
    if (error) {
      EXPECT_EQ(err_crys_mess.trimmed(), " Error obtaining Crystal Familiy");
    }
  }
}
