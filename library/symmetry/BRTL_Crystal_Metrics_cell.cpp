/*
 * Turns cell lengths and angles into the full cell record in one pass, where later steps read
 * fields filled by earlier ones. set_crystal_cell stores the input, derives the volume and
 * reciprocal cell, then asks Get_Cryst_Orthog_Matrix for the Cartesian frame and inverts it. Only
 * after that inversion succeeds does it fill the volume deviation, the metric tensors and the
 * Busing-Levy pair. Failures go to the shared err_crys pair, which is cleared on entry to
 * set_crystal_cell, so callers test it after the call.
 */
#include "BRTL_Crystal_Metrics_cell.h"

#include <cmath>

#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_case.h"

namespace BRTL_Crystal_Metrics {

using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;

void init_err_crys() { brtl::clear_error(err_crys, err_crys_mess); }

namespace {

constexpr std::string_view bad_cell = " Bad cell parameters ";


// Catches NaN as well as infinity; the frame builder takes square roots that turn NaN when the
// angles close no cell.
bool finite_matrix(const Mat3f& m) {
  for (const auto& r : m)
    for (float v : r)
      if (!std::isfinite(v)) return false;
  return true;
}


// The frame code as the orthogonalisation settles it.
brtl::FString<2> normalise_cartype(std::optional<std::string_view> cartype, bool& invalid) {
  invalid = false;
  if (!cartype) return "CA";
  std::string code = BRTL_String_Utilities::u_case(brtl::trim(*cartype));
  // Padding makes code[0] and code[1] readable even for a blank or one-letter text.
  code = brtl::pad(code, 2);
  if (code[0] != ' ' && code[1] != ' ') {
    if (code == "CA" || code == "AB" || code == "BC" || code == "BA") return code;
    invalid = true;
    return "CA";
  }
  // A single letter picks a frame without raising an error: "a" gives "AB", "b" gives "BC", and
  // anything else, blank included, gives "CA".
  switch (code[0]) {
    case 'A': return "AB";
    case 'B': return "BC";
    default: return "CA";
  }
}

}  // namespace

// Column j receives basis vector j. The starred cosine in a branch is that of a reciprocal angle
// and supplies the height of the cell; its sine is NaN when the cosine exceeds 1 in size, and that
// NaN is passed on for the caller to detect.
brtl::FString<2> Get_Cryst_Orthog_Matrix(const Vec3f& cellv, const Vec3f& ang, Mat3f& crystort,
                                         std::optional<std::string_view> cartype) {
  bool invalid = false;
  brtl::FString<2> code = normalise_cartype(cartype, invalid);
  if (invalid)
    brtl::set_error(err_crys, err_crys_mess, "Invalid CarType in call to Get_Cryst_Orthog_Matrix. Reset to default");

  const float a = cellv[0], b = cellv[1], c = cellv[2];
  const float ca = cosd_sp(ang[0]), cb = cosd_sp(ang[1]), cg = cosd_sp(ang[2]);
  const float sa = sind_sp(ang[0]), sb = sind_sp(ang[1]), sg = sind_sp(ang[2]);
  crystort = Mat3f{};
  // Here a lies on x and b in the xy plane. "BC" puts b on y with a in the xy plane, "BA" puts b
  // on y with c in the yz plane.
  if (code == "AB") {
    const float cas = (cb * cg - ca) / (sb * sg);
    const float sas = std::sqrt(1.0f - cas * cas);
    crystort[0] = {a, b * cg, c * cb};
    crystort[1] = {0.0f, b * sg, -c * sb * cas};
    crystort[2] = {0.0f, 0.0f, c * sb * sas};
  } else if (code == "BC") {
    const float cbs = (ca * cg - cb) / (sa * sg);
    const float sbs = std::sqrt(1.0f - cbs * cbs);
    crystort[0] = {a * sg, 0.0f, -c * sa * cbs};
    crystort[1] = {a * cg, b, c * ca};
    crystort[2] = {0.0f, 0.0f, c * sa * sbs};
  } else if (code == "BA") {
    const float cbs = (ca * cg - cb) / (sa * sg);
    const float sbs = std::sqrt(1.0f - cbs * cbs);
    crystort[0] = {a * sg * sbs, 0.0f, 0.0f};
    crystort[1] = {a * cg, b, c * ca};
    crystort[2] = {-a * sg * cbs, 0.0f, c * sa};
  } else {
    // Frame "CA": c lies on z and b in the yz plane. With three right angles cgs is 0 and sgs is
    // 1, so the matrix is diagonal in a, b, c.
    const float cgs = (ca * cb - cg) / (sa * sb);
    const float sgs = std::sqrt(1.0f - cgs * cgs);
    crystort[0] = {a * sb * sgs, 0.0f, 0.0f};
    crystort[1] = {-a * sb * cgs, b * sa, 0.0f};
    crystort[2] = {a * cb, b * ca, c};
  }
  return code;
}

void set_crystal_cell(const Vec3f& cellv, const Vec3f& angl, CRYSTAL_CELL_TYPE& celda,
                      std::optional<std::string_view> cartype, const Vec3f* scell, const Vec3f* sangl) {
  init_err_crys();
  // With both deviations given, the auxiliary codes already in the record survive; otherwise they
  // are zeroed together with the deviations.
  if (scell && sangl) {
    celda.Cell_Std = *scell;
    celda.Ang_Std = *sangl;
  } else {
    celda.Cell_Std = {};
    celda.Ang_Std = {};
    celda.Cell_Aux = {};
    celda.Ang_Aux = {};
  }
  celda.Cell = cellv;
  // An angle left at zero, or negative, counts as a right angle, so an orthogonal cell can be
  // given by its lengths alone.
  for (int i = 0; i < 3; ++i) celda.Ang[i] = angl[i] < 1.0e-5f ? 90.0f : angl[i];

  const Vec3f& p = celda.Cell;
  const Vec3f& q = celda.Ang;
  const float ca = cosd_sp(q[0]), cb = cosd_sp(q[1]), cg = cosd_sp(q[2]);
  const float sa = sind_sp(q[0]), sb = sind_sp(q[1]), sg = sind_sp(q[2]);
  // 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos
  // gamma, without cancellation: a thin cell that has a volume keeps it.
  const double d = cell_angle_terms(q).radicand;

  // The absolute factor keeps this root real for impossible angles too, so a finite volume does
  // not prove the cell valid; the test on d below decides that.
  const double volume = cell_volume_given(p, q, true);
  celda.CellVol = static_cast<float>(volume);
  celda.RCellVol = static_cast<float>(1.0 / volume);
  // a* is b c sin(alpha) / V: lengths 2, 3, 4 at right angles give V = 24 and a* = 12 / 24 = 0.5.
  celda.RCell = {p[1] * p[2] * sa / celda.CellVol, p[2] * p[0] * sb / celda.CellVol,
                 p[0] * p[1] * sg / celda.CellVol};
  celda.RAng = {acosd_sp((cb * cg - ca) / (sb * sg)), acosd_sp((ca * cg - cb) / (sa * sg)),
                acosd_sp((ca * cb - cg) / (sa * sb))};

  celda.CarType = Get_Cryst_Orthog_Matrix(p, q, celda.Cr_Orth_cel, cartype ? cartype : std::optional<std::string_view>("CA"));

  // Angles that describe no cell give a non-positive volume factor and
  // square roots of negative numbers in the frame: refused like a singular
  // basis.
  int ifail = 0;
  // The negated comparison also refuses a NaN factor. Angles 30, 30, 90 fail here, because gamma
  // exceeds alpha + beta and the factor turns negative.
  if (!(d > 0.0) || !finite_matrix(celda.Cr_Orth_cel)) {
    ifail = 1;
  } else {
    BRTL_Math_3D::matrix_inverse(celda.Cr_Orth_cel, celda.Orth_Cr_cel, ifail);
  }
  if (ifail != 0) {
    brtl::set_error(err_crys, err_crys_mess, bad_cell);
    // The lengths, angles, volume and reciprocal cell are already overwritten at this point, while
    // the metric tensors and Busing-Levy matrices keep their previous contents.
    return;
  }

  celda.Vol_Std = cell_volume_sigma(celda);

  // Metric tensors.
  Mat3f& g = celda.GD;
  // Rows must be filled in this order, since the lower triangle is copied from the rows above it.
  g[0] = {p[0] * p[0], p[0] * p[1] * cg, p[0] * p[2] * cb};
  g[1] = {g[0][1], p[1] * p[1], p[1] * p[2] * ca};
  g[2] = {g[0][2], g[1][2], p[2] * p[2]};
  const Vec3f& rc = celda.RCell;
  const float cas = cosd_sp(celda.RAng[0]), cbs = cosd_sp(celda.RAng[1]), cgs = cosd_sp(celda.RAng[2]);
  Mat3f& gr = celda.GR;
  gr[0] = {rc[0] * rc[0], rc[0] * rc[1] * cgs, rc[0] * rc[2] * cbs};
  gr[1] = {gr[0][1], rc[1] * rc[1], rc[1] * rc[2] * cas};
  gr[2] = {gr[0][2], gr[1][2], rc[2] * rc[2]};

  // Busing-Levy matrices.
  if (celda.CarType == "CA") {
    // The inverse transpose of the basis holds the reciprocal vectors as columns, so both matrices
    // come from transposes and no second inversion is needed.
    celda.BL_M = brtl::transpose(celda.Orth_Cr_cel);
    celda.BL_Minv = brtl::transpose(celda.Cr_Orth_cel);
    return;
  }
  const float sgs = sind_sp(celda.RAng[2]), sbs = sind_sp(celda.RAng[1]);
  Mat3f& bl = celda.BL_M;
  // For the other frames B is written out with a* on x, b* in the xy plane and c on z. These are
  // the axes of frame "CA", so BL_M and Cr_Orth_cel then refer to different Cartesian axes.
  bl[0] = {rc[0], rc[1] * cgs, rc[2] * cbs};
  bl[1] = {0.0f, rc[1] * sgs, -rc[2] * sbs * ca};
  bl[2] = {0.0f, 0.0f, 1.0f / p[2]};
  BRTL_Math_3D::matrix_inverse(celda.BL_M, celda.BL_Minv, ifail);
  if (ifail != 0) brtl::set_error(err_crys, err_crys_mess, bad_cell);
}

}  // namespace BRTL_Crystal_Metrics
