// The result window of a constant-wavelength fit and the per-peak lines of
// the .REF, .IRF and .RST files that the run keeps open.

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "calculations/irf.h"
#include "shell/math_utils.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"
#include "shell/macros.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;

// Turns the refined parameters, their sigmas and the per-peak widths and etas into rows of the
// result window and of the result files that the run has opened. cwl_qfw_output_window leads: it
// finds where each file's block begins, writes the peak rows, has the intrinsic components listed
// and ends with the agreement factors. A width is split into its Gaussian and Lorentzian parts
// through shared variables, which must be set before each root search, and a cleared
// vp::lecture_ok after a search ends the listing. The helpers for the d column also serve the
// run's .RST header, which keeps header and rows alike.
float rst_tof_coefficient() {
  const int p = std::clamp(vireo::plotting::current_pattern, 1, std::max(vp::pattern_count, 1));
  return static_cast<std::size_t>(p) <= vp::p1.size() ? vp::p1[static_cast<std::size_t>(p - 1)] : 0.0f;
}

// A column is offered only when its divisor or wavelength is above epsilon, so rst_d never divides
// by a zero coefficient. An abscissa that is neither time of flight nor 2theta has no d column.
DColumn rst_d_column() {
  if (readers::x_is_tof) return rst_tof_coefficient() > vp::epsilon ? DColumn::tof : DColumn::none;
  if (!readers::x_is_2theta) return DColumn::none;
  return vp::wave_lambda1 > vp::epsilon ? DColumn::bragg : DColumn::none;
}

// The caller must rule out DColumn::none first, because a kind other than tof takes the Bragg
// formula. With a wavelength of 1.54 and a position of 30 degrees, d = 1.54 / (2 sin 15) = 2.975.
// A position of 0 has no finite d.
float rst_d(DColumn kind, float pos) {
  constexpr float pi = 3.14159265f;
  if (kind == DColumn::tof) return pos / rst_tof_coefficient();
  return vp::wave_lambda1 / (2.0f * std::sin(pos * 0.5f * pi / 180.0f));
}

