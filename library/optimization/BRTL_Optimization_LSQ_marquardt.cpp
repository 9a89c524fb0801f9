/*
 * Fits a model by the classic Marquardt method, for a model on plain arrays (V1) and one on point
 * and parameter records (V2). A cycle builds the curvature matrix and gradient from the
 * derivatives, then tries damped steps until chi-square stops getting worse; the fit loop repeats
 * cycles until chi-square settles, a cycle fails or the cycle limit is reached. After convergence
 * a closing pass with negligible damping rebuilds the matrices before the final report. Steps hand
 * results to each other through shared tables such as Curvature, Correlation, Free_Values,
 * New_Values and Shifts, so their order must be kept.
 */
#include "BRTL_Optimization_LSQ_marquardt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "BRTL_Math_General_lu.h"
#include "BRTL_Optimization_LSQ_reports.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Optimization_LSQ {

namespace {

namespace f = brtl::fmt;

constexpr int parallel_min_order = 64;

std::size_t sz(int i) { return static_cast<std::size_t>(i); }

// Clears the leading n x n block of Curvature, the only part a cycle uses.
void clear_curvature(int n) {
#pragma omp parallel for schedule(static) if (n >= parallel_min_order)
  // Each thread clears its own columns. The clearing is needed because accumulate() adds to what
  // is there.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) Curvature(i, j) = 0.0f;
}

// Singular matrix for free parameter j (1-based; N_Free + 1 names none).
void singular_for(int j, int& ifail) {
  // The code 2 set here ends the fit as not converged, whereas the code 1 from exhausted trials
  // may still count as convergence in fit_loop.
  const std::string name = j >= 1 && j <= lsq_max_free ? Free_Names[sz(j - 1)].tstr() : std::string();
  brtl::set_error(err_lsq, err_lsq_mess,
                  f::format_line("(a,i5,a,a)", {" => Singular matrix!!, problem with parameter no.:", j, " -> ", name}));
  ifail = 2;
}

// The part both cycles share once the curvature, the gradient and chi2_1
// are known.  `trial` evaluates the model at b and returns its chi-square;
// `begin_trial` and `worse` let CURFIT_V2 keep its trial record.
struct CycleResult {
  // True when b holds a trial whose chi-square is not above the starting one; only then may the
  // caller take b as the new parameters.
  bool accepted = false;
  // True when the damped matrix could not be inverted; sa and fl are then not updated at the end
  // of the cycle.
  bool singular = false;
  int trials = 0;
};

// Raises lambda tenfold after each worse trial, which shortens the step and turns it towards the
// gradient direction, until a trial is no worse. It ends in one of four ways: an accepted step, a
// singular matrix, exhausted trials with ifail 1, or no step at all when lambda is negligible.
template <class Trial, class Begin, class Worse>
CycleResult damped_trials(int nfree, int nobs, std::span<const float> beta, std::span<const float> a,
                          std::span<float> b, std::span<float> sa, float& fl, float chi2_1, float& chi2, int& ifail,
                          Trial&& trial, Begin&& begin_trial, Worse&& worse) {
  CycleResult r;
  // Up to 2000 observations 40 trials are allowed, above that 20, since every trial evaluates the
  // model at all observations.
  const int limit = nobs <= 2000 ? 40 : 20;
  int ntrial = 1;
  float lambda = fl;
  for (;;) {
    begin_trial();
    // Restarting from a means that a cycle which leaves before taking a step returns the unchanged
    // parameters in b.
    for (int j = 0; j < nfree; ++j) b[sz(j)] = a[sz(j)];
    // The normalised matrix is rebuilt for every trial because the inversion below overwrites it
    // in place; Curvature itself stays intact. The square roots rely on the positive diagonal that
    // mirror_and_check() has established.
    for (int k = 0; k < nfree; ++k)
      for (int j = 0; j < nfree; ++j) Correlation(j, k) = Curvature(j, k) / std::sqrt(Curvature(j, j) * Curvature(k, k));
    // On the normalised matrix 1 + lambda has the same effect as multiplying the diagonal of the
    // curvature by 1 + lambda.
    for (int j = 0; j < nfree; ++j) Correlation(j, j) = 1.0f + lambda;
    bool singular = false;
    BRTL_Math_General::invert_matrix_sp(leading_block(Correlation, nfree), leading_block(Correlation, nfree), singular);
    if (singular) {
      // A vanishing diagonal element after the failed inversion points to the parameter reported;
      // if there is none, nfree + 1 stands for no particular parameter.
      int jbad = nfree + 1;
      for (int j = 0; j < nfree; ++j)
        if (Correlation(j, j) < 1.0e-20f) {
          jbad = j + 1;
          break;
        }
      singular_for(jbad, ifail);
      r.singular = true;
      r.trials = ntrial;
      return r;
    }
    // A negligible lambda requests the matrices and sigmas alone: no trial is evaluated, chi2 is
    // that of the current parameters and accepted stays false. The closing pass of a fit uses this
    // path.
    if (lambda < 1.0e-20f) {
      chi2 = chi2_1;
      break;
    }
    // Solves for the step and undoes the normalisation on the way. For one parameter with
    // curvature 4 and gradient 2, lambda = 0 gives 2 / 4 = 0.5 and lambda = 1 halves that to 0.25.
    for (int j = 0; j < nfree; ++j) {
      float s = 0.0f;
      for (int k = 0; k < nfree; ++k)
        s += Correlation(j, k) * beta[sz(k)] / std::sqrt(Curvature(j, j) * Curvature(k, k));
      b[sz(j)] = a[sz(j)] + s;
    }
    const float chi2_r = trial(std::span<const float>(b.data(), sz(nfree)));
    chi2 = chi2_r;
    // Tested before the comparison, so the last permitted trial ends the cycle with ifail 1
    // whatever its chi-square is.
    if (ntrial == limit || lambda > 1.0e20f) {
      ifail = 1;
      break;
    }
    // Only a larger chi-square is rejected; an equal one is accepted. Starting from 0.001,
    // rejected trials continue with 0.01, 0.1 and so on.
    if (chi2_1 - chi2_r < 0.0f) {
      ++ntrial;
      lambda *= 10.0f;
      fl = lambda;
      worse();
      continue;
    }
    r.accepted = true;
    break;
  }
  r.trials = ntrial;
  // The inverse still contains the damping of the last trial, so these sigmas are those of the
  // damped matrix unless lambda is negligible.
  for (int j = 0; j < nfree; ++j) sa[sz(j)] = std::sqrt(std::fabs(Correlation(j, j) / Curvature(j, j)));
  // The next cycle starts with ten times less damping, which brings it closer to a pure
  // Gauss-Newton step as the fit improves.
  fl = lambda / 10.0f;
  return r;
}

// Derivative pass contribution of one observation.
void accumulate(int nfree, float resid_w, float wi, std::span<const float> der, std::span<float> beta) {
  // resid_w already contains the weight, so the gradient needs no further factor. Only the lower
  // triangle is summed; mirror_and_check() fills the rest once all observations are in.
  for (int j = 0; j < nfree; ++j) {
    beta[sz(j)] += resid_w * der[sz(j)];
    for (int k = 0; k <= j; ++k) Curvature(j, k) += wi * der[sz(j)] * der[sz(k)];
  }
}

// Completes the symmetric matrix, then refuses a diagonal below 1e-30, which means that the
// parameter has practically no influence on the model. Without this test the normalisation would
// divide by a root near zero.
bool mirror_and_check(int nfree, int& ifail) {
  for (int j = 0; j < nfree; ++j)
    for (int k = 0; k < j; ++k) Curvature(k, j) = Curvature(j, k);
  for (int j = 0; j < nfree; ++j)
    if (Curvature(j, j) < 1.0e-30f) {
      singular_for(j + 1, ifail);
      return false;
    }
  return true;
}

// Where the progress and end lines of a fit go.
struct Lines {
  // Optional array of the caller; each string keeps its own length and lines are cut or padded to
  // it.
  std::optional<std::span<std::string>> text;
  int n = 0;  // lines written

