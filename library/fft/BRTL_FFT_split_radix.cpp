/*
 * Computes complex transforms in single precision and builds two normalised convolutions on them.
 * Values are split into real and imaginary arrays, taken through decimation-in-frequency
 * split-radix passes, put in natural order by bit reversal and joined again. The inner functions
 * do not check the length, so each public function settles an exponent m with n = 2^m before it
 * calls them. Both convolutions sample f and g, multiply their transforms, transform back, average
 * neighbouring values and divide by the area. Nothing is kept between calls.
 */
#include "BRTL_FFT_split_radix.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "brtl_stop.h"

namespace BRTL_FFT {
namespace {

// Callers count on this not returning: after a refused length, m is 0 and the code that follows
// would run with it.
[[noreturn]] void fatal(const std::string& what) {
  std::fprintf(stderr, " %s\n", what.c_str());
  brtl::stop(1);
}

// Exponent m of n = 2^m, 1 <= m <= 20; 0 for any other length.
int exponent(std::size_t n) {
  for (int m = 1; m <= 20; ++m)
    if (n == (std::size_t{1} << m)) return m;
  return 0;
}

// "INV", compared with blank padding and case-sensitive.
bool is_inverse(std::optional<std::string_view> mode) {
  if (!mode) return false;
  std::string_view s = *mode;
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Any other text, such as "inv" or " INV" with a leading blank, selects the forward transform
  // without an error.
  return s == "INV";
}

// The transform proper on X (real parts) and Y (imaginary parts), 1-based
// views of n values.
void split_radix(float* X, float* Y, int n, int m, bool inverse) {
  float* x = X - 1;  // x[1..n]
  float* y = Y - 1;
  // The inverse is the forward transform of the conjugated input, conjugated again and divided by
  // n at the end, so the passes need only one sign of the exponent.
  if (inverse)
    for (int i = 1; i <= n; ++i) y[i] = -y[i];
  // Starts at 2n because the loop halves first: n2 runs n, n/2, ..., 4. For n = 2 the loop is
  // skipped and the length-2 step does all the work.
  int n2 = 2 * n;
  for (int k = 1; k <= m - 1; ++k) {
    n2 /= 2;
    int n4 = n2 / 4;
    float e = 6.2831855f / static_cast<float>(n2);
    for (int j = 1; j <= n4; ++j) {
      float a = static_cast<float>(j - 1) * e;
      float ss1 = std::sin(a), cc1 = std::cos(a);
      float ss3 = std::sin(3.0f * a), cc3 = std::cos(3.0f * a);
      // Each pass splits a block into one half and two quarters, so blocks of length n2 are not
      // evenly spaced, and is and id walk through them in several sweeps. With n = 16 and n2 = 4,
      // the first sweep (is = 1, id = 8) takes 1 and 9, the second (is = 13, id = 32) takes 13; 5
      // is left out because 5..8 already holds two quarters of length 2.
      int is = j, id = 2 * n2;
      do {
        for (int i0 = is; i0 <= n - 1; i0 += id) {
          int i1 = i0 + n4, i2 = i1 + n4, i3 = i2 + n4;
          float r1 = x[i0] - x[i2];
          x[i0] += x[i2];
          float r2 = x[i1] - x[i3];
          x[i1] += x[i3];
          float s1 = y[i0] - y[i2];
          y[i0] += y[i2];
          float s2 = y[i1] - y[i3];
          y[i1] += y[i3];
          // The order matters from here: s3 needs the old r1, and s2 is reused before r2 changes.
          float s3 = r1 - s2;
          r1 = r1 + s2;
          s2 = r2 - s1;
          r2 = r2 + s1;
          x[i2] = r1 * cc1 - s2 * ss1;
          y[i2] = -s2 * cc1 - r1 * ss1;
          x[i3] = s3 * cc3 + r2 * ss3;
          y[i3] = r2 * cc3 - s3 * ss3;
        }
        is = 2 * id - n2 + j;
        id = 4 * id;
      } while (is < n);
    }
  }
  // Length-2 butterflies over the same kind of uneven pattern: for n = 8 the pairs start at 1 and
  // 5, then at 7. The pair 3, 4 is already finished.
  int is = 1, id = 4;
  do {
    for (int i0 = is; i0 <= n; i0 += id) {
      float r1 = x[i0];
      x[i0] = r1 + x[i0 + 1];
      x[i0 + 1] = r1 - x[i0 + 1];
      r1 = y[i0];
      y[i0] = r1 + y[i0 + 1];
      y[i0 + 1] = r1 - y[i0 + 1];
    }
    is = 2 * id - 1;
    id = 4 * id;
  } while (is < n);
  // j - 1 is i - 1 with its m bits reversed. For n = 8, j runs 1, 5, 3, 7, ... and the first swap
  // is x[2] with x[5]. The test i < j swaps each pair once; without it the second visit would undo
  // the first.
  int j = 1;
  for (int i = 1; i <= n - 1; ++i) {
    if (i < j) {
      std::swap(x[i], x[j]);
      std::swap(y[i], y[j]);
    }
    int k = n / 2;
    // Adds one to the reversed counter, carrying from the top bit down. Stopping at i = n - 1
    // keeps k from reaching 0.
    while (k < j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
  if (inverse) {
    const float fn = static_cast<float>(n);
    for (int i = 1; i <= n; ++i) {
      x[i] = x[i] / fn;
      y[i] = -y[i] / fn;
    }
  }
}

void transform(std::span<std::complex<float>> v, int m, bool inverse) {
  const int n = static_cast<int>(v.size());
  std::vector<float> X(n), Y(n);
  for (int i = 0; i < n; ++i) {
    X[i] = v[i].real();
    Y[i] = v[i].imag();
  }
  split_radix(X.data(), Y.data(), n, m, inverse);
  for (int i = 0; i < n; ++i) v[i] = {X[i], Y[i]};
}

std::string bad_length(std::size_t n) {
  return "Split_Radix_FFT: the length " + std::to_string(n) +
         " is not a power of two from 2 to 1048576";
}

// Samples f shifted by half the grid and g in natural order.
void sample(Sampled_Function f, std::span<const float> fp, Sampled_Function g, std::span<const float> gp,
            const std::vector<float>& xs, std::vector<std::complex<float>>& Fs,
            std::vector<std::complex<float>>& Gs) {
  const int n = static_cast<int>(xs.size()), half = n / 2;
  for (int i = 1; i <= n; ++i) {
    float fv = f(xs[i - 1], fp);
    float gv = g(xs[i - 1], gp);
    // For n = 8, the sample i = 1 goes to place 5 and i = 5 to place 1. This brings the middle of
    // the convolution to the middle of the result instead of its ends.
    int at = (i <= half) ? half + i : i - half;  // 1-based
    Fs[at - 1] = {fv, 0.0f};
    Gs[i - 1] = {gv, 0.0f};
  }
}

// Transforms of Fs and Gs, their product, and its inverse transform.
std::vector<std::complex<float>> convolve(std::vector<std::complex<float>>& Fs,
                                          std::vector<std::complex<float>>& Gs, int m) {
  // Overwrites both inputs with their transforms. The product is a cyclic convolution without
  // padding, so tails leaving one end of the grid come in at the other.
  transform(Fs, m, false);
  transform(Gs, m, false);
  std::vector<std::complex<float>> P(Fs.size());
  for (std::size_t i = 0; i < P.size(); ++i) {
    const auto a = Gs[i], b = Fs[i];
    P[i] = {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
  }
  transform(P, m, true);
  return P;
}

}  // namespace

void Split_Radix_FFT(std::span<std::complex<float>> x, std::optional<std::string_view> mode, int* status) {
  const int m = exponent(x.size());
  if (m == 0) {
    if (status) {
      *status = 1;
      return;
    }
    fatal(bad_length(x.size()));
  }
  // The mode plays no part in the status; only the length decides it.
  if (status) *status = 0;
  transform(x, m, is_inverse(mode));
}

std::vector<std::complex<float>> Split_Radix_FFT(const std::vector<std::complex<float>>& x,
                                                 std::optional<std::string_view> mode) {
  const int m = exponent(x.size());
  if (m == 0) fatal(bad_length(x.size()));
  std::vector<std::complex<float>> r = x;
  transform(r, m, is_inverse(mode));
  return r;
}

std::vector<float> Convolve_Functions(Sampled_Function f, std::span<const float> f_params,
                                      Sampled_Function g, std::span<const float> g_params,
                                      const SAMPLING_INTERVAL_TYPE& grid) {
  const int n = grid.N_Points;
  const int m = n > 0 ? exponent(static_cast<std::size_t>(n)) : 0;
  if (m == 0)
    fatal("Convolve_Functions: the number of points " + std::to_string(n) +
          " is not a power of two from 2 to 1048576");
  // n is at least 2 here, so the divisor is not 0.
  const float step = (grid.X_Last - grid.X_First) / static_cast<float>(n - 1);
  std::vector<float> xs(n);
  for (int i = 0; i < n; ++i) xs[i] = grid.X_First + static_cast<float>(i) * step;
  std::vector<std::complex<float>> Fs(n), Gs(n);
  sample(f, f_params, g, g_params, xs, Fs, Gs);
  std::vector<std::complex<float>> P = convolve(Fs, Gs, m);
  std::vector<float> r(n);
  r[0] = P[0].real();
  // On a grid symmetric about 0, P[k] belongs to a point half a step above xs[k], so the mean of
  // P[k - 1] and P[k] falls on xs[k]. With n = 8 and xs from -3.5 to 3.5, P[3] lies at 0 and P[4]
  // at 1, and their mean at xs[4] = 0.5. The first point has no left neighbour and keeps P[0].
  for (int k = 1; k < n; ++k) r[k] = (P[k - 1].real() + P[k].real()) / 2.0f;
  float sum = 0.0f;
  for (float v : r) sum += v;
  // Dividing by this area also cancels the step factor that the discrete sum leaves out.
  const float area = step * sum;
  for (float& v : r) v /= area;
  return r;
}

std::vector<float> Convolve_Peak_Functions(Sampled_Function f, std::span<const float> f_params,
                                           Sampled_Function g, std::span<const float> g_params,
                                           float width_factor, int n_out) {
  if (n_out < 1) fatal("Convolve_Peak_Functions: the number of output points must be at least 1");
  if (f_params.empty()) fatal("Convolve_Peak_Functions: the first function has no parameters");
  const float xmax = f_params[0] * width_factor;
  // Written as a negated comparison so that a NaN is refused too.
  if (!(xmax > 0.0f) || !std::isfinite(xmax))
    fatal("Convolve_Peak_Functions: the half-width of the grid is not a positive number");
  int m = 1;
  while (m < 20 && (1 << m) < n_out) ++m;
  // The smallest power of two not below n_out, between 2 and 2^20: n_out = 5 gives 8. A larger
  // n_out is interpolated from 2^20 points.
  const int nd = 1 << m;
  const float xmin = -xmax, range = 2.0f * xmax, step = range / static_cast<float>(nd - 1);
  std::vector<float> xv(nd);
  for (int i = 0; i < nd; ++i) xv[i] = xmin + static_cast<float>(i) * step;
  std::vector<std::complex<float>> Fs(nd), Gs(nd);
  sample(f, f_params, g, g_params, xv, Fs, Gs);
  std::vector<std::complex<float>> P = convolve(Fs, Gs, m);
  std::vector<std::complex<float>> T(nd);
  T[0] = P[0];
  for (int i = 1; i < nd; ++i) T[i] = (P[i - 1] + P[i]) / 2.0f;
  float sum = 0.0f;
  for (const auto& t : T) sum += t.real();
  const float area = step * sum;
  for (auto& t : T) t /= area;
  std::vector<float> r(n_out);
  if (nd == n_out) {
    for (int i = 0; i < nd; ++i) r[i] = T[i].real();
    return r;
  }
  // Set directly, so rounding in the abscissa cannot shift the end point; for n_out = 1 this is
  // the whole result.
  r[n_out - 1] = T[nd - 1].real();
  const float step2 = n_out > 1 ? range / static_cast<float>(n_out - 1) : 0.0f;
  // x only grows, so j never has to go back, and its limit nd - 2 keeps j + 1 inside the grid.
  // With nd = 8, n_out = 5 and xmax = 3.5, the point i = 1 is x = -1.75, in cell 1 (-2.5 to -1.5),
  // and takes 0.75 of the way from T[1] to T[2].
  int j = 0;  // 0-based cell xv[j] <= x <= xv[j+1]
  for (int i = 0; i < n_out - 1; ++i) {
    const float x = xmin + static_cast<float>(i) * step2;
    while (j < nd - 2 && x > xv[j + 1]) ++j;
    r[i] = T[j].real() + (x - xv[j]) * (T[j + 1].real() - T[j].real()) / step;
  }
  return r;
}

}  // namespace BRTL_FFT
