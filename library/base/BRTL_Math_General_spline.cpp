/*
 * Solves for the second derivatives of a cubic spline and evaluates it, and also offers
 * straight-line interpolation and window smoothing. spline or second_derivative must run first,
 * since splint and first_derivative need the y2 table they fill. Both builders differ just in the
 * end conditions they hand to tridiagonal, and both evaluators go through spline_value. Loops
 * count from 1 and reach the zero-based spans through at. Nothing is kept between calls except the
 * module error pair that too_short sets.
 */
#include "BRTL_Math_General_spline.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace BRTL_Math_General {

namespace {

// True (and the error pair set) when fewer than `need` points are given or
// an array holds fewer than n values.
bool too_short(const char* routine, int n, int need, std::initializer_list<std::size_t> sizes) {
  // The callers' minimum already rejects n <= 0. The loop still tests n > 0, because a negative n
  // cast to size_t would become a huge length.
  bool bad = n < need;
  for (std::size_t s : sizes)
    if (n > 0 && s < static_cast<std::size_t>(n)) bad = true;
  if (bad) {
    char text[120];
    std::snprintf(text, sizeof text, " %s: fewer points than needed (n = %d, minimum %d)", routine, n, need);
    brtl::set_error(err_mathgen, err_mathgen_mess, text);
  }
  return bad;
}

inline std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }  // 1-based

// Forward elimination followed by back substitution. During the forward pass y2 holds the
// elimination factors and u the reduced right-hand side; the last loop turns y2 into second
// derivatives. Abscissas must increase strictly, as their differences are divisors.
void tridiagonal(std::span<const float> x, std::span<const float> y, int n, bool natural1, float y21, float u1,
                 bool naturaln, float ypn_slope, bool chord_end, std::span<float> y2) {
  std::vector<float> u(static_cast<std::size_t>(n), 0.0f);
  y2[at(1)] = natural1 ? 0.0f : y21;
  u[at(1)] = natural1 ? 0.0f : u1;
  for (int i = 2; i <= n - 1; ++i) {
    const float sig = (x[at(i)] - x[at(i - 1)]) / (x[at(i + 1)] - x[at(i - 1)]);
    // sig lies between 0 and 1 and the stored factor between -1 and 0, so p stays above 1 and the
    // division needs no pivoting.
    const float p = sig * y2[at(i - 1)] + 2.0f;
    y2[at(i)] = (sig - 1.0f) / p;
    const float dd = (y[at(i + 1)] - y[at(i)]) / (x[at(i + 1)] - x[at(i)]) -
                     (y[at(i)] - y[at(i - 1)]) / (x[at(i)] - x[at(i - 1)]);
    u[at(i)] = (6.0f * dd / (x[at(i + 1)] - x[at(i - 1)]) - sig * u[at(i - 1)]) / p;
  }
  float qn, un;
  if (chord_end) {
    // An end slope equal to the chord slope makes the bracket in the general formula below zero,
    // hence un = 0.
    qn = 0.5f;
    un = 0.0f;
  } else if (naturaln) {
    qn = 0.0f;
    un = 0.0f;
  } else {
    const float h = x[at(n)] - x[at(n - 1)];
    qn = 0.5f;
    un = (3.0f / h) * (ypn_slope - (y[at(n)] - y[at(n - 1)]) / h);
  }
  y2[at(n)] = (un - qn * u[at(n - 1)]) / (qn * y2[at(n - 1)] + 1.0f);
  for (int k = n - 1; k >= 1; --k) y2[at(k)] = y2[at(k)] * y2[at(k + 1)] + u[at(k)];
}

float spline_value(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, int n,
                   float x) {
  // Bisection keeps klo < khi, so x outside the table ends in the first or last interval and that
  // cubic is extended.
  int klo = 1, khi = n;
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (xa[at(k)] > x) khi = k;
    else klo = k;
  }
  const float h = xa[at(khi)] - xa[at(klo)];
  const float a = (xa[at(khi)] - x) / h;
  const float b = (x - xa[at(klo)]) / h;
  return a * ya[at(klo)] + b * ya[at(khi)] +
         ((a * a * a - a) * y2a[at(klo)] + (b * b * b - b) * y2a[at(khi)]) * (h * h) / 6.0f;
}

