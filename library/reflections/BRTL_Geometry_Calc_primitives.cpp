// Geometry primitives, rotations and Euler angles, torsion and angle
// standard deviations, point-list storage.
#include <algorithm>
#include <cmath>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_metric.h"

namespace BRTL_Geometry_Calc {

using BRTL_Math_General::acosd_sp;
using BRTL_Math_3D::cross_product_sp;

namespace {
constexpr double kDeg = 57.29577951308232;
constexpr double kRad = 0.017453292519943295;

float dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float norm(const Vec3f& a) { return std::sqrt(dot(a, a)); }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f mat_vec(const Mat3f& m, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}
// A missing flag, or a letter other than D or d, means the angle is already in radians and passes
// through unchanged. The product is formed in double and rounded once to float.
float to_radians(float angle, std::optional<char> flag) {
  if (flag && (*flag == 'D' || *flag == 'd')) return static_cast<float>(static_cast<double>(angle) * kRad);
  return angle;
}
bool degrees(std::optional<char> flag) { return flag && (*flag == 'D' || *flag == 'd'); }
}  // namespace

void init_err_geom() { brtl::clear_error(err_geom, err_geom_mess); }

float Dihedral_Angle_Bonds(const Vec3f& b1, const Vec3f& b2, const Vec3f& b3) {
  const Vec3f n1 = cross_product_sp(b1, b2), n2 = cross_product_sp(b2, b3);
  const Vec3f m = cross_product_sp(n1, n2);
  const float l1 = norm(n1), l2 = norm(n2);
  // The length of a normal is |b1||b2|sin of the angle between the bonds, so it vanishes for
  // collinear or null bonds. The plane is then undefined, and the return of 0 comes before the
  // division by l1 and l2.
  if (l1 < 1.0e-5f || l2 < 1.0e-5f) return 0.0f;
  const float phi = acosd_sp(dot(n1, n2) / l1 / l2);
  return dot(m, b2) >= 0.0f ? -phi : phi;
}

float Dihedral_Angle(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4) {
  return Dihedral_Angle_Bonds(sub(p2, p1), sub(p3, p2), sub(p4, p3));
}

namespace {
// Shared body for float and int components. It builds u.u, v.v and u.v, through the metric tensor
// g when one is given and as plain Cartesian sums when g is empty, then takes the arc cosine of c
// / (|u||v|).
template <class T>
float angle_between(std::span<const T> u, std::span<const T> v, brtl::MatrixView<const float> g) {
  // Spans of unequal length are compared over the shorter one, and the metric branch also stops at
  // the smaller dimension of g, so no index runs past its storage.
  const std::size_t n = std::min(u.size(), v.size());
  auto uf = [&](std::size_t i) { return static_cast<float>(u[i]); };
  auto vf = [&](std::size_t i) { return static_cast<float>(v[i]); };
  float a = 0, b = 0, c = 0;
  if (g.empty()) {
    for (std::size_t i = 0; i < n; ++i) {
      a += uf(i) * uf(i);
      b += vf(i) * vf(i);
      c += uf(i) * vf(i);
    }
  } else {
    const std::size_t m = std::min<std::size_t>(n, static_cast<std::size_t>(std::min(g.rows(), g.cols())));
    for (std::size_t i = 0; i < m; ++i) {
      // gu and gv are row i of g times u and v, so a, b and c become u'Gu, v'Gv and u'Gv. With G =
      // diag(4, 9, 16) the vector (1, 0, 0) has a = 4, that is, a length of 2.
      float gu = 0, gv = 0;
      for (std::size_t j = 0; j < m; ++j) {
        gu += g(static_cast<int>(i), static_cast<int>(j)) * uf(j);
        gv += g(static_cast<int>(i), static_cast<int>(j)) * vf(j);
      }
      a += uf(i) * gu;
      b += vf(i) * gv;
      c += uf(i) * gv;
    }
  }
  // Written as a negated comparison so that a NaN is caught together with zero and negative sums;
  // the square roots below need positive values.
  if (!(a > 0) || !(b > 0)) return 0.0f;
  const float sa = std::sqrt(a), sb = std::sqrt(b);
  if (sa < 1.0e-5f || sb < 1.0e-5f) return 0.0f;
  return acosd_sp(c / sa / sb);
}
}  // namespace

float Angle_Between_Vectors(std::span<const float> u, std::span<const float> v, brtl::MatrixView<const float> g) {
  return angle_between<float>(u, v, g);
}
float Angle_Between_Vectors_Int(std::span<const int> u, std::span<const int> v, brtl::MatrixView<const float> g) {
  return angle_between<int>(u, v, g);
}

// The two positions are fractional; their difference is taken first and then carried to Cartesian
// axes by Cr_Orth_cel, so the length is in the unit of that matrix.
float Distance_In_Cell(const Vec3f& x0, const Vec3f& x1, const CRYSTAL_CELL_TYPE& cell) {
  return norm(mat_vec(cell.Cr_Orth_cel, sub(x1, x0)));
}

// Same path as Distance_In_Cell with the sums carried in double; the matrix elements are still the
// single-precision ones of the cell.
double Distance_In_Cell_Dp(const Vec3d& x0, const Vec3d& x1, const CRYSTAL_CELL_TYPE& cell) {
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    double r = 0;
    for (int j = 0; j < 3; ++j) r += static_cast<double>(cell.Cr_Orth_cel[i][j]) * (x1[j] - x0[j]);
    s += r * r;
  }
  return std::sqrt(s);
}

