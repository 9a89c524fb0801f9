/*
 * Runs the time-of-flight peak fit on a pattern, from the checks of the job to the listing, the
 * plot state and a new .pik file. The parameters sit in one 1-based vector, read through fit_value
 * and fit_code: six global ones, then the background heights, then six for each active peak. The
 * run sizes that vector, refuses a job it cannot fit, lists the starting values, lets the
 * least-squares driver change them and recomputes the model before it reports. Job, settings,
 * vector and fitted points are shared globals, so the steps depend on their order.
 */
#include "calculations/peak_fit_tof.h"

#include <algorithm>

#include "BRTL_IO_Messages.h"
#include "BRTL_Optimization_LSQ_reports.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_sigma.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "calculations/peak_fit_cw.h"
#include "calculations/peak_fit_models.h"
#include "calculations/pik_file.h"

namespace vireo2006 {
namespace {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
namespace msg = BRTL_IO_Messages;
using Pattern = BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

constexpr auto v = fit_value;
constexpr auto c = fit_code;

void write_listing_head(int u, const Pattern& pat, int npk) {
  fmt::write(u, "(A)", {" "});
  fmt::write(u, "(A)", {listing_rule});
  fmt::write(u, "(A)", {"               Wigeon: time-of-flight peak fitting"});
  fmt::write(u, "(A)", {"                       in Vireo-2006"});
  fmt::write(u, "(A)", {listing_rule});
  fmt::write(u, "(/,A,A)", {" => TITLE: ", pat.Title.view()});
  fmt::write(u, "(/,A)", {" => TOF range, peaks and cycles read "});
  fmt::write(u, "(A,F14.3)", {" => TOF(init)       : ", Fit_Job.X_Init});
  fmt::write(u, "(A,F14.3)", {" => TOF(fin )       : ", Fit_Job.X_Fin});
  fmt::write(u, "(A,I5)", {" => Number of peaks : ", npk});
  fmt::write(u, "(A,I5)", {" => Number of background points : ", Fit_Job.Nbac});
  fmt::write(u, "(A,I5)", {" => Number of cycles: ", Fit_Settings.Max_Cycles});
}

void write_listing_parameters(int u, int npk) {
  const auto& bp = lists().Background_Points;
  fmt::write(u, "(/,A)", {" => Global parameters          Flag"});
  const char* g[6] = {" => Global-Alpha", " => Global-Beta ", " => Sig-2       ",
                      " => Sig-1       ", " => Sig-0       ", " => Global-Eta  "};
  for (int k = 1; k <= 6; ++k) fmt::write(u, "(A,F14.6,I3)", {g[k - 1], v(k), c(k)});
  fmt::write(u, "(/,A)", {" => Background parameters"});
  fmt::write(u, "(A)", {"      Scatt. Variable     Background  Flag"});
  for (int i = 1; i <= Fit_Job.Nbac; ++i)
    fmt::write(u, "(2F18.4,I4)", {bp.x[static_cast<std::size_t>(i - 1)], v(6 + i), c(6 + i)});
  fmt::write(u, "(/,A,/)",
             {"    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags"});
  for (int k = 0; k < npk; ++k) {
    // Peak k starts after the 6 globals and the Nbac heights: with 3 background points the second
    // peak (k = 1) has b = 3 + 7 + 6 = 16 and takes parameters 16 to 21.
    const int b = Fit_Job.Nbac + 7 + 6 * k;
    std::vector<fmt::Arg> a;
    for (int q = 0; q < 6; ++q) a.emplace_back(v(b + q));
    for (int q = 0; q < 6; ++q) a.emplace_back(c(b + q));
    fmt::write(u, "(F14.6,F14.2,4F14.6,5X,6I2)", a);
  }
  fmt::write(u, "(/,A,I4,/)", {" => Total number of refined parameters: ", Fit_Settings.N_Free});
}

}  // namespace

void List_TOF_Final_Parameters() {
  List_Final_Parameters({"     Global-Alpha  : ", "     Global-Beta   : ", "        Sig-2      : ",
                         "        Sig-1      : ", "        Sig-0      : ", "  Eta (PV-function): "},
                        7, "        TOF        Background ",
                        "         TOF-Bragg         Intensity       Shift-sigma       Shift-alpha        Shift-beta"
                        "         Shift-eta",
                        6);
}

void Run_TOF_Peak_Fit(const std::string& file_name, Pattern& pat, int& status) {
  status = 0;
  const int npk = Active_Fit_Peaks();
  const int nb = Fit_Job.Nbac;
  Fit_Settings.Converged = false;
  // The correlation limit is set anew for each run, so the one read from a .pik file does not
  // reach this fit.
  Fit_Settings.Corr_Max = 70;
  Fit_Settings.Tolerance = 1.0e-5f;
  // 3 background points and 2 peaks give 3 + 6 + 12 = 21 parameters; a nonzero code marks a
  // refined one.
  const int np = nb + 6 + 6 * npk;
  Fit_Vector.N_Params = np;
  int nfree = 0;
  for (int k = 1; k <= np; ++k) nfree += c(k) != 0 ? 1 : 0;
  Fit_Settings.N_Free = nfree;
  const int m = Count_Fit_Points(pat);
  std::string why;
  // The first test that fails gives the message. The points must outnumber the refined parameters,
  // so 20 points for 20 parameters are refused. The listing is opened only after these tests, so a
  // refused job leaves an earlier listing as it was.
  if (nb < 2) why = "The fit needs at least two background points";
  else if (npk < 1) why = "The fit needs at least one active peak";
  else if (nfree < 1) why = "No parameter is refined: nothing to fit";
  else if (Fit_Job.D2tof == 0.0f) why = "The d-to-TOF coefficient must not be 0";
  else if (m <= nfree)
    why = "Too few points in the fitted range: " + std::to_string(m) + " points for " + std::to_string(nfree) +
          " refined parameters";
  if (!why.empty()) {
    msg::Show_Error_Message(why);
    status = 1;
    return;
  }
  auto& bp = lists().Background_Points;
  // The outer background points are moved to the ends of the fitted range, so the background spans
  // all of it. The test nb >= 2 above makes these two different points.
  bp.x[0] = Fit_Job.X_Init;
  bp.x[static_cast<std::size_t>(nb - 1)] = Fit_Job.X_Fin;
  const std::string stem = Pik_Stem(file_name);
  int u = 0;
  BRTL_String_Utilities::get_logunit(u);
  if (units::open(u, stem + "_pf.out",
                  {.status = units::Status::Replace, .action = units::Action::Write, .listing = true}) !=
      units::io_ok) {
    const std::string why = units::write_failure_reason(stem + "_pf.out");
    msg::Show_Error_Message("The listing cannot be written: " + stem + "_pf.out" +
                            (why.empty() ? std::string() : " (" + why + ")"));
    status = 1;
    return;
  }
  write_listing_head(u, pat, npk);
  // This must come before the fit: it reads the live vector, which holds the starting values only
  // until the driver runs.
  write_listing_parameters(u, npk);
  // A point of zero variance takes sigma 10, as in the constant-wavelength fit.
  Fill_Fit_Points(pat);
  auto& p = Fit_Points;

  float chi2 = 0.0f;
  // The driver's message is cut by column further down, and substr(30) throws on a text shorter
  // than 30 characters; the 256 blanks give it that length from the start.
  std::string text(256, ' ');
  Run_LM_With_Continuation(TOF_Residuals, m, chi2, text);
  const std::string final_line = fmt::format_line("(A,F15.5)", {" => Final   Chi2:", chi2});
  msg::Show_Info_Message(std::string(brtl::trim_right(text)) + "\n" + final_line);
  // The model at the final parameters.
  for (int i = 0; i < p.size(); ++i) {
    const auto I = static_cast<std::size_t>(i);
    // Refills ycalc from the final vector, so that the listing and the stored profile belong to
    // the parameters reported. The point number passed is 1-based, the arrays are 0-based.
    TOF_Profile_Point(i + 1, p.x[I], p.ycalc[I], Fit_Vector);
  }
  msg::Show_Info_Window(" => " + text.substr(0, 26));
  msg::Show_Info_Window(" => " + std::string(brtl::trim_right(text.substr(30))));
  List_TOF_Final_Parameters();
  msg::Show_Info_Window(final_line);
  fmt::write(u, "(A)", {final_line});
  BRTL_Optimization_LSQ::info_lsq_output(chi2, 0.0f, m, p.x, p.y, p.ycalc, p.weight, u, Fit_Settings, Fit_Vector);
  units::close(u);
  Store_Calculated_Profile(pat);
  // nb + 6 is the number of parameters ahead of the first peak, 6 the number for each peak.
  Set_Fit_Plot_State(pat, nb + 6, 6, npk);
  Copy_Refined_Job(true, npk);
  Write_TOF_Pik_File(chi2, file_name, std::string(pat.Title.view()), std::string(pat.Scattering_Variable.view()));
}

}  // namespace vireo2006
