// Eigen-solvers, module frame: array conventions, the module error state and
// the scalar routines PYTHAG, CDIV and CSROOT.
//
// Conventions of every routine of the module:
// - A matrix of order n is a dense column-major array of n*n doubles with
//   leading dimension n: element (i, j), counted from 1 in the comments, lies
//   at a[(j-1)*n + (i-1)].  Only BQR and MINFIT take a leading dimension nm.
// - Vectors are arrays of length n, indexed from 1 in the comments.
// - Integer outputs (ierr, low, igh, m) and in/out scalars are references;
//   arrays are pointers to the caller's storage.
// - Row and column indices stored in arrays or returned (low, igh, ind, int)
//   are 1-based, as the documented layouts require.
// - Building blocks report failure through their own ierr; drivers turn a
//   non-zero ierr into the module error state below and return at once.
#pragma once

#include <cstddef>
#include <string_view>

#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_EISPACK {

// Module error state.  False and blank at program start; the drivers (and
// REDUC, REDUC2) set it on failure.  No routine of the module clears it;
// callers may reset both themselves before a call.
inline bool err_eispack = false;
inline brtl::Message err_eispack_mess;

// sqrt(a*a + b*b) by the Moler-Morrison iteration, without squaring a or b.
// Two infinite arguments give +infinity, a NaN argument gives NaN.
double PYTHAG(double a, double b);

// (cr, ci) = (ar + i ai) / (br + i bi), scaled by |br| + |bi|.  All inputs are
// read before an output is written.  A zero divisor gives NaN values.
void CDIV(double ar, double ai, double br, double bi, double& cr, double& ci);

// (yr, yi) = the principal square root of (xr, xi): yr >= 0, yi with the sign
// of xi (a zero xi counts as positive).
void CSROOT(double xr, double xi, double& yr, double& yi);

// Relative precision used in the tolerances of the module (2^-52).
inline constexpr double EPSILON = 2.220446049250313e-16;

namespace detail {

// Sets err_eispack and assigns msg (kept whole, blank-padded to 150 characters).
inline void report(std::string_view msg) { brtl::set_error(err_eispack, err_eispack_mess, msg); }

// Sets the error state to prefix followed by the current message without its
// trailing blanks.
void report_joined(std::string_view prefix);

// Element (i, j), 1-based, of a column-major array with leading dimension ld.
inline double& at(double* a, int ld, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)];
}
inline double at(const double* a, int ld, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)];
}

// The parallel loops of the module fork only when the work of one region is
// large enough to pay for the fork and join (the results do not depend on it:
// every iteration writes its own column or row).
inline constexpr long PARALLEL_MIN_WORK = 1L << 18;
inline bool worth_parallel(long work) { return work >= PARALLEL_MIN_WORK; }

// The row loop of ORTHES sits between two serial halves of each step, and
// forking it measured slower than the serial loop up to order 1200; it forks
// only from this many element updates per step (about order 2048).  A
// variable so that tests can exercise the parallel path on small orders.
inline long orthes_parallel_min_work = 1L << 22;

// Identity n x n into z.
void set_identity(int n, double* z);

}  // namespace detail

}  // namespace BRTL_EISPACK
