// General mathematics: special functions (Bessel functions of the first
// kind, error function, Debye functions, Chebyshev series).
//
// Every function uses fixed rational, polynomial or Chebyshev approximations
// so that all builds return the same values.
#pragma once

#include <span>

#include "BRTL_Math_General_core.h"

namespace BRTL_Math_General {

float bessj0(float x);        // J0(x)
float bessj1(float x);        // J1(x)
float bessj(int n, float x);  // Jn(x), n >= 0
float erf(float x);

// Sum a(0)/2 + a(1) T1(t) + ... + a(n) Tn(t) (Clenshaw; Reinsch form for
// |t| >= 0.6).  a holds a(0..n); 0 when n < 0.
double cheval(int n, std::span<const double> a, double t);

// Debye function Dn(x) = (n / x^n) * integral_0^x t^n / (e^t - 1) dt of
// order 1..4 for x >= 0.  A negative x sets the module error pair and gives
// 0; a success leaves the pair as it was.
double debye1(double x);
double debye2(double x);
double debye3(double x);
double debye4(double x);

// Dn(x) by its Bernoulli series, |x| <= 2 pi.  Clears the error pair first.
double debyen(int n, double x);

// Dn(x) for any order n >= 1; clear the error pair first.
double debye_dp(int n, double x);
float debye_sp(int n, float x);
inline double debye(int n, double x) { return debye_dp(n, x); }
inline float debye(int n, float x) { return debye_sp(n, x); }

}  // namespace BRTL_Math_General
