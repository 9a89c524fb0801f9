/*
 * Fits nonlinear least-squares models by the Levenberg-Marquardt method, with derivatives supplied
 * by the model or formed by forward differences. Both variants wrap the model in small callables
 * and hand them to one shared iteration, which factors the Jacobian by pivoted QR, asks the
 * parameter search for a step inside a trust region, and accepts the step or shrinks the region.
 * That search solves a damped triangular system repeatedly without refactoring the Jacobian. The
 * matrix kernels work on column-major copies, so the public entries convert caller matrices on the
 * way in and out. Pivots are 1-based throughout, and a negative iflag from the model ends a run.
 */
#include "BRTL_Optimization_LSQ_minpack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_Optimization_LSQ_core.h"

namespace BRTL_Optimization_LSQ {

namespace {

// Column-major window: element (i, j), zero-based, at p[j * ld + i], so that
// a column is contiguous (the factorisation works column by column).
template <class T>
struct ColMat {
  // The window does not own its storage, so the vector behind p must outlive it. ld is the
  // distance between column starts; with ld = 3, element (1, 2) lies at 2 * 3 + 1 = 7.
  T* p = nullptr;
  int ld = 0;
  T& operator()(int i, int j) const { return p[static_cast<std::ptrdiff_t>(j) * ld + i]; }
  T* col(int j) const { return p + static_cast<std::ptrdiff_t>(j) * ld; }
};

// An empty range has norm zero. The factorisation relies on this when it recomputes a column norm
// below the last row, where m - j - 1 is 0.
template <class T>
T enorm(int n, const T* x) {
  if (n <= 0) return T(0);
  return BRTL_Math_General::euclidean_norm(n, std::span<const T>(x, static_cast<std::size_t>(n)));
}

// Copies the leading rows x cols block into contiguous columns. The kernels change this copy, so
// the caller's matrix changes only when from_colmajor writes the result back.
template <class T>
std::vector<T> to_colmajor(brtl::MatrixView<const T> a, int rows, int cols) {
  std::vector<T> c(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) c[static_cast<std::size_t>(j) * rows + i] = a(i, j);
  return c;
}

// Inverse of to_colmajor; rows must be the value used to build c, because it is also the column
// stride.
template <class T>
void from_colmajor(const std::vector<T>& c, brtl::MatrixView<T> a, int rows, int cols) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) a(i, j) = c[static_cast<std::size_t>(j) * rows + i];
}

// ---- QR factorisation with column pivoting ---------------------------------
// ipvt holds 1-based column numbers.  wa: n work values.
template <class T>
void qrfac_cm(int m, int n, ColMat<T> a, bool pivot, int* ipvt, T* rdiag, T* acnorm, T* wa) {
  const T epsmch = std::numeric_limits<T>::epsilon();
  // acnorm keeps the norms of the untouched columns in their original order and is never permuted.
  // rdiag holds the running norm of what remains of each column, and wa the last norm computed in
  // full, against which the loss of accuracy is judged.
  for (int j = 0; j < n; ++j) {
    acnorm[j] = enorm(m, a.col(j));
    rdiag[j] = acnorm[j];
    wa[j] = rdiag[j];
    if (pivot) ipvt[j] = j + 1;
  }
  const int minmn = std::min(m, n);
  for (int j = 0; j < minmn; ++j) {
    if (pivot) {
      // Bring the column of largest remaining norm to the pivot position.
      int kmax = j;
      for (int k = j; k < n; ++k)
        if (rdiag[k] > rdiag[kmax]) kmax = k;
      // rdiag[j] and wa[j] need not receive the old values of kmax: rdiag[j] is overwritten at the
      // end of this step, and neither is used again for choosing a pivot.
      if (kmax != j) {
        for (int i = 0; i < m; ++i) std::swap(a(i, j), a(i, kmax));
        rdiag[kmax] = rdiag[j];
        wa[kmax] = wa[j];
        std::swap(ipvt[j], ipvt[kmax]);
      }
    }
    // Householder transformation that reduces column j below the diagonal.
    T ajnorm = enorm(m - j, &a(j, j));
    // A zero remainder needs no reflection. Its diagonal element stays zero, which lm_iterate
    // later takes as the sign to skip this column when it applies Q^T.
    if (ajnorm != T(0)) {
      // Giving the norm the sign of the diagonal element avoids cancellation when 1 is added
      // below. For a column (3, 4) the norm is 5, the stored vector becomes (1.6, 0.8), and the
      // diagonal of R, kept apart in rdiag, is -5.
      if (a(j, j) < T(0)) ajnorm = -ajnorm;
      for (int i = j; i < m; ++i) a(i, j) /= ajnorm;
      a(j, j) += T(1);
      // The remaining columns, four at a time: each column's dot product is
      // still summed over i in order (the same arithmetic as one by one),
      // the four sums merely run side by side.
      const T* cj = a.col(j);
      // Applies the reflection to column k, given its dot product with the Householder vector. The
      // norm of the remainder is then downdated instead of summed again: with rdiag 5 and a new
      // top element 3, t is 0.6 and the remainder is 5 * sqrt(1 - 0.36) = 4. Once the norm has
      // shrunk so far against wa that rounding could dominate, it is recomputed from the elements
      // and wa is reset.
      auto finish_column = [&](int k, T sum) {
        T* ck = a.col(k);
        const T temp = sum / a(j, j);
        for (int i = j; i < m; ++i) ck[i] -= temp * cj[i];
        if (pivot && rdiag[k] != T(0)) {
          const T t = a(j, k) / rdiag[k];
          rdiag[k] *= std::sqrt(std::max(T(0), T(1) - t * t));
          const T q = rdiag[k] / wa[k];
          if (T(0.05) * (q * q) <= epsmch) {
            rdiag[k] = enorm(m - j - 1, &a(j + 1, k));
            wa[k] = rdiag[k];
          }
        }
      };
      int k = j + 1;
      for (; k + 3 < n; k += 4) {
        const T *c0 = a.col(k), *c1 = a.col(k + 1), *c2 = a.col(k + 2), *c3 = a.col(k + 3);
        T s0 = T(0), s1 = T(0), s2 = T(0), s3 = T(0);
        for (int i = j; i < m; ++i) {
          const T v = cj[i];
          s0 += v * c0[i];
          s1 += v * c1[i];
          s2 += v * c2[i];
          s3 += v * c3[i];
        }
        finish_column(k, s0);
        finish_column(k + 1, s1);
        finish_column(k + 2, s2);
        finish_column(k + 3, s3);
      }
      for (; k < n; ++k) {
        const T* ck = a.col(k);
        T sum = T(0);
        for (int i = j; i < m; ++i) sum += cj[i] * ck[i];
        finish_column(k, sum);
      }
    }
    // The diagonal of a still holds the first component of the Householder vector, so the diagonal
    // of R is returned separately and must be put back by a caller that needs R in place.
    rdiag[j] = -ajnorm;
  }
}

