/*
 * Fits a model to m observations in single precision through four public entries that share two
 * internal paths, one for a parameter record and one for a plain vector. Each path checks its
 * input, calls the model once at the start values, runs the core, rebuilds the curvature from the
 * final QR factor, inverts it for standard deviations and writes one outcome line. Curvature and
 * Correlation are shared tables that a run overwrites in their leading n x n block, and the
 * inversion steps read what the curvature step has just stored there. The order inside a path
 * therefore matters: curvature first, then inversion, then the outcome text.
 */
#include "BRTL_Optimization_LSQ_drivers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "BRTL_Math_General_lu.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_Math_General_svd.h"
#include "BRTL_Optimization_LSQ_core.h"
#include "brtl_format.h"

namespace BRTL_Optimization_LSQ {

namespace {

using brtl::fmt::format_line;

// Der and DerV use analytic derivatives, Dif and DifV numerical ones; the V forms work on a plain
// vector. The kind also selects the diagonal used before inversion, the default call limit and the
// wording of the outcome line.
enum class Kind { Der, Dif, DerV, DifV };

bool is_vector(Kind k) { return k == Kind::DerV || k == Kind::DifV; }

// Matrix products are spread over threads only when they are large enough
// to gain from it; each result column is computed by one thread with the
// same arithmetic, so the result does not depend on the team.
constexpr int parallel_min_order = 64;

// The current size of the text is its fixed length, so the caller must size the string before the
// call; a string of size zero stays empty.
void set_text(std::string& text, std::string_view line) { text = brtl::pad(line, text.size()); }

std::string improper_line(int n, int m, float tol) {
  return format_line("(a,a,i5,a,i5,a,f10.7)", {"Improper input parameters in LM-optimization (n,m,tol):",
                                                " nb of free (refined) parameters: ", n,
                                                ", number of observations: ", m, ", tolerance: ", tol});
}

// Reduced chi-square: the squared norm over m - n, with the divisor kept at 1 or more so that m ==
// n does not divide by zero. A norm of 6 with m = 12 and n = 3 gives 36 / 9 = 4. From 1e15 upwards
// the norm itself is returned, which keeps the square below 1e30 and inside the float range.
float chi_square(int m, int n, std::span<const float> fvec) {
  const float r = BRTL_Math_General::euclidean_norm(m, fvec);
  if (r >= 1.0e15f) return r;
  return r * r / std::max(1.0f, static_cast<float>(m - n));
}

// The codes of a record must number the free parameters 1..n exactly; the
// gather and scatter index by them.
bool codes_fit(const LSQ_PARAMS_TYPE& p, int n) {
  // N_Params is checked before the loops because it bounds the indexing of Code here and of Value,
  // Name and Std_Dev in run_record.
  if (p.N_Params < 1 || p.N_Params > lsq_max_params) return false;
  // Indexed codes may repeat, since several parameters can follow one free parameter, but each
  // number from 1 to n must occur. With n = 2 the codes 1, 0, 2, 1 fit, while 1, 1, 0 fail because
  // 2 is absent. Slot 0 of seen takes the fixed parameters and is not tested.
  if (p.Code_Is_Index) {
    std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
    for (int k = 0; k < p.N_Params; ++k) {
      const int c = p.Code[static_cast<std::size_t>(k)];
      if (c < 0 || c > n) return false;
      seen[static_cast<std::size_t>(c)] = true;
    }
    for (int j = 1; j <= n; ++j)
      if (!seen[static_cast<std::size_t>(j)]) return false;
    return true;
  }
  // Without indexing just the number of non-zero codes matters, not their values: the codes 5, 0,
  // 9 fit n = 2.
  int count = 0;
  for (int k = 0; k < p.N_Params; ++k)
    if (p.Code[static_cast<std::size_t>(k)] != 0) ++count;
  return count == n;
}

// Curvature(ipvt(a), ipvt(b)) = (R^T R)(a, b): J^T J in free-parameter order.
void curvature_from_factor(brtl::MatrixView<const float> fjac, std::span<const int> ipvt, int n) {
  // The core factors the Jacobian with its columns permuted, so R^T R equals J^T J in pivot order,
  // and Q drops out. This holds only if the core reached a factorisation, which the callers test
  // first.
  const brtl::Matrix<float> r = BRTL_Math_General::upper_triangular_r(fjac, n);
  // Columns of R made contiguous.
  std::vector<float> rt(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  // Row a of rt is column a of R, so the inner products below run over adjacent memory.
  for (int a = 0; a < n; ++a)
    for (int k = 0; k < n; ++k) rt[static_cast<std::size_t>(a) * n + k] = r(k, a);
  std::vector<float> prod(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
#pragma omp parallel for schedule(static) if (n >= parallel_min_order)
  // Each thread writes the elements a * n + b of its own b, so no two threads touch the same
  // element of prod.
  for (int b = 0; b < n; ++b) {
    const float* cb = &rt[static_cast<std::size_t>(b) * n];
    for (int a = 0; a < n; ++a) {
      const float* ca = &rt[static_cast<std::size_t>(a) * n];
      // R is upper triangular: column a is zero below row a, so the sum can stop at the smaller
      // index. For a = 1 and b = 3 only k = 0 and k = 1 contribute.
      const int kmax = std::min(a, b);
      float s = 0.0f;
      for (int k = 0; k <= kmax; ++k) s += ca[k] * cb[k];
      prod[static_cast<std::size_t>(a) * n + b] = s;
    }
  }
  // The pivots are 1-based. With ipvt = {2, 1} the product element (0, 0) belongs to the second
  // free parameter and lands in Curvature(1, 1).
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      Curvature(ipvt[static_cast<std::size_t>(a)] - 1, ipvt[static_cast<std::size_t>(b)] - 1) =
          prod[static_cast<std::size_t>(a) * n + b];
}

// Listing of LM_DIF, first half (before the inversion).
void listing_before(int unit, brtl::MatrixView<const float> fjac, int n) {
  namespace f = brtl::fmt;
  f::write(unit, "(a,i5,a,/)", {"  Output pseudo-Jacobian for ", n, " free parameters"});
  std::vector<float> row(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) row[static_cast<std::size_t>(j)] = fjac(i, j);
    f::write(unit, "(100g10.3)", {std::span<const float>(row)});
  }
  f::write(unit, "(/,a,i5,a,/)", {"  Diagonal of the calculated Curvature matrix for ", n, " free parameters"});
  for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = Curvature(i, i);
  f::write(unit, "(100g10.3)", {std::span<const float>(row)});
  // Starting from the infinities lets the first ordinary element replace both extremes.
  float vmax = -std::numeric_limits<float>::infinity(), vmin = std::numeric_limits<float>::infinity();
#pragma omp parallel if (n >= parallel_min_order)
  {
    float lmax = -std::numeric_limits<float>::infinity(), lmin = std::numeric_limits<float>::infinity();
#pragma omp for schedule(static)
    // The diagonal was already raised to 1.0001 when this listing runs, so the printed maximum is
    // at least that value. A NaN element fails both comparisons and is passed over.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        lmax = std::max(lmax, Correlation(i, j));
        lmin = std::min(lmin, Correlation(i, j));
      }
#pragma omp critical(brtl_lsq_extremes)
    {
      // Each thread keeps its own extremes and merges them once, so the lock is taken once per
      // thread instead of once per element.
      vmax = std::max(vmax, lmax);
      vmin = std::min(vmin, lmin);
    }
  }
  f::write(unit, "(a,g14.4)", {"  Maxvalue of Correl before inversion: ", vmax});
  f::write(unit, "(a,g14.4)", {"  Minvalue of Correl before inversion: ", vmin});
}

void listing_after(int unit, int n) {
  namespace f = brtl::fmt;
  std::vector<float> row(static_cast<std::size_t>(n));
  f::write(unit, "(/,a,i5,a,/)", {"  Diagonal of the Inverse Correlation matrix for ", n, " free parameters"});
  for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = Correlation(i, i);
  f::write(unit, "(100g10.3)", {std::span<const float>(row)});
  f::write(unit, "(/,a,i5,a,/)", {"  Variances for ", n, " free parameters"});
  // Correlation now holds the inverse of the normalised matrix; dividing by the curvature diagonal
  // undoes the normalisation and gives the variance.
  for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = Correlation(i, i) / Curvature(i, i);
  f::write(unit, "(100g10.3)", {std::span<const float>(row)});
}

// Steps 9 of the record drivers: inversion of the normalised curvature.
// Returns false when the inversion failed.
bool normalised_inversion(Kind kind, int n, std::span<float> sx, int& info, std::string& text,
                          const brtl::MatrixView<const float>* fjac, std::optional<int> unit) {
  std::vector<float> d(static_cast<std::size_t>(n));
  // A diagonal element that is not positive, as from a Jacobian column of zeros, is replaced by 1
  // so that the square roots and divisions below stay finite.
  for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = Curvature(i, i) > 0.0f ? Curvature(i, i) : 1.0f;
  // Scales the curvature to a unit diagonal, which brings parameters of very different size to a
  // common scale before inversion. Diagonals of 4 and 9 with an off-diagonal element of 3 give 3 /
  // sqrt(36) = 0.5.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      Correlation(i, j) = Curvature(i, j) / std::sqrt(d[static_cast<std::size_t>(i)] * d[static_cast<std::size_t>(j)]);
  // A diagonal slightly above 1 keeps fully correlated parameters from making the matrix exactly
  // singular. For two parameters with correlation 1 the determinant becomes 1.0001 * 1.0001 - 1,
  // about 0.0002, instead of 0.
  const float diag = kind == Kind::Dif ? 1.0001f : 1.00001f;
  for (int i = 0; i < n; ++i) Correlation(i, i) = diag;
  // This must come before the inversion, which works in place and overwrites the normalised matrix
  // being listed.
  if (unit && fjac) listing_before(*unit, *fjac, n);
  bool singular = false;
  BRTL_Math_General::invert_matrix_sp(leading_block(Correlation, n), leading_block(Correlation, n), singular);
  if (unit) listing_after(*unit, n);
  if (!singular) {
    // Undoes the scaling: an inverse diagonal of 1.44 with d = 4 gives sqrt(0.36) = 0.6.
    // Chi-square does not enter here, unlike in the vector drivers.
    for (int i = 0; i < n; ++i)
      sx[static_cast<std::size_t>(i)] = std::sqrt(std::fabs(Correlation(i, i)) / d[static_cast<std::size_t>(i)]);
    return true;
  }
  // For the numerical form a failed inversion still yields sigmas, taken from what the inversion
  // left in Correlation, with 99999.9 for a parameter whose curvature is not positive. info stays
  // as the core set it, so the outcome line still reports the core's result.
  if (kind == Kind::Dif) {
    for (int i = 0; i < n; ++i)
      sx[static_cast<std::size_t>(i)] =
          Curvature(i, i) <= 0.0f ? 99999.9f : std::sqrt(std::fabs(Correlation(i, i) / Curvature(i, i)));
    brtl::set_error(err_lsq, err_lsq_mess,
                    " => Singular Matrix at the end of LM_Der for calculating std deviations ... provided sigmas are "
                    "dubious!");
    return false;
  }
  // For the analytic form the first parameter with a non-positive diagonal is named in the text.
  // Setting info to 0 makes outcome() return early, so this message survives and Converged stays
  // false. If no such element is found, the core's own outcome line is written. The sigmas keep
  // the zeros the caller put there.
  for (int i = 0; i < n; ++i)
    if (Correlation(i, i) <= 0.0f) {
      set_text(text, format_line("(a,i3)", {"Final Singular Matrix!, problem with parameter #", i + 1}));
      info = 0;
      break;
    }
  brtl::set_error(err_lsq, err_lsq_mess, " Singular Matrix at the end of LM_Der for calculating std deviations ...");
  return false;
}

// Step 10 of the vector drivers: inversion of the curvature with Tikhonov
// regularisation through the SVD when it is singular.  Returns t.
float regularised_inversion(int n, float chi2, std::span<float> sx) {
  // Both blocks are views of the shared tables, so the values written to Curvature in the retry
  // loop are what the next inversion reads through cblock.
  auto cblock = leading_block(Curvature, n);
  auto rblock = leading_block(Correlation, n);
  float t = 0.0f;
  bool singular = false;
  BRTL_Math_General::invert_matrix_sp(cblock, rblock, singular);
  if (singular) {
    // The failure message is set in advance and stands if all the attempts fail; a success
    // replaces it below.
    brtl::set_error(err_lsq, err_lsq_mess,
                    "Regularization (SVD,Tikhonov) of the final Curvature Matrix unsuccessfull (no standard "
                    "deviations) ...");
    brtl::Matrix<float> u(n, n), v(n, n), dv(n, n);
    std::vector<float> w(static_cast<std::size_t>(n));
    // Each attempt decomposes the Curvature left by the previous one, so the shifts add up over at
    // most four attempts. The returned t is the shift of the last attempt alone.
    for (int attempt = 1; attempt <= 4 && singular; ++attempt) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) u(i, j) = Curvature(i, j);
      BRTL_Math_General::SVDcmp_sp(u, w, v);
      // The shift is relative to the largest singular value, which ties it to the scale of the
      // matrix: a largest value of 1000 gives t = 0.001. Added to every singular value, it lifts
      // those near zero and so bounds the inverse.
      t = 1.0e-6f * *std::max_element(w.begin(), w.end());
      for (auto& wi : w) wi += t;
      // diag(w) V^T, then U (diag(w) V^T) column by column.
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) dv(i, j) = w[static_cast<std::size_t>(i)] * v(j, i);
#pragma omp parallel for schedule(static) if (n >= parallel_min_order)
      // Each thread writes its own column j of Curvature; u and dv are only read here.
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          float s = 0.0f;
          for (int k = 0; k < n; ++k) s += u(i, k) * dv(k, j);
          Curvature(i, j) = s;
        }
      BRTL_Math_General::invert_matrix_sp(cblock, rblock, singular);
      if (!singular)
        brtl::set_error(err_lsq, err_lsq_mess,
                        "Regularization (SVD,Tikhonov) of the final Curvature Matrix OK! ... bigger Standard "
                        "Deviations");
    }
  }
  // The diagonal is copied because the last loop overwrites Correlation, its diagonal included,
  // while later elements still need the original values.
  std::vector<float> e(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) e[static_cast<std::size_t>(i)] = Correlation(i, i);
  if (!singular) {
    // Standard deviations grow with chi-square but are not reduced when it is below 1. An inverse
    // diagonal of 0.04 gives 0.4 with chi2 = 4 and 0.2 with chi2 = 0.5.
    const float s = std::max(chi2, 1.0f);
    for (int i = 0; i < n; ++i) sx[static_cast<std::size_t>(i)] = std::sqrt(std::fabs(e[static_cast<std::size_t>(i)]) * s);
  } else {
    // When no inversion succeeded, 99999.9 marks the sigmas as unknown, and non-positive diagonals
    // become 1 so that the normalisation below does not take the root of a negative product or
    // divide by zero.
    for (int i = 0; i < n; ++i) {
      sx[static_cast<std::size_t>(i)] = 99999.9f;
      if (e[static_cast<std::size_t>(i)] <= 0.0f) e[static_cast<std::size_t>(i)] = 1.0f;
    }
  }
  // Divides the covariance by the roots of its diagonal to turn it into correlation coefficients.
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      Correlation(i, k) = Correlation(i, k) / std::sqrt(e[static_cast<std::size_t>(i)] * e[static_cast<std::size_t>(k)]);
  return t;
}