float Distance_Coord_Kind(const Vec3f& p1, const Vec3f& p2, std::optional<char> kind) {
  // With no kind given, the points are taken as Cartesian. A letter other than C or S, in either
  // case, reaches the final return and yields 0 without setting an error.
  if (!kind || *kind == 'C' || *kind == 'c') return norm(sub(p2, p1));
  if (*kind == 'S' || *kind == 's') {
    // A spherical point is (radius, polar angle from the third axis, azimuth). Both points are
    // made Cartesian before subtracting because differences of angles are not lengths: two points
    // of radius 1 on the equator, a quarter turn apart in azimuth, are sqrt(2) apart.
    auto cart = [](const Vec3f& p) {
      using BRTL_Math_General::cosd_sp;
      using BRTL_Math_General::sind_sp;
      return Vec3f{p[0] * sind_sp(p[1]) * cosd_sp(p[2]), p[0] * sind_sp(p[1]) * sind_sp(p[2]), p[0] * cosd_sp(p[1])};
    };
    return norm(sub(cart(p2), cart(p1)));
  }
  return 0.0f;
}

// Acts on column vectors, counterclockwise for a positive angle: at 90 degrees the second column
// is (0, 0, 1), so y goes to z. The Y and Z versions follow the same sense, z to x and x to y.
Mat3f Rotation_Matrix_X(float angle, std::optional<char> flag) {
  const float a = to_radians(angle, flag), s = std::sin(a), c = std::cos(a);
  return Mat3f{Vec3f{1, 0, 0}, Vec3f{0, c, -s}, Vec3f{0, s, c}};
}
Mat3f Rotation_Matrix_Y(float angle, std::optional<char> flag) {
  const float a = to_radians(angle, flag), s = std::sin(a), c = std::cos(a);
  return Mat3f{Vec3f{c, 0, s}, Vec3f{0, 1, 0}, Vec3f{-s, 0, c}};
}
Mat3f Rotation_Matrix_Z(float angle, std::optional<char> flag) {
  const float a = to_radians(angle, flag), s = std::sin(a), c = std::cos(a);
  return Mat3f{Vec3f{c, -s, 0}, Vec3f{s, c, 0}, Vec3f{0, 0, 1}};
}
// This is the product Rz(a) Ry(b) Rz(c) written out, so c acts first on a column vector. The third
// column (ca sb, sa sb, cb) and the third row (-sb cc, sb sc, cb) are what Get_PhiTheChi reads to
// recover the angles.
Mat3f Euler_Rotation_Matrix(float a, float b, float c, std::optional<char> flag) {
  const float ar = to_radians(a, flag), br = to_radians(b, flag), cr = to_radians(c, flag);
  const float sa = std::sin(ar), ca = std::cos(ar), sb = std::sin(br), cb = std::cos(br), sc = std::sin(cr),
              cc = std::cos(cr);
  return Mat3f{Vec3f{ca * cb * cc - sa * sc, -ca * cb * sc - sa * cc, ca * sb},
               Vec3f{sa * cb * cc + ca * sc, ca * cc - sa * cb * sc, sa * sb}, Vec3f{-sb * cc, sb * sc, cb}};
}

