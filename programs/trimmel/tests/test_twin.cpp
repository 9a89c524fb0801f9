// Trimmel's twin-law module: the block reader and its errors, the report
// with the completed domain matrices, the domain indices of a reflection,
// and the geometry routines against the library's single-crystal geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Geometry_SXTAL_angles.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_Math_General_core.h"
#include "brtl_units.h"
#include "trimmel_test_util.h"
#include "trimmel_twin.h"

namespace {

using namespace trimmel_test;
namespace TW = Trimmel_Twin;
using brtl::Mat3f;
using brtl::Vec3f;
namespace U = brtl::units;

// Reads the block from lines, writes the report to a file and returns it.
std::string law(const std::vector<std::string>& lines, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr) {
  TW::Reset_Twin_Law();
  std::size_t pos = 0;
  TW::Read_Twin_Law(lines, pos);
  U::open(40, "report.txt", {U::Status::Replace, U::Action::Write});
  TW::Write_Twin_Law(40, cell);
  U::close(40);
  return read_file("report.txt");
}

void expect_mat(const Mat3f& a, const Mat3f& b, float tol = 1e-5f) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}

const Mat3f identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST(TwinLaw, RotationsOfTypeFourCountAfterTheTypeLine) {
  const std::string r =
      law({"TWIN_nam Rotations", "TWIN_rot 1 0 0 90", "TWIN_typ 4", "  TWIN_rot 0 0 1 90", "# comment",
           "TWIN_rot 0 1 0 180", "twin_mat 1 0 0 0 1 0 0 0 1", "TWIN_end", "TWIN_mat 1 0 0 0 1 0 0 0 1"});
  EXPECT_TRUE(TW::Twin_Law.Law_Read);
  EXPECT_EQ(TW::Twin_Law.N_Domains, 3);
  EXPECT_NE(r.find(" => Name of the twin-law:  Rotations\n"), std::string::npos);
  EXPECT_NE(r.find(" => Number of matrices describing the twin-law:   3\n"), std::string::npos);
  EXPECT_NE(r.find(" => Input axis and angle for domain Number:   2\n"
                   "            [uvw]=[   0.00000   0.00000   1.00000]   ang=  90.00000\n"
                   "    Rotation matrix: \n"
                   "                      0.00000  -1.00000   0.00000\n"
                   "                      1.00000   0.00000   0.00000\n"),
            std::string::npos)
      << r;
  EXPECT_NE(r.find(" => Input axis and angle for domain Number:   3\n"), std::string::npos);
  EXPECT_EQ(r.find("Final direct"), std::string::npos);
}

TEST(TwinLaw, TypeTwoIsRelativeToTheFirstMatrix) {
  const std::string r = law({"TWIN_typ 2", "TWIN_mat 2 0 0 0 1 0 0 0 1", "TWIN_mat 0 1 0 2 0 0 0 0 1"});
  EXPECT_TRUE(TW::Twin_Law.Law_Read);  // no TWIN_end: the end of the lines ends the block
  expect_mat(TW::Twin_Law.Domain_Mat[0], identity);
  // M2 x inverse(M1) = rows (0 1 0), (1 0 0), (0 0 1), its own inverse.
  const Mat3f want{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  expect_mat(TW::Twin_Law.Domain_Mat[1], want);
  expect_mat(TW::Twin_Law.Domain_Inv[1], want);
  EXPECT_NE(r.find(" => Final direct and inverse matrices acting on (hkl): \n => Matrices for domain Number:   1\n"),
            std::string::npos);
}

TEST(TwinLaw, TypeThreeNeedsTheCellAndGivesIdentityForMatchingAxes) {
  const std::vector<std::string> block = {"TWIN_typ 3", "TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_mat 0 1 0 -1 0 0 0 0 1"};
  std::string r = law(block);
  EXPECT_EQ(r.find("Final direct"), std::string::npos);
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 7}, {90, 90, 90}, cell);
  r = law(block, &cell);
  EXPECT_NE(r.find("Final direct"), std::string::npos);
  expect_mat(TW::Twin_Law.Domain_Mat[0], identity);
  // The second domain is the first turned by 90 degrees about c.
  const Mat3f d = TW::Twin_Law.Domain_Mat[1];
  const Vec3f h{1, 0, 0};
  Vec3f t{};
  for (int i = 0; i < 3; ++i) t[i] = d[i][0] * h[0] + d[i][1] * h[1] + d[i][2] * h[2];
  EXPECT_NEAR(std::fabs(t[0]) + std::fabs(t[1]), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(t[1]), 1.0f, 1e-5f);
}

