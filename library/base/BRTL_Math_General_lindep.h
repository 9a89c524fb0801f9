// General mathematics: linear dependence of a vector and the rows or columns
// of a matrix, by a rank count of the double-precision singular value
// decomposition (absolute tolerance 1.0E-6).
//
// a: its first na elements take part; b: its leading nb x mb block
// (brtl::MatrixView, element (i, j) is b(i-1, j-1)).  When na = mb, a joins
// the nb rows of b; otherwise, when na = nb, it joins the mb columns.
// info is true when the set is dependent or an error was reported; the
// module error pair is cleared on entry and tells the two apart.
#pragma once

#include <complex>
#include <span>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

void Linear_DependentC(std::span<const std::complex<float>> a, int na,
                       brtl::MatrixView<const std::complex<float>> b, int nb, int mb, bool& info);
void Linear_DependentI(std::span<const int> a, int na, brtl::MatrixView<const int> b, int nb, int mb,
                       bool& info);
void Linear_DependentR(std::span<const float> a, int na, brtl::MatrixView<const float> b, int nb, int mb,
                       bool& info);

inline void Linear_Dependent(std::span<const std::complex<float>> a, int na,
                             brtl::MatrixView<const std::complex<float>> b, int nb, int mb, bool& info) {
  Linear_DependentC(a, na, b, nb, mb, info);
}
inline void Linear_Dependent(std::span<const int> a, int na, brtl::MatrixView<const int> b, int nb, int mb,
                             bool& info) {
  Linear_DependentI(a, na, b, nb, mb, info);
}
inline void Linear_Dependent(std::span<const float> a, int na, brtl::MatrixView<const float> b, int nb, int mb,
                             bool& info) {
  Linear_DependentR(a, na, b, nb, mb, info);
}

}  // namespace BRTL_Math_General