// ---- Damped triangular system by Givens rotations --------------------------
template <class T>
void qrsolv_cm(int n, ColMat<T> r, const int* ipvt, const T* diag, const T* qtb, T* x, T* sdiag, T* wa) {
  // Copy R and Q^T b; the diagonal of R is saved in x.
  for (int j = 0; j < n; ++j) {
    // The upper triangle of R is mirrored into the lower one, and the rotations work only there.
    // The strict upper triangle therefore survives, and the same R can be solved again with
    // another damping.
    for (int i = j; i < n; ++i) r(i, j) = r(j, i);
    x[j] = r(j, j);
    wa[j] = qtb[j];
  }
  // Eliminate the diagonal matrix D with Givens rotations.
  for (int j = 0; j < n; ++j) {
    // diag is in the original parameter order while j counts pivoted columns, so the pivot gives
    // the element that belongs to this row. A zero element adds no row to eliminate.
    const int l = ipvt[j] - 1;
    if (diag[l] != T(0)) {
      for (int k = j; k < n; ++k) sdiag[k] = T(0);
      sdiag[j] = diag[l];
      // The row being eliminated has a zero right-hand side to begin with; the rotations fill it,
      // and qtbpj carries the part that is not absorbed into wa.
      T qtbpj = T(0);
      for (int k = j; k < n; ++k) {
        if (sdiag[k] == T(0)) continue;
        T sn, cs;
        // Dividing by the larger of the two elements keeps the quotient at most 1 in size, so its
        // square cannot overflow. For r = 3 and sdiag = 4, cotan is 0.75, sn 0.8 and cs 0.6, and
        // the new diagonal is 0.6 * 3 + 0.8 * 4 = 5.
        if (std::fabs(r(k, k)) < std::fabs(sdiag[k])) {
          const T cotan = r(k, k) / sdiag[k];
          sn = T(0.5) / std::sqrt(T(0.25) + T(0.25) * (cotan * cotan));
          cs = sn * cotan;
        } else {
          const T tn = sdiag[k] / r(k, k);
          cs = T(0.5) / std::sqrt(T(0.25) + T(0.25) * (tn * tn));
          sn = cs * tn;
        }
        r(k, k) = cs * r(k, k) + sn * sdiag[k];
        const T temp = cs * wa[k] + sn * qtbpj;
        qtbpj = -sn * wa[k] + cs * qtbpj;
        wa[k] = temp;
        // Rotating the rest of the row fills in sdiag beyond k, which is why the loop over k must
        // run through to the last column.
        for (int i = k + 1; i < n; ++i) {
          const T t = cs * r(i, k) + sn * sdiag[i];
          sdiag[i] = -sn * r(i, k) + cs * sdiag[i];
          r(i, k) = t;
        }
      }
    }
    // The diagonal of the new triangular factor S goes to sdiag and that of R returns from x.
    // Afterwards the strict lower triangle of r holds S transposed, which lmpar_cm reads for its
    // Newton correction.
    sdiag[j] = r(j, j);
    r(j, j) = x[j];
  }
  // Solve the triangular system; a singular one gets its trailing
  // components set to zero.
  int nsing = n;
  // The first zero on the diagonal fixes the usable size. With n = 4 and a zero at index 2, nsing
  // is 2 and components 2 and 3 become zero, so no division by zero follows.
  for (int j = 0; j < n; ++j) {
    if (sdiag[j] == T(0) && nsing == n) nsing = j;
    if (nsing < n) wa[j] = T(0);
  }
  for (int j = nsing - 1; j >= 0; --j) {
    T sum = T(0);
    for (int i = j + 1; i < nsing; ++i) sum += r(i, j) * wa[i];
    wa[j] = (wa[j] - sum) / sdiag[j];
  }
  // The solution is moved from pivoted order to parameter order; x could serve as storage for the
  // diagonal until here because the solve itself runs in wa.
  for (int j = 0; j < n; ++j) x[ipvt[j] - 1] = wa[j];
}

