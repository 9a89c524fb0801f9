// Molecule records, orientation matrix, the Cartesian / fractional /
// spherical / Z-matrix conversions and the reference frame.
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_Molecular_Crystals.h"
#include "molec_test_util.h"

namespace {

using namespace molectest;
using brtl::Mat3f;
using MC::MOLECULE_TYPE;

constexpr float tol = 2.0e-4f;

void expect_vec(const Vec3f& a, const Vec3f& b, float t = tol) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], t) << "component " << k;
}

// All interatomic distances of two molecules of the same atoms agree.
void expect_same_shape(const MOLECULE_TYPE& a, const MOLECULE_TYPE& b) {
  ASSERT_EQ(a.N_Atoms, b.N_Atoms);
  for (int i = 0; i < a.N_Atoms; ++i)
    for (int j = i + 1; j < a.N_Atoms; ++j)
      EXPECT_NEAR(dist(a.Atom_Coord[i], a.Atom_Coord[j]), dist(b.Atom_Coord[i], b.Atom_Coord[j]), tol)
          << i << "-" << j;
}

// `m` with its atoms in the order of the labels of `order`.
MOLECULE_TYPE by_labels(const MOLECULE_TYPE& m, const MOLECULE_TYPE& order) {
  MOLECULE_TYPE r = m;
  for (int i = 0; i < m.N_Atoms; ++i)
    for (int j = 0; j < m.N_Atoms; ++j)
      if (m.Atom_Label[j] == order.Atom_Label[i]) r.Atom_Coord[i] = m.Atom_Coord[j];
  return r;
}

MOLECULE_TYPE in_crystal(MOLECULE_TYPE m) {
  m.In_Crystal = true;
  m.Angles_Type = "E";
  m.Orient = {23.0f, 57.0f, -112.0f};
  m.Centre = {0.31f, 0.12f, 0.77f};
  return m;
}

TEST(MolecularRecords, InitAndDeepCopy) {
  MOLECULE_TYPE m = benzene();
  m.In_Crystal = true;
  m.Centre = {1, 2, 3};
  MC::Init_Molecule(m, 5);
  EXPECT_EQ(m.N_Atoms, 5);
  EXPECT_EQ(m.Atom_Coord.size(), 5u);
  EXPECT_TRUE(m.Atom_Label[0] == "");
  EXPECT_TRUE(m.Molecule_Name == "");
  EXPECT_FALSE(m.In_Crystal);
  expect_vec(m.Centre, {0, 0, 0}, 0);
  expect_vec(m.Atom_Coord[4], {0, 0, 0}, 0);
  for (int n : {0, -3}) {
    MC::Init_Molecule(m, n);
    EXPECT_EQ(m.N_Atoms, 0);
    EXPECT_TRUE(m.Atom_Coord.empty() && m.Ref_Atoms.empty() && m.Atom_Aux10B.empty());
  }
  MOLECULE_TYPE big = chain(), small = sulphate();
  big = small;
  EXPECT_EQ(big.N_Atoms, 5);
  EXPECT_EQ(big.Atom_Coord.size(), 5u);
  big.Atom_Coord[1][0] = 99.0f;
  EXPECT_NE(small.Atom_Coord[1][0], 99.0f);

  MC::MOLECULAR_CRYSTAL_TYPE mc;
  MC::Init_Molecular_Crystal(mc, std::nullopt, 3);
  EXPECT_EQ(mc.N_Free_Atoms, 0);
  EXPECT_TRUE(mc.Free_Atoms.empty());
  ASSERT_EQ(mc.N_Molecules, 3);
  EXPECT_EQ(mc.Molecules[2].N_Atoms, 0);
  EXPECT_TRUE(mc.Cell.CarType == "");
  MC::Init_Molecular_Crystal(mc, 4);
  EXPECT_EQ(mc.N_Free_Atoms, 4);
  EXPECT_EQ(mc.Free_Atoms.size(), 4u);
  EXPECT_TRUE(mc.Molecules.empty());
}

TEST(MolecularOrientation, PolarAndEulerMatrices) {
  Mat3f m{}, p{};
  for (const char* kind : {"P", "E"}) {
    MC::Convert_Orientation_Angles(kind, 0, 0, 0, m);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << kind;
  }
  MC::Convert_Orientation_Angles("E", 0, 90, 0, m);
  MC::Convert_Orientation_Angles("P", 90, 90, -90, p);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], p[i][j], 1e-6f);
  // Lower-case "e" is taken as polar.
  MC::Convert_Orientation_Angles("e", 30, 40, 50, m);
  MC::Convert_Orientation_Angles("P", 30, 40, 50, p);
  EXPECT_EQ(m, p);
  // The geometry module's extraction inverts the polar form.
  MC::Convert_Orientation_Angles("P", 35, 62, -140, m);
  float phi = 0, theta = 0, chi = 0;
  BRTL_Geometry_Calc::Get_PhiTheChi(m, phi, theta, chi, 'D');
  EXPECT_NEAR(phi, 35, 1e-3f);
  EXPECT_NEAR(theta, 62, 1e-3f);
  EXPECT_NEAR(chi, -140, 1e-3f);
}

