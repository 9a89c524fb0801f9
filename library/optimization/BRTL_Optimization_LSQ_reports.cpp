/*
 * Turns the matrices and names left by a fit into text listings on an already open unit. The two
 * list reports first bring Correlation to percent in place, then print the pairs above the
 * threshold, then the refined values with chi-square. Because Correlation is overwritten, one
 * report belongs to one fit: a repeated call would convert figures that are already percentages.
 * info_lsq_output puts the agreement factors in front, delegates the listing to info_lsq_lm_vs and
 * may finally write the curve file.
 */
#include "BRTL_Optimization_LSQ_reports.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Optimization_LSQ {

namespace {

namespace f = brtl::fmt;

// Correlations in percent from the inverse of the normalised curvature that
// a record fit leaves: back to the inverse of the curvature itself, then
// normalised by its diagonal (taken before anything changes).
void percent_from_normalised(int n) {
  // With curvature diagonals 4 and 9, a normalised inverse of 1.5625 on the diagonal and 0.9375
  // off it becomes 0.390625, 0.173611 and 0.15625; dividing by the roots 0.625 and 0.416667 then
  // gives 0.6, so 60 percent.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) Correlation(i, j) = Correlation(i, j) / std::sqrt(Curvature(i, i) * Curvature(j, j));
  std::vector<float> d(static_cast<std::size_t>(n));
  // The loop below also rescales the diagonal to 100, so reading it there instead of from this
  // copy would spoil the later elements.
  for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = Correlation(i, i);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      Correlation(i, j) =
          Correlation(i, j) / std::sqrt(d[static_cast<std::size_t>(i)]) / std::sqrt(d[static_cast<std::size_t>(j)]) *
          100.0f;
}

// Steps shared by the three reports: the pairs above Corr_Max and their count.
template <class Name>
void correlation_list(int unit, const LSQ_CONTROL_TYPE& c, Name&& name) {
  const int n = c.N_Free;
  int count = 0;
  // Only the part above the diagonal is visited, so each pair is listed once and no parameter is
  // paired with itself.
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j) {
      const float e = Correlation(i, j);
      if (e > static_cast<float>(c.Corr_Max)) {
        // Rounding in the matrix inverse can push a value slightly past 100; the cap applies to
        // the printed figure, not to the stored one.
        f::write(unit, "(a,i4,a,i2,4a)",
                 {"    Correlation:", brtl::nint(std::min(e, 100.0f)), " > ", c.Corr_Max, "% for parameters:   ",
                  brtl::adjustr(name(i)), " & ", std::string(name(j))});
        ++count;
      }
    }
  if (count > 0)
    f::write(unit, "(/,a,i3,a,i2,a)", {" => There are ", count, " values of Correlation > ", c.Corr_Max, "%"});
  else
    f::write(unit, "(/,a,i2,a)", {" => There is no correlations greater than ", c.Corr_Max, "% "});
  // This heading belongs to the table that the caller prints next, so the parameter list has to
  // follow this call directly.
  f::write(unit, "(/,/,a,/,a,/)",
           {"      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS",
            "      --------------------------------------------------------"});
}

void record_list(int unit, const LSQ_PARAMS_TYPE& vs) {
  f::write(unit, "(/,a,/)",
           {"    #   Parameter name                       No.(Model)         Final-Value   Standard Deviation"});
  int count = 0;
  for (int k = 0; k < vs.N_Params && k < lsq_max_params; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    // Code 0 marks a parameter that was not refined. With codes 0, 1, 0, 2 the rows are numbered 1
    // and 2 while their model numbers print as 2 and 4.
    if (vs.Code[kk] == 0) continue;
    ++count;
    f::write(unit, "(i5,a,i6,2f20.5)",
             {count, "    " + vs.Name[kk].str(), k + 1, vs.Value[kk], vs.Std_Dev[kk]});
  }
}

}  // namespace