float Angle_Mod(float x) {
  constexpr double pi = 3.141592653589793, twopi = 6.283185307179586, sixpi = 18.84955592153876;
  // Three whole turns are added first because fmod keeps the sign of its argument; inputs down to
  // -6 pi thus give a remainder in [0, 2 pi). The next step folds it into (-pi, pi]: 4.0 leaves
  // the remainder 4.0 and returns about -2.283.
  double y = std::fmod(static_cast<double>(x) + sixpi, twopi);
  if (y > pi) y -= twopi;
  return static_cast<float>(y);
}
std::vector<float> Angle_Mod_Vector(std::span<const float> x) {
  std::vector<float> r(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) r[i] = Angle_Mod(x[i]);
  return r;
}
float Lattice_Mod(float x) {
  // The shift by 10 makes the truncation act as a floor for x down to -10, which puts the result
  // in [0, 1): -0.25 becomes 9.75 and returns 0.75. It also rounds the fraction to the float
  // spacing near 10, about 1e-6.
  const float y = x + 10.0f;
  return y - std::trunc(y);
}
std::vector<float> Lattice_Mod_Vector(std::span<const float> x) {
  std::vector<float> r(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) r[i] = Lattice_Mod(x[i]);
  return r;
}

void Allocate_Point_List(int n, POINT_LIST_TYPE& pl, int& status) {
  // A size below 1 gives status 1 and leaves the list exactly as it was, contents included.
  if (n < 1) {
    status = 1;
    return;
  }
  status = 0;
  try {
    // Only an empty array is sized to n. One that already has elements keeps its size, so a list
    // must go through Deallocate_Point_List before it can take a different n.
    if (pl.Point_Name.empty()) pl.Point_Name.resize(static_cast<std::size_t>(n));
    if (pl.Point_Tag.empty()) pl.Point_Tag.resize(static_cast<std::size_t>(n));
    if (pl.Point_Pos.empty()) pl.Point_Pos.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    status = -1;
  }
  // Reached after a failed allocation too (status -1), when some arrays may still be empty; the
  // loops run over the actual sizes, so that case needs no special treatment.
  pl.Num_Points = 0;
  for (auto& s : pl.Point_Name) s.clear();
  std::fill(pl.Point_Tag.begin(), pl.Point_Tag.end(), 0);
  std::fill(pl.Point_Pos.begin(), pl.Point_Pos.end(), Vec3f{});
}

void Deallocate_Point_List(POINT_LIST_TYPE& pl) {
  // Emptying the three arrays is what lets Allocate_Point_List size them again. Num_Points keeps
  // its value until that call resets it.
  pl.Point_Name = {};
  pl.Point_Tag = {};
  pl.Point_Pos = {};
}

// ---- rotations ----------------------------------------------------------------

void Get_Angle_Axis_From_Rotation(const Mat3f& r, Vec3f& axis, float& angle) {
  // The trace of a rotation is 1 + 2 cos(angle). Rounding can push the result slightly outside
  // [-1, 1], hence the clamp before the arc cosine.
  float c = (r[0][0] - 1.0f + r[1][1] + r[2][2]) * 0.5f;
  c = std::clamp(c, -1.0f, 1.0f);
  angle = acosd_sp(c);
  // At 180 degrees the matrix is symmetric and the differences used in the other branch vanish.
  // The diagonal still holds the axis, since r[i][i] = 2 u[i]^2 - 1 for a unit axis u, so
  // sqrt(r[i][i] + 1) is sqrt(2)|u[i]|.
  if (std::abs(std::abs(angle) - 180.0f) < 0.001f) {
    const float s12 = r[0][1] < 0 ? -1.0f : 1.0f, s13 = r[0][2] < 0 ? -1.0f : 1.0f;
    axis = {std::sqrt(std::max(0.0f, r[0][0] + 1.0f)), s12 * std::sqrt(std::max(0.0f, r[1][1] + 1.0f)),
            s13 * std::sqrt(std::max(0.0f, r[2][2] + 1.0f))};
  } else {
    // The length of this vector is 2 sin(angle), so it is not normalised, and it is null for the
    // identity.
    axis = {r[1][2] - r[2][1], r[2][0] - r[0][2], r[0][1] - r[1][0]};
  }
}

