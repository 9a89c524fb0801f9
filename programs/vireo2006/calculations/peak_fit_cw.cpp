/*
 * Fits a pseudo-Voigt peak model to one constant-wavelength pattern and passes the result to the
 * listing, the plot, the job and the output files. Run_CW_Fit drives the work: it checks the job,
 * copies the points inside the range to Fit_Points, lets the optimizer change Fit_Vector,
 * evaluates the model once more and hands the result on. Fit_Vector keeps values in a fixed order
 * of globals, background heights and active peaks, so a value is found by its position alone.
 * Helpers that take the first entry and the entries per peak also serve the time-of-flight order.
 */
#include "calculations/peak_fit_cw.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "BRTL_IO_Messages.h"
#include "BRTL_Optimization_LSQ_drivers.h"
#include "BRTL_Optimization_LSQ_reports.h"
#include "BRTL_PowderProfiles_Finger.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_sigma.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "calculations/peak_fit_models.h"
#include "calculations/pik_file.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "kit.h"

namespace vireo2006 {
namespace {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
namespace msg = BRTL_IO_Messages;
using Pattern = BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

// These accessors count from 1, while Fit_Vector.Value and Code are indexed from 0: v(3) is
// Value[2]. Entries 1 to 3 are the ratio, S_L and D_L, 4 to 9 the shape, 10 to Nbac + 9 the
// background heights, and then four for each active peak.
constexpr auto v = fit_value;
constexpr auto c = fit_code;
constexpr auto sd = fit_sd;

// A reason to refuse the fit before anything is written, or "".
std::string refusal(int m, int nfree, int npk) {
  if (Fit_Job.Nbac < 2) return "The fit needs at least two background points";
  if (npk < 1) return "The fit needs at least one active peak";
  if (nfree < 1) return "No parameter is refined: nothing to fit";
  if (two_wavelengths(Fit_Job.Inst) && c(1) != 0 && v(1) == 0.0f)
    return "A refined Ka2/Ka1 ratio must not start at 0: give it a starting value or fix it";
  // One point more than the refined parameters is the least accepted: 30 points with 30 parameters
  // are refused, 31 pass.
  if (m <= nfree)
    return "Too few points in the fitted range: " + std::to_string(m) + " points for " + std::to_string(nfree) +
           " refined parameters";
  return {};
}

void write_head(int u, const Pattern& pat, const std::string& sv, int npk) {
  fmt::write(u, "(A)", {" "});
  fmt::write(u, "(A)", {" "});
  fmt::write(u, "(A)", {listing_rule});
  fmt::write(u, "(A)", {"               Farrow: constant-wavelength peak fitting"});
  fmt::write(u, "(A)", {"                       in Vireo-2006"});
  fmt::write(u, "(A)", {listing_rule});
  fmt::write(u, "(/,A,A)", {" => TITLE: ", pat.Title.view()});
  fmt::write(u, "(/,A)", {" => " + sv + " range, peaks and cycles read "});
  fmt::write(u, "(A,1X,F12.6)", {" => " + sv + "(init)    :", Fit_Job.X_Init});
  fmt::write(u, "(A,1X,F12.6)", {" => " + sv + "(fin )    :", Fit_Job.X_Fin});
  fmt::write(u, "(A,1X,I5)", {" => Number of peaks :", npk});
  fmt::write(u, "(A,1X,I5)", {" => Number of background points :", Fit_Job.Nbac});
  fmt::write(u, "(A,1X,I5)", {" => Number of cycles:", Fit_Settings.Max_Cycles});
}

void write_parameters(int u, int npk) {
  const auto& bp = lists().Background_Points;
  fmt::write(u, "(A,2F14.6)", {" => Wave (A)               :", Fit_Job.Lambda1, Fit_Job.Lambda2});
  fmt::write(u, "(/,A)", {" => Global parameters                 Flag"});
  const char* g1[3] = {" => Kalph2/Kalph1 ratio    :", " => Asymmetry parameter S_L:", " => Asymmetry parameter D_L:"};
  for (int k = 1; k <= 3; ++k) fmt::write(u, "(A,F14.6,I3)", {g1[k - 1], v(k), c(k)});
  fmt::write(u, "(/,A)", {"      Profile Parameters for Pseudo-Voigt"});
  fmt::write(u, "(A)", {"        pV(x) = ETA* L(x) + (1-ETA)* G(x)"});
  fmt::write(u, "(A)", {"    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT"});
  fmt::write(u, "(A,/)", {"    ETA  = Eta0 + X * 2T "});
  const char* g2[6] = {" => Parameter  U           :", " => Parameter  V           :", " => Parameter  W           :",
                       " => Parameter  Z           :", " => Parameter Eta0         :", " => Parameter  X           :"};
  for (int k = 4; k <= 9; ++k) fmt::write(u, "(A,F14.6,I3)", {g2[k - 4], v(k), c(k)});
  fmt::write(u, "(/,A)", {" => Background parameters"});
  fmt::write(u, "(A)", {"      Scatt. Variable     Background  Flag"});
  for (int i = 1; i <= Fit_Job.Nbac; ++i)
    fmt::write(u, "(2F18.4,I4)", {bp.x[static_cast<std::size_t>(i - 1)], v(9 + i), c(9 + i)});
  fmt::write(u, "(/,A,/)", {"      Position      Intensity      D-Gamma         D-Eta          Flags"});
  for (int k = 0; k < npk; ++k) {
    // First entry of peak k: with 5 background points the first peak starts at 15, the second at
    // 19. k counts active peaks only, so it can differ from the row in the picked list.
    const int b = Fit_Job.Nbac + 10 + 4 * k;
    fmt::write(u, "(F14.6,F14.2,2F14.6,5X,4I3)",
               {v(b), v(b + 1), v(b + 2), v(b + 3), c(b), c(b + 1), c(b + 2), c(b + 3)});
  }
  fmt::write(u, "(/,A,I4,/)", {" => Total number of refined parameters: ", Fit_Settings.N_Free});
}

// The model at the final parameters: calculated values, backgrounds and
// per-peak tables.
void evaluate_final() {
  // The engine's last model call may belong to a rejected step, so the model is evaluated again
  // with the final vector. Readers of Fit_Points.ycalc and cw_peaks have to come after this.
  auto& p = Fit_Points;
  for (int i = 0; i < p.size(); ++i) {
    const auto I = static_cast<std::size_t>(i);
    CW_Profile_Point(i + 1, p.x[I], p.ycalc[I], Fit_Vector);
  }
}

// Turns each peak's total width H and mixing eta into a Lorentzian width hl and a Gaussian width
// hg: feta gives the ratio hl / H, then fgau gives hg. For H = 0.1 and eta = 0.5 the ratio is
// about 0.422, so hl is about 0.0422 and hg about 0.0753.
void resolution_rows(const std::string& file, int npk) {
  brtl::units::OutputFile out(file, std::ios::app);
  const float sl = v(2), dl = v(3);
  for (int k = 0; k < npk; ++k) {
    const auto K = static_cast<std::size_t>(k);
    const float pos = v(Fit_Job.Nbac + 10 + 4 * k);
    const float H = cw_peaks.H1[K];
    const float eta = cw_peaks.e1[K];
    if (H < 1e-6f || eta > 1.0f || eta < 1e-6f) {
      out << fmt::format_line("(1X,F12.6,1X,2A,2F12.6)", {pos, "    ******", "    ******", sl, dl}) << '\n';
      continue;
    }
    bool ok = true;
    // With eta between 0 and 1 the function changes sign over [0, 1]; fgau likewise does so
    // between hg = 0 and hg = H. The test above keeps out the values that would break these
    // brackets.
    const float q = zbrent([&](float x) { return feta(x, eta); }, 0.0f, 1.0f, 1e-6f, ok);
    const float hl = q * H;
    const float hg = zbrent([&](float x) { return fgau(x, H, hl); }, 0.0f, H, 1e-6f, ok);
    out << fmt::format_line("(1X,F12.6,1X,4F12.6)", {pos, hg, hl, sl, dl}) << '\n';
  }
}

void single_peaks(const Pattern& pat, int npk) {
  auto& st = store();
  // The table written below has room for 17 values after x: observed, calculated and 15 peaks.
  // Setting the profile count to 1 also drops the single-peak profiles of an earlier fit.
  if (!Fit_Job.Plot_Peaks || npk > 15) {
    st.num_profiles = 1;
    return;
  }
  st.num_profiles = 1 + npk;
  const float sl = v(2), dl = v(3);
  const bool two = two_wavelengths(Fit_Job.Inst);
  std::vector<float> xin;
  std::vector<std::size_t> idx;
  for (std::size_t i = 0; i < static_cast<std::size_t>(pat.Npts); ++i)
    if (pat.X[i] > Fit_Job.X_Init && pat.X[i] < Fit_Job.X_Fin) {
      xin.push_back(pat.X[i]);
      idx.push_back(i);
    }
  std::vector<float> p1(xin.size()), p2(xin.size());
  for (int k = 0; k < npk; ++k) {
    const auto K = static_cast<std::size_t>(k);
    auto& prof = st.pattern(k + 2);
    Init_Profile_Arrays(pat, prof);
    st.info(k + 2).file_name = fmt::format_line("(A,I2)", {"Peak_number: ", k + 1});
    const float pos = v(Fit_Job.Nbac + 10 + 4 * k);
    const bool second = two && cw_peaks.has_second[K];
    BRTL_PowderProfiles_Finger::calc_pseudo_voigt(xin, p1, pos, cw_peaks.e1[K], cw_peaks.H1[K], sl, dl);
    if (second)
      BRTL_PowderProfiles_Finger::calc_pseudo_voigt(xin, p2, cw_peaks.p2[K], cw_peaks.e2[K], cw_peaks.H2[K], sl, dl);
    for (std::size_t j = 0; j < xin.size(); ++j) {
      int j0 = 0;
      float w0 = 0, w1 = 0;
      const float bg = background_at(
          xin[j], std::span<const float>(Fit_Vector.Value.data() + 9, static_cast<std::size_t>(Fit_Job.Nbac)), j0, w0,
          w1);
      // Each curve stands on the background so that it can be drawn over the pattern; the sum of
      // the curves would therefore count the background once per peak.
      prof.Y[idx[j]] = cw_peaks.I1[K] * p1[j] + (second ? cw_peaks.I2[K] * p2[j] : 0.0f) + bg;
    }
  }
  // The table prints pat.Y_Calc, so Store_Calculated_Profile must have run before.
  brtl::units::OutputFile out("farrow_obscalc.xyy", std::ios::trunc);
  for (std::size_t i = 0; i < static_cast<std::size_t>(pat.Npts); ++i) {
    std::vector<fmt::Arg> a{pat.X[i], pat.Y[i], pat.Y_Calc[i]};
    for (int k = 0; k < npk; ++k) a.emplace_back(st.pattern(k + 2).Y[i]);
    for (const auto& r : fmt::format("(F12.4,17F12.2)", a)) out << r << '\n';
  }
}

}  // namespace

int Active_Fit_Peaks() {
  int n = 0;
  for (int k = 0; k < std::min(Fit_Job.Npeak, max_fit_peaks); ++k)
    if (lists().Picked_Peaks.peaks[static_cast<std::size_t>(k)].Active > 0) ++n;
  return n;
}

int Count_Fit_Points(const Pattern& pat) {
  int m = 0;
  for (int i = 0; i < pat.Npts; ++i) {
    const float x = pat.X[static_cast<std::size_t>(i)];
    // Both limits are excluded. Fill_Fit_Points, Store_Calculated_Profile and single_peaks repeat
    // this test and must change together with it, since packed points are matched to the pattern
    // by order alone.
    if (x > Fit_Job.X_Init && x < Fit_Job.X_Fin) ++m;
  }
  return m;
}

int Fill_Fit_Points(const Pattern& pat) {
  auto& p = Fit_Points;
  p.resize(static_cast<std::size_t>(Count_Fit_Points(pat)));
  std::size_t j = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(pat.Npts); ++i) {
    const float x = pat.X[i];
    if (!(x > Fit_Job.X_Init && x < Fit_Job.X_Fin)) continue;
    // pat.Sigma holds variances. A variance of 400 gives sigma 20 and weight 0.0025; a variance of
    // 0, or a point past the end of pat.Sigma, gives sigma 10 and weight 0.01.
    float s = i < pat.Sigma.size() ? std::sqrt(pat.Sigma[i]) : 0.0f;
    if (!(s >= 1.0e-5f)) s = 10.0f;  // also a negative or undefined variance
    p.x[j] = x;
    p.y[j] = pat.Y[i];
    p.sigma[j] = s;
    p.weight[j] = 1.0f / (s * s);
    ++j;
  }
  return static_cast<int>(j);
}

