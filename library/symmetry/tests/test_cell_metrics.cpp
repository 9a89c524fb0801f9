#include "cell_test_util.h"

using namespace cell_test;

namespace {

const Vec3f tri_len{5.1f, 6.3f, 7.7f};
const Vec3f tri_ang{78.0f, 95.0f, 111.0f};

}  // namespace

TEST(CellRecord, OrthorhombicCellValues) {
  init_err_crys();
  CRYSTAL_CELL_TYPE c = make_cell({5, 6, 7}, {90, 90, 90});
  EXPECT_FALSE(err_crys);
  EXPECT_NEAR(c.CellVol, 210.0f, 1e-4f);
  EXPECT_NEAR(c.RCellVol * c.CellVol, 1.0f, 1e-6f);
  expect_vec_near(c.RCell, {0.2f, 1.0f / 6, 1.0f / 7}, 1e-6f);
  expect_vec_near(c.RAng, {90, 90, 90}, 1e-4f);
  EXPECT_EQ(c.CarType, "CA");
  expect_mat_near(c.Cr_Orth_cel, {{{5, 0, 0}, {0, 6, 0}, {0, 0, 7}}}, 1e-5f);
  expect_mat_near(c.BL_M, {{{0.2f, 0, 0}, {0, 1.0f / 6, 0}, {0, 0, 1.0f / 7}}}, 1e-6f);
  EXPECT_EQ(c.Vol_Std, 0.0f);
}

TEST(CellRecord, ZeroAnglesStandForNinety) {
  CRYSTAL_CELL_TYPE z = make_cell({4, 5, 6}, {0, 0, 0});
  CRYSTAL_CELL_TYPE n = make_cell({4, 5, 6}, {90, 90, 90});
  EXPECT_EQ(z.Ang, (Vec3f{90, 90, 90}));
  EXPECT_EQ(z.GD, n.GD);
  EXPECT_EQ(z.Cr_Orth_cel, n.Cr_Orth_cel);
  EXPECT_EQ(z.BL_M, n.BL_M);
  EXPECT_EQ(z.CellVol, n.CellVol);
}

// The invariants of every frame: GD = C^T C, GR = GD^-1, the Cartesian basis
// matches the frame description, and BL_M is the same whatever the frame.
TEST(CellRecord, InvariantsInEveryFrame) {
  const CRYSTAL_CELL_TYPE ref = make_cell(tri_len, tri_ang, "CA");
  for (const char* code : {"CA", "AB", "BC", "BA"}) {
    SCOPED_TRACE(code);
    init_err_crys();
    CRYSTAL_CELL_TYPE c = make_cell(tri_len, tri_ang, code);
    EXPECT_FALSE(err_crys);
    EXPECT_EQ(c.CarType, code);
    expect_mat_near(mul(transpose(c.Cr_Orth_cel), c.Cr_Orth_cel), c.GD, 2e-4f);
    expect_mat_near(mul(c.GR, c.GD), identity, 1e-5f);
    expect_mat_near(mul(c.Orth_Cr_cel, c.Cr_Orth_cel), identity, 1e-5f);
    expect_mat_near(mul(c.BL_M, c.BL_Minv), identity, 1e-5f);
    expect_mat_near(c.BL_M, ref.BL_M, 1e-6f);
    EXPECT_NEAR(c.RCellVol * c.CellVol, 1.0f, 1e-6f);
    const Mat3f& m = c.Cr_Orth_cel;  // columns are a, b, c
    const std::string f = code;
    if (f == "CA") { EXPECT_EQ(m[0][2], 0.0f); EXPECT_EQ(m[1][2], 0.0f); EXPECT_EQ(m[0][1], 0.0f); }
    if (f == "AB") { EXPECT_EQ(m[1][0], 0.0f); EXPECT_EQ(m[2][0], 0.0f); EXPECT_EQ(m[2][1], 0.0f); }
    if (f == "BC") { EXPECT_EQ(m[0][1], 0.0f); EXPECT_EQ(m[2][1], 0.0f); EXPECT_EQ(m[2][0], 0.0f); }
    if (f == "BA") { EXPECT_EQ(m[0][1], 0.0f); EXPECT_EQ(m[2][1], 0.0f); EXPECT_EQ(m[0][2], 0.0f); }
  }
  // B-L frame: x along a* (first column of BL_M), z along c (third row of
  // its inverse, whose rows are a, b, c).
  EXPECT_NEAR(ref.BL_M[1][0], 0.0f, 1e-7f);
  EXPECT_NEAR(ref.BL_M[2][0], 0.0f, 1e-7f);
  EXPECT_NEAR(ref.BL_Minv[2][0], 0.0f, 1e-5f);
  EXPECT_NEAR(ref.BL_Minv[2][1], 0.0f, 1e-5f);
}

TEST(CellRecord, FrameCodeNormalisation) {
  struct Case {
    std::optional<std::string_view> code;
    const char* stored;
    bool error;
  };
  const Case cases[] = {{std::nullopt, "CA", false}, {"A", "AB", false}, {"ab", "AB", false},
                        {"b", "BC", false},          {"X", "CA", false},   {"  ba", "BA", false},
                        {"", "CA", false},           {"c", "CA", false},   {"XY", "CA", true},
                        {"abx", "AB", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.code.value_or("<absent>")));
    init_err_crys();
    CRYSTAL_CELL_TYPE c = make_cell(tri_len, tri_ang, k.code);
    EXPECT_EQ(c.CarType, k.stored);
    EXPECT_EQ(err_crys, k.error);
    if (k.error) {
      EXPECT_EQ(err_crys_mess.trimmed(), "Invalid CarType in call to Get_Cryst_Orthog_Matrix. Reset to default");
      // the cell is still complete, in frame CA
      EXPECT_EQ(c.Cr_Orth_cel, make_cell(tri_len, tri_ang).Cr_Orth_cel);
      EXPECT_EQ(c.BL_M, make_cell(tri_len, tri_ang).BL_M);
    }
  }
}