// Each divisor is the sum of the weights that fall inside the table (16, 26, 31, then 32), so a
// constant table stays constant up to the ends. w(3) reads e(6), hence n >= 6. v and w must not
// overlap, because later points need the old values.
void smoothing_pass(std::span<const float> v, int n, std::span<float> w) {
  auto e = [&](int k) { return v[at(k)]; };
  w[at(1)] = (10.0f * e(2) + 5.0f * e(3) + e(4)) / 16.0f;
  w[at(2)] = (10.0f * (e(1) + e(3)) + 5.0f * e(4) + e(5)) / 26.0f;
  w[at(3)] = (10.0f * (e(2) + e(4)) + 5.0f * (e(1) + e(5)) + e(6)) / 31.0f;
  for (int i = 4; i <= n - 3; ++i)
    w[at(i)] = (e(i - 3) + e(i + 3) + 5.0f * (e(i - 2) + e(i + 2)) + 10.0f * (e(i - 1) + e(i + 1))) / 32.0f;
  w[at(n - 2)] = (10.0f * (e(n - 3) + e(n - 1)) + 5.0f * (e(n - 4) + e(n)) + e(n - 5)) / 31.0f;
  w[at(n - 1)] = (10.0f * (e(n - 2) + e(n)) + 5.0f * e(n - 3) + e(n - 4)) / 26.0f;
  w[at(n)] = (10.0f * e(n - 1) + 5.0f * e(n - 2) + e(n - 3)) / 16.0f;
}

}  // namespace

void spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
            std::span<float> y2) {
  if (too_short("spline", n, 2, {x.size(), y.size(), y2.size()})) return;
  const float h1 = x[1] - x[0];
  const float u1 = (3.0f / h1) * ((y[1] - y[0]) / h1 - yp1);
  tridiagonal(x, y, n, yp1 > 1.0E30f, -0.5f, u1, ypn > 1.0E30f, ypn, false, y2);
}

void second_derivative(std::span<const float> x, std::span<const float> y, int n, std::span<float> y2) {
  if (too_short("second_derivative", n, 2, {x.size(), y.size(), y2.size()})) return;
  tridiagonal(x, y, n, false, -0.5f, 0.0f, false, 0.0f, true, y2);
}

void splint(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, int n, float x,
            float& y) {
  if (too_short("splint", n, 2, {xa.size(), ya.size(), y2a.size()})) return;
  y = spline_value(xa, ya, y2a, n, x);
}

void first_derivative(std::span<const float> x, std::span<const float> y, int n, std::span<const float> y2,
                      std::span<float> d1y) {
  if (too_short("first_derivative", n, 2, {x.size(), y.size(), y2.size(), d1y.size()})) return;
  float h = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // The last point has no step after it and reuses the previous h. For x = 0, 1, 3 the middle
    // point uses h = 2 and samples at 0 and 2.
    if (i < n) h = x[at(i + 1)] - x[at(i)];
    const float lo = spline_value(x, y, y2, n, x[at(i)] - h / 2.0f);
    const float hi = spline_value(x, y, y2, n, x[at(i)] + h / 2.0f);
    d1y[at(i)] = (hi - lo) / h;
  }
}

void linear_interpolation(std::span<const float> x, std::span<const float> y, float xi, float& yi) {
  const int n = static_cast<int>(x.size());
  if (too_short("linear_interpolation", n, 2, {y.size()})) return;
  int k;
  if (xi <= x[0]) {
    k = 1;
  } else if (xi >= x[at(n)]) {
    k = n - 1;  // the last segment, extended beyond the table
  } else {
    // Keeps x(lo) < xi <= x(hi), with 0 and n + 1 as bounds that are never read. For x = 0, 1, 2
    // and xi = 1 it ends with k = 1, the segment left of the node.
    int lo = 0, hi = n + 1;
    while (hi - lo > 1) {
      const int mid = (hi + lo) / 2;
      if (x[at(mid)] < xi) lo = mid;
      else hi = mid;
    }
    k = lo;
  }
  yi = (xi - x[at(k)]) * ((y[at(k + 1)] - y[at(k)]) / (x[at(k + 1)] - x[at(k)])) + y[at(k)];
}

void smoothingvec(std::span<float> y, int n, int niter, std::optional<std::span<float>> ys) {
  if (niter <= 0) return;
  if (too_short("smoothingvec", n, 6, {y.size(), ys ? ys->size() : y.size()})) return;
  std::vector<float> cur(y.begin(), y.begin() + n), next(static_cast<std::size_t>(n));
  for (int it = 0; it < niter; ++it) {
    smoothing_pass(cur, n, next);
    cur.swap(next);
  }
  std::copy(cur.begin(), cur.end(), ys ? ys->begin() : y.begin());
}

}  // namespace BRTL_Math_General