void Run_LM_With_Continuation(
    const std::function<void(int, int, std::span<const float>, std::span<float>, brtl::MatrixView<float>, int&)>& model,
    int m, float& chi2, std::string& text) {
  BRTL_Optimization_LSQ::LM_DER(model, m, Fit_Settings, Fit_Vector, chi2, true, text);
  // The large first prev lets a run that has not converged lead to the question. Later the loop
  // also ends when another run changed chi2 by no more than the tolerance. Fit_Vector is not
  // reset, so each new run goes on from where the last one stopped.
  for (float prev = 1.0e8f; !Fit_Settings.Converged;) {
    if (std::fabs(prev - chi2) <= Fit_Settings.Tolerance) break;
    msg::Message_Box_Titled("Convergence not reached!. Do you want continue?", " ");
    if (kit::WInfoDialog(kit::ExitButtonCommon) != 1) break;
    prev = chi2;
    BRTL_Optimization_LSQ::LM_DER(model, m, Fit_Settings, Fit_Vector, chi2, true, text);
  }
}

void Copy_Refined_Job(bool tof, int npk) {
  // First global, first background height and first peak entry (1-based)
  // and the entries per peak of the two layouts.
  const int nshape = 6, g0 = tof ? 1 : 4, h0 = tof ? 7 : 10, per = tof ? 6 : 4;
  const int p0 = Fit_Job.Nbac + h0;
  if (!tof) {
    Fit_Job.Ka_Ratio = v(1);
    Fit_Job.Asym = {v(2), v(3)};
  }
  for (int k = 0; k < nshape; ++k) Fit_Job.Shape[static_cast<std::size_t>(k)] = v(g0 + k);
  auto& bp = lists().Background_Points;
  for (int i = 0; i < Fit_Job.Nbac; ++i) bp.y[static_cast<std::size_t>(i)] = v(h0 + i);
  Fit_Job.Y_Init = v(h0);
  Fit_Job.Y_Fin = v(h0 + Fit_Job.Nbac - 1);
  int k = 0;
  for (int r = 0; r < std::min(Fit_Job.Npeak, max_fit_peaks) && k < npk; ++r) {
    auto& p = lists().Picked_Peaks.peaks[static_cast<std::size_t>(r)];
    // Inactive peaks have no entries in the vector and keep their old values. k moves on only for
    // active ones: with peaks 1 and 3 active, peak 3 takes the second block.
    if (p.Active == 0) continue;
    const int b = p0 + per * k++;
    p.Peak_Position = v(b);
    p.Peak_Intensity = v(b + 1);
    p.Shift_Width = v(b + 2);
    if (tof) {
      p.Shift_Alpha = v(b + 3);
      p.Shift_Beta = v(b + 4);
      p.Shift_Eta = v(b + 5);
    } else {
      p.Shift_Eta = v(b + 3);
    }
  }
}