  // Puts the line into text(k) (1-based); without text, or when the
  // caller's array has no line k, it goes to standard output (when asked).
  void put(int k, std::string_view line, bool to_stdout) {
    if (text && k >= 1 && sz(k) <= text->size()) {
      std::string& t = (*text)[sz(k - 1)];
      t = brtl::pad(line, t.size());
    } else if (to_stdout) {
      brtl::units::write_line(brtl::units::stdout_unit, brtl::trim_right(line));
    }
  }
};

std::string hyphens() { return " " + std::string(49, '-'); }

// Files each name under the value of its code, while the V2 counterpart files names in the order
// they occur. For the codes 2, 0, 1 the first parameter's name goes to the second slot here and to
// the first slot there. The result becomes N_Free.
int count_free_names_v1(const LSQ_PARAMS_TYPE& vs) {
  int count = 0;
  for (int i = 0; i < std::min(vs.N_Params, lsq_max_params); ++i) {
    const int code = vs.Code[sz(i)];
    if (code == 0) continue;
    if (code >= 1 && code <= lsq_max_free) Free_Names[sz(code - 1)] = vs.Name[sz(i)];
    ++count;
  }
  return count;
}

int count_free_names_v2(const LSQ_PARAMS_TYPE& vs) {
  int count = 0;
  for (int i = 0; i < std::min(vs.N_Params, lsq_max_params); ++i)
    if (vs.Code[sz(i)] != 0) Free_Names[sz(count++)] = vs.Name[sz(i)];
  return count;
}

// Free_Values and Free_Sigmas must hold the results of the current cycle before this call; the
// message is written only when the constraints report a restored parameter.
void box_step(int lun, LSQ_CONTROL_TYPE& c, const LSQ_PARAMS_TYPE& vs) {
  bool restored = false;
  box_constraints(Free_Values, Free_Sigmas, restored, c, vs);
  if (!restored) return;
  f::write(lun, "(/,a,/,a,i2,a)",
           {" => Some parameters have been restored to their initial value ",
            "    because of local divergence (change > ", brtl::nint(c.Box_Percent), "%)"});
  f::write(lun, "(a,/)", {"    Look at the above list for parameters having a '*'"});
}

// Curvature still holds the matrix of the failed cycle, because the trials invert a copy in
// Correlation.
void advice_and_diagonal(int lun, const LSQ_CONTROL_TYPE& c) {
  f::write(lun, "(a)", {"    If Chi2 is reasonably low, you may have reached the minimum"});
  f::write(lun, "(a)", {"    within the precision of the machine."});
  f::write(lun, "(a)", {"    Otherwise, look at the output file to search for the reason"});
  f::write(lun, "(a,/)", {"    of anomalous behaviour and try to start from new parameters"});
  f::write(lun, "(/,a,/)", {" =>  Diagonal elements of LSQ-matrix before inversion"});
  for (int l = 1; l <= std::min(c.N_Free, lsq_max_free); ++l)
    f::write(lun, "(a30,i3,a,i3,a,f16.6)",
             {"    " + Free_Names[sz(l - 1)].tstr() + "  (", l, ",", l, ")", Curvature(l - 1, l - 1)});
}

const char* conv_line_cycle = " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)";
const char* conv_line_fail = " => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)";

std::string cycle_line(const char* lead, int icyc, const char* chi_label, float chi2, float lambda, int nt) {
  // A figure too wide for its column is written whole (a Chi2 of data with
  // tiny sigmas passes f14.6).
  return f::format_line("(a,i5,a)", {lead, icyc, chi_label}) + f::whole_field(chi2, 14, 6) + "  Marquardt-Lambda: " +
         f::whole_field(lambda, 14, 6) + f::format_line("(a,i3)", {"  Ntrials: ", nt});
}

}  // namespace