// Step 12: the outcome line for the core's code.
void outcome(Kind kind, int info, float lead_value, float tol, int limit, LSQ_CONTROL_TYPE& control,
             std::string& text) {
  // The label must match what the caller passes as lead_value: the vector path passes the Tikhonov
  // shift, the record path the chi-square at the start values.
  const char* lead = is_vector(kind) ? "Tikhonov regularization:" : "Initial Chi2:";
  const char* blanks5 = "     ";
  const char* b345 = kind == Kind::Dif ? "    " : "     ";
  std::string line;
  switch (info) {
    case 1:
      line = format_line("(a,g12.5,a,e12.5)",
                         {lead, lead_value,
                          std::string(blanks5) +
                              "Convergence reached: The relative error in the sum of squares is at most ",
                          tol});
      break;
    case 2:
      line = format_line("(a,g12.5,a,e12.5)",
                         {lead, lead_value,
                          std::string(blanks5) +
                              "Convergence reached: The relative error between x and the solution is at most ",
                          tol});
      break;
    case 3:
      line = format_line("(a,g12.5,a,e12.5)",
                         {lead, lead_value,
                          std::string(b345) +
                              "Convergence reached: The relative error in the sum of squares and the difference "
                              "between x and the solution are both at most ",
                          tol});
      break;
    case 4:
    case 8:
      line = format_line("(a,g12.5,a)",
                         {lead, lead_value,
                          std::string(b345) +
                              "Convergence reached: Residuals vector is orthogonal to the columns of the Jacobian "
                              "to machine precision"});
      break;
    case 5:
      line = format_line("(a,i6)",
                         {"Convergence NOT reached: Number of calls to model function with iflag=1 has reached ",
                          limit});
      break;
    case 6:
      line = format_line("(a,e12.5,a)", {"Convergence NOT reached: Provided tolerance ", tol,
                                         " is too small! No further reduction in the sum of squares is possible"});
      break;
    case 7:
      line = format_line(
          "(a,e12.5,a)",
          {"Convergence NOT reached: Provided tolerance ", tol,
           is_vector(kind) ? " is too small! No further improvement in the approximate solution x seems to be possible"
                           : " is too small! No further improvement in the approximate solution x is possible"});
      break;
    default:
      return;  // 0 or a stop by the model: text and Converged as they are
  }
  // Codes 1 to 4 and 8 count as convergence; 5, 6 and 7 write a text but leave Converged false.
  control.Converged = info >= 1 && info <= 4 ? true : info == 8;
  set_text(text, line);
}