TEST(TwinLaw, IdentityTransformationLeavesTheUBMatrix) {
  const std::string r = law({"TWIN_typ 1", "TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_ubm 0.1 0 0 0 0.2 0 0 0 0.25",
                             "TWIN_trf 1 0 0 0 1 0 0 0 1", "TWIN_spg   P 21/c", "TWIN_end"});
  const Mat3f ub{{{0.1f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.25f}}};
  expect_mat(TW::Twin_Law.UB, ub);
  const Mat3f inv{{{10, 0, 0}, {0, 5, 0}, {0, 0, 4}}};
  expect_mat(TW::Twin_Law.UB_Inv, inv, 1e-4f);
  EXPECT_NE(r.find(" => Transformation Matrix:   \n"), std::string::npos);
  EXPECT_NE(r.find(" => Transformed UB-Matrix:   \n"), std::string::npos);
  EXPECT_EQ(std::string(brtl::trim_right(TW::Twin_Law.Spg_Symbol)), "P 21/c");
}

struct BadBlock {
  std::vector<std::string> lines;
  int domains;  // count left by the reader
};

// A failing line stops the reading; the law is not marked read, so no
// report is written.  The 25th domain is refused the same way.
TEST(TwinLaw, ReadErrorsLeaveTheLawUnread) {
  std::vector<std::string> many = {"TWIN_typ 1"};
  for (int i = 0; i < 25; ++i) many.push_back("TWIN_mat 1 0 0 0 1 0 0 0 1");
  many.push_back("TWIN_end");
  for (const BadBlock& b :
       {BadBlock{{"TWIN_typ 1", "TWIN_mat 1 0 0 0 1 0 0 0", "TWIN_end"}, 1}, BadBlock{{"TWIN_typ 5", "TWIN_end"}, 0},
        BadBlock{{"TWIN_typ x", "TWIN_end"}, 0}, BadBlock{{"TWIN_rot 1 0", "TWIN_end"}, 1}, BadBlock{many, 24}}) {
    const std::string r = law(b.lines);
    EXPECT_FALSE(TW::Twin_Law.Law_Read) << b.lines[1];
    EXPECT_EQ(TW::Twin_Law.N_Domains, b.domains) << b.lines[1];
    EXPECT_TRUE(r.empty()) << r;
  }
}

TEST(TwinDomains, FlagsByTypeAnglesAndDomainGroup) {
  // Type 1 with the identity: integral indices contribute.
  law({"TWIN_typ 1", "TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_end"});
  std::array<Vec3f, TW::max_domains> hd{};
  std::array<int, TW::max_domains> f{};
  TW::Twin_Domain_Indices({1, 2, 3}, hd, f);
  EXPECT_EQ(f[0], 1);
  TW::Twin_Domain_Indices({0.5f, 0, 0}, hd, f);
  EXPECT_EQ(f[0], 0);
  // Type 2: domain 2 halves h; non-integral indices are accepted only from
  // the angles of the rounded reflection.
  law({"TWIN_typ 2", "TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_mat 0.5 0 0 0 1 0 0 0 1", "TWIN_ubm 0.2 0 0 0 0.2 0 0 0 0.1",
       "TWIN_end"});
  TW::Twin_Law.Wavelength = 1.0f;
  const Vec3f h{1, 0, 0};  // domain 2: (0.5, 0, 0), rounded (1, 0, 0), back (2, 0, 0)
  TW::Twin_Domain_Indices(h, hd, f);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[1], 0);
  std::array<float, 4> a{};
  TW::Bisecting_Angles(TW::Twin_Law.UB, {2, 0, 0}, 1.0f, a[0], a[1], a[2], a[3], 0);
  TW::Twin_Domain_Indices(h, hd, f, &a);
  EXPECT_EQ(f[1], 1);
  a[3] += 0.6f;
  TW::Twin_Domain_Indices(h, hd, f, &a);
  EXPECT_EQ(f[1], 0);
  // A domain group in which the indices are absent turns 1 into -1.
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 21 21 21", g);
  TW::Twin_Domain_Indices(h, hd, f, nullptr, &g);
  EXPECT_EQ(f[0], -1);
  TW::Twin_Domain_Indices({2, 0, 0}, hd, f, nullptr, &g);
  EXPECT_EQ(f[0], 1);
  // No type read: nothing contributes.
  law({"TWIN_mat 1 0 0 0 1 0 0 0 1", "TWIN_end"});
  TW::Twin_Domain_Indices({1, 0, 0}, hd, f);
  EXPECT_EQ(f[0], 0);
}

