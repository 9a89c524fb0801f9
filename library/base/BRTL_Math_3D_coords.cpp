/*
 * Converts points between Cartesian, cylindrical and spherical coordinates in single and double
 * precision, and computes mean points, centres of circles and spheres, and polyhedron volumes.
 * Angles are in radians unless the mode asks for degrees. The routines for sets of points first
 * clear the shared error state; on bad input they set it with a message and return zeros, so
 * callers must read it before the next such call. They take points as the columns of a matrix and
 * share the small vector helpers and the Cramer solver.
 */
#include "BRTL_Math_3D_coords.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_Math_General_predicates.h"

namespace BRTL_Math_3D {

namespace {

constexpr double to_rad = 0.017453292519943295;
constexpr double to_deg = 57.29577951308232;
constexpr double pi = 3.141592653589793;

// Only the first letter counts, in either case. An absent or empty mode, or any other text, means
// radians.
bool degrees(AngleMode mode) { return mode && !mode->empty() && ((*mode)[0] == 'D' || (*mode)[0] == 'd'); }

// The product is formed in double and rounded once, which loses less than a product of two floats.
float deg_sp(float x) { return static_cast<float>(static_cast<double>(x) * to_deg); }
float rad_sp(float x) { return static_cast<float>(static_cast<double>(x) * to_rad); }

brtl::Vec3f point(brtl::MatrixView<const float> p, int j) { return {p(0, j), p(1, j), p(2, j)}; }
brtl::Vec3f sub(const brtl::Vec3f& a, const brtl::Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const brtl::Vec3f& a, const brtl::Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float norm(const brtl::Vec3f& a) { return BRTL_Math_General::euclidean_norm(3, a); }

// Cramer's rule for the rows of a; false when |det| <= 1.0E-4.
bool cramer(const brtl::Mat3f& a, const brtl::Vec3f& rhs, brtl::Vec3f& x) {
  // The limit is absolute, so it does not scale with the size of the coordinates. When the system
  // is refused, x is left untouched.
  const float det = determ_a_r(a);
  if (std::fabs(det) <= 1.0E-4f) return false;
  for (int k = 0; k < 3; ++k) {
    // Column k is replaced by the right-hand side in a fresh copy, so each unknown starts from the
    // original matrix.
    brtl::Mat3f ak = a;
    for (int i = 0; i < 3; ++i) ak[i][k] = rhs[i];
    x[k] = determ_a_r(ak) / det;
  }
  return true;
}

}  // namespace

brtl::Vec3d get_cart_from_cylin_dp(double rho, double phi, double z, AngleMode mode) {
  if (degrees(mode)) phi *= to_rad;
  return {rho * std::cos(phi), rho * std::sin(phi), z};
}

brtl::Vec3f get_cart_from_cylin_sp(float rho, float phi, float z, AngleMode mode) {
  if (degrees(mode)) phi = rad_sp(phi);
  return {rho * std::cos(phi), rho * std::sin(phi), z};
}

void get_cylindr_coord_dp(const brtl::Vec3d& xo, double& rho, double& phi, double& z, AngleMode mode) {
  const double eps = eps_math3d;
  rho = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1]);
  z = xo[2];
  // On the z axis the angle is undefined and set to 0. Elsewhere atan2 finds the right quadrant: x
  // = 0, y = 1 gives 90 degrees.
  phi = (std::fabs(xo[0]) > eps || std::fabs(xo[1]) > eps) ? std::atan2(xo[1], xo[0]) : 0.0;
  if (degrees(mode)) phi *= to_deg;
}

void get_cylindr_coord_sp(const brtl::Vec3f& xo, float& rho, float& phi, float& z, AngleMode mode) {
  rho = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1]);
  z = xo[2];
  phi = (std::fabs(xo[0]) > eps_math3d || std::fabs(xo[1]) > eps_math3d) ? std::atan2(xo[1], xo[0]) : 0.0f;
  if (degrees(mode)) phi = deg_sp(phi);
}

brtl::Vec3d get_cart_from_spher_dp(double r, double theta, double phi, AngleMode mode) {
  if (degrees(mode)) {
    theta *= to_rad;
    phi *= to_rad;
  }
  // theta is measured from the z axis and phi in the xy plane from x. With r = 2, theta = 90 and
  // phi = 0 degrees the point is (2, 0, 0) within rounding.
  return {r * std::cos(phi) * std::sin(theta), r * std::sin(phi) * std::sin(theta), r * std::cos(theta)};
}

brtl::Vec3f get_cart_from_spher_sp(float r, float theta, float phi, AngleMode mode) {
  if (degrees(mode)) {
    theta = rad_sp(theta);
    phi = rad_sp(phi);
  }
  return {r * std::cos(phi) * std::sin(theta), r * std::sin(phi) * std::sin(theta), r * std::cos(theta)};
}