void CURFIT_V1(const CurfitModelV1& model, std::span<const float> x, std::span<const float> y, std::span<float> w,
               int nobs, const LSQ_CONTROL_TYPE& c, std::span<float> a, std::span<float> sa, float& fl,
               std::span<float> yc, float& chi2, int& ifail, int& nt) {
  nt = 0;
  ifail = 0;
  // The clamp keeps all loops over free parameters inside the shared tables, whatever N_Free the
  // caller has set.
  const int nfree = std::clamp(c.N_Free, 0, lsq_max_free);
  std::vector<float> beta(sz(nfree), 0.0f), der(sz(nfree)), b(sz(nfree));
  clear_curvature(nfree);
  // A read-only view of a, not a copy; a is changed only at the very end, so all trials start from
  // the same values.
  const std::span<const float> ac(a.data(), sz(nfree));
  for (int i = 0; i < nobs; ++i) {
    model(i + 1, x[sz(i)], yc[sz(i)], ac, std::span<float>(der));
    // In this mode the weight follows the calculated value, so 4 gives 0.25, and a zero value
    // keeps its previous weight. The caller's w is changed here and then stays fixed during the
    // trials, which makes their chi-squares comparable with the starting one.
    if (c.Weight_Mode == 1 && yc[sz(i)] != 0.0f) w[sz(i)] = 1.0f / yc[sz(i)];
    accumulate(nfree, (y[sz(i)] - yc[sz(i)]) * w[sz(i)], w[sz(i)], der, beta);
  }
  if (!mirror_and_check(nfree, ifail)) return;
  // Must be taken before the first trial, because the trials overwrite yc.
  const float chi2_1 = fchisq(nobs - nfree, nobs, y, w, yc);
  // Trials need model values alone, so the model is called without room for derivatives.
  // Afterwards yc belongs to the last parameters tried, accepted or not.
  auto trial = [&](std::span<const float> bv) {
    for (int i = 0; i < nobs; ++i) model(i + 1, x[sz(i)], yc[sz(i)], bv, std::nullopt);
    return fchisq(nobs - nfree, nobs, y, w, yc);
  };
  const CycleResult r =
      damped_trials(nfree, nobs, beta, ac, b, sa, fl, chi2_1, chi2, ifail, trial, [] {}, [] {});
  // On this exit nt stays 0 and the parameters keep their values.
  if (r.singular) return;
  nt = r.trials;
  if (r.accepted)
    for (int j = 0; j < nfree; ++j) a[sz(j)] = b[sz(j)];
}

