/*
 * Holds the out-of-line numeric routines of the module. Typed entry points check shapes where that
 * matters and pass the work to the templates metric_sum, trace_t and triangle. The four metric
 * routines call square_of first, because metric_sum takes its loop bound from x alone; a mismatch
 * shows only as the value FLT_MIN. The angle and median routines hand their result back through a
 * reference, and am_median also reorders the caller's data. No state is kept between calls.
 */
#include "BRTL_Math_General_metric.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

namespace BRTL_Math_General {

namespace {

using detail::reduce_lat;

bool square_of(brtl::MatrixView<const float> g, std::size_t n) {
  return static_cast<std::size_t>(g.rows()) == n && static_cast<std::size_t>(g.cols()) == n;
}

// v = G y accumulated column by column, then the sum of x(j) v(j).
template <class A, class B>
float metric_sum(std::span<const A> x, std::span<const B> y, brtl::MatrixView<const float> g) {
  const int n = static_cast<int>(x.size());
  // Elements are converted to float before they are multiplied, so integer and real vectors follow
  // the same single-precision steps; regrouping the sums can change the last digits. With x = y =
  // (1, 2) and G = diag(4, 9), v becomes (4, 18) and the result is 40.
  std::vector<float> v(x.size(), 0.0f);
  for (int i = 0; i < n; ++i) {
    const float yi = static_cast<float>(y[static_cast<std::size_t>(i)]);
    for (int j = 0; j < n; ++j) {
      const float p = g(j, i) * yi;
      v[static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(j)] + p;
    }
  }
  float s = 0.0f;
  for (int j = 0; j < n; ++j) {
    const float p = static_cast<float>(x[static_cast<std::size_t>(j)]) * v[static_cast<std::size_t>(j)];
    s = s + p;
  }
  return s;
}

template <class T>
T trace_t(brtl::MatrixView<const T> a) {
  T s{};
  const int m = std::min(a.rows(), a.cols());
  for (int k = 0; k < m; ++k) s = s + a(k, k);
  return s;
}

template <class T>
brtl::Matrix<T> triangle(brtl::MatrixView<const T> a, int n, bool lower) {
  // The loops write only inside the chosen triangle, so the zeros elsewhere must come from the
  // construction of r. With n = 3 and a 2 x 2 input, m is 2 and the third row and column stay
  // untouched.
  brtl::Matrix<T> r(n, n);
  const int m = std::min({n, a.rows(), a.cols()});
  for (int j = 0; j < m; ++j) {
    if (lower)
      for (int i = j; i < m; ++i) r(i, j) = a(i, j);
    else
      for (int i = 0; i <= j; ++i) r(i, j) = a(i, j);
  }
  return r;
}

constexpr float tiny_arg = 1.0E-5f;
constexpr double pi_dp = 3.141592653589793;

}  // namespace

std::vector<float> modulo_lat(std::span<const float> u) {
  std::vector<float> r(u.size());
  for (std::size_t k = 0; k < u.size(); ++k) r[k] = reduce_lat(u[k]);
  return r;
}

float norm_i(std::span<const int> x, brtl::MatrixView<const float> g) {
  if (!square_of(g, x.size())) return FLT_MIN;
  // A negative metric sum, possible when G is not positive definite, makes the square root a NaN.
  return std::sqrt(metric_sum<int, int>(x, x, g));
}
float norm_r(std::span<const float> x, brtl::MatrixView<const float> g) {
  if (!square_of(g, x.size())) return FLT_MIN;
  return std::sqrt(metric_sum<float, float>(x, x, g));
}
float scalar_i(std::span<const int> x, std::span<const int> y, brtl::MatrixView<const float> g) {
  if (x.size() != y.size() || !square_of(g, x.size())) return FLT_MIN;
  return metric_sum<int, int>(x, y, g);
}
float scalar_r(std::span<const float> x, std::span<const float> y, brtl::MatrixView<const float> g) {
  if (x.size() != y.size() || !square_of(g, x.size())) return FLT_MIN;
  return metric_sum<float, float>(x, y, g);
}

int trace_i(brtl::MatrixView<const int> a) { return trace_t(a); }
float trace_r(brtl::MatrixView<const float> a) { return trace_t(a); }
std::complex<float> trace_c(brtl::MatrixView<const std::complex<float>> a) { return trace_t(a); }

brtl::Matrix<int> lower_triangular_i(brtl::MatrixView<const int> a, int n) { return triangle(a, n, true); }
brtl::Matrix<float> lower_triangular_r(brtl::MatrixView<const float> a, int n) { return triangle(a, n, true); }
brtl::Matrix<int> upper_triangular_i(brtl::MatrixView<const int> a, int n) { return triangle(a, n, false); }
brtl::Matrix<float> upper_triangular_r(brtl::MatrixView<const float> a, int n) { return triangle(a, n, false); }

void rtan_dp(double y, double x, double& angle, std::optional<std::string_view> deg) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double lim = tiny_arg;
  if (ax < lim && ay < lim) {
    angle = 0.0;
    return;
  }
  double f;
  if (ax < lim) {
    f = pi_dp / 2.0;
  } else {
    // Dividing the smaller modulus by the larger keeps the atan argument within 0..1. This
    // first-quadrant angle is then mirrored for negative x, and the sign of y is applied last. For
    // x = -1, y = 1, g is pi/4 and f is 3 pi/4, or 135 degrees; y = -1 gives -135.
    const double g = ax > ay ? std::atan(ay / ax) : pi_dp / 2.0 - std::atan(ax / ay);
    f = x < 0.0 ? pi_dp - g : g;
  }
  angle = y < 0.0 ? -f : f;
  if (deg) angle = angle * to_deg;
}