void Store_Calculated_Profile(Pattern& pat) {
  pat.Y_Calc.resize(static_cast<std::size_t>(pat.Npts));
  for (std::size_t i = 0, j = 0; i < static_cast<std::size_t>(pat.Npts); ++i) {
    const float x = pat.X[i];
    // j advances only inside the range, so Fit_Points must still belong to this pattern and these
    // limits. Copying the data outside makes the difference curve zero there.
    pat.Y_Calc[i] = (x > Fit_Job.X_Init && x < Fit_Job.X_Fin) ? Fit_Points.ycalc[j++] : pat.Y[i];
  }
}

void Set_Fit_Plot_State(const Pattern& pat, int first, int per, int npk) {
  const auto& p = Fit_Points;
  float lo = highest_real, hi = -highest_real;
  for (int i = 0; i < p.size(); ++i) {
    const auto I = static_cast<std::size_t>(i);
    lo = std::min({lo, p.y[I], p.ycalc[I]});
    hi = std::max({hi, p.y[I], p.ycalc[I]});
  }
  // Without points the two extremes still hold their starting values and would give a meaningless
  // range.
  if (p.size() == 0) lo = hi = 0.0f;
  const float range = hi - lo;
  PlotState& ps = plot();
  // For values from 100 to 1100 the range is 1000: the window runs from -200 to 1150, the tick
  // zone is 140 high with its base at -40, Tick_Unit is 5, Tick_Top 90 and Tick_Bottom 55.
  ps.Ywin_Min = ps.Ywin_Min_Prf = lo - 0.3f * range;
  ps.Ywin_Max = hi + 0.05f * range;
  const float d = 0.14f * range;
  ps.Tick_Zone_Height = d;
  ps.Tick_Base_Y = lo - d;
  ps.Tick_Unit = d / 28.0f;
  ps.Tick_Top[0] = d - ps.Tick_Unit * 10.0f;
  ps.Tick_Bottom[0] = d - ps.Tick_Unit * 17.0f;
  ps.Prf_Phases = 1;
  ps.Show_Ycalc = ps.Show_Ydif = ps.Show_Reflections = true;

  ProfileStore& st = store();
  int k = 0;
  for (int i = 1; i <= st.num_profiles && k == 0; ++i)
    if (&st.pattern(i) == &pat) k = i;
  if (k == 0) return;  // a pattern outside the store has no plot
  auto& e = st.info(k);
  const auto n = static_cast<std::size_t>(std::max(npk, 0));
  e.num_phases = 1;
  e.num_reflections = npk;
  e.refl_position.assign(n, 0.0f);
  e.refl_phase.assign(n, 1);
  e.refl_code.assign(n, 0);
  e.refl_label.assign(n, brtl::FString<80>{});
  for (std::size_t r = 0; r < n; ++r) {
    // first is the number of entries before the peak block, hence the + 1. With 5 background
    // points Run_CW_Fit passes 14, and the marks read entries 15, 19, 23 and so on.
    e.refl_position[r] = v(first + 1 + per * static_cast<int>(r));
    e.refl_label[r] = fmt::format_line("(A,I4)", {"Peak #", static_cast<int>(r) + 1});
  }
  st.prf_profile_index = k;
  st.prf_profile_shown = true;
}