void CURFIT_V2(const CurfitModelV2& model, LSQ_POINTS_TYPE& pts, const LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs,
               float& fl, float& chi2, int& ifail, int& nt) {
  nt = 0;
  ifail = 0;
  // The trials work on a copy so that vs keeps the old values, which are needed to undo a worse
  // trial and to compute the shifts.
  Trial_Params = vs;
  const int nobs = pts.N_Points;
  const int nfree = std::clamp(c.N_Free, 0, lsq_max_free);
  const int np = std::min(vs.N_Params, lsq_max_params);
  std::vector<float> beta(sz(nfree), 0.0f), der(sz(nfree)), a(sz(nfree)), b(sz(nfree)), sa(sz(nfree));
  clear_curvature(nfree);
  for (int i = 0; i < nobs; ++i) {
    model(i + 1, pts.X[sz(i)], pts.Y_Calc[sz(i)], Trial_Params, true);
    // Packs the derivatives of the free parameters in the order of their non-zero codes. The same
    // walk is used for the values, so der, a and b agree in numbering; the model's derivatives for
    // fixed parameters are ignored.
    int k = 0;
    for (int p = 0; p < np && k < nfree; ++p)
      if (vs.Code[sz(p)] != 0) der[sz(k++)] = Trial_Params.Derivative[sz(p)];
    // Sigma is used as the weight in this fit and is replaced in the caller's points; it must be
    // set before the observation is accumulated.
    if (c.Weight_Mode == 1 && pts.Y_Calc[sz(i)] != 0.0f) pts.Sigma[sz(i)] = 1.0f / pts.Y_Calc[sz(i)];
    accumulate(nfree, (pts.Y[sz(i)] - pts.Y_Calc[sz(i)]) * pts.Sigma[sz(i)], pts.Sigma[sz(i)], der, beta);
  }
  if (!mirror_and_check(nfree, ifail)) return;
  const float chi2_1 = fchisq(nobs - nfree, nobs, pts.Y, pts.Sigma, pts.Y_Calc);
  // Reads from Trial_Params, not vs. damped_trials() sees a through a view, so a new packing takes
  // effect in the trial that follows.
  auto pack = [&] {
    int k = 0;
    for (int p = 0; p < np && k < nfree; ++p)
      if (vs.Code[sz(p)] != 0) a[sz(k++)] = Trial_Params.Value[sz(p)];
  };
  pack();
  // Trials are counted as they begin, so nt is also right when the cycle ends with a singular
  // matrix.
  auto begin_trial = [&] {
    ++nt;
    pack();
  };
  // Puts the trial values into the record for the free parameters only; fixed ones keep the values
  // copied from vs.
  auto trial = [&](std::span<const float> bv) {
    int k = 0;
    for (int p = 0; p < np && k < nfree; ++p)
      if (vs.Code[sz(p)] != 0) Trial_Params.Value[sz(p)] = bv[sz(k++)];
    for (int i = 0; i < nobs; ++i) model(i + 1, pts.X[sz(i)], pts.Y_Calc[sz(i)], Trial_Params, false);
    return fchisq(nobs - nfree, nobs, pts.Y, pts.Sigma, pts.Y_Calc);
  };
  // Restores the record after a worse trial; otherwise the next packing would take the rejected
  // values as its starting point.
  auto worse = [&] { Trial_Params = vs; };
  const CycleResult r = damped_trials(nfree, nobs, beta, a, b, sa, fl, chi2_1, chi2, ifail, trial, begin_trial, worse);
  if (r.singular) return;
  int k = 0;
  // vs.Value is deliberately not touched here: the fit loop copies New_Values into it after the
  // cycle has been listed with old and new values side by side.
  for (int p = 0; p < np; ++p) {
    if (vs.Code[sz(p)] == 0) {
      vs.Std_Dev[sz(p)] = 0.0f;
      New_Values[sz(p)] = Trial_Params.Value[sz(p)];
      Shifts[sz(p)] = 0.0f;
      continue;
    }
    if (k >= nfree) continue;
    New_Values[sz(p)] = b[sz(k)];
    Shifts[sz(p)] = b[sz(k)] - vs.Value[sz(p)];
    if (r.accepted) vs.Std_Dev[sz(p)] = sa[sz(k)];
    ++k;
  }
}

