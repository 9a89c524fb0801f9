// Small numeric helpers shared by the whole library.
#pragma once

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace brtl {

// The decimal a single-precision value was read from, in double precision:
// its shortest form that reads back as the same float (4.593 for the float
// of 4.593, whose exact value is 4.59299993515...).  For a quantity held
// in single precision and worked on in double precision, so that the
// result is that of the number given and not of its float's last place.
inline double as_given(float v) {
  char b[32];
  const auto end = std::to_chars(b, b + sizeof b, v).ptr;
  double d = static_cast<double>(v);
  std::from_chars(b, end, d);
  return d;
}

// Nearest integer, halves away from zero.  A value outside the range of int
// is never converted (that would be undefined): it saturates to INT_MIN or
// INT_MAX, and a value that is not a number gives 0.  `ok` (when given)
// tells whether the value was inside the range.
inline int nint(double x, bool* ok = nullptr) {
  if (std::isnan(x)) { if (ok) *ok = false; return 0; }
  double r = std::round(x);  // halves away from zero
  if (r >= 2147483648.0) { if (ok) *ok = false; return INT_MAX; }
  if (r < -2147483648.0) { if (ok) *ok = false; return INT_MIN; }
  if (ok) *ok = true;
  return static_cast<int>(r);
}
// A float below 2**23 in magnitude is rounded in place (its truncation and
// the fraction left are exact, and a fraction of a half or more goes away
// from zero), without a call of round: the same integer, for the readers
// and merges that round every index of a file.
inline int nint(float x, bool* ok = nullptr) {
  if (std::fabs(x) < 8388608.0f) {
    const int t = static_cast<int>(x);
    const float f = x - static_cast<float>(t);
    if (ok) *ok = true;
    return t + static_cast<int>(f >= 0.5f) - static_cast<int>(f <= -0.5f);
  }
  return nint(static_cast<double>(x), ok);
}

// Truncation toward zero with the same range protection (Fortran INT).
inline int int_trunc(double x, bool* ok = nullptr) {
  if (std::isnan(x)) { if (ok) *ok = false; return 0; }
  double r = std::trunc(x);
  if (r >= 2147483648.0) { if (ok) *ok = false; return INT_MAX; }
  if (r < -2147483648.0) { if (ok) *ok = false; return INT_MIN; }
  if (ok) *ok = true;
  return static_cast<int>(r);
}

// Largest integer not above x (Fortran FLOOR), range protected.
inline int ifloor(double x, bool* ok = nullptr) { return int_trunc(std::floor(x), ok); }

// Integer arithmetic that stays defined for any value (reflection indices
// and the like): wrap_int gives x when it fits in int, else x modulo 2^32;
// wrap_neg is -x, with INT_MIN giving INT_MIN.  Readers refuse values
// beyond their bounds; these only keep the arithmetic free of undefined
// behaviour for whatever reaches it.
inline int wrap_int(long long x) { return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(x))); }
inline int wrap_neg(int x) { return static_cast<int>(0u - static_cast<unsigned int>(x)); }

// Fortran MODULO for integers: result has the sign of b (b != 0).
inline int imodulo(int a, int b) {
  int m = a % b;
  if (m != 0 && ((m < 0) != (b < 0))) m += b;
  return m;
}

// Fortran MODULO for reals: a - floor(a/b)*b.
inline double modulo(double a, double b) { return a - std::floor(a / b) * b; }
inline float modulo(float a, float b) { return a - std::floor(a / b) * b; }

}  // namespace brtl