TEST(MolecularConversions, SphericalOfSpecialPoints) {
  const MOLECULE_TYPE m =
      make("p", {"X", "X", "X", "X", "X"}, {{0, 0, 2}, {0, 0, -3}, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}});
  MOLECULE_TYPE s = m, c;
  MC::init_err_molec();
  MC::Cartesian_to_Spherical(s);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  EXPECT_TRUE(s.Coordinates_Type == "S");
  const Vec3f want[5] = {{2, 0, 0}, {3, 180, 0}, {0, 0, 0}, {1, 90, 180}, {1, 90, -90}};
  for (int i = 0; i < 5; ++i) expect_vec(s.Atom_Coord[i], want[i], 1e-4f);
  MC::Spherical_to_Cartesian(s, &c);
  ASSERT_FALSE(MC::err_molec);
  for (int i = 0; i < 5; ++i) expect_vec(c.Atom_Coord[i], m.Atom_Coord[i], 1e-5f);
  EXPECT_TRUE(s.Coordinates_Type == "S");  // the input stays when the output is given
}

// Fractional <-> Cartesian <-> spherical <-> Z-matrix on real molecules in a
// crystal: the crystal positions survive every path.
TEST(MolecularConversions, RoundTripsInCrystal) {
  const auto cell = mono_cell();
  for (const MOLECULE_TYPE& base : {benzene(), sulphate(), chain()}) {
    SCOPED_TRACE(base.Molecule_Name.tstr());
    MOLECULE_TYPE c0 = in_crystal(base), f0, back;
    MC::init_err_molec();
    MC::Cartesian_to_Fractional(c0, cell, &f0);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    EXPECT_TRUE(f0.Coordinates_Type == "F");
    EXPECT_TRUE(f0.Euler_Valid);
    Mat3f e{};
    MC::Convert_Orientation_Angles("E", c0.Orient[0], c0.Orient[1], c0.Orient[2], e);
    EXPECT_EQ(f0.Euler_Matrix, e);
    EXPECT_FALSE(c0.Euler_Valid);  // the input is not touched
    MC::Fractional_to_Cartesian(f0, cell, &back);
    ASSERT_FALSE(MC::err_molec);
    for (int i = 0; i < base.N_Atoms; ++i) expect_vec(back.Atom_Coord[i], c0.Atom_Coord[i]);

    // F -> S -> F
    MOLECULE_TYPE m = f0;
    MC::Fractional_to_Spherical(m, cell);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    EXPECT_TRUE(m.Coordinates_Type == "S");
    MC::Spherical_to_Fractional(m, cell);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    for (int i = 0; i < base.N_Atoms; ++i) expect_vec(m.Atom_Coord[i], f0.Atom_Coord[i], 2e-5f);

    // F -> Z -> F: the Z-matrix frame carries the placement along.
    MOLECULE_TYPE z;
    MC::Fractional_to_Zmatrix(m, cell, &z);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    EXPECT_TRUE(z.Coordinates_Type == "Z");
    EXPECT_TRUE(z.Connected);
    MOLECULE_TYPE f1;
    MC::Zmatrix_to_Fractional(z, cell, &f1);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    // Same set of crystal positions (the connectivity may have reordered
    // the atoms: match by label).
    for (int i = 0; i < base.N_Atoms; ++i) {
      int j = 0;
      while (j < base.N_Atoms && !(f0.Atom_Label[j] == f1.Atom_Label[i])) ++j;
      ASSERT_LT(j, base.N_Atoms);
      expect_vec(f1.Atom_Coord[i], f0.Atom_Coord[j], 3e-5f);
      EXPECT_EQ(f1.Atom_Aux10A[i][9], f0.Atom_Aux10A[j][9]);  // per-atom data moves with its atom
    }
    // Z -> S -> Z and Z -> C
    MOLECULE_TYPE s, z2, c;
    MC::Zmatrix_to_Spherical(z, &s);
    ASSERT_FALSE(MC::err_molec);
    MC::Spherical_to_ZMatrix(s, &z2, &cell);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    for (int i = 0; i < base.N_Atoms; ++i) {
      EXPECT_NEAR(z2.Atom_Coord[i][0], z.Atom_Coord[i][0], 1e-4f);
      EXPECT_NEAR(z2.Atom_Coord[i][1], z.Atom_Coord[i][1], 5e-3f);
      // Torsions near 180 come from an arccos close to -1: a single-precision
      // rounding of its argument moves them by a few hundredths of a degree.
      const float dt = std::remainder(z2.Atom_Coord[i][2] - z.Atom_Coord[i][2], 360.0f);
      EXPECT_NEAR(dt, 0.0f, 0.05f);
      EXPECT_EQ(z2.Ref_Atoms[i], z.Ref_Atoms[i]);
    }
    MC::Zmatrix_to_Cartesian(z, &c);
    ASSERT_FALSE(MC::err_molec);
    EXPECT_TRUE(c.Coordinates_Type == "C");
    expect_same_shape(c, by_labels(c0, c));
  }
}

}  // namespace
