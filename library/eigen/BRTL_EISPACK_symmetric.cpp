/*
 * Solves real symmetric eigenproblems by Householder reduction to tridiagonal form, followed by
 * the tridiagonal solvers. Each reduction runs from the last row up and keeps its reflectors,
 * either in the input array for a later back-transformation or, in TRED2, multiplied out as an
 * orthogonal matrix. The drivers reduce, solve the tridiagonal problem and carry vectors back
 * where needed. The matrix array must therefore stay untouched between TRED1 and TRBAK1, and
 * between TRED3 and TRBAK3.
 */
#include "BRTL_EISPACK_symmetric.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_EISPACK_tridiag.h"

namespace BRTL_EISPACK {

// 1-based, column-major access; the cast precedes the multiplication because for n = 50000 the
// offset can exceed a 32-bit int.
#define A(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define Z(i, j) z[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define D(i) d[(i) - 1]
#define E(i) e[(i) - 1]
#define E2(i) e2[(i) - 1]

namespace detail {

double dot(int len, const double* x, const double* y) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int k = 0;
  for (; k + 4 <= len; k += 4) {
    s0 += x[k] * y[k];
    s1 += x[k + 1] * y[k + 1];
    s2 += x[k + 2] * y[k + 2];
    s3 += x[k + 3] * y[k + 3];
  }
  // Leftover elements go into s0: for len = 6 one block of four is taken, then x[4] and x[5]. A
  // len of 0 gives 0, which the reductions use at j = l.
  for (; k < len; ++k) s0 += x[k] * y[k];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace detail

using detail::dot;

namespace {
inline double sign_of(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }
}  // namespace

void TRED1(int n, double* a, double* d, double* e, double* e2) {
  if (n <= 0) return;
  // d takes row n, the first to be reduced, and the original diagonal is parked in row n of a.
  // Each step moves it one row up, which leaves every diagonal element back in its place at the
  // end.
  for (int i = 1; i <= n; ++i) {
    D(i) = A(n, i);
    A(n, i) = A(i, i);
  }
  for (int i = n; i >= 1; --i) {
    const int l = i - 1;
    double h = 0.0, scale = 0.0;
    if (l >= 1)
      for (int k = 1; k <= l; ++k) scale += std::fabs(D(k));
    if (l < 1 || scale == 0.0) {
      // Nothing to eliminate: E(i) = 0 tells TRBAK1 to skip this row, but the next row still has
      // to move into d.
      for (int j = 1; j <= l; ++j) {
        D(j) = A(l, j);
        A(l, j) = A(i, j);
        A(i, j) = 0.0;
      }
      E(i) = 0.0;
      E2(i) = 0.0;
      continue;
    }
    for (int k = 1; k <= l; ++k) {
      D(k) /= scale;
      h += D(k) * D(k);
    }
    E2(i) = scale * scale * h;
    double f = D(l);
    // The sign opposite to f makes f - g a sum of magnitudes. With l = 1 a reflection still takes
    // place and flips a sign: an off-diagonal 3 yields E(2) = -3 here, but 3 in TRED2.
    double g = -sign_of(std::sqrt(h), f);
    E(i) = scale * g;
    h -= f * g;
    D(l) = f - g;
    if (l != 1) {
      for (int j = 1; j <= l; ++j) E(j) = 0.0;
      // Multiplies the matrix by the reflector from the lower triangle alone: column j serves row
      // j through the dot product and, by symmetry, the later rows through E(k). E(1..l) is free
      // scratch until later steps.
      for (int j = 1; j <= l; ++j) {
        f = D(j);
        const double* col = &A(1, j);
        g = E(j) + col[j - 1] * f + dot(l - j, col + j, d + j);
        for (int k = j + 1; k <= l; ++k) E(k) += col[k - 1] * f;
        E(j) = g;
      }
      f = 0.0;
      for (int j = 1; j <= l; ++j) {
        E(j) /= h;
        f += E(j) * D(j);
      }
      // With the reflector u in d, E becomes a vector q for which the two-sided reflection is the
      // symmetric update A - u q^T - q u^T.
      h = f / (h + h);
      for (int j = 1; j <= l; ++j) E(j) -= h * D(j);
      for (int j = 1; j <= l; ++j) {
        f = D(j);
        g = E(j);
        double* col = &A(1, j);
        for (int k = j; k <= l; ++k) col[k - 1] = col[k - 1] - f * E(k) - g * D(k);
      }
    }
    for (int j = 1; j <= l; ++j) {
      f = D(j);
      D(j) = A(l, j);
      A(l, j) = A(i, j);
      A(i, j) = f * scale;
    }
  }
}

void TRED2(int n, const double* a, double* d, double* e, double* z) {
  if (n <= 0) return;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) Z(j, i) = A(j, i);
    D(i) = A(n, i);
  }
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    double h = 0.0, scale = 0.0;
    if (l >= 2)
      for (int k = 1; k <= l; ++k) scale += std::fabs(D(k));
    // A row with one off-diagonal element is already tridiagonal and is taken as it stands; D(i) =
    // 0 marks a step without reflection.
    if (l < 2 || scale == 0.0) {
      E(i) = D(l);
      for (int j = 1; j <= l; ++j) {
        D(j) = Z(l, j);
        Z(i, j) = 0.0;
        Z(j, i) = 0.0;
      }
      D(i) = h;
      continue;
    }
    for (int k = 1; k <= l; ++k) {
      D(k) /= scale;
      h += D(k) * D(k);
    }
    double f = D(l);
    double g = -sign_of(std::sqrt(h), f);
    E(i) = scale * g;
    h -= f * g;
    D(l) = f - g;
    for (int j = 1; j <= l; ++j) E(j) = 0.0;
    for (int j = 1; j <= l; ++j) {
      f = D(j);
      Z(j, i) = f;
      const double* col = &Z(1, j);
      g = E(j) + col[j - 1] * f + dot(l - j, col + j, d + j);
      for (int k = j + 1; k <= l; ++k) E(k) += col[k - 1] * f;
      E(j) = g;
    }
    f = 0.0;
    for (int j = 1; j <= l; ++j) {
      E(j) /= h;
      f += E(j) * D(j);
    }
    const double hh = f / (h + h);
    for (int j = 1; j <= l; ++j) E(j) -= hh * D(j);
    for (int j = 1; j <= l; ++j) {
      f = D(j);
      g = E(j);
      double* col = &Z(1, j);
      for (int k = j; k <= l; ++k) col[k - 1] = col[k - 1] - f * E(k) - g * D(k);
      D(j) = Z(l, j);
      Z(i, j) = 0.0;
    }
    D(i) = h;
  }
  // Accumulation of the transformations.
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    // Row n is outside every reflection, so it can hold the tridiagonal diagonal until the last
    // loop moves it to d, while Z(l, l) becomes part of the growing identity border.
    Z(n, l) = Z(l, l);
    Z(l, l) = 1.0;
    const double h = D(i);
    double* zi = &Z(1, i);
    if (h != 0.0) {
      // D(1..l) is scratch, as the h values of those steps are used up; D(i + 1..n) still holds
      // the ones to come.
      for (int k = 1; k <= l; ++k) D(k) = zi[k - 1] / h;
      for (int j = 1; j <= l; ++j) {
        double* zj = &Z(1, j);
        const double g = dot(l, zi, zj);
        for (int k = 0; k < l; ++k) zj[k] -= g * d[k];
      }
    }
    for (int k = 0; k < l; ++k) zi[k] = 0.0;
  }
  for (int i = 1; i <= n; ++i) {
    D(i) = Z(n, i);
    Z(n, i) = 0.0;
  }
  Z(n, n) = 1.0;
  E(1) = 0.0;
}

