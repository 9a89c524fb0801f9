// The least-squares test problems of More, Garbow and Hillstrom (1981), with
// their analytic Jacobians, evaluated in the same order as the generator of
// the fixture (tools/gen_lm_mgh_cases.py).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace mgh {

using Vec = std::vector<double>;
using Mat = std::vector<Vec>;

// One test problem as a residual function f and its Jacobian jac. Both take the parameters x and
// the residual count m, and take n from x.size() where it can vary. jac returns one row per
// residual, so entry [i][k] is the derivative of f[i] with respect to x[k]. A change to a formula
// in f must be carried into jac by hand, signs included.
struct Problem {
  std::string name;
  // Problems with a fixed number of observations ignore the int argument and return their own
  // count, so the caller's m has to agree with it: 15 for bard, 31 for watson, n for
  // brown_almost_linear.
  std::function<Vec(const Vec&, int)> f;
  std::function<Mat(const Vec&, int)> jac;
};

// Entry i belongs to u = i + 1 in the bard functions, which loop over exactly 15 entries.
inline const Vec bard_y = {0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39, 0.37, 0.58, 0.73, 0.96, 1.34, 2.10, 4.39};
inline const Vec kow_y = {0.1957, 0.1947, 0.1735, 0.1600, 0.0844, 0.0627, 0.0456, 0.0342, 0.0323, 0.0235, 0.0246};
// Abscissae paired by index with kow_y; both hold 11 entries and must keep the same order.
inline const Vec kow_u = {4.0, 2.0, 1.0, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625};
// Observations at t = 50, 55, ..., 125, one for each of the 16 rows of the meyer residuals.
inline const Vec meyer_y = {34780.0, 28610.0, 23650.0, 19630.0, 16370.0, 13720.0, 11540.0, 9744.0,
                            8261.0,  7030.0,  6005.0,  5147.0,  4427.0,  3820.0,  3307.0,  2872.0};
// 33 observations at t = 0, 10, ..., 320.
inline const Vec osb1_y = {0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818, 0.784, 0.751,
                           0.718, 0.685, 0.658, 0.628, 0.603, 0.580, 0.558, 0.538, 0.522, 0.506, 0.490,
                           0.478, 0.467, 0.457, 0.448, 0.438, 0.431, 0.424, 0.420, 0.414, 0.411, 0.406};
// 65 observations at t = 0, 0.1, ..., 6.4.
inline const Vec osb2_y = {1.366, 1.191, 1.112, 1.013, 0.991, 0.885, 0.831, 0.847, 0.786, 0.725, 0.746, 0.679, 0.608,
                           0.655, 0.616, 0.606, 0.602, 0.626, 0.651, 0.724, 0.649, 0.649, 0.694, 0.644, 0.624, 0.661,
                           0.612, 0.558, 0.533, 0.495, 0.500, 0.423, 0.395, 0.375, 0.372, 0.391, 0.396, 0.405, 0.428,
                           0.429, 0.523, 0.562, 0.607, 0.653, 0.672, 0.708, 0.633, 0.668, 0.645, 0.632, 0.591, 0.559,
                           0.597, 0.625, 0.739, 0.710, 0.729, 0.720, 0.636, 0.581, 0.428, 0.292, 0.162, 0.098, 0.054};

// Every row is a vector of its own with n zeros. The Jacobians below either set single entries and
// rely on the zeros for the rest, or replace a whole row with a braced list, which must then have
// n entries.
inline Mat zeros(int m, int n) { return Mat(static_cast<std::size_t>(m), Vec(static_cast<std::size_t>(n), 0.0)); }