void get_spheric_coord_dp(const brtl::Vec3d& xo, double& r, double& theta, double& phi, AngleMode mode) {
  const double eps = eps_math3d;
  r = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1] + xo[2] * xo[2]);
  theta = 0.0;
  phi = 0.0;
  // The origin has no direction, so both angles stay 0 and the division by r is avoided.
  if (r > 0.0) {
    // Rounding can push the ratio just past 1 in size, where acos would return NaN.
    const double q = std::clamp(xo[2] / r, -1.0, 1.0);
    theta = std::acos(q);
    // At the two poles phi has no meaning and stays 0, so that rounding noise in x and y does not
    // produce an arbitrary angle.
    if (!(std::fabs(theta) < eps || std::fabs(theta - pi) < eps)) phi = std::atan2(xo[1], xo[0]);
  }
  if (degrees(mode)) {
    theta *= to_deg;
    phi *= to_deg;
  }
}

void get_spheric_coord_sp(const brtl::Vec3f& xo, float& r, float& theta, float& phi, AngleMode mode) {
  r = std::sqrt(xo[0] * xo[0] + xo[1] * xo[1] + xo[2] * xo[2]);
  theta = 0.0f;
  phi = 0.0f;
  if (r > 0.0f) {
    const float q = std::clamp(xo[2] / r, -1.0f, 1.0f);
    theta = std::acos(q);
    if (!(std::fabs(theta) < eps_math3d || std::fabs(theta - static_cast<float>(pi)) < eps_math3d))
      phi = std::atan2(xo[1], xo[0]);
  }
  if (degrees(mode)) {
    theta = deg_sp(theta);
    phi = deg_sp(phi);
  }
}

void get_baricentre(int n, brtl::MatrixView<const float> points, brtl::Vec3f& centre,
                    std::optional<brtl::MatrixView<const float>> sigmas, brtl::Vec3f* sigma_centre) {
  init_err_math3d();
  if (sigma_centre) *sigma_centre = {0.0f, 0.0f, 0.0f};
  centre = {0.0f, 0.0f, 0.0f};
  if (n < 1) {
    brtl::set_error(err_math3d, err_math3d_mess, "Number of Points for Baricenter calculations was zero or negative!");
    return;
  }
  for (int k = 0; k < 3; ++k) {
    float s = 0.0f;
    for (int j = 0; j < n; ++j) s += points(k, j);
    centre[k] = s / static_cast<float>(n);
  }
  // The result is the plain mean of the absolute sigmas, not a propagated error: 0.01 and 0.03
  // give 0.02. Without input sigmas the output keeps the zeros set above.
  if (sigmas && sigma_centre) {
    for (int k = 0; k < 3; ++k) {
      float s = 0.0f;
      for (int j = 0; j < n; ++j) s += std::fabs((*sigmas)(k, j));
      (*sigma_centre)[k] = s / static_cast<float>(n);
    }
  }
}

