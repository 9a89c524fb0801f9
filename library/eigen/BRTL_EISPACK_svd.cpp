/*
 * Reduces a matrix to upper bidiagonal form by Householder reflections, then drives the
 * superdiagonal to negligible size with implicitly shifted QR steps. In both routines w holds the
 * diagonal, rv1 the superdiagonal, and x carries the largest column sum of the bidiagonal into the
 * convergence test. SVD works in u, building V from its rows and then U from its columns; V comes
 * first because accumulating U clears those rows. MINFIT works in a, applies the left
 * transformations to b as they arise, and replaces a by V.
 */
#include "BRTL_EISPACK_svd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_EISPACK_symmetric.h"

namespace BRTL_EISPACK {

namespace {

// A zero b of either sign counts as positive, so a nonzero a never yields zero.
inline double sign_of(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Rotation of two columns: (y, z) -> (y c + z s, -y s + z c).
inline void rot(int len, double* __restrict p, double* __restrict q, double c, double s) {
  for (int j = 0; j < len; ++j) {
    const double y = p[j], z = q[j];
    p[j] = y * c + z * s;
    q[j] = -y * s + z * c;
  }
}

}  // namespace

// u must provide m x n elements even when matu is false, since the reduction runs in it and V is
// read from its rows; v is touched only with matv.
void SVD(int m, int n, const double* a, double* w, bool matu, double* u, bool matv, double* v,
         int& ierr) {
  ierr = 0;
  if (n <= 0) return;
#define U(i, j) u[static_cast<std::ptrdiff_t>((j) - 1) * m + ((i) - 1)]
#define V(i, j) v[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
  if (u != a) std::copy(a, a + static_cast<std::ptrdiff_t>(m) * n, u);
  std::vector<double> rv(static_cast<std::size_t>(n)), tmp(static_cast<std::size_t>(std::max(m, n)));
  double* rv1 = rv.data() - 1;
  double* t = tmp.data();
  double g = 0.0, scale = 0.0, x = 0.0, s = 0.0, f = 0.0, h = 0.0;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // scale * g still comes from the row reflection of the previous pass, so rv1(i) couples
    // columns i - 1 and i. The first pass stores 0 in rv1(1).
    rv1[i] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m) {
      double* ui = &U(1, i);
      for (int k = i; k <= m; ++k) scale += std::fabs(ui[k - 1]);
      if (scale != 0.0) {
        for (int k = i; k <= m; ++k) {
          ui[k - 1] /= scale;
          s += ui[k - 1] * ui[k - 1];
        }
        f = ui[i - 1];
        // The sign opposite to f makes f - g a sum of magnitudes, free of cancellation. Column (3,
        // 4): scale = 7, s = 25/49, g = -5/7, h = -40/49, the pivot becomes 8/7, and w(i) = 7 *
        // (-5/7) = -5.
        g = -sign_of(std::sqrt(s), f);
        h = f * g - s;
        ui[i - 1] = f - g;
        if (i != n) {
          const int len = m - i + 1;
          const bool par = detail::worth_parallel(static_cast<long>(len) * (n - i));
#pragma omp parallel for schedule(static) if (par)
          for (int j = l; j <= n; ++j) {
            double* uj = &U(i, j);
            const double* uc = &U(i, i);
            const double sj = detail::dot(len, uc, uj);
            for (int k = 0; k < len; ++k) uj[k] += sj * uc[k] / h;
          }
        }
        for (int k = i; k <= m; ++k) ui[k - 1] *= scale;
      }
    }
    w[i - 1] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(U(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          U(i, k) /= scale;
          s += U(i, k) * U(i, k);
        }
        f = U(i, l);
        g = -sign_of(std::sqrt(s), f);
        h = f * g - s;
        U(i, l) = f - g;
        // rv1(l..n) is free as scratch: the next pass overwrites rv1(l) with its final value, and
        // the later entries follow in the same way.
        for (int k = l; k <= n; ++k) rv1[k] = U(i, k) / h;
        if (i != m) {
          // t(j) = sum over k of u(j, k) u(i, k), then u(j, k) += t(j) rv1(k);
          // both run down the columns, each t(j) summed in ascending k.
          for (int j = l; j <= m; ++j) t[j - 1] = 0.0;
          for (int k = l; k <= n; ++k) {
            const double uik = U(i, k);
            const double* uk = &U(1, k);
            for (int j = l; j <= m; ++j) t[j - 1] += uk[j - 1] * uik;
          }
          for (int k = l; k <= n; ++k) {
            const double r = rv1[k];
            double* uk = &U(1, k);
            for (int j = l; j <= m; ++j) uk[j - 1] += t[j - 1] * r;
          }
        }
        for (int k = l; k <= n; ++k) U(i, k) *= scale;
      }
    }
    x = std::max(x, std::fabs(w[i - 1]) + std::fabs(rv1[i]));
  }
  if (!std::isfinite(x)) {
    // NaN or infinite input: no negligibility test can succeed.
    ierr = n;
    return;
  }
  if (matv) {
    // Runs backwards so that each reflection meets only the trailing block l..n already built. g
    // and l come from the previous pass as rv1(i + 1) and i + 1; at i = n neither is used.
    for (int i = n; i >= 1; --i) {
      if (i != n) {
        if (g != 0.0) {
          const double uil = U(i, l);
          // U(i, l) * g is the h of the row reflection in unscaled terms; dividing in two steps
          // avoids a product that could underflow.
          for (int j = l; j <= n; ++j) V(j, i) = (U(i, j) / uil) / g;
          for (int k = l; k <= n; ++k) t[k - 1] = U(i, k);
          const double* vi = &V(1, i);
          for (int j = l; j <= n; ++j) {
            double* vj = &V(1, j);
            const double sj = detail::dot(n - l + 1, t + (l - 1), vj + (l - 1));
            for (int k = l; k <= n; ++k) vj[k - 1] += sj * vi[k - 1];
          }
        }
        for (int j = l; j <= n; ++j) {
          V(i, j) = 0.0;
          V(j, i) = 0.0;
        }
      }
      V(i, i) = 1.0;
      g = rv1[i];
      l = i;
    }
  }
  if (matu) {
    const int mn = std::min(m, n);
    for (int i = mn; i >= 1; --i) {
      l = i + 1;
      g = w[i - 1];
      if (i != n)
        for (int j = l; j <= n; ++j) U(i, j) = 0.0;
      double* ui = &U(1, i);
      if (g != 0.0) {
        if (i != mn) {
          for (int j = l; j <= n; ++j) {
            double* uj = &U(1, j);
            const double sj = detail::dot(m - l + 1, ui + (l - 1), uj + (l - 1));
            const double fj = (sj / ui[i - 1]) / g;
            for (int k = i; k <= m; ++k) uj[k - 1] += fj * ui[k - 1];
          }
        }
        for (int j = i; j <= m; ++j) ui[j - 1] /= g;
      } else {
        for (int j = i; j <= m; ++j) ui[j - 1] = 0.0;
      }
      // Column i is the reflection applied to unit vector i, that is v / g plus the unit vector.
      // For column (3, 4), v = (8, 4) and g = -5 give (-0.6, -0.8), and w = -5 times that restores
      // (3, 4).
      ui[i - 1] += 1.0;
    }
  }
  const double tst1 = x;
  for (int k = n; k >= 1; --k) {
    const int k1 = k - 1;
    int its = 0;
    for (;;) {
      // Splitting test; rv1(1) = 0 ends it at l = 1 at the latest, and the
      // scan never goes below l = 1.
      bool cancel = false;
      for (l = k; l >= 1; --l) {
        // Negligible means lost when added to tst1: with tst1 = 1, 1e-17 passes and 1e-15 does
        // not. A hit here separates the block l..k from the rest.
        if (tst1 + std::fabs(rv1[l]) == tst1) break;
        if (l == 1) break;
        if (tst1 + std::fabs(w[l - 2]) == tst1) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        // w(l - 1) is negligible, so rotating row l - 1 with rows l..k removes rv1(l). With c = 0
        // and s = 1 the first pass moves rv1(l) into f and zeroes it; the loop ends once f is
        // negligible.
        const int l1 = l - 1;
        double c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (tst1 + std::fabs(f) == tst1) break;
          g = w[i - 1];
          h = PYTHAG(f, g);
          w[i - 1] = h;
          c = g / h;
          s = -f / h;
          if (matu) rot(m, &U(1, l1), &U(1, i), c, s);
        }
      }
      double z = w[k - 1];
      if (l == k) {
        // Published sign correction: only a negative value is flipped, so
        // a zero singular value keeps its sign and its column of V.
        if (z < 0.0) {
          w[k - 1] = -z;
          if (matv)
            for (int j = 1; j <= n; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      // Checked after the convergence test, so each value gets 30 full steps. On this return w(k +
      // 1)..w(n) are finished, the others not necessarily.
      if (its == 30) {
        ierr = k;
        return;
      }
      ++its;
      // The shift comes from the trailing 2 x 2 part of the block, formed with quotients rather
      // than squares to keep intermediate values in range; sign_of picks the sum without
      // cancellation.
      x = w[l - 1];
      double y = w[k1 - 1];
      g = rv1[k1];
      h = rv1[k];
      f = 0.5 * (((g + z) / h) * ((g - z) / y) + y / h - h / y);
      g = PYTHAG(f, 1.0);
      f = x - (z / x) * z + (h / x) * (y / (f + sign_of(g, f)) - h);
      double c = 1.0;
      s = 1.0;
      // Each pass rotates columns i1 and i (collected in V), then rows i1 and i (collected in U),
      // pushing the unwanted element h along until it leaves the block at k.
      for (int i1 = l; i1 <= k1; ++i1) {
        const int i = i1 + 1;
        g = rv1[i];
        y = w[i - 1];
        h = s * g;
        g = c * g;
        z = PYTHAG(f, h);
        rv1[i1] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        if (matv) rot(n, &V(1, i1), &V(1, i), c, s);
        z = PYTHAG(f, h);
        w[i1 - 1] = z;
        // With z = 0 any rotation will do, so c and s of the column rotation are kept instead of
        // dividing by zero.
        if (z != 0.0) {
          c = f / z;
          s = h / z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        if (matu) rot(m, &U(1, i1), &U(1, i), c, s);
      }
      // The first pass wrote its z into rv1(l), which lies outside the block; the zero restores
      // the split and, for l = 1, the rule rv1(1) = 0.
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k - 1] = x;
    }
  }
#undef U
#undef V
}

// Same reduction and iteration as SVD, but U is never formed. nm has to cover n rows as well as m,
// because a ends as the n x n V and b is used down to row n.
void MINFIT(int nm, int m, int n, double* a, double* w, int ip, double* b, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
#define A(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * nm + ((i) - 1)]
#define B(i, j) b[static_cast<std::ptrdiff_t>((j) - 1) * nm + ((i) - 1)]
  std::vector<double> rv(static_cast<std::size_t>(n)), tmp(static_cast<std::size_t>(std::max(m, n)));
  double* rv1 = rv.data() - 1;
  double* t = tmp.data();
  double g = 0.0, scale = 0.0, x = 0.0, s = 0.0, f = 0.0, h = 0.0;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m) {
      double* ai = &A(1, i);
      for (int k = i; k <= m; ++k) scale += std::fabs(ai[k - 1]);
      if (scale != 0.0) {
        for (int k = i; k <= m; ++k) {
          ai[k - 1] /= scale;
          s += ai[k - 1] * ai[k - 1];
        }
        f = ai[i - 1];
        g = -sign_of(std::sqrt(s), f);
        h = f * g - s;
        ai[i - 1] = f - g;
        const int len = m - i + 1;
        if (i != n)
          for (int j = l; j <= n; ++j) {
            double* aj = &A(i, j);
            const double sj = detail::dot(len, ai + (i - 1), aj);
            const double fj = sj / h;
            for (int k = 0; k < len; ++k) aj[k] += fj * ai[i - 1 + k];
          }
        const bool par = detail::worth_parallel(static_cast<long>(len) * ip);
#pragma omp parallel for schedule(static) if (par)
        // The column reflector has to reach b now, since the accumulation of V overwrites a. Each
        // right-hand side is its own column, so threads share no written data.
        for (int j = 1; j <= ip; ++j) {
          double* bj = &B(i, j);
          const double sj = detail::dot(len, ai + (i - 1), bj);
          for (int k = 0; k < len; ++k) bj[k] += sj * ai[i - 1 + k] / h;
        }
        for (int k = i; k <= m; ++k) ai[k - 1] *= scale;
      }
    }
    w[i - 1] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(A(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          A(i, k) /= scale;
          s += A(i, k) * A(i, k);
        }
        f = A(i, l);
        g = -sign_of(std::sqrt(s), f);
        h = f * g - s;
        A(i, l) = f - g;
        for (int k = l; k <= n; ++k) rv1[k] = A(i, k) / h;
        if (i != m) {
          for (int j = l; j <= m; ++j) t[j - 1] = 0.0;
          for (int k = l; k <= n; ++k) {
            const double aik = A(i, k);
            const double* ak = &A(1, k);
            for (int j = l; j <= m; ++j) t[j - 1] += ak[j - 1] * aik;
          }
          for (int k = l; k <= n; ++k) {
            const double r = rv1[k];
            double* ak = &A(1, k);
            for (int j = l; j <= m; ++j) ak[j - 1] += t[j - 1] * r;
          }
        }
        for (int k = l; k <= n; ++k) A(i, k) *= scale;
      }
    }
    x = std::max(x, std::fabs(w[i - 1]) + std::fabs(rv1[i]));
  }
  const bool finite = std::isfinite(x);
  // Accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i != n) {
      if (g != 0.0) {
        const double ail = A(i, l);
        for (int j = l; j <= n; ++j) t[j - 1] = A(i, j);
        for (int j = l; j <= n; ++j) A(j, i) = (t[j - 1] / ail) / g;
        const double* ac = &A(1, i);
        for (int j = l; j <= n; ++j) {
          double* aj = &A(1, j);
          const double sj = detail::dot(n - l + 1, t + (l - 1), aj + (l - 1));
          for (int k = l; k <= n; ++k) aj[k - 1] += sj * ac[k - 1];
        }
      }
      for (int j = l; j <= n; ++j) {
        A(i, j) = 0.0;
        A(j, i) = 0.0;
      }
    }
    A(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }
  // For m < n the rotations below also combine rows m + 1..n of b. The reflections put nothing
  // there, so they must start at zero.
  if (m < n && ip > 0)
    for (int j = 1; j <= ip; ++j)
      for (int i = m + 1; i <= n; ++i) B(i, j) = 0.0;
  if (!finite) {
    // NaN or infinite input: no negligibility test can succeed.
    ierr = n;
    return;
  }
  const double tst1 = x;
  // Rotates two rows of b exactly as rot treats two columns of U in SVD, which keeps b in step
  // with U^T B.
  auto rot_b = [&](int r1, int r2, double c, double sn) {
    for (int j = 1; j <= ip; ++j) {
      const double uu = B(r1, j), vv = B(r2, j);
      B(r1, j) = uu * c + vv * sn;
      B(r2, j) = -uu * sn + vv * c;
    }
  };
  for (int k = n; k >= 1; --k) {
    const int k1 = k - 1;
    int its = 0;
    for (;;) {
      bool cancel = false;
      for (l = k; l >= 1; --l) {
        if (tst1 + std::fabs(rv1[l]) == tst1) break;
        if (l == 1) break;
        if (tst1 + std::fabs(w[l - 2]) == tst1) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        const int l1 = l - 1;
        double c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (tst1 + std::fabs(f) == tst1) break;
          g = w[i - 1];
          h = PYTHAG(f, g);
          w[i - 1] = h;
          c = g / h;
          s = -f / h;
          rot_b(l1, i, c, s);
        }
      }
      double z = w[k - 1];
      if (l == k) {
        if (z < 0.0) {
          // The sign goes into column k of V; row k of b stays as it is, so the product of the
          // factors is unchanged.
          w[k - 1] = -z;
          for (int j = 1; j <= n; ++j) A(j, k) = -A(j, k);
        }
        break;
      }
      if (its == 30) {
        ierr = k;
        return;
      }
      ++its;
      x = w[l - 1];
      double y = w[k1 - 1];
      g = rv1[k1];
      h = rv1[k];
      f = 0.5 * (((g + z) / h) * ((g - z) / y) + y / h - h / y);
      g = PYTHAG(f, 1.0);
      f = x - (z / x) * z + (h / x) * (y / (f + sign_of(g, f)) - h);
      double c = 1.0;
      s = 1.0;
      for (int i1 = l; i1 <= k1; ++i1) {
        const int i = i1 + 1;
        g = rv1[i];
        y = w[i - 1];
        h = s * g;
        g = c * g;
        z = PYTHAG(f, h);
        rv1[i1] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        rot(n, &A(1, i1), &A(1, i), c, s);
        z = PYTHAG(f, h);
        w[i1 - 1] = z;
        if (z != 0.0) {
          c = f / z;
          s = h / z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        rot_b(i1, i, c, s);
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k - 1] = x;
    }
  }
#undef A
#undef B
}

}  // namespace BRTL_EISPACK
