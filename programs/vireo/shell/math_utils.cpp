// Numeric routines of the plotting program's calculations.

#include "shell/math_utils.h"

#include <cmath>
#include <utility>

namespace vireo::math {

namespace {
float derivative_step = 0.0f;  // kept from one call of derivee_premiere to the next
}

// Second derivatives of a cubic spline, by a forward elimination and a back substitution.
// Neighbouring x must differ, as their differences are divisors.
void derivee_seconde(const float* x, const float* y, int n, float* y2) {
  if (n < 2) return;
  std::vector<float> u(static_cast<std::size_t>(n));
  const float s1 = (y[1] - y[0]) / (x[1] - x[0]);
  y2[0] = -0.5f;
  // s1 is the slope of the first interval, so this term is zero: the end condition is a spline
  // slope equal to that of the chord. The last point is treated likewise.
  u[0] = (3.0f / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - s1);
  for (int i = 1; i < n - 1; ++i) {
    const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const float p = sig * y2[i - 1] + 2.0f;
    // Until the back substitution, y2 holds elimination factors and not yet derivatives.
    y2[i] = (sig - 1.0f) / p;
    u[i] = (6.0f * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                (x[i + 1] - x[i - 1]) -
            sig * u[i - 1]) /
           p;
  }
  const float sn = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
  const float qn = 0.5f;
  const float un = (3.0f / (x[n - 1] - x[n - 2])) * (sn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
  y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0f);
  for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

// Needs ascending x and the y2 of derivee_seconde for the same points. The bisection keeps lo and
// hi as 1-based neighbours; an x0 outside the data uses the end interval and extrapolates.
void splint(const float* x, const float* y, int n, const float* y2, float x0, float& y0) {
  if (n < 2) return;
  int lo = 1, hi = n;
  while (hi - lo > 1) {
    const int k = (hi + lo) / 2;
    if (x0 < x[k - 1])
      hi = k;
    else
      lo = k;
  }
  const float h = x[hi - 1] - x[lo - 1];
  // Too narrow an interval leaves y0 as the caller set it.
  if (!(std::fabs(h) > 1.0e-6f)) return;
  const float a = (x[hi - 1] - x0) / h;
  const float b = (x0 - x[lo - 1]) / h;
  y0 = a * y[lo - 1] + b * y[hi - 1] +
       ((a * a * a - a) * y2[lo - 1] + (b * b * b - b) * y2[hi - 1]) * (h * h) / 6.0f;
}

void derivee_premiere(const float* x, const float* y, int n, float* dydx, const float* y2) {
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    // The last point has no next one and reuses the step before it.
    if (i < n - 1) derivative_step = x[i + 1] - x[i];
    const float h = derivative_step;
    float lo = 0.0f, hi = 0.0f;
    splint(x, y, n, y2, x[i] - h / 2.0f, lo);
    splint(x, y, n, y2, x[i] + h / 2.0f, hi);
    dydx[i] = (hi - lo) / h;
  }
}

void smoothing_proc(float* y, int n, int passes) {
  // The end formulas reach Y(6) and Y(n - 5), so six points are the least.
  if (n < 6) return;
  const float r16 = 1.0f / 16.0f, r26 = 1.0f / 26.0f, r31 = 1.0f / 31.0f, r32 = 1.0f / 32.0f;
  std::vector<float> w(static_cast<std::size_t>(n));
  for (int pass = 0; pass < passes; ++pass) {
    // 1-based indices as in the weights' description.
    auto Y = [&](int i) { return y[i - 1]; };
    // Each divisor is the sum of its weights, here 10 + 5 + 1 = 16. The point itself has no
    // weight.
    w[0] = (10.0f * Y(2) + 5.0f * Y(3) + Y(4)) * r16;
    w[1] = (10.0f * (Y(1) + Y(3)) + 5.0f * Y(4) + Y(5)) * r26;
    w[2] = (10.0f * (Y(2) + Y(4)) + 5.0f * (Y(1) + Y(5)) + Y(6)) * r31;
    for (int i = 4; i <= n - 3; ++i)
      w[i - 1] = (10.0f * (Y(i - 1) + Y(i + 1)) + 5.0f * (Y(i - 2) + Y(i + 2)) + Y(i - 3) + Y(i + 3)) * r32;
    w[n - 3] = (10.0f * (Y(n - 3) + Y(n - 1)) + 5.0f * (Y(n - 4) + Y(n)) + Y(n - 5)) * r31;
    w[n - 2] = (10.0f * (Y(n - 2) + Y(n)) + 5.0f * Y(n - 3) + Y(n - 4)) * r26;
    w[n - 1] = (10.0f * Y(n - 1) + 5.0f * Y(n - 2) + Y(n - 3)) * r16;
    // Copied back only after the whole pass, so each mean uses values of the previous pass.
    for (int i = 0; i < n; ++i) y[i] = w[i];
  }
}

// An exchange sort on x that moves the companion arrays along; names, a and b may be null. Equal x
// may change their relative order.
void classement_par_ordre_croissant(float* x, int* y, int n, std::string* names, int* a, int* b) {
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j)
      if (x[j] < x[i]) {
        std::swap(x[i], x[j]);
        std::swap(y[i], y[j]);
        if (names) std::swap(names[i], names[j]);
        if (a) std::swap(a[i], a[j]);
        if (b) std::swap(b[i], b[j]);
      }
}

// Solves the whole spline on every call; for many x0 on the same points, one derivee_seconde
// followed by repeated splint gives the same values.
void interpolation_cubic_spline(const float* x, const float* y, int n, float x0, float& y0) {
  if (n < 2) return;
  std::vector<float> y2(static_cast<std::size_t>(n));
  derivee_seconde(x, y, n, y2.data());
  splint(x, y, n, y2.data(), x0, y0);
}

}  // namespace vireo::math
