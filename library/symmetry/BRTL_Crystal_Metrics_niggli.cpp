#include "BRTL_Crystal_Metrics_niggli.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"

namespace BRTL_Crystal_Metrics {

using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::cosd_sp;

namespace {

constexpr int max_passes = 100;

// A matrix of the search is taken when it gives a cell within match_tol of
// the reduced one (sum of absolute length and angle differences, the test of
// the search); the first such matrix stands when it reproduces the reduced
// cell within same_cell_tol, which is well above the rounding of the
// single-precision reduction and well below any real difference of cells.
constexpr float match_tol = 0.3f;
constexpr float same_cell_tol = 1.0e-3f;

// Cell parameters of a Niggli matrix.
void params_of(const NiggliMat& m, Vec3f& len, Vec3f& ang) {
  len = {std::sqrt(m[0][0]), std::sqrt(m[0][1]), std::sqrt(m[0][2])};
  ang = {acosd_sp(m[1][0] / (len[1] * len[2])), acosd_sp(m[1][1] / (len[0] * len[2])),
         acosd_sp(m[1][2] / (len[0] * len[1]))};
}

NiggliMat matrix_of_gd(const Mat3f& g) {
  return {{{g[0][0], g[1][1], g[2][2]}, {g[1][2], g[0][2], g[0][1]}}};
}

// A Niggli matrix describes a cell when its values are numbers and the
// metric it stands for is positive definite.
bool describes_cell(const NiggliMat& m) {
  for (const auto& r : m)
    for (float v : r)
      if (!std::isfinite(v)) return false;
  const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2];
  if (!(a > 0.0 && b > 0.0 && c > 0.0)) return false;
  if (!(a * b - f * f > 0.0)) return false;
  const double det = a * (b * c - d * d) - f * (f * c - d * e) + e * (f * d - b * e);
  return det > 0.0;
}

// Rows of t are the current basis vectors in terms of the given ones.
using Track = std::array<std::array<double, 3>, 3>;

void flip(Track& t, int row) {
  for (double& x : t[row]) x = -x;
}

}  // namespace

