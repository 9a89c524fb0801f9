// Transforms of packed real arrays, on the split-radix transform:
//
//   Packed_Complex_FFT(data, nn, isign): data holds nn complex values as 2 nn
//     reals (real and imaginary parts alternating), nn a power of two up to
//     2^20; X(k) = sum_j x(j) exp(isign 2 pi i jk/nn), unscaled.
//   Packed_Real_FFT(data, n, isign): the two-for-one transform of n reals
//     (n a power of two, 2 to 2^21).  Forward (+1): data[0] the zero
//     frequency, data[1] the term at n/2, data[2k] and data[2k+1] the real
//     and imaginary parts of term k = sum_j data(j) exp(+2 pi i jk/n),
//     1 <= k < n/2.  Inverse (-1) of such an array gives n/2 times the data.
// Other lengths leave the data as they were.
#pragma once

namespace BRTL_FFT {

void Packed_Complex_FFT(float* data, int nn, int isign);
void Packed_Real_FFT(float* data, int n, int isign);

}  // namespace BRTL_FFT