void copy_residuals(std::optional<std::span<float>> residuals, std::span<const float> fvec, int m) {
  if (!residuals || m < 1) return;
  // Copies no more than the shorter of the two lengths; elements of a longer span beyond m keep
  // their old values.
  const std::size_t k = std::min(residuals->size(), static_cast<std::size_t>(m));
  std::copy(fvec.begin(), fvec.begin() + static_cast<std::ptrdiff_t>(k), residuals->begin());
}

// One run of the core in either form; fvec and fjac sized by the caller.
void run_core(Kind kind, const LmderModel<float>* der, const LmdifModel<float>* dif, int m, int n, std::span<float> x,
              std::span<float> fvec, brtl::Matrix<float>& fjac, const LSQ_CONTROL_TYPE& control, int limit, int& info,
              std::vector<int>& ipvt, bool& factored) {
  // Only the model pointer that belongs to the kind is dereferenced; the other one is null. The
  // one Tolerance serves as both ftol and xtol, and gtol is 0. No scale is passed, the step factor
  // is 100, and the evaluation counts are dropped.
  int nfev = 0, njev = 0;
  const float tol = control.Tolerance;
  if (kind == Kind::Der || kind == Kind::DerV)
    detail::lmder_run<float>(*der, m, n, x, fvec, fjac, tol, tol, 0.0f, limit, 1, 100.0f, control.Print_Interval,
                             info, nfev, njev, ipvt, std::nullopt, factored);
  else
    detail::lmdif_run<float>(*dif, m, n, x, fvec, tol, tol, 0.0f, limit, 0.0f, 1, 100.0f, control.Print_Interval,
                             info, nfev, fjac, ipvt, std::nullopt, factored);
}