// Falls from eta_target at q = 0 to eta_target - 1 at q = 1; its zero is the Lorentzian share of
// the total width that gives the wanted mixing.
float feta(float q, float eta_target) { return eta_target - (1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q); }

// Total width h minus the width that hg and hl make together, so the zero in hg is the Gaussian
// part. With hl = 0 it is simply h - hg.
float fgau(float hg, float h, float hl) {
  const float s = std::pow(hg, 5.0f) + 2.69269f * std::pow(hg, 4.0f) * hl + 2.42843f * std::pow(hg, 3.0f) * hl * hl +
                  4.47163f * hg * hg * std::pow(hl, 3.0f) + 0.07842f * hg * std::pow(hl, 4.0f) + std::pow(hl, 5.0f);
  return h - std::pow(s, 0.2f);
}

float zbrent(const std::function<float(float)>& f, float x1, float x2, float tol, bool& ok) {
  constexpr float eps = 3.0e-8f;
  float a = x1, b = x2, c = x2, d = 0.0f, e = 0.0f;
  float fa = f(a), fb = f(b);
  // A bracket without a sign change is only reported: the search still runs and returns a number.
  ok = !((fa > 0.0f && fb > 0.0f) || (fa < 0.0f && fb < 0.0f));
  float fc = fb;
  for (int iter = 0; iter < 100; ++iter) {
    // The root has to stay between b and c. When their values have the same sign, the previous
    // point a replaces c, because the sign changed between a and b.
    if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
      c = a;
      fc = fa;
      e = d = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const float tol1 = 2.0f * eps * std::fabs(b) + 0.5f * tol;
    const float xm = 0.5f * (c - b);
    if (std::fabs(xm) < tol1 || std::fabs(fb) < eps) return b;
    // Interpolation is tried only if the earlier step was large enough and the last one brought f
    // closer to zero; otherwise the interval is halved.
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      float p, q;
      const float s = fb / fa;
      if (a == c) {
        p = 2.0f * xm * s;
        q = 1.0f - s;
      } else {
        const float qq = fa / fc, r = fb / fc;
        p = s * (2.0f * xm * qq * (qq - r) - (b - a) * (r - 1.0f));
        q = (qq - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (p > 0.0f) q = -q;
      p = std::fabs(p);
      // The interpolated step is accepted only within about three quarters of the way to c and
      // below half the step before last, so bisection takes over when progress is slow.
      if (2.0f * p < std::min(3.0f * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = f(b);
  }
  return b;
}

void List_Final_Parameters(const std::vector<std::string>& labels, int h0, const std::string& bg_header,
                           const std::string& peak_header, int per) {
  Fit_Job.Fit_Done = true;
  auto info = [](std::string_view t) { msg::Show_Info_Window(brtl::trim_right(t)); };
  auto num = [](int k, std::size_t w, float scale = 1.0f) {
    std::string t(w, ' ');
    BRTL_String_Utilities::SetNum_Std(v(k) * scale, sd(k) * scale, t);
    return t;
  };
  info("  ----------------------------------------");
  info("  Final parameters and Standard Deviations");
  info("  ----------------------------------------");
  info("  ");
  info("  Global Profile Parameters:  ");
  for (std::size_t k = 0; k < labels.size(); ++k) info(labels[k] + num(static_cast<int>(k) + 1, 30));
  info(" ");
  info("  Background Parameters:");
  info(bg_header);
  const auto& bp = lists().Background_Points;
  for (int i = 0; i < Fit_Job.Nbac; ++i)
    info(fmt::format_line("(F14.4)", {bp.x[static_cast<std::size_t>(i)]}) + "   " + num(h0 + i, 30));
  const int first = Fit_Job.Nbac + h0;
  // The peak count follows from the vector length: with 5 background points, h0 = 10 and N_Params
  // = 22, first is 15 and (22 - 15 + 1) / 4 gives 2.
  const int npk = (Fit_Vector.N_Params - first + 1) / per;
  float big = 0.0f;
  for (int k = 0; k < npk; ++k) big = std::max(big, v(first + 1 + per * k));
  float s = 1.0f;
  // Only the printed intensities and their deviations are scaled, not Fit_Vector. A largest
  // intensity of 50000 gives the factor 0.2.
  if (big > 10000.0f) {
    s = 10000.0f / big;
    info(" ");
    info(fmt::format_line("(A,F12.7)", {"  Scale factor applied to all integrated intensities:", s}));
    info(" ");
  }
  info(" ");
  info("  Reflection Parameters:");
  info(peak_header);
  for (int k = 0; k < npk; ++k) {
    const int b = first + per * k;
    std::string line;
    for (int q = 0; q < per; ++q) line += brtl::pad(brtl::adjustl(num(b + q, 18, q == 1 ? s : 1.0f)), 18);
    info(line);
  }
}

void List_CW_Final_Parameters(const std::string& scat_var) {
  const std::string sv(brtl::trim_right(scat_var));
  // The labels must follow the order of entries 1 to 9, because they are paired with values by
  // their place in the list.
  List_Final_Parameters({"Kalph2/Kalph1 ratio: ", "Asymmetry-1(S_L)   : ", "Asymmetry-2(D_L)   : ",
                         "  U-Caglioti       : ", "  V-Caglioti       : ", "  W-Caglioti       : ",
                         "  Z-(Z/cosTheta)   : ", "  Eta0(PV-function): ", "X(Eta=Eta0+X 2Theta: "},
                        10, "       " + sv + "        Background ",
                        "            " + sv + "         Intensity        Shift-FWHM         Shift-Eta", 4);
}

void Run_CW_Fit(const std::string& file_name, Pattern& pat, int& status) {
  const int npk = Active_Fit_Peaks();
  const int nb = Fit_Job.Nbac;
  Fit_Settings.Converged = false;
  Fit_Settings.Corr_Max = 70;
  Fit_Settings.Tolerance = 1.0e-5f;
  const std::string sv(brtl::trim_right(pat.Scattering_Variable.view()));

  // Parameter count, the one-wavelength ratio, the asymmetry switches.
  const int np = nb + 9 + 4 * npk;
  Fit_Vector.N_Params = np;
  // Clearing the ratio's flag has to come before the count below, or an unused parameter would be
  // counted in N_Free.
  if (!two_wavelengths(Fit_Job.Inst)) {
    Fit_Vector.Code[0] = 0;
    Fit_Vector.Value[0] = 0.0f;
  }
  int nfree = 0;
  for (int k = 1; k <= np; ++k) nfree += c(k) != 0 ? 1 : 0;
  Fit_Settings.N_Free = nfree;
  // The asymmetry mode is chosen once, from the starting values. S_L = 0.02 with D_L = 0 sets both
  // switches; S_L = D_L = 0.02 sets only Use_Asymmetry.
  Use_Asymmetry = v(2) + v(3) >= 1.0e-5f;
  Use_HPS = v(3) <= 1.0e-5f;
  if (Use_HPS) Fit_Vector.Value[2] = 0.0f;

  const int m = Count_Fit_Points(pat);
  if (const std::string why = refusal(m, nfree, npk); !why.empty()) {
    msg::Show_Error_Message(why);
    status = 1;
    return;
  }

  auto& bp = lists().Background_Points;
  // The outer background points are moved to the range limits so that the background spans every
  // fitted point.
  bp.x[0] = Fit_Job.X_Init;
  bp.x[static_cast<std::size_t>(nb - 1)] = Fit_Job.X_Fin;
  const std::string stem = Pik_Stem(file_name);
  const std::string irf = stem + "_pf.irf";
  // The heading is written only when the table does not exist yet. resolution_rows appends, so a
  // repeated fit adds its rows below the earlier ones.
  if (Fit_Job.Make_Irf && !units::file_exists(irf)) {
    brtl::units::OutputFile out(irf, std::ios::trunc);
    out << "! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L\n"
        << fmt::format_line("(5X,I3,A)", {npk, "    <<<< Include number of points in the following list"}) << '\n';
  }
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
  write_head(u, pat, sv, npk);
  write_parameters(u, npk);

  auto& p = Fit_Points;
  Fill_Fit_Points(pat);

  float chi2 = 0.0f;
  std::string text(256, ' ');
  Run_LM_With_Continuation(CW_Residuals, m, chi2, text);
  const std::string final_line = fmt::format_line("(A,F15.5)", {" => Final   Chi2:", chi2});
  const std::string shown = std::string(brtl::trim_right(text)) + "\n" + final_line;
  msg::Show_Info_Message(shown);
  // The text searched holds the engine's message and the formatted chi2. Leaving here keeps the
  // job's parameters, the calculated profile and the .pik file as they were, and status unchanged.
  if (shown.find("NaN") != std::string::npos) {
    msg::Show_Error_Message(
        "NaN has been detected, the initial parameters are surely wrong! Re-start with less peaks or new "
        "parameters ....");
    units::close(u);
    return;
  }
  evaluate_final();
  msg::Show_Info_Window(" => " + text.substr(0, 26));
  msg::Show_Info_Window(" => " + std::string(brtl::trim_right(text.substr(30))));
  List_CW_Final_Parameters(sv);
  msg::Show_Info_Window(final_line);
  fmt::write(u, "(A)", {final_line});
  BRTL_Optimization_LSQ::info_lsq_output(chi2, 0.0f, m, p.x, p.y, p.ycalc, p.weight, u, Fit_Settings, Fit_Vector);
  units::close(u);

  // The order matters: the calculated profile is stored before single_peaks prints it, and the
  // refined values reach the job before the .pik file is written.
  if (Fit_Job.Make_Irf) resolution_rows(irf, npk);
  Store_Calculated_Profile(pat);
  Set_Fit_Plot_State(pat, nb + 9, 4, npk);
  single_peaks(pat, npk);
  Copy_Refined_Job(false, npk);
  Write_CW_Pik_File(chi2, file_name, std::string(pat.Title.view()), sv);
}

}  // namespace vireo2006