// The library's bisecting angles (Eulerian cradle, first and second
// setting) are the oracle.
TEST(Geometry, BisectingAnglesAgreeWithTheLibrary) {
  const Mat3f ub{{{0.11f, -0.02f, 0.03f}, {0.04f, 0.09f, -0.05f}, {-0.01f, 0.06f, 0.12f}}};
  const std::vector<Vec3f> hs = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 1, -1}, {3, -4, 2}, {0, -3, -2}};
  for (int setting : {0, 2}) {
    for (const Vec3f& h : hs) {
      float t, o, c, p;
      TW::Bisecting_Angles(ub, h, 1.2f, t, o, c, p, setting);
      float lt, lo, lc, lp;
      int ierr = 0;
      BRTL_Geometry_SXTAL::detail::Bisecting_Angles_From_HKL(h, 1.2f, ub, setting == 2 ? 2 : 1, 0, 180,
                                                             setting == 2 ? 200 : 170, lt, lo, lc, lp, ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_NEAR(t, lt, 1e-3f);
      EXPECT_NEAR(o, lo, 1e-3f);
      EXPECT_NEAR(c, lc, 1e-3f) << h[0] << h[1] << h[2] << " setting " << setting;
      EXPECT_NEAR(p, lp, 1e-3f);
    }
  }
  // Worked values: h = (0, 0.5, 0) with the identity and lambda 1.
  float t, o, c, p;
  TW::Bisecting_Angles(identity, {0, 0.5f, 0}, 1.0f, t, o, c, p, 0);
  EXPECT_NEAR(t, 28.955f, 1e-3f);
  EXPECT_NEAR(o, 14.478f, 1e-3f);
  EXPECT_NEAR(c, 0.0f, 1e-4f);
  EXPECT_NEAR(p, 90.0f, 1e-4f);
  TW::Bisecting_Angles(identity, {0, 0, 0.5f}, 1.0f, t, o, c, p, 2);
  EXPECT_NEAR(c, 90.0f, 1e-4f);
  EXPECT_NEAR(p, 180.0f, 1e-4f);
  // Ten degrees below the plane in the second setting: chi = 190.
  const float e = -10.0f * 3.14159265f / 180.0f;
  TW::Bisecting_Angles(identity, {0.3f * std::cos(e), 0, 0.3f * std::sin(e)}, 1.0f, t, o, c, p, 2);
  EXPECT_NEAR(c, 190.0f, 1e-3f);
  // Zero vector and beyond the resolution sphere: four zeros.
  TW::Bisecting_Angles(identity, {0, 0, 0}, 1.0f, t, o, c, p, 0);
  EXPECT_EQ(t + o + c + p, 0.0f);
  TW::Bisecting_Angles(identity, {3, 0, 0}, 1.0f, t, o, c, p, 0);
  EXPECT_EQ(t + o + c + p, 0.0f);
}

TEST(Geometry, ScatteringVectorAgreesWithTheLibrary) {
  for (const auto& [g, o, n] :
       std::vector<std::array<float, 3>>{{20, 0, 0}, {35, 12, 5}, {-40, 100, -12}, {70, -33, 20}}) {
    Vec3f ours{}, lib{}, z4{};
    TW::Z1_From_Gamma_Omega_Nu(0.84f, g, o, n, ours);
    BRTL_Geometry_SXTAL::Z_From_Gamma_Omega_Nu(0.84f, g, o, n, lib);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ours[i], lib[i], 1e-5f) << g << " " << o << " " << n;
    TW::Z4_From_Gamma_Nu(0.84f, g, n, z4);
    if (o == 0) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(ours[i], z4[i]);
    }
  }
  Vec3f z{};
  TW::Z1_From_Gamma_Omega_Nu(1.0f, 0, 30, 0, z);
  EXPECT_EQ(z[0] * z[0] + z[1] * z[1] + z[2] * z[2], 0.0f);
  Mat3f m{};
  TW::Phi_Matrix(90, m);
  expect_mat(m, Mat3f{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, 1e-6f);
}

}  // namespace
