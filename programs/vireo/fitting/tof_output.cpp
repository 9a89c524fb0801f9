// The results of a time-of-flight fit: the new job file, the profile file
// and the result window with its lines of the refined-parameter list.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "fitting/farrow.h"
#include "fitting/fit_state.h"
#include "fitting/tch.h"
#include "fitting/tof_fit.h"
#include "plotting/plotting.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"

namespace vireo::tof_diffraction {

namespace vp = vireo::vireo_params;
namespace fmt = brtl::fmt;

namespace {

// P, S and F take the one-based parameter number m: 1 to 6 are the global parameters, the next
// tof_nbac the background heights, then six for each peak. m must be at least 1, since m - 1 is
// turned into an unsigned index.
float P(int m) { return tof_vs.Value[static_cast<std::size_t>(m - 1)]; }
float S(int m) { return tof_vs.Std_Dev[static_cast<std::size_t>(m - 1)]; }
int F(int m) { return tof_vs.Code[static_cast<std::size_t>(m - 1)]; }

// In the order of parameters 1 to 6; parameter_lines pairs them by index, so a change of order
// would put a value under the wrong name.
const char* const global_labels[6] = {" <= Global-Alpha &  Flag  ", " <= Global-Beta  &   ''   ",
                                      " <= Sig-2        &   ''   ", " <= Sig-1        &   ''   ",
                                      " <= Sig-0        &   ''   ", " <= Global-Eta   &   ''   "};

// Steps 4 to 6 of the new job file (also shown in the result window).
std::vector<std::string> parameter_lines(int npeak) {
  std::vector<std::string> l;
  l.push_back("!  Global Profile Parameters:");
  for (int m = 1; m <= 6; ++m) l.push_back(fmt::format_line("(f14.4,4x,i2,5x,a)", {P(m), F(m), global_labels[m - 1]}));
  l.push_back("!  Background Parameters:");
  l.push_back("!       TOF        Background   Flag ");
  for (int i = 1; i <= tof_nbac; ++i)
    l.push_back(fmt::format_line("(2f14.4,i6)", {tof_bac_pos[static_cast<std::size_t>(i)], P(6 + i), F(6 + i)}));
  l.push_back("!  Reflection Parameters:");
  l.push_back("!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta     Shift-Eta   Flags");
  for (int k = 1; k <= npeak; ++k) {
    // First parameter of peak k: with 3 background points, peak 2 starts at 3 + 7 + 6 = 16. The
    // five after it are the intensity and the shifts of sigma, alpha, beta and eta; the flags
    // follow in the same order.
    const int j = tof_nbac + 7 + 6 * (k - 1);
    l.push_back(fmt::format_line("(6f14.4,2x,6i2)", {P(j), P(j + 1), P(j + 2), P(j + 3), P(j + 4), P(j + 5), F(j),
                                                      F(j + 1), F(j + 2), F(j + 3), F(j + 4), F(j + 5)}));
  }
  return l;
}

// The format code of the last pattern, or 0 when there is no pattern or the count runs past the
// table.
int last_format_code() {
  const int n = vp::pattern_count;
  return n >= 1 && static_cast<std::size_t>(n) <= vp::Jqx_format.size() ? vp::Jqx_format[static_cast<std::size_t>(n - 1)]
                                                                         : 0;
}

int nearest(float v) { return static_cast<int>(std::lround(v)); }

// A time of flight in the 12 columns of the profile file: four decimals,
// fewer where the value needs their room (1e7 is written 10000000.000), so
// that every abscissa a pattern holds is written whole and its reader
// takes it in its columns.
std::string tof_column(float v) {
  // A field too narrow for its value comes back filled with asterisks, which is the test for
  // dropping a decimal. 123456792 needs 14 columns with four decimals and 13 with three, so it is
  // written with two.
  for (int d = 4; d > 0; --d) {
    std::string s = fmt::edit_f(v, 12, d);
    if (s.find('*') == std::string::npos) return s;
  }
  return fmt::edit_f(v, 12, 0);
}

}  // namespace

// Writes from the module state, so the parameters must still be those that gave ycalc. The three
// spans must hold at least n values; their sizes are not tested here.
void tof_output_files(int n, std::span<const float> x, std::span<const float> yobs, std::span<const float> ycalc) {
  const int npeak = tof_peak_count();
  {
    // The block ends the life of this file object before the profile file is opened under the same
    // variable name.
    brtl::units::OutputFile f(tof_code + "_PF.new", std::ios::trunc);
    f << "TITLE: " << brtl::units::free_text(brtl::trim_right(vp::current_file)) << "\n";  // free text
    f << "!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent \n";
    // Jobt is always written as 1 and Constr as 0, whatever the job that was run; the other values
    // come from the current state.
    f << fmt::format_line("(2f15.4,10i6)", {tof_init, tof_fin, tof_nbac, npeak, tof_cond.Max_Cycles,
                                            last_format_code(), 1, tof_cont, tof_cond.Weight_Mode, tof_cond.Corr_Max, 0,
                                            nearest(tof_cond.Box_Percent)})
      << "\n";
    f << fmt::format_line("(f14.6,a)", {tof_dtt1, "  <=  d to T.O.F. coefficient"}) << "\n";
    for (const std::string& l : parameter_lines(npeak)) f << l << "\n";
  }
  brtl::units::OutputFile f(tof_code + "_TOF.prf", std::ios::trunc);
  // Start values outside the expected counts, so that the first point replaces both.
  float ymin = 1e9f, ymax = -1e9f;
  for (int i = 0; i < n; ++i) {
    ymin = std::min(ymin, yobs[static_cast<std::size_t>(i)]);
    ymax = std::max(ymax, yobs[static_cast<std::size_t>(i)]);
  }
  const float range = ymax - ymin;
  // The peak marks sit a tenth of the data range below the lowest point, cut to a whole number.
  // Observed values from 200 to 1200 give a range of 1000 and marks at 100.
  const int posr = static_cast<int>(ymin - 0.1f * range);
  // The decimals shrink as the largest value grows, to stay within eight columns: 850 is written
  // 850.000, which leaves one column for a sign.
  const int dec = ymax < 100 ? 4 : ymax < 1000 ? 3 : ymax < 10000 ? 2 : ymax < 100000 ? 1 : 0;
  const std::string yf = "f8." + std::to_string(dec);
  f << "TITLE: " << brtl::units::free_text(brtl::trim_right(vp::current_file)) << "\n";  // free text
  // The fixed columns of the profile files (phases, points, two wavelengths,
  // zero, the d-to-TOF coefficient, its second term and the TOF space code).
  f << fmt::format_line("(i3,i7,5f12.5,i5)", {1, n, 1.0f, 1.0f, 0.0f, tof_dtt1, 0.0f, 1}) << "\n";
  f << fmt::format_line("(3i6)", {npeak, 0, 0}) << "\n";
  f << " T.O.F.\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK\n";
  for (int i = 1; i <= n; ++i) {
    const auto I = static_cast<std::size_t>(i - 1);
    // The difference is shifted to lie below the profile, so the column is not the bare yobs -
    // ycalc: for data from 200 to 1200 a perfect match is written as 200 - 200 = 0, for data from
    // 500 to 1500 as 300.
    const float diff = yobs[I] - ycalc[I] + ymin - 0.2f * range;
    f << tof_column(x[I])
      << fmt::format_line("(4(a," + yf + "))", {"\t", yobs[I], "\t", ycalc[I], "\t", diff, "\t", backa_tof(x[I])});
    // The peak list shares the rows of the points: row i carries peak i, whose position has
    // nothing to do with x on that row. Only the first n peaks find a row.
    if (i <= npeak)
      f << "\t" << tof_column(P(tof_nbac + 7 + 6 * (i - 1)))
        << fmt::format_line("(a,i8,a)", {"\t", posr, "\t(  0  0  0)\t0"});
    f << "\n";
  }
}

int tof_qfw_output_window(float chi2, int n, std::span<const float> yobs, std::span<const float> ycalc,
                          std::span<const float> w, int ref_unit) {
  namespace cw = vireo::cw_diffraction_pv;
  constexpr float pi = 3.14159265f, ln2 = 0.69314718f;
  const int npeak = tof_peak_count();
  // The window of an earlier fit is used again while it exists; a new one is made when it was
  // closed.
  if (vp::fit_result_window <= 0 || !realwin::window_exists(vp::fit_result_window))
    vp::fit_result_window =
        realwin::create_text_window("Time of flight data profile refinement:", 0.5f, 0.05f, 0.45f, 0.35f);
  auto win = [](const std::string& l) { realwin::write_scroll_line(vp::fit_result_window, brtl::trim_right(l)); };
  auto ref = [&](const std::string& l) {
    if (ref_unit > 0) brtl::units::write_line(ref_unit, l);
  };
  // The clamp gives 1 even when no pattern is loaded, so the size test below is still needed
  // before data_file is indexed.
  const int cur = std::clamp(vireo::plotting::current_pattern, 1, std::max(vp::pattern_count, 1));
  const std::string title = !vp::pik_mode && static_cast<std::size_t>(cur) <= vp::data_file.size()
                                ? std::string(brtl::trim_right(vp::data_file[static_cast<std::size_t>(cur - 1)].title))
                                : vp::current_file;
  ref("");
  if (ref_unit > 0) brtl::units::write_line_with_text(ref_unit, " => TITLE: ", title);  // the title: free text
  if (vp::fit_done) {
    win("");
    win(std::string(120, '-'));
    win(" Data file            : " + vp::fit_data_file);
    win("");
  }
  win("");
  win(" Data file            : " + vp::fit_data_file);
  if (vp::pik_mode) {
    win(" Input parameters file: " + vp::pik_file);
    win(" ");
  }
  win(" => TITLE: " + title);
  win("! TOF(init)    TOF(fin)    No. of Peaks ");
  win(fmt::format_line("(2f14.4,i6)", {tof_init, tof_fin, npeak}));
  win(fmt::format_line("(f14.6,a)", {tof_dtt1, "  <=  d to T.O.F. coefficient"}));
  for (const std::string& l : parameter_lines(npeak)) win(l);
  const std::string header =
      "!    TOF-Bragg          d(A)     Intensity      Variance          FWHM"
      "         Alpha          Beta           Eta         HG**2            HG            HL"
      "        beta*G        beta*L         beta*";
  win(header);
  ref(header);
  for (int k = 1; k <= npeak; ++k) {
    const int j = tof_nbac + 7 + 6 * (k - 1);
    const float pos = P(j), in = P(j + 1), d = pos / tof_dtt1, d2 = d * d;
    // The same variance as in the model sum, with the peak's own shift added. With tof_dtt1 5000
    // and a peak at 10000, d is 2, so Sig-2 counts 16 times and Sig-1 4 times.
    const float var = P(3) * d2 * d2 + P(4) * d2 + P(5) + P(j + 2);
    // Full width from the variance, sqrt(8 ln 2 var): a variance of 4 gives about 4.71. The
    // absolute value keeps the root real for a negative variance, as the model does.
    const float h = std::sqrt(std::fabs(8.0f * std::log(2.0f) * var));
    const float alpha = P(1) + P(j + 3), beta = P(2) + P(j + 4), eta = P(6) + P(j + 5);
    // The functions handed to zbrent get the width and the mixing through this shared state, so
    // both must be set before the call.
    cw::tch_fwhm = h;
    cw::eta_cur = eta;
    const float q = cw::zbrent(cw::feta, 0.0f, 1.0f, 1.0e-6f);
    // A cleared lecture_ok ends the listing here: the peaks already written stay, but the
    // agreement factors and file names are left out.
    if (!vp::lecture_ok) return 0;
    // The root q is the Lorentzian share of the full width. It has to be stored before the
    // Gaussian width is sought between 0 and h.
    cw::tch_hl = q * h;
    const float hl = cw::tch_hl;
    const float hg = cw::zbrent(cw::fgau, 0.0f, h, 1.0e-6f);
    const float bl = hl * pi / 2.0f, bg = 0.5f * hg * std::sqrt(pi / ln2);
    // Integral breadth of the pseudo-Voigt. It becomes pi h / 2 for eta 1 and (h / 2) sqrt(pi / ln
    // 2) for eta 0, the same forms as bl and bg.
    const float b = (pi * h / 2.0f) / (eta + (1.0f - eta) * std::sqrt(pi * ln2));
    const std::string l = fmt::format_line("(14f14.4)", {pos, d, in, var, h, alpha, beta, eta, hg * hg, hg, hl, bg, bl, b});
    // Standard deviations of position and intensity, each under its value; the 14 blanks skip the
    // d column.
    const std::string s = fmt::format_line("(f14.4,14x,f14.4)", {S(j), S(j + 1)});
    win(l);
    win(s);
    ref(l);
    ref(s);
  }
  double sa = 0, sw2 = 0, so = 0;
  for (int i = 0; i < n; ++i) {
    const auto I = static_cast<std::size_t>(i);
    const double dd = static_cast<double>(yobs[I]) - ycalc[I];
    sa += std::fabs(dd);
    sw2 += static_cast<double>(w[I]) * dd * dd;
    so += yobs[I];
  }
  const double dof = static_cast<double>(n - tof_cond.N_Free);
  const float rp = static_cast<float>(so != 0 ? 100.0 * sa / so : 0.0);
  // The plain sum of yobs stands in the denominator; it equals the sum of w yobs^2 when w is 1 /
  // yobs. With so 10000, sw2 400 and 100 degrees of freedom, Rwp is 20 and Rexp 10, and (20 /
  // 10)^2 is sw2 / dof.
  const float rwp = static_cast<float>(so > 0 ? 100.0 * std::sqrt(sw2 / so) : 0.0);
  const float rexp = static_cast<float>(so > 0 && dof > 0 ? 100.0 * std::sqrt(dof / so) : 0.0);
  win("!     Rp(%)    Rwp(%)     Rexp(%)       Chi2 ");
  win(fmt::format_line("(2f10.1,f12.4,g14.6)", {rp, rwp, rexp, chi2}));
  if (ref_unit > 0) brtl::units::flush(ref_unit);
  // Cut at the first dot; a name without one is taken whole.
  const std::string stem = vp::current_file.substr(0, vp::current_file.find('.'));
  win("");
  win(" Output files:");
  win("    . " + stem + "_PF.new:  input file with refined parameters ");
  win("    . " + stem + "_PF.out:  summary of the fitting procedure");
  win("    . " + stem + "_PF.ref:  refined profile parameters (positions, intensities, H ... )");
  win("    . " + stem + "_TOF.prf:  calculated and observed profiles");
  return 0;
}

void wigeon_final_plot(std::span<const float> x, std::span<const float> yobs, std::span<const float> ycalc, int n,
                       int& ierr) {
  // The patterns are those of the constant-wavelength final plot without
  // single peaks: its builder takes the peak positions and the range from
  // the constant-wavelength state, which is lent for the call and put back.
  namespace cw = vireo::cw_diffraction_pv;
  // Copied before anything is changed, because the loop below overwrites peak positions in the
  // constant-wavelength state.
  const auto saved_vs = std::make_unique<BRTL_Optimization_LSQ::LSQ_PARAMS_TYPE>(cw::vs);
  const int saved_nbac = cw::nbac;
  const float saved_init = cw::ang_init, saved_fin = cw::ang_fin;
  cw::nbac = 2;
  cw::ang_init = tof_init;
  cw::ang_fin = tof_fin;
  const int npeak = std::min(tof_peak_count(), vp::nb_peaks_fit);
  // tof_first_peak is current here because tof_peak_count, called just above, sets it from
  // tof_nbac.
  for (int k = 1; k <= npeak; ++k) cw::vs_pv(cw::peak_index(k)) = P(tof_first_peak + 6 * (k - 1));
  cw::cwl_fit_final_plot(x, yobs, ycalc, {}, n, ierr);
  // The state is put back whatever ierr the plot returned; a return placed before this would leave
  // the time-of-flight range in the constant-wavelength fit.
  cw::vs = *saved_vs;
  cw::nbac = saved_nbac;
  cw::ang_init = saved_init;
  cw::ang_fin = saved_fin;
}

}  // namespace vireo::tof_diffraction
