// Peak search on synthetic maps of Gaussian peaks (cell faces included), the
// position fit, the symmetry reduction with lattice translations, and the
// map statistics.
#include <cmath>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "maps_test_util.h"

using namespace maps_test;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

SPACE_GROUP_TYPE group(const std::string& s) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(s, g);
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << s;
  return g;
}

CRYSTAL_CELL_TYPE cell(float a, float b, float c, float al = 90, float be = 90, float ga = 90) {
  CRYSTAL_CELL_TYPE cl;
  BRTL_Crystal_Metrics::set_crystal_cell({a, b, c}, {al, be, ga}, cl);
  return cl;
}

struct Blob {
  double x, y, z, height, width;  // width in angstrom
};

// Sum of periodic Gaussians (nearest images) on an n^3 grid of a cell.
Map_Array<float> gauss_map(int n, const CRYSTAL_CELL_TYPE& cl, const std::vector<Blob>& blobs) {
  return make_map(n, n, n, [&](int i, int j, int k) {
    const double f[3] = {(i - 1.0) / n, (j - 1.0) / n, (k - 1.0) / n};
    double s = 0;
    for (const Blob& b : blobs) {
      double d[3] = {f[0] - b.x, f[1] - b.y, f[2] - b.z};
      for (double& v : d) v -= std::round(v);
      double r2 = 0;
      for (int r = 0; r < 3; ++r) {
        double x = 0;
        for (int c = 0; c < 3; ++c) x += cl.Cr_Orth_cel[r][c] * d[c];
        r2 += x * x;
      }
      s += b.height * std::exp(-r2 / (2 * b.width * b.width));
    }
    return static_cast<float>(s);
  });
}

double frac_distance(const brtl::Vec3f& a, const std::array<double, 3>& b, const CRYSTAL_CELL_TYPE& cl) {
  double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  for (double& v : d) v -= std::round(v);
  double r2 = 0;
  for (int r = 0; r < 3; ++r) {
    double x = 0;
    for (int c = 0; c < 3; ++c) x += cl.Cr_Orth_cel[r][c] * d[c];
    r2 += x * x;
  }
  return std::sqrt(r2);
}

}  // namespace

TEST(PeakSearch, GaussianPeaksIncludingCellFacesInP1) {
  const CRYSTAL_CELL_TYPE cl = cell(8.0f, 9.0f, 10.0f, 90, 100, 90);
  const SPACE_GROUP_TYPE g = group("P 1");
  // peaks between grid points, two right on / across cell faces and a corner
  const std::vector<Blob> blobs = {{0.31, 0.42, 0.53, 10, 0.45},  {0.71, 0.12, 0.83, 8.5, 0.45},
                                   {0.004, 0.5, 0.25, 7.3, 0.45}, {0.62, 0.997, 0.4, 6.1, 0.45},
                                   {0.998, 0.002, 0.999, 5.2, 0.45}, {0.15, 0.8, 0.05, 4.4, 0.45}};
  const Map_Array<float> m = gauss_map(48, cl, blobs);
  brtl::Matrix<float> t(4, 20);
  int n = 20;
  Search_Peaks(m, g, cl, n, t);
  ASSERT_EQ(n, static_cast<int>(blobs.size()));  // the split face peaks are one each
  for (int p = 0; p < n; ++p) {
    // highest first
    EXPECT_NEAR(frac_distance({t(0, p), t(1, p), t(2, p)}, {blobs[p].x, blobs[p].y, blobs[p].z}, cl), 0.0, 0.03) << p;
    for (int c = 0; c < 3; ++c) {
      EXPECT_GE(t(c, p), 0.0f);
      EXPECT_LT(t(c, p), 1.0f);
    }
    EXPECT_GT(t(3, p), 0.0f);
  }
  // asking for 3 returns the three highest and stops
  brtl::Matrix<float> t3(4, 3);
  int n3 = 3;
  Search_Peaks(m, g, cl, n3, t3);
  EXPECT_EQ(n3, 3);
  for (int p = 0; p < 3; ++p)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(t3(r, p), t(r, p));
  // a wanted count beyond the table is cut to its columns
  int nbig = 50;
  brtl::Matrix<float> t2(5, 2);
  Search_Peaks(m, g, cl, nbig, t2);
  EXPECT_EQ(nbig, 2);
}

