/*
 * Handles n reals as n/2 complex values, so a real transform needs one half-length complex
 * transform plus a pass over mirrored terms. Forward transforms first and separates the terms
 * afterwards; inverse recombines them first and transforms last.
 */
#include "BRTL_FFT_packed.h"

#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "BRTL_FFT_split_radix.h"

namespace BRTL_FFT {

namespace {

bool power_of_two(int n, int top) { return n >= 1 && n <= top && (n & (n - 1)) == 0; }

}  // namespace

void Packed_Complex_FFT(float* data, int nn, int isign) {
  // Length 1 is its own transform, so it returns early.
  if (!power_of_two(nn, 1 << 20) || nn == 1) return;
  std::vector<std::complex<float>> v(static_cast<std::size_t>(nn));
  for (int k = 0; k < nn; ++k) v[k] = {data[2 * k], data[2 * k + 1]};
  // The split-radix forward transform has the exponent -i; its inverse +i
  // scaled by 1/nn.
  int status = 0;
  if (isign > 0) {
    Split_Radix_FFT(std::span(v), "INV", &status);
    for (auto& c : v) c *= static_cast<float>(nn);
  } else {
    Split_Radix_FFT(std::span(v), std::nullopt, &status);
  }
  if (status != 0) return;
  for (int k = 0; k < nn; ++k) {
    data[2 * k] = v[k].real();
    data[2 * k + 1] = v[k].imag();
  }
}

void Packed_Real_FFT(float* data, int n, int isign) {
  if (!power_of_two(n, 1 << 21) || n < 2) return;
  float* d = data - 1;  // 1-based
  double theta = 3.141592653589793 / static_cast<double>(n / 2);
  const float c1 = 0.5f;
  float c2 = 0.0f;
  if (isign == 1) {
    c2 = -0.5f;
    Packed_Complex_FFT(data, n / 2, 1);
  } else {
    c2 = 0.5f;
    theta = -theta;
  }
  const double wtemp = std::sin(0.5 * theta);
  // wpr is cos(theta) - 1, written through the half angle to keep precision when theta is small.
  const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
  double wr = 1.0 + wpr, wi = wpi;
  // Pairs term i-1 with its mirror: for n = 16, i = 2 joins data[2..3] and data[14..15]. Term n/4
  // mirrors itself and needs no change.
  for (int i = 2; i <= n / 4; ++i) {
    const int i1 = 2 * i - 1, i2 = i1 + 1, i3 = n + 3 - i2, i4 = i3 + 1;
    const float wrs = static_cast<float>(wr), wis = static_cast<float>(wi);
    const float h1r = c1 * (d[i1] + d[i3]), h1i = c1 * (d[i2] - d[i4]);
    const float h2r = -c2 * (d[i2] + d[i4]), h2i = c2 * (d[i1] - d[i3]);
    d[i1] = h1r + wrs * h2r - wis * h2i;
    d[i2] = h1i + wrs * h2i + wis * h2r;
    d[i3] = h1r - wrs * h2r + wis * h2i;
    d[i4] = -h1i + wrs * h2i + wis * h2r;
    // The update of wi needs the old wr.
    const double t = wr;
    wr = t * wpr - wi * wpi + wr;
    wi = wi * wpr + t * wpi + wi;
  }
  const float h1r = d[1];
  if (isign == 1) {
    d[1] = h1r + d[2];
    d[2] = h1r - d[2];
  } else {
    // Halving undoes the forward sum and difference: (a+b) + (a-b) = 2a.
    d[1] = c1 * (h1r + d[2]);
    d[2] = c1 * (h1r - d[2]);
    Packed_Complex_FFT(data, n / 2, -1);
  }
}

}  // namespace BRTL_FFT