void first_call(const LmderModel<float>* der, const LmdifModel<float>* dif, int m, int n, std::span<float> x,
                std::span<float> fvec, brtl::Matrix<float>& fjac) {
  // Evaluates the model with iflag = 1 at the start values, which the core will later replace in
  // x. The model gets a read-only view of exactly n parameters, and the value it leaves in iflag
  // is not examined.
  int iflag = 1;
  const std::span<const float> xc(x.data(), static_cast<std::size_t>(n));
  if (der)
    (*der)(m, n, xc, fvec, fjac, iflag);
  else
    (*dif)(m, n, xc, fvec, iflag);
}

void run_record(Kind kind, const LmderModel<float>* der, const LmdifModel<float>* dif, int m,
                LSQ_CONTROL_TYPE& control, LSQ_PARAMS_TYPE& p, float& chi2, std::string& text,
                std::optional<std::span<float>> residuals, std::optional<int> unit) {
  const int n = control.N_Free;
  control.Converged = false;
  // 1e35 is what the caller sees when the input is rejected and nothing was fitted.
  chi2 = 1.0e35f;
  set_text(text, "");
  // These limits come first because n sizes the vectors below and indexes Free_Names, and
  // codes_fit allocates n + 1 flags. More free parameters than observations are refused.
  if (n <= 0 || n > m || control.Tolerance < 0.0f || n > lsq_max_free) {
    set_text(text, improper_line(n, m, control.Tolerance));
    return;
  }
  if (!codes_fit(p, n)) {
    const std::string line =
        format_line("(a,i5,a,i5,a)", {" Improper parameter codes in LM-optimization: ", p.N_Params,
                                      " model parameters do not number the ", n, " free parameters 1 to N_Free"});
    set_text(text, line);
    brtl::set_error(err_lsq, err_lsq_mess, line);
    return;
  }
  // Gather the free parameters.
  std::vector<float> x(static_cast<std::size_t>(n)), x0, pv0;
  if (p.Code_Is_Index) {
    // All start values are kept because the results are applied as shifts from them, including to
    // parameters that merely follow a free one.
    pv0.assign(p.Value.begin(), p.Value.begin() + p.N_Params);
    // The first parameter in model order that carries code j supplies the start value and the name
    // of free parameter j; later ones with the same code are followers.
    for (int j = 1; j <= n; ++j)
      for (int k = 0; k < p.N_Params; ++k)
        if (p.Code[static_cast<std::size_t>(k)] == j) {
          x[static_cast<std::size_t>(j - 1)] = p.Value[static_cast<std::size_t>(k)];
          Free_Names[static_cast<std::size_t>(j - 1)] = p.Name[static_cast<std::size_t>(k)];
          break;
        }
    x0 = x;
  } else {
    int j = 0;
    for (int k = 0; k < p.N_Params; ++k)
      if (p.Code[static_cast<std::size_t>(k)] != 0) {
        x[static_cast<std::size_t>(j)] = p.Value[static_cast<std::size_t>(k)];
        Free_Names[static_cast<std::size_t>(j)] = p.Name[static_cast<std::size_t>(k)];
        ++j;
      }
  }
  std::vector<float> fvec(static_cast<std::size_t>(m));
  brtl::Matrix<float> fjac(m, n);
  first_call(der, dif, m, n, x, fvec, fjac);
  // Taken now because the core overwrites fvec; the outcome line reports it as the initial
  // chi-square.
  const float chi2_initial = chi_square(m, n, fvec);
  // Only the numerical form replaces a low limit here, and the new value goes back to the caller
  // through control. With n = 3 a limit below 15 becomes 200 * 4 = 800.
  if (kind == Kind::Dif && control.Max_Cycles < 5 * n) control.Max_Cycles = 200 * (n + 1);
  const int limit = control.Max_Cycles;
  int info = 0;
  std::vector<int> ipvt(static_cast<std::size_t>(n));
  bool factored = false;
  run_core(kind, der, dif, m, n, x, fvec, fjac, control, limit, info, ipvt, factored);
  chi2 = chi_square(m, n, fvec);
  std::vector<float> sx(static_cast<std::size_t>(n), 0.0f);
  // Without a factorisation fjac holds no R, so the inversion is skipped and the standard
  // deviations stay 0.
  if (factored) {
    curvature_from_factor(fjac, ipvt, n);
    const brtl::MatrixView<const float> fj(fjac);
    normalised_inversion(kind, n, sx, info, text, &fj, kind == Kind::Dif ? unit : std::nullopt);
  }
  // Scatter the results.
  if (p.Code_Is_Index) {
    // Each linked parameter moves by its multiplier times the shift of its free parameter, which
    // keeps its own offset. With a start value of 10, a multiplier of 0.5 and x going from 2 to
    // 2.4, the result is 10.2.
    for (int k = 0; k < p.N_Params; ++k) {
      const int j = p.Code[static_cast<std::size_t>(k)];
      if (j == 0) {
        p.Std_Dev[static_cast<std::size_t>(k)] = 0.0f;
        continue;
      }
      const auto jj = static_cast<std::size_t>(j - 1);
      p.Value[static_cast<std::size_t>(k)] =
          pv0[static_cast<std::size_t>(k)] + p.Multiplier[static_cast<std::size_t>(k)] * (x[jj] - x0[jj]);
      p.Std_Dev[static_cast<std::size_t>(k)] = p.Multiplier[static_cast<std::size_t>(k)] * sx[jj];
    }
  } else {
    // Walks the codes in the same order as the gathering loop, so j again selects the matching
    // free parameter.
    int j = 0;
    for (int k = 0; k < p.N_Params; ++k) {
      if (p.Code[static_cast<std::size_t>(k)] == 0) {
        p.Std_Dev[static_cast<std::size_t>(k)] = 0.0f;
        continue;
      }
      p.Value[static_cast<std::size_t>(k)] = x[static_cast<std::size_t>(j)];
      p.Std_Dev[static_cast<std::size_t>(k)] = sx[static_cast<std::size_t>(j)];
      ++j;
    }
  }
  // Comes after the inversion, which may have set info to 0 to protect its own message.
  outcome(kind, info, chi2_initial, control.Tolerance, limit, control, text);
  copy_residuals(residuals, fvec, m);
}