namespace {

constexpr float pi = 3.14159265f;
constexpr float ln2 = 0.693147181f;
std::size_t sz(int i) { return static_cast<std::size_t>(i); }

void win(const std::string& l) { realwin::write_scroll_line(vp::fit_result_window, brtl::trim_right(l)); }

// Where the last block of each result file began, so that results shown
// again for the same set-up replace that block whole.
std::map<std::string, std::uintmax_t> block_start;

// With vp::fit_done set, the file is cut back to the recorded start of its last block before new
// rows are appended. If that block began at byte 400 and the file has grown to 900, it is cut to
// 400 and the new block starts there. Otherwise the new block simply follows what is in the file.
// A file that is not open is passed over.
void begin_block(brtl::units::OutputFile& f, const std::string& name) {
  if (!f.is_open()) return;
  // Buffered text must reach the disk before the size is read. A header just written by the run is
  // thereby counted, and stays in front of the block when the block is replaced later.
  f.flush();
  namespace fs = std::filesystem;
  const auto it = block_start.find(name);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(name, ec);
  // A file now shorter than the recorded start no longer holds that block, so it is not cut and
  // the rows are appended.
  if (vp::fit_done && it != block_start.end() && !ec && size >= it->second) {
    // The stream is closed around the cut and reopened in append mode, so that writing goes on at
    // the new end of the file.
    f.close();
    fs::resize_file(name, it->second, ec);
    f.open(name, std::ios::app);
  }
  const std::uintmax_t now = fs::file_size(name, ec);
  block_start[name] = ec ? 0 : now;
}

const std::string stars = "    ******";

// The instrumental widths at one angle from the resolution state: the
// formulas of kinds -2, -1 and 1, the spline through the table of kinds 4
// and 8; false (after the message) when the Gaussian square is negative.
bool instrument_widths(float two_theta, float& hg, float& hl) {
  namespace calc = vireo::calculations;
  // Zero widths with a result of true mean that no instrumental part is subtracted; this is what a
  // kind not handled here, or a table of fewer than two points, gives.
  hg = hl = 0;
  if (calc::ireso == 4 || calc::ireso == 8) {
    // The count is limited to the size of the angle table, so the spline is never given more
    // points than that table holds.
    const int n = std::min(calc::nb_points_ireso_4, static_cast<int>(calc::X_IRESO_4.size()));
    if (n < 2) return true;
    math::interpolation_cubic_spline(calc::X_IRESO_4.data(), calc::HG_IRESO_4.data(), n, two_theta, hg);
    math::interpolation_cubic_spline(calc::X_IRESO_4.data(), calc::HL_IRESO_4.data(), n, two_theta, hl);
    return true;
  }
  if (calc::ireso != -2 && calc::ireso != -1 && calc::ireso != 1) return true;
  // Kind -1 takes the instrument's eta at this angle.
  const float kept_eta = eta_cur;
  // eta_cur belongs to the peak being listed; it is lent to the instrument for this one call and
  // put back afterwards.
  if (calc::ireso == -1) eta_cur = calc::x_inst + calc::y_inst * two_theta + calc::z_inst * two_theta * two_theta;
  calc::calcul_hg_hl(two_theta, hg, hl);
  eta_cur = kept_eta;
  // Raised again because the callers test this flag after their root searches: left false by the
  // width calculation, it could end the listing at a later peak.
  vp::lecture_ok = true;
  // A negative Gaussian width is the sign of a failure, and the caller then drops the peak.
  return hg >= 0.0f;
}

// The integral breadth of a Voigt function from its Gaussian and
// Lorentzian integral breadths.
float voigt_beta(float bg, float bl) {
  // bg must not be 0, as k divides by it. With bl = 0 the denominator is 1 and the result is bg
  // itself; with bg = bl = 1, k is 0.564 and the total breadth about 1.726, less than the sum of
  // the two.
  const float sp = std::sqrt(pi);
  const float k = bl / (bg * sp);
  return bg / (0.5f * std::sqrt(pi * k * k + 4.0f) - 0.5f * sp * k - 0.234f * k * std::exp(-2.176f * k));
}

// The window gets each line; to_file only decides whether the .IPC file has it too.
void ipc_line(const std::string& l, bool to_file) {
  win(l);
  if (to_file && result_files.ipc.is_open()) result_files.ipc << l << "\n";
}

// The intrinsic profile components of the peaks.
void intrinsic_components() {
  if (!calculations::irf_defined || !vp::ipc_on) return;
  if (vp::x_space != 1) {
    fit_message("!! Data are not angular dispersive: IRF corrections can not be performed !!", "Vireo message:");
    return;
  }
  const float lambda = vp::wave_lambda1;
  const bool wave = lambda > vp::epsilon;
  // A file that existed before the run already has its explanations, so they are then shown in the
  // window only.
  const bool head = !vp::ipc_existed;
  std::vector<std::string> h = {"! ", "! => Data file name: " + vp::last_data_file, "!" + std::string(94, '-'),
                                "!  Instrumental resolution function is defined : ",
                                "!  intrinsic profile components can be determined.      "};
  for (const auto& l : h) ipc_line(l, head);
  if (!brtl::trim(calculations::irf_file).empty()) {
    ipc_line("!  IRF file: " + calculations::irf_file, head);
    win(fline("(a,i1)", {"!  IRESO = ", calculations::ireso}));
  }
  ipc_line("!  ", head);
  if (calculations::ireso == 1) {
    ipc_line("!  IRF: HGi**2 = U.tan**2(theta) + V.tan(theta) + W     ", head);
    ipc_line("!       HLi    = X.tan(theta) + Y/cos(theta) + Z        ", head);
    ipc_line(fline("(a,f0.4,a,f0.4,a,f0.4)", {"!  with: U = ", calculations::u_inst, ";  V = ", calculations::v_inst, ";  W = ", calculations::w_inst}),
             head);
    ipc_line(fline("(a,f0.4,a,f0.4,a,f0.4)", {"!        X = ", calculations::x_inst, ";  Y = ", calculations::y_inst, ";  Z = ", calculations::z_inst}),
             head);
  }
  for (const char* l :
       {"! ", "! The following items are output:",
        "!  d* : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM",
        "!                              HLo, HLi: observed and instrumental Lorentzian FWHM",
        "!                    betaG*, betaL*, beta*: Gaussian, Lorentzian and total Sample Integral Breadth",
        "!  \"beta*\" is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)",
        "!  Integral breadths (Beta*) are given in reciprocal lattice units (1/angstroms) x 1000",
        "!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)",
        "!  Apparent size     = 1/beta* ", "!  Max_strain (%%)   = 1/2 beta*_strain * d(hkl)", "! "})
    ipc_line(l, head);
  if (wave) {
    ipc_line(fline("(a,f0.5)", {"! WAVE (\xC5) = ", lambda}), head);
    ipc_line("! ", head);
  }
  ipc_line(std::string("! Position        d*      HGo     HGi      HG     HLo     HLi      HL   BetaGo* BetaGi*  BetaG* "
                       "BetaLo* BetaLi*  BetaL*") +
               "    Beta*  beta*/(d*)**2  (beta*/d*)**2     app_size   max_strain",
           head);
  ipc_line("! ", head);

  double s_size = 0, s_size2 = 0, s_strain = 0, s_strain2 = 0;
  int used = 0;
  for (int k = 1; k <= npeak; ++k) {
    const std::size_t q = sz(k - 1);
    const float pos = vs_pv(peak_index(k));
    const float h = pv_fwhm[q], eta = pv_eta[q];
    const float th = 0.5f * pos * pi / 180.0f;
    // Without a wavelength d* is 0, and so are the starred breadths; such peaks are still listed
    // but give no size or strain.
    const float dstar = wave ? 2.0f * std::sin(th) / lambda : 0.0f;
    // The width ratio is searched between 0 and 1, which makes sense only for a real mixture of
    // the two shapes. A peak outside these limits gets a problem line and stays out of the means.
    if (h < 1e-6f || eta > 1.0f || eta < 0.0f) {
      ipc_line(ff(pos, 10, 4) + (wave ? ff(dstar, 10, 4) : std::string()) +
                   "   <<< problem: non Voigtian profile !",
               true);
      continue;
    }
    // feta and fgau are handed to zbrent as plain functions, so they get their peak through shared
    // variables: width and eta before the first search, the Lorentzian width before the second.
    // The first root is the ratio of the Lorentzian width to the full width.
    tch_fwhm = h;
    eta_cur = eta;
    const float qr = zbrent(feta, 0.0f, 1.0f, 1.0e-6f);
    // A failed search ends the whole listing, not just this peak: no means, no closing of the file
    // here and no message follow.
    if (!vp::lecture_ok) return;
    tch_hl = qr * h;
    const float hl = tch_hl;
    const float hg = zbrent(fgau, 0.0f, h, 1.0e-6f);
    if (!vp::lecture_ok) return;
    // Full widths become integral breadths by the factor pi/2 for a Lorentzian and sqrt(pi/ln 2)/2
    // for a Gaussian: a width of 0.1 gives 0.157 and 0.106.
    const float bl = hl * pi / 2.0f, bgs = 0.5f * hg * std::sqrt(pi / ln2);
    const float b = voigt_beta(bgs, bl);
    float hgi = 0, hli = 0;
    if (!instrument_widths(pos, hgi, hli)) continue;
    const float bli = hli * pi / 2.0f, bgi = 0.5f * hgi * std::sqrt(pi / ln2);
    const float bi = voigt_beta(bgi, bli);
    // An instrument broader than the observed Gaussian part would put a negative number under the
    // square roots below.
    if (hg * hg < hgi * hgi || bgs * bgs - bgi * bgi < 0.0f) {
      ipc_line(ff(pos, 10, 4) + "   <<< problem: HG_sample negative !!", true);
      continue;
    }
    // Gaussian parts subtract as squares, Lorentzian parts directly: 0.10 observed and 0.06
    // instrumental leave 0.08 for the Gaussian, 0.05 and 0.02 leave 0.03 for the Lorentzian. The
    // breadths on the next line follow the same rule.
    const float hgs = std::sqrt(hg * hg - hgi * hgi), hls = hl - hli;
    const float bgss = std::sqrt(bgs * bgs - bgi * bgi), bls = bl - bli;
    const float bs = voigt_beta(bgss, bls);
    // Converts a breadth in degrees of 2theta to 1000 times reciprocal length. At theta = 15
    // degrees and a wavelength of 1.54, a breadth of 0.1 becomes about 1.095.
    auto star = [&](float v) { return wave ? 1000.0f * std::cos(th) * v * (pi / 180.0f) / lambda : 0.0f; };
    const float bs_star = star(bs);
    float size = 0, strain = 0, r1 = 0, r2 = 0;
    if (wave && bs_star != 0.0f && dstar != 0.0f) {
      // The factor 1000 in bs_star is undone here: 1.095 gives a size of about 913.
      size = 1000.0f / bs_star;
      // Half of beta* over d*, in units of 1e-4: the 5 is 0.5 times 10000 over the 1000 in
      // bs_star. With beta* = 1.095 and d* = 0.336 it gives about 16.3.
      strain = 5.0f * bs_star / dstar;
      r1 = bs_star / (dstar * dstar);
      r2 = (bs_star / dstar) * (bs_star / dstar);
      s_size += size;
      s_size2 += static_cast<double>(size) * size;
      s_strain += strain;
      s_strain2 += static_cast<double>(strain) * strain;
      ++used;
    }
    (void)b;
    (void)bi;
    ipc_line(ffs({pos, dstar}, 10, 4) + " " + ffs({hg, hgi, hgs, hl, hli, hls}, 8, 4) + "    " +
                 ffs({star(bgs), star(bgi), star(bgss), star(bl), star(bli), star(bls)}, 8, 4) + "  " +
                 ff(bs_star, 7, 4) + "        " + ff(r1, 7, 4) + "        " + ff(r2, 7, 2) + "    " +
                 ff(size, 9, 2) + "    " + ff(strain, 9, 4),
             true);
  }
  // A single peak has no spread to report, so the two summary lines are left out.
  if (npeak > 1) {
    // The means are over the peaks that gave a size and a strain.
    const double n = std::max(used, 1);
    // When no peak gave a size, n is 1 and the sums are 0, so zeros are printed instead of a
    // division by zero.
    const double ms = s_size / n, mt = s_strain / n;
    ipc_line("", true);
    // The spread comes from the mean and the mean of the squares, whose difference is negative in
    // this order; fabs turns it round. Sizes of 100 and 200 give 22500 - 25000, hence 50.
    ipc_line(fline("(a,f9.2,a,f9.2,a)", {"   >> Average apparent size and standard deviation (anisotropy): ",
                                          static_cast<float>(ms), " (",
                                          static_cast<float>(std::sqrt(std::fabs(ms * ms - s_size2 / n))), ")"}),
             true);
    ipc_line(fline("(a,f9.4,a,f9.4,a)", {"   >> Average max strain and standard deviation (anisotropy)   : ",
                                          static_cast<float>(mt), " (",
                                          static_cast<float>(std::sqrt(std::fabs(mt * mt - s_strain2 / n))), ")"}),
             true);
  }
  if (result_files.ipc.is_open()) {
    result_files.ipc << "\n";
    // A file that could not be written, or whose text was refused, is not
    // said to be created.
    const std::string ipc = result_files.ipc.name();
    // The file is closed here so that a write failure is known before success is announced. The
    // later flush and close_all pass over it, since both test is_open.
    if (!result_files.ipc.close()) {
      fit_message("! Cannot write the file " + ipc + macros::write_reason(ipc) + " !", "Vireo message:");
      return;
    }
  }
  fit_message(vp::fit_data_file.substr(0, vp::fit_data_file.find('.')) + "_PF.IPC" + " FILE has been created",
              "Vireo message:");
}

}  // namespace

