// Three-dimensional transform of a complex grid whose lengths are powers of
// two from 8 to 1048576, in place.
//
//   mode  0: check the lengths and build the tables; the grid is not changed.
//   mode +1: Y(k) = sum_j A(j) exp(+2 pi i (jx kx/nx + jy ky/ny + jz kz/nz)).
//   mode -1: Y(k) = (1/N) sum_j A(j) exp(-2 pi i (...)), N = nx*ny*nz.
//   other modes: the positive or negative transform by their sign (the
//   tables are built on every call, whatever the mode).
// status: 0 done; 1 a length that is not an allowed power of two (the grid
// is left as it was).
#pragma once

#include <complex>
#include <cstddef>

namespace BRTL_FFT {

// A caller's three-dimensional grid with any strides (in elements): element
// (i, j, k), counted from 0, is data[i*stride[0] + j*stride[1] + k*stride[2]].
struct GridView {
  std::complex<float>* data = nullptr;
  int n[3] = {0, 0, 0};
  std::ptrdiff_t stride[3] = {0, 0, 0};
};

// A contiguous column-major grid view (first index fastest).
GridView grid_view(std::complex<float>* data, int nx, int ny, int nz);

void HFFT(const GridView& grid, int mode, int& status);

}  // namespace BRTL_FFT
