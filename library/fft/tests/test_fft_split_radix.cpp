/*
 * Checks the split-radix transform and the convolutions against independent results: hand-worked
 * values, a direct sum, FFTW and a plain cyclic convolution. Vector calls return a new result,
 * while span calls work in place and can report through a status. The convolution tests rebuild
 * the expected curve from the same sampled peaks, sharing the gauss and box shapes. Refusals
 * without a status are caught by a throwing stop handler, which is installed for those lines and
 * then put back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_FFT.h"
#include "brtl_stop.h"
#include "fft_reference.h"

using namespace BRTL_FFT;
using namespace fft_test;

TEST(SplitRadix, SmallCasesAndMode) {
  std::vector<cf> v = {cf(1, 2), cf(3, -1)};
  // Forward is the plain sum and difference: (1+2i)+(3-i) = 4+i and (1+2i)-(3-i) = -2+3i. The
  // inverse also divides by n, here 2.
  auto f = Split_Radix_FFT(v);
  EXPECT_EQ(f[0], cf(4, 1));
  EXPECT_EQ(f[1], cf(-2, 3));
  auto b = Split_Radix_FFT(v, "INV");
  EXPECT_EQ(b[0], cf(2, 0.5f));
  EXPECT_EQ(b[1], cf(-1, 1.5f));
  // Trailing blanks don't matter, but case and extra letters do: any mode but INV runs forward
  // without complaint.
  EXPECT_EQ(Split_Radix_FFT(v, "INV   "), b);
  EXPECT_EQ(Split_Radix_FFT(v, "inv"), f);
  EXPECT_EQ(Split_Radix_FFT(v, "INVERSE"), f);
  std::vector<cf> d(8);
  d[0] = 1;
  for (auto z : Split_Radix_FFT(d)) EXPECT_EQ(z, cf(1, 0));
  for (auto z : Split_Radix_FFT(d, "INV")) EXPECT_EQ(z, cf(0.125f, 0));
}

TEST(SplitRadix, AgainstTheDirectSumAndFftw) {
  for (int m = 1; m <= 20; ++m) {
    const int n = 1 << m;
    // Sanitized builds stop at 65536 points; others go on to 2^20, the longest length tested as
    // valid.
    if (kSanitized && m > 16) continue;
    auto x = random_vector(n, m);
    auto y = Split_Radix_FFT(x);
    // The direct sum costs n*n steps, so longer vectors are compared with FFTW.
    if (n <= 1024) {
      EXPECT_LT(rel_error(y, direct_dft(x, -1, 1)), 2e-6) << n;
    } else {
      EXPECT_LT(rel_error(y, fftw_dft(x, {n}, -1)), 5e-6) << n;
    }
    auto back = Split_Radix_FFT(y, "INV");
    EXPECT_LT(rel_error(back, x), 5e-6) << n;
    // The in-place form gives the same.
    auto z = x;
    // Starts at -1, a value neither outcome gives, so the check proves that the call wrote it.
    int status = -1;
    Split_Radix_FFT(std::span<cf>(z), std::nullopt, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(z, y);
  }
}

TEST(SplitRadix, BadLengthsAreRefused) {
  // One point, lengths that are no power of two, and 2^21, which is one doubling past the longest
  // length accepted above.
  for (std::size_t n : {std::size_t{1}, std::size_t{6}, std::size_t{10}, std::size_t{12}, std::size_t{24},
                        std::size_t{1} << 21}) {
    std::vector<cf> x(n, cf(1, 1));
    int status = -1;
    Split_Radix_FFT(std::span<cf>(x), "INV", &status);
    EXPECT_EQ(status, 1) << n;
    // A refused call must leave the data alone, without even the 1/n scaling of INV.
    for (auto z : x) ASSERT_EQ(z, cf(1, 1));
  }
  std::vector<cf> x4(4);
  int status = -1;
  Split_Radix_FFT(std::span<cf>(x4), std::nullopt, &status);
  EXPECT_EQ(status, 0);
  std::vector<cf> x0;
  Split_Radix_FFT(std::span<cf>(x0), std::nullopt, &status);
  EXPECT_EQ(status, 1);
  // Without a status the program is stopped with a message instead of
  // looping in the bit reversal or reading past the vector.
  auto prev = brtl::set_stop_handler(brtl::throwing_stop_handler);
  std::vector<cf> x6(6), x1(1);
  EXPECT_THROW(Split_Radix_FFT(std::span<cf>(x6)), brtl::StopRequested);
  EXPECT_THROW(Split_Radix_FFT(x1), brtl::StopRequested);
  EXPECT_THROW(Split_Radix_FFT(std::vector<cf>(12)), brtl::StopRequested);
  brtl::set_stop_handler(prev);
}

namespace {

// p[0] is the width and must be present; p[1], if given, is the height, otherwise 1.
float gauss(float x, std::span<const float> p) {
  float s = p[0];
  return p.size() > 1 ? p[1] * std::exp(-0.5f * x * x / (s * s)) : std::exp(-0.5f * x * x / (s * s));
}
float box(float x, std::span<const float> p) { return std::fabs(x) <= p[0] ? 1.0f : 0.0f; }

// Direct discrete convolution of the shifted f and g as the routine samples
// them, for comparison.
std::vector<double> direct_convolution(const std::vector<double>& fs, const std::vector<double>& gs) {
  const std::size_t n = fs.size();
  std::vector<double> c(n);
  // Indices wrap round: with n = 4, k = 0 and j = 1 take gs[3]. Adding n before subtracting j
  // keeps the unsigned index from going below zero.
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t j = 0; j < n; ++j) c[k] += fs[j] * gs[(k + n - j) % n];
  return c;
}

}  // namespace

TEST(Convolution, UnitAreaAndDirectConvolution) {
  SAMPLING_INTERVAL_TYPE grid{256, -10.0f, 10.0f};
  const float fp[] = {0.7f, 37.0f};
  const float gp[] = {1.3f, 0.002f};
  auto r = Convolve_Functions(gauss, fp, gauss, gp, grid);
  ASSERT_EQ(r.size(), 256u);
  // Both ends are grid points, so 256 points span 255 steps.
  const float step = 20.0f / 255;
  double area = 0;
  for (float v : r) area += v * step;
  EXPECT_NEAR(area, 1.0, 1e-5);
  // Against the direct cyclic convolution with the same shift, half-step
  // averaging and normalisation.
  std::vector<double> fs(256), gs(256);
  for (int i = 1; i <= 256; ++i) {
    float x = -10.0f + (i - 1) * step;
    // Rotates f by half the grid: i = 129 goes to place 1 and i = 1 to place 129. The centre of f
    // then sits at the start, so the convolution stays where g is instead of moving by half a
    // period.
    int at = i <= 128 ? 128 + i : i - 128;
    fs[at - 1] = gauss(x, fp);
    gs[i - 1] = gauss(x, gp);
  }
  auto c = direct_convolution(fs, gs);
  std::vector<double> h(256);
  h[0] = c[0];
  // The grid's centre falls between points, at index 127.5. Rotated f peaks at -0.5 and g at
  // 127.5, so c peaks at 127; averaging neighbours moves that back to 127.5.
  for (int k = 1; k < 256; ++k) h[k] = (c[k - 1] + c[k]) / 2;
  double s = 0;
  for (double v : h) s += v;
  // Dividing by the sum times the step gives unit area, so the heights 37 and 0.002 cancel out.
  for (int k = 0; k < 256; ++k) EXPECT_NEAR(r[k], h[k] / (s * step), 2e-5) << k;
  // Two Gaussians give a Gaussian of the summed variances, centred.
  int peak = int(std::max_element(r.begin(), r.end()) - r.begin());
  EXPECT_NEAR(-10.0f + peak * step, 0.0f, 2 * step);
}

TEST(Convolution, PeakFunctionsGridAndResampling) {
  const float fp[] = {2.0f};
  const float gp[] = {0.5f};
  auto direct = Convolve_Peak_Functions(gauss, fp, box, gp, 4.0f, 256);
  ASSERT_EQ(direct.size(), 256u);
  // The grid runs from -8 to 8, which is 4.0 times the width 2.0 on either side.
  const float step = 16.0f / 255;
  double area = 0;
  for (float v : direct) area += v * step;
  EXPECT_NEAR(area, 1.0, 1e-4);
  // 300 is no power of two, so the result is expected to be read off the 512-point curve, with the
  // same end values.
  auto res = Convolve_Peak_Functions(gauss, fp, box, gp, 4.0f, 300);
  ASSERT_EQ(res.size(), 300u);
  auto grid512 = Convolve_Peak_Functions(gauss, fp, box, gp, 4.0f, 512);
  EXPECT_FLOAT_EQ(res.front(), grid512.front());
  EXPECT_FLOAT_EQ(res.back(), grid512.back());
  // Resampled values lie on the 512-point curve.
  const float step512 = 16.0f / 511, step300 = 16.0f / 299;
  for (int i = 0; i < 299; i += 13) {
    float x = -8.0f + i * step300;
    // Finds the 512-grid interval holding x: i = 13 gives 22.2, so j = 22. The cap at 510 keeps j
    // + 1 inside the vector.
    int j = std::min(510, int((x + 8.0f) / step512));
    float lo = std::min(grid512[j], grid512[j + 1]) - 1e-6f, hi = std::max(grid512[j], grid512[j + 1]) + 1e-6f;
    EXPECT_GE(res[i], lo);
    EXPECT_LE(res[i], hi);
  }
  // Bad input stops with a message instead of dividing by zero.
  auto prev = brtl::set_stop_handler(brtl::throwing_stop_handler);
  const float zero[] = {0.0f};
  EXPECT_THROW(Convolve_Peak_Functions(gauss, zero, box, gp, 4.0f, 300), brtl::StopRequested);
  EXPECT_THROW(Convolve_Peak_Functions(gauss, {}, box, gp, 4.0f, 300), brtl::StopRequested);
  EXPECT_THROW(Convolve_Peak_Functions(gauss, fp, box, gp, 4.0f, 0), brtl::StopRequested);
  // Here the grid itself is refused, as 100 points are no power of two; the peak routine above
  // resamples such a count instead.
  SAMPLING_INTERVAL_TYPE bad{100, 0.0f, 1.0f};
  EXPECT_THROW(Convolve_Functions(gauss, fp, box, gp, bad), brtl::StopRequested);
  brtl::set_stop_handler(prev);
}