namespace {
// Adds up the absolute deviations of the nine elements of M'M from the identity and compares the
// total with one tolerance. The determinant is not looked at, so a reflection passes as well as a
// rotation.
bool orthogonal(const Mat3f& m) {
  float s = 0;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) {
      float g = 0;
      for (int i = 0; i < 3; ++i) g += m[i][j] * m[i][k];
      s += std::abs(g - (j == k ? 1.0f : 0.0f));
    }
  return s <= 5.0e-5f;
}
float to_deg_sp(float a) { return static_cast<float>(static_cast<double>(a) * kDeg); }
}  // namespace

void Get_PhiTheChi(const Mat3f& m, float& phi, float& theta, float& chi, std::optional<char> flag) {
  // A refused matrix leaves phi, theta and chi as the caller had them. The error state is not
  // cleared here, so a caller that tests it should run init_err_geom beforehand.
  if (!orthogonal(m)) {
    brtl::set_error(err_geom, err_geom_mess, " Error in Get_PhiTheChi ... the input matrix is not orthogonal! ");
    return;
  }
  if (std::abs(m[2][2] - 1.0f) < 1.0e-5f) {
    theta = 0;
    phi = 0;
    chi = std::acos(std::clamp(m[0][0], -1.0f, 1.0f));
  } else if (std::abs(1.0f + m[2][2]) < 1.0e-5f) {
    theta = 3.1415927f;
    phi = 0;
    chi = std::acos(std::clamp(-m[0][0], -1.0f, 1.0f));
  } else {
    // Away from the poles sin(theta) is positive and cancels inside both atan2 calls. For
    // Euler_Rotation_Matrix(30, 60, 45, 'D'), m[0][2] = 0.75 and m[1][2] = 0.433, which gives phi
    // = 30; theta = 60 and chi = 45 come back likewise.
    theta = std::acos(std::clamp(m[2][2], -1.0f, 1.0f));
    phi = std::atan2(m[1][2], m[0][2]);
    chi = std::atan2(m[2][1], -m[2][0]);
  }
  if (degrees(flag)) {
    phi = to_deg_sp(phi);
    theta = to_deg_sp(theta);
    chi = to_deg_sp(chi);
  }
}

void Get_OmegaChiPhi(const Mat3f& m, float& omega, float& chi, float& phi, std::optional<char> flag) {
  if (!orthogonal(m)) {
    brtl::set_error(err_geom, err_geom_mess, " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal! ");
    return;
  }
  // With chi = 0 the two remaining rotations share one axis and only the sum omega + phi is fixed
  // by the matrix. Omega is set to 0 and phi carries the whole turn.
  if (std::abs(m[2][2] - 1.0f) < 1.0e-5f) {
    omega = 0;
    chi = 0;
    phi = std::atan2(m[0][1], m[0][0]);
  } else if (std::abs(1.0f + m[2][2]) < 1.0e-5f) {
    omega = 0;
    chi = 3.1415927f;
    phi = std::atan2(-m[0][1], m[0][0]);
  } else {
    // In this general branch the matrix is read as Rz(-omega) Ry(chi) Rz(-phi), so omega and phi
    // have the opposite sign to the phi and chi that Get_PhiTheChi finds for the same matrix.
    omega = std::atan2(-m[1][2], m[0][2]);
    phi = std::atan2(-m[2][1], -m[2][0]);
    // The square root is sin(chi), taken non-negative, which puts chi between 0 and pi. Using both
    // sine and cosine keeps precision near the ends, where an arc cosine loses digits.
    chi = std::atan2(std::sqrt(m[2][0] * m[2][0] + m[2][1] * m[2][1]), m[2][2]);
  }
  if (degrees(flag)) {
    omega = to_deg_sp(omega);
    chi = to_deg_sp(chi);
    phi = to_deg_sp(phi);
  }
}

