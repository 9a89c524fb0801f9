/*
 * Computes the module's complex quotients and roots in scaled form and rewrites its shared error
 * message; CSROOT takes its modulus from PYTHAG.
 */
#include "BRTL_EISPACK_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace BRTL_EISPACK {

double PYTHAG(double a, double b) {
  double p = std::max(std::fabs(a), std::fabs(b));
  if (p == 0.0) return p;
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(p)) return p;  // the iteration would not end on inf/inf
  double r = std::min(std::fabs(a), std::fabs(b)) / p;
  r *= r;
  // p * sqrt(1 + r) stays equal to the result while r shrinks towards zero: 3 and 4 start at p =
  // 4, r = 0.5625, and one pass gives p = 4.986.
  for (;;) {
    const double t = 4.0 + r;
    if (t == 4.0) break;
    const double s = r / t;
    const double u = (1.0 + s) + s;
    p = u * p;
    const double q = s / u;
    r = r * (q * q);
  }
  return p;
}

void CDIV(double ar, double ai, double br, double bi, double& cr, double& ci) {
  const double s = std::fabs(br) + std::fabs(bi);
  const double ars = ar / s, ais = ai / s, brs = br / s, bis = bi / s;
  // For finite s, |brs| + |bis| = 1, which keeps d between 0.5 and 1.
  const double d = brs * brs + bis * bis;
  const double r = (ars * brs + ais * bis) / d;
  const double i = (ais * brs - ars * bis) / d;
  cr = r;
  ci = i;
}

void CSROOT(double xr, double xi, double& yr, double& yi) {
  const double tr = xr, ti = xi;
  // Adding |tr| avoids cancellation; the other part follows by division: -3 + 4i gives s = 2, i =
  // 2, r = 1.
  const double s = std::sqrt(0.5 * (PYTHAG(tr, ti) + std::fabs(tr)));
  double r = 0.0, i = 0.0;
  if (tr >= 0.0) r = s;
  if (tr <= 0.0) i = (ti < 0.0) ? -s : s;
  if (tr < 0.0) r = 0.5 * (ti / i);
  if (tr > 0.0) i = 0.5 * (ti / r);
  yr = r;
  yi = i;
}

namespace detail {

void report_joined(std::string_view prefix) {
  // Built in a separate string because report overwrites the message read here.
  std::string text(prefix);
  text += err_eispack_mess.trimmed();
  report(text);
}

void set_identity(int n, double* z) {
  if (n <= 0) return;
  std::fill(z, z + static_cast<std::ptrdiff_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) z[static_cast<std::ptrdiff_t>(i) * n + i] = 1.0;
}

}  // namespace detail

}  // namespace BRTL_EISPACK