void run_vector(Kind kind, const LmderModel<float>* der, const LmdifModel<float>* dif, int m,
                LSQ_CONTROL_TYPE& control, std::span<float> x, std::span<float> sx, float& chi2, std::string& text,
                std::optional<std::span<float>> residuals) {
  const int n = control.N_Free;
  control.Converged = false;
  chi2 = 1.0e35f;
  set_text(text, "");
  // x and sx may be longer than n but not shorter, because the core and the inversion index them
  // up to n.
  if (n < 1 || n > m || control.Tolerance < 0.0f || n > lsq_max_free || x.size() < static_cast<std::size_t>(n) ||
      sx.size() < static_cast<std::size_t>(n)) {
    set_text(text, improper_line(n, m, control.Tolerance));
    return;
  }
  std::vector<float> fvec(static_cast<std::size_t>(m));
  brtl::Matrix<float> fjac(m, n);
  first_call(der, dif, m, n, x, fvec, fjac);
  // Both vector forms replace a limit below 5 * n: for n = 3 the analytic form gets 400 calls and
  // the numerical form 800.
  if (control.Max_Cycles < 5 * n) control.Max_Cycles = (kind == Kind::DerV ? 100 : 200) * (n + 1);
  const int limit = control.Max_Cycles;
  int info = 0;
  std::vector<int> ipvt(static_cast<std::size_t>(n));
  bool factored = false;
  // The core refines the caller's x in place; elements beyond the first n are left alone.
  run_core(kind, der, dif, m, n, x.first(static_cast<std::size_t>(n)), fvec, fjac, control, limit, info, ipvt,
           factored);
  // Computed before the inversion, which scales the standard deviations with it.
  chi2 = chi_square(m, n, fvec);
  std::fill(sx.begin(), sx.end(), 0.0f);
  float t = 0.0f;
  if (factored) {
    curvature_from_factor(fjac, ipvt, n);
    t = regularised_inversion(n, chi2, sx);
  }
  // t is 0 unless the curvature had to be regularised, so a non-zero figure in the outcome line
  // shows that a shift was applied.
  outcome(kind, info, t, control.Tolerance, limit, control, text);
  copy_residuals(residuals, fvec, m);
}

}  // namespace