// ---- Levenberg-Marquardt parameter -----------------------------------------
template <class T>
void lmpar_cm(int n, ColMat<T> r, const int* ipvt, const T* diag, const T* qtb, T delta, T& par, T* x,
              T* sdiag, T* wa1, T* wa2) {
  const T p1 = T(0.1), p001 = T(0.001);
  const T dwarf = std::numeric_limits<T>::min();

  // Gauss-Newton direction (least-squares solution when R is singular).
  int nsing = n;
  // Columns from the first zero diagonal element onward are left out of the solve by zeroing their
  // right-hand sides.
  for (int j = 0; j < n; ++j) {
    wa1[j] = qtb[j];
    if (r(j, j) == T(0) && nsing == n) nsing = j;
    if (nsing < n) wa1[j] = T(0);
  }
  // Back substitution by columns: once a component is known, its contribution is taken from all
  // the rows above, which runs along contiguous storage.
  for (int j = nsing - 1; j >= 0; --j) {
    wa1[j] /= r(j, j);
    const T temp = wa1[j];
    for (int i = 0; i < j; ++i) wa1[i] -= r(i, j) * temp;
  }
  for (int j = 0; j < n; ++j) x[ipvt[j] - 1] = wa1[j];

  int iter = 0;
  // The length of the step is measured in the scaled variables. fp is its excess over delta; an
  // excess of up to 10 percent is accepted, so for delta = 1 an undamped step of length 1.1 still
  // gives par = 0.
  for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
  T dxnorm = enorm(n, wa2);
  T fp = dxnorm - delta;
  if (fp > p1 * delta) {
    // Lower bound parl of the zero of the secular function (0 when R is
    // rank deficient).
    T parl = T(0);
    if (nsing >= n) {
      // One Newton step from par = 0 gives the lower bound. It needs the solution of a system with
      // R transposed, found by forward substitution, and so a diagonal of R without zeros.
      for (int j = 0; j < n; ++j) {
        const int l = ipvt[j] - 1;
        wa1[j] = diag[l] * (wa2[l] / dxnorm);
      }
      for (int j = 0; j < n; ++j) {
        T sum = T(0);
        for (int i = 0; i < j; ++i) sum += r(i, j) * wa1[i];
        wa1[j] = (wa1[j] - sum) / r(j, j);
      }
      const T temp = enorm(n, wa1);
      parl = ((fp / delta) / temp) / temp;
    }
    // Upper bound paru.
    for (int j = 0; j < n; ++j) {
      T sum = T(0);
      for (int i = 0; i <= j; ++i) sum += r(i, j) * qtb[i];
      wa1[j] = sum / diag[ipvt[j] - 1];
    }
    const T gnorm = enorm(n, wa1);
    T paru = gnorm / delta;
    // A zero gradient would leave no interval to search, so a tiny positive bound takes its place.
    if (paru == T(0)) paru = dwarf / std::min(delta, p1);
    // The value of par from the previous call is the starting guess, clamped to the new bounds; if
    // that leaves zero, gnorm / dxnorm is used.
    par = std::max(par, parl);
    par = std::min(par, paru);
    if (par == T(0)) par = gnorm / dxnorm;

    for (;;) {
      ++iter;
      // The damped solve needs a positive par here, so a zero is replaced by a thousandth of the
      // upper bound, or by the smallest normal number if that is larger.
      if (par == T(0)) par = std::max(dwarf, p001 * paru);
      // The damping enters the least-squares system as extra rows sqrt(par) * D, whose squares add
      // par * D^2 to the normal equations.
      const T sq = std::sqrt(par);
      for (int j = 0; j < n; ++j) wa1[j] = sq * diag[j];
      qrsolv_cm(n, r, ipvt, wa1, qtb, x, sdiag, wa2);
      for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
      dxnorm = enorm(n, wa2);
      const T fpold = fp;
      fp = dxnorm - delta;
      // The search ends when the step length is within 10 percent of delta, or after ten solves.
      // The middle test covers a zero lower bound, as with a rank-deficient R: the step is already
      // too short and has not become longer.
      if (std::fabs(fp) <= p1 * delta || (parl == T(0) && fp <= fpold && fpold < T(0)) || iter == 10) break;
      // Newton correction.
      for (int j = 0; j < n; ++j) {
        const int l = ipvt[j] - 1;
        wa1[j] = diag[l] * (wa2[l] / dxnorm);
      }
      // Forward substitution with the factor S, whose diagonal is in sdiag and whose other
      // elements lie in the lower triangle of r. Both come from the qrsolv_cm call just made, so
      // no other solve may come between.
      for (int j = 0; j < n; ++j) {
        wa1[j] /= sdiag[j];
        const T temp = wa1[j];
        for (int i = j + 1; i < n; ++i) wa1[i] -= r(i, j) * temp;
      }
      const T temp = enorm(n, wa1);
      const T parc = ((fp / delta) / temp) / temp;
      // A step that is too long shows that par is too small and raises the lower bound; one that
      // is too short lowers the upper bound. The corrected par is never allowed below parl.
      if (fp > T(0)) parl = std::max(parl, par);
      if (fp < T(0)) paru = std::min(paru, par);
      par = std::max(parl, par + parc);
    }
  }
  // With no solve made, the undamped step was accepted, and par must say so, because lm_iterate
  // uses it in the predicted reduction.
  if (iter == 0) par = T(0);
}