TEST(PeakSearch, SymmetryReducesToTheAsymmetricUnit) {
  const CRYSTAL_CELL_TYPE cl = cell(7.0f, 8.0f, 9.0f, 90, 90, 90);
  const SPACE_GROUP_TYPE g = group("P m m m");
  // one general site: its 8 images are made in the map
  std::vector<Blob> blobs;
  const double x0 = 0.19, y0 = 0.31, z0 = 0.23;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) blobs.push_back({sx * x0, sy * y0, sz * z0, 10, 0.4});
  // a special site on the face x = 1/2, y = 0
  blobs.push_back({0.5, 0.0, 0.37, 6, 0.4});
  blobs.push_back({0.5, 0.0, -0.37, 6, 0.4});
  const Map_Array<float> m = gauss_map(40, cl, blobs);
  brtl::Matrix<float> t(4, 10);
  int n = 10;
  Search_Peaks(m, g, cl, n, t);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(frac_distance({t(0, 0), t(1, 0), t(2, 0)}, {x0, y0, z0}, cl), 0.0, 0.03);
  EXPECT_NEAR(frac_distance({t(0, 1), t(1, 1), t(2, 1)}, {0.5, 0.0, 0.37}, cl), 0.0, 0.03);
  for (int p = 0; p < n; ++p)
    for (int c = 0; c < 3; ++c) EXPECT_LE(t(c, p), g.Asym_Unit[c][1] + 1e-5f);
}

TEST(PeakSearch, EmptyZeroNaNAndNegativeMaps) {
  const CRYSTAL_CELL_TYPE cl = cell(5, 5, 5);
  const SPACE_GROUP_TYPE g = group("P 1");
  brtl::Matrix<float> t(4, 5, 9.0f);
  struct Case {
    Map_Array<float> m;
    bool absolute;
    int want;
  };
  Map_Array<float> neg = gauss_map(16, cl, {{0.3, 0.3, 0.3, -5, 0.5}});
  std::vector<Case> cases;
  cases.push_back({Map_Array<float>(8, 8, 8, 0.0f), false, 0});
  cases.push_back({Map_Array<float>(8, 8, 8, std::nanf("")), false, 0});
  cases.push_back({Map_Array<float>(8, 8, 8, std::nanf("")), true, 0});
  cases.push_back({Map_Array<float>(0, 8, 8), false, 0});
  cases.push_back({neg, false, 0});
  cases.push_back({neg, true, 1});
  for (const Case& c : cases) {
    int n = 5;
    Search_Peaks(c.m, g, cl, n, t, c.absolute);
    EXPECT_EQ(n, c.want);
    EXPECT_FALSE(err_maps);
    for (int p = c.want; p < 5; ++p)
      for (int r = 0; r < 4; ++r) EXPECT_EQ(t(r, p), 0.0f);
  }
  // the hole comes back with its negative map value
  int n = 5;
  Search_Peaks(neg, g, cl, n, t, true);
  ASSERT_EQ(n, 1);
  EXPECT_LT(t(3, 0), -4.0f);
  // a NaN among finite values counts as zero
  Map_Array<float> some = gauss_map(16, cl, {{0.5, 0.5, 0.5, 3, 0.5}});
  some(2, 2, 2) = std::nanf("");
  n = 5;
  Search_Peaks(some, g, cl, n, t);
  EXPECT_EQ(n, 1);
  // N < 1 gives nothing; a table of 3 rows is refused
  n = 0;
  Search_Peaks(some, g, cl, n, t);
  EXPECT_EQ(n, 0);
  brtl::Matrix<float> thin(3, 5);
  n = 5;
  Search_Peaks(some, g, cl, n, thin);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(err_maps);
}

