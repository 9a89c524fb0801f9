#include "BRTL_Crystal_Metrics_setting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_case.h"

namespace BRTL_Crystal_Metrics {

using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;

namespace {

using Rows = std::array<std::array<double, 3>, 3>;

// The edges and angles of the cell whose axes are the rows of `w` over the
// axes of the cell (len, ang), in double precision from the cell's own
// parameters: an angle from the arc cosine of a single-precision metric
// was lost to rounding near 0 or 180 degrees (a' = 2a + 1000b on a square
// cell came out 0.1153 degrees for 0.1146, and its volume 0.7 % large).
// Each angle is the arc tangent of the sine and the cosine of its pair.
void cell_of_rows(const Vec3f& len, const Vec3f& ang, const Mat3f& w, Vec3f& len_new, Vec3f& ang_new) {
  using BRTL_Math_General::atan2d_dp;
  using BRTL_Math_General::cosd_dp;
  using BRTL_Math_General::sind_dp;
  // a along x, b in the xy plane; (cos beta cos gamma - cos alpha) and the
  // radicand formed without cancellation.
  const CellAngleTerms t = cell_angle_terms(ang);
  const double sg = sind_dp(ang[2]);
  const Rows axes{{{double(len[0]), 0.0, 0.0},
                   {double(len[1]) * cosd_dp(ang[2]), double(len[1]) * sg, 0.0},
                   {double(len[2]) * cosd_dp(ang[1]), -double(len[2]) * t.cos_products[0] / sg,
                    double(len[2]) * std::sqrt(std::max(t.radicand, 0.0)) / sg}}};
  Rows r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      for (int x = 0; x < 3; ++x) r[i][x] += double(w[i][k]) * axes[k][x];
  const auto dotd = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  const auto angle = [&](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    const std::array<double, 3> c{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return static_cast<float>(atan2d_dp(std::sqrt(dotd(c, c)), dotd(u, v)));
  };
  for (int i = 0; i < 3; ++i) len_new[i] = static_cast<float>(std::sqrt(dotd(r[i], r[i])));
  ang_new = {angle(r[1], r[2]), angle(r[0], r[2]), angle(r[0], r[1])};
}

}  // namespace

void change_setting_cell(const CRYSTAL_CELL_TYPE& cell, const Mat3f& mat, CRYSTAL_CELL_TYPE& celln,
                         std::optional<std::string_view> matkind) {
  Mat3f w = mat;
  if (matkind) {
    std::string_view k = matkind->substr(0, std::min<std::size_t>(2, matkind->size()));
    if (k == "it" || k == "IT")
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i][j] = mat[j][i];
  }
  // The rows of W are the new axes over the old ones (G' = W GD W^T).
  Vec3f len{}, ang{};
  cell_of_rows(cell.Cell, cell.Ang, w, len, ang);
  set_crystal_cell(len, ang, celln, "CA");
}

void get_primitive_cell(std::string_view lat_type, const CRYSTAL_CELL_TYPE& centred_cell,
                        CRYSTAL_CELL_TYPE& primitive_cell, Mat3f& tr) {
  constexpr float t1 = 0.33333334f, t2 = 0.6666667f;
  std::string_view l = brtl::trim(lat_type);
  const char c = l.empty() ? ' ' : brtl::upper_ascii(l[0]);
  switch (c) {
    case 'A': tr = {{{1, 0, 0}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}}}; break;
    case 'B': tr = {{{0.5f, 0, 0.5f}, {0, 1, 0}, {-0.5f, 0, 0.5f}}}; break;
    case 'C': tr = {{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}}; break;
    case 'F': tr = {{{0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}}; break;
    case 'I': tr = {{{1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}}}; break;
    case 'R': tr = {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}; break;
    default:
      primitive_cell = centred_cell;
      tr = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      return;
  }
  Vec3f len{}, ang{};
  cell_of_rows(centred_cell.Cell, centred_cell.Ang, tr, len, ang);
  set_crystal_cell(len, ang, primitive_cell, "CA");
}

namespace {

// Allowed rows (u, v, w), u, v, w in -2..2 (index + 2), of a basis change
// whose new vector must have a length within the tolerance of a target,
// with the prefixes (u) and (u, v) for pruning the enumeration.
struct RowSet {
  bool first[5];
  bool pair[5][5];
  bool full[5][5][5];
};

// Every row whose length could pass the test of the search goes in: the
// squared length is computed in double with a margin well above the
// rounding of the single-precision metric of the trial cell.
void candidate_rows(const Mat3f& gd, float target, float tol, RowSet& s) {
  s = RowSet{};
  const double hi = static_cast<double>(target) + tol;
  if (!(hi > 0.0)) return;  // no length can pass (also a NaN target or tolerance)
  const double lo = std::max(0.0, static_cast<double>(target) - tol);
  for (int u = -2; u <= 2; ++u)
    for (int v = -2; v <= 2; ++v)
      for (int w = -2; w <= 2; ++w) {
        const int e[3] = {u, v, w};
        double q = 0.0, size = 0.0;
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k) {
            const double t = e[j] * e[k] * static_cast<double>(gd[j][k]);
            q += t;
            size += std::fabs(t);
          }
        const double slack = 1.0e-5 * size;
        if (q + slack < lo * lo || q - slack > hi * hi) continue;
        if (!std::isfinite(q)) continue;
        s.first[u + 2] = true;
        s.pair[u + 2][v + 2] = true;
        s.full[u + 2][v + 2][w + 2] = true;
      }
}

float trial_distance(const CRYSTAL_CELL_TYPE& cella, const CRYSTAL_CELL_TYPE& cellb, const Mat3f& m,
                     CRYSTAL_CELL_TYPE& trial) {
  change_setting_cell(cella, m, trial);
  float dist = 0.0f;
  for (int i = 0; i < 3; ++i)
    dist += std::fabs(trial.Cell[i] - cellb.Cell[i]) + std::fabs(trial.Ang[i] - cellb.Ang[i]);
  return dist;
}

// The last matrix of the enumeration with determinant +1.
Mat3f last_unimodular() {
  int t[9];  // T(1,1), T(2,1), T(3,1), T(1,2), ... in loop order
  for (int code = 1953124; code >= 0; --code) {
    int c = code;
    for (int p = 8; p >= 0; --p) {
      t[p] = c % 5 - 2;
      c /= 5;
    }
    // t[p] holds T(p % 3 + 1, p / 3 + 1)
    Mat3f m{};
    for (int p = 0; p < 9; ++p) m[p % 3][p / 3] = static_cast<float>(t[p]);
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (det == 1.0f) return m;
  }
  return Mat3f{};
}

}  // namespace

