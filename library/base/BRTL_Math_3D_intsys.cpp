#include "BRTL_Math_3D_intsys.h"

#include <cmath>
#include <cstdlib>

namespace BRTL_Math_3D {

namespace {

void start3(brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix) {
  ts = {0, 0, 0};
  x1 = {1, 1, 1};
  ix = {0, 0, 0};
  init_err_math3d();
}

void fail(const char* text) { brtl::set_error(err_math3d, err_math3d_mess, text); }

// Fixed variable k (0-based) at value v.
void fix(brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix, int k, float v) {
  ts[k] = v;
  x1[k] = 0.0f;
  ix[k] = 0;
}
// Free variable k (0-based), its own parameter.
void own(brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix, int k) {
  ts[k] = 0.0f;
  x1[k] = 1.0f;
  ix[k] = k + 1;
}

// Solves a 1x2 equation in the variables lo < hi (0-based) of a 3-variable
// result and maps its parameter indices back.
void sub_1x2(int a, int b, float t, int lo, int hi, brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix) {
  Vec2f ts2, x12;
  Vec2i ix2;
  resolv_sist_1x2({a, b}, t, ts2, x12, ix2);
  const int var[2] = {lo, hi};
  for (int m = 0; m < 2; ++m) {
    ts[var[m]] = ts2[m];
    x1[var[m]] = x12[m];
    ix[var[m]] = ix2[m] == 0 ? 0 : var[ix2[m] - 1] + 1;
  }
}

void sub_2x2(const Mat2i& w, const Vec2f& t, int lo, int hi, brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix) {
  Vec2f ts2, x12;
  Vec2i ix2;
  resolv_sist_2x2(w, t, ts2, x12, ix2);
  const int var[2] = {lo, hi};
  for (int m = 0; m < 2; ++m) {
    ts[var[m]] = ts2[m];
    x1[var[m]] = x12[m];
    ix[var[m]] = ix2[m] == 0 ? 0 : var[ix2[m] - 1] + 1;
  }
}

int zeros(const brtl::Vec3i& r) { return (r[0] == 0) + (r[1] == 0) + (r[2] == 0); }
bool is_zero(const brtl::Vec3i& r) { return zeros(r) == 3; }

}  // namespace

void resolv_sist_1x2(const Vec2i& w, float t, Vec2f& ts, Vec2f& x1, Vec2i& ix) {
  ts = {0, 0};
  x1 = {1, 1};
  ix = {0, 0};
  init_err_math3d();
  const int a = w[0], b = w[1];
  if (a != 0 && b != 0) {
    ts = {0.0f, t / static_cast<float>(b)};
    x1 = {1.0f, -(static_cast<float>(a) / static_cast<float>(b))};
    ix = {1, 1};
  } else if (a == 0 && b != 0) {
    ts = {0.0f, t / static_cast<float>(b)};
    x1 = {1.0f, 0.0f};
    ix = {1, 0};
  } else if (a != 0) {
    ts = {t / static_cast<float>(a), 0.0f};
    x1 = {0.0f, 1.0f};
    ix = {0, 2};
  } else if (std::fabs(t) < eps_math3d) {
    ix = {1, 2};
  } else {
    fail("Inconsistent solution (1x2)");
  }
}

void resolv_sist_1x3(const brtl::Vec3i& w, float t, brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix) {
  start3(ts, x1, ix);
  switch (zeros(w)) {
    case 3:
      if (std::fabs(t) < eps_math3d) ix = {1, 2, 3};
      else fail("Inconsistent solution (1 x 3)");
      return;
    case 2:
      for (int k = 0; k < 3; ++k) {
        if (w[k] != 0) fix(ts, x1, ix, k, t / static_cast<float>(w[k]));
        else own(ts, x1, ix, k);
      }
      return;
    case 1: {
      int z = 0;
      while (w[z] != 0) ++z;
      const int lo = z == 0 ? 1 : 0, hi = z == 2 ? 1 : 2;
      sub_1x2(w[lo], w[hi], t, lo, hi, ts, x1, ix);
      own(ts, x1, ix, z);
      return;
    }
    default:
      fail("Inconsistent case ax+by+cz=t (1x3)");
  }
}

void resolv_sist_2x2(const Mat2i& w, const Vec2f& t, Vec2f& ts, Vec2f& x1, Vec2i& ix) {
  ts = {0, 0};
  x1 = {1, 1};
  ix = {0, 0};
  init_err_math3d();
  const int a = w[0][0], b = w[0][1], d = w[1][0], c = w[1][1];
  const int det = a * c - b * d;
  if (det != 0) {
    const float fd = static_cast<float>(det);
    ts = {(static_cast<float>(c) * t[0] - static_cast<float>(b) * t[1]) / fd,
          (static_cast<float>(a) * t[1] - static_cast<float>(d) * t[0]) / fd};
    x1 = {0, 0};
    return;
  }
  const bool zero1 = a == 0 && b == 0, zero2 = d == 0 && c == 0;
  if (zero1 && zero2) {
    if (std::fabs(t[0]) <= eps_math3d && std::fabs(t[1]) <= eps_math3d) ix = {1, 2};
    else fail("Inconsistent solution (2x2)");
  } else if (zero1) {
    resolv_sist_1x2(w[1], t[1], ts, x1, ix);
  } else if (zero2) {
    resolv_sist_1x2(w[0], t[0], ts, x1, ix);
  } else if ((a == 0 && d == 0) || (b == 0 && c == 0)) {
    const int i = (a == 0 && d == 0) ? 1 : 0;  // the non-zero column
    const int other = 1 - i;
    ts[i] = w[0][i] != 0 ? t[0] / static_cast<float>(w[0][i]) : t[1] / static_cast<float>(w[1][i]);
    x1[i] = 0.0f;
    ix[i] = 0;
    ts[other] = 0.0f;
    x1[other] = 1.0f;
    ix[other] = other + 1;
  } else {
    resolv_sist_1x2(w[0], t[0], ts, x1, ix);
  }
}

void resolv_sist_2x3(const Mat23i& w, const Vec2f& t, brtl::Vec3f& ts, brtl::Vec3f& x1, brtl::Vec3i& ix) {
  start3(ts, x1, ix);
  const float eps = eps_math3d;
  int zero_cols = 0;
  bool zcol[3];
  for (int k = 0; k < 3; ++k) {
    zcol[k] = w[0][k] == 0 && w[1][k] == 0;
    zero_cols += zcol[k];
  }
  if (zero_cols == 3) {
    if (std::fabs(t[0]) <= eps && std::fabs(t[1]) <= eps) ix = {1, 2, 3};
    else fail("Inconsistent solution in (2x3)");
    return;
  }
  if (zero_cols == 2) {
    for (int k = 0; k < 3; ++k) {
      if (zcol[k]) {
        own(ts, x1, ix, k);
      } else {
        const float v = w[0][k] != 0 ? t[0] / static_cast<float>(w[0][k]) : t[1] / static_cast<float>(w[1][k]);
        fix(ts, x1, ix, k, v);
      }
    }
    return;
  }
  if (zero_cols == 1) {
    int z = 0;
    while (!zcol[z]) ++z;
    const int lo = z == 0 ? 1 : 0, hi = z == 2 ? 1 : 2;
    sub_2x2({{{w[0][lo], w[0][hi]}, {w[1][lo], w[1][hi]}}}, t, lo, hi, ts, x1, ix);
    own(ts, x1, ix, z);
    return;
  }
  if (is_zero(w[0]) || is_zero(w[1])) {
    const int r = is_zero(w[0]) ? 1 : 0;
    resolv_sist_1x3(w[r], t[r], ts, x1, ix);
    return;
  }

  // No zero column or row: the row with more zeros first.
  brtl::Vec3i ra = w[0], rb = w[1];
  float t1 = t[0], t2 = t[1];
  if (zeros(rb) > zeros(ra)) {
    std::swap(ra, rb);
    std::swap(t1, t2);
  }
  const int z1 = zeros(ra), z2 = zeros(rb);
  auto f = [](int v) { return static_cast<float>(v); };

  if (z1 == 0) {
    resolv_sist_1x3(ra, t1, ts, x1, ix);  // fails: one equation, three unknowns
    return;
  }
  if (z1 == 2) {
    int i = 0;
    while (ra[i] == 0) ++i;
    const float xi = t1 / f(ra[i]);
    const int lo = i == 0 ? 1 : 0, hi = i == 2 ? 1 : 2;
    sub_1x2(rb[lo], rb[hi], t2 - f(rb[i]) * xi, lo, hi, ts, x1, ix);
    if (err_math3d) return;
    fix(ts, x1, ix, i, xi);
    return;
  }
  // z1 == 1: row a lacks variable i.
  int i = 0;
  while (ra[i] != 0) ++i;
  if (z2 == 0) {
    const int k = i == 2 ? 1 : 2;  // higher variable of row a
    const int j = i == 0 ? 1 : 0;  // its other variable
    // Reduced equation in the variables j and i (x_k eliminated).
    const int cj = rb[j] - (rb[k] * ra[j]) / ra[k];
    const int ci = rb[i];  // non-zero: row b has no zero
    const float rhs = t2 - f(rb[k]) * t1 / f(ra[k]);
    if (cj != 0) {
      // x (variable 0, always one of i and j) is the free parameter.
      const int u = i == 0 ? j : i;  // the other variable of the pair
      auto red = [&](int v) { return f(rb[v]) - f(rb[k] * ra[v]) / f(ra[k]); };
      const float den = red(u);
      ts[0] = 0.0f;
      x1[0] = 1.0f;
      ix[0] = 1;
      ts[u] = rhs / den;
      x1[u] = -red(0) / den;
      ix[u] = 1;
    } else {
      // x_i fixed by the reduced equation, x_j free.
      fix(ts, x1, ix, i, rhs / f(ci));
      own(ts, x1, ix, j);
    }
    // x_k from row a: x_k = t1/a_k - (a_j/a_k) x_j.
    const float r = f(ra[j]) / f(ra[k]);
    ts[k] = t1 / f(ra[k]) - r * ts[j];
    if (ix[j] == 0) {
      fix(ts, x1, ix, k, ts[k]);
    } else {
      x1[k] = -r * x1[j];
      ix[k] = ix[j];
    }
    return;
  }
  // z1 == z2 == 1: row a lacks i, row b lacks c; s is in both rows.
  int c = 0;
  while (rb[c] != 0) ++c;
  const int s = 3 - i - c;
  const int coef_c = ra[c] / ra[s];
  const int coef_i = -(rb[i] / rb[s]);
  const float rhs = t1 / f(ra[s]) - t2 / f(rb[s]);
  auto from_a = [&](int m, int v) {  // x_m from row a in terms of variable v
    ts[m] = t1 / f(ra[m]) - (f(ra[v]) / f(ra[m])) * ts[v];
    x1[m] = -(f(ra[v]) / f(ra[m])) * x1[v];
    ix[m] = ix[v];
  };
  auto from_b = [&](int m, int v) {
    ts[m] = t2 / f(rb[m]) - (f(rb[v]) / f(rb[m])) * ts[v];
    x1[m] = -(f(rb[v]) / f(rb[m])) * x1[v];
    ix[m] = ix[v];
  };
  if (coef_c != 0 && coef_i != 0) {
    ts[0] = 0.0f;
    x1[0] = 1.0f;
    ix[0] = 1;
    if (s == 0) {
      from_a(c, 0);
      from_b(i, 0);
    } else if (c == 0) {  // x shares row a with s; i from the reduced equation
      from_a(s, 0);
      ts[i] = rhs / f(coef_i);
      x1[i] = -(f(coef_c) / f(coef_i));
    } else {  // i == 0: x shares row b with s; c from the reduced equation
      from_b(s, 0);
      ts[c] = rhs / f(coef_c);
      x1[c] = -(f(coef_i) / f(coef_c));
    }
    ix = {1, 1, 1};
    return;
  }
  if (coef_c == 0 && coef_i == 0) {
    // The reduced equation leaves both free; x_s then follows from row a.
    if (!(std::fabs(rhs) < eps)) {
      fail("Inconsistent solution (1x2)");
      return;
    }
    own(ts, x1, ix, c);
    own(ts, x1, ix, i);
    from_a(s, c);
    return;
  }
  if (coef_c != 0) {  // fixes x_c, x_i free
    fix(ts, x1, ix, c, rhs / f(coef_c));
    own(ts, x1, ix, i);
    from_a(s, c);
  } else {  // fixes x_i, x_c free
    fix(ts, x1, ix, i, rhs / f(coef_i));
    own(ts, x1, ix, c);
    from_b(s, i);
  }
  fix(ts, x1, ix, s, ts[s]);
}

void resolv_sist_3x3(const brtl::Mat3i& w, const brtl::Vec3f& t, brtl::Vec3f& ts, brtl::Vec3f& x1,
                     brtl::Vec3i& ix) {
  start3(ts, x1, ix);
  const int det = determ_a_i(w);
  if (det != 0) {
    for (int k = 0; k < 3; ++k) {
      brtl::Mat3f m{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = j == k ? t[i] : static_cast<float>(w[i][j]);
      ts[k] = determ_a_r(m) / static_cast<float>(det);
      x1[k] = 0.0f;
    }
    return;
  }
  int zero_rows = 0;
  for (const auto& r : w) zero_rows += is_zero(r);
  if (zero_rows == 3) {
    if (std::fabs(t[0]) < eps_math3d && std::fabs(t[1]) < eps_math3d && std::fabs(t[2]) < eps_math3d)
      ix = {1, 2, 3};
    else
      fail("Inconsistent system (3 x 3)");
    return;
  }
  if (zero_rows == 2) {
    int r = 0;
    while (is_zero(w[r])) ++r;
    resolv_sist_1x3(w[r], t[r], ts, x1, ix);
    return;
  }
  if (zero_rows == 1) {
    int z = 0;
    while (!is_zero(w[z])) ++z;
    const int r1 = z == 0 ? 1 : 0, r2 = z == 2 ? 1 : 2;
    resolv_sist_2x3({w[r1], w[r2]}, {t[r1], t[r2]}, ts, x1, ix);
    return;
  }

  // Merge proportional rows.  For the pair (R2, R3) the quotient comes from
  // the rows as passed while the proportionality is checked on the rows as
  // changed by the first two pairs.
  brtl::Mat3i r = w;
  brtl::Vec3f tt = t;
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pr : pairs) {
    const int x = pr[0], y = pr[1];
    for (int k = 0; k < 3; ++k) {
      const brtl::Mat3i& src = x == 1 ? w : r;
      const int xk = src[x][k], yk = src[y][k];
      if (std::abs(yk) < std::abs(xk) && yk != 0) {
        const int q = xk / yk;
        if (q != 0 && r[x][0] == q * r[y][0] && r[x][1] == q * r[y][1] && r[x][2] == q * r[y][2]) {
          r[x] = r[y];
          tt[x] = tt[y];
          break;
        }
      } else if (xk != 0) {
        const int q = yk / xk;
        if (q != 0 && r[y][0] == q * r[x][0] && r[y][1] == q * r[x][1] && r[y][2] == q * r[x][2]) {
          r[y] = r[x];
          tt[y] = tt[x];
          break;
        }
      }
    }
  }
  if (r[0] == r[1] && r[1] == r[2]) {
    resolv_sist_1x3(r[0], tt[0], ts, x1, ix);
  } else if (r[0] == r[1]) {
    resolv_sist_2x3({r[1], r[2]}, {tt[1], tt[2]}, ts, x1, ix);
  } else {
    resolv_sist_2x3({r[0], r[1]}, {tt[0], tt[1]}, ts, x1, ix);
  }
}

}  // namespace BRTL_Math_3D