void info_lsq_lm_v(float chi2, int unit, const LSQ_CONTROL_TYPE& c, std::span<const float> v,
                   std::span<const float> sv, std::span<const std::string> names) {
  // The shortest of the spans bounds the listing, so neither the name lookup nor the value table
  // reads past what the caller passed.
  const int n = std::min({c.N_Free, lsq_max_free, static_cast<int>(v.size()), static_cast<int>(sv.size()),
                          static_cast<int>(names.size())});
  f::write(unit, "(/,a,/)", {" => Correlation Matrix: "});
  for (int j = 0; j < c.N_Free && j < lsq_max_free; ++j)
    for (int i = 0; i < c.N_Free && i < lsq_max_free; ++i) Correlation(i, j) *= 100.0f;
  // The list routine takes its size from the control record; a copy carries the reduced count and
  // leaves the caller's record unchanged.
  LSQ_CONTROL_TYPE cc = c;
  cc.N_Free = n;
  correlation_list(unit, cc, [&](int i) { return names[static_cast<std::size_t>(i)]; });
  f::write(unit, "(/,a,/)", {"    Parameter name     No.(LSQ)         Final-Value   Standard Deviation"});
  for (int j = 0; j < n; ++j) {
    const auto jj = static_cast<std::size_t>(j);
    f::write(unit, "(a,i6,2f20.5)", {"    " + names[jj], j + 1, v[jj], sv[jj]});
  }
  f::write(unit, "(/,a,g13.5)", {" => Final value of Chi2: ", chi2});
  f::write(unit, "(a)",
           {" => Well-behaved LSQ-problems give Tikhonov regularization equal to zero (convergence status above)"});
  f::write(unit, "(a)",
           {" => In ill-behaved LSQ-problems Tikhonov regularization is selected equal to "
            "10^-6*Maximum(Singular Value) in SVDecomposition"});
  if (chi2 > 1.0f) f::write(unit, "(a)", {" => The LSQ-standard deviations have been mutiplied by SQRT(Chi2)"});
}

void info_lsq_lm_vs(float chi2, int unit, const LSQ_CONTROL_TYPE& c, const LSQ_PARAMS_TYPE& vs) {
  const int n = std::min(c.N_Free, lsq_max_free);
  f::write(unit, "(/,a,/)", {" => Correlation Matrix: "});
  // Has to run before the list, which compares the elements with a threshold in percent.
  percent_from_normalised(n);
  LSQ_CONTROL_TYPE cc = c;
  cc.N_Free = n;
  // These names include any "-*" mark that box_constraints has put there, whereas the final table
  // takes its names from the record.
  correlation_list(unit, cc, [&](int i) { return Free_Names[static_cast<std::size_t>(i)].str(); });
  record_list(unit, vs);
  f::write(unit, "(/,a,g13.5)", {" => Final value of Chi2: ", chi2});
}

void info_lsq_output(float chi2, float lambda, int n, std::span<const float> x, std::span<const float> y,
                     std::span<const float> yc, std::span<const float> w, int unit, const LSQ_CONTROL_TYPE& c,
                     const LSQ_PARAMS_TYPE& vs, bool fit_file) {
  // Each term is formed in single precision but summed in double, which limits rounding loss over
  // long data sets.
  double sw = 0.0, sa = 0.0, sy = 0.0;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const float d = y[k] - yc[k];
    sw += static_cast<double>(w[k] * (d * d));
    sa += static_cast<double>(std::fabs(d));
    sy += static_cast<double>(y[k]);
  }
  // For y = 10, 30, yc = 9, 32, unit weights and one free parameter: sa = 3, sw = 5, sy = 40,
  // giving Rfact 7.5, Rwfact 35.36 and Rex 15.81.
  const float rfact = static_cast<float>(100.0 * sa / sy);
  const float rwfact = static_cast<float>(100.0 * std::sqrt(sw / sy));
  const float rex = static_cast<float>(100.0 * std::sqrt(static_cast<double>(static_cast<float>(n - c.N_Free)) / sy));
  // Figures of a listing: too wide for a column, written whole (an Rwfact
  // of data with tiny sigmas passes f8.3).
  f::write(unit, "(/,a)",
           {"  Rfact= " + f::whole_field(rfact, 8, 3) + "   Rwfact= " + f::whole_field(rwfact, 8, 3) + "   Rex= " +
            f::whole_field(rex, 8, 3)});
  f::write(unit, "(/,a)", {"  Final value of Marquardt F-Lambda = " + f::whole_field(lambda, 16, 3)});
  info_lsq_lm_vs(chi2, unit, c, vs);
  // The listing is complete by now, so a failure to open the curve file sets the module error but
  // loses nothing of the report.
  if (!fit_file) return;
  int lun = -1;
  BRTL_String_Utilities::get_logunit(lun);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.action = brtl::units::Action::Write;
  if (lun < 0 || brtl::units::open(lun, "LM_fit.xy", spec) != brtl::units::io_ok) {
    brtl::set_error(err_lsq, err_lsq_mess, " => Error opening the file: LM_fit.xy");
    return;
  }
  f::write(lun, "(a)", {"!        X             Y-obs          Y-calc           Sigma"});
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The sigma column is recovered from the weight, taken as 1/sigma^2: a weight of 4 prints 0.5.
    f::write(lun, "(4f16.4)", {x[k], y[k], yc[k], 1.0f / std::sqrt(w[k])});
  }
  brtl::units::close(lun);
}

}  // namespace BRTL_Optimization_LSQ