void rtan_sp(float y, float x, float& angle, std::optional<std::string_view> deg) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  if (ax < tiny_arg && ay < tiny_arg) {
    angle = 0.0f;
    return;
  }
  float f;
  if (ax < tiny_arg) {
    f = static_cast<float>(pi_dp / 2.0);
  } else {
    float g;
    if (ax > ay) {
      g = std::atan(ay / ax);
    } else {
      const float t = std::atan(ax / ay);
      // The atan is single precision, but the subtraction is done in double and rounded once; the
      // mirroring at pi and the conversion to degrees follow the same pattern.
      g = static_cast<float>(pi_dp / 2.0 - static_cast<double>(t));
    }
    f = x < 0.0f ? static_cast<float>(pi_dp - static_cast<double>(g)) : g;
  }
  angle = y < 0.0f ? -f : f;
  if (deg) angle = static_cast<float>(static_cast<double>(angle) * to_deg);
}

// Narrows the window lo..hi around the middle position(s) until at most two elements remain or the
// answer is known. n must not exceed the size of x, since el does no check. For 3, 1, 2 the pivot
// is 2, partitioning gives 2, 1, 3 with hi = 2, and the final swap yields 1, 2, 3 and the median
// 2.
void am_median(std::span<float> x, int n, float& median) {
  auto el = [&](int k) -> float& { return x[static_cast<std::size_t>(k - 1)]; };  // 1-based
  if (n < 1) { median = 0.0f; return; }
  if (n == 1) { median = el(1); return; }
  if (n == 2) { median = (el(1) + el(2)) * 0.5f; return; }
  const int h = n / 2, h1 = h + 1;
  const bool odd = (n % 2) != 0;
  int lo = 1, hi = n;
  int i = 0, j = 0;
  bool split = false;  // even n split between h and h1
  for (;;) {
    const int mid = (lo + hi) / 2;
    float p = el(mid);
    // Clamping p between the two end values makes it the median of three. It also means one end is
    // >= p and one is <= p, which stops both scans inside the window.
    const float xl = std::min(el(lo), el(hi)), xh = std::max(el(lo), el(hi));
    if (p > xh) p = xh;
    else if (p < xl) p = xl;
    i = lo;
    j = hi;
    do {
      while (el(i) < p) ++i;
      while (el(j) > p) --j;
      if (i < j) {
        std::swap(el(i), el(j));
        ++i;
        --j;
      } else {
        break;
      }
    } while (i <= j);
    if (odd) {
      if (j < h1) lo = i;
      if (i > h1) hi = j;
      // The scans can meet only on an element equal to p, so meeting at h1 means p is the median.
      if (i == j && i == h1) { median = p; return; }
    } else {
      // The left part ends exactly at h and the right part starts at h1, so the two middle values
      // are the left maximum and the right minimum. For 4, 3, 2, 1 the partition gives 1, 2 | 3, 4
      // and the median 2.5.
      if (j == h && i == h1) { split = true; break; }
      if (j < h) lo = i;
      if (i > h1) hi = j;
      if (i == j) {
        if (i == h) lo = h;
        if (j == h1) hi = h1;
      }
    }
    if (!(lo < hi - 1)) break;
  }
  if (split) {
    float xmax = el(1), xmin = el(n);
    for (int k = lo; k <= j; ++k) xmax = std::max(xmax, el(k));
    for (int k = i; k <= hi; ++k) xmin = std::min(xmin, el(k));
    median = (xmax + xmin) * 0.5f;
    return;
  }
  if (!odd) {
    median = (el(h) + el(h1)) * 0.5f;
  } else {
    if (el(lo) > el(hi)) std::swap(el(lo), el(hi));
    median = el(h1);
  }
}

}  // namespace BRTL_Math_General