void output_cyc(int icyc, int lun, float chi2, const LSQ_PARAMS_TYPE& vs) {
  f::write(lun, "(/,/,a)", {f::format_line("(a,i5,a)", {" => Cycle No.:", icyc, "  Chi2 ="}) + f::whole_field(chi2, 14, 6)});
  f::write(lun, "(/,/,a,/)",
           {"              Name-Par       No.      Old-Value          Change        New-Value         Sigma        "
            "Change/Sigma"});
  int k = 0;
  for (int i = 0; i < std::min(vs.N_Params, lsq_max_params); ++i) {
    // Only free parameters are listed, and k follows their order to find the name, while the
    // printed number is the position in the whole record.
    if (vs.Code[sz(i)] == 0) continue;
    const std::string name = k < lsq_max_free ? Free_Names[sz(k)].tstr() : std::string();
    ++k;
    const float sd = vs.Std_Dev[sz(i)];
    // A vanishing sigma gives a ratio of 0 instead of a division by zero.
    const float ratio = sd > 1.0e-36f ? Shifts[sz(i)] / sd : 0.0f;
    std::string line = f::format_line("(a25,i6,a)", {" " + name, i + 1, " "});
    for (const float v : {vs.Value[sz(i)], Shifts[sz(i)], New_Values[sz(i)], sd, ratio}) line += f::whole_field(v, 16, 6);
    f::write(lun, "(a)", {line});
  }
}