TEST(PeakSearch, BandsThenGridOrderAndPlateaus) {
  const CRYSTAL_CELL_TYPE cl = cell(10, 10, 10);
  const SPACE_GROUP_TYPE g = group("P 1");
  // two sharp maxima in the same band: grid order (z slowest) decides
  Map_Array<float> m(10, 10, 10, 0.0f);
  m(8, 2, 2) = 100.0f;   // earlier in grid order (k = 2)
  m(2, 2, 7) = 99.5f;    // same band, later
  m(5, 5, 5) = 50.0f;    // lower band, in between in grid order
  m(3, 8, 9) = 80.0f;
  m(4, 8, 9) = 80.0f;    // plateau: only the first in grid order
  brtl::Matrix<float> t(4, 10);
  int n = 10;
  Search_Peaks(m, g, cl, n, t);
  ASSERT_EQ(n, 4);
  const float want[4][4] = {{0.7f, 0.1f, 0.1f, 100}, {0.1f, 0.1f, 0.6f, 99.5f}, {0.2f, 0.7f, 0.8f, 80}, {0.4f, 0.4f, 0.4f, 50}};
  // sharp maxima stay on their grid points; the plateau is fitted between
  // its two points
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(t(r, p), want[p][r], p == 2 && r == 0 ? 0.05f : 1e-5f) << p << " " << r;
}

TEST(PeakFit, GridPointShoulderAndFaceSnap) {
  // a sharp symmetric maximum: the grid point itself
  Map_Array<int> m(10, 10, 10, 1);
  m(4, 5, 6) = 1000;
  m(3, 5, 6) = m(5, 5, 6) = 300;
  brtl::Vec3f x = Fit_Peak_Position(m, 4, 5, 6);
  EXPECT_NEAR(x[0], 0.3f, 1e-6f);
  EXPECT_NEAR(x[1], 0.4f, 1e-6f);
  EXPECT_NEAR(x[2], 0.5f, 1e-6f);
  // a Gaussian between grid points: its centre
  Map_Array<int> gm(20, 20, 20);
  for (int k = 1; k <= 20; ++k)
    for (int j = 1; j <= 20; ++j)
      for (int i = 1; i <= 20; ++i) {
        const double d2 = std::pow(i - 10.3, 2) + std::pow(j - 7.8, 2) + std::pow(k - 12.1, 2);
        gm(i, j, k) = static_cast<int>(std::lround(1000 * std::exp(-d2 / 4.0)));
      }
  x = Fit_Peak_Position(gm, 10, 8, 12);
  EXPECT_NEAR(x[0], 9.3f / 20, 0.01f / 20);
  EXPECT_NEAR(x[1], 6.8f / 20, 0.01f / 20);
  EXPECT_NEAR(x[2], 11.1f / 20, 0.01f / 20);
  // a shoulder: the fitted offset is beyond one step, the grid point stays
  Map_Array<int> sh(10, 10, 10, 1);
  const double fx[11] = {0, 1, 1, 1, 1000, 800, 500, 1, 1, 1, 1};
  for (int k = 1; k <= 10; ++k)
    for (int j = 1; j <= 10; ++j)
      for (int i = 1; i <= 10; ++i)
        sh(i, j, k) = static_cast<int>(fx[i] * std::exp(-((j - 5) * (j - 5) + (k - 5) * (k - 5)) / 4.0)) + 1;
  x = Fit_Peak_Position(sh, 5, 5, 5);
  EXPECT_NEAR(x[0], 0.4f, 1e-6f);
  // within 0.001 of 1 or 0: 0 (a singular fit on a line of points)
  Map_Array<int> e(10000, 1, 1, 5);
  for (int i : {9996, 2, 9, 11, 9989}) {
    const float want = (i == 11 || i == 9989) ? static_cast<float>(i - 1) / 10000.0f : 0.0f;
    x = Fit_Peak_Position(e, i, 1, 1);  // 0.9995, 0.0001, 0.0008, 0.001 and 0.9988
    EXPECT_NEAR(x[0], want, 1e-6f) << i;
  }
}