void get_centroid_coord(int n, brtl::MatrixView<const float> points, brtl::Vec3f& centre, brtl::Vec3f& baricentre) {
  init_err_math3d();
  centre = {0.0f, 0.0f, 0.0f};
  baricentre = {0.0f, 0.0f, 0.0f};
  if (n < 3) {
    brtl::set_error(err_math3d, err_math3d_mess, "Centroid calculation needs 3 vertives as minimum");
    return;
  }
  // Three points give the centre of the circle through them. For (0,0,0), (2,0,0) and (0,2,0) the
  // centre is (1, 1, 0), while the baricentre is (2/3, 2/3, 0).
  if (n == 3) {
    const brtl::Vec3f p1 = point(points, 0), p2 = point(points, 1), p3 = point(points, 2);
    const brtl::Vec3f d21 = sub(p2, p1), d31 = sub(p3, p1);
    brtl::Vec3f nv = cross_product_sp(d21, d31);
    const float nn = norm(nv);
    // The cross product vanishes when the points lie on one line or coincide, and then neither a
    // plane nor a circle is defined.
    if (nn <= 1.0E-4f) {
      brtl::set_error(err_math3d, err_math3d_mess, "Imposible to define a Plane with the three given points ");
      return;
    }
    for (float& x : nv) x /= nn;
    const float l21 = norm(d21), l31 = norm(d31);
    if (l21 <= 1.0E-4f || l31 <= 1.0E-4f) {
      brtl::set_error(err_math3d, err_math3d_mess, "Check your points! Seems that two of them are equal");
      return;
    }
    brtl::Vec3f u1 = d21, u2 = d31;
    for (int k = 0; k < 3; ++k) {
      u1[k] /= l21;
      u2[k] /= l31;
    }
    brtl::Vec3f m12, m13;
    for (int k = 0; k < 3; ++k) {
      m12[k] = (p1[k] + p2[k]) / 2.0f;
      m13[k] = (p1[k] + p3[k]) / 2.0f;
    }
    // The three equations are the plane of the points and the perpendicular bisector planes of
    // edges 1-2 and 1-3. With unit rows the determinant is the sine of the angle at the first
    // point.
    const brtl::Mat3f a{nv, u1, u2};
    brtl::Vec3f c;
    if (!cramer(a, {dot(nv, p2), dot(u1, m12), dot(u2, m13)}, c)) {
      brtl::set_error(err_math3d, err_math3d_mess, "Determinant is singular to calculate Centroid point");
      return;
    }
    centre = c;
    for (int k = 0; k < 3; ++k) baricentre[k] = (p1[k] + p2[k] + p3[k]) / 3.0f;
    return;
  }
  brtl::Vec3f s{}, r2s{};
  brtl::Mat3f ss{};
  float sr2 = 0.0f;
  for (int j = 0; j < n; ++j) {
    const brtl::Vec3f p = point(points, j);
    const float r2 = dot(p, p);
    sr2 += r2;
    for (int a = 0; a < 3; ++a) {
      s[a] += p[a];
      r2s[a] += p[a] * r2;
      for (int b = 0; b < 3; ++b) ss[a][b] += p[a] * p[b];
    }
  }
  const float K = static_cast<float>(n);
  brtl::Mat3f sm;
  brtl::Vec3f g;
  for (int a = 0; a < 3; ++a) {
    // For four or more points this is a least-squares sphere. Writing |p|^2 = 2 c.p + const and
    // removing the means leaves the linear system sm * c = g. Coplanar points make sm singular, so
    // they end in the error branch with both outputs zero.
    for (int b = 0; b < 3; ++b) sm[a][b] = ss[a][b] - s[a] * s[b] / K;
    g[a] = 0.5f * (r2s[a] - s[a] * sr2 / K);
  }
  brtl::Vec3f c;
  if (!cramer(sm, g, c)) {
    brtl::set_error(err_math3d, err_math3d_mess, "Determinant is singular to calculate Centroid point");
    return;
  }
  centre = c;
  for (int k = 0; k < 3; ++k) baricentre[k] = s[k] / K;
}

float polyhedron_volume(int n, brtl::MatrixView<const float> vertices, const brtl::Vec3f& inner) {
  init_err_math3d();
  if (n <= 3) {
    brtl::set_error(err_math3d, err_math3d_mess, "The number of vertices for polyhedron volume is less than 4");
    return 0.0f;
  }
  std::vector<brtl::Vec3f> v(static_cast<std::size_t>(n));
  // With inner moved to the origin, h below is the signed distance from inner to the plane of a
  // triangle.
  for (int j = 0; j < n; ++j) v[static_cast<std::size_t>(j)] = sub(point(vertices, j), inner);
  float volume = 0.0f;
  for (int i = 0; i < n - 2; ++i)
    for (int j = i + 1; j < n - 1; ++j)
      for (int k = j + 1; k < n; ++k) {
        const brtl::Vec3f& vi = v[static_cast<std::size_t>(i)];
        const brtl::Vec3f nv = cross_product_sp(sub(v[static_cast<std::size_t>(j)], vi), sub(v[static_cast<std::size_t>(k)], vi));
        const float nn = norm(nv);
        const float area = nn / 2.0f;
        const float h = dot(vi, nv) / nn;
        // The negated test also catches NaN, which arises when three vertices lie on one line and
        // nn is 0. A plane through inner would add no volume and is skipped too.
        if (!(std::fabs(h) >= 1.0E-5f)) continue;
        float divisor = 3.0f;
        bool face = true;
        for (int m = 0; m < n && face; ++m) {
          if (m == i || m == j || m == k) continue;
          // r is positive when vertex m lies on the same side of the plane as inner, and negative
          // when it lies beyond. One vertex beyond means that the triangle is not on the hull.
          const float r = (dot(sub(vi, v[static_cast<std::size_t>(m)]), nv) / nn) * h;
          if (r < -0.001f) face = false;
          else if (std::fabs(r) < 0.001f) divisor = 6.0f;
        }
        // Each hull triangle adds the pyramid from inner, area * |h| / 3. The four triangles of a
        // four-cornered face cover it twice, hence the 6. For a cube of edge 2 seen from its
        // centre, one face gives 4 * 2 * 1 / 6 = 4/3, and six faces give 8.
        if (face) volume += area * std::fabs(h) / divisor;
      }
  return volume;
}

}  // namespace BRTL_Math_3D
