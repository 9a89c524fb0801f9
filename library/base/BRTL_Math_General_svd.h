// General mathematics: singular value decomposition and numerical rank.
//
// Matrices are brtl::MatrixView (see BRTL_Math_types.h): element (i, j) of
// the text below, row i and column j counted from 1, is view(i-1, j-1).
// Vectors are std::span.
#pragma once

#include <span>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// A = U diag(w) V^T for an m x n matrix A (m and n are the extents of the
// view; any m, n).  On success A holds U (m x n), w the n singular values
// (>= 0, in the order the QR sweeps leave them, not sorted) and V the n x n
// matrix V itself (not its transpose); column k of U and of V belongs to
// w(k).  w must have exactly n elements and V exactly n x n, else the module
// error pair is set and nothing is touched.  The pair is cleared on entry;
// when the sweeps do not converge it is set and the outputs are partial.
void SVDcmp_sp(brtl::MatrixView<float> a, std::span<float> w, brtl::MatrixView<float> v);
void SVDcmp_dp(brtl::MatrixView<double> a, std::span<double> w, brtl::MatrixView<double> v);
inline void SVDcmp(brtl::MatrixView<float> a, std::span<float> w, brtl::MatrixView<float> v) {
  SVDcmp_sp(a, w, v);
}
inline void SVDcmp(brtl::MatrixView<double> a, std::span<double> w, brtl::MatrixView<double> v) {
  SVDcmp_dp(a, w, v);
}

// sqrt(a^2 + b^2) without destructive overflow or underflow.  When |a| <= |b|
// and |b| is below the smallest normal number the result is 0.
float pythag_sp(float a, float b);
double pythag_dp(double a, double b);
inline float pythag(float a, float b) { return pythag_sp(a, b); }
inline double pythag(double a, double b) { return pythag_dp(a, b); }

// The p x q matrix a(i) * b(j).
brtl::Matrix<float> outerprod_sp(std::span<const float> a, std::span<const float> b);
brtl::Matrix<double> outerprod_dp(std::span<const double> a, std::span<const double> b);
inline brtl::Matrix<float> outerprod(std::span<const float> a, std::span<const float> b) {
  return outerprod_sp(a, b);
}
inline brtl::Matrix<double> outerprod(std::span<const double> a, std::span<const double> b) {
  return outerprod_dp(a, b);
}

// r = number of singular values of A strictly greater than tol; 0 when the
// decomposition fails (the module error pair tells why) or A has no columns.
// A is not changed.
void rank_sp(brtl::MatrixView<const float> a, float tol, int& r);
void rank_dp(brtl::MatrixView<const double> a, double tol, int& r);
inline void rank(brtl::MatrixView<const float> a, float tol, int& r) { rank_sp(a, tol, r); }
inline void rank(brtl::MatrixView<const double> a, double tol, int& r) { rank_dp(a, tol, r); }

}  // namespace BRTL_Math_General
