// General mathematics: index sorts, text sort, counting sort of positions,
// and swaps (plain and masked) of scalars, vectors and matrices.
//
// Vectors are std::span, matrices brtl::MatrixView (BRTL_Math_types.h).
// Positions are 1-based.  Texts are std::string whose size() is the
// declared length (all elements of one array of equal length); they compare
// by unsigned byte values, the shorter one counting as padded with blanks.
#pragma once

#include <complex>
#include <span>
#include <string>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// Index sort of key(1..n) ascending: index(1..n) receives the positions
// with key(index(1)) <= key(index(2)) <= ...; the keys are not moved.
// Partition exchange (median of three) with straight insertion for runs of
// at most 7, and a fixed segment stack of 50 entries.  Clears the module
// error pair on entry; a stack overflow sets it (" NSTACK too small in
// SORT") and returns with index a permutation that is not fully sorted.
// n <= 0 leaves index untouched.
void sort_i(std::span<const int> key, int n, std::span<int> index);
void sort_r(std::span<const float> key, int n, std::span<int> index);
inline void sort(std::span<const int> key, int n, std::span<int> index) { sort_i(key, n, index); }
inline void sort(std::span<const float> key, int n, std::span<int> index) { sort_r(key, n, index); }

// Sorts the whole array of texts in place, ascending (first element as
// pivot; pending parts are kept on an explicit work list, not the call
// stack, so long presorted arrays are safe).
void sort_strings(std::span<std::string> arr);
// Reorders arr (at least one element) around its first element; marker is
// the 1-based position where the upper part begins.
void partition(std::span<std::string> arr, int& marker);

// Lists the n positions input(1..n) of the key array by increasing key into
// output(1..n); equal keys keep their input order.  The counter table spans
// the smallest to the largest key of the whole key array.  A range of more
// than in_sort_max_range values is not allocated: the module error pair is
// set and output is left untouched.
inline constexpr long long in_sort_max_range = 1LL << 24;
void in_sort(std::span<const int> key, int n, std::span<const int> input, std::span<int> output);

// ---- swaps ------------------------------------------------------------
void swap_i(int& a, int& b);
void swap_iv(std::span<int> a, std::span<int> b);
void swap_im(brtl::MatrixView<int> a, brtl::MatrixView<int> b);
void swap_sp(float& a, float& b);
void swap_spv(std::span<float> a, std::span<float> b);
void swap_spm(brtl::MatrixView<float> a, brtl::MatrixView<float> b);
void swap_dp(double& a, double& b);
void swap_dpv(std::span<double> a, std::span<double> b);
void swap_dpm(brtl::MatrixView<double> a, brtl::MatrixView<double> b);
void swap_c(std::complex<float>& a, std::complex<float>& b);
void swap_cv(std::span<std::complex<float>> a, std::span<std::complex<float>> b);
void swap_cm(brtl::MatrixView<std::complex<float>> a, brtl::MatrixView<std::complex<float>> b);

inline void swap(int& a, int& b) { swap_i(a, b); }
inline void swap(std::span<int> a, std::span<int> b) { swap_iv(a, b); }
inline void swap(brtl::MatrixView<int> a, brtl::MatrixView<int> b) { swap_im(a, b); }
inline void swap(float& a, float& b) { swap_sp(a, b); }
inline void swap(std::span<float> a, std::span<float> b) { swap_spv(a, b); }
inline void swap(brtl::MatrixView<float> a, brtl::MatrixView<float> b) { swap_spm(a, b); }
inline void swap(double& a, double& b) { swap_dp(a, b); }
inline void swap(std::span<double> a, std::span<double> b) { swap_dpv(a, b); }
inline void swap(brtl::MatrixView<double> a, brtl::MatrixView<double> b) { swap_dpm(a, b); }
inline void swap(std::complex<float>& a, std::complex<float>& b) { swap_c(a, b); }
inline void swap(std::span<std::complex<float>> a, std::span<std::complex<float>> b) { swap_cv(a, b); }
inline void swap(brtl::MatrixView<std::complex<float>> a, brtl::MatrixView<std::complex<float>> b) {
  swap_cm(a, b);
}

// Exchanges only where the mask is true, over the mask's length (shape); a
// and b must cover the mask.
void masked_swap_r(float& a, float& b, bool mask);
void masked_swap_rv(std::span<float> a, std::span<float> b, std::span<const bool> mask);
void masked_swap_rm(brtl::MatrixView<float> a, brtl::MatrixView<float> b, brtl::MatrixView<const bool> mask);
inline void masked_swap(float& a, float& b, bool mask) { masked_swap_r(a, b, mask); }
inline void masked_swap(std::span<float> a, std::span<float> b, std::span<const bool> mask) {
  masked_swap_rv(a, b, mask);
}
inline void masked_swap(brtl::MatrixView<float> a, brtl::MatrixView<float> b, brtl::MatrixView<const bool> mask) {
  masked_swap_rm(a, b, mask);
}

}  // namespace BRTL_Math_General