TEST(AddUniquePeak, LatticeTranslationsAndSymmetryImages) {
  const SPACE_GROUP_TYPE p1 = group("P 1");
  const CRYSTAL_CELL_TYPE cl = cell(10, 10, 10);
  brtl::Matrix<float> t(4, 3);
  int n = 0;
  Add_Unique_Peak({0.002f, 0.5f, 0.5f, 3.0f}, p1, cl, n, t);
  Add_Unique_Peak({0.998f, 0.5f, 0.5f, 2.0f}, p1, cl, n, t);  // 0.04 A across the face
  EXPECT_EQ(n, 1);
  Add_Unique_Peak({0.5f, 0.5f, 0.5f, 2.0f}, p1, cl, n, t);
  EXPECT_EQ(n, 2);
  Add_Unique_Peak({0.52f, 0.5f, 0.5f, 2.0f}, p1, cl, n, t);  // 0.2 A
  EXPECT_EQ(n, 2);
  // inversion image in P-1
  const SPACE_GROUP_TYPE pm1 = group("P -1");
  n = 0;
  Add_Unique_Peak({0.2f, 0.3f, 0.4f, 1.0f}, pm1, cl, n, t);
  Add_Unique_Peak({0.8f, 0.7f, 0.61f, 1.0f}, pm1, cl, n, t);
  EXPECT_EQ(n, 1);
  // refusals: negative N; a full table for a new peak
  init_err_maps();
  n = -1;
  Add_Unique_Peak({0.1f, 0.1f, 0.1f, 1.0f}, p1, cl, n, t);
  EXPECT_TRUE(err_maps);
  EXPECT_EQ(n, -1);
  init_err_maps();
  n = 3;
  Add_Unique_Peak({0.9f, 0.1f, 0.1f, 1.0f}, p1, cl, n, t);
  EXPECT_TRUE(err_maps);
  EXPECT_EQ(n, 3);
}

TEST(MapStatistics, ConstantRandomAndEmpty) {
  float mx = -1, mn = -1, av = -1, sd = -1;
  Map_Statistics(Map_Array<float>(4, 5, 6, 2.5f), mx, mn, av, sd);
  EXPECT_FALSE(err_maps);
  EXPECT_EQ(mx, 2.5f);
  EXPECT_EQ(mn, 2.5f);
  EXPECT_FLOAT_EQ(av, 2.5f);
  EXPECT_EQ(sd, 0.0f);
  Map_Array<float> m = make_map(4, 4, 4, [](int i, int j, int k) { return static_cast<float>(i + 2 * j - k); });
  Map_Statistics(m, mx, mn, av, sd);
  EXPECT_EQ(mx, 11.0f);
  EXPECT_EQ(mn, -1.0f);
  EXPECT_FLOAT_EQ(av, 5.0f);
  EXPECT_NEAR(sd, std::sqrt(1.25 + 5.0 + 1.25), 1e-4);
  // variance 0.0001 or less: 0
  Map_Array<float> tiny(2, 1, 1);
  tiny.v = {1.0f, 1.01f};
  Map_Statistics(tiny, mx, mn, av, sd);
  EXPECT_EQ(sd, 0.0f);
  mx = 7;
  Map_Statistics(Map_Array<float>(0, 3, 3), mx, mn, av, sd);
  EXPECT_TRUE(err_maps);
  EXPECT_EQ(err_maps_mess.tstr(), "Some dimension on Rho is zero");
  EXPECT_EQ(mx, 7.0f);
}