// The flag argument is unnamed and has no effect on the run.
void LM_DER(const LmderModel<float>& model, int m, LSQ_CONTROL_TYPE& control, LSQ_PARAMS_TYPE& params, float& chi2,
            bool /*flag*/, std::string& text, std::optional<std::span<float>> residuals) {
  run_record(Kind::Der, &model, nullptr, m, control, params, chi2, text, residuals, std::nullopt);
}

void LM_DERV(const LmderModel<float>& model, int m, LSQ_CONTROL_TYPE& control, std::span<float> x,
             std::span<float> sx, float& chi2, bool /*flag*/, std::string& text,
             std::optional<std::span<float>> residuals) {
  run_vector(Kind::DerV, &model, nullptr, m, control, x, sx, chi2, text, residuals);
}

// The only entry that takes a listing unit; the diagnostic listing is written around the inversion
// when one is given.
void LM_DIF(const LmdifModel<float>& model, int m, LSQ_CONTROL_TYPE& control, LSQ_PARAMS_TYPE& params, float& chi2,
            std::string& text, std::optional<std::span<float>> residuals, std::optional<int> unit) {
  run_record(Kind::Dif, nullptr, &model, m, control, params, chi2, text, residuals, unit);
}

void LM_DIFV(const LmdifModel<float>& model, int m, LSQ_CONTROL_TYPE& control, std::span<float> x,
             std::span<float> sx, float& chi2, std::string& text, std::optional<std::span<float>> residuals) {
  run_vector(Kind::DifV, nullptr, &model, m, control, x, sx, chi2, text, residuals);
}

}  // namespace BRTL_Optimization_LSQ