void Niggli_Cell_NiggliMat(NiggliMat& n_mat, NiggliPoint* niggli_point, CRYSTAL_CELL_TYPE* cell, Mat3f* trans) {
  init_err_crys();
  if (!describes_cell(n_mat)) {
    brtl::set_error(err_crys, err_crys_mess, " The Niggli matrix does not describe a unit cell!");
    return;
  }
  float A = n_mat[0][0], B = n_mat[0][1], C = n_mat[0][2];
  float xi = 2.0f * n_mat[1][0], eta = 2.0f * n_mat[1][1], zeta = 2.0f * n_mat[1][2];
  const float eps = 1.0e-4f * static_cast<float>(std::pow(static_cast<double>(A) * B * C, 1.0 / 6.0));

  const bool want_trans = trans != nullptr && cell != nullptr;
  CRYSTAL_CELL_TYPE given;
  Vec3f given_len{}, given_ang{};
  if (want_trans) {
    params_of(n_mat, given_len, given_ang);
    set_crystal_cell(given_len, given_ang, given, "CA");
  }

  auto eq = [eps](float x, float y) { return y - eps <= x && x <= y + eps; };
  auto sgn = [eps](float x) { return x < -eps ? -1.0f : 1.0f; };

  Track t{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  bool reduced = false;
  for (int pass = 0; pass < max_passes && !reduced; ++pass) {
    if (A > B + eps || (eq(A, B) && std::fabs(xi) > std::fabs(eta) + eps)) {
      std::swap(A, B);
      std::swap(xi, eta);
      std::swap(t[0], t[1]);
    }
    if (B > C + eps || (eq(B, C) && std::fabs(eta) > std::fabs(zeta) + eps)) {
      std::swap(B, C);
      std::swap(eta, zeta);
      std::swap(t[1], t[2]);
      continue;
    }
    // Signs of xi, eta, zeta: all positive or all non-positive.
    {
      float v[3] = {xi, eta, zeta};
      int f[3];
      for (int i = 0; i < 3; ++i) f[i] = std::fabs(v[i]) < eps ? 0 : (v[i] < -eps ? -1 : 1);
      const bool positive = f[0] * f[1] * f[2] == 1;
      // Which signs really change, and the basis vectors to turn round for it:
      // turning a changes (eta, zeta), b changes (xi, zeta), c changes (xi, eta).
      int ch[3], n = 0;
      for (int i = 0; i < 3; ++i) {
        ch[i] = (f[i] != 0 && ((positive && f[i] < 0) || (!positive && f[i] > 0))) ? 1 : 0;
        n += ch[i];
      }
      if (n % 2 == 1)
        for (int i = 0; i < 3; ++i)
          if (f[i] == 0) {
            ch[i] ^= 1;
            break;
          }
      if (ch[0] && ch[1] && !ch[2]) flip(t, 2);
      if (ch[0] && ch[2] && !ch[1]) flip(t, 1);
      if (ch[1] && ch[2] && !ch[0]) flip(t, 0);
      for (float& x : v) x = positive ? std::fabs(x) : -std::fabs(x);
      xi = v[0];
      eta = v[1];
      zeta = v[2];
    }
    if (std::fabs(xi) > B + eps || (eq(xi, B) && 2.0f * eta < zeta - eps) || (eq(xi, -B) && zeta < -eps)) {
      const float s = sgn(xi);
      C = B + C - xi * s;
      eta = eta - zeta * s;
      xi = xi - 2.0f * B * s;
      for (int j = 0; j < 3; ++j) t[2][j] -= s * t[1][j];
      continue;
    }
    if (std::fabs(eta) > A + eps || (eq(eta, A) && 2.0f * xi < zeta - eps) || (eq(eta, -A) && zeta < -eps)) {
      const float s = sgn(eta);
      C = A + C - eta * s;
      xi = xi - zeta * s;
      eta = eta - 2.0f * A * s;
      for (int j = 0; j < 3; ++j) t[2][j] -= s * t[0][j];
      continue;
    }
    if (std::fabs(zeta) > A + eps || (eq(zeta, A) && 2.0f * xi < eta - eps) || (eq(zeta, -A) && eta < -eps)) {
      const float s = sgn(zeta);
      B = A + B - zeta * s;
      xi = xi - eta * s;
      zeta = zeta - 2.0f * A * s;
      for (int j = 0; j < 3; ++j) t[1][j] -= s * t[0][j];
      continue;
    }
    const float tt = A + B + xi + eta + zeta;
    if (tt < -eps || (std::fabs(tt) < eps && 2.0f * (A + eta) + zeta > eps)) {
      C = A + B + C + xi + eta + zeta;
      xi = 2.0f * B + xi + zeta;
      eta = 2.0f * A + eta + zeta;
      for (int j = 0; j < 3; ++j) t[2][j] += t[0][j] + t[1][j];
      continue;
    }
    reduced = true;
  }

  n_mat = {{{A, B, C}, {xi / 2.0f, eta / 2.0f, zeta / 2.0f}}};
  if (!reduced) {
    brtl::set_error(err_crys, err_crys_mess, " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }
  if (niggli_point) *niggli_point = {A / C, B / C, xi / C, eta / C, zeta / C};
  if (!cell) return;
  {
    Vec3f len, ang;
    params_of(n_mat, len, ang);
    set_crystal_cell(len, ang, *cell, "CA");
  }
  if (!want_trans || err_crys) return;
  const brtl::Message keep_mess = err_crys_mess;
  const bool keep_err = err_crys;
  // The search tolerances are lengths of ordinary cells: a cell whose
  // shortest reduced edge is below 1 A would let nearly every row through the
  // length filter and match cells far from the reduced one.  Such a cell is
  // searched enlarged by the power of two that brings that edge to 1 A or
  // more: a uniform scale changes neither the reduced form nor the basis
  // change to it, and a power of two scales every number of the search
  // exactly, so the small cell gets the matrix of its enlarged copy.
  const float shortest = std::sqrt(std::min({A, B, C}));
  float scale = 1.0f;
  while (shortest * scale < 1.0f && scale < 0x1p60f) scale *= 2.0f;
  CRYSTAL_CELL_TYPE from = given, to = *cell;
  if (scale != 1.0f) {
    Vec3f len = given_len;
    for (float& x : len) x *= scale;
    set_crystal_cell(len, given_ang, from, "CA");
    len = cell->Cell;
    for (float& x : len) x *= scale;
    set_crystal_cell(len, cell->Ang, to, "CA");
  }
  float dist = 0.0f;
  bool found = !err_crys && detail::search_transfm(from, to, match_tol, false, *trans, dist);
  // The first matrix within the tolerance may give another cell of nearly
  // the same parameters (two edges of nearly equal length exchanged); the
  // reduced cell itself is then reached by the closest matrix.
  if (found && !(dist < same_cell_tol)) detail::search_transfm(from, to, match_tol, true, *trans, dist);
  if (!found || !(dist < same_cell_tol)) {
    // The basis change followed through the reduction itself (handedness
    // kept) reproduces the reduced cell whatever the size of its elements.
    const double det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                       t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                       t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
    const double sign = det < 0.0 ? -1.0 : 1.0;
    Mat3f followed;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) followed[i][j] = static_cast<float>(sign * t[i][j]);
    CRYSTAL_CELL_TYPE trial;
    change_setting_cell(from, followed, trial);
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) d += std::fabs(trial.Cell[i] - to.Cell[i]) + std::fabs(trial.Ang[i] - to.Ang[i]);
    if (!found || d < dist) *trans = followed;
  }
  err_crys = keep_err;
  err_crys_mess = keep_mess;
}

void niggli_cell_abc(std::array<float, 6>& params, NiggliPoint* niggli_point, CRYSTAL_CELL_TYPE* cell,
                     Mat3f* trans) {
  init_err_crys();
  const float a = params[0], b = params[1], c = params[2];
  NiggliMat m{{{a * a, b * b, c * c},
               {b * c * cosd_sp(params[3]), a * c * cosd_sp(params[4]), a * b * cosd_sp(params[5])}}};
  CRYSTAL_CELL_TYPE own;
  CRYSTAL_CELL_TYPE* out = cell ? cell : &own;
  Niggli_Cell_NiggliMat(m, niggli_point, out, trans);
  if (err_crys) return;
  for (int i = 0; i < 3; ++i) {
    params[i] = out->Cell[i];
    params[3 + i] = out->Ang[i];
  }
}

void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        NiggliPoint* niggli_point, CRYSTAL_CELL_TYPE* cell, Mat3f* trans) {
  init_err_crys();
  if (gamma + 1.0f > alpha + beta || beta + 1.0f > alpha + gamma || alpha + 1.0f > beta + gamma) {
    brtl::set_error(err_crys, err_crys_mess, " The provided angles cannot set a unit cell!");
    return;
  }
  CRYSTAL_CELL_TYPE given;
  set_crystal_cell({a, b, c}, {alpha, beta, gamma}, given);
  if (err_crys) return;
  NiggliMat m = matrix_of_gd(given.GD);
  CRYSTAL_CELL_TYPE own;
  CRYSTAL_CELL_TYPE* out = cell ? cell : &own;
  Niggli_Cell_NiggliMat(m, niggli_point, out, trans);
  if (err_crys || cell) return;
  a = own.Cell[0];
  b = own.Cell[1];
  c = own.Cell[2];
  alpha = own.Ang[0];
  beta = own.Ang[1];
  gamma = own.Ang[2];
}