// ---- The outer and inner iterations, shared by lmder and lmdif --------------
// `jacobian` fills the column-major m x n work matrix at x (and returns the
// model's iflag); `residuals` evaluates at a trial point.
template <class T, class Jac, class Res, class Progress>
void lm_iterate(int m, int n, std::span<T> x, std::span<T> fvec, ColMat<T> a, T ftol, T xtol, T gtol,
                int maxfev, int mode, T factor, int nprint, int& info, int& nfev, int* ipvt,
                std::optional<std::span<const T>> scale, bool& factored, Jac&& jacobian, Res&& residuals,
                Progress&& progress) {
  // The reference arguments are reset before any check, so a refused call returns with info 0 and
  // nfev 0.
  const T epsmch = std::numeric_limits<T>::epsilon();
  factored = false;
  info = 0;
  nfev = 0;
  int iflag = 0;
  // Every exit passes through here. A negative iflag replaces info, so the caller sees the model's
  // own stop code, and with nprint positive the model gets a last progress call whose return value
  // is ignored.
  auto finish = [&] {
    if (iflag < 0) info = iflag;
    if (nprint > 0) progress();
  };
  // Mode 1 derives the scale factors from the Jacobian; mode 2 needs at least n factors from the
  // caller, each of them positive. Other modes are refused.
  const bool bad_mode = mode == 2 ? (!scale || static_cast<int>(scale->size()) < n) : mode != 1;
  if (n <= 0 || m < n || ftol < T(0) || xtol < T(0) || gtol < T(0) || maxfev <= 0 || factor <= T(0) ||
      bad_mode) {
    finish();
    return;
  }
  std::vector<T> diag(static_cast<std::size_t>(n)), qtf(static_cast<std::size_t>(n));
  // wa4 has m elements because it holds trial residuals. It also serves as an n-element work array
  // for lmpar_cm, which fits since m >= n was checked above.
  std::vector<T> wa1(static_cast<std::size_t>(n)), wa2(static_cast<std::size_t>(n)),
      wa3(static_cast<std::size_t>(n)), wa4(static_cast<std::size_t>(m));
  if (mode == 2) {
    for (int j = 0; j < n; ++j) {
      diag[j] = (*scale)[static_cast<std::size_t>(j)];
      if (diag[j] <= T(0)) {
        finish();
        return;
      }
    }
  }

  iflag = 1;
  residuals(std::span<const T>(x.data(), static_cast<std::size_t>(n)), fvec, iflag);
  nfev = 1;
  if (iflag < 0) {
    finish();
    return;
  }
  T fnorm = enorm(m, fvec.data());
  T par = T(0), delta = T(0), xnorm = T(0);
  int iter = 1;

  for (;;) {  // outer iteration
    iflag = jacobian(x);
    if (iflag < 0) break;
    // With nprint = 3 the model is called for progress at iterations 1, 4, 7 and so on. The iflag
    // it returns can stop the run.
    if (nprint > 0 && (iter - 1) % nprint == 0) {
      iflag = 0;
      iflag = progress();
      if (iflag < 0) break;
    }
    qrfac_cm(m, n, a, true, ipvt, wa1.data(), wa2.data(), wa3.data());
    factored = true;
    // The first column norms set the scale, with 1 for a zero column so that later divisions hold.
    // The first trust radius is factor times the scaled length of x, or factor itself when x is
    // zero: factor 100 and length 3 give 300.
    if (iter == 1) {
      if (mode != 2)
        for (int j = 0; j < n; ++j) diag[j] = wa2[j] == T(0) ? T(1) : wa2[j];
      for (int j = 0; j < n; ++j) wa3[j] = diag[j] * x[j];
      xnorm = enorm(n, wa3.data());
      delta = factor * xnorm;
      if (delta == T(0)) delta = factor;
    }
    // Q^T fvec; its first n elements go to qtf.
    for (int i = 0; i < m; ++i) wa4[i] = fvec[i];
    for (int j = 0; j < n; ++j) {
      // The diagonal still holds the Householder component needed to apply the reflection. Only
      // after column j has been used may the diagonal of R from wa1 replace it; the other order
      // would destroy the reflection.
      if (a(j, j) != T(0)) {
        T sum = T(0);
        for (int i = j; i < m; ++i) sum += a(i, j) * wa4[i];
        const T temp = -sum / a(j, j);
        for (int i = j; i < m; ++i) wa4[i] += a(i, j) * temp;
      }
      a(j, j) = wa1[j];
      qtf[j] = wa4[j];
    }
    // Norm of the scaled gradient.
    T gnorm = T(0);
    // The gradient is measured as the largest cosine between the residual vector and a Jacobian
    // column. wa2 is in original column order, hence the index l.
    if (fnorm != T(0)) {
      for (int j = 0; j < n; ++j) {
        const int l = ipvt[j] - 1;
        if (wa2[l] != T(0)) {
          T sum = T(0);
          for (int i = 0; i <= j; ++i) sum += a(i, j) * (qtf[i] / fnorm);
          gnorm = std::max(gnorm, std::fabs(sum / wa2[l]));
        }
      }
    }
    // Zero residuals leave gnorm at 0, which meets any permitted gtol, so an exact fit ends here
    // with info 4. This also keeps the divisions by fnorm below away from zero.
    if (gnorm <= gtol) info = 4;
    if (info != 0) break;
    // The scale factors may only grow. This must happen before the inner loop, which reuses wa2
    // and loses the column norms.
    if (mode != 2)
      for (int j = 0; j < n; ++j) diag[j] = std::max(diag[j], wa2[j]);

    T ratio = T(0);
    do {  // inner iteration
      lmpar_cm(n, a, ipvt, diag.data(), qtf.data(), delta, par, wa1.data(), wa2.data(), wa3.data(),
               wa4.data());
      for (int j = 0; j < n; ++j) {
        // lmpar_cm solves for the vector that matches the residuals, so the step is its negative.
        // The trial point is built in wa2, and x stays at the last accepted point until the step
        // has passed.
        wa1[j] = -wa1[j];
        wa2[j] = x[j] + wa1[j];
        wa3[j] = diag[j] * wa1[j];
      }
      const T pnorm = enorm(n, wa3.data());
      // The initial radius is only a guess, so during the first iteration it is cut to the length
      // of the step actually found.
      if (iter == 1) delta = std::min(delta, pnorm);
      iflag = 1;
      residuals(std::span<const T>(wa2.data(), static_cast<std::size_t>(n)),
                std::span<T>(wa4.data(), static_cast<std::size_t>(m)), iflag);
      ++nfev;
      if (iflag < 0) break;
      const T fnorm1 = enorm(m, wa4.data());
      // The relative drop in the sum of squares: fnorm 2 and fnorm1 1 give 1 - 0.25 = 0.75. When
      // the norm has grown tenfold or more, -1 is used and the quotient is not squared, which
      // avoids an overflow.
      T actred = T(-1);
      if (T(0.1) * fnorm1 < fnorm) {
        const T q = fnorm1 / fnorm;
        actred = T(1) - q * q;
      }
      // Predicted reduction and directional derivative.
      for (int j = 0; j < n; ++j) {
        // wa3 becomes R times the permuted step, whose norm equals that of the Jacobian times the
        // step because Q preserves length. The strict upper triangle of R is still intact after
        // the damped solves.
        wa3[j] = T(0);
        const T temp = wa1[ipvt[j] - 1];
        for (int i = 0; i <= j; ++i) wa3[i] += a(i, j) * temp;
      }
      const T temp1 = enorm(n, wa3.data()) / fnorm;
      const T temp2 = (std::sqrt(par) * pnorm) / fnorm;
      const T prered = temp1 * temp1 + temp2 * temp2 / T(0.5);
      const T dirder = -(temp1 * temp1 + temp2 * temp2);
      ratio = T(0);
      if (prered != T(0)) ratio = actred / prered;
      // Update of the trust-region bound.
      if (ratio <= T(0.25)) {
        T temp;
        if (actred >= T(0)) temp = T(0.5);
        else temp = T(0.5) * dirder / (dirder + T(0.5) * actred);
        if (T(0.1) * fnorm1 >= fnorm || temp < T(0.1)) temp = T(0.1);
        delta = temp * std::min(delta, pnorm / T(0.1));
        par = par / temp;
      } else if (par == T(0) || ratio >= T(0.75)) {
        delta = pnorm / T(0.5);
        par = T(0.5) * par;
      }
      // Only here do x, fvec and fnorm change, and they change together, so after a rejected step
      // they still describe the same point. wa2 is reused for the scaled x once its trial point
      // has been copied.
      if (ratio >= T(1.0e-4)) {  // successful step
        for (int j = 0; j < n; ++j) {
          x[j] = wa2[j];
          wa2[j] = diag[j] * x[j];
        }
        for (int i = 0; i < m; ++i) fvec[i] = wa4[i];
        xnorm = enorm(n, wa2.data());
        fnorm = fnorm1;
        ++iter;
      }
      // Convergence tests.
      const bool red = std::fabs(actred) <= ftol && prered <= ftol && T(0.5) * ratio <= T(1);
      if (red) info = 1;
      if (delta <= xtol * xnorm) info = 2;
      if (red && info == 2) info = 3;
      if (info != 0) break;
      // Tests for termination and stringent tolerances.
      if (nfev >= maxfev) info = 5;
      if (std::fabs(actred) <= epsmch && prered <= epsmch && T(0.5) * ratio <= T(1)) info = 6;
      if (delta <= epsmch * xnorm) info = 7;
      if (gnorm <= epsmch) info = 8;
      if (info != 0) break;
    } while (ratio < T(1.0e-4));
    // After an accepted step the outer loop builds a new Jacobian; rejected steps stay in the
    // inner loop and reuse the factorisation with a smaller radius.
    if (info != 0 || iflag < 0) break;
  }
  finish();
}

}  // namespace

