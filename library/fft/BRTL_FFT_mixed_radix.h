// Mixed-radix complex Fourier transform of arrays of rank 1 to 7, any length
// in each dimension, single precision.
//
// Transform: element k of the result is (1/sqrt(d)) * sum_j x(j) *
// exp(s*2*pi*i * sum_e j_e*k_e/n_e) over the transformed dimensions e, with d
// the product of their lengths and s = -1 forward, +1 inverse.  Both
// directions carry 1/sqrt(d), so the inverse of the forward transform gives
// back the input.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace BRTL_FFT {

using cplx = std::complex<float>;

// Status of the last FFT call (0: done).  Written by every FFT call.
inline int FFT_Last_Status = 0;

// Status codes of the transforms.
inline constexpr int fft_ok = 0;
inline constexpr int fft_no_storage = 1;   // work storage could not be allocated
inline constexpr int fft_bad_argument = 2; // a dim entry outside the rank, a bad shape

// A column-major array of rank R with its own contiguous storage.
template <int R>
struct CArray {
  std::array<int, R> shape{};
  std::vector<cplx> data;  // first index fastest
  cplx& operator[](std::size_t i) { return data[i]; }
  const cplx& operator[](std::size_t i) const { return data[i]; }
};

// A view of a caller's array of rank R with any strides (in elements).
template <int R>
struct CView {
  const cplx* data = nullptr;
  std::array<int, R> shape{};
  std::array<std::ptrdiff_t, R> stride{};
};

// A contiguous column-major view of the given shape.
template <int R>
CView<R> column_major_view(const cplx* data, const std::array<int, R>& shape) {
  CView<R> v;
  v.data = data;
  v.shape = shape;
  std::ptrdiff_t s = 1;
  for (int e = 0; e < R; ++e) {
    v.stride[e] = s;
    s *= shape[e];
  }
  return v;
}

// Transforms dimension n of the array a (ntot elements in storage order):
// consecutive elements of a line lie nspan/n apart.  stat (optional) receives
// the status of the work storage.
void Transform_Dimension(std::span<cplx> a, std::int64_t ntot, int n, std::int64_t nspan,
                         bool inv, int* stat = nullptr);

// Transforms in place the dimensions listed in dim (1-based; all when
// absent) of the array a of the given shape, scaled by 1/sqrt(d).  A dim entry
// outside 1..rank, a negative length or a shape whose size differs from a's
// gives fft_bad_argument with the array unchanged; work storage that cannot
// be had gives fft_no_storage with the array unchanged.  Without stat either
// failure stops the program with a message.
void FFT_In_Place(std::span<cplx> a, std::span<const int> shape,
                  std::optional<std::span<const int>> dim = std::nullopt,
                  std::optional<bool> inv = std::nullopt, int* stat = nullptr);

// The transform of x as a new contiguous array of x's shape; x is not
// changed.  The status is left in FFT_Last_Status and, when given, in stat;
// without stat a failure stops the program with a message.
template <int R>
CArray<R> FFT(const CView<R>& x, std::optional<std::span<const int>> dim = std::nullopt,
              std::optional<bool> inv = std::nullopt, int* stat = nullptr);

// Rank-1 form on a vector.
std::vector<cplx> FFT(const std::vector<cplx>& x, std::optional<std::span<const int>> dim = std::nullopt,
                      std::optional<bool> inv = std::nullopt, int* stat = nullptr);

}  // namespace BRTL_FFT
