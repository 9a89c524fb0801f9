// The packed transforms against a direct sum in double precision, and the
// inverse of the real transform giving n/2 times the data.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "BRTL_FFT_packed.h"

namespace {

std::vector<float> signal(int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) v[j] = static_cast<float>(std::sin(0.7 * j) + 0.3 * j - 0.01 * j * j);
  return v;
}

TEST(FftPacked, RealTransformMatchesDirectSumAndInverts) {
  for (int n : {2, 4, 16, 128}) {
    const std::vector<float> x = signal(n);
    std::vector<float> d = x;
    BRTL_FFT::Packed_Real_FFT(d.data(), n, 1);
    auto term = [&](int k) {
      std::complex<double> s = 0;
      for (int j = 0; j < n; ++j) s += static_cast<double>(x[j]) * std::polar(1.0, 2.0 * M_PI * j * k / n);
      return s;
    };
    const double scale = 1e-4 * n * 30;
    EXPECT_NEAR(d[0], term(0).real(), scale) << n;
    EXPECT_NEAR(d[1], term(n / 2).real(), scale) << n;
    for (int k = 1; k < n / 2; ++k) {
      EXPECT_NEAR(d[2 * k], term(k).real(), scale) << n << " " << k;
      EXPECT_NEAR(d[2 * k + 1], term(k).imag(), scale) << n << " " << k;
    }
    BRTL_FFT::Packed_Real_FFT(d.data(), n, -1);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(d[j], x[j] * (n / 2), 1e-3 * n) << n << " " << j;
  }
}

TEST(FftPacked, ComplexTransformSignAndBadLengths) {
  std::vector<float> d = {1, 0, 0, 0, 0, 0, 0, 0};  // delta at 0 -> all ones
  d[2] = 1.0f;                                       // plus delta at 1: exp(isign 2 pi i k/4)
  BRTL_FFT::Packed_Complex_FFT(d.data(), 4, 1);
  EXPECT_NEAR(d[2], 1.0f, 1e-6);  // k = 1: 1 + i
  EXPECT_NEAR(d[3], 1.0f, 1e-6);
  std::vector<float> e = {1, 0, 1, 0, 0, 0, 0, 0};
  BRTL_FFT::Packed_Complex_FFT(e.data(), 4, -1);
  EXPECT_NEAR(e[3], -1.0f, 1e-6);  // 1 - i
  std::vector<float> odd = {1, 2, 3, 4, 5, 6};
  BRTL_FFT::Packed_Complex_FFT(odd.data(), 3, 1);
  BRTL_FFT::Packed_Real_FFT(odd.data(), 6, 1);
  EXPECT_EQ(odd, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