namespace detail {

// Runs the shared iteration with the model's own derivatives. The model is called with iflag 1 for
// residuals, 2 for the Jacobian and 0 for progress. ipvt needs n elements, as the factorisation
// writes through its bare pointer.
template <class T>
void lmder_run(const LmderModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec,
               brtl::MatrixView<T> fjac, T ftol, T xtol, T gtol, int maxfev, int mode, T factor, int nprint,
               int& info, int& nfev, int& njev, std::span<int> ipvt, std::optional<std::span<const T>> scale,
               bool& factored) {
  njev = 0;
  factored = false;
  // The pivots start as the identity, so that a run that ends before its
  // first factorisation never leaves them undefined.
  const int np = std::min<int>(n, static_cast<int>(ipvt.size()));
  for (int j = 0; j < np; ++j) ipvt[static_cast<std::size_t>(j)] = j + 1;
  // Negative sizes are raised to zero so that the allocation is valid; lm_iterate then refuses
  // them and returns with info 0.
  const int mm = std::max(m, 0), nn = std::max(n, 0);
  std::vector<T> work(static_cast<std::size_t>(mm) * static_cast<std::size_t>(nn));
  ColMat<T> a{work.data(), mm};
  auto residuals = [&](std::span<const T> xv, std::span<T> fv, int& iflag) {
    fcn(m, n, xv, fv, fjac, iflag);
  };
  // The derivatives are copied out of fjac because the factorisation destroys its input. A
  // negative iflag skips the copy and leaves the work matrix as it was.
  auto jacobian = [&](std::span<T> xv) {
    int iflag = 2;
    fcn(m, n, std::span<const T>(xv.data(), static_cast<std::size_t>(n)), fvec, fjac, iflag);
    ++njev;
    if (iflag >= 0)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) a(i, j) = fjac(i, j);
    return iflag;
  };
  auto progress = [&] {
    int iflag = 0;
    fcn(m, n, std::span<const T>(x.data(), static_cast<std::size_t>(std::max(n, 0))), fvec, fjac, iflag);
    return iflag;
  };
  lm_iterate<T>(m, n, x, fvec, a, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev, ipvt.data(),
                scale, factored, jacobian, residuals, progress);
  // This copy comes after the last progress call, so that call still sees the model's own fjac.
  // Without any factorisation fjac is left alone.
  if (factored && fjac.rows() >= m && fjac.cols() >= n) from_colmajor(work, fjac, m, n);
}

