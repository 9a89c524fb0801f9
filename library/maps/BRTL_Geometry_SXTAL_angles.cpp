/*
 * Converts between scattering vectors and diffractometer angles for bisecting, fixed-azimuth,
 * fixed-elevation, flat-cone and normal-beam settings. The four-circle routines start from chi,
 * phi and theta of z1. The azimuth routines build one triad on the crystal and one in the
 * laboratory and link them through the product of the omega, chi and phi rotations; the flat-cone
 * routine chains both approaches. Results return through reference arguments together with ierr,
 * whose codes differ from routine to routine, so callers must read them per function. The final
 * function also draws on the current orientation and instrument, which are global state.
 */
#include <algorithm>
#include <cmath>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Geometry_SXTAL.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Geometry_SXTAL {

using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::asind_sp;
using BRTL_Math_General::atan2d_sp;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;
using BRTL_Math_General::tand_sp;

namespace {

// Zero counts as positive, so multiplying by sgn(x) does not wipe out a value when x is 0.
float sgn(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
float norm(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// chi, phi and theta of z1 (the common first steps of the four-circle
// routines); false with ierr 1 or 2 when z1 is zero or out of reach.
bool four_circle_start(float wave, const Vec3f& z1, float& ch, float& ph, float& th, int& ierr) {
  // Chi and phi are written before the length is checked, so they hold values even when false is
  // returned, and callers have to discard them.
  Chi_Phi_From_Z1(z1, ch, ph);
  const float z = norm(z1);
  if (z <= 1.0e-4f) {
    ierr = 1;
    return false;
  }
  // This is sin(theta) from Bragg's law and must not exceed 1 before the arcsine. With wave 1 and
  // |z1| 1 it is 0.5 and theta is 30; with |z1| 2.2 it is 1.1 and ierr becomes 2.
  if (wave * z / 2.0f > 1.0f) {
    ierr = 2;
    return false;
  }
  th = asind_sp(wave * z / 2.0f);
  ierr = 0;
  return true;
}

// Phi acts on the vector first, then chi, then omega. The rotations do not commute, so this order
// has to match the decomposition in Angles_At_Psi.
Mat3f setting(float om, float ch, float ph) {
  Mat3f o, c, p;
  Phi_Matrix(om, o);
  Chi_Matrix(ch, c);
  Phi_Matrix(ph, p);
  return brtl::matmul(o, brtl::matmul(c, p));
}

// The two triads of the azimuth: T1 of (z1, M.u), T2 of (L, z_lab).
bool psi_frames(const Vec3f& h, const Vec3f& z1, const Vec3f& lab, const Mat3f& m, Mat3f& t1, Mat3f& t2) {
  Vec3f ref{}, labref{};
  int e = 0;
  Psi_Reference_Vector(h, m, ref, labref, e);
  // False means that h is close to zero or that one of the triads could not be built; t1 may
  // already be filled when the second one fails.
  if (e != 0) return false;
  Vec3f a = z1, b = ref;
  Orthonormal_Frame_From_Two_Vectors(a, b, t1, e);
  if (e != 0) return false;
  Vec3f c = lab, d = labref;
  Orthonormal_Frame_From_Two_Vectors(c, d, t2, e);
  return e == 0;
}

}  // namespace

// Removes whole turns by adding half a turn in the direction of x and truncating. For 270 the
// quotient is 450/360, n is 1 and the result is -90. The ends swap: 180 gives -180 and -180 gives
// 180.
float Reduce_Angle_Sign(float x) {
  const int n = brtl::int_trunc((x + 180.0f * sgn(x)) / 360.0f);
  return x - 360.0f * static_cast<float>(n);
}

void Chi_Phi_From_Z1(const Vec3f& z1, float& ch, float& ph) {
  // On the phi axis phi has no effect on the vector, so it is set to 0 and chi is plus or minus
  // 90. A zero vector also lands here with chi 90, so callers check the length themselves.
  if (z1[0] == 0.0f && z1[1] == 0.0f) {
    ph = 0.0f;
    ch = z1[2] < 0.0f ? -90.0f : 90.0f;
    return;
  }
  const float h = std::sqrt(z1[0] * z1[0] + z1[1] * z1[1]);
  ph = atan2d_sp(z1[1], z1[0]);
  // The second argument is positive here, which keeps chi between -90 and 90. For z1 = (1, 0, 1)
  // phi is 0 and chi is 45.
  ch = atan2d_sp(z1[2], h);
}

void Bisecting_Angles_From_Z1(float wave, const Vec3f& z1, float& tth, float& om, float& ch, float& ph, int& ierr) {
  float c = 0, p = 0, th = 0;
  if (!four_circle_start(wave, z1, c, p, th, ierr)) {
    tth = om = ch = ph = 0.0f;
    return;
  }
  tth = 2.0f * th;
  // Omega is half of two-theta, which is what makes the setting bisecting; chi and phi then do all
  // the orienting.
  om = th;
  ch = c;
  ph = p;
}

void D_Theta_From_Z1(float wave, const Vec3f& z1, float& d, float& theta, int& ierr) {
  const float z = norm(z1);
  if (z <= 1.0e-4f) {
    ierr = 1;
    d = theta = 0.0f;
    return;
  }
  d = 1.0f / z;
  const float s = wave * z / 2.0f;
  // The spacing does not depend on the wavelength, so d stays valid with ierr 2 and only theta is
  // zeroed.
  if (std::fabs(s) > 1.0f) {
    ierr = 2;
    theta = 0.0f;
    return;
  }
  theta = asind_sp(s);
  ierr = 0;
}

void D_Theta_From_Cell(float wave, const Vec3f& h, const std::array<float, 6>& cp, float& d, float& theta,
                       int& ierr) {
  const float ca = cosd_sp(cp[3]), cb = cosd_sp(cp[4]), cg = cosd_sp(cp[5]);
  // This is the squared volume of a cell with unit edges and the given angles. It divides the
  // expression for q, so a flat cell has to be turned away first.
  const float v2 = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  if (v2 == 0.0f) {
    ierr = -1;
    d = theta = 0.0f;
    return;
  }
  const float x = h[0] / cp[0], y = h[1] / cp[1], z = h[2] / cp[2];
  // q is 1/d squared for a general triclinic cell. For a cubic cell of edge 4 and h = (2, 0, 0), x
  // is 0.5, q is 0.25 and d is 2; a wavelength of 2 then gives theta 30.
  const float q = (x * x * (1.0f - ca * ca) + y * y * (1.0f - cb * cb) + z * z * (1.0f - cg * cg) +
                   2.0f * x * y * (ca * cb - cg) + 2.0f * x * z * (ca * cg - cb) + 2.0f * y * z * (cb * cg - ca)) /
                  v2;
  // An index triple of zeros gives q = 0 and ends here, which also protects the square root. On
  // this path d holds q, not a spacing.
  if (q <= 0.0f) {
    d = q;
    ierr = 1;
    theta = 0.0f;
    return;
  }
  d = 1.0f / std::sqrt(q);
  const float s = wave / (2.0f * d);
  if (std::fabs(s) > 1.0f) {
    ierr = 2;
    theta = 0.0f;
    return;
  }
  theta = asind_sp(s);
}

void Psi_Reference_Vector(const Vec3f& h, const Mat3f& m, Vec3f& ref, Vec3f& lab_ref, int& ierr) {
  if (std::fabs(h[0]) + std::fabs(h[1]) + std::fabs(h[2]) < 1.0e-4f) {
    ierr = -1;
    return;
  }
  ierr = 0;
  const Vec3f cz = BRTL_Math_3D::cross_product_sp(h, Vec3f{0.0f, 0.0f, 1.0f});
  // The reference must not be parallel to h or the two would span no plane. It is the z index
  // direction unless h lies along it: h = (0, 0, 2) has a zero cross product and takes (0, 1, 0).
  const Vec3f u = std::fabs(cz[0]) + std::fabs(cz[1]) + std::fabs(cz[2]) > 1.0e-4f ? Vec3f{0.0f, 0.0f, 1.0f}
                                                                                    : Vec3f{0.0f, 1.0f, 0.0f};
  ref = brtl::matmul(m, u);
  lab_ref = {0.0f, 0.0f, 1.0f};
}

// The angles are both input and output: the incoming setting fixes where z1 points in the
// laboratory, and the outgoing one keeps that direction while placing the azimuth at psi.
void Angles_At_Psi(const Vec3f& h, const Vec3f& z1, float psi, const Mat3f& m, float& om, float& ch, float& ph,
                   int& ierr) {
  const Vec3f lab = brtl::matmul(setting(om, ch, ph), z1);
  Mat3f t1{}, t2{};
  if (!psi_frames(h, z1, lab, m, t1, t2)) {
    ierr = -1;
    return;
  }
  Mat3f ps;
  Psi_Matrix(psi, ps);
  // T1 transposed takes the crystal into its own triad, psi turns it about the scattering vector,
  // and T2 carries it to the laboratory. The product is the full setting matrix.
  const Mat3f r = brtl::matmul(brtl::matmul(t2, ps), brtl::transpose(t1));
  ierr = 0;
  if (std::fabs(r[2][2]) < 1.0f) {
    om = atan2d_sp(-r[1][2], r[0][2]);
    // The square root is not negative, so chi comes out between 0 and 180.
    ch = atan2d_sp(std::sqrt(r[0][2] * r[0][2] + r[1][2] * r[1][2]), r[2][2]);
    ph = atan2d_sp(-r[2][1], -r[2][0]);
  } else {
    // At chi 0 or 180 omega and phi turn about the same line and only their combination is fixed.
    // Omega is taken from the laboratory direction of z1 and phi gets the rest. This line needs
    // the incoming angles, so it must precede the assignments.
    const Vec3f l2 = brtl::matmul(setting(om, ch, ph), z1);
    om = atan2d_sp(l2[1], l2[0]) + 90.0f;
    ch = r[2][2] > 0.0f ? 0.0f : 180.0f;
    ph = Reduce_Angle_Sign((atan2d_sp(r[0][1], r[1][1]) - om) * sgn(r[2][2]));
  }
}

void Psi_From_Angles(const Vec3f& h, const Vec3f& z1, float om, float ch, float ph, const Mat3f& m, float& psi,
                     int& ierr) {
  const Mat3f s = setting(om, ch, ph);
  const Vec3f lab = brtl::matmul(s, z1);
  Mat3f t1{}, t2{};
  if (!psi_frames(h, z1, lab, m, t1, t2)) {
    ierr = -1;
    return;
  }
  // This is the product in Angles_At_Psi solved for the psi matrix; the triads are orthonormal, so
  // their transposes serve as inverses.
  const Mat3f p = brtl::matmul(brtl::matmul(brtl::transpose(t2), s), t1);
  psi = atan2d_sp(-p[1][2], p[1][1]);
  ierr = 0;
}

void Psi_Scan_Angles(const Vec3f& v, float p, float psi1, float psi2, int n,
                     const std::array<std::array<float, 3>, 2>& limits, std::vector<float>& psi,
                     std::vector<float>& om, std::vector<float>& ch, std::vector<float>& ph,
                     std::vector<bool>& flags, Mat3f* r0) {
  const std::size_t np = n > 0 ? static_cast<std::size_t>(n) : 0;
  // The outputs are resized and cleared before anything can return early, so a point that is
  // skipped reads as zeros with a false flag.
  psi.assign(np, 0.0f);
  om.assign(np, 0.0f);
  ch.assign(np, 0.0f);
  ph.assign(np, 0.0f);
  flags.assign(np, false);
  // t lies in the yz plane at angle p from z. rot0 brings v onto t, and each scan point then turns
  // the crystal about t.
  const Vec3f t{0.0f, sind_sp(p), cosd_sp(p)};
  Mat3f rot0{};
  BRTL_Geometry_Calc::Rotation_Between_Vectors(v, t, rot0);
  if (r0) *r0 = rot0;
  // a single point has no step: (psi2 - psi1)/(n - 1) is not defined
  if (n < 2) return;
  // Both ends are included: 0 to 90 with n = 4 gives a step of 30 and the points 0, 30, 60 and 90.
  const float step = (psi2 - psi1) / static_cast<float>(n - 1);
  const brtl::MatrixView<const float> lim(limits);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const float ps = psi1 + static_cast<float>(i) * step;
    const Mat3f m = brtl::matmul(BRTL_Crystal_Metrics::rot_matrix(t, ps), rot0);
    float o = 0.0f, c = 0.0f, f = 0.0f;
    // The error flag is shared by the geometry module, so it is cleared per point to let the test
    // below speak for this point alone.
    BRTL_Geometry_Calc::init_err_geom();
    BRTL_Geometry_Calc::Get_OmegaChiPhi(m, o, c, f, 'D');
    if (BRTL_Geometry_Calc::err_geom) {
      brtl::fmt::write(6, "(a)", {BRTL_Geometry_Calc::err_geom_mess.tstr()});
      continue;
    }
    const std::array<float, 3> first{o, c, f};
    // The same orientation is reached with omega and phi turned by 180 and chi reversed. For (10,
    // 40, 20) that is (190, -40, 200); the limits are tested on (-170, -40, -160), while the
    // unfolded values are stored.
    const std::array<float, 3> equiv{o + 180.0f, -c, f + 180.0f};
    const std::array<float, 3> equiv_test{Normalize_Angle_180(equiv[0]), Normalize_Angle_180(equiv[1]),
                                          Normalize_Angle_180(equiv[2])};
    const std::array<float, 3>* keep = &first;
    if (BRTL_Math_General::in_limits_sp(3, lim, first)) {
      flags[k] = true;
    } else if (BRTL_Math_General::in_limits_sp(3, lim, equiv_test)) {
      keep = &equiv;
      flags[k] = true;
    }
    om[k] = (*keep)[0];
    ch[k] = (*keep)[1];
    ph[k] = (*keep)[2];
    // Points outside the limits keep their angles but have psi 0, so flags, not psi, tells whether
    // a point can be used.
    if (flags[k]) psi[k] = ps;
  }
}

void Normal_Beam_Angles_From_Z1(float wave, const Vec3f& z1, float& ga, float& om, float& nu, int& ierr) {
  const float z = norm(z1);
  ga = om = nu = 0.0f;
  if (z <= 1.0e-4f) {
    ierr = 1;
    return;
  }
  if (wave * z / 2.0f > 1.0f) {
    ierr = 2;
    return;
  }
  const float th = asind_sp(wave * z / 2.0f);
  ierr = 0;
  const float e = std::sqrt(z1[0] * z1[0] + z1[1] * z1[1]);
  // A vector along the omega axis is unmoved by omega and cannot be turned into the reflecting
  // position.
  if (e <= 1.0e-10f) {
    ierr = -1;
    return;
  }
  const float st = sind_sp(th);
  // g is the component needed against the beam divided by the length available in the horizontal
  // plane. Above 1, no omega can supply it.
  const float g = 2.0f * st * st / (e * wave);
  if (g > 1.0f) {
    ierr = -2;
    return;
  }
  float w = -asind_sp(g) - atan2d_sp(z1[1], -z1[0]);
  const float xp = cosd_sp(w) * z1[0] + sind_sp(w) * z1[1];
  const float yp = -sind_sp(w) * z1[0] + cosd_sp(w) * z1[1];
  // The arcsine has two solutions for omega. This shift reverses the x component of the rotated
  // vector and keeps its y component, selecting the solution with x positive.
  if (xp <= 0.0f) w = w - 2.0f * atan2d_sp(-xp, -yp);
  om = Reduce_Angle_Sign(w);
  nu = asind_sp(wave * z1[2]);
  // The relation used is cos(2 theta) = cos(gamma) cos(nu), so gamma comes out between 0 and 180.
  ga = acosd_sp(cosd_sp(2.0f * th) / cosd_sp(nu));
}

void Normal_Beam_Angles_From_Z1_Chi_Phi(float wave, const Vec3f& z1, float ch, float ph, float& ga, float& om,
                                        float& nu, int& ierr) {
  Vec3f z3;
  Z3_From_Z1(z1, ch, ph, z3);
  Normal_Beam_Angles_From_Z1(wave, z3, ga, om, nu, ierr);
}

void Normal_Beam_Angles_From_HKL(float wave, const Mat3f& ub, const Vec3f& h, int& side, std::span<float> angles,
                                 int& ierr, const Vec3f* offsets, std::optional<int> vertical) {
  for (float& a : angles) a = 0.0f;
  // The caller sees this change: a side of 0 comes back as 1.
  if (side == 0) side = 1;
  if (angles.size() < 4) {
    ierr = 4;
    return;
  }
  const float s = static_cast<float>(side);
  const float f = static_cast<float>(vertical.value_or(1));
  const Vec3f z = brtl::matmul(ub, h);
  const float w = norm(z), v = z[0] * z[0] + z[1] * z[1];
  if (w < 1.0e-6f) {
    ierr = 4;
    return;
  }
  if (std::fabs(wave * w / 2.0f) > 1.0f) {
    ierr = 1;
    return;
  }
  const float th = asind_sp(wave * w / 2.0f);
  ierr = 0;
  const float snu = f * wave * z[2];
  if (std::fabs(snu) > 1.0f || v < 1.0e-5f) {
    ierr = 2;
    return;
  }
  const float cnu = std::sqrt(1.0f - snu * snu);
  // Follows from the horizontal length of z. With wave 1, side 1 and z = (1, 0, 0), sin(nu) is 0
  // and cos(gamma) is 0.5, so gamma is 60 and both omega and theta are 30. Side -1 reverses the
  // signs of these three.
  const float cga = (2.0f - wave * wave * v - snu * snu) / (2.0f * cnu);
  if (std::fabs(cga) > 1.0f) {
    ierr = 3;
    return;
  }
  const float sga = std::sqrt(1.0f - cga * cga);
  const float J = s * s * cnu * std::fabs(sga), F = 1.0f - cnu * cga;
  const float om = atan2d_sp(s * (z[1] * J + z[0] * F), z[0] * J - z[1] * F);
  angles[0] = s * acosd_sp(cga);
  angles[1] = om;
  angles[2] = asind_sp(snu);
  angles[3] = s * th;
  // Offsets go to gamma, omega and nu only; theta in the fourth slot stays as calculated.
  if (offsets)
    for (int i = 0; i < 3; ++i) angles[static_cast<std::size_t>(i)] += (*offsets)[static_cast<std::size_t>(i)];
}

void Normal_Beam_From_Bisecting(const std::array<float, 4>& bis, std::array<float, 3>& nb, int& ierr) {
  // bis holds two-theta, omega, chi and phi, but omega is not read because half of two-theta is
  // used. Two-theta 60 with chi and phi 0 gives gamma 60, omega 30 and nu 0.
  const float tth = bis[0], ch = bis[2], ph = bis[3];
  const float st = sind_sp(tth / 2.0f);
  const float snu = 2.0f * st * sind_sp(ch);
  if (std::fabs(snu) > 1.0f) {
    nb[2] = snu;
    ierr = 1;
    return;
  }
  nb[2] = sgn(ch) * std::fabs(asind_sp(snu));
  const float c = cosd_sp(tth) / cosd_sp(nb[2]);
  if (std::fabs(c) > 1.0f) {
    nb[0] = c;
    ierr = 2;
    return;
  }
  nb[0] = sgn(tth) * acosd_sp(c);
  const float o = 2.0f * st * st / std::sqrt(4.0f * st * st - snu * snu);
  if (std::fabs(o) > 1.0f) {
    ierr = 3;
    return;
  }
  nb[1] = ph - sgn(tth) * (acosd_sp(o) - 90.0f);
  ierr = 0;
}

// Takes gamma 60, omega 30 and nu 0 back to two-theta 60, omega 30, chi 0 and phi 0, reversing
// Normal_Beam_From_Bisecting. It has no error code, so the input has to describe a reachable
// reflection.
void Bisecting_From_Normal_Beam(const std::array<float, 3>& nb, std::array<float, 4>& bis) {
  const float ga = nb[0], om = nb[1], nu = nb[2];
  const float tth = sgn(ga) * acosd_sp(cosd_sp(ga) * cosd_sp(nu));
  const float w = tth / 2.0f;
  const float st = sind_sp(w), sn = sind_sp(nu);
  bis[0] = tth;
  bis[1] = w;
  bis[2] = sgn(nu) * std::fabs(asind_sp(sn / (2.0f * st)));
  bis[3] = om + sgn(ga) * (acosd_sp(2.0f * st * st / std::sqrt(4.0f * st * st - sn * sn)) - 90.0f);
}

void Angles_At_Elevation(float wave, const Vec3f& z1, float nu, float& ch, float& ph, float& ga, float& om,
                         int& ierr) {
  float chb = 0, p = 0, th = 0;
  auto zero = [&]() { ch = ph = ga = om = 0.0f; };
  if (!four_circle_start(wave, z1, chb, p, th, ierr)) {
    zero();
    return;
  }
  const float cn = cosd_sp(nu);
  // With the diffracted beam vertical, cos(nu) cannot be a divisor. Only two-theta 90 fits, hence
  // the narrow window around theta 45, and gamma is set to 90.
  if (std::fabs(cn) <= 1.0e-4f) {
    if (th > 44.99f && th < 45.01f) {
      ga = 90.0f;
      om = 90.0f;
      ch = Reduce_Angle_Sign(chb - sgn(nu) * 45.0f);
      ph = p;
      ierr = 0;
    } else {
      ierr = -1;
      zero();
    }
    return;
  }
  const float c = cosd_sp(2.0f * th) / cn;
  if (std::fabs(c) > 1.0f) {
    ierr = -2;
    zero();
    return;
  }
  ga = acosd_sp(c);
  Vec3f z4;
  Z4_From_Gamma_Nu(wave, ga, nu, z4);
  om = atan2d_sp(-z4[1], z4[0]);
  // sin(nu)/(2 sin(theta)) is the sine of the scattering vector's own elevation, so chi is lowered
  // by that angle. With nu 0 chi stays at its bisecting value.
  ch = Reduce_Angle_Sign(chb - asind_sp(sind_sp(nu) / (2.0f * sind_sp(th))));
  ph = p;
  ierr = 0;
}

void Flat_Cone_Angles(float wave, const Vec3f& z1, const Mat3f& ub, Vec3f& v, float& psi, float& ch, float& ph,
                      float& mu, float& om, float& ga, int& ierr) {
  auto fail = [&](int code) {
    ierr = code;
    psi = ch = ph = mu = om = ga = 0.0f;
  };
  Vec3f n = brtl::matmul(BRTL_Math_3D::invert_sp(brtl::transpose(ub)), v);
  int e = 0;
  Normalize_Vector(n, e);
  if (e != 0) return fail(-1);
  // The normal must point to the side of z1 so that B is not negative. v is reversed with it, and
  // the caller sees that reversal even if a later check fails.
  if (n[0] * z1[0] + n[1] * z1[1] + n[2] * z1[2] < 0.0f) {
    for (float& c : n) c = -c;
    for (float& c : v) c = -c;
  }
  const float B = n[0] * z1[0] + n[1] * z1[1] + n[2] * z1[2];
  const float z = norm(z1);
  if (z <= 1.0e-4f) return fail(1);
  if (wave * z / 2.0f > 1.0f) return fail(2);
  const float th = asind_sp(wave * z / 2.0f);
  if (wave * B > 1.0f) return fail(-1);
  float m = asind_sp(wave * B);
  if (std::fabs(th) > 45.0f) m = 180.0f - m;
  float g = 0.0f;
  // At wave * B = 1 mu is 90 and its cosine cannot be a divisor, so gamma keeps its starting value
  // of 0.
  if (wave * B < 1.0f) {
    const float c = cosd_sp(2.0f * th) / cosd_sp(m);
    if (std::fabs(c) > 1.0f) return fail(-2);
    g = acosd_sp(c);
  }
  float c = 0, p = 0;
  Chi_Phi_From_Z1(n, c, p);
  float w = m;
  float psi0 = 0.0f;
  Psi_From_Angles(v, n, w, c, p, ub, psi0, e);
  if (e != 0) return fail(e);
  Vec3f z3, z3p, t;
  Z3_From_Z1(z1, c, p, z3);
  t = {sind_sp(m) * cosd_sp(g) / wave, (cosd_sp(m) * cosd_sp(g) - 1.0f) / wave, sind_sp(g) / wave};
  Z3_From_Z4(t, m, z3p);
  // The azimuth is corrected by the angle, seen in the yz plane, between where z1 lies at psi0 and
  // where it has to lie to diffract.
  const float ps = Reduce_Angle_Sign(psi0 - atan2d_sp(z3[2], z3[1]) + atan2d_sp(z3p[2], z3p[1]));
  Angles_At_Psi(v, n, ps, ub, w, c, p, e);
  if (e != 0) return fail(e);
  psi = ps;
  ch = c;
  ph = p;
  mu = m;
  om = w;
  ga = g;
  ierr = 0;
}

void Wave_Gamma_Nu_From_Z(const Vec3f& z4, float& wave, float& ga, float& nu, int& ierr) {
  const float s2 = z4[0] * z4[0] + z4[1] * z4[1] + z4[2] * z4[2];
  // A reflecting vector has a component against the beam, which runs along +y. Writing the second
  // test as a negation also turns away NaN.
  if (z4[1] >= 0.0f || !(s2 > 0.0f)) {
    wave = 0.0f;
    ierr = 1;
    ga = nu = 0.0f;
    return;
  }
  // The wavelength is the unknown here. For z4 = (0.866, -0.5, 0) the squared length is 1, so wave
  // is 1, gamma is 60 and nu is 0.
  wave = -2.0f * z4[1] / s2;
  const float s = wave * z4[2];
  if (std::fabs(s) > 1.0f) {
    ierr = 1;
    ga = nu = 0.0f;
    return;
  }
  if (std::fabs(s) == 1.0f) {
    nu = asind_sp(s);
    ga = 0.0f;
    return;
  }
  nu = asind_sp(s);
  const float c = std::sqrt(1.0f - s * s);
  const float x = wave * z4[0] / c;
  if (std::fabs(x) > 1.0f) {
    ierr = 1;
    ga = nu = 0.0f;
    return;
  }
  ga = atan2d_sp(x, (1.0f + wave * z4[1]) / c);
}

namespace detail {

void Bisecting_Angles_From_HKL(const Vec3f& h, float wave, const Mat3f& ub, int geometry, float lo1, float hi1,
                               float hi3, float& tth, float& om, float& ch, float& ph, int& ierr) {
  const Vec3f z = brtl::matmul(ub, h);
  const float s = wave * norm(z) / 2.0f;
  if (std::fabs(s) > 1.0f) {
    ierr = 1;
    return;
  }
  const float th = asind_sp(s);
  om = th;
  tth = 2.0f * th;
  ierr = 0;
  // Two-theta and omega are already written at this point, and ierr 1 covers both an unreachable
  // reflection and one outside the limits.
  if (tth < std::max(lo1, 0.0f) || tth > std::min(hi1, 180.0f)) {
    ierr = 1;
    return;
  }
  const float H = std::sqrt(z[0] * z[0] + z[1] * z[1]);
  switch (geometry) {
    case 1:
    case 2: {
      float p = atan2d_sp(z[1], z[0]), c = atan2d_sp(z[2], H);
      if (geometry == 2) {
        // Geometry 2 reaches the same direction with phi half a turn on and chi past the vertical,
        // so both are folded back into range below.
        p += 180.0f;
        c = 180.0f - c;
      }
      if (p > 180.0f) p -= 360.0f;
      if (p < -180.0f) p += 360.0f;
      if (c > 180.0f) c -= 360.0f;
      if (c < -180.0f) c += 360.0f;
      const float ceil = std::min(hi3, geometry == 2 ? 200.0f : 170.0f);
      // A chi limit above 180 lets negative values be reached from the other end. With a ceiling
      // of 200, chi -170 lies below -160 and becomes 190.
      if (ceil > 180.0f && c < ceil - 360.0f && c >= -180.0f) c += 360.0f;
      ph = p;
      ch = c;
      break;
    }
    case 3:
      // Chi is fixed in geometries 3 and 4, so omega takes up the tilt that chi provides in the
      // first two.
      ch = -90.0f;
      ph = -atan2d_sp(z[0], z[1]);
      om = th + 90.0f - atan2d_sp(z[2], H);
      break;
    case 4:
      ch = 90.0f;
      ph = atan2d_sp(z[0], -z[1]);
      om = th + atan2d_sp(-H, z[2]);
      break;
    default:
      break;
  }
}

}  // namespace detail

void Bisecting_Angles_From_HKL(const Vec3f& h, float& tth, float& om, float& ch, float& ph, int& ierr,
                               std::optional<float> wave, const Mat3f* ub, std::optional<int> geometry) {
  namespace instr = BRTL_QNL_Instrm_Data;
  // One missing argument is enough to need the stored orientation; each of the two is then
  // replaced separately.
  if ((!wave || !ub) && !instr::Current_Orient.Orient_Set) {
    ierr = -1;
    return;
  }
  if (!geometry && !instr::Current_Instrm_Set) {
    ierr = -1;
    return;
  }
  // The two-theta and chi limits come from the current instrument even when wave, ub and geometry
  // are all supplied.
  const auto& lim = instr::Current_Instrm.Ang_Limits;
  detail::Bisecting_Angles_From_HKL(h, wave ? *wave : instr::Current_Orient.Wave, ub ? *ub : instr::Current_Orient.UB,
                                    geometry ? *geometry : instr::Current_Instrm.Igeom, lim[0][0], lim[0][1],
                                    lim[2][1], tth, om, ch, ph, ierr);
}

}  // namespace BRTL_Geometry_SXTAL