void Get_Frame_Euler_Angles(const Vec3f& p1, const Vec3f& p2, const Vec3f& p0, const Mat3f& m, float& phi,
                            float& theta, float& chi, Mat3f* frame, std::optional<char> flag) {
  // A null vector stays null (no division by zero): the frame is then not a
  // rotation and the Euler-angle routine refuses it with its message.
  auto unit = [](Vec3f v) {
    const float l = norm(v);
    if (l > 0) {
      for (auto& x : v) x /= l;
    }
    return v;
  };
  // The differences are multiplied by m before normalising, because lengths and right angles hold
  // only on Cartesian axes. e1 points from p0 to p1 and e3 is normal to the plane of the three
  // points.
  const Vec3f e1 = unit(mat_vec(m, sub(p1, p0)));
  const Vec3f v = unit(mat_vec(m, sub(p2, p0)));
  const Vec3f e3 = unit(cross_product_sp(e1, v));
  // e3 and e1 are perpendicular unit vectors, so their product needs no normalising.
  const Vec3f e2 = cross_product_sp(e3, e1);
  Mat3f f{};
  for (int i = 0; i < 3; ++i) {
    // The columns are e2, e3, e1, a right-handed order because e2 x e3 = e1. With e1 as the third
    // column, phi and theta are the azimuth and polar angle of the direction p0 to p1.
    f[i][0] = e2[i];
    f[i][1] = e3[i];
    f[i][2] = e1[i];
  }
  // Handed out before the angles are derived, so the caller receives the frame even when
  // Get_PhiTheChi refuses it.
  if (frame) *frame = f;
  Get_PhiTheChi(f, phi, theta, chi, flag);
}

void Rotation_Between_Vectors(const Vec3f& u, const Vec3f& v, Mat3f& r, Vec3f* axis, float* angle) {
  if (angle) *angle = 0;
  if (axis) *axis = {0, 0, 0};
  auto imax = [](const Vec3f& a) {
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::abs(a[i]) > std::abs(a[k])) k = i;
    return k;
  };
  // Parallel vectors have their largest component at the same index, so different indices settle
  // the question at once. Dividing by that component also gives the most stable ratio: u = (2, 4,
  // 0) and v = (1, 2, 0) share index 1, f = 2, and u - f v is null.
  const int iu = imax(u), iv = imax(v);
  bool parallel = false;
  if (iu == iv) {
    if (std::abs(v[iv]) <= 1.0e-5f) {
      parallel = true;
    } else {
      const float f = u[iu] / v[iv];
      parallel = true;
      for (int m = 0; m < 3; ++m)
        if (std::abs(u[m] - f * v[m]) > 1.0e-5f) parallel = false;
    }
  }
  const Mat3f id{Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
  if (parallel) {
    r = id;
    // Opposite vectors turn the identity into the inversion, which still carries u onto the
    // direction of v but has determinant -1. Axis and angle stay at the zeros set on entry.
    if (u[iu] * v[iv] < 0)
      for (auto& row : r)
        for (auto& x : row) x = -x;
    return;
  }
  const Vec3f w = cross_product_sp(u, v);
  const float lu = norm(u), lv = norm(v);
  // A null vector that is not "parallel" has no direction: no rotation.
  if (lu <= 0 || lv <= 0) {
    r = id;
    return;
  }
  const float ang = acosd_sp(dot(u, v) / lu / lv);
  r = BRTL_Crystal_Metrics::rot_matrix(w, ang);
  // The axis is the plain product u x v, with length |u||v|sin(angle), not a unit vector.
  if (axis) *axis = w;
  if (angle) *angle = ang;
}

// The angles are in degrees, with no flag to change that, and the matrix is Rx Ry Rz of the three
// in turn. This is not the z-y-z order of Euler_Rotation_Matrix, so Get_PhiTheChi does not in
// general return the same three angles.
Mat3f Matrix_From_PhiTheChi(const Vec3f& angles) {
  const float a1 = static_cast<float>(angles[0] * kRad), a2 = static_cast<float>(angles[1] * kRad),
              a3 = static_cast<float>(angles[2] * kRad);
  const float s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2), s3 = std::sin(a3),
              c3 = std::cos(a3);
  return Mat3f{Vec3f{c2 * c3, -c2 * s3, s2}, Vec3f{c1 * s3 + s1 * s2 * c3, c1 * c3 - s1 * s2 * s3, -s1 * c2},
               Vec3f{s1 * s3 - c1 * s2 * c3, s1 * c3 + c1 * s2 * s3, c1 * c2}};
}

// ---- standard deviations --------------------------------------------------------