void TRED3(int n, int /*nv*/, double* a, double* d, double* e, double* e2) {
  if (n <= 0) return;
  for (int i = n; i >= 1; --i) {
    const int l = i - 1;
    // Row i starts after i(i-1)/2 elements: for i = 3, iz = 3 and the row is a[3]..a[5]; after the
    // loop iz = 5 addresses the diagonal.
    int iz = (i * l) / 2;
    double h = 0.0, scale = 0.0;
    if (l >= 1)
      for (int k = 1; k <= l; ++k) {
        ++iz;
        D(k) = a[iz - 1];
        scale += std::fabs(D(k));
      }
    if (l < 1 || scale == 0.0) {
      E(i) = 0.0;
      E2(i) = 0.0;
    } else {
      for (int k = 1; k <= l; ++k) {
        D(k) /= scale;
        h += D(k) * D(k);
      }
      E2(i) = scale * scale * h;
      double f = D(l);
      double g = -sign_of(std::sqrt(h), f);
      E(i) = scale * g;
      h -= f * g;
      D(l) = f - g;
      // Only the last component of the unscaled reflector differs from the original row, so it
      // alone is written back.
      a[iz - 1] = scale * D(l);
      if (l != 1) {
        int jk = 1;
        for (int j = 1; j <= l; ++j) {
          f = D(j);
          g = 0.0;
          for (int k = 1; k <= j - 1; ++k) {
            g += a[jk - 1] * D(k);
            E(k) += a[jk - 1] * f;
            ++jk;
          }
          E(j) = g + a[jk - 1] * f;
          ++jk;
        }
        f = 0.0;
        for (int j = 1; j <= l; ++j) {
          E(j) /= h;
          f += E(j) * D(j);
        }
        const double hh = f / (h + h);
        for (int j = 1; j <= l; ++j) E(j) -= hh * D(j);
        jk = 1;
        for (int j = 1; j <= l; ++j) {
          f = D(j);
          g = E(j);
          for (int k = 1; k <= j; ++k) {
            a[jk - 1] = a[jk - 1] - f * E(k) - g * D(k);
            ++jk;
          }
        }
      }
    }
    D(i) = a[iz];
    // The diagonal slot is free once D(i) has been taken; it keeps the square root of the unscaled
    // h for TRBAK3, or 0 for a skipped step.
    a[iz] = scale * std::sqrt(h);
  }
}

