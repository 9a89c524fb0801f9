// Cell conversion between direct and reciprocal parameters, and the reduced
// cell of monoclinic and triclinic solutions.
#include <cmath>

#include "pelkin.h"

namespace pelkin {

namespace {

// Snaps arguments within 0.0001 of -1 or 1 to exactly pi or 0. Rounding can push a cosine slightly
// past 1, where std::acos gives NaN. The price is that angles below about 0.81 degrees come out as
// 0.
float acos_g(float x) {
  if (std::fabs(x + 1) < 0.0001f) return pi_f;
  if (std::fabs(x - 1) < 0.0001f) return 0.0f;
  return std::acos(x);
}

constexpr float to_deg = 57.295776f;

}  // namespace

// The same formulas serve both directions; false on a divergence (angles
// that cannot belong to a lattice), `out` then unchanged.
bool convert_cell(int system, int npar, const std::array<float, 8>& in, std::array<float, 8>& out) {
  // Cell arrays count from 1: lengths in 1 to 3, angles in degrees from 4 on. In this branch `in`
  // and `out` must be different arrays, since out[1] is written before in[1] is read again for
  // out[2].
  if (npar == 6) {
    const float al = in[4], be = in[5], ga = in[6];
    float alp = al, gap = ga;
    // Reversing one axis turns two of the angles into their supplements. Doing so makes alp and
    // bep at most 90, so the triangle inequality on the three angles is the whole test. For 100,
    // 110, 95 the folded values are 80, 70, 95, and 95 lies between 10 and 150, so the cell is
    // accepted.
    if (al > 90) {
      alp = 180 - al;
      gap = 180 - ga;
    }
    float bep = be;
    if (be > 90) {
      bep = 180 - be;
      gap = 180 - gap;
    }
    if (alp + bep <= gap || gap <= std::fabs(alp - bep)) return false;
    if (al < 0 || al > 180 || be > 180 || be < 0 || ga > 180 || ga < 0) return false;
    const float ca = std::cos(al * deg_to_rad), cb = std::cos(be * deg_to_rad), cg = std::cos(ga * deg_to_rad);
    const float sa = std::sin(al * deg_to_rad), sb = std::sin(be * deg_to_rad), sg = std::sin(ga * deg_to_rad);
    // D is the squared volume of a cell with unit edges and these angles. It is 1 when all three
    // are 90. The negated comparison rejects NaN as well as a flat cell, before anything is
    // written to `out`.
    const float D = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    if (!(D > 0)) return false;
    const float V = in[1] * in[2] * in[3] * std::sqrt(D);
    out[1] = in[2] * in[3] * sa / V;
    out[2] = in[1] * in[3] * sb / V;
    out[3] = in[1] * in[2] * sg / V;
    out[4] = acos_g((cb * cg - ca) / (sb * sg)) * to_deg;
    out[5] = acos_g((ca * cg - cb) / (sa * sg)) * to_deg;
    out[6] = acos_g((ca * cb - cg) / (sa * sb)) * to_deg;
    return true;
  }
  if (npar == 4) {
    const float be = in[4];
    // With one oblique angle the two edges that enclose it are divided by its sine, and the angle
    // becomes its supplement: a length of 10 at 120 degrees gives 0.1155 at 60 degrees.
    if (!(be > 0 && be < 180)) return false;
    const float s = std::sin(be * deg_to_rad);
    out[1] = (1 / in[1]) / s;
    out[2] = 1 / in[2];
    out[3] = (1 / in[3]) / s;
    out[4] = 180 - be;
    return true;
  }
  for (int k = 1; k <= npar; ++k) out[k] = 1 / in[k];
  // Replaces the plain reciprocal that the loop has just stored, because axes at 120 degrees need
  // the factor 2/sqrt(3). A length of 4 gives 0.2887, not 0.25, and the same formula leads back to
  // 4.
  if (system == 3) out[1] = (2 / in[1]) / 1.7320508f;
  return true;
}

// Finds the three shortest independent lattice vectors, then orders them and adjusts their angles.
// The first six arguments are references and may come back with axes swapped, so a caller that
// needs its original cell must keep a copy.
void reduce_cell(float& a, float& b, float& c, float& alpha, float& beta, float& gamma, float& ar, float& br,
                 float& cr, float& alphar, float& betar, float& gammar, float& volr) {
  const float ang_tol = 0.15f, len_tol = 0.03f;
  auto oblique = [&](float x) { return std::fabs(x - 90) > ang_tol; };
  // Brings a single oblique angle to gamma, swapping the lengths along with the angles so that the
  // lattice stays the same.
  if (oblique(alpha) && !oblique(beta) && !oblique(gamma)) {
    std::swap(a, c);
    std::swap(alpha, gamma);
  } else if (oblique(beta) && !oblique(alpha) && !oblique(gamma)) {
    std::swap(b, c);
    std::swap(beta, gamma);
  }
  const double ca = std::cos(alpha * deg_to_rad), cb = std::cos(beta * deg_to_rad), cg = std::cos(gamma * deg_to_rad);
  // Metric tensor and its inverse for the index bounds |u| <= R |a*|.
  const double g[3][3] = {{double(a) * a, double(a) * b * cg, double(a) * c * cb},
                          {double(a) * b * cg, double(b) * b, double(b) * c * ca},
                          {double(a) * c * cb, double(b) * c * ca, double(c) * c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const double gi00 = (g[1][1] * g[2][2] - g[1][2] * g[1][2]) / det;
  const double gi11 = (g[0][0] * g[2][2] - g[0][2] * g[0][2]) / det;
  const double gi22 = (g[0][0] * g[1][1] - g[0][1] * g[0][1]) / det;
  // R exceeds the longest edge, so the three cell edges lie inside the searched sphere and each
  // sweep has a vector to find. For a right-angled cell 5, 6, 10, R is 11 and the index bounds are
  // 3, 2 and 2.
  const float R = std::max({a, b, c}) + 1.0f;
  const int um = static_cast<int>(R * std::sqrt(gi00)) + 1;
  const int vm = static_cast<int>(R * std::sqrt(gi11)) + 1;
  const int wm = static_cast<int>(R * std::sqrt(gi22)) + 1;
  auto len2 = [&](int u, int v, int w) {
    return static_cast<float>(g[0][0] * u * u + g[1][1] * v * v + g[2][2] * w * w + 2 * g[0][1] * u * v +
                              2 * g[1][2] * v * w + 2 * g[0][2] * u * w);
  };
  using T = std::array<int, 3>;
  // Negative w is left out because a vector and its opposite have the same length. The strict
  // comparison keeps the first of equally long vectors, so the loop order decides ties.
  auto sweep = [&](auto&& accept) {
    T best{0, 0, 0};
    float bl = R * R;
    for (int w = 0; w <= wm; ++w)
      for (int u = -um; u <= um; ++u)
        for (int v = -vm; v <= vm; ++v) {
          if (u == 0 && v == 0 && w == 0) continue;
          const float l2 = len2(u, v, w);
          if (l2 < bl && accept(T{u, v, w})) {
            bl = l2;
            best = {u, v, w};
          }
        }
    return best;
  };
  const T t1 = sweep([](const T&) { return true; });
  // Accepts a vector when its cross product with t1 is not zero, that is, when the two are not
  // parallel. The third sweep uses the determinant in the same way to exclude the plane of t1 and
  // t2. Both tests are exact, being done on integers, and each sweep needs the results before it.
  const T t2 = sweep([&](const T& t) {
    return t1[1] * t[2] - t1[2] * t[1] != 0 || t1[2] * t[0] - t1[0] * t[2] != 0 || t1[0] * t[1] - t1[1] * t[0] != 0;
  });
  const T t3 = sweep([&](const T& t) {
    const int d = t1[0] * (t2[1] * t[2] - t2[2] * t[1]) - t1[1] * (t2[0] * t[2] - t2[2] * t[0]) +
                  t1[2] * (t2[0] * t[1] - t2[1] * t[0]);
    return d != 0;
  });
  auto dot = [&](const T& x, const T& y) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) s += g[i][k] * x[i] * y[k];
    return s;
  };
  const float A = std::sqrt(static_cast<float>(dot(t1, t1))), B = std::sqrt(static_cast<float>(dot(t2, t2))),
              C = std::sqrt(static_cast<float>(dot(t3, t3)));
  float al = acos_g(static_cast<float>(dot(t2, t3)) / (B * C)) * to_deg;
  float be = acos_g(static_cast<float>(dot(t1, t3)) / (A * C)) * to_deg;
  float ga = acos_g(static_cast<float>(dot(t1, t2)) / (A * B)) * to_deg;
  float x = A, y = B, z = C;
  auto near_len = [&](float p, float q) { return std::fabs(p - q) < len_tol; };
  auto near_ang = [&](float p, float q) { return std::fabs(p - q) < ang_tol; };
  auto right = [&](float p) { return near_ang(p, 90); };
  const bool all_right = right(al) && right(be) && right(ga);
  bool done = false;
  if ((near_len(x, y) && all_right) || (near_len(x, y) && right(al) && right(be) && near_ang(ga, 120))) {
    done = true;
  } else if (near_len(x, z) && all_right) {
    std::swap(y, z);
  } else if (near_len(y, z) && all_right) {
    std::swap(x, z);
  } else if (near_len(x, z) && right(al) && right(ga) && near_ang(be, 120)) {
    std::swap(y, z);
    std::swap(be, ga);
  } else if (near_len(y, z) && right(be) && right(ga) && near_ang(al, 120)) {
    std::swap(x, z);
    std::swap(al, ga);
  } else {
    // Reversing one axis changes two angles at once, which is enough to make all three acute or
    // all three obtuse: 80, 85, 100 becomes 100, 95, 100. An angle of exactly 90 matches none of
    // these cases.
    if ((al < 90 && be < 90 && ga > 90) || (al > 90 && be > 90 && ga < 90)) {
      al = 180 - al;
      be = 180 - be;
    } else if ((al < 90 && be > 90 && ga < 90) || (al > 90 && be < 90 && ga > 90)) {
      al = 180 - al;
      ga = 180 - ga;
    } else if ((al < 90 && be > 90 && ga > 90) || (al > 90 && be < 90 && ga < 90)) {
      be = 180 - be;
      ga = 180 - ga;
    }
  }
  ar = x;
  br = y;
  cr = z;
  alphar = al;
  betar = be;
  gammar = ga;
  if (!done) {
    // A single oblique angle is moved to beta and made obtuse, with the lengths permuted to match.
    // Lengths 5, 6, 7 with alpha 75 become 6, 5, 7 with beta 105. With two or three oblique angles
    // the cell is kept as it stands.
    const bool oa = !right(al), ob = !right(be), og = !right(ga);
    if (ob && !oa && !og) {
      betar = std::max(be, 180 - be);
    } else if (oa && !ob && !og) {
      ar = y;
      br = x;
      cr = z;
      alphar = be;
      betar = std::max(al, 180 - al);
      gammar = ga;
    } else if (og && !oa && !ob) {
      ar = x;
      br = z;
      cr = y;
      alphar = al;
      betar = std::max(ga, 180 - ga);
      gammar = be;
    }
  }
  const float c1 = std::cos(alphar * deg_to_rad), c2 = std::cos(betar * deg_to_rad), c3 = std::cos(gammar * deg_to_rad);
  // The clamp at zero keeps rounding in an almost flat cell from giving the square root a negative
  // argument.
  volr = ar * br * cr * std::sqrt(std::max(0.0f, 1 - c1 * c1 - c2 * c2 - c3 * c3 + 2 * c1 * c2 * c3));
}

}  // namespace pelkin
