/*
 * Solves eigenvalue problems for matrices kept in compact band or tridiagonal form. The drivers at
 * the end chain the steps: RSB reduces a symmetric band with BANDR and passes the result to a QL
 * solver, RT first makes a nonsymmetric tridiagonal matrix symmetric with FIGI or FIGI2, and RST
 * goes straight to the solver. BANDV and BQR work on the band itself, the first finding vectors
 * for given eigenvalues, the second one eigenvalue per call. BAKVEC turns vectors of FIGI's
 * symmetric matrix back into those of the original and needs the e that FIGI produced. Failures
 * are passed up through ierr.
 */
#include "BRTL_EISPACK_band.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_EISPACK_tridiag.h"

namespace BRTL_EISPACK {

// These macros give 1-based, column-major access and pick up the local names a and n, so a
// function using them must keep those names. In a symmetric band the diagonal is in column mb and
// element (i, i - k) is in A(i, mb - k): with mb = 3, A(5, 1) is element (5, 3). The leading slots
// of the first rows lie outside the matrix.
#define A(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define Z(i, j) z[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define T(i, j) t[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define D(i) d[(i) - 1]
#define E(i) e[(i) - 1]
#define E2(i) e2[(i) - 1]

namespace {
inline double sign_of(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }
}  // namespace

// Reduces a symmetric band to tridiagonal form with rotations that need no square roots. The true
// matrix is A with row and column j each scaled by sqrt(D(j)), and these factors are multiplied in
// only at the end. On return d holds the diagonal, e the subdiagonal from its second entry on, e2
// its squares; a is overwritten and z, if wanted, holds the accumulated transformation.
void BANDR(int n, int mb, double* a, double* d, double* e, double* e2, bool matz, double* z) {
  if (n <= 0 || mb <= 0) return;
  // dminrt is the square root of dmin; the rescaling below relies on that.
  constexpr double dmin = 2.220446049250313e-16, dminrt = 1.4901161193847656e-08;
  for (int j = 1; j <= n; ++j) D(j) = 1.0;
  if (matz) detail::set_identity(n, z);
  const int m1 = mb - 1;
  if (m1 < 1) {
    for (int j = 1; j <= n; ++j) {
      D(j) = A(j, 1);
      E(j) = 0.0;
      E2(j) = 0.0;
    }
    return;
  }
  if (m1 >= 2 && n >= 3) {
    for (int k = 1; k <= n - 2; ++k) {
      const int maxr = std::min(m1, n - k);
      // Clears column k from the outermost diagonal inwards, stopping at the subdiagonal.
      for (int r = maxr; r >= 2; --r) {
        const int kr = k + r, mr = mb - r;
        double g = A(kr, mr);
        // Copies the element above g into column 1, where the rotation loop expects it. The slot
        // is free because it belongs to a column before k, which is already reduced.
        A(kr - 1, 1) = A(kr - 1, mr + 1);
        int ugl = k;
        // Rotating rows j - 1 and j pushes one element out of the band m1 rows further down. It
        // becomes the next g and is chased until it leaves the matrix: with mb = 3, k = 1 and r =
        // 2, j runs 3, 5, 7 and so on.
        for (int j = kr; j <= n; j += m1) {
          const int j1 = j - 1, j2 = j1 - 1;
          // Nothing is left to remove, and the division by g below needs it nonzero.
          if (g == 0.0) break;
          double b1 = A(j1, 1) / g;
          double b2 = b1 * D(j1) / D(j);
          // s2 is the squared sine of the rotation. The branch is chosen so that the factors in D
          // shrink by at most half per rotation. With equal D, 3 above g = 4 gives b1 = 0.75 and
          // s2 = 0.64, so the second branch runs: A(j1, 1) becomes 0.75 * 3 + 4 = 6.25, which
          // times sqrt(0.64) is the expected length 5.
          const double s2 = 1.0 / (1.0 + b1 * b2);
          const int maxl = std::min(m1, n - j1);
          if (s2 < 0.5) {
            b1 = g / A(j1, 1);
            b2 = b1 * D(j) / D(j1);
            const double c2 = 1.0 - s2;
            D(j1) = c2 * D(j1);
            D(j) = c2 * D(j);
            const double f1 = 2.0 * A(j, m1);
            const double f2 = b1 * A(j1, mb);
            A(j, m1) = -b2 * (b1 * A(j, m1) - A(j, mb)) - f2 + A(j, m1);
            A(j1, mb) = b2 * (b2 * A(j, mb) + f1) + A(j1, mb);
            A(j, mb) = b1 * (f2 - f1) + A(j, mb);
            for (int l = ugl; l <= j2; ++l) {
              const int i2 = mb - j + l;
              const double u = A(j1, i2 + 1) + b2 * A(j, i2);
              A(j, i2) = -b1 * A(j1, i2 + 1) + A(j, i2);
              A(j1, i2 + 1) = u;
            }
            // The next rotation starts at column j, because its elements in column j - 1 are
            // handled separately through A(j1, 1) and g.
            ugl = j;
            A(j1, 1) = A(j1, 1) + b2 * g;
            if (j != n) {
              for (int l = 2; l <= maxl; ++l) {
                const int i1 = j1 + l, i2 = mb - l;
                const double u = A(i1, i2) + b2 * A(i1, i2 + 1);
                A(i1, i2 + 1) = -b1 * A(i1, i2) + A(i1, i2 + 1);
                A(i1, i2) = u;
              }
              const int i1 = j + m1;
              if (i1 <= n) g = b2 * A(i1, 1);
            }
            if (matz) {
              double* zj1 = &Z(1, j1);
              double* zj = &Z(1, j);
              for (int l = 0; l < n; ++l) {
                const double u = zj1[l] + b2 * zj[l];
                zj[l] = -b1 * zj1[l] + zj[l];
                zj1[l] = u;
              }
            }
          } else {
            // D(j1) and D(j) change places here, so the old value has to be saved first.
            const double u0 = D(j1);
            D(j1) = s2 * D(j);
            D(j) = s2 * u0;
            const double f1 = 2.0 * A(j, m1);
            const double f2 = b1 * A(j, mb);
            const double u = b1 * (f2 - f1) + A(j1, mb);
            A(j, m1) = b2 * (b1 * A(j, m1) - A(j1, mb)) + f2 - A(j, m1);
            A(j1, mb) = b2 * (b2 * A(j1, mb) + f1) + A(j, mb);
            A(j, mb) = u;
            for (int l = ugl; l <= j2; ++l) {
              const int i2 = mb - j + l;
              const double uu = b2 * A(j1, i2 + 1) + A(j, i2);
              A(j, i2) = -A(j1, i2 + 1) + b1 * A(j, i2);
              A(j1, i2 + 1) = uu;
            }
            ugl = j;
            A(j1, 1) = b2 * A(j1, 1) + g;
            if (j != n) {
              for (int l = 2; l <= maxl; ++l) {
                const int i1 = j1 + l, i2 = mb - l;
                const double uu = b2 * A(i1, i2) + A(i1, i2 + 1);
                A(i1, i2 + 1) = -A(i1, i2) + b1 * A(i1, i2 + 1);
                A(i1, i2) = uu;
              }
              const int i1 = j + m1;
              if (i1 <= n) {
                g = A(i1, 1);
                A(i1, 1) = b1 * A(i1, 1);
              }
            }
            if (matz) {
              double* zj1 = &Z(1, j1);
              double* zj = &Z(1, j);
              for (int l = 0; l < n; ++l) {
                const double uu = b2 * zj1[l] + zj[l];
                zj[l] = -zj1[l] + b1 * zj[l];
                zj1[l] = uu;
              }
            }
          }
        }
      }
      // Repeated halving could make the factors in D underflow. Small ones are therefore divided
      // by dmin, while the off-diagonal elements of that row and column are multiplied by its root
      // and the diagonal by dmin itself, which leaves the scaled matrix unchanged.
      if (k % 64 == 0) {
        for (int j = k; j <= n; ++j) {
          if (!(D(j) < dmin)) continue;
          for (int l = std::max(1, mb + 1 - j); l <= m1; ++l) A(j, l) *= dminrt;
          if (j != n)
            for (int l = 1; l <= std::min(m1, n - j); ++l) A(j + l, mb - l) *= dminrt;
          if (matz)
            for (int i = 1; i <= n; ++i) Z(i, j) *= dminrt;
          A(j, mb) *= dmin;
          D(j) /= dmin;
        }
      }
    }
  }
  // Starts at 2 because no rotation touches row 1, whose factor stays 1.
  for (int j = 2; j <= n; ++j) E(j) = std::sqrt(D(j));
  if (matz)
    for (int j = 2; j <= n; ++j) {
      const double f = E(j);
      for (int i = 1; i <= n; ++i) Z(i, j) *= f;
    }
  double u = 1.0;
  for (int j = 2; j <= n; ++j) {
    A(j, m1) = u * E(j) * A(j, m1);
    // E(j) is about to be replaced by the subdiagonal element, so the root needed for the next row
    // is kept in u.
    u = E(j);
    E2(j) = A(j, m1) * A(j, m1);
    A(j, mb) = D(j) * A(j, mb);
    D(j) = A(j, mb);
    E(j) = A(j, m1);
  }
  D(1) = A(1, mb);
  E(1) = 0.0;
  E2(1) = 0.0;
}

// Finds a vector for each w by inverse iteration on the band. The sign of e21 tells a symmetric
// band from a full one with 2 * mb - 1 columns. Its size sets order: 0 gives 1 for ascending w, 2
// gives -1 for descending w, and 1 gives 0, which solves (A - w I) x = z instead, with the
// right-hand sides taken from z. On failure ierr is minus the index of the last vector concerned.
void BANDV(int n, int mbw, const double* a, double e21, int m, const double* w, double* z, int& ierr) {
  ierr = 0;
  if (m <= 0 || n <= 0) return;
  const bool nonsym = e21 < 0.0;
  const int mb = nonsym ? (mbw + 1) / 2 : mbw;
  const int m1 = mb - 1;
  const double order = 1.0 - std::fabs(e21);
  // Norm of the band: the largest sum over one stored diagonal.
  double norm = 0.0;
  for (int j = 1; j <= mb; ++j) {
    double s = 0.0;
    for (int i = std::max(1, mb + 1 - j); i <= n; ++i) s += std::fabs(A(i, j));
    if (nonsym) {
      const int jj = 2 * mb - j;  // mirror superdiagonal (the diagonal itself for j = mb)
      const int ilast = n - (mb - j);
      for (int i = 1; i <= ilast; ++i) s += std::fabs(A(i, jj));
      s *= 0.5;
    }
    norm = std::max(norm, s);
  }
  // A zero matrix would make the tolerances zero, and with them the replacement for a zero pivot.
  if (norm == 0.0) norm = 1.0;
  // Eigenvalues closer than this count as one group whose vectors are made orthogonal. For linear
  // systems it is 0, so no group forms and w is not altered.
  const double eps2 = 1.0e-3 * norm * std::fabs(order);
  const double eps3 = EPSILON * std::fabs(norm);
  const double uk = std::sqrt(static_cast<double>(n));
  const double eps4 = uk * eps3;
  // Working rows: row r holds the columns r - m1 .. r + 2 m1.
  const int width = 3 * m1 + 1;
  std::vector<double> rv(static_cast<std::size_t>(n) * width), rv6v(n);
  auto RV = [&](int r, int c) -> double& {
    return rv[static_cast<std::size_t>(r - 1) * width + (c - r + m1)];
  };
  double* rv6 = rv6v.data() - 1;
  int group = 0;
  double x0 = 0.0;
  for (int r = 1; r <= m; ++r) {
    double x1 = w[r - 1];
    if (r == 1) {
      group = 0;
    } else if (std::fabs(x1 - x0) >= eps2) {
      group = 0;
    } else {
      ++group;
      // Equal values would give the same factorisation and the same vector, so they are moved
      // apart. As x0 keeps the shifted value, 5, 5, 5 in ascending order is used as 5, 5 + eps3, 5
      // + 2 eps3.
      if (order * (x1 - x0) <= 0.0) x1 = x0 + order * eps3;
    }
    std::fill(rv.begin(), rv.end(), 0.0);
    for (int i = 1; i <= n; ++i) {
      for (int c = std::max(1, i - m1); c <= std::min(n, i + m1); ++c) {
        // A symmetric band stores only the lower triangle, so an element right of the diagonal is
        // read from row c.
        double v;
        if (c < i)
          v = A(i, mb + c - i);
        else if (c > i)
          v = nonsym ? A(i, mb + c - i) : A(c, mb + i - c);
        else
          v = A(i, mb) - x1;
        RV(i, c) = v;
      }
      rv6[i] = (order == 0.0) ? Z(i, r) : eps4;
    }
    if (m1 > 0) {
      for (int i = 1; i <= n - 1; ++i) {
        const int kmax = std::min(i + m1, n);
        int k = i;
        double big = std::fabs(RV(i, i));
        for (int kk = i + 1; kk <= kmax; ++kk)
          if (std::fabs(RV(kk, i)) >= big) {
            big = std::fabs(RV(kk, i));
            k = kk;
          }
        const int cmax = std::min(n, i + 2 * m1);
        if (k != i) {
          for (int c = i; c <= cmax; ++c) std::swap(RV(i, c), RV(k, c));
          // Only a real right-hand side follows the row operations. The start vector of inverse
          // iteration is arbitrary, so it goes directly to back substitution.
          if (order == 0.0) std::swap(rv6[i], rv6[k]);
        }
        const double u = RV(i, i);
        // The pivot is the largest entry in reach, so the column below is zero as well and needs
        // no elimination.
        if (u == 0.0) continue;
        for (int kk = i + 1; kk <= kmax; ++kk) {
          const double v = RV(kk, i) / u;
          for (int c = i; c <= cmax; ++c) RV(kk, c) -= v * RV(i, c);
          if (order == 0.0) rv6[kk] -= v * rv6[i];
        }
      }
    }
    int its = 1;
    for (;;) {
      for (int i = n; i >= 1; --i) {
        double v = rv6[i];
        for (int c = i + 1; c <= std::min(n, i + 2 * m1); ++c) v -= RV(i, c) * rv6[c];
        double p = RV(i, i);
        // A tiny pivot is replaced by eps3 so that the division stays bounded. For inverse
        // iteration this is normal, as the matrix is nearly singular by design; for a linear
        // system it is reported, yet a solution is still stored.
        if (std::fabs(p) < eps3) {
          if (order == 0.0) ierr = -r;
          p = (p < 0.0) ? -eps3 : eps3;
        }
        rv6[i] = v / p;
      }
      if (order == 0.0) {
        for (int i = 1; i <= n; ++i) Z(i, r) = rv6[i];
        break;
      }
      for (int j = r - group; j <= r - 1; ++j) {
        double xu = 0.0;
        for (int i = 1; i <= n; ++i) xu += rv6[i] * Z(i, j);
        for (int i = 1; i <= n; ++i) rv6[i] -= xu * Z(i, j);
      }
      double norm1 = 0.0;
      for (int i = 1; i <= n; ++i) norm1 += std::fabs(rv6[i]);
      // The start vector is tiny, so growth to this size shows that the solution lies along an
      // eigenvector. Smaller results are tried again from another start.
      if (norm1 >= 0.1) {
        double u = 0.0;
        for (int i = 1; i <= n; ++i) u = PYTHAG(u, rv6[i]);
        for (int i = 1; i <= n; ++i) Z(i, r) = rv6[i] / u;
        break;
      }
      if (its < n && !std::isnan(norm1)) {
        ++its;
        rv6[1] = eps4;
        for (int i = 2; i <= n; ++i) rv6[i] = eps4 / (uk + 1.0);
        // Each retry lowers a different entry, giving up to n distinct starts. With n = 4, uk is 2
        // and the second try starts from eps4 times (1, -5/3, 1/3, 1/3).
        rv6[its] -= eps4 * uk;
        continue;
      }
      ierr = -r;
      // A zero column adds nothing when later vectors of the group are orthogonalised against it,
      // so the loop can go on with the next eigenvalue.
      for (int i = 1; i <= n; ++i) Z(i, r) = 0.0;
      break;
    }
    x0 = x1;
  }
}

// Finds one eigenvalue of a symmetric band by shifted QR steps. The band always holds the matrix
// minus the shifts added to t, so a, t and r must be passed on together when the caller goes on
// with n - 1. nm is the fixed leading dimension, which lets n shrink without moving the data.
void BQR(int nm, int n, int mb, double* a, double& t, double& r, int& ierr) {
#define AB(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * nm + ((i) - 1)]
  ierr = 0;
  if (n <= 0 || mb <= 0) return;
  // A band wider than the matrix is cut to n columns, and mz skips the unused ones: n = 2 and mb =
  // 4 give m1 = 2 and mz = 2.
  const int m1 = std::min(mb, n);
  const int m = m1 - 1, m2 = m + m, m21 = m2 + 1, m3 = m21 + m, mn = m + n, mz = mb - m1;
  std::vector<double> bv(static_cast<std::size_t>(m3)), hv(static_cast<std::size_t>(m21)),
      uv(static_cast<std::size_t>(m1) * m21);
  auto B = [&](int k) -> double& { return bv[k - 1]; };
  auto Hh = [&](int j) -> double& { return hv[j - 1]; };
  auto U = [&](int k, int j) -> double& { return uv[static_cast<std::size_t>(j - 1) * m1 + (k - 1)]; };
  auto apply = [&](int j) {
    if (Hh(j) == 0.0) return;
    double f = 0.0;
    for (int k = 1; k <= m1; ++k) f += U(k, j) * B(j + k - 1);
    f /= Hh(j);
    for (int k = 1; k <= m1; ++k) B(j + k - 1) -= U(k, j) * f;
  };
  int its = 0;
  double g = 0.0;
  for (;;) {
    g = AB(n, mb);
    if (m == 0) break;
    double f = 0.0;
    for (int k = 1; k <= m; ++k) f += std::fabs(AB(n, k + mz));
    if (its == 0 && f > r) r = f;
    // Converged once the rest of the last row is too small to change r in double precision.
    if (r + f <= r) break;
    if (its == 30 || std::isnan(f)) {
      ierr = n;
      return;
    }
    ++its;
    // The first four steps go without a shift while the last row is still large. After that the
    // shift is the eigenvalue of the trailing 2 by 2 block nearer to its last element: for 4, 2,
    // 2, 1, q is 0.75, s is 1.25 and g becomes 1 - 2 / 2 = 0.
    if (!(f > 0.25 * r && its < 5)) {
      f = AB(n, mb - 1);
      if (f != 0.0) {
        const double q = (AB(n - 1, mb) - g) / (2.0 * f);
        const double s = PYTHAG(q, 1.0);
        g = g - f / (q + sign_of(s, q));
      }
      t += g;
      for (int i = 1; i <= n; ++i) AB(i, mb) -= g;
    }
    std::fill(hv.begin(), hv.end(), 0.0);
    // Both halves of the QR step run in one sweep: column ii is reduced while row i, m rows
    // behind, is multiplied by the stored reflections. The sweep runs m steps past n to finish the
    // delayed rows.
    for (int ii = 1; ii <= mn; ++ii) {
      const int i = ii - m;
      const int ni = n - ii;
      if (ni >= 0) {
        std::fill(bv.begin(), bv.end(), 0.0);
        const int l0 = std::max(1, 2 - i);
        for (int k = l0; k <= m1; ++k) B(k + m) = AB(ii, k + mz);
        for (int k = 1; k <= std::min(m, ni); ++k) B(k + m21) = AB(ii + k, mb - k);
        for (int j = 1; j <= m2; ++j) apply(j);
        const double f0 = B(m21);
        Hh(m21) = 0.0;
        double scale = 0.0;
        for (int k = m21; k <= m3; ++k) scale += std::fabs(B(k));
        if (scale != 0.0) {
          double s = 0.0;
          for (int k = m21; k <= m3; ++k) {
            const double q = B(k) / scale;
            s += q * q;
          }
          s = scale * scale * s;
          // The sign opposite to f0 avoids cancellation in f0 - gg. For a column 3, 4, s is 25, gg
          // is -5, the leading entry of U is 8 and Hh is 40.
          const double gg = (f0 >= 0.0) ? -std::sqrt(s) : std::sqrt(s);
          B(m21) = gg;
          Hh(m21) = s - f0 * gg;
          U(1, m21) = f0 - gg;
          for (int k = 2; k <= m1; ++k) U(k, m21) = B(k + m2);
        }
        for (int k = l0; k <= m1; ++k) AB(ii, k + mz) = B(k + m);
      }
      int l = std::max(1, m1 + 1 - i);
      if (i >= 1) {
        for (int k = 1; k <= m21; ++k) B(k) = 0.0;
        const int kk = std::min(m1, ni + m1) - 1;
        for (int k = 0; k <= kk; ++k) B(k + m1) = AB(i + k, mb - k);
        for (int j = 1; j <= m1; ++j) apply(j);
        for (int k = l; k <= m1; ++k) AB(i, k + mz) = B(k);
      }
      if (l > 1) --l;
      // Slides the stored reflections down one place so that slot m21 is free for the next;
      // ascending j reads each one before it is overwritten.
      for (int j = l; j <= m2; ++j) {
        Hh(j) = Hh(j + 1);
        for (int k = 1; k <= m1; ++k) U(k, j) = U(k, j + 1);
      }
    }
  }
  // t now is the eigenvalue. The diagonal is shifted by the same g and the last row cleared, so
  // the leading n - 1 rows can be used for the next call.
  t += g;
  for (int i = 1; i <= n; ++i) AB(i, mb) -= g;
  for (int k = 1; k <= m1; ++k) AB(n, k + mz) = 0.0;
  ierr = 0;
#undef AB
}

// ------------------------------------------------------- tridiagonal forms

void FIGI(int n, const double* t, double* d, double* e, double* e2, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  D(1) = T(1, 2);
  E(1) = 0.0;
  E2(1) = 0.0;
  for (int i = 2; i <= n; ++i) {
    const double p = T(i, 1) * T(i - 1, 3);
    E2(i) = p;
    if (p < 0.0) {
      ierr = n + i;
      return;
    }
    if (p == 0.0) {
      if (T(i, 1) != 0.0 || T(i - 1, 3) != 0.0) {
        ierr = -(3 * n + i);
        return;
      }
      E(i) = 0.0;
    } else {
      E(i) = std::sqrt(p);
    }
    D(i) = T(i, 2);
  }
}

// Works like FIGI but also puts the diagonal scaling in z, so a solver that accumulates into z
// returns vectors of the original matrix.
void FIGI2(int n, const double* t, double* d, double* e, double* z, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  detail::set_identity(n, z);
  E(1) = 0.0;
  D(1) = T(1, 2);
  for (int i = 2; i <= n; ++i) {
    const double p = T(i, 1) * T(i - 1, 3);
    if (p < 0.0) {
      ierr = n + i;
      return;
    }
    if (p == 0.0) {
      if (T(i, 1) != 0.0 || T(i - 1, 3) != 0.0) {
        ierr = 2 * n + i;
        return;
      }
      E(i) = 0.0;
      Z(i, i) = 1.0;
    } else {
      E(i) = std::sqrt(p);
      // The pair 2 and 8 gives a factor of 4 / 8 = 0.5. The divisor cannot be zero, since the
      // product is positive.
      Z(i, i) = Z(i - 1, i - 1) * E(i) / T(i - 1, 3);
    }
    D(i) = T(i, 2);
  }
}

// Rebuilds the scaling of FIGI2 from t and e, overwriting e with it, so e must still hold FIGI's
// values. On an error z is unchanged, because it is scaled only after the whole loop succeeds.
void BAKVEC(int n, const double* t, double* e, int m, double* z, int& ierr) {
  ierr = 0;
  if (m == 0 || n < 1) return;
  E(1) = 1.0;
  if (n == 1) return;
  for (int i = 2; i <= n; ++i) {
    if (E(i) != 0.0) {
      E(i) = E(i - 1) * E(i) / T(i - 1, 3);
    } else if (T(i, 1) == 0.0 && T(i - 1, 3) == 0.0) {
      E(i) = 1.0;
    } else {
      ierr = 2 * n + i;
      return;
    }
  }
  for (int j = 1; j <= m; ++j)
    for (int i = 2; i <= n; ++i) Z(i, j) *= E(i);
}

// ------------------------------------------------------------------ drivers

void RSB(int n, int mb, double* a, double* w, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (mb <= 0) {
    ierr = 12 * n;
    detail::report(" RSB - Fatal error!: MB <= 0");
    return;
  }
  if (n < mb) {
    ierr = 12 * n;
    detail::report(" RSB - Fatal error!: N < MB");
    return;
  }
  std::vector<double> fv1(n), fv2(n);
  BANDR(n, mb, a, w, fv1.data(), fv2.data(), matz, z);
  if (!matz) {
    TQLRAT(n, w, fv2.data(), ierr);
    if (ierr != 0) detail::report(" RSB - Fatal error!: Error return from TQLRAT");
    return;
  }
  TQL2(n, w, fv1.data(), z, ierr);
  if (ierr != 0) detail::report(" RSB - Fatal error!: Error return from TQL2");
}

void RST(int n, double* w, double* e, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  if (!matz) {
    IMTQL1(n, w, e, ierr);
    if (ierr != 0) detail::report(" RST - Fatal error!: Error return from IMTQL1");
    return;
  }
  // The input is already tridiagonal, so the accumulation starts from the identity.
  detail::set_identity(n, z);
  IMTQL2(n, w, e, z, ierr);
  if (ierr != 0) detail::report(" RST - Fatal error!: Error return from IMTQL2");
}

void RT(int n, const double* a, double* w, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  std::vector<double> fv1(n);
  if (!matz) {
    std::vector<double> e2(n);
    FIGI(n, a, w, fv1.data(), e2.data(), ierr);
    // Every nonzero code stops here, including the negative one for a half-zero pair, because w is
    // then only partly filled.
    if (ierr != 0) {
      detail::report(" RT - Fatal error!: Error return from FIGI");
      return;
    }
    IMTQL1(n, w, fv1.data(), ierr);
    if (ierr != 0) detail::report(" RT - Fatal error!: Error return from IMTQL1");
    return;
  }
  FIGI2(n, a, w, fv1.data(), z, ierr);
  if (ierr != 0) {
    detail::report(" RT - Fatal error!: Error return from FIGI2");
    return;
  }
  IMTQL2(n, w, fv1.data(), z, ierr);
  if (ierr != 0) detail::report(" RT - Fatal error!: Error return from IMTQL2");
}

#undef A
#undef Z
#undef T
#undef D
#undef E
#undef E2

}  // namespace BRTL_EISPACK
