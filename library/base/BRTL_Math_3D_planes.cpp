/*
 * Fits planes n.x = d through three or more points and returns them as a x + b y + c z + d = 0, so
 * d changes sign on output. get_plane_from_points calls fit_pass once on the given points for the
 * reference plane, then on slightly shifted copies whose scatter gives the deviations. The signs
 * of the shifts come from plane_generator_state, which runs on from call to call, so repeating a
 * call can alter the deviations slightly but not the plane.
 */
#include "BRTL_Math_3D_planes.h"

#include <cmath>
#include <vector>

namespace BRTL_Math_3D {

namespace {

using Pts = std::vector<brtl::Vec3f>;

float dot(const brtl::Vec3f& a, const brtl::Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalise(brtl::Vec3f& v) {
  const float l = std::sqrt(dot(v, v));
  for (float& x : v) x /= l;
}

// Newton steps on the characteristic polynomial stop on the residual test;
// this bounds them for polynomials on which they do not settle.
constexpr int max_newton_steps = 100;
constexpr int max_weighted_steps = 201;

float det3(float xx, float xy, float xz, float yy, float yz, float zz) {
  return determ_a_r(brtl::Mat3f{brtl::Vec3f{xx, xy, xz}, brtl::Vec3f{xy, yy, yz}, brtl::Vec3f{xz, yz, zz}});
}

// One fit; false when the start normal cannot be formed (negative q).
// d keeps its value when the weighted iteration reaches its limit.
bool fit_pass(const Pts& p, const Pts& s, brtl::Vec3f& nv, float& d) {
  const int n = static_cast<int>(p.size());
  if (n == 3) {
    const brtl::Vec3f u{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const brtl::Vec3f v{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    nv = cross_product_sp(u, v);
    normalise(nv);
    d = dot(nv, p[0]);
    return true;
  }
  brtl::Vec3f c{0, 0, 0};
  for (const auto& q : p)
    for (int k = 0; k < 3; ++k) c[k] += q[k];
  for (float& x : c) x /= static_cast<float>(n);
  float sxx = 0, sxy = 0, sxz = 0, syy = 0, syz = 0, szz = 0;
  for (const auto& q : p) {
    const float x = q[0] - c[0], y = q[1] - c[1], z = q[2] - c[2];
    sxx += x * x;
    sxy += x * y;
    sxz += x * z;
    syy += y * y;
    syz += y * z;
    szz += z * z;
  }
  constexpr float tiny = 1.1754944E-38f;
  auto small3 = [&](float a, float b, float e) {
    return std::fabs(a) <= tiny && std::fabs(b) <= tiny && std::fabs(e) <= tiny;
  };
  // A vanishing x row of the scatter matrix means that all points share one x, so the normal is
  // the x axis; y and z follow likewise. For x and y the general formula below would give a zero
  // vector.
  if (small3(sxx, sxy, sxz)) {
    nv = {1, 0, 0};
  } else if (small3(sxy, syy, syz)) {
    nv = {0, 1, 0};
  } else if (small3(sxz, syz, szz)) {
    nv = {0, 0, 1};
  } else {
    const float t = sxx + syy + szz;
    const float m2 = sxx * syy + sxx * szz + syy * szz - sxy * sxy - sxz * sxz - syz * syz;
    const float dd = det3(sxx, sxy, sxz, syy, syz, szz);
    float lambda = 0.0f;
    // A determinant near zero means the points already lie in a plane, and the smallest eigenvalue
    // is taken as 0.
    if (!(std::fabs(dd) < eps_math3d)) {
      const float q = m2 * m2 - 4.0f * t * dd;
      if (q < 0.0f) return false;
      // Wanted is the smallest root of -l**3 + t l**2 - m2 l + dd = 0. Without the cubic term this
      // is a quadratic, whose lower root is the starting value.
      lambda = (m2 - std::sqrt(q)) / (2.0f * t);
      if (std::fabs(lambda) >= eps_math3d) {
        for (int step = 0; step < max_newton_steps; ++step) {
          const float pl = ((-lambda + t) * lambda - m2) * lambda + dd;
          const float dp = (-3.0f * lambda + 2.0f * t) * lambda - m2;
          lambda = lambda - pl / dp;
          if (std::fabs(pl) <= eps_math3d) break;
        }
      }
    }
    // The eigenvector is perpendicular to the rows of S - lambda I, hence the cross product of the
    // first two rows, here with reversed sign.
    nv = {sxz * (syy - lambda) - sxy * syz, syz * (sxx - lambda) - sxy * sxz,
          sxy * sxy - (sxx - lambda) * (syy - lambda)};
  }
  normalise(nv);
  std::vector<float> w(static_cast<std::size_t>(n));
  for (int step = 1; step <= max_weighted_steps; ++step) {
    float wsum = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float a = nv[0] * s[i][0], b = nv[1] * s[i][1], e = nv[2] * s[i][2];
      // The weight is the reciprocal variance of the point along the current normal. With n = (0,
      // 0, 1) and a z sigma of 0.5 it is 1 / 0.25 = 4.
      w[static_cast<std::size_t>(i)] = 1.0f / (a * a + b * b + e * e);
      wsum += w[static_cast<std::size_t>(i)];
    }
    const float mean = wsum / static_cast<float>(n);
    float W = 0, wx = 0, wy = 0, wz = 0, wxx = 0, wxy = 0, wxz = 0, wyy = 0, wyz = 0, wzz = 0;
    for (int i = 0; i < n; ++i) {
      // Division by the mean makes the weights average 1, so the determinant test below does not
      // depend on the overall size of the sigmas.
      const float wi = w[static_cast<std::size_t>(i)] / mean;
      const float x = p[i][0], y = p[i][1], z = p[i][2];
      W += wi;
      wx += wi * x;
      wy += wi * y;
      wz += wi * z;
      wxx += wi * x * x;
      wxy += wi * x * y;
      wxz += wi * x * z;
      wyy += wi * y * y;
      wyz += wi * y * z;
      wzz += wi * z * z;
    }
    const float axx = wxx - wx * wx / W, axy = wxy - wx * wy / W, axz = wxz - wx * wz / W;
    const float ayy = wyy - wy * wy / W, ayz = wyz - wy * wz / W, azz = wzz - wz * wz / W;
    const float det = det3(axx, axy, axz, ayy, ayz, azz);
    // The matrix is too close to singular to invert: the current normal is kept and the plane put
    // through the unweighted centroid.
    if (std::fabs(det) <= 0.1f * eps_math3d) {
      d = dot(nv, c);
      return true;
    }
    // adj(S_w) n / det = S_w^-1 n (S_w symmetric).
    const float b11 = ayy * azz - ayz * ayz, b12 = -(axy * azz - axz * ayz), b13 = axy * ayz - axz * ayy;
    const float b22 = axx * azz - axz * axz, b23 = -(axx * ayz - axz * axy), b33 = axx * ayy - axy * axy;
    // One step of inverse iteration: the inverse stretches the direction of least scatter most, so
    // np turns towards it. The weights depend on the normal and are formed anew in the next step.
    brtl::Vec3f np{(b11 * nv[0] + b12 * nv[1] + b13 * nv[2]) / det, (b12 * nv[0] + b22 * nv[1] + b23 * nv[2]) / det,
                   (b13 * nv[0] + b23 * nv[1] + b33 * nv[2]) / det};
    normalise(np);
    bool conv = true;
    // Absolute values are compared, so a normal that has only changed sign counts as settled.
    for (int k = 0; k < 3; ++k)
      if (!(std::fabs(std::fabs(np[k]) - std::fabs(nv[k])) < eps_math3d)) conv = false;
    nv = np;
    if (conv) {
      d = dot(np, brtl::Vec3f{wx / W, wy / W, wz / W});
      return true;
    }
  }
  return true;  // limit reached: n' kept, d left as it was
}

// Two subtractions suffice for the caller's sums: three terms below 1E8 stay under 3E8, and 1357
// is added only when one of them is below 5E7.
float reduce(float v) {
  if (v >= 1.0E8f) v -= 1.0E8f;
  if (v >= 1.0E8f) v -= 1.0E8f;
  return v;
}

}  // namespace

void get_plane_from_3points(const brtl::Vec3f& p1, const brtl::Vec3f& p2, const brtl::Vec3f& p3, float& a,
                            float& b, float& c, float& d) {
  brtl::Vec3f nv = cross_product_sp(brtl::Vec3f{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]},
                                    brtl::Vec3f{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]});
  normalise(nv);
  a = nv[0];
  b = nv[1];
  c = nv[2];
  // p2 lies in the plane, which fixes d. Points (0,0,2), (1,0,2), (0,1,2) give the normal (0,0,1)
  // and d = -2; exchanging the last two reverses the normal and d.
  d = -(a * p2[0] + b * p2[1] + c * p2[2]);
}

void get_plane_from_points(int n, brtl::MatrixView<const float> points, brtl::MatrixView<const float> sigmas,
                           std::array<float, 4>& plane, std::array<float, 4>* deviations,
                           std::optional<std::string_view> mode, const brtl::Mat3f* metric) {
  init_err_math3d();
  plane = {0, 0, 0, 0};
  if (deviations) *deviations = {0, 0, 0, 0};
  if (n < 3) {
    brtl::set_error(err_math3d, err_math3d_mess, "The number of Points is less than 3!");
    return;
  }
  bool fractional = false;
  if (mode) {
    const std::size_t k = mode->find_first_not_of(' ');
    fractional = k != std::string_view::npos && ((*mode)[k] == 'F' || (*mode)[k] == 'f');
  }
  if (fractional && !metric) {
    brtl::set_error(err_math3d, err_math3d_mess,
                    "You need pass the Metric array to convert Fractional to Orthogonal coordinates!");
    return;
  }
  Pts p0(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const brtl::Vec3f x{points(0, j), points(1, j), points(2, j)};
    const brtl::Vec3f sg{sigmas(0, j), sigmas(1, j), sigmas(2, j)};
    if (fractional) {
      const brtl::Mat3f& m = *metric;
      for (int i = 0; i < 3; ++i) {
        p0[j][i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
        // Sigmas are carried over as a sum of absolute contributions, not in quadrature: a row (2,
        // -1, 0) with sigmas (0.1, 0.2, 0) gives 0.4.
        s[j][i] = std::fabs(m[i][0]) * sg[0] + std::fabs(m[i][1]) * sg[1] + std::fabs(m[i][2]) * sg[2];
      }
    } else {
      p0[j] = x;
      s[j] = sg;
    }
  }
  auto fail = [&]() {
    brtl::set_error(err_math3d, err_math3d_mess, "Error in Get_Plane_From_Points Procedure!");
    plane = {0, 0, 0, 0};
    if (deviations) *deviations = {0, 0, 0, 0};
  };
  Pts p = p0;
  brtl::Vec3f nref{}, nv{};
  float dref = 0.0f, d = 0.0f;
  std::array<float, 4> sums{0, 0, 0, 0};
  float& ga = plane_generator_state[0];
  float& gb = plane_generator_state[1];
  float& gc = plane_generator_state[2];
  for (int pass = 0; pass <= 200; ++pass) {
    if (pass > 0) {
      for (int j = 0; j < n; ++j) {
        float inc = gb < 5.0E7f ? 1357.0f : 0.0f;
        // From the initial state ga becomes about 108363315 - 1E8 = 8363315, below 5E7, so the
        // first x moves by -0.001 sigma. The order of the three updates matters, since each uses
        // the values just made.
        ga = reduce((ga + gb) + gc + inc);
        // Shifts start from p0, not from the last p, so they do not add up over the passes.
        p[j][0] = p0[j][0] + (ga >= 5.0E7f ? 0.001f : -0.001f) * s[j][0];
        inc = gc < 5.0E7f ? 1357.0f : 0.0f;
        gb = reduce((gb + gc) + ga + inc);
        p[j][1] = p0[j][1] + (gb >= 5.0E7f ? 0.001f : -0.001f) * s[j][1];
        inc = ga < 5.0E7f ? 1357.0f : 0.0f;
        gc = reduce((gc + ga) + gb + inc);
        p[j][2] = p0[j][2] + (gc >= 5.0E7f ? 0.001f : -0.001f) * s[j][2];
      }
    }
    if (!fit_pass(p, s, nv, d)) {
      fail();
      return;
    }
    if (pass == 0) {
      nref = nv;
      dref = d;
      continue;
    }
    // (n, d) and (-n, -d) are the same plane: compare with the orientation
    // of the reference.
    if (dot(nv, nref) < 0.0f) {
      for (float& x : nv) x = -x;
      d = -d;
    }
    for (int k = 0; k < 3; ++k) {
      const float diff = std::fabs(nv[k] - nref[k]);
      if (diff > 0.1f * eps_math3d) sums[k] += diff * diff;
    }
    const float dd = std::fabs(d - dref);
    if (dd > 0.1f * eps_math3d) sums[3] += dd * dd;
  }
  plane = {nref[0], nref[1], nref[2], -dref};
  // 70.71068 is 1000 / sqrt(200): the root mean square over 200 passes, scaled up because the
  // shifts were only 0.001 sigma. A difference of 0.0002 in each pass sums to 8E-6 and gives 0.2.
  if (deviations)
    for (int k = 0; k < 4; ++k) (*deviations)[k] = sums[k] > 1.0E-8f ? 70.71068f * std::sqrt(sums[k]) : 0.0f;
}

}  // namespace BRTL_Math_3D