void Distance_With_Sigma(const CRYSTAL_CELL_TYPE& cell, const std::array<Mat3f, 6>& deriv, const Vec3f& x0,
                         const Vec3f& x1, const Vec3f& s0, const Vec3f& s1, float& dis, float& s) {
  // First-order propagation on d = |M dx|: each derivative is r.(change of r)/d. The squares are
  // summed without the 1/d, which is applied once at the end. Coordinates and cell parameters
  // count as independent, with no covariance terms.
  const Vec3f dx = sub(x1, x0);
  const Vec3f r = mat_vec(cell.Cr_Orth_cel, dx);
  dis = norm(r);
  if (!(dis > 0)) {  // coincident points: no direction, no deviation
    s = 0;
    return;
  }
  double sum = 0;
  for (int j = 0; j < 3; ++j) {
    // h is M'r, the derivative of d with respect to dx[j] times d. For a cubic cell of edge 10, dx
    // = (0.1, 0, 0) and both x deviations 0.001: h = 10, the sum is 2e-4 and s is about 0.014.
    float h = 0;
    for (int i = 0; i < 3; ++i) h += cell.Cr_Orth_cel[i][j] * r[i];
    const float a = h * s1[j], b = h * s0[j];
    sum += static_cast<double>(a * a + b * b);
  }
  for (int k = 0; k < 6; ++k) {
    const float g = dot(r, mat_vec(deriv[k], dx));
    // The first three matrices belong to the cell lengths and the last three to the angles. Angle
    // deviations are stored in degrees and converted, so those derivatives must be per radian.
    double sg = k < 3 ? static_cast<double>(g * cell.Cell_Std[k]) : g * cell.Ang_Std[k - 3] * kRad;
    sum += sg * sg;
  }
  s = static_cast<float>(std::sqrt(sum) / dis);
}

// Sides a and b enclose the angle and c is opposite. Both a and b must be non-zero, which
// Angle_With_Sigma checks before calling.
float angle_sigma_from_sides(float a, float sa, float b, float sb, float c, float sc, float angle_deg) {
  // cos(theta) = (a^2 + b^2 - c^2) / (2ab); first-order propagation with the
  // three sides taken as independent gives the deviation of the cosine, and
  // that of the angle is it over |sin(theta)|.  Near 0 and 180 degrees the
  // first order fails (the cosine is flat there): the angle then cannot move
  // further than the step that changes its cosine by that deviation,
  // sqrt(2 sigma(cos)), which bounds the value.
  const double th = angle_deg * kRad, ct = std::cos(th), st = std::abs(std::sin(th));
  // These are the partial derivatives of the cosine times the side deviations; the minus sign of
  // the one for c is dropped because it is squared. With a = b = 1, 90 degrees, sa = sb = 0.01 and
  // sc = 0, scos is 0.0141 and the result about 0.81 degrees.
  const double da = (1.0 / b - ct / a) * sa, db = (1.0 / a - ct / b) * sb, dc = (c / (static_cast<double>(a) * b)) * sc;
  const double scos = std::sqrt(da * da + db * db + dc * dc);
  const double bound = std::sqrt(2.0 * scos);
  const double s = st > 0 ? std::min(scos / st, bound) : bound;
  return static_cast<float>(s * kDeg);
}

void Angle_With_Sigma(const CRYSTAL_CELL_TYPE& cell, const std::array<Mat3f, 6>& deriv, const Vec3f& xa,
                      const Vec3f& xb, const Vec3f& xc, const Vec3f& sa, const Vec3f& sb, const Vec3f& sc,
                      float& ang, float& s) {
  ang = 0;
  s = 0;
  // Clearing the error state here means that an error found afterwards belongs to this call; ang
  // and s are then 0.
  init_err_geom();
  float dab, eab, dcb, ecb, dac, eac;
  Distance_With_Sigma(cell, deriv, xa, xb, sa, sb, dab, eab);
  Distance_With_Sigma(cell, deriv, xc, xb, sc, sb, dcb, ecb);
  Distance_With_Sigma(cell, deriv, xa, xc, sa, sc, dac, eac);
  if (dab <= 1.0e-4f || dcb <= 1.0e-4f || dac <= 1.0e-4f) {
    brtl::set_error(err_geom, err_geom_mess, "Some of the distances between atoms are zero! ");
    return;
  }
  // Cosine law for the angle at xb, written with ratios of the sides. Sides 3 and 4 facing 5 give
  // 0.75 + 1.3333 - 2.0833 = 0, hence 90 degrees.
  ang = acosd_sp((dab / dcb + dcb / dab - dac * dac / dab / dcb) * 0.5f);
  s = angle_sigma_from_sides(dab, eab, dcb, ecb, dac, eac, ang);
}

