// Levenberg-Marquardt core: the trust-region method of More (1977) with the
// QR factorisation with column pivoting, the damped least-squares solver and
// the forward-difference Jacobian, in the arrangement of the published
// MINPACK-1 routines.
//
// One template on the real type does the work; float and double are the two
// instances (the drivers of the module use float).  Matrices are
// brtl::MatrixView, element (i, j) being view(i-1, j-1); fjac is m x n, its
// row i holding the derivatives of residual i.  Work arrays are internal.
//
// The model routine receives (m, n, x, fvec, [fjac,] iflag):
//   iflag 1  residuals at x into fvec;
//   iflag 2  lmder: Jacobian at x into fjac (fvec untouched);
//            lmdif: residuals at x into fvec (one difference column);
//   iflag 0  progress call, nothing to compute.
// It may set iflag negative to stop the run; info then returns that value.
//
// info: 0 improper input (n <= 0, m < n, a tolerance < 0, maxfev <= 0,
// factor <= 0, mode other than 1 or 2, mode 2 with a scale <= 0), 1 relative
// reduction of the sum of squares at most ftol, 2 relative change of x at most
// xtol, 3 both, 4 gradient cosine at most gtol, 5 maxfev reached, 6 ftol too
// small, 7 xtol too small, 8 gtol too small.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "BRTL_Math_types.h"

namespace BRTL_Optimization_LSQ {

template <class T>
using LmderModel = std::function<void(int m, int n, std::span<const T> x, std::span<T> fvec,
                                      brtl::MatrixView<T> fjac, int& iflag)>;
template <class T>
using LmdifModel = std::function<void(int m, int n, std::span<const T> x, std::span<T> fvec, int& iflag)>;

// lmder / lmdif: mode 1 scales by the column norms of the Jacobian; mode 2
// takes the scales from `scale` (n positive values; absent: improper input).
void lmder(const LmderModel<float>& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
           brtl::MatrixView<float> fjac, float ftol, float xtol, float gtol, int maxfev, int mode,
           float factor, int nprint, int& info, int& nfev, int& njev, std::span<int> ipvt,
           std::optional<std::span<const float>> scale = std::nullopt);
void lmder(const LmderModel<double>& fcn, int m, int n, std::span<double> x, std::span<double> fvec,
           brtl::MatrixView<double> fjac, double ftol, double xtol, double gtol, int maxfev, int mode,
           double factor, int nprint, int& info, int& nfev, int& njev, std::span<int> ipvt,
           std::optional<std::span<const double>> scale = std::nullopt);

void lmdif(const LmdifModel<float>& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
           float ftol, float xtol, float gtol, int maxfev, float epsfcn, int mode, float factor,
           int nprint, int& info, int& nfev, brtl::MatrixView<float> fjac, std::span<int> ipvt,
           std::optional<std::span<const float>> scale = std::nullopt);
void lmdif(const LmdifModel<double>& fcn, int m, int n, std::span<double> x, std::span<double> fvec,
           double ftol, double xtol, double gtol, int maxfev, double epsfcn, int mode, double factor,
           int nprint, int& info, int& nfev, brtl::MatrixView<double> fjac, std::span<int> ipvt,
           std::optional<std::span<const double>> scale = std::nullopt);

// Simple entries: ftol = xtol = tol, gtol = 0, maxfev 100 (n + 1) (lmder1)
// or 200 (n + 1) (lmdif1), mode 1, factor 100; info 8 is returned as 4.
void lmder1(const LmderModel<float>& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
            brtl::MatrixView<float> fjac, float tol, int nprint, int& info, std::span<int> ipvt);
void lmder1(const LmderModel<double>& fcn, int m, int n, std::span<double> x, std::span<double> fvec,
            brtl::MatrixView<double> fjac, double tol, int nprint, int& info, std::span<int> ipvt);
void lmdif1(const LmdifModel<float>& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
            float tol, int nprint, int& info, std::span<int> ipvt);
void lmdif1(const LmdifModel<double>& fcn, int m, int n, std::span<double> x, std::span<double> fvec,
            double tol, int nprint, int& info, std::span<int> ipvt);

// Levenberg-Marquardt parameter for the trust-region bound delta: r is the
// n x n upper triangle R (its strict lower triangle receives S), ipvt the
// column order, diag the scales, qtb the first n elements of Q^T b.
void lmpar(int n, brtl::MatrixView<float> r, std::span<const int> ipvt, std::span<const float> diag,
           std::span<const float> qtb, float delta, float& par, std::span<float> x, std::span<float> sdiag);
void lmpar(int n, brtl::MatrixView<double> r, std::span<const int> ipvt, std::span<const double> diag,
           std::span<const double> qtb, double delta, double& par, std::span<double> x,
           std::span<double> sdiag);

// Least-squares solution of A x = b, D x = 0 given the QR factors of A P.
void qrsolv(int n, brtl::MatrixView<float> r, std::span<const int> ipvt, std::span<const float> diag,
            std::span<const float> qtb, std::span<float> x, std::span<float> sdiag);
void qrsolv(int n, brtl::MatrixView<double> r, std::span<const int> ipvt, std::span<const double> diag,
            std::span<const double> qtb, std::span<double> x, std::span<double> sdiag);

// Householder QR of the m x n matrix a, with column pivoting when asked:
// R above the diagonal (its diagonal in rdiag), the Householder vectors on and
// below it; acnorm receives the norms of the input columns.
void qrfac(int m, int n, brtl::MatrixView<float> a, bool pivot, std::span<int> ipvt, std::span<float> rdiag,
           std::span<float> acnorm);
void qrfac(int m, int n, brtl::MatrixView<double> a, bool pivot, std::span<int> ipvt,
           std::span<double> rdiag, std::span<double> acnorm);

// Forward-difference Jacobian at x (fvec: residuals at x).  Each x(j) is
// raised by its step and restored; a negative iflag from the model ends the
// loop at once (x(j) of that column left raised) and is returned.
void fdjac2(const LmdifModel<float>& fcn, int m, int n, std::span<float> x, std::span<const float> fvec,
            brtl::MatrixView<float> fjac, int& iflag, float epsfcn);
void fdjac2(const LmdifModel<double>& fcn, int m, int n, std::span<double> x, std::span<const double> fvec,
            brtl::MatrixView<double> fjac, int& iflag, double epsfcn);

}  // namespace BRTL_Optimization_LSQ
