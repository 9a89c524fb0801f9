// The result files of a constant-wavelength fit: the new job file
// stem_PF.new and the profile file stem_PF.QFW.

#include <algorithm>
#include <fstream>
#include <string>

#include "brtl_numeric.h"
#include "brtl_text.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "plotting/plotting.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;

namespace {
// Writes the fitted state twice: as a job file with the parameters and their flags, and as a
// profile file with the observed, calculated and difference curves. Parameters come from vs_pv and
// vs_code, while widths and mixing come from the tables of the model's last pass, so the fit must
// have run before. The job file is closed first, and a failure there ends the output without the
// profile file.
std::size_t sz(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// The three spans must hold at least n values. The result is false when closing either file
// reports a failure.
bool cwl_output_files(int n, std::span<const float> x, std::span<const float> yobs, std::span<const float> ycalc,
                      int inst_code, float chi2) {
  {
    brtl::units::OutputFile f(fit_code + "_PF.new", std::ios::trunc);
    f << " => TITLE: " << brtl::units::free_text(brtl::trim_right(vp::current_file)) << "\n";  // free text
    f << "! Ang_init   Ang_fin  Nbac Npeak  Ncyc  Inte  Inst  Jobt  Cont Weight Corr Constr  Percent   IRF\n";
    f << ffs({ang_init, ang_fin}, 10, 4)
      << fline("(9i6,1x,i6,3x,2i6)",
               {nbac, npeak, cond.Max_Cycles, inte, inst_code, jobt, cont, cond.Weight_Mode, cond.Corr_Max,
                cond.Box_Active ? 1 : 0, brtl::nint(cond.Box_Percent), vp::irf_on ? 1 : 0})
      << "\n";
    f << fline("(2f12.6,a)", {lambda1, lambda2, "  <=  Lambda1 & Lambda2"}) << "\n";
    f << "!  Global Profile Parameters:\n";
    static const char* const names[8] = {"Asymmetry parameter(S_L)", "Asymmetry parameter(D_L)", "Parameter  U",
                                         "Parameter  V",             "Parameter  W",             "Parameter  Z",
                                         "Parameter Eta0",           "Parameter  X"};
    for (int m = 1; m <= 9; ++m) {
      // The ratio has its own label, so the names start at parameter 2: m = 2 takes names[0].
      const std::string label = m == 1 ? " <= Kalph2/Kalph1 ratio      &  Flag "
                                       : " <= " + brtl::pad(names[m - 2], 25) + "&    \"  ";
      f << ff(vs_pv(m), 16, 6) << fline("(4x,i2,5x,a)", {int{vs_code(m)}, label}) << "\n";
    }
    f << "!  Background Parameters:\n!    2Theta/TOF/Energy   Background    Flag\n";
    // Parameter 9 + i is the value at background point i, written beside its abscissa and its
    // refine flag.
    for (int i = 1; i <= nbac; ++i)
      f << ffs({bac_pos[sz(i - 1)], vs_pv(9 + i)}, 14, 4) << fline("(i6)", {int{vs_code(9 + i)}}) << "\n";
    f << "!  Reflection Parameters:\n!       2Theta     Intensity    Shift-FWHM     Shift-Eta    Flags \n";
    for (int k = 1; k <= npeak; ++k) {
      const int j = peak_index(k);
      f << ff(vs_pv(j), 14, 6) << ff(vs_pv(j + 1), 14, 2) << ffs({vs_pv(j + 2), vs_pv(j + 3)}, 14, 6)
        << fline("(4i3)", {int{vs_code(j)}, int{vs_code(j + 1)}, int{vs_code(j + 2)}, int{vs_code(j + 3)}}) << "\n";
    }
    f << fline("(a,g14.6)", {"!  Chi2 = ", chi2}) << "\n";
    if (!f.close()) return false;
  }

  // The profile file.
  const std::string name = vp::fit_data_file.find('.') == std::string::npos ? "qvz_PF.QFW"
                                                                            : file_stem(vp::fit_data_file) + "_PF.QFW";
  brtl::units::OutputFile f(name, std::ios::trunc);
  float ymin = 1e9f, ymax = -1e9f;
  for (int i = 0; i < n; ++i) {
    ymin = std::min(ymin, yobs[sz(i)]);
    ymax = std::max(ymax, yobs[sz(i)]);
  }
  // Places the difference curve and the reflection marks below the pattern. With yobs from 100 to
  // 1100 the zero of the difference lies at 100 - 200 = -100 and the marks at 100 - 100 = 0.
  const float shift = ymin - 0.2f * (ymax - ymin);
  const float posr = ymin - 0.1f * (ymax - ymin);
  // The title and the data file's name are free text.
  using brtl::units::free_text;
  if (!vp::pik_mode)
    f << " => TITLE: " << free_text(plotting::plot_title) << "\n";
  else if (fit_title.find("=> TITLE:") != std::string::npos)
    f << free_text(fit_title) << "\n";
  else
    f << " => TITLE: " << free_text(fit_title) << "\n";
  f << " => Data file name: " << free_text(vp::working_folder + vp::current_file) << "\n";
  f << fline("(a,i4)", {" => Instrm        : ", vp::format_code}) << "\n";
  f << fline("(a,2f9.5)", {" => Lambda(1&2)   : ", lambda1, lambda2}) << "\n";
  f << fline("(a,i9)", {" => Numb.of.points: ", n}) << "\n";
  f << fline("(a,i9)", {" => Numb.of.peaks : ", npeak}) << "\n";
  f << "    2Theta     Yobs     Ycalc  Yobs-Ycal    Backg    Bragg     Posr  Intensity   FWHM    Eta\n";
  for (int i = 1; i <= n; ++i) {
    const float xi = x[sz(i - 1)], yo = yobs[sz(i - 1)], yc = ycalc[sz(i - 1)];
    // The peak table shares the first npeak rows with the points: row i holds point i and, beside
    // it, the unrelated peak i. The list is complete only when n is at least npeak.
    if (i <= npeak) {
      const int j = peak_index(i);
      // The columns of the reader of code 100 (1x before the intensity).
      f << ff(xi, 10, 4) << ffs({yo, yc, yo - yc + shift, backa_cwl(xi)}, 10, 2) << ff(vs_pv(j), 10, 4)
        << ff(posr, 10, 2) << ff(vs_pv(j + 1), 11, 2) << ffs({pv_fwhm[sz(i - 1)], pv_eta[sz(i - 1)]}, 8, 4) << "\n";
    } else {
      f << ff(xi, 10, 4) << ffs({yo, yc, yo - yc + shift, backa_cwl(xi)}, 10, 2) << "\n";
    }
  }
  return f.close();
}

}  // namespace vireo::cw_diffraction_pv
