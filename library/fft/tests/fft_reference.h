// Reference transforms for the tests: a direct sum in long double and
// FFTW in double precision.
#pragma once

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "brtl_test_run.h"

namespace fft_test {

using cf = std::complex<float>;
using cl = std::complex<long double>;

// Direct transform of a vector with exponent sign s and the given scale.
inline std::vector<cl> direct_dft(const std::vector<cf>& x, int s, long double scale) {
  const std::size_t n = x.size();
  std::vector<cl> y(n), w(n);
  const long double tau = 6.283185307179586476925286766559L;
  for (std::size_t q = 0; q < n; ++q) {
    long double a = s * tau * static_cast<long double>(q) / n;
    w[q] = cl(std::cos(a), std::sin(a));
  }
  for (std::size_t k = 0; k < n; ++k) {
    cl acc = 0;
    std::size_t q = 0;
    for (std::size_t j = 0; j < n; ++j) {
      acc += cl(x[j].real(), x[j].imag()) * w[q];
      q += k;
      if (q >= n) q -= n;
    }
    y[k] = acc * scale;
  }
  return y;
}

// FFTW's transform in double precision (sign s, unscaled), in place on a
// column-major array of rank r with lengths n[0..r-1] (first fastest).
inline std::vector<std::complex<double>> fftw_dft(const std::vector<cf>& x, std::vector<int> n, int s) {
  std::vector<std::complex<double>> y(x.begin(), x.end());
  std::vector<int> rev(n.rbegin(), n.rend());  // FFTW takes row-major lengths
  fftw_plan p = fftw_plan_dft(static_cast<int>(rev.size()), rev.data(),
                              reinterpret_cast<fftw_complex*>(y.data()),
                              reinterpret_cast<fftw_complex*>(y.data()), s < 0 ? FFTW_FORWARD : FFTW_BACKWARD,
                              FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  return y;
}

inline std::vector<cf> random_vector(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<cf> v(n);
  for (auto& z : v) z = {u(gen), u(gen)};
  return v;
}

// Relative root-mean-square difference of a result from a reference.
template <class A, class B>
double rel_error(const std::vector<A>& got, const std::vector<B>& want, long double scale = 1) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    long double dr = got[i].real() - want[i].real() * scale, di = got[i].imag() - want[i].imag() * scale;
    num += dr * dr + di * di;
    den += (want[i].real() * want[i].real() + want[i].imag() * want[i].imag()) * scale * scale;
  }
  return den > 0 ? static_cast<double>(std::sqrt(num / den)) : static_cast<double>(std::sqrt(num));
}

inline constexpr bool kSanitized = brtl_test::address_sanitizer;

}  // namespace fft_test
