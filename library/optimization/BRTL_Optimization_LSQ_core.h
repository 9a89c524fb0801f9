// Internal entries of the Levenberg-Marquardt core for the drivers of the
// module: the same runs as lmder and lmdif, telling in addition whether the
// core reached its first QR factorisation (when it did not, fjac holds no
// factor R and the pivots are the identity).
#pragma once

#include <optional>
#include <span>

#include "BRTL_Optimization_LSQ_minpack.h"

namespace BRTL_Optimization_LSQ::detail {

template <class T>
void lmder_run(const LmderModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec,
               brtl::MatrixView<T> fjac, T ftol, T xtol, T gtol, int maxfev, int mode, T factor, int nprint,
               int& info, int& nfev, int& njev, std::span<int> ipvt, std::optional<std::span<const T>> scale,
               bool& factored);

template <class T>
void lmdif_run(const LmdifModel<T>& fcn, int m, int n, std::span<T> x, std::span<T> fvec, T ftol, T xtol,
               T gtol, int maxfev, T epsfcn, int mode, T factor, int nprint, int& info, int& nfev,
               brtl::MatrixView<T> fjac, std::span<int> ipvt, std::optional<std::span<const T>> scale,
               bool& factored);

}  // namespace BRTL_Optimization_LSQ::detail
