/*
 * Builds the rotations of the diffractometer circles, carries scattering vectors between the
 * frames they define, and derives UB matrices and the cell behind them. A vector z1 fixed to the
 * phi axis becomes z2 after phi, z3 after chi and z4, in the laboratory, after omega; the reverse
 * routines apply the transposed matrices in the opposite order. The UB routines place two
 * reflections in the plane z = 0 of the phi-axis frame and match them to their Cartesian crystal
 * vectors through orthonormal frames. Angles are in degrees, and reciprocal lengths are 1/d
 * without a factor 2 pi.
 */
#include <cmath>

#include "BRTL_Geometry_SXTAL.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_format.h"

namespace BRTL_Geometry_SXTAL {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Math_General::acosd_dp;
using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::asind_sp;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;

void init_err_geom() { brtl::clear_error(Geometry_Error, Geometry_Error_Message); }

// fmod keeps the sign and leaves a value strictly between -360 and 360, so one shift is enough:
// 190 becomes -170. Both 180 and -180 are kept, so 540 gives 180 and -540 gives -180.
float Normalize_Angle_180(float angle) {
  float a = std::fmod(angle, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

void Normalize_Vector(Vec3f& v, int& ierr) {
  const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // Written as a negation so that a NaN component is refused along with the zero vector; v is then
  // left unchanged.
  if (!(s > 0.0f)) {
    ierr = -1;
    return;
  }
  const float n = std::sqrt(s);
  for (float& c : v) c /= n;
  ierr = 0;
}

// Rotation about z, used for omega as well as phi. A positive angle turns x toward -y: at 90, (1,
// 0, 0) becomes (0, -1, 0).
void Phi_Matrix(float phi, Mat3f& m) {
  const float c = cosd_sp(phi), s = sind_sp(phi);
  m = {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// Rotation about y: at 90, (0, 0, 1) becomes (1, 0, 0). Like the other two matrices it is
// orthogonal, so its transpose serves as its inverse in the routines below.
void Chi_Matrix(float chi, Mat3f& m) {
  const float c = cosd_sp(chi), s = sind_sp(chi);
  m = {{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
}

// Rotation about x: at 90, (0, 1, 0) becomes (0, 0, 1).
void Psi_Matrix(float psi, Mat3f& m) {
  const float c = cosd_sp(psi), s = sind_sp(psi);
  m = {{{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}}};
}

void Z2_From_Z1(const Vec3f& v, float phi, Vec3f& w) {
  Mat3f p;
  Phi_Matrix(phi, p);
  w = brtl::matmul(p, v);
}

void Z3_From_Z1(const Vec3f& v, float chi, float phi, Vec3f& w) {
  Mat3f p, c;
  Phi_Matrix(phi, p);
  Chi_Matrix(chi, c);
  w = brtl::matmul(c, brtl::matmul(p, v));
}

void Z1_From_Z3(const Vec3f& v, float chi, float phi, Vec3f& w) {
  Mat3f p, c;
  Phi_Matrix(phi, p);
  Chi_Matrix(chi, c);
  // The inverse of Z3_From_Z1: chi was applied last, so it is undone first.
  w = brtl::matmul(brtl::transpose(p), brtl::matmul(brtl::transpose(c), v));
}

void Z3_From_Z4(const Vec3f& v, float omega, Vec3f& w) {
  Mat3f o;
  Phi_Matrix(omega, o);
  w = brtl::matmul(brtl::transpose(o), v);
}

void Z4_From_Z1(const Vec3f& v, float omega, float chi, float phi, Vec3f& w) {
  Mat3f o, c, p;
  Phi_Matrix(omega, o);
  Chi_Matrix(chi, c);
  Phi_Matrix(phi, p);
  w = brtl::matmul(o, brtl::matmul(c, brtl::matmul(p, v)));
}

void Z1_From_Z4(const Vec3f& v, float omega, float chi, float phi, Vec3f& w) {
  Mat3f o, c, p;
  Phi_Matrix(omega, o);
  Chi_Matrix(chi, c);
  Phi_Matrix(phi, p);
  w = brtl::matmul(brtl::transpose(p), brtl::matmul(brtl::transpose(c), brtl::matmul(brtl::transpose(o), v)));
}

// The unit vector of the diffracted beam minus that of the incident beam, which runs along +y,
// divided by the wavelength; wave must not be 0. For wave 1, gamma 90 and nu 0 it gives (1, -1,
// 0), of length 2 sin(45). Both angles at 0 give the zero vector.
void Z4_From_Gamma_Nu(float wave, float gamma, float nu, Vec3f& w) {
  const float cn = cosd_sp(nu);
  w = {sind_sp(gamma) * cn / wave, (cosd_sp(gamma) * cn - 1.0f) / wave, sind_sp(nu) / wave};
}

void Z_From_Gamma_Omega_Nu(float wave, float gamma, float omega, float nu, Vec3f& w) {
  Vec3f z4;
  Z4_From_Gamma_Nu(wave, gamma, nu, z4);
  Z3_From_Z4(z4, omega, w);
}

void Z1_From_Gamma_Omega_Chi_Phi(float wave, float gamma, float omega, float chi, float phi, Vec3f& w) {
  Vec3f z4;
  Z4_From_Gamma_Nu(wave, gamma, 0.0f, z4);
  Z1_From_Z4(z4, omega, chi, phi, w);
}

void Z1_From_Gamma_Omega_Nu_Chi_Phi(float wave, float chi, float phi, float gamma, float omega, float nu, Vec3f& w) {
  Vec3f z4;
  Z4_From_Gamma_Nu(wave, gamma, nu, z4);
  Z1_From_Z4(z4, omega, chi, phi, w);
}

// The closed form of Z1_From_Gamma_Omega_Chi_Phi with gamma = twotheta. In the bisecting position
// omega equals th, so sw is 0 and w reduces to q (cos chi cos phi, cos chi sin phi, sin chi).
void Z1_From_TwoTheta_Omega_Chi_Phi(float wave, float twotheta, float omega, float chi, float phi, Vec3f& w) {
  const float th = 0.5f * twotheta;
  const float q = 2.0f * sind_sp(th) / wave;
  const float cc = cosd_sp(chi), sc = sind_sp(chi), cw = cosd_sp(omega - th), sw = sind_sp(omega - th),
              cp = cosd_sp(phi), sp = sind_sp(phi);
  w = {q * (cc * cw * cp - sw * sp), q * (cc * cw * sp + sw * cp), q * (sc * cw)};
}

// The Busing-Levy matrix: a* lies along x and b* in the xy plane, hence the zeros below the
// diagonal. The last element is 1/c of the direct cell, so RCell must be in the same units,
// without 2 pi.
void B_Matrix_From_Cell(const CRYSTAL_CELL_TYPE& cell, Mat3f& m) {
  const Vec3f& r = cell.RCell;
  m = {{{r[0], r[1] * cosd_sp(cell.RAng[2]), r[2] * cosd_sp(cell.RAng[1])},
        {0.0f, r[1] * sind_sp(cell.RAng[2]), -r[2] * sind_sp(cell.RAng[1]) * cosd_sp(cell.Ang[0])},
        {0.0f, 0.0f, 1.0f / cell.Cell[2]}}};
}

// Turns a and b into a right-handed orthonormal set stored as the columns of m. The direction of a
// is kept; b only fixes the plane and is replaced by its part perpendicular to a. Both arguments
// are overwritten, and a zero vector or a zero cross product returns -1 with m untouched.
void Orthonormal_Frame_From_Two_Vectors(Vec3f& a, Vec3f& b, Mat3f& m, int& ierr) {
  ierr = -1;
  Normalize_Vector(a, ierr);
  if (ierr != 0) return;
  Vec3f c = BRTL_Math_3D::cross_product_sp(a, b);
  Normalize_Vector(c, ierr);
  if (ierr != 0) return;
  b = BRTL_Math_3D::cross_product_sp(c, a);
  Normalize_Vector(b, ierr);
  if (ierr != 0) return;
  for (int i = 0; i < 3; ++i) m[static_cast<std::size_t>(i)] = {a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(i)]};
  ierr = 0;
}

void UB_From_Two_Vector_Pairs(const Mat3f& b, const Vec3f& h1, const Vec3f& h2, const Vec3f& u1, const Vec3f& u2,
                              Mat3f& ub, int& ierr) {
  Vec3f c1 = brtl::matmul(b, h1), c2 = brtl::matmul(b, h2);
  // Copies, because the frame routine overwrites its arguments.
  Vec3f v1 = u1, v2 = u2;
  Mat3f tc{}, tp{};
  int e1 = 0, e2 = 0;
  Orthonormal_Frame_From_Two_Vectors(c1, c2, tc, e1);
  Orthonormal_Frame_From_Two_Vectors(v1, v2, tp, e2);
  if (e1 != 0 || e2 != 0) {
    ub = Mat3f{};
    ierr = -1;
    return;
  }
  // tp times the transpose of tc is the rotation U that takes the crystal frame onto the measured
  // one. The direction of h1 is therefore matched exactly, while any error in the angle between
  // the pairs falls on h2. The lengths of u1 and u2 do not matter.
  ub = brtl::matmul(brtl::matmul(tp, brtl::transpose(tc)), b);
  ierr = 0;
}

namespace {

// The square root of h.GR.h, which is 1/d of the reflection.
float reciprocal_length(const CRYSTAL_CELL_TYPE& cell, const Vec3f& h) {
  const Vec3f g = brtl::matmul(cell.GR, h);
  return std::sqrt(h[0] * g[0] + h[1] * g[1] + h[2] * g[2]);
}

// d1 and d2 are the reciprocal lengths of h1 and h2; neither may be 0, since their product divides
// the cosine.
float angle_between(const CRYSTAL_CELL_TYPE& cell, const Vec3f& h1, const Vec3f& h2, float d1, float d2) {
  const Vec3f g = brtl::matmul(cell.GR, h2);
  return acosd_sp((h1[0] * g[0] + h1[1] * g[1] + h1[2] * g[2]) / (d1 * d2));
}

// Keeps the length the caller gave the string, cutting or blank-padding the text to fit. An empty
// string stays empty, so the caller has to size it before the call to receive a message.
void set_message(std::string& mess, std::string_view text) {
  const std::size_t n = mess.size();
  mess.assign(text.substr(0, n));
  mess.resize(n, ' ');
}

bool zero_vector(const Vec3f& h) { return std::fabs(h[0]) + std::fabs(h[1]) + std::fabs(h[2]) < 1.0e-5f; }

}  // namespace

void UB_From_Two_Reflections(float wave, const CRYSTAL_CELL_TYPE& cell, const Vec3f& h1, const Vec3f& h2,
                             float omega, Mat3f& ub, bool& ok, std::string& mess) {
  ok = true;
  set_message(mess, "");
  // a null index vector has no direction: it is co-linear with anything
  if (zero_vector(h1) || zero_vector(h2) || BRTL_Math_General::co_linear_r(h1, h2, 3)) {
    ok = false;
    set_message(mess, "The two provided reflections are co-linear, no UB-matrix can be calculated");
    return;
  }
  const float d1 = reciprocal_length(cell, h1), d2 = reciprocal_length(cell, h2);
  const float alpha = angle_between(cell, h1, h2, d1, d2);
  // omega is the setting of the second reflection, h2. d2 is 1/d, so Bragg's law reads sin(theta)
  // = wave d2 / 2.
  const float th2 = asind_sp(wave * d2 / 2.0f);
  // At chi = phi = 0 a reflection in diffraction lies at omega - theta from x in the plane z = 0.
  // h1 is placed alpha further round, toward +y from +x, which makes h2 x h1 point along +z.
  const Vec3f u2{d2 * cosd_sp(omega - th2), d2 * sind_sp(omega - th2), 0.0f};
  const Vec3f u1{d1 * cosd_sp(omega - th2 + alpha), d1 * sind_sp(omega - th2 + alpha), 0.0f};
  int ierr = 0;
  UB_From_Two_Vector_Pairs(cell.BL_M, h1, h2, u1, u2, ub, ierr);
  if (ierr != 0) {
    ok = false;
    set_message(mess, "Error in the calculation of UB-matrix ");
  }
}

void UB_From_Reflection_And_Zone(float wave, const CRYSTAL_CELL_TYPE& cell,
                                 BRTL_Crystal_Metrics::ZONE_BASIS_TYPE& zone, const Vec3f& h, float omega, Mat3f& ub,
                                 bool& ok, std::string& mess) {
  ok = true;
  set_message(mess, "");
  const brtl::Vec3i uvw = zone.Zone_Axis;
  const float dot = h[0] * static_cast<float>(uvw[0]) + h[1] * static_cast<float>(uvw[1]) +
                    h[2] * static_cast<float>(uvw[2]);
  // A reflection belongs to the zone when h.uvw is 0; the 0.01 leaves room for rounding. This
  // return, like the next two, leaves ub as it was.
  if (std::fabs(dot) > 0.01f) {
    ok = false;
    const Vec3f u{static_cast<float>(uvw[0]), static_cast<float>(uvw[1]), static_cast<float>(uvw[2])};
    set_message(mess, brtl::fmt::format_line("(a,3f8.3,a,3f8.3)", {"The given reflection: ", std::span<const float>(h),
                                                                   " is not perpendicular to: ",
                                                                   std::span<const float>(u)}));
    return;
  }
  // A zero h passes the test above with any axis, so it needs its own check.
  if (zero_vector(h)) {  // no direction to build the frame on
    ok = false;
    set_message(mess, "Error in the calculation of UB-matrix ");
    return;
  }
  bool zok = false;
  BRTL_Crystal_Metrics::get_basis_from_uvw(1.0f, uvw, cell, zone, zok);
  if (!zok) {
    ok = false;
    set_message(mess, "Error in the calculation of reflection plane ");
    return;
  }
  Vec3f h2{static_cast<float>(zone.Basis_1[0]), static_cast<float>(zone.Basis_1[1]),
           static_cast<float>(zone.Basis_1[2])};
  // The second vector must not be parallel to h. With h = (2, 0, 0) and a first basis vector (1,
  // 0, 0), the second basis vector is taken.
  if (BRTL_Math_General::co_linear_r(h, h2, 3))
    h2 = {static_cast<float>(zone.Basis_2[0]), static_cast<float>(zone.Basis_2[1]),
          static_cast<float>(zone.Basis_2[2])};
  const float d1 = reciprocal_length(cell, h), d2 = reciprocal_length(cell, h2);
  const float alpha = angle_between(cell, h, h2, d1, d2);
  // Here omega belongs to h itself, and h2 is placed alpha beyond it, so h x h2 points along +z.
  const float th1 = asind_sp(wave * d1 / 2.0f);
  const Vec3f u1{d1 * cosd_sp(omega - th1), d1 * sind_sp(omega - th1), 0.0f};
  const Vec3f u2{d2 * cosd_sp(omega - th1 + alpha), d2 * sind_sp(omega - th1 + alpha), 0.0f};
  int ierr = 0;
  UB_From_Two_Vector_Pairs(cell.BL_M, h, h2, u1, u2, ub, ierr);
  if (ierr != 0) {
    ok = false;
    set_message(mess, "Error in the calculation of UB-matrix ");
  }
}

namespace {

// The diagonal of a metric tensor holds squared lengths, the other elements the dot products. p
// receives the three lengths, then the angles, each between the two axes other than its own: p[3]
// is between axes 2 and 3.
void cell_of_metric(const brtl::Mat3d& g, std::array<double, 6>& p) {
  p[0] = std::sqrt(g[0][0]);
  p[1] = std::sqrt(g[1][1]);
  p[2] = std::sqrt(g[2][2]);
  p[3] = acosd_dp(g[1][2] / (p[1] * p[2]));
  p[4] = acosd_dp(g[0][2] / (p[0] * p[2]));
  p[5] = acosd_dp(g[0][1] / (p[0] * p[1]));
}

}  // namespace

void Write_UB_Cell_Info(const Mat3f& ub, std::optional<int> unit, std::array<float, 6>* direct,
                        std::array<float, 6>* reciprocal) {
  // The rotation cancels in the product, since UB^T UB = B^T B, leaving the reciprocal metric
  // tensor whatever the crystal's orientation. Its inverse is the direct metric, so the same
  // routine yields both cells.
  const Mat3f gsf = brtl::matmul(brtl::transpose(ub), ub);
  brtl::Mat3d gs;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) gs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = gsf[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  std::array<double, 6> rc{}, dc{};
  cell_of_metric(gs, rc);
  cell_of_metric(BRTL_Math_3D::invert_dp(gs), dc);
  std::array<float, 6> d{}, r{};
  for (int i = 0; i < 6; ++i) {
    d[static_cast<std::size_t>(i)] = static_cast<float>(dc[static_cast<std::size_t>(i)]);
    r[static_cast<std::size_t>(i)] = static_cast<float>(rc[static_cast<std::size_t>(i)]);
  }
  if (direct) *direct = d;
  if (reciprocal) *reciprocal = r;
  // The cells are returned even when no unit is given; only the printing is skipped.
  if (!unit) return;
  const int u = *unit;
  using brtl::fmt::write;
  auto row3 = [](const std::array<float, 6>& a, int off) {
    return std::span<const float>(a.data() + off, 3);
  };
  write(u, "(a)", {""});
  write(u, "(a)", {" => Parameters deduced from the UB matrix "});
  write(u, "(a,3f12.5,4x,3f9.4)", {" => Direct     cell dimensions: ", row3(d, 0), row3(d, 3)});
  write(u, "(a,3f12.8,4x,3f9.4)", {" => Reciprocal cell dimensions: ", row3(r, 0), row3(r, 3)});
  write(u, "(a)", {""});
  write(u, "(a)", {" =>               UB-Matrix                                          Inverse of UB-Matrix "});
  write(u, "(a)", {"           A*            B*            C*                 X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)"});
  const Mat3f inv = BRTL_Math_3D::invert_sp(ub);
  const char* lab[3] = {"  X", "  Y", "  Z"};
  const char* hkl[3] = {"          H", "          K", "          L"};
  for (int i = 0; i < 3; ++i)
    write(u, "(a,3f14.8,a,3f14.8)", {lab[i], std::span<const float>(ub[static_cast<std::size_t>(i)]), hkl[i],
                                     std::span<const float>(inv[static_cast<std::size_t>(i)])});
  Mat3f ang{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Column j of UB is a reciprocal axis in instrument coordinates, so dividing by its length
      // gives the cosine to instrument axis i: 0.05 over 0.1 is 0.5, an angle of 60. Rounding can
      // push the ratio of an aligned axis just above 1, where no arc cosine exists.
      const float x = ub[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] / r[static_cast<std::size_t>(j)];
      if (x > 1.0f) {
        // the length printed is the one the ratio divides by; the angle
        // of such an element stays 0
        write(u, "(a,3e12.4)", {" Error x >1.0! Values of x,ub,acal: ", x, ub[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], r[static_cast<std::size_t>(j)]});
      } else {
        ang[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = acosd_sp(x);
      }
    }
  write(u, "(a)", {""});
  write(u, "(a)", {"    With all diffractometer angles set to 0, the angles between the "});
  write(u, "(a)", {"    reciprocal (A*,B*,C*) and diffractometer (X,Y,Z) axes are ..."});
  const char* al[3] = {"    (A*-X  B*-X  C*-X)  (", "    (A*-Y  B*-Y  C*-Y)  (", "    (A*-Z  B*-Z  C*-Z)  ("};
  for (int i = 0; i < 3; ++i) write(u, "(a,3f12.4,a)", {al[i], std::span<const float>(ang[static_cast<std::size_t>(i)]), ")"});
}

}  // namespace BRTL_Geometry_SXTAL