namespace {

// The cycle loop of both fits.  `cycle` runs one Marquardt step (it packs
// and updates what its form needs) and returns ifail.
template <class Cycle, class Update, class NotConverged, class Final>
void fit_loop(LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs, int lun, float& chi2, float& lambda, Lines& lines,
              Cycle&& cycle, Update&& update, bool box_pack_from_record, NotConverged&& not_converged, Final&& final) {
  // A huge starting value prevents the first cycle from passing the convergence test with any
  // ordinary chi-square.
  float chi2_old = 1.0e30f;
  lines.n = 0;
  int nt = 0;
  for (int icyc = 1; icyc <= c.Max_Cycles; ++icyc) {
    const int ifail = cycle(nt);
    if (ifail != 0) {
      Fit_Line = f::format_line("(a,i3,a)", {" => IFAIL /= 0 : ", ifail, " " + err_lsq_mess.tstr()});
      ++lines.n;
      // With ifail 1 the line is kept off standard output, since the test below may still turn
      // that case into convergence.
      lines.put(lines.n, Fit_Line.view(), ifail != 1);
      // When no damped step helps and chi-square has changed by at most 1e-5 of its value, the fit
      // is taken to be at its minimum. A change from 2 to 2.00001 gives 0.0005 here and passes the
      // limit of 0.001. A singular matrix does not qualify.
      if (100.0f * std::fabs(chi2 - chi2_old) / chi2 <= 0.001f && ifail == 1) {
        c.Converged = true;
        lines.put(lines.n + 1, conv_line_fail, true);
        f::write(lun, "(/,a,/)", {conv_line_fail});
      } else {
        not_converged(icyc, nt);
        advice_and_diagonal(lun, c);
        c.Converged = false;
      }
      break;
    }
    // After a regular cycle the limit is ten times stricter, 1e-6 of chi-square: a drop from 1.5
    // to 1.499999 gives about 0.00007 and ends the fit.
    if (100.0f * std::fabs(chi2 - chi2_old) / chi2 < 1.0e-4f) {
      lines.put(lines.n + 1, conv_line_cycle, true);
      f::write(lun, "(/,a,/)", {conv_line_cycle});
      c.Converged = true;
      break;
    }
    chi2_old = chi2;
    c.Converged = false;
    update();
    if (c.Box_Active) {
      // The constraints work on the packed tables. The V1 cycle fills those itself; for V2 they
      // are gathered here from the record.
      if (box_pack_from_record) {
        int k = 0;
        for (int i = 0; i < std::min(vs.N_Params, lsq_max_params); ++i)
          if (vs.Code[sz(i)] != 0 && k < lsq_max_free) {
            Free_Values[sz(k)] = New_Values[sz(i)];
            Free_Sigmas[sz(k)] = vs.Std_Dev[sz(i)];
            ++k;
          }
      }
      box_step(lun, c, vs);
    }
    Fit_Line = cycle_line(" => Cycle No.:", icyc, "  Chi2 =", chi2, lambda, nt);
    ++lines.n;
    lines.put(lines.n, Fit_Line.view(), true);
    // The table of parameters per cycle is written only for fits limited to 50 cycles or fewer.
    if (c.Max_Cycles <= 50) output_cyc(icyc, lun, chi2, vs);
    // Must come last in the cycle, because the shifts, the constraints step and the table all come
    // while vs still has the old values.
    for (int i = 0; i < std::min(vs.N_Params, lsq_max_params); ++i) vs.Value[sz(i)] = New_Values[sz(i)];
  }
  // Both values lie below the 1e-20 at which damped_trials() skips the step, so the closing pass
  // does not move the parameters. Which of the two is passed depends on how large lambda was at
  // the end.
  if (c.Converged) final(lambda <= 10.0f ? 0.0f : 5.0e-21f);
}

// The head of a fit's report: cycles, observations, free parameters
// (c.N_Free) and the range of x.
void fit_header(int lun, const LSQ_CONTROL_TYPE& c, int nobs, std::span<const float> x) {
  // The limits printed for x are its first and last elements, which is the range only for ordered
  // data; without observations both are printed as 0.
  f::write(lun, "(/,a)", {hyphens()});
  f::write(lun, "(a,i3,a)", {" => Marquardt Least Squares Fitting for ", c.Max_Cycles, " cycles"});
  f::write(lun, "(a,/)", {hyphens()});
  f::write(lun, "(a,i6)", {" => Number of observations   : ", nobs});
  f::write(lun, "(a,i6)", {" => Number of free parameters: ", c.N_Free});
  // The limits whole where f12.4 cannot hold them (an abscissa of 1e7).
  f::write(lun, "(a)",
           {" => Range of variable X      : (" + f::whole_field(nobs > 0 ? x[0] : 0.0f, 12, 4) + "," +
            f::whole_field(nobs > 0 ? x[sz(nobs - 1)] : 0.0f, 12, 4) + ")"});
}

// Blanks the lines without changing their lengths, because Lines::put() takes the width of a line
// from its current size.
void clear_text(std::optional<std::span<std::string>> text) {
  if (text)
    for (auto& t : *text) t.assign(t.size(), ' ');
}

}  // namespace

