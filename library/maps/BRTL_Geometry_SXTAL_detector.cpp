/*
 * Converts detector pixels to the angles gamma and nu and back, and turns a pixel plus a crystal
 * setting into a scattering vector on the phi axis. The conversions read their dimensions from the
 * globals Detector_Geometry and Tof_Detector_Geometry, so these must describe a detector
 * beforehand. For a numor, the frame first settles the arm and crystal angles,
 * Pixel_Angle_Conversion then adds the pixel's own direction to the arm angle, and
 * Z1_From_Gamma_Omega_Nu_Chi_Phi rotates the result back to the crystal. Angles are in degrees,
 * except where an arc length is divided by its radius.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "BRTL_Geometry_SXTAL.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_QNL_Instrm_Data_instrument.h"

namespace BRTL_Geometry_SXTAL {

using BRTL_Math_General::atan2d_sp;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;
using BRTL_Math_General::tand_sp;

// With a value absent this hands over to the detail overload, which calls back with all six
// present, so the second pass takes the lower branch and the exchange ends.
void Set_Detector_Geometry(std::optional<float> distance, std::optional<float> h_pitch, std::optional<float> v_pitch,
                           std::optional<int> nh, std::optional<int> nv, std::optional<int> shape) {
  if (!distance || !h_pitch || !v_pitch || !nh || !nv || !shape) {
    const BRTL_QNL_Instrm_Data::DIFFRACTOMETER_TYPE& d = BRTL_QNL_Instrm_Data::Current_Instrm;
    detail::Set_Detector_Geometry(d.Det_Offsets, d.Dist_Det, d.Cgap, d.Agap, d.Np_Horiz, d.Np_Vert, d.Ipsd);
    return;
  }
  // This clears the offsets too, so a caller that needs them must set them after the call.
  Detector_Geometry = {};
  Detector_Geometry.Distance = *distance;
  Detector_Geometry.Horizontal_Pitch = *h_pitch;
  Detector_Geometry.Vertical_Pitch = *v_pitch;
  Detector_Geometry.Nh = *nh;
  Detector_Geometry.Nv = *nv;
  Detector_Geometry.Shape = *shape;
}

void Pixel_Frame_To_Angles(int px, int pz, int frame, const BRTL_QNL_Instrm_Data::SXTAL_NUMOR_TYPE& numor, Vec3f& z1) {
  const auto& tab = numor.TMC_Ang;
  // the frame's column as a one-column table (the numor stores columns)
  std::vector<float> col;
  if (tab.allocated && frame >= 1 && frame <= tab.n2) col.assign(tab.column(frame), tab.column(frame) + tab.n1);
  const brtl::MatrixView<const float> vars(col.data(), static_cast<int>(col.size()), col.empty() ? 0 : 1, 1);
  const std::array<float, 4> ang{numor.Angles[0], numor.Angles[1], numor.Angles[2], numor.Angles[3]};
  // The copied column is number 1 whatever frame was. For a frame outside the table the view has 0
  // columns, so the numor's own angles stay in force.
  detail::Pixel_Frame_To_Angles(px, pz, 1, numor.Scan_Type.view(), ang, vars,
                                BRTL_QNL_Instrm_Data::Current_Orient.Wave, z1);
}

void Pixel_Angle_Conversion(int mode, float gamma_d, float& gamma, float& nu, float& x, float& z, float& px,
                            float& pz, int& ierr) {
  const DETECTOR_GEOMETRY_TYPE& g = Detector_Geometry;
  // Pixels count from 0, which puts the centre at (n - 1)/2: 256 columns give 127.5.
  const float cx = static_cast<float>(g.Nh - 1) / 2.0f, cz = static_cast<float>(g.Nv - 1) / 2.0f;
  const float D = g.Distance;
  if (mode >= 0) {
    x = (cx - px) * g.Horizontal_Pitch;
    // Flat detectors count pz upward, curved ones downward. The reverse branch has to keep the
    // same signs for a round trip to return the same pixel.
    z = (g.Shape == 2 ? (pz - cz) : (cz - pz)) * g.Vertical_Pitch;
    float X = 0, Y = 0, Z = 0;
    switch (g.Shape) {
      case 1:
        X = g.Offset_X + x;
        // z is an arc length on a cylinder of radius D, so z / D is already an angle in radians.
        Y = D * std::cos(z / D) + g.Offset_Y;
        Z = D * std::sin(z / D) + g.Offset_Z;
        break;
      case 2:
        X = g.Offset_X + x;
        Y = D + g.Offset_Y;
        Z = g.Offset_Z + z;
        break;
      case 3:
        X = g.Offset_X + D * std::sin(x / D);
        Y = g.Offset_Y + D * std::cos(x / D);
        Z = g.Offset_Z + z;
        break;
      default:
        break;
    }
    if (g.Shape >= 1 && g.Shape <= 3) {
      // Any other shape skips this and leaves gamma and nu as the caller passed them.
      gamma = gamma_d + atan2d_sp(X, Y);
      nu = atan2d_sp(Z, std::sqrt(X * X + Y * Y));
    }
  } else {
    const float del = gamma - gamma_d, tg = tand_sp(del), tn = tand_sp(nu), R = g.Offset_Y + D;
    switch (g.Shape) {
      case 1: {
        // With t = w tan(nu), the ray meets the arc where D sin(a) + Offset_Z = t (D cos(a) +
        // Offset_Y). Collecting the terms in a gives a = atan(t) + asin((t Offset_Y - Offset_Z) /
        // (D sqrt(1 + t t))), and z = D a.
        const float w = std::sqrt(tg * tg + 1.0f);
        z = D * (std::atan(w * tn) +
                 std::asin((tn * g.Offset_Y * w - g.Offset_Z) / (D * std::sqrt(tn * tn * (tg * tg + 1.0f) + 1.0f))));
        x = tg * (g.Offset_Y + D * std::cos(z / D)) - g.Offset_X;
        pz = cz - z / g.Vertical_Pitch;
        px = cx - x / g.Horizontal_Pitch;
        break;
      }
      case 2:
        x = tg * R - g.Offset_X;
        // R / cos(del) is the horizontal distance to the column: R = 1000 and del = 60 give 2000.
        z = tn * R / cosd_sp(del) - g.Offset_Z;
        pz = cz + z / g.Vertical_Pitch;
        px = cx - x / g.Horizontal_Pitch;
        break;
      case 3:
        x = del * R * std::numbers::pi_v<float> / 180.0f - g.Offset_X;
        z = tn * R - g.Offset_Z;
        pz = cz - z / g.Vertical_Pitch;
        px = cx - x / g.Horizontal_Pitch;
        break;
      default:
        break;
    }
  }
  // This runs in both modes. Forward, it judges the incoming pixel after the angles are computed,
  // so an edge pixel returns -1 together with its angles; a NaN fails the comparisons and also
  // gives -1.
  ierr = (pz > 0.0f && pz < static_cast<float>(g.Nv - 1) && px > 0.0f && px < static_cast<float>(g.Nh - 1)) ? 0 : -1;
}

void Pixel_Angles_Vertical_Arc(int mode, float& gamma, float& nu, float& px, float& pz, int& ierr) {
  const DETECTOR_GEOMETRY_TYPE& g = Detector_Geometry;
  const float cx = static_cast<float>(g.Nh - 1) / 2.0f, cz = static_cast<float>(g.Nv - 1) / 2.0f;
  const float D = g.Distance;
  if (mode >= 0) {
    const float X = (cx - px) * g.Horizontal_Pitch + g.Offset_X;
    const float a = (cz - pz) * g.Vertical_Pitch / D;
    const float Y = D * std::cos(a) + g.Offset_Y, Z = D * std::sin(a) + g.Offset_Z;
    // The arm angle is overwritten by the sum, so gamma must be reset before the next pixel.
    gamma += atan2d_sp(X, Y);
    nu = atan2d_sp(Z, std::sqrt(X * X + Y * Y));
    return;
  }
  // The reverse does not read gamma: it takes the column where X is 0, the one seen exactly at the
  // arm angle. If that column is off the detector, pz stays untouched.
  px = cx + g.Offset_X / g.Horizontal_Pitch;
  if (!(px > 0.0f && px < static_cast<float>(g.Nh - 1))) {
    ierr = -1;
    return;
  }
  const float nr = nu * std::numbers::pi_v<float> / 180.0f;
  // Solves D sin(a - nu) = Offset_Y sin(nu) - Offset_Z cos(nu) for the arc angle a, then converts
  // the arc D a to rows.
  pz = cz - D * (nr - std::asin((g.Offset_Z * cosd_sp(nu) - g.Offset_Y * sind_sp(nu)) / D)) / g.Vertical_Pitch;
  if (!(pz > 0.0f && pz < static_cast<float>(g.Nv - 1))) ierr = -1;
}

void Z1_From_Pixel_Angles(float wave, int px, int pz, float gamma_d, float omega, float chi, float phi, Vec3f& z1) {
  float ga = 0, nu = 0, x = 0, z = 0, fx = static_cast<float>(px), fz = static_cast<float>(pz);
  int ierr = 0;
  // The code is ignored, so edge pixels still give a vector. A shape outside 1 to 3 leaves ga and
  // nu at 0, which makes z1 the zero vector.
  Pixel_Angle_Conversion(1, gamma_d, ga, nu, x, z, fx, fz, ierr);
  Z1_From_Gamma_Omega_Nu_Chi_Phi(wave, chi, phi, ga, omega, nu, z1);
}

void Tof_Pixel_Angle_Conversion(int mode, float gamma_d, float& wave, float& nu, float& gamma, float& x, float& z,
                                float& px, float& time, float& pz, int& ierr) {
  const TOF_DETECTOR_GEOMETRY_TYPE& g = Tof_Detector_Geometry;
  // Integer division: 5 columns allow px from -2 to 2.
  const float hh = static_cast<float>(g.Nh / 2), hv = static_cast<float>(g.Nv / 2);
  if (mode >= 0) {
    if (std::fabs(px) > hh || std::fabs(pz) > hv) {
      ierr = -1;
      return;
    }
    x = px * g.Width / static_cast<float>(g.Nh);
    z = pz * g.Height / static_cast<float>(g.Nv);
    const float X = g.Ox + x, Y = g.L2 + g.Oy, Z = g.Oz + z;
    gamma = atan2d_sp(X, Y) + gamma_d;
    nu = atan2d_sp(Z, std::sqrt(X * X + Y * Y));
    wave = (g.T0 + time) * g.K / (std::sqrt(X * X + Y * Y + Z * Z) + g.L1);
    return;
  }
  // The tangent repeats every 180 degrees, so a direction behind the detector plane would
  // otherwise land on a false pixel.
  if (std::fabs(gamma - gamma_d) >= 90.0f) {
    ierr = -1;
    return;
  }
  const float D = g.L2 + g.Oy, tg = tand_sp(gamma - gamma_d);
  x = tg * D - g.Ox;
  px = x * static_cast<float>(g.Nh) / g.Width;
  const float T = std::sqrt(tg * tg + 1.0f) * D * tand_sp(nu);
  z = T - g.Oz;
  pz = z * static_cast<float>(g.Nv) / g.Height;
  // time is written only for a pixel on the detector, whereas x, z, px and pz are already set by
  // then.
  if (std::fabs(px) <= hh && std::fabs(pz) <= hv)
    time = (std::sqrt((tg * D) * (tg * D) + D * D + T * T) + g.L1) * wave / g.K - g.T0;
  else
    ierr = -1;
}

namespace detail {

void Set_Detector_Geometry(const Vec3f& offsets, float distance, float h_gap, float v_gap, int nh, int nv,
                           int type) {
  // This must come first, because the call resets the offsets to 0.
  BRTL_Geometry_SXTAL::Set_Detector_Geometry(distance, h_gap, v_gap, nh, nv, type);
  Detector_Geometry.Offset_X = offsets[0];
  Detector_Geometry.Offset_Y = offsets[1];
  Detector_Geometry.Offset_Z = offsets[2];
}

void Pixel_Frame_To_Angles(int px, int pz, int frame, std::string_view scan_type, const std::array<float, 4>& angles,
                           brtl::MatrixView<const float> frame_vars, float wave, Vec3f& z1) {
  float ph = angles[0], ch = angles[1], om = angles[2], gd = angles[3];
  // Scan names may be blank-padded, so at most 8 characters are taken and trailing blanks dropped
  // before the exact, lower-case comparison.
  std::string_view scan = scan_type.substr(0, std::min<std::size_t>(8, scan_type.size()));
  while (!scan.empty() && scan.back() == ' ') scan.remove_suffix(1);
  const int c = frame - 1;
  // Rows are indexed from 0 here: index 3 is row 4 of the frame.
  const bool have = c >= 0 && c < frame_vars.cols() && frame_vars.rows() >= 7;
  if (have) {
    if (scan == "omega") {
      om = frame_vars(3, c);
    } else if (scan == "phi") {
      ph = frame_vars(3, c);
    } else if (scan == "q-scan") {
      gd = frame_vars(3, c);
      om = frame_vars(4, c);
      ch = frame_vars(5, c);
      ph = frame_vars(6, c);
    }
  }
  float ga = 0, nu = 0, x = 0, z = 0, fx = static_cast<float>(px), fz = static_cast<float>(pz);
  int ierr = 0;
  BRTL_Geometry_SXTAL::Pixel_Angle_Conversion(1, gd, ga, nu, x, z, fx, fz, ierr);
  Z1_From_Gamma_Omega_Nu_Chi_Phi(wave, ch, ph, ga, om, nu, z1);
}

}  // namespace detail

}  // namespace BRTL_Geometry_SXTAL