// Runs the shared iteration with a Jacobian formed by forward differences, one model call per
// parameter. The model sees iflag 1 at trial points, 2 during differencing and 0 for progress.
template <class T>
void lmdif_run(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, T ftol, T xtol,
               T gtol, int maxfev, T epsfcn, int mode, T factor, int nprint, int& info, int& nfev,
               brtl::MatrixView<T> fjac, std::span<int> ipvt, std::optional<std::span<const T>> scale,
               bool& factored) {
  factored = false;
  const int np = std::min<int>(n, static_cast<int>(ipvt.size()));
  for (int j = 0; j < np; ++j) ipvt[static_cast<std::size_t>(j)] = j + 1;
  const int mm = std::max(m, 0), nn = std::max(n, 0);
  std::vector<T> work(static_cast<std::size_t>(mm) * static_cast<std::size_t>(nn));
  std::vector<T> wa(static_cast<std::size_t>(mm));
  ColMat<T> a{work.data(), mm};
  // The square root of the relative error balances truncation against rounding. An epsfcn below
  // the machine precision, zero included, is raised to it.
  const T eps = std::sqrt(std::max(epsfcn, std::numeric_limits<T>::epsilon()));
  // Differencing counts toward the same nfev that lm_iterate advances and compares with maxfev.
  // With n = 3 the count stands at 4 after the first residuals and the first Jacobian.
  int* nfev_p = &nfev;
  auto residuals = [&](std::span<const T> xv, std::span<T> fv, int& iflag) { fcn(m, n, xv, fv, iflag); };
  auto jacobian = [&](std::span<T> xv) {
    int iflag = 2;
    for (int j = 0; j < n; ++j) {
      const T temp = xv[j];
      // The step is relative to the parameter, and eps itself when the parameter is zero, so the
      // division by h is always possible.
      T h = eps * std::fabs(temp);
      if (h == T(0)) h = eps;
      xv[j] = temp + h;
      fcn(m, n, std::span<const T>(xv.data(), static_cast<std::size_t>(n)), std::span<T>(wa), iflag);
      if (iflag < 0) {
        // The published loop leaves this component raised; the core's own
        // point is restored here so that x stays the last accepted point.
        xv[j] = temp;
        break;
      }
      xv[j] = temp;
      T* c = a.col(j);
      for (int i = 0; i < m; ++i) c[i] = (wa[i] - fvec[i]) / h;
    }
    *nfev_p += n;
    return iflag;
  };
  auto progress = [&] {
    int iflag = 0;
    fcn(m, n, std::span<const T>(x.data(), static_cast<std::size_t>(std::max(n, 0))), fvec, iflag);
    return iflag;
  };
  lm_iterate<T>(m, n, x, fvec, a, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev, ipvt.data(),
                scale, factored, jacobian, residuals, progress);
  if (factored && fjac.rows() >= m && fjac.cols() >= n) from_colmajor(work, fjac, m, n);
}