void marquardt_fit_v1(const CurfitModelV1& model, std::span<const float> x, std::span<const float> y,
                      std::span<float> w, std::span<float> yc, int nobs, LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs,
                      int lun, float& chi2, std::optional<std::span<std::string>> text) {
  float lambda = 0.001f;
  c.Converged = false;
  // Replaces any N_Free set by the caller and must precede the header and the first cycle, which
  // both use it.
  c.N_Free = count_free_names_v1(vs);
  fit_header(lun, c, nobs, x);
  Lines lines{text};
  clear_text(text);
  const int np = std::min(vs.N_Params, lsq_max_params);
  // Repeated before each cycle so that the step starts from the values the loop last stored in the
  // record.
  auto pack = [&] {
    int k = 0;
    for (int i = 0; i < np; ++i)
      if (vs.Code[sz(i)] != 0 && k < lsq_max_free) Free_Values[sz(k++)] = vs.Value[sz(i)];
  };
  auto cycle = [&](int& nt) {
    pack();
    int ifail = 0;
    CURFIT_V1(model, x, y, w, nobs, c, Free_Values, Free_Sigmas, lambda, yc, chi2, ifail, nt);
    return ifail;
  };
  // The shift is computed against vs.Value, which still holds the value from before this cycle.
  auto update = [&] {
    int k = 0;
    for (int i = 0; i < np; ++i) {
      if (vs.Code[sz(i)] == 0) {
        vs.Std_Dev[sz(i)] = 0.0f;
        New_Values[sz(i)] = vs.Value[sz(i)];
        Shifts[sz(i)] = 0.0f;
      } else if (k < lsq_max_free) {
        New_Values[sz(i)] = Free_Values[sz(k)];
        vs.Std_Dev[sz(i)] = Free_Sigmas[sz(k)];
        Shifts[sz(i)] = Free_Values[sz(k)] - vs.Value[sz(i)];
        ++k;
      }
    }
  };
  auto not_converged = [&](int, int) {
    lines.put(lines.n + 1, " => Marquardt convergence not reached (F-lambda increased too much, see output file).",
              true);
    f::write(lun, "(/,a)", {" => Marquardt convergence not reached (F-lambda increased too much)."});
  };
  // The loop stops at convergence before update(), so this is where the last accepted step, still
  // held in Free_Values, reaches the record. The pass also recomputes yc and gives sigmas free of
  // damping.
  auto final = [&](float lam) {
    lambda = lam;
    int ifail = 0, nt = 0;
    CURFIT_V1(model, x, y, w, nobs, c, Free_Values, Free_Sigmas, lambda, yc, chi2, ifail, nt);
    int k = 0;
    for (int i = 0; i < np; ++i) {
      if (vs.Code[sz(i)] == 0) {
        vs.Std_Dev[sz(i)] = 0.0f;
        New_Values[sz(i)] = vs.Value[sz(i)];
        Shifts[sz(i)] = 0.0f;
      } else if (k < lsq_max_free) {
        Free_Names[sz(k)] = vs.Name[sz(i)];
        New_Values[sz(i)] = Free_Values[sz(k)];
        vs.Std_Dev[sz(i)] = Free_Sigmas[sz(k)];
        // The shift has to be taken before the next statement overwrites the old value.
        Shifts[sz(i)] = Free_Values[sz(k)] - vs.Value[sz(i)];
        vs.Value[sz(i)] = Free_Values[sz(k)];
        ++k;
      }
    }
  };
  fit_loop(c, vs, lun, chi2, lambda, lines, cycle, update, false, not_converged, final);
  info_lsq_output(chi2, lambda, nobs, x, y, yc, w, lun, c, vs);
}