void TRBAK1(int n, const double* a, const double* e, int m, double* z) {
  if (m <= 0 || n <= 1) return;
  std::vector<double> row(static_cast<std::size_t>(n));
  // Steps ascend because the reduction descended, and its reflections must be undone in reverse
  // order.
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    if (E(i) == 0.0) continue;
    for (int k = 1; k <= l; ++k) row[k - 1] = A(i, k);
    const double ail = A(i, l);
    for (int j = 1; j <= m; ++j) {
      double* zj = &Z(1, j);
      double s = dot(l, row.data(), zj);
      // A(i, l) * E(i) equals minus the unscaled h of the reflection, hence the addition below;
      // dividing twice avoids forming that product.
      s = (s / ail) / E(i);
      for (int k = 0; k < l; ++k) zj[k] += s * row[k];
    }
  }
}

void TRBAK3(int n, int /*nv*/, const double* a, int m, double* z) {
  if (m <= 0 || n <= 1) return;
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    const int iz = (i * l) / 2;
    const double h = a[iz + i - 1];
    if (h == 0.0) continue;
    const double* row = a + iz;
    for (int j = 1; j <= m; ++j) {
      double* zj = &Z(1, j);
      double s = dot(l, row, zj);
      // h is the square root stored by TRED3, so it divides twice, and the update subtracts.
      s = (s / h) / h;
      for (int k = 0; k < l; ++k) zj[k] -= s * row[k];
    }
  }
}

// ------------------------------------------------------------------ drivers

void RS(int n, double* a, double* w, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  std::vector<double> fv1(n), fv2(n);
  if (!matz) {
    TRED1(n, a, w, fv1.data(), fv2.data());
    TQLRAT(n, w, fv2.data(), ierr);
    if (ierr != 0) detail::report(" RS - Fatal error!: Error return from TQLRAT");
    return;
  }
  TRED2(n, a, w, fv1.data(), z);
  // TQL2 starts from the matrix of TRED2, so z ends with the vectors of a itself and needs no
  // back-transformation.
  TQL2(n, w, fv1.data(), z, ierr);
  if (ierr != 0) detail::report(" RS - Fatal error!: Error return from TQL2");
}