// Called by the run once the other output files are written. yobs, ycalc and w must hold at least
// n values. The result is 0 on each path, so it does not tell a listing cut short by a failed root
// search from a full one.
int cwl_qfw_output_window(float chi2, int n, std::span<const float> yobs, std::span<const float> ycalc,
                          std::span<const float> w) {
  if (!realwin::window_exists(vp::fit_result_window))
    vp::fit_result_window = realwin::create_text_window("Constant wavelength data profile refinement:", 0.5f, 0.05f,
                                                        0.45f, 0.35f);
  fit_code = file_stem(vp::fit_data_file);
  auto& ref = result_files.ref;
  const std::string ref_name = fit_code + "_PF.REF";
  // Must come before the first row of this block, since the size of the file at this moment is
  // recorded as the block's start. The names have to be those under which the run opened the
  // files; both are built from fit_code.
  begin_block(ref, ref_name);
  begin_block(result_files.irf, fit_code + "_PF.IRF");
  begin_block(result_files.rst, fit_code + "_PF.RST");

  ref << "\n => TITLE: " << brtl::units::free_text(vp::fit_data_file) << "\n";  // a file's name: free text
  if (vp::fit_done) {
    win("");
    win(std::string(120, '-'));
    win(" Data file            : " + vp::fit_data_file);
    win("");
  }
  win("");
  win(" Data file            : " + vp::fit_data_file);
  if (!vp::pik_mode) {
    win(" => TITLE: " + vp::fit_data_file);
  } else {
    win(" Input parameters file: " + vp::pik_file);
    win(" ");
    win(" => TITLE: " + vp::current_file);
  }
  win("! 2Theta(in)    2Theta(fin)    No. of Peaks ");
  win(fline("(2f14.4,i10)", {ang_init, ang_fin, npeak}));
  win(fline("(a,2f14.6)", {" => Wave (A)                :", vp::wave_lambda1, vp::wave_lambda2}));
  static const char* const labels[9] = {
      " => Kalph2/Kalph1 ratio     :", " => Asymmetry parameter(S_L):", " => Asymmetry parameter(D_L):",
      " => Parameter  U            :", " => Parameter  V            :", " => Parameter  W            :",
      " => Parameter  Z            :", " => Parameter Eta0          :", " => Parameter  X            :"};
  for (int m = 1; m <= 9; ++m) win(fline("(a,2f14.6)", {labels[m - 1], vs_pv(m), vs_spv(m)}));
  win("   Scatt. Variable       Background           Sigma");
  // Parameters 1 to 9 are the global ones and the background values follow from 10 on. The peaks
  // have four each: position, intensity, width shift and eta shift.
  for (int i = 1; i <= nbac; ++i) win(fline("(3f18.4)", {bac_pos[sz(i - 1)], vs_pv(9 + i), vs_spv(9 + i)}));
  ref << "!   Position      Sigma     Intensity       Sigma       FWHM        Sigma       Eta         Sigma"
      << "       HG**2          HG        HL       Beta_G       Beta_L       Beta        Imax\n";
  win("");
  win(std::string("!   Position      Sigma     Intensity       Sigma     Shf_FWHM       Sigma     Shf_Eta       Sigma") +
      "        FWHM       Sigma         eta       Sigma       HG**2          HG          HL      Beta_G" +
      "      Beta_L        Beta        Imax");

  // Eta0 is parameter 8 and X is parameter 9, so the last two do not follow the order of their
  // indices.
  const float su = vs_spv(4), sv = vs_spv(5), sw = vs_spv(6), szz = vs_spv(7), sx = vs_spv(9), se0 = vs_spv(8);
  for (int k = 1; k <= npeak; ++k) {
    const int j = peak_index(k);
    const std::size_t q = sz(k - 1);
    const float pos = vs_pv(j), spos = vs_spv(j), in = vs_pv(j + 1), sin_ = vs_spv(j + 1);
    const float h = pv_fwhm[q], eta = pv_eta[q];
    // The sigma of the width is propagated from U, V, W and Z through the derivatives at this
    // peak, plus the peak's own shift, whose derivative is 1. The terms add as squares without
    // correlations: parts of 0.003 and 0.004 give 0.005.
    const float sh = std::sqrt(std::pow(su * dfwhm_du[q], 2.0f) + std::pow(sv * dfwhm_dv[q], 2.0f) +
                               std::pow(sw * dfwhm_dw[q], 2.0f) + std::pow(szz * dfwhm_dz[q], 2.0f) +
                               std::pow(vs_spv(j + 2), 2.0f));
    // Eta is Eta0 + X times 2theta + the peak's shift, so only the X term needs a derivative; the
    // other two count fully.
    const float se = std::sqrt(std::pow(sx * deta_dx[q], 2.0f) + se0 * se0 + std::pow(vs_spv(j + 3), 2.0f));
    float imax = 0;
    sum_pv_peaks(2, pos, imax, {}, std::nullopt);
    // Area over height, so 500 over 2500 gives a breadth of 0.2; it is 0 when there is no height.
    // Only the rows of peaks that cannot be split print it.
    const float beta0 = imax != 0.0f ? in / imax : 0.0f;
    const std::string head = ffs({pos, spos}, 12, 6) + ff(in, 13, 2) + ff(sin_, 12, 2) + " ";
    const std::string shifts = ffs({vs_pv(j + 2), vs_spv(j + 2), vs_pv(j + 3), vs_spv(j + 3)}, 12, 6);
    const std::string widths = ffs({h, sh, eta, se}, 12, 6);
    // Such a peak still gets its row, with stars for the parts that cannot be computed.
    if (h < 1e-6f || eta > 1.0f || eta < 0.0f) {
      const std::string tail = stars + stars + stars + stars + ff(beta0, 12, 6) + ff(imax, 13, 1);
      ref << head << widths << tail << "\n";
      win(head + shifts + widths + tail);
      // The .IRF row is written even without widths, so that the number of rows agrees with the
      // number of points announced in the header of a new file.
      if (vp::irf_on && result_files.irf.is_open())
        result_files.irf << ff(pos, 13, 6) << " " << stars << stars << ffs({vs_pv(2), vs_pv(3)}, 12, 6) << "\n";
    } else {
      // Same order as in intrinsic_components: width and eta are set for the first search, the
      // Lorentzian width for the second.
      tch_fwhm = h;
      eta_cur = eta;
      const float qr = zbrent(feta, 0.0f, 1.0f, 1.0e-6f);
      // Leaves at once: the rows written so far remain, but the other peaks, the intrinsic
      // components and the agreement factors are not output.
      if (!vp::lecture_ok) return 0;
      tch_hl = qr * h;
      const float hl = tch_hl;
      const float hg = zbrent(fgau, 0.0f, h, 1.0e-6f);
      if (!vp::lecture_ok) return 0;
      const float bl = hl * pi / 2.0f, bg = 0.5f * hg * std::sqrt(pi / ln2);
      // Total breadth of the pseudo-Voigt, straight from h and eta. For eta = 1 it is pi h / 2,
      // for eta = 0 it equals the Gaussian breadth of the line above.
      const float b = (pi * h / 2.0f) / (eta + (1.0f - eta) * std::sqrt(pi * ln2));
      const std::string tail = ffs({hg * hg, hg, hl, bg, bl, b}, 12, 6) + ff(imax, 12, 2);
      ref << head << widths << tail << "\n";
      win(head + shifts + widths + tail);
      if (vp::irf_on && result_files.irf.is_open())
        result_files.irf << ff(pos, 13, 6) << ff(hg, 13, 6) << ffs({hl, vs_pv(2), vs_pv(3)}, 12, 6) << "\n";
    }
    // This row does not depend on the splitting, so a peak with stars in the other files has its
    // full row here.
    if (vp::x_space == 1 && result_files.rst.is_open()) {
      std::string l = ffs({pos, spos}, 12, 6);
      // The test that chose the header's columns is asked again, so a d value is present exactly
      // when the column applies.
      if (const DColumn d = rst_d_column(); d != DColumn::none) l += ff(rst_d(d, pos), 12, 5);
      l += ffs({in, sin_}, 12, 2) + ff(h, 13, 6) + ffs({sh, eta, se}, 12, 6);
      result_files.rst << l << "\n";
    }
  }

  // Its early returns come back here, so the agreement factors follow even when the components
  // could not be finished.
  intrinsic_components();

  // Agreement factors.
  double sa = 0, sw2 = 0, so = 0;
  for (int i = 0; i < n; ++i) {
    // Taken in double, because the sums run over the whole fitted range and single precision would
    // lose small terms.
    const double d = static_cast<double>(yobs[sz(i)]) - ycalc[sz(i)];
    sa += std::fabs(d);
    sw2 += static_cast<double>(w[sz(i)]) * d * d;
    so += yobs[sz(i)];
  }
  // Sum of the absolute differences over the sum of the observed values, in percent; an observed
  // sum of 0 gives 0.
  const double rp = so != 0 ? 100.0 * sa / so : 0.0;
  // The divisor is the plain observed sum, which equals the usual sum of w y^2 when the weights
  // are 1/y, as for counts. A weighted sum of 400 over an observed sum of 40000 gives 10 percent.
  const double rwp = so > 0 ? 100.0 * std::sqrt(sw2 / so) : 0.0;
  // Points less refined parameters: 500 points and 12 parameters leave 488. With none left over,
  // Rexp is set to 0 so that no root of a negative number is taken.
  const double dof = static_cast<double>(n - cond.N_Free);
  const double rexp = so > 0 && dof > 0 ? 100.0 * std::sqrt(dof / so) : 0.0;
  win("!     Rp(%)    Rwp(%)     Rexp(%)       Chi2 ");
  win(fline("(2f10.1,f12.4,g14.6)", {static_cast<float>(rp), static_cast<float>(rwp), static_cast<float>(rexp), chi2}));

  // Puts the rows on disk while the files stay open; closing them is left to the run.
  for (auto* f : {&result_files.ref, &result_files.irf, &result_files.rst, &result_files.ipc})
    if (f->is_open()) f->flush();
  const std::string stem = vp::current_file.substr(0, vp::current_file.find('.'));
  win("");
  win(" Output files:");
  win("    . " + stem + "_PF.new:  input file with refined parameters ");
  win("    . " + stem + "_PF.out:  summary of the fitting procedure");
  win("    . " + stem + "_PF.ref:  refined profile parameters (positions, intensities, H ... and sigmas)");
  win("    . " + stem + "_PF.qfw:  calculated and observed profiles");
  if (vp::irf_on)
    win("    . " + stem + "_PF.IRF:  instrumental resolution file");
  else if (vp::ipc_on)
    win("    . " + stem + "_PF.IPC:  intrinsic profile components*");
  win(std::string(80, '*'));
  return 0;
}

}  // namespace vireo::cw_diffraction_pv