// Builds the whole list anew on each call. The name strings are lookup keys, so they must match
// the names used by the callers exactly. The lambdas capture nothing and can be copied freely.
inline std::vector<Problem> problems() {
  std::vector<Problem> p;
  // Needs m >= n: rows past the n-th have no x[i] of their own and reduce to -t. With n = 2, m = 4
  // and x = (1, 1), s is 2, t is 2 and f is (-1, -1, -2, -2). The minimum is at x = (-1, -1),
  // where t is 0 and the sum of squares is m - n = 2.
  p.push_back({"linear_full_rank",
               [](const Vec& x, int m) {
                 const int n = static_cast<int>(x.size());
                 double s = 0.0;
                 for (int j = 0; j < n; ++j) s += x[j];
                 const double t = 2.0 * s / m + 1.0;
                 Vec f(m);
                 for (int i = 0; i < m; ++i) f[i] = (i < n ? x[i] : 0.0) - t;
                 return f;
               },
               [](const Vec& x, int m) {
                 const int n = static_cast<int>(x.size());
                 Mat j = zeros(m, n);
                 // Each x[k] enters every residual through t, which gives -2/m in all rows; the
                 // diagonal adds 1 for the direct x[i] term. The literal 2.0 keeps the division
                 // out of integer arithmetic.
                 for (int i = 0; i < m; ++i)
                   for (int k = 0; k < n; ++k) j[i][k] = (i == k ? 1.0 : 0.0) - 2.0 / m;
                 return j;
               }});
  // All residuals depend on x through the single sum s, so the Jacobian has rank 1 and many x give
  // the same minimum. With x = (1, 1), s is 1 + 2 = 3 and f starts 2, 5, 8.
  p.push_back({"linear_rank1",
               [](const Vec& x, int m) {
                 const int n = static_cast<int>(x.size());
                 double s = 0.0;
                 for (int j = 0; j < n; ++j) s += (j + 1) * x[j];
                 Vec f(m);
                 for (int i = 0; i < m; ++i) f[i] = (i + 1) * s - 1.0;
                 return f;
               },
               [](const Vec& x, int m) {
                 const int n = static_cast<int>(x.size());
                 Mat j = zeros(m, n);
                 for (int i = 0; i < m; ++i)
                   for (int k = 0; k < n; ++k) j[i][k] = static_cast<double>((i + 1) * (k + 1));
                 return j;
               }});
  // Like the previous problem, but the first and last parameters have no influence and the first
  // and last residuals are constant at -1. This gives the solver zero columns as well as rank 1.
  p.push_back({"linear_rank1_zero",
               [](const Vec& x, int m) {
                 const int n = static_cast<int>(x.size());
                 double s = 0.0;
                 // Skips x[0] and x[n-1]; for n of 2 or less the loop is empty and s stays 0.
                 for (int j = 1; j < n - 1; ++j) s += (j + 1) * x[j];
                 Vec f(m);
                 for (int i = 0; i < m; ++i) f[i] = i * s - 1.0;
                 // The loop has put (m - 1) * s - 1 here, so this assignment must come after it.
                 // The first residual needs no such step, because i = 0 already removes s.
                 f[m - 1] = -1.0;
                 return f;
               },
               [](const Vec& x, int m) {
                 const int n = static_cast<int>(x.size());
                 Mat j = zeros(m, n);
                 // The bounds leave the first and last rows and columns at the zeros they were
                 // created with, matching the parameters and residuals that f leaves out.
                 for (int i = 1; i < m - 1; ++i)
                   for (int k = 1; k < n - 1; ++k) j[i][k] = static_cast<double>(i * (k + 1));
                 return j;
               }});
  // Both residuals vanish at (1, 1). At (-1.2, 1) they are 10 * (1 - 1.44) = -4.4 and 2.2.
  p.push_back({"rosenbrock", [](const Vec& x, int) { return Vec{10.0 * (x[1] - x[0] * x[0]), 1.0 - x[0]}; },
               [](const Vec& x, int) { return Mat{{-20.0 * x[0], 10.0}, {-1.0, 0.0}}; }});
  // t is the angle of (x[0], x[1]) as a fraction of a full turn, and r the distance from the axis.
  // At (-1, 0, 0) t is 0.5 and r is 1, so f is (-50, 0, 0); the zero is at (1, 0, 0).
  p.push_back({"helical_valley",
               [](const Vec& x, int) {
                 const double tpi = 8.0 * std::atan(1.0);
                 double t;
                 // The quotient x[1] / x[0] cannot be used here, so the angle is set to a quarter
                 // turn with the sign of x[1].
                 if (x[0] == 0.0) {
                   t = std::copysign(0.25, x[1]);
                 } else {
                   t = std::atan(x[1] / x[0]) / tpi;
                   // atan covers only the half plane x[0] > 0, from -1/4 to 1/4 turn; the added
                   // half turn carries the result to the other side.
                   if (x[0] < 0.0) t += 0.5;
                 }
                 const double r = std::sqrt(x[0] * x[0] + x[1] * x[1]);
                 return Vec{10.0 * (x[2] - 10.0 * t), 10.0 * (r - 1.0), x[2]};
               },
               [](const Vec& x, int) {
                 const double tpi = 8.0 * std::atan(1.0);
                 // x[0] and x[1] must not both be zero, since s2 and r are divisors below. The
                 // offsets that f adds to t are constants, so the derivatives need no case for the
                 // sign of x[0].
                 const double s2 = x[0] * x[0] + x[1] * x[1];
                 const double t1 = tpi * s2;
                 const double r = std::sqrt(s2);
                 return Mat{{100.0 * x[1] / t1, -100.0 * x[0] / t1, 10.0},
                            {10.0 * x[0] / r, 10.0 * x[1] / r, 0.0},
                            {0.0, 0.0, 1.0}};
               }});
  // At the solution x = 0 the last two rows of the Jacobian vanish, because their residuals are
  // squares. The matrix is singular there, which slows convergence. At (3, -1, 0, 1), a is -1 and
  // b is 2, so the third residual is 1 and the fourth 4 * sqrt(10).
  p.push_back({"powell_singular",
               [](const Vec& x, int) {
                 const double a = x[1] - 2.0 * x[2], b = x[0] - x[3];
                 return Vec{x[0] + 10.0 * x[1], std::sqrt(5.0) * (x[2] - x[3]), a * a, std::sqrt(10.0) * (b * b)};
               },
               [](const Vec& x, int) {
                 // Unlike a and b in f, these already contain the factor 2 from differentiating
                 // the squares; the -2.0 * a below adds the inner derivative of -2.0 * x[2].
                 const double a = 2.0 * (x[1] - 2.0 * x[2]);
                 const double b = 2.0 * std::sqrt(10.0) * (x[0] - x[3]);
                 return Mat{{1.0, 10.0, 0.0, 0.0},
                            {0.0, 0.0, std::sqrt(5.0), -std::sqrt(5.0)},
                            {0.0, a, -2.0 * a, 0.0},
                            {b, 0.0, 0.0, -b}};
               }});
  // The cubics in x[1] are in nested form. Both residuals are zero at (5, 4): -13 + 5 + 8 and -29
  // + 5 + 24.
  p.push_back({"freudenstein_roth",
               [](const Vec& x, int) {
                 return Vec{-13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1],
                            -29.0 + x[0] + ((1.0 + x[1]) * x[1] - 14.0) * x[1]};
               },
               [](const Vec& x, int) {
                 // Derivatives of the expanded cubics: -y^3 + 5y^2 - 2y gives y(10 - 3y) - 2, and
                 // y^3 + y^2 - 14y gives y(2 + 3y) - 14.
                 return Mat{{1.0, x[1] * (10.0 - 3.0 * x[1]) - 2.0}, {1.0, x[1] * (2.0 + 3.0 * x[1]) - 14.0}};
               }});
  p.push_back({"bard",
               [](const Vec& x, int) {
                 Vec f(15);
                 for (int i = 0; i < 15; ++i) {
                   // u rises from 1 to 15 while v falls from 15 to 1, so w climbs to 8 at i = 7
                   // and falls again. At x = (1, 1, 1) the first residual is 0.14 - (1 + 1/16) =
                   // -0.9225.
                   const double u = i + 1, v = 15 - i, w = std::min(u, v);
                   f[i] = bard_y[i] - (x[0] + u / (v * x[1] + w * x[2]));
                 }
                 return f;
               },
               [](const Vec& x, int) {
                 Mat j = zeros(15, 3);
                 for (int i = 0; i < 15; ++i) {
                   const double u = i + 1, v = 15 - i, w = std::min(u, v);
                   // s is the denominator in f and must not be zero. The residual contains -u / s,
                   // so its derivative is +u / s^2 times v or w, hence the positive signs in the
                   // row.
                   const double s = v * x[1] + w * x[2];
                   const double d = s * s;
                   j[i] = {-1.0, u * v / d, u * w / d};
                 }
                 return j;
               }});
  // Data minus a rational function of u. The numerator is linear in x[1] and the denominator in
  // x[2] and x[3], and the denominator must stay away from zero.
  p.push_back({"kowalik_osborne",
               [](const Vec& x, int) {
                 Vec f(11);
                 for (int i = 0; i < 11; ++i) {
                   const double u = kow_u[i];
                   f[i] = kow_y[i] - x[0] * (u * u + u * x[1]) / (u * u + u * x[2] + x[3]);
                 }
                 return f;
               },
               [](const Vec& x, int) {
                 Mat j = zeros(11, 4);
                 for (int i = 0; i < 11; ++i) {
                   const double u = kow_u[i];
                   // a and b are the numerator without x[0] and the denominator of f, with u
                   // factored out. The last two entries are positive because the minus sign of the
                   // residual cancels that of the quotient rule.
                   const double a = u * (u + x[1]);
                   const double b = u * (u + x[2]) + x[3];
                   j[i] = {-a / b, -u * x[0] / b, a * u * x[0] / (b * b), a * x[0] / (b * b)};
                 }
                 return j;
               }});
  // The residual is model minus data, the reverse of bard and kowalik_osborne, so the first
  // Jacobian entry is +e. Changing the sign in one lambda requires changing it in the other.
  p.push_back({"meyer",
               [](const Vec& x, int) {
                 Vec f(16);
                 for (int i = 0; i < 16; ++i) {
                   const double t = 45.0 + 5.0 * (i + 1);
                   f[i] = x[0] * std::exp(x[1] / (t + x[2])) - meyer_y[i];
                 }
                 return f;
               },
               [](const Vec& x, int) {
                 Mat j = zeros(16, 3);
                 for (int i = 0; i < 16; ++i) {
                   const double t = 45.0 + 5.0 * (i + 1);
                   // d is a divisor and must not be zero; with t at least 50 that holds for any
                   // x[2] above -50.
                   const double d = t + x[2];
                   const double e = std::exp(x[1] / d);
                   j[i] = {e, x[0] * e / d, -x[0] * x[1] * e / (d * d)};
                 }
                 return j;
               }});
  // Treats x as the coefficients of a polynomial p and asks for p' - p^2 - 1 = 0 at t = 1/29, ...,
  // 1. Returns 31 residuals whatever m is, and needs n >= 2.
  p.push_back({"watson",
               [](const Vec& x, int) {
                 const int n = static_cast<int>(x.size());
                 Vec f;
                 for (int i = 0; i < 29; ++i) {
                   const double t = (i + 1) / 29.0;
                   double s1 = 0.0, dx = 1.0;
                   // s1 is p'(t): starting at j = 1 with dx = 1 makes dx equal t^(j-1). For n = 3
                   // the sum is x[1] + 2 * x[2] * t.
                   for (int j = 1; j < n; ++j) {
                     s1 += j * dx * x[j];
                     dx *= t;
                   }
                   double s2 = 0.0;
                   // The power has to restart at 1, because s2 is p(t) itself and begins with the
                   // constant term.
                   dx = 1.0;
                   for (int j = 0; j < n; ++j) {
                     s2 += dx * x[j];
                     dx *= t;
                   }
                   f.push_back(s1 - s2 * s2 - 1.0);
                 }
                 // The last two residuals cover t = 0, where p is x[0] and p' is x[1]: first the
                 // condition p(0) = 0, then the same equation as in the loop.
                 f.push_back(x[0]);
                 f.push_back(x[1] - x[0] * x[0] - 1.0);
                 return f;
               },
               [](const Vec& x, int) {
                 const int n = static_cast<int>(x.size());
                 Mat jac;
                 for (int i = 0; i < 29; ++i) {
                   const double t = (i + 1) / 29.0;
                   double s2 = 0.0, dx = 1.0;
                   for (int j = 0; j < n; ++j) {
                     s2 += dx * x[j];
                     dx *= t;
                   }
                   Vec row;
                   dx = 1.0;
                   for (int j = 0; j < n; ++j) {
                     // dx is t^j here, so j * dx / t is the derivative of s1, and 2 * s2 * dx that
                     // of s2 squared. The smallest t is 1/29, so the division is defined.
                     row.push_back((j > 0 ? j * dx / t : 0.0) - 2.0 * s2 * dx);
                     dx *= t;
                   }
                   jac.push_back(row);
                 }
                 Vec r30(n, 0.0), r31(n, 0.0);
                 r30[0] = 1.0;
                 r31[0] = -2.0 * x[0];
                 r31[1] = 1.0;
                 jac.push_back(r30);
                 jac.push_back(r31);
                 return jac;
               }});
  // Zero at (1, 10, 1), but also at (10, 1, -1) and wherever x[0] = x[1] with x[2] = 0, so the
  // starting point decides which solution is reached.
  p.push_back({"box3d",
               [](const Vec& x, int m) {
                 Vec f(m);
                 for (int i = 0; i < m; ++i) {
                   const double t = 0.1 * (i + 1);
                   f[i] = std::exp(-t * x[0]) - std::exp(-t * x[1]) - x[2] * (std::exp(-t) - std::exp(-10.0 * t));
                 }
                 return f;
               },
               [](const Vec& x, int m) {
                 Mat j = zeros(m, 3);
                 for (int i = 0; i < m; ++i) {
                   const double t = 0.1 * (i + 1);
                   j[i] = {-t * std::exp(-t * x[0]), t * std::exp(-t * x[1]), -(std::exp(-t) - std::exp(-10.0 * t))};
                 }
                 return j;
               }});
  // Swapping x[0] and x[1] leaves the residuals unchanged, and equal values make the two Jacobian
  // columns identical and the matrix singular. A starting point should therefore keep them apart.
  p.push_back({"jennrich_sampson",
               [](const Vec& x, int m) {
                 Vec f(m);
                 for (int i = 0; i < m; ++i)
                   f[i] = 2.0 + 2.0 * (i + 1) - (std::exp((i + 1) * x[0]) + std::exp((i + 1) * x[1]));
                 return f;
               },
               [](const Vec& x, int m) {
                 Mat j = zeros(m, 2);
                 for (int i = 0; i < m; ++i)
                   j[i] = {-(i + 1) * std::exp((i + 1) * x[0]), -(i + 1) * std::exp((i + 1) * x[1])};
                 return j;
               }});
  // Each residual is itself a sum of two squares and so cannot be negative. m sets the number of
  // points t = 0.2, 0.4, ...
  p.push_back({"brown_dennis",
               [](const Vec& x, int m) {
                 Vec f(m);
                 for (int i = 0; i < m; ++i) {
                   const double t = (i + 1) / 5.0;
                   const double a = x[0] + t * x[1] - std::exp(t);
                   const double b = x[2] + std::sin(t) * x[3] - std::cos(t);
                   f[i] = a * a + b * b;
                 }
                 return f;
               },
               [](const Vec& x, int m) {
                 Mat j = zeros(m, 4);
                 for (int i = 0; i < m; ++i) {
                   const double t = (i + 1) / 5.0;
                   const double s = std::sin(t);
                   // a and b carry the factor 2 of the chain rule, so the row needs just the inner
                   // derivatives 1, t, 1 and sin(t).
                   const double a = 2.0 * (x[0] + t * x[1] - std::exp(t));
                   const double b = 2.0 * (x[2] + s * x[3] - std::cos(t));
                   j[i] = {a, t * a, b, s * b};
                 }
                 return j;
               }});
  // Returns n residuals and ignores m, so callers must pass m = n. With n = 2 and x = (0.5, 0.5),
  // s is -3 + 1 = -2 and f is (-1.5, -0.75); all residuals vanish when every x is 1.
  p.push_back({"brown_almost_linear",
               [](const Vec& x, int) {
                 const int n = static_cast<int>(x.size());
                 double s = -(n + 1.0), pr = 1.0;
                 for (int j = 0; j < n; ++j) {
                   s += x[j];
                   pr *= x[j];
                 }
                 Vec f;
                 for (int i = 0; i < n - 1; ++i) f.push_back(x[i] + s);
                 f.push_back(pr - 1.0);
                 return f;
               },
               [](const Vec& x, int) {
                 const int n = static_cast<int>(x.size());
                 Mat jac = zeros(n, n);
                 for (int i = 0; i < n - 1; ++i)
                   for (int j = 0; j < n; ++j) jac[i][j] = i == j ? 2.0 : 1.0;
                 // Each product is formed afresh without x[j]. Dividing the full product by x[j]
                 // would be shorter but fails when x[j] is 0.
                 for (int j = 0; j < n; ++j) {
                   double pr = 1.0;
                   for (int k = 0; k < n; ++k)
                     if (k != j) pr *= x[k];
                   jac[n - 1][j] = pr;
                 }
                 return jac;
               }});
  // A constant plus two exponentials, subtracted from the data. At t = 0 both exponentials are 1,
  // so x = (0.5, 1.5, -1, 0.01, 0.02) gives 0.844 - 1.0 = -0.156 there.
  p.push_back({"osborne1",
               [](const Vec& x, int) {
                 Vec f(33);
                 for (int i = 0; i < 33; ++i) {
                   const double t = 10.0 * i;
                   f[i] = osb1_y[i] - (x[0] + x[1] * std::exp(-t * x[3]) + x[2] * std::exp(-t * x[4]));
                 }
                 return f;
               },
               [](const Vec& x, int) {
                 Mat j = zeros(33, 5);
                 for (int i = 0; i < 33; ++i) {
                   const double t = 10.0 * i;
                   const double e4 = std::exp(-t * x[3]), e5 = std::exp(-t * x[4]);
                   j[i] = {-1.0, -e4, -e5, t * x[1] * e4, t * x[2] * e5};
                 }
                 return j;
               }});
  // A decaying exponential plus three bell-shaped peaks, for 11 parameters. Peak k (from 0) has
  // height x[1 + k], exponent factor x[5 + k] and centre x[8 + k].
  p.push_back({"osborne2",
               [](const Vec& x, int) {
                 Vec f(65);
                 for (int i = 0; i < 65; ++i) {
                   const double t = i / 10.0;
                   const double d9 = t - x[8], d10 = t - x[9], d11 = t - x[10];
                   const double g = x[0] * std::exp(-t * x[4]) + x[1] * std::exp(-(d9 * d9) * x[5]) +
                                    x[2] * std::exp(-(d10 * d10) * x[6]) + x[3] * std::exp(-(d11 * d11) * x[7]);
                   f[i] = osb2_y[i] - g;
                 }
                 return f;
               },
               [](const Vec& x, int) {
                 Mat jac = zeros(65, 11);
                 for (int i = 0; i < 65; ++i) {
                   const double t = i / 10.0;
                   const double e1 = std::exp(-t * x[4]);
                   jac[i][0] = -e1;
                   jac[i][4] = t * x[0] * e1;
                   // One pass fills the three columns of one peak. Moving the centre changes d by
                   // -1, which is why the last of the three entries is negative and the middle one
                   // positive.
                   for (int k = 0; k < 3; ++k) {
                     const double d = t - x[8 + k];
                     const double e = std::exp(-d * d * x[5 + k]);
                     jac[i][1 + k] = -e;
                     jac[i][5 + k] = d * d * x[1 + k] * e;
                     jac[i][8 + k] = -2.0 * d * x[1 + k] * x[5 + k] * e;
                   }
                 }
                 return jac;
               }});
  return p;
}

}  // namespace mgh