// The template bodies are defined in this source file, so other sources can link only to the float
// and double versions instantiated here.
template void lmder_run<float>(const LmderModel<float>&, int, int, std::span<float>, std::span<float>,
                               brtl::MatrixView<float>, float, float, float, int, int, float, int, int&, int&,
                               int&, std::span<int>, std::optional<std::span<const float>>, bool&);
template void lmder_run<double>(const LmderModel<double>&, int, int, std::span<double>, std::span<double>,
                                brtl::MatrixView<double>, double, double, double, int, int, double, int, int&,
                                int&, int&, std::span<int>, std::optional<std::span<const double>>, bool&);
template void lmdif_run<float>(const LmdifModel<float>&, int, int, std::span<float>, std::span<float>, float,
                               float, float, int, float, int, float, int, int&, int&, brtl::MatrixView<float>,
                               std::span<int>, std::optional<std::span<const float>>, bool&);
template void lmdif_run<double>(const LmdifModel<double>&, int, int, std::span<double>, std::span<double>,
                                double, double, double, int, double, int, double, int, int&, int&,
                                brtl::MatrixView<double>, std::span<int>, std::optional<std::span<const double>>,
                                bool&);

}  // namespace detail

namespace {

// Short form with one tolerance for ftol and xtol, a zero gtol, internal scaling and factor 100.
// For n = 3 at most 400 evaluations are allowed before info 5.
template <class T>
void lmder1_t(const LmderModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, brtl::MatrixView<T> fjac,
              T tol, int nprint, int& info, std::span<int> ipvt) {
  info = 0;
  if (n <= 0 || m < n || tol < T(0)) return;
  int nfev = 0, njev = 0;
  bool factored = false;
  detail::lmder_run<T>(fcn, m, n, x, fvec, fjac, tol, tol, T(0), 100 * (n + 1), 1, T(100), nprint, info, nfev,
                       njev, ipvt, std::nullopt, factored);
  // The gradient codes 4 and 8 are merged, since this interface offers no separate gradient
  // tolerance.
  if (info == 8) info = 4;
}

// The difference variant gets twice the allowance, 800 for n = 3, because each Jacobian uses up n
// evaluations. Its matrix is local and is dropped on return.
template <class T>
void lmdif1_t(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, T tol, int nprint,
              int& info, std::span<int> ipvt) {
  info = 0;
  if (n <= 0 || m < n || tol < T(0)) return;
  int nfev = 0;
  bool factored = false;
  brtl::Matrix<T> fjac(m, n);
  detail::lmdif_run<T>(fcn, m, n, x, fvec, tol, tol, T(0), 200 * (n + 1), T(0), 1, T(100), nprint, info, nfev,
                       fjac, ipvt, std::nullopt, factored);
  if (info == 8) info = 4;
}

// par is both the starting guess and the result. On return the upper triangle of r is unchanged,
// while the strict lower triangle may hold the transposed factor of the last damped solve.
template <class T>
void lmpar_t(int n, brtl::MatrixView<T> r, std::span<const int> ipvt, std::span<const T> diag,
             std::span<const T> qtb, T delta, T& par, std::span<T> x, std::span<T> sdiag) {
  if (n <= 0) return;
  std::vector<T> c = to_colmajor<T>(r, n, n);
  std::vector<T> wa1(static_cast<std::size_t>(n)), wa2(static_cast<std::size_t>(n));
  lmpar_cm(n, ColMat<T>{c.data(), n}, ipvt.data(), diag.data(), qtb.data(), delta, par, x.data(), sdiag.data(),
           wa1.data(), wa2.data());
  from_colmajor(c, r, n, n);
}

// ipvt must be a 1-based permutation of the n columns, such as qrfac delivers. For n <= 0 nothing
// is written.
template <class T>
void qrsolv_t(int n, brtl::MatrixView<T> r, std::span<const int> ipvt, std::span<const T> diag,
              std::span<const T> qtb, std::span<T> x, std::span<T> sdiag) {
  if (n <= 0) return;
  std::vector<T> c = to_colmajor<T>(r, n, n);
  std::vector<T> wa(static_cast<std::size_t>(n));
  qrsolv_cm(n, ColMat<T>{c.data(), n}, ipvt.data(), diag.data(), qtb.data(), x.data(), sdiag.data(), wa.data());
  from_colmajor(c, r, n, n);
}

template <class T>
void qrfac_t(int m, int n, brtl::MatrixView<T> a, bool pivot, std::span<int> ipvt, std::span<T> rdiag,
             std::span<T> acnorm) {
  if (m <= 0 || n <= 0) return;
  std::vector<T> c = to_colmajor<T>(a, m, n);
  std::vector<T> wa(static_cast<std::size_t>(n));
  // A local pivot array lets ipvt stay untouched, and even empty, when no pivoting is asked for.
  std::vector<int> piv(static_cast<std::size_t>(n));
  qrfac_cm(m, n, ColMat<T>{c.data(), m}, pivot, piv.data(), rdiag.data(), acnorm.data(), wa.data());
  if (pivot)
    for (int j = 0; j < n; ++j) ipvt[static_cast<std::size_t>(j)] = piv[static_cast<std::size_t>(j)];
  from_colmajor(c, a, m, n);
}

// Stand-alone forward differences: fvec must hold the residuals at the incoming x. Each parameter
// is raised in place and put back before the next, so that every column reflects one change only.
template <class T>
void fdjac2_t(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<const T> fvec,
              brtl::MatrixView<T> fjac, int& iflag, T epsfcn) {
  const T eps = std::sqrt(std::max(epsfcn, std::numeric_limits<T>::epsilon()));
  std::vector<T> wa(static_cast<std::size_t>(std::max(m, 0)));
  for (int j = 0; j < n; ++j) {
    const T temp = x[static_cast<std::size_t>(j)];
    T h = eps * std::fabs(temp);
    if (h == T(0)) h = eps;
    x[static_cast<std::size_t>(j)] = temp + h;
    fcn(m, n, std::span<const T>(x.data(), static_cast<std::size_t>(n)), std::span<T>(wa), iflag);
    if (iflag < 0) return;
    x[static_cast<std::size_t>(j)] = temp;
    for (int i = 0; i < m; ++i) fjac(i, j) = (wa[static_cast<std::size_t>(i)] - fvec[static_cast<std::size_t>(i)]) / h;
  }
}

}  // namespace

