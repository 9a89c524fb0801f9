// Peak widths from the instrumental resolution, sampled at every whole
// degree into "caglioti.xy" or "IRF_HG.xy", "IRF_HL.xy" and "IRF_Hpv.xy",
// which are then loaded as patterns.
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "brtl_format.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/irf.h"
#include "fitting/tch.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/macros.h"
#include "shell/math_utils.h"
#include "brtl_units.h"

namespace vireo::calculations {

using namespace detail;
namespace fmt = brtl::fmt;
namespace tch = vireo::cw_diffraction_pv;

namespace {

constexpr const char* message_title = "Vireo message:";
// Multiplying by this turns degrees into radians. The functions below receive 2theta in degrees,
// so they halve it first: 90 becomes a theta of 45 degrees, or 0.7854 rad.
constexpr float deg = std::numbers::pi_v<float> / 180.0f;

// The ranges of the two commands, kept from one run to the next.
float caglioti_min = 0, caglioti_max = 0, irf_min = 0, irf_max = 0;

std::string sample(float two_theta, float width) { return fmt::format_line("(1x,f6.2,1x,f8.4)", {two_theta, width}); }
// Takes the place of a sample line at an angle that has no real width. Both callers leave their
// loop after writing it, so it is the last line of its file.
std::string problem(float two_theta) { return fmt::format_line("(1x,f6.2,1x,a)", {two_theta, "problem"}); }
// The middle value is the step in degrees and must stay equal to the step of the loops that write
// the samples. A range of 10 to 150 gives "!   10.0   1.0 150.0".
std::string range_line(float min, float max) { return fmt::format_line("(a,3f6.1)", {"! ", min, 1.0f, max}); }

// Closes the curve files; false, with the box that names the first that was
// not written whole and why (the old file stays), when one was not: then no
// box says they were made and no curve is loaded.
bool closed_whole(std::initializer_list<brtl::units::OutputFile*> files) {
  // close() stands before the test of failed, so the remaining files are still closed after a
  // first failure.
  std::string failed;
  for (brtl::units::OutputFile* f : files)
    if (!f->close() && failed.empty()) failed = f->name();
  if (failed.empty()) return true;
  box("! Cannot write the file " + failed + macros::write_reason(failed) + " !", message_title);
  return false;
}

// Loads the written curves as patterns (format 1) and redraws.
void load_curves(std::initializer_list<const char*> names) {
  // The reader takes no arguments: format and name go in through the vp globals and the outcome
  // comes back in readers::read_ok. The first curve that fails ends the loop, and then neither the
  // redraw nor the menu update takes place.
  bool ok = true;
  for (const char* name : names) {
    vp::format_code = 1;
    vp::data_file_name = name;
    readers::lecture_fichier();
    ok = readers::read_ok;
    vp::lecture_ok = ok;
    if (!ok) break;
  }
  if (ok) {
    plotting::dessin();
    modification_menus();
  }
}

}  // namespace

// Fifth root of a fifth-degree form in the Gaussian width hg and the Lorentzian width hl. If one
// width is zero the result is the other; with both at 1 the sum is 11.671 and the result about
// 1.635, less than the plain sum of 2. The widths must not be negative, because a negative sum
// under the fractional power gives NaN.
float tch_total_width(float hg, float hl) {
  const float g2 = hg * hg, l2 = hl * hl;
  const float h5 = g2 * g2 * hg + 2.69269f * g2 * g2 * hl + 2.42843f * g2 * hg * l2 + 4.47163f * g2 * l2 * hl +
                   0.07842f * hg * l2 * l2 + l2 * l2 * hl;
  return std::pow(h5, 0.2f);
}

// Here cw_value(4) to cw_value(7) act as U, V, W and Z. At 2theta = 90 the tangent is 1, so the
// square is U + V + W + 1.4142 Z.
void caglioti_formula(float two_theta, float& fwhm) {
  const float t = two_theta * 0.5f * deg;
  const float tn = std::tan(t);
  const float f2 = cw_value(6) + cw_value(4) * tn * tn + cw_value(5) * tn + cw_value(7) / std::cos(t);
  if (f2 >= 0.0f) {
    fwhm = std::sqrt(f2);
    return;
  }
  box("! Square of FWHM negative: check your U,V,W,Z parameters !", message_title);
  // The negative width is the failure signal that fwhm_calculation tests for; a square of exactly
  // zero is still a valid width of 0.
  fwhm = -0.1f;
}

// ireso selects the model. With -2 the width is purely Gaussian; with 1 both parts have their own
// formula; with -1 the formula gives the total width, which is split by solving the TCH equations
// for the mixing in tch::eta_cur, so the caller must set that cell first. A negative hg reports
// failure, whatever hl holds.
void calcul_hg_hl(float two_theta, float& hg, float& hl) {
  const float t = two_theta * 0.5f * deg;
  const float tn = std::tan(t);
  if (ireso == -2 || ireso == 1) {
    float g2 = u_inst * tn * tn + v_inst * tn + w_inst;
    if (ireso == -2) {
      // Z belongs to the squared Gaussian width in this model, whereas for ireso 1 it is the
      // constant term of the Lorentzian width.
      g2 += z_inst / std::cos(t);
      hl = 0.0f;
    } else {
      hl = x_inst * tn + y_inst / std::cos(t) + z_inst;
    }
    if (g2 >= 0.0f) {
      hg = std::sqrt(g2);
    } else {
      box("! Square of HG negative: check U,V,W parameters !", message_title);
      hg = -0.1f;
    }
    return;
  }
  // For other values of ireso, hg and hl keep what the caller put in them.
  if (ireso != -1) return;
  const float h2 = u_inst * tn * tn + v_inst * tn + w_inst;
  if (h2 < 0.0f) {
    box("! Square of H negative: check your U,V,W parameters !", message_title);
    hg = -0.1f;
    return;
  }
  const float h = std::sqrt(h2);
  // The caller's TCH cells are given back as they were.
  const float kept_fwhm = tch::tch_fwhm, kept_hl = tch::tch_hl;
  // q is the Lorentzian share HL/H of the total width, searched between 0 and 1. The result of
  // this solve is judged by vp::lecture_ok, a flag that load_curves also writes.
  const float q = tch::zbrent(tch::feta, 0.0f, 1.0f, 1e-6f);
  if (!vp::lecture_ok) {
    box("! Problem to solve the TCH equations !", message_title);
    hg = -0.1f;
    tch::tch_fwhm = kept_fwhm, tch::tch_hl = kept_hl;
    return;
  }
  hl = q * h;
  // The total and Lorentzian widths have to be in these cells before the second solve, which looks
  // for the Gaussian width between 0 and the total h.
  tch::tch_fwhm = h;
  tch::tch_hl = hl;
  hg = tch::zbrent(tch::fgau, 0.0f, h, 1e-6f);
  tch::tch_fwhm = kept_fwhm, tch::tch_hl = kept_hl;
}

// Combines a Gaussian and a Lorentzian breadth into one through their ratio k. With beta_l = 0 the
// divisor is 1 and beta equals beta_g; with both at 1, k is 0.564 and beta about 1.726. beta_g
// must not be zero, as it divides in k.
void calcul_beta(float beta_g, float beta_l, float& beta) {
  const float sp = std::sqrt(std::numbers::pi_v<float>);
  const float k = beta_l / (beta_g * sp);
  beta = beta_g / (0.5f * std::sqrt(std::numbers::pi_v<float> * k * k + 4.0f) - 0.5f * sp * k -
                   0.234f * k * std::exp(-2.176f * k));
}

void fwhm_calculation() {
  if (diffractometer_preset == 0) {
    caglioti_min = 10.0f, caglioti_max = 150.0f;
    dialog_box_caglioti_params(caglioti_min, caglioti_max);
  }
  // With a non-zero preset no dialog is opened here, so this tests the value dialog_ok already
  // had.
  if (!dialog_ok) return;
  {
    brtl::units::OutputFile out("caglioti.xy", std::ios::trunc);
    out << fmt::format_line("(a,f7.4,a,f7.4,a,f7.4,a,f7.4)", {"! Instrumental resolution fonction: U = ", u_inst,
                                                               " V = ", v_inst, " W = ", w_inst, " Z = ", z_inst})
        << '\n';
    out << "! Modified Caglioti formula: (FWHM)2 = U*TAN2(theta) + V.TAN(theta) + W +Z/cos(theta)\n";
    out << range_line(caglioti_min, caglioti_max) << '\n';
    // Both limits are cut to whole degrees and both are included: 10 to 150 gives 141 samples, and
    // a lower limit of 10.7 starts at 10.
    for (int a = static_cast<int>(caglioti_min); a <= static_cast<int>(caglioti_max); ++a) {
      float w = 0;
      caglioti_formula(static_cast<float>(a), w);
      if (w < 0.0f) {
        out << problem(static_cast<float>(a)) << '\n';
        // Stopping here also keeps the warning box of caglioti_formula from opening again at each
        // following degree.
        break;
      }
      out << sample(static_cast<float>(a), w) << '\n';
    }
    if (!closed_whole({&out})) return;
    box("Resolution fonction FWHM = f(theta) is stored in the \"caglioti.xy\" file ", message_title);
  }
  // Set only after the file was written whole; a failed close returns before this.
  caglioti_curve_on = true;
  load_curves({"caglioti.xy"});
}

void irf_calculation() {
  if (diffractometer_preset == 0) {
    irf_min = 10.0f, irf_max = 150.0f;
    if (ireso == 1 || ireso == -1)
      dialog_box_irf_hg_hl(irf_min, irf_max, ireso);
    else if (ireso == 4 || ireso == 8)
      dialog_box_irf_ireso_4(irf_min, irf_max);
    else
      return;
  }
  if (!dialog_ok) return;
  {
    // The three files advance together, one line each per angle, so that their samples stay
    // aligned.
    brtl::units::OutputFile hg_file("IRF_HG.xy", std::ios::trunc), hl_file("IRF_HL.xy", std::ios::trunc),
        pv_file("IRF_Hpv.xy", std::ios::trunc);
    const std::string dashes = "!  -----------------------------------------------------------------";
    const std::string uvw = fmt::format_line("(a,f7.4,a,f7.4,a,f7.4)", {"!      U = ", u_inst, ";  V = ", v_inst,
                                                                         ";  W = ", w_inst});
    const std::string xyz = fmt::format_line("(a,f7.4,a,f7.4,a,f7.4)", {"!      X = ", x_inst, ";  Y = ", y_inst,
                                                                         ";  Z = ", z_inst});
    const std::string range = range_line(irf_min, irf_max);
    hg_file << "!  GAUSSIAN PART OF THE VOIGT PROFILE FONCTION USED FOR THE I.R.F.\n" << dashes << '\n'
            << "!  Instrumental resolution fonction:\n";
    hl_file << "!  LORENTZIAN PART OF THE VOIGT PROFILE FONCTION USED FOR THE I.R.F.\n" << dashes << '\n'
            << "!  Instrumental resolution fonction:\n";
    pv_file << "!  VOIGT PROFILE FONCTION USED FOR THE I.R.F.\n" << dashes << '\n'
            << "!  Instrumental resolution fonction:\n";
    if (ireso == 1) {
      hg_file << "!   HG**2 = U.tan**2(theta) + V.tan(theta) + W\n!   (HL    = X.tan(theta) + Y/cos(theta) + Z)\n";
      hl_file << "!   (HG**2 = U.tan**2(theta) + V.tan(theta) + W)\n!   HL    = X.tan(theta) + Y/cos(theta) + Z\n";
      pv_file << "!   HG**2 = U.tan**2(theta) + V.tan(theta) + W\n!   HL    = X.tan(theta) + Y/cos(theta) + Z\n";
    } else if (ireso == -1) {
      hg_file << "!   FWHM**2 = U.tan**2(theta) + V.tan(theta) + W\n!   (ETA     = Eta_0 + X.2theta  + Y.2theta**2)\n";
      hl_file << "!   (FWHM**2 = U.tan**2(theta) + V.tan(theta) + W)\n!   ETA     = Eta_0 + X.2theta  + Y.2theta**2\n";
      pv_file << "!   FWHM**2 = U.tan**2(theta) + V.tan(theta) + W\n!   ETA     = Eta_0 + X.2theta  + Y.2theta**2\n";
    }
    if (ireso == 1 || ireso == -1) hg_file << uvw << '\n';
    hl_file << xyz << '\n';
    pv_file << "!   T.C.H.: H = f(HG; HL)\n";
    hg_file << range << '\n';
    hl_file << range << '\n';
    pv_file << range << '\n';
    for (int a = static_cast<int>(irf_min); a <= static_cast<int>(irf_max); ++a) {
      const float tt = static_cast<float>(a);
      float hg = 0, hl = 0;
      if (ireso == 1 || ireso == -1) {
        // The mixing depends on 2theta in degrees, not on theta or its tangent: X = 0.1, Y = 0.002
        // and Z = 0 give 0.2 at 50 degrees. It must be renewed for each angle before calcul_hg_hl
        // solves with it.
        if (ireso == -1) tch::eta_cur = x_inst + y_inst * tt + z_inst * tt * tt;
        calcul_hg_hl(tt, hg, hl);
        if (hg < 0.0f) {
          hg_file << problem(tt) << '\n';
          // Ends all three curves at the same angle; only the Gaussian file carries the problem
          // line.
          break;
        }
      } else {
        // Here the widths come from a table of measured angles instead of a formula. The point
        // count is limited to the table's size so that the spline does not read past its end.
        const int n = std::min(nb_points_ireso_4, static_cast<int>(X_IRESO_4.size()));
        math::interpolation_cubic_spline(X_IRESO_4.data(), HG_IRESO_4.data(), n, tt, hg);
        math::interpolation_cubic_spline(X_IRESO_4.data(), HL_IRESO_4.data(), n, tt, hl);
      }
      hg_file << sample(tt, hg) << '\n';
      hl_file << sample(tt, hl) << '\n';
      pv_file << sample(tt, tch_total_width(hg, hl)) << '\n';
    }
    if (!closed_whole({&hg_file, &hl_file, &pv_file})) return;
    box("\"IRF_HG.xy\" (Gaussian part) and \"IRF_HL.xy\" (lorentzian part) files have been created ", message_title);
  }
  irf_curves_on = true;
  irf_defined = true;
  load_curves({"IRF_HG.xy", "IRF_HL.xy", "IRF_Hpv.xy"});
}

}  // namespace vireo::calculations