void marquardt_fit_v2(const CurfitModelV2& model, LSQ_POINTS_TYPE& pts, LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs,
                      int lun, float& chi2, std::optional<std::span<std::string>> text) {
  float lambda = 0.001f;
  c.Converged = false;
  const int nobs = pts.N_Points;
  c.N_Free = count_free_names_v2(vs);
  fit_header(lun, c, nobs, pts.X);
  Lines lines{text};
  clear_text(text);
  auto cycle = [&](int& nt) {
    int ifail = 0;
    CURFIT_V2(model, pts, c, vs, lambda, chi2, ifail, nt);
    return ifail;
  };
  // After a failed cycle Y_Calc may belong to a rejected trial, so it is recomputed from vs before
  // chi-square is taken and reported.
  auto not_converged = [&](int icyc, int nt) {
    for (int i = 0; i < nobs; ++i) model(i + 1, pts.X[sz(i)], pts.Y_Calc[sz(i)], vs, false);
    chi2 = fchisq(nobs - c.N_Free, nobs, pts.Y, pts.Sigma, pts.Y_Calc);
    Fit_Line = cycle_line(" => Marquardt convergence not reached! Cycle No.:", icyc, "  Last Chi2 =", chi2, lambda, nt);
    lines.put(lines.n + 1, Fit_Line.view(), true);
    f::write(lun, "(/,a)", {Fit_Line.tstr()});
  };
  auto final = [&](float lam) {
    lambda = lam;
    int ifail = 0, nt = 0;
    CURFIT_V2(model, pts, c, vs, lambda, chi2, ifail, nt);
  };
  // The update step is empty because CURFIT_V2 fills New_Values, Shifts and the sigmas itself; the
  // true flag makes the loop gather the free values for the constraints.
  fit_loop(c, vs, lun, chi2, lambda, lines, cycle, [] {}, true, not_converged, final);
  info_lsq_output(chi2, lambda, nobs, pts.X, pts.Y, pts.Y_Calc, pts.Sigma, lun, c, vs);
}

}  // namespace BRTL_Optimization_LSQ