namespace detail {

bool search_transfm(const CRYSTAL_CELL_TYPE& cella, const CRYSTAL_CELL_TYPE& cellb, float tol, bool best,
                    Mat3f& trm, float& dist) {
  RowSet s[3];
  for (int i = 0; i < 3; ++i) candidate_rows(cella.GD, cellb.Cell[i], tol, s[i]);
  bool found = false;
  CRYSTAL_CELL_TYPE trial;
  int t[3][3];
  // Column 1 in the outer loops, column 3 in the inner ones; a loop level
  // goes on only with rows (or beginnings of rows) that can give the lengths.
  // The determinant is the expansion along column 3 with cofactors fixed by
  // columns 1 and 2.
  for (t[0][0] = -2; t[0][0] <= 2; ++t[0][0]) {
    if (!s[0].first[t[0][0] + 2]) continue;
    for (t[1][0] = -2; t[1][0] <= 2; ++t[1][0]) {
      if (!s[1].first[t[1][0] + 2]) continue;
      for (t[2][0] = -2; t[2][0] <= 2; ++t[2][0]) {
        if (!s[2].first[t[2][0] + 2]) continue;
        for (t[0][1] = -2; t[0][1] <= 2; ++t[0][1]) {
          if (!s[0].pair[t[0][0] + 2][t[0][1] + 2]) continue;
          for (t[1][1] = -2; t[1][1] <= 2; ++t[1][1]) {
            if (!s[1].pair[t[1][0] + 2][t[1][1] + 2]) continue;
            for (t[2][1] = -2; t[2][1] <= 2; ++t[2][1]) {
              if (!s[2].pair[t[2][0] + 2][t[2][1] + 2]) continue;
              const int c1 = t[1][0] * t[2][1] - t[2][0] * t[1][1];
              const int c2 = t[2][0] * t[0][1] - t[0][0] * t[2][1];
              const int c3 = t[0][0] * t[1][1] - t[1][0] * t[0][1];
              for (t[0][2] = -2; t[0][2] <= 2; ++t[0][2]) {
                if (!s[0].full[t[0][0] + 2][t[0][1] + 2][t[0][2] + 2]) continue;
                const int d1 = t[0][2] * c1;
                for (t[1][2] = -2; t[1][2] <= 2; ++t[1][2]) {
                  if (!s[1].full[t[1][0] + 2][t[1][1] + 2][t[1][2] + 2]) continue;
                  const int d2 = d1 + t[1][2] * c2;
                  for (t[2][2] = -2; t[2][2] <= 2; ++t[2][2]) {
                    if (d2 + t[2][2] * c3 != 1) continue;
                    if (!s[2].full[t[2][0] + 2][t[2][1] + 2][t[2][2] + 2]) continue;
                    Mat3f m{};
                    for (int i = 0; i < 3; ++i)
                      for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(t[i][j]);
                    const float d = trial_distance(cella, cellb, m, trial);
                    if (!(d < tol) || (found && !(d < dist))) continue;
                    trm = m;
                    dist = d;
                    found = true;
                    if (!best) return true;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  return found;
}

}  // namespace detail

void get_transfm_matrix(const CRYSTAL_CELL_TYPE& cella, const CRYSTAL_CELL_TYPE& cellb, Mat3f& trm, bool& ok,
                        std::optional<float> tol) {
  const float tolerance = tol ? *tol : 0.3f;
  float dist = 0.0f;
  ok = detail::search_transfm(cella, cellb, tolerance, false, trm, dist);
  if (ok) return;
  // Without a match the error state is that of the last trial of the whole
  // enumeration.
  static const Mat3f last = last_unimodular();
  CRYSTAL_CELL_TYPE trial;
  change_setting_cell(cella, last, trial);
}

void Get_Deriv_Orth_Cell(const CRYSTAL_CELL_TYPE& cellp, std::array<Mat3f, 6>& deriv,
                         std::optional<std::string_view> cartype) {
  for (auto& m : deriv) m = Mat3f{};
  std::string code = "CA";
  if (cartype && !brtl::trim(*cartype).empty()) {
    code = brtl::pad(BRTL_String_Utilities::u_case(brtl::trim(*cartype)), 2);
    if (code[1] != ' ') {
      if (code == "BC" || code == "BA") {
        brtl::set_error(err_crys, err_crys_mess, "CarType not supported in  Get_Deriv_Orth_Cell");
        return;
      }
      if (code != "CA" && code != "AB") {
        brtl::set_error(err_crys, err_crys_mess, "Invalid CarType in call to Get_Deriv_Orth_Cell");
        return;
      }
    } else if (code[0] == 'A') {
      code = "AB";
    } else if (code[0] == 'B') {
      brtl::set_error(err_crys, err_crys_mess, "CarType not supported in  Get_Deriv_Orth_Cell");
      return;
    } else {
      code = "CA";
    }
  }

  const float a = cellp.Cell[0], b = cellp.Cell[1], c = cellp.Cell[2];
  const float ca = cosd_sp(cellp.Ang[0]), cb = cosd_sp(cellp.Ang[1]), cg = cosd_sp(cellp.Ang[2]);
  const float sa = sind_sp(cellp.Ang[0]), sb = sind_sp(cellp.Ang[1]), sg = sind_sp(cellp.Ang[2]);
  auto& d = deriv;  // d[k][i][j]
  if (code == "AB") {
    const float x = (ca - cb * cg) / sg;
    const float y = std::sqrt(sb * sb - x * x);
    const float dxa = -sa / sg, dxb = sb * cg / sg, dxg = (cb - ca * cg) / (sg * sg);
    d[0][0][0] = 1.0f;
    d[1][0][1] = cg;
    d[1][1][1] = sg;
    d[2][0][2] = cb;
    d[2][1][2] = x;
    d[2][2][2] = y;
    d[3][1][2] = c * dxa;
    d[3][2][2] = -c * x * dxa / y;
    d[4][0][2] = -c * sb;
    d[4][1][2] = c * dxb;
    d[4][2][2] = c * (sb * cb - x * dxb) / y;
    d[5][0][1] = -b * sg;
    d[5][1][1] = b * cg;
    d[5][1][2] = c * dxg;
    d[5][2][2] = -c * x * dxg / y;
  } else {
    const float u = (cg - ca * cb) / sa;
    const float s = std::sqrt(sb * sb - u * u);
    const float dua = (cb - ca * cg) / (sa * sa), dub = ca * sb / sa, dug = -sg / sa;
    d[0][0][0] = s;
    d[0][1][0] = u;
    d[0][2][0] = cb;
    d[1][1][1] = sa;
    d[1][2][1] = ca;
    d[2][2][2] = 1.0f;
    d[3][1][0] = a * dua;
    d[3][0][0] = -a * u * dua / s;
    d[3][1][1] = b * ca;
    d[3][2][1] = -b * sa;
    d[4][1][0] = a * dub;
    d[4][0][0] = a * (sb * cb - u * dub) / s;
    d[4][2][0] = -a * sb;
    d[5][1][0] = a * dug;
    d[5][0][0] = -a * u * dug / s;
  }
}

}  // namespace BRTL_Crystal_Metrics