void RSM(int n, double* a, double* w, int m, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  if (m > n) {
    // More vectors than the order would overrun z and the eigenvalue list.
    ierr = 10 * n;
    detail::report(" RSM - Fatal error!: M > N");
    return;
  }
  // The tridiagonal form is kept apart from w because TINVIT needs it together with the
  // eigenvalues, and TRBAK1 needs ev once more.
  std::vector<double> dv(n), ev(n), e2v(n);
  if (m <= 0) {
    TRED1(n, a, w, ev.data(), e2v.data());
    TQLRAT(n, w, e2v.data(), ierr);
    if (ierr != 0) detail::report(" RSM - Fatal error!: Error return from TQLRAT");
    return;
  }
  std::vector<int> ind(n);
  TRED1(n, a, dv.data(), ev.data(), e2v.data());
  IMTQLV(n, dv.data(), ev.data(), e2v.data(), w, ind.data(), ierr);
  if (ierr != 0) {
    detail::report(" RSM - Fatal error!: Error return from IMTQLV");
    return;
  }
  TINVIT(n, dv.data(), ev.data(), e2v.data(), m, w, ind.data(), z, ierr);
  if (ierr != 0) {
    detail::report(" RSM - Fatal error!: Error return from TINVIT");
    return;
  }
  TRBAK1(n, a, ev.data(), m, z);
}

void RSP(int n, int nv, double* a, double* w, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  if (static_cast<long>(n) * (n + 1) / 2 > nv) {
    ierr = 20 * n;
    detail::report(" RSP - Fatal error!: NV too small");
    return;
  }
  std::vector<double> fv1(n), fv2(n);
  TRED3(n, nv, a, w, fv1.data(), fv2.data());
  if (!matz) {
    TQLRAT(n, w, fv2.data(), ierr);
    if (ierr != 0) detail::report(" RSP - Fatal error!: Error return from TQLRAT");
    return;
  }
  // TRED3 forms no orthogonal matrix, so TQL2 starts from the identity and yields vectors of the
  // tridiagonal form, which TRBAK3 takes back to the packed matrix.
  detail::set_identity(n, z);
  TQL2(n, w, fv1.data(), z, ierr);
  if (ierr != 0) {
    detail::report(" RSP - Fatal error!: Error return from TQL2");
    return;
  }
  TRBAK3(n, nv, a, n, z);
}

void RSPP(int n, int nv, double* a, double* w, bool matz, double* z, int m, bool type, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  // Unchecked, a short packed array or m > n would be read or written past
  // its end.
  if (static_cast<long>(n) * (n + 1) / 2 > nv) {
    ierr = 20 * n;
    detail::report(" RSPP - Fatal error!: NV too small");
    return;
  }
  if (m > n) {
    ierr = 10 * n;
    detail::report(" RSPP - Fatal error!: M > N");
    return;
  }
  std::vector<double> dv(n), ev(n), e2v(n), bd(n);
  std::vector<int> ind(n);
  TRED3(n, nv, a, dv.data(), ev.data(), e2v.data());
  double eps1 = 0.0;
  RATQR(n, eps1, dv.data(), ev.data(), e2v.data(), m, w, ind.data(), bd.data(), type, 0, ierr);
  if (ierr != 0) {
    detail::report(" RSPP - Fatal error!: Error return from RATQR");
    return;
  }
  if (!matz) return;
  // w and ind pass from RATQR to TINVIT as a pair, so neither may be reordered in between.
  TINVIT(n, dv.data(), ev.data(), e2v.data(), m, w, ind.data(), z, ierr);
  if (ierr != 0) {
    detail::report(" RSPP - Fatal error!: Error return from TINVIT");
    return;
  }
  if (m != 0) TRBAK3(n, nv, a, m, z);
}

#undef A
#undef Z
#undef D
#undef E
#undef E2

}  // namespace BRTL_EISPACK