// ---- Public entries ---------------------------------------------------------

#define BRTL_LM_ENTRIES(T)                                                                                     \
  void lmder(const LmderModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, brtl::MatrixView<T> fjac, \
             T ftol, T xtol, T gtol, int maxfev, int mode, T factor, int nprint, int& info, int& nfev, int& njev,   \
             std::span<int> ipvt, std::optional<std::span<const T>> scale) {                                   \
    bool factored = false;                                                                                     \
    detail::lmder_run<T>(fcn, m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev,  \
                         njev, ipvt, scale, factored);                                                          \
  }                                                                                                            \
  void lmdif(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, T ftol, T xtol, T gtol,   \
             int maxfev, T epsfcn, int mode, T factor, int nprint, int& info, int& nfev, brtl::MatrixView<T> fjac, \
             std::span<int> ipvt, std::optional<std::span<const T>> scale) {                                   \
    bool factored = false;                                                                                     \
    detail::lmdif_run<T>(fcn, m, n, x, fvec, ftol, xtol, gtol, maxfev, epsfcn, mode, factor, nprint, info,      \
                         nfev, fjac, ipvt, scale, factored);                                                    \
  }                                                                                                            \
  void lmder1(const LmderModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, brtl::MatrixView<T> fjac, \
              T tol, int nprint, int& info, std::span<int> ipvt) {                                             \
    lmder1_t<T>(fcn, m, n, x, fvec, fjac, tol, nprint, info, ipvt);                                            \
  }                                                                                                            \
  void lmdif1(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, T tol, int nprint,       \
              int& info, std::span<int> ipvt) {                                                                 \
    lmdif1_t<T>(fcn, m, n, x, fvec, tol, nprint, info, ipvt);                                                  \
  }                                                                                                            \
  void lmpar(int n, brtl::MatrixView<T> r, std::span<const int> ipvt, std::span<const T> diag,                   \
             std::span<const T> qtb, T delta, T& par, std::span<T> x, std::span<T> sdiag) {                     \
    lmpar_t<T>(n, r, ipvt, diag, qtb, delta, par, x, sdiag);                                                   \
  }                                                                                                            \
  void qrsolv(int n, brtl::MatrixView<T> r, std::span<const int> ipvt, std::span<const T> diag,                  \
              std::span<const T> qtb, std::span<T> x, std::span<T> sdiag) {                                     \
    qrsolv_t<T>(n, r, ipvt, diag, qtb, x, sdiag);                                                              \
  }                                                                                                            \
  void qrfac(int m, int n, brtl::MatrixView<T> a, bool pivot, std::span<int> ipvt, std::span<T> rdiag,           \
             std::span<T> acnorm) {                                                                            \
    qrfac_t<T>(m, n, a, pivot, ipvt, rdiag, acnorm);                                                           \
  }                                                                                                            \
  void fdjac2(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<const T> fvec,                   \
              brtl::MatrixView<T> fjac, int& iflag, T epsfcn) {                                                \
    fdjac2_t<T>(fcn, m, n, x, fvec, fjac, iflag, epsfcn);                                                      \
  }

// Each expansion defines the eight public functions as overloads for one floating type. lmder and
// lmdif discard the factored flag, which callers of the detail functions can read.
BRTL_LM_ENTRIES(float)
BRTL_LM_ENTRIES(double)

#undef BRTL_LM_ENTRIES

}  // namespace BRTL_Optimization_LSQ