void Torsion_With_Sigma(const CRYSTAL_CELL_TYPE& cell, const Vec3f& x0, const Vec3f& x1, const Vec3f& x2,
                        const Vec3f& x3, const Vec3f& s0, const Vec3f& s1, const Vec3f& s2, const Vec3f& s3,
                        float& tor, float& stor) {
  init_err_geom();
  tor = 0;
  stor = 0;
  const Mat3f& c = cell.Cr_Orth_cel;
  const Vec3f c0 = mat_vec(c, x0), c1 = mat_vec(c, x1), c2 = mat_vec(c, x2), c3 = mat_vec(c, x3);
  // Carries fractional deviations to Cartesian axes with absolute matrix elements, adding them
  // linearly. Contributions cannot cancel in an oblique cell, so the result is an upper estimate
  // rather than a root of squares.
  auto csig = [&](const Vec3f& s) {
    Vec3f r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i] += std::abs(c[i][j]) * s[j];
    return r;
  };
  // u2 runs backwards, from atom 2 to atom 1, so that p and q below are directly the cosines of
  // the bond angles at atoms 1 and 2.
  const Vec3f u1 = sub(c1, c0), u2 = sub(c1, c2), u3 = sub(c3, c2);
  const float r1 = norm(u1), r2 = norm(u2), r3 = norm(u3);
  if (r1 <= 1.0e-4f || r2 <= 1.0e-4f || r3 <= 1.0e-4f) {
    brtl::set_error(err_geom, err_geom_mess, "Some of the distances between atoms are zero! ");
    return;
  }
  Vec3f e1 = u1, e2 = u2, e3 = u3;
  for (int i = 0; i < 3; ++i) {
    e1[i] /= r1;
    e2[i] /= r2;
    e3[i] /= r3;
  }
  const float p = dot(e1, e2), q = dot(e2, e3);
  // A bond angle within about 0.8 degrees of 0 or 180 leaves the torsion undefined, and the sines
  // sp and sq that divide everything below would approach zero.
  if (std::abs(p) > 0.9999f || std::abs(q) > 0.9999f) {
    brtl::set_error(err_geom, err_geom_mess, "Problem in Torsion and Sigma routine!. Please check!");
    return;
  }
  const float sp = std::sqrt(1.0f - p * p), sq = std::sqrt(1.0f - q * q);
  const Vec3f n1 = cross_product_sp(e2, e1), n2 = cross_product_sp(e3, e2);
  // The normals have lengths sp and sq, so dividing by the product yields the true cosine and
  // sine. Having both lets atan2 give the torsion with its sign over the full turn.
  const float ct = dot(n1, n2) / (sp * sq), st = dot(e3, n1) / (sp * sq);
  const float tau = static_cast<float>(std::atan2(st, ct) * kDeg);
  // Replaces the three Cartesian deviations of an atom by their root mean square, since the
  // variance formula takes one isotropic value per atom.
  auto iso = [](const Vec3f& s) { return std::sqrt(dot(s, s) * 0.33333334f); };
  const float g0 = iso(csig(s0)), g1 = iso(csig(s1)), g2 = iso(csig(s2)), g3 = iso(csig(s3));
  const float a1 = (r2 - r1 * p) / (r1 * sp), a3 = (r2 - r3 * q) / (r3 * sq), pp = p / sp, qq = q / sq;
  const float cta = std::cos(std::atan2(st, ct));
  // An end atom contributes its deviation over its distance from the central bond: 0.01 at 1.5 and
  // a right angle gives 0.0067 rad, about 0.38 degrees. The two inner atoms move both planes,
  // hence the brackets with the cosine of the torsion.
  const float t0 = g0 / (r1 * sp), t1 = g1 / r2, t2 = g2 / r2, t3 = g3 / (r3 * sq);
  const float var = t0 * t0 + t1 * t1 * (qq * qq - 2.0f * qq * a1 * cta + a1 * a1) +
                    t2 * t2 * (pp * pp - 2.0f * pp * a3 * cta + a3 * a3) + t3 * t3;
  if (var < 0) {
    brtl::set_error(err_geom, err_geom_mess, "Problem in Torsion and Sigma routine!. Please check!");
    return;
  }
  stor = static_cast<float>(std::sqrt(var) * kDeg);
  // Assigned last, so each refused case above returns with both tor and stor at 0.
  tor = tau;
}

}  // namespace BRTL_Geometry_Calc