void niggli_cell_type(CRYSTAL_CELL_TYPE& cellp, NiggliPoint* niggli_point, CRYSTAL_CELL_TYPE* cell, Mat3f* trans) {
  init_err_crys();
  NiggliMat m = matrix_of_gd(cellp.GD);
  CRYSTAL_CELL_TYPE own;
  CRYSTAL_CELL_TYPE* out = cell ? cell : &own;
  Niggli_Cell_NiggliMat(m, niggli_point, out, trans);
  if (err_crys || cell) return;
  cellp = own;
}

void niggli_cell_vect(const Vec3f& a, const Vec3f& b, const Vec3f& c, NiggliPoint* niggli_point,
                      CRYSTAL_CELL_TYPE* cell, Mat3f* trans) {
  init_err_crys();
  const float det = BRTL_Math_3D::determ_v_r(a, b, c);
  if (!(std::fabs(det) >= 1.0e-4f)) {
    brtl::set_error(err_crys, err_crys_mess, " The three input vectors are nor linearly independent!");
    return;
  }
  auto dot = [](const Vec3f& u, const Vec3f& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  NiggliMat m{{{dot(a, a), dot(b, b), dot(c, c)}, {dot(b, c), dot(a, c), dot(a, b)}}};
  CRYSTAL_CELL_TYPE own;
  CRYSTAL_CELL_TYPE* out = cell ? cell : &own;
  Niggli_Cell_NiggliMat(m, niggli_point, out, trans);
}

}  // namespace BRTL_Crystal_Metrics