TEST(CellRecord, StandardDeviations) {
  const Vec3f sl{0.01f, 0.02f, 0.03f};
  const Vec3f zero{0, 0, 0};
  CRYSTAL_CELL_TYPE c;
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, c, "CA", &sl, &zero);
  const float r = std::sqrt(0.002f * 0.002f + (0.02f / 6) * (0.02f / 6) + (0.03f / 7) * (0.03f / 7));
  EXPECT_NEAR(c.Vol_Std, 210.0f * r, 1e-4f);
  EXPECT_EQ(c.Cell_Std, sl);

  // Only one of the two given: as if none were.
  CRYSTAL_CELL_TYPE d;
  d.Cell_Aux = {1, 2, 3};
  d.Ang_Aux = {4, 5, 6};
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, d, "CA", &sl, nullptr);
  EXPECT_EQ(d.Cell_Std, zero);
  EXPECT_EQ(d.Ang_Std, zero);
  EXPECT_EQ(d.Cell_Aux, (Vec3i{0, 0, 0}));
  EXPECT_EQ(d.Ang_Aux, (Vec3i{0, 0, 0}));
  EXPECT_EQ(d.Vol_Std, 0.0f);

  // With both given the auxiliary values stay as they were.
  d.Cell_Aux = {1, 2, 3};
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, d, "CA", &sl, &zero);
  EXPECT_EQ(d.Cell_Aux, (Vec3i{1, 2, 3}));
}

// The angular terms of the volume deviation follow dV/dalpha = V sin(alpha)
// (cos alpha - cos beta cos gamma) / D: compare with a numerical derivative.
TEST(CellRecord, VolumeDeviationFromAngles) {
  const Vec3f sl{0, 0, 0};
  const Vec3f sa{0.5f, 0.4f, 0.3f};
  CRYSTAL_CELL_TYPE c;
  set_crystal_cell(tri_len, tri_ang, c, "CA", &sl, &sa);
  double var = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double h = 1e-3;
    Vec3f up = tri_ang, dn = tri_ang;
    up[k] += static_cast<float>(h);
    dn[k] -= static_cast<float>(h);
    const double dv = (volume_from_cell(tri_len, up) - volume_from_cell(tri_len, dn)) / (2 * h);
    var += dv * dv * sa[k] * sa[k];
  }
  EXPECT_NEAR(c.Vol_Std, std::sqrt(var), 2e-3 * std::sqrt(var));
  float vol = 0, svol = 0;
  volume_sigma_from_cell(tri_len, tri_ang, sl, sa, vol, svol);
  EXPECT_NEAR(c.Vol_Std, svol, 1e-4f * svol);
  EXPECT_EQ(cell_volume_sigma(c), c.Vol_Std);
}

TEST(CellRecord, BadCellsAreRefused) {
  struct Case {
    Vec3f len, ang;
  };
  const Case cases[] = {
      {{0, 6, 7}, {90, 90, 90}},          // zero length
      {{5, 6, 7}, {60, 60, 150}},         // angles that make no cell
      {{5, 6, 7}, {60, 60, 120}},         // coplanar basis
      {{5, 6, 7}, {10, 100, 120}},        // angles that make no cell
      {{5, NAN, 7}, {90, 90, 90}},        // not a number
  };
  for (const Case& k : cases) {
    init_err_crys();
    CRYSTAL_CELL_TYPE c;
    set_crystal_cell(k.len, k.ang, c);
    EXPECT_TRUE(err_crys);
    EXPECT_EQ(err_crys_mess.trimmed(), " Bad cell parameters");
    EXPECT_EQ(err_crys_mess.view().substr(0, 21), " Bad cell parameters ");
  }
  // A later good call clears the flag.
  make_cell({5, 6, 7}, {90, 90, 90});
  EXPECT_FALSE(err_crys);
  EXPECT_TRUE(err_crys_mess.blank());
}

// A thin rhombohedral cell (corundum with c = 1000 A on rhombohedral axes,
// as a CIF of five decimals gives it): the volume factor, 3e-8, is below
// the rounding of 1 - cos^2 ... in single precision, which refused the
// cell or gave it no volume.  Formed without that cancellation, the record
// and the volume with its deviation have cctbx's volume (6535.0457 A^3,
// tools/make_thin_cell_fixture.py).
TEST(CellRecord, AThinCellKeepsItsVolume) {
  const Vec3f len{333.34467f, 333.34467f, 333.34467f}, ang{0.81781f, 0.81781f, 0.81781f};
  init_err_crys();
  const CRYSTAL_CELL_TYPE c = make_cell(len, ang);
  EXPECT_FALSE(err_crys) << err_crys_mess.str();
  EXPECT_NEAR(c.CellVol, 6535.0457, 0.01);
  float vol = 0.0f, svol = 0.0f;
  volume_sigma_from_cell(len, ang, {0.001f, 0.001f, 0.001f}, {0.0001f, 0.0001f, 0.0001f}, vol, svol);
  EXPECT_NEAR(vol, 6535.0457, 0.01);
  EXPECT_TRUE(std::isfinite(svol) && svol > 0.0f) << svol;
}
