// Diffractometer angles of a reflection: four-circle bisecting and at an
// azimuth psi, normal beam with a lifting detector, raised detector, flat
// cone, Laue wavelength; d-spacings and theta.  Every routine returns an
// integer code (0 success; 1 and 2 a zero or unreachable scattering vector,
// negative codes a geometric impossibility, 3 and 4 further limits).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "BRTL_Geometry_SXTAL_frames.h"

namespace BRTL_Geometry_SXTAL {

// x - 360 n, n the integer part toward zero of (x + 180 sign(x))/360:
// into [-180, 180], 180 becomes -180 and -180 becomes 180.
float Reduce_Angle_Sign(float x);

void Bisecting_Angles_From_Z1(float wave, const Vec3f& z1, float& tth, float& om, float& ch, float& ph, int& ierr);
// The bisecting angles of the indices h for the diffractometer geometry
// (1, 2: Eulerian cradle, 3, 4: the fixed-chi settings).  An absent
// wavelength or UB matrix comes from Current_Orient, an absent geometry code
// from Current_Instrm; the limits of angle 1 (2theta) and the chi ceiling
// always come from Current_Instrm.  Code 1: out of reach or 2theta outside
// the limits (2theta and omega then set, chi and phi untouched).  Code -1,
// nothing set: an absent value whose source was never set (no orientation
// for the wavelength or UB, no instrument read for the geometry code).
void Bisecting_Angles_From_HKL(const Vec3f& h, float& tth, float& om, float& ch, float& ph, int& ierr,
                               std::optional<float> wave = std::nullopt, const Mat3f* ub = nullptr,
                               std::optional<int> geometry = std::nullopt);
void Chi_Phi_From_Z1(const Vec3f& z1, float& ch, float& ph);
void D_Theta_From_Z1(float wave, const Vec3f& z1, float& d, float& theta, int& ierr);
// On success ierr is not written (set it to 0 before the call).
void D_Theta_From_Cell(float wave, const Vec3f& h, const std::array<float, 6>& cellp, float& d, float& theta,
                       int& ierr);

// Reference of the azimuth: M.(0,0,1), or M.(0,1,0) for h along c*; the
// laboratory reference (0, 0, 1).
void Psi_Reference_Vector(const Vec3f& h, const Mat3f& m, Vec3f& ref, Vec3f& lab_ref, int& ierr);
// The setting (om, ch, ph), in: with the reflection in diffraction, out: at
// azimuth psi about the scattering vector.
void Angles_At_Psi(const Vec3f& h, const Vec3f& z1, float psi, const Mat3f& m, float& om, float& ch, float& ph,
                   int& ierr);
// The azimuth of a setting: the inverse of Angles_At_Psi.
void Psi_From_Angles(const Vec3f& h, const Vec3f& z1, float om, float ch, float ph, const Mat3f& m, float& psi,
                     int& ierr);

// A psi scan of the vector v held along t = (0, sin p, cos p) of the
// laboratory: R0 takes v onto t (returned in r0), and point i of the n
// points psi1 + i (psi2 - psi1)/(n - 1) is the setting Rt(psi_i).R0, Rt the
// rotation by psi_i about t.  limits: row 0 lower, row 1 upper, columns
// omega, chi, phi.  A setting within the limits is stored with its psi and
// flag true; else the equivalent (omega + 180, -chi, phi + 180) when that is
// within them (tested brought into [-180, 180], stored as it is); else the
// first setting with psi 0 and flag false.  A point whose Euler angles
// cannot be found is skipped (its message goes to standard output).  The
// outputs get n elements, all cleared first; n < 2 computes no point (a
// scan needs its two ends).
void Psi_Scan_Angles(const Vec3f& v, float p, float psi1, float psi2, int n,
                     const std::array<std::array<float, 3>, 2>& limits, std::vector<float>& psi,
                     std::vector<float>& om, std::vector<float>& ch, std::vector<float>& ph,
                     std::vector<bool>& flags, Mat3f* r0 = nullptr);

void Normal_Beam_Angles_From_Z1(float wave, const Vec3f& z1, float& ga, float& om, float& nu, int& ierr);
void Normal_Beam_Angles_From_Z1_Chi_Phi(float wave, const Vec3f& z1, float ch, float ph, float& ga, float& om,
                                        float& nu, int& ierr);
// angles (at least 4): s acosd(cos gamma), omega, nu, s theta, offsets added
// to the first three; a side of 0 becomes 1.  An angle array of fewer than 4
// slots gives code 4 and nothing else.
void Normal_Beam_Angles_From_HKL(float wave, const Mat3f& ub, const Vec3f& h, int& side, std::span<float> angles,
                                 int& ierr, const Vec3f* offsets = nullptr, std::optional<int> vertical = std::nullopt);
// (2theta, omega, chi, phi) -> (gamma, omega, nu)
void Normal_Beam_From_Bisecting(const std::array<float, 4>& bis, std::array<float, 3>& nb, int& ierr);
// (gamma, omega, nu) -> (2theta, omega, chi, phi)
void Bisecting_From_Normal_Beam(const std::array<float, 3>& nb, std::array<float, 4>& bis);

void Angles_At_Elevation(float wave, const Vec3f& z1, float nu, float& ch, float& ph, float& ga, float& om,
                         int& ierr);
// v: the direct-lattice direction held along the omega axis (may change
// sign).
void Flat_Cone_Angles(float wave, const Vec3f& z1, const Mat3f& ub, Vec3f& v, float& psi, float& ch, float& ph,
                      float& mu, float& om, float& ga, int& ierr);
// On success ierr is not written.
void Wave_Gamma_Nu_From_Z(const Vec3f& z4, float& wave, float& ga, float& nu, int& ierr);

namespace detail {

// The bisecting angles of the indices h with the wavelength, UB matrix,
// geometry code and the instrument's limits that the public routine takes
// from the current instrument: 2theta within [max(lo1, 0), min(hi1, 180)],
// the chi ceiling from hi3.
void Bisecting_Angles_From_HKL(const Vec3f& h, float wave, const Mat3f& ub, int geometry, float lo1, float hi1,
                               float hi3, float& tth, float& om, float& ch, float& ph, int& ierr);

}  // namespace detail

}  // namespace BRTL_Geometry_SXTAL
