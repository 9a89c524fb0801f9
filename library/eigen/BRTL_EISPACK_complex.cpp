/*
 * Solves the eigenproblem of a general complex matrix held as two column-major real arrays, one
 * for the real and one for the imaginary parts. CG_QR and CG_LR show the two full paths: CBAL
 * balances the matrix and splits off isolated roots, CORTH or COMHES reduces rows low..igh to
 * Hessenberg form, a shifted QR or LR iteration finds the eigenvalues, and CBABK2 undoes the
 * balancing on the vectors. The reduction leaves its record below the subdiagonal and in ortr/orti
 * or int_; COMQR2 and COMLR2 read that record before they iterate, so it must reach them
 * unchanged. CORTB and COMBAK apply the same record to a separate set of Hessenberg eigenvectors,
 * such as those of CINVIT. low, igh and scale have to come from the same CBAL call throughout.
 */
#include "BRTL_EISPACK_complex.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace BRTL_EISPACK {

// One-based column-major access; each macro needs a variable n in scope as the leading dimension.
// The cast comes before the product because (j - 1) * n can exceed int: n = j = 50000 gives about
// 2.5e9.
#define AR(i, j) ar[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define AI(i, j) ai[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define HR(i, j) hr[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define HI(i, j) hi[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define ZR(i, j) zr[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define ZI(i, j) zi[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]

namespace {

// Exact test, not a tolerance: a tiny non-zero element still counts as non-zero.
inline bool czero(double re, double im) { return re == 0.0 && im == 0.0; }

inline bool use_threads(long work) { return omp_get_max_threads() > 1 && detail::worth_parallel(work); }

}  // namespace

// ---------------------------------------------------------------- balancing

void CBAL(int n, double* ar, double* ai, int& low, int& igh, double* scale) {
  // An empty matrix gets the empty range low = 1, igh = 0, so loops over low..igh do nothing.
  if (n < 1) {
    low = 1;
    igh = 0;
    return;
  }
  // k..l is the block still being balanced; it shrinks from below in the row search and from the
  // left in the column search.
  int k = 1, l = n;
  // Similarity interchange of indices j and m. The ranges leave out only zeros: columns up to l
  // are zero below row l, and rows from k on are zero left of column k.
  auto exchange = [&](int j, int m) {
    if (j == m) return;
    for (int i = 1; i <= l; ++i) {
      std::swap(AR(i, j), AR(i, m));
      std::swap(AI(i, j), AI(i, m));
    }
    for (int i = k; i <= n; ++i) {
      std::swap(AR(j, i), AR(m, i));
      std::swap(AI(j, i), AI(m, i));
    }
  };
  // Rows isolating an eigenvalue go to the bottom.
  for (bool found = true; found;) {
    found = false;
    for (int j = l; j >= 1; --j) {
      bool zero = true;
      for (int i = 1; i <= l && zero; ++i)
        if (i != j && !czero(AR(j, i), AI(j, i))) zero = false;
      // Row j has no off-diagonal element within columns 1..l, so its diagonal element is an
      // eigenvalue.
      if (!zero) continue;
      // For isolated positions scale holds the index swapped with, stored as a double; CBABK2
      // converts it back to an int. For low..igh it holds the scaling factor.
      scale[l - 1] = j;
      exchange(j, l);
      // Each index has been split off, so no block is left to scale and low = igh = 1 is returned.
      if (l == 1) {
        low = k;
        igh = l;
        return;
      }
      --l;
      found = true;
      // The interchange brought a different row to position j, so the scan starts again on the
      // smaller block.
      break;
    }
  }
  // Columns isolating an eigenvalue go to the left.
  for (bool found = true; found;) {
    found = false;
    for (int j = k; j <= l; ++j) {
      bool zero = true;
      for (int i = k; i <= l && zero; ++i)
        if (i != j && !czero(AR(i, j), AI(i, j))) zero = false;
      if (!zero) continue;
      scale[k - 1] = j;
      exchange(j, k);
      ++k;
      found = true;
      break;
    }
  }
  for (int i = k; i <= l; ++i) scale[i - 1] = 1.0;
  for (bool noconv = true; noconv;) {
    noconv = false;
    for (int i = k; i <= l; ++i) {
      // c and r are the column and row sums of |re| + |im| without the diagonal, which a diagonal
      // scaling does not change.
      double c = 0.0, r = 0.0;
      for (int j = k; j <= l; ++j) {
        if (j == i) continue;
        c += std::fabs(AR(j, i)) + std::fabs(AI(j, i));
        r += std::fabs(AR(i, j)) + std::fabs(AI(i, j));
      }
      // With one sum zero no factor could make the two equal, and the loops below would not end.
      if (c == 0.0 || r == 0.0) continue;
      // An infinite norm would keep the scaling loops below going for ever,
      // a NaN one cannot be balanced: such a row and column stay as they are.
      if (!std::isfinite(c) || !std::isfinite(r)) continue;
      const double s = c + r;
      double f = 1.0;
      double g = r * 0.0625;
      // Powers of 16 keep the scaling free of rounding error in binary arithmetic. A factor f
      // multiplies the column by f and divides the row by f; c is tracked as c * f * f, hence the
      // 256 = 16 * 16.
      while (c < g) {
        f *= 16.0;
        c *= 256.0;
      }
      g = r * 16.0;
      while (c >= g) {
        f *= 0.0625;
        c *= 0.00390625;
      }
      // (c + r) / f is the sum of both norms after scaling, and the step is taken only if it saves
      // more than 5 percent. With c = 1, r = 1000: f = 16 and c = 256, so the new sum is 1256 / 16
      // = 78.5 against 1001, and the step is taken.
      if ((c + r) / f < 0.95 * s) {
        g = 1.0 / f;
        scale[i - 1] *= f;
        // Scaling one index changes the norms of the others, so another pass over the block is
        // needed.
        noconv = true;
        for (int j = k; j <= n; ++j) {
          AR(i, j) *= g;
          AI(i, j) *= g;
        }
        for (int j = 1; j <= l; ++j) {
          AR(j, i) *= f;
          AI(j, i) *= f;
        }
      }
    }
  }
  low = k;
  igh = l;
}

void CBABK2(int n, int low, int igh, const double* scale, int m, double* zr, double* zi) {
  if (m <= 0 || n < 1) return;
  // Scaling is undone before the interchanges, the reverse of the order in CBAL. For igh = low
  // there is a single factor, which is 1 or an index, so nothing is to be scaled.
  if (igh != low)
    for (int i = low; i <= igh; ++i) {
      const double s = scale[i - 1];
      for (int j = 1; j <= m; ++j) {
        ZR(i, j) *= s;
        ZI(i, j) *= s;
      }
    }
  // The interchanges are undone last first: indices below low run low - 1 down to 1, those above
  // igh run upwards, because CBAL filled scale from 1 up and from n down. With low = 3, ii = 1, 2
  // gives i = 2, 1.
  for (int ii = 1; ii <= n; ++ii) {
    int i = ii;
    if (i >= low && i <= igh) continue;
    if (i < low) i = low - ii;
    const int k = static_cast<int>(scale[i - 1]);
    if (k == i || k < 1 || k > n) continue;
    for (int j = 1; j <= m; ++j) {
      std::swap(ZR(i, j), ZR(k, j));
      std::swap(ZI(i, j), ZI(k, j));
    }
  }
}

// ------------------------------------------------------ Hessenberg reduction

void CORTH(int n, int low, int igh, double* ar, double* ai, double* ortr, double* orti) {
  // With fewer than three active rows there is nothing below the subdiagonal. ortr and orti are
  // then left unset, and the routines that read them test the same condition.
  if (igh - 1 < low + 1) return;
  double* const OR = ortr - 1;
  double* const OI = orti - 1;
  // One-based row sums for the right reflection, shared by the threads; each block writes only its
  // own rows.
  std::vector<double> accr(igh + 1), acci(igh + 1);
  for (int m = low + 1; m <= igh - 1; ++m) {
    double h = 0.0, scale = 0.0;
    OR[m] = 0.0;
    OI[m] = 0.0;
    for (int i = m; i <= igh; ++i) scale += std::fabs(AR(i, m - 1)) + std::fabs(AI(i, m - 1));
    // The column is already zero from the subdiagonal down; the zero in OR[m], OI[m] stays as the
    // mark of a skipped step.
    if (scale == 0.0) continue;
    for (int i = m; i <= igh; ++i) {
      OR[i] = AR(i, m - 1) / scale;
      OI[i] = AI(i, m - 1) / scale;
      h += OR[i] * OR[i] + OI[i] * OI[i];
    }
    // Householder vector u with h = |u|^2 / 2. For a real column (3, 4): scale = 7, h = 25/49, g =
    // 5/7, f = 3/7, then h = 40/49, g = 5/3 and u = (8/7, 4/7). Growing the head in its own
    // direction avoids cancellation.
    double g = std::sqrt(h);
    const double f = PYTHAG(OR[m], OI[m]);
    // A zero head has no direction to keep, so the head becomes the norm itself; h is already
    // |u|^2 / 2, and the stored scale makes the subdiagonal come out as -scale * g below.
    if (f == 0.0) {
      OR[m] = g;
      AR(m, m - 1) = scale;
    } else {
      h += f * g;
      g /= f;
      OR[m] *= 1.0 + g;
      OI[m] *= 1.0 + g;
    }
    // Left reflection, column by column.
    const bool par1 = use_threads(static_cast<long>(n - m + 1) * (igh - m + 1));
#pragma omp parallel for schedule(static) if (par1)
    // Each column loses u (u^H a) / h. Columns are independent, so the loop can be split freely;
    // column m - 1 is left out because it still holds the lower part of u.
    for (int j = m; j <= n; ++j) {
      double* cr = &AR(1, j) - 1;
      double* ci = &AI(1, j) - 1;
      double fr = 0.0, fi = 0.0;
      for (int i = m; i <= igh; ++i) {
        fr += OR[i] * cr[i] + OI[i] * ci[i];
        fi += OR[i] * ci[i] - OI[i] * cr[i];
      }
      fr /= h;
      fi /= h;
      for (int i = m; i <= igh; ++i) {
        cr[i] = cr[i] - fr * OR[i] + fi * OI[i];
        ci[i] = ci[i] - fr * OI[i] - fi * OR[i];
      }
    }
    // Right reflection on rows 1..igh, in contiguous blocks of rows walked
    // down the columns.
    const bool par2 = use_threads(static_cast<long>(igh) * (igh - m + 1));
    const int nblk = par2 ? omp_get_max_threads() : 1;
#pragma omp parallel for schedule(static) if (par2)
    for (int b = 0; b < nblk; ++b) {
      // Block bounds tile 1..igh without gap or overlap: igh = 10 with 4 blocks gives 1-2, 3-5,
      // 6-7 and 8-10.
      const int i0 = 1 + static_cast<int>(static_cast<long>(igh) * b / nblk);
      const int i1 = static_cast<int>(static_cast<long>(igh) * (b + 1) / nblk);
      double* fr = accr.data();
      double* fi = acci.data();
      for (int i = i0; i <= i1; ++i) fr[i] = fi[i] = 0.0;
      for (int j = m; j <= igh; ++j) {
        const double ur = OR[j], ui = OI[j];
        const double* cr = &AR(1, j) - 1;
        const double* ci = &AI(1, j) - 1;
        for (int i = i0; i <= i1; ++i) {
          fr[i] += ur * cr[i] - ui * ci[i];
          fi[i] += ur * ci[i] + ui * cr[i];
        }
      }
      for (int i = i0; i <= i1; ++i) {
        fr[i] /= h;
        fi[i] /= h;
      }
      for (int j = m; j <= igh; ++j) {
        const double ur = OR[j], ui = OI[j];
        double* cr = &AR(1, j) - 1;
        double* ci = &AI(1, j) - 1;
        for (int i = i0; i <= i1; ++i) {
          cr[i] = cr[i] - fr[i] * ur - fi[i] * ui;
          ci[i] = ci[i] + fr[i] * ui - fi[i] * ur;
        }
      }
    }
    // Only the head of u goes to ortr/orti for good. The lower part is still in column m - 1 of
    // the matrix, unscaled, so the head is multiplied by scale to match it.
    OR[m] *= scale;
    OI[m] *= scale;
    // The new subdiagonal element; in the example above 3 * (-5/3) = -5, the column's norm with
    // the sign turned.
    AR(m, m - 1) *= -g;
    AI(m, m - 1) *= -g;
  }
}

namespace {

// Applies the reflection of CORTH step mp (vector in ortr/orti(mp..igh),
// divisor h) to columns j0..j1 of zr, zi.
void apply_corth_step(int n, int mp, int igh, const double* ortr, const double* orti, double h, int j0, int j1,
                      double* zr, double* zi) {
  const double* const OR = ortr - 1;
  const double* const OI = orti - 1;
  const bool par = use_threads(static_cast<long>(j1 - j0 + 1) * (igh - mp + 1));
#pragma omp parallel for schedule(static) if (par)
  for (int j = j0; j <= j1; ++j) {
    // The caller's h is negative, -|u|^2 / 2, as it is formed from the new subdiagonal element and
    // the head of u. That is why the correction is added here while CORTH subtracts it.
    double* cr = &ZR(1, j) - 1;
    double* ci = &ZI(1, j) - 1;
    double gr = 0.0, gi = 0.0;
    for (int i = mp; i <= igh; ++i) {
      gr += OR[i] * cr[i] + OI[i] * ci[i];
      gi += OR[i] * ci[i] - OI[i] * cr[i];
    }
    gr /= h;
    gi /= h;
    for (int i = mp; i <= igh; ++i) {
      cr[i] = cr[i] + gr * OR[i] - gi * OI[i];
      ci[i] = ci[i] + gr * OI[i] + gi * OR[i];
    }
  }
}

}  // namespace

void CORTB(int n, int low, int igh, const double* ar, const double* ai, double* ortr, double* orti, int m,
           double* zr, double* zi) {
  if (m <= 0 || igh - 1 < low + 1) return;
  // The reflections are applied last first. Step mp overwrites ortr/orti from mp + 1 on, which
  // destroys only heads already used; the heads of later steps in the loop stay intact.
  for (int mp = igh - 1; mp >= low + 1; --mp) {
    if (czero(AR(mp, mp - 1), AI(mp, mp - 1))) continue;
    // Continuing the example of CORTH: subdiagonal -5 and head 8 give h = -40, while u = (8, 4)
    // has |u|^2 = 80. The element and the head are opposite in direction, so the product is real.
    const double h = AR(mp, mp - 1) * ortr[mp - 1] + AI(mp, mp - 1) * orti[mp - 1];
    // Rebuilds the rest of u from below the subdiagonal. This changes the caller's ortr/orti, so
    // one record serves for one call only.
    for (int i = mp + 1; i <= igh; ++i) {
      ortr[i - 1] = AR(i, mp - 1);
      orti[i - 1] = AI(i, mp - 1);
    }
    apply_corth_step(n, mp, igh, ortr, orti, h, 1, m, zr, zi);
  }
}

void COMHES(int n, int low, int igh, double* ar, double* ai, int* int_) {
  if (igh - 1 < low + 1) return;
  // Elimination with pivoting: the multipliers replace the elements they clear in column m - 1,
  // and int_ records the row used as pivot.
  for (int m = low + 1; m <= igh - 1; ++m) {
    double xr = 0.0, xi = 0.0;
    int i = m;
    for (int j = m; j <= igh; ++j)
      if (std::fabs(AR(j, m - 1)) + std::fabs(AI(j, m - 1)) > std::fabs(xr) + std::fabs(xi)) {
        xr = AR(j, m - 1);
        xi = AI(j, m - 1);
        i = j;
      }
    int_[m - 1] = i;
    if (i != m) {
      // Rows are swapped from column m - 1 on, so earlier multipliers stay where they were stored;
      // COMBAK undoes the steps in an order that fits this.
      for (int j = m - 1; j <= n; ++j) {
        std::swap(AR(i, j), AR(m, j));
        std::swap(AI(i, j), AI(m, j));
      }
      for (int j = 1; j <= igh; ++j) {
        std::swap(AR(j, i), AR(j, m));
        std::swap(AI(j, i), AI(j, m));
      }
    }
    if (czero(xr, xi)) continue;
    // y = element / x with the divisor scaled once per step (as CDIV does).
    const double s = std::fabs(xr) + std::fabs(xi);
    const double xrs = xr / s, xis = xi / s;
    const double d = xrs * xrs + xis * xis;
    for (int ii = m + 1; ii <= igh; ++ii) {
      double yr = AR(ii, m - 1), yi = AI(ii, m - 1);
      if (czero(yr, yi)) continue;
      const double yrs = yr / s, yis = yi / s;
      yr = (yrs * xrs + yis * xis) / d;
      yi = (yis * xrs - yrs * xis) / d;
      AR(ii, m - 1) = yr;
      AI(ii, m - 1) = yi;
      for (int j = m; j <= n; ++j) {
        const double pr = AR(m, j), pi = AI(m, j);
        AR(ii, j) = AR(ii, j) - yr * pr + yi * pi;
        AI(ii, j) = AI(ii, j) - yr * pi - yi * pr;
      }
      // The inverse column operation completes the similarity: row ii lost y times row m, so
      // column m gains y times column ii.
      double* cmr = &AR(1, m) - 1;
      double* cmi = &AI(1, m) - 1;
      const double* cir = &AR(1, ii) - 1;
      const double* cii = &AI(1, ii) - 1;
      for (int j = 1; j <= igh; ++j) {
        cmr[j] = cmr[j] + yr * cir[j] - yi * cii[j];
        cmi[j] = cmi[j] + yr * cii[j] + yi * cir[j];
      }
    }
  }
}

void COMBAK(int n, int low, int igh, const double* ar, const double* ai, const int* int_, int m, double* zr,
            double* zi) {
  if (m <= 0 || igh - 1 < low + 1) return;
  // Undoes the steps of COMHES last first, within each step the elimination before the
  // interchange, the reverse of how they were made.
  for (int mp = igh - 1; mp >= low + 1; --mp) {
    for (int i = mp + 1; i <= igh; ++i) {
      const double xr = AR(i, mp - 1), xi = AI(i, mp - 1);
      if (czero(xr, xi)) continue;
      for (int j = 1; j <= m; ++j) {
        const double pr = ZR(mp, j), pi = ZI(mp, j);
        ZR(i, j) = ZR(i, j) + xr * pr - xi * pi;
        ZI(i, j) = ZI(i, j) + xr * pi + xi * pr;
      }
    }
    const int i = int_[mp - 1];
    // An index outside 1..n is taken as no interchange.
    if (i == mp || i < 1 || i > n) continue;
    for (int j = 1; j <= m; ++j) {
      std::swap(ZR(i, j), ZR(mp, j));
      std::swap(ZI(i, j), ZI(mp, j));
    }
  }
}

// ----------------------------------------------------- back-substitution

namespace {

// Eigenvectors of the upper triangular hr + i hi (eigenvalues wr + i wi) by
// back-substitution, then of the original matrix through the accumulated
// transformation zr + i zi.  Shared by COMQR2 and COMLR2; norm is the
// largest |hr| + |hi| of the upper triangle (non-zero, n >= 2).
void triangular_vectors(int n, int low, int igh, double* hr, double* hi, const double* wr, const double* wi,
                        double* zr, double* zi, double norm) {
  std::vector<double> accr(n + 1), acci(n + 1), tr(n + 1), ti(n + 1);
  // Descending en matters: setting column en destroys that part of the triangle, while the columns
  // to its left, still needed for the remaining vectors, are untouched. The eigenvalues are read
  // from wr, wi, as the diagonal is overwritten with 1.
  for (int en = n; en >= 2; --en) {
    const double xr = wr[en - 1], xi = wi[en - 1];
    HR(en, en) = 1.0;
    HI(en, en) = 0.0;
    double* cr = &HR(1, en) - 1;
    double* ci = &HI(1, en) - 1;
    // accr/acci(i) collect the sums over j > i of h(i, j) h(j, en), one
    // finished column j at a time.
    for (int i = 1; i < en; ++i) {
      accr[i] = HR(i, en);  // the term j = en, h(en, en) = 1
      acci[i] = HI(i, en);
    }
    for (int i = en - 1; i >= 1; --i) {
      const double zzr = accr[i], zzi = acci[i];
      double yr = xr - wr[i - 1], yi = xi - wi[i - 1];
      // Equal eigenvalues would give a zero divisor. It is replaced by a number just negligible
      // against norm: for norm = 1 the loop stops at about 1e-16, where 1 + yr rounds to 1.
      if (yr == 0.0 && yi == 0.0) {
        yr = norm;
        do yr *= 0.01;
        while (norm + yr > norm);
      }
      CDIV(zzr, zzi, yr, yi, cr[i], ci[i]);
      const double t = std::fabs(cr[i]) + std::fabs(ci[i]);
      // True once 1/t is lost against t, from roughly 1e8 on. The finished part of the vector and
      // the pending sums are then divided by the same t, so they stay consistent and growth cannot
      // build up to overflow.
      if (t != 0.0 && !(t + 1.0 / t > t)) {
        for (int j = i; j <= en; ++j) {
          cr[j] /= t;
          ci[j] /= t;
        }
        for (int j = 1; j < i; ++j) {
          accr[j] /= t;
          acci[j] /= t;
        }
      }
      // Column i of the triangle times the new component.
      const double vr = cr[i], vi = ci[i];
      const double* hcr = &HR(1, i) - 1;
      const double* hci = &HI(1, i) - 1;
      for (int j = 1; j < i; ++j) {
        accr[j] += hcr[j] * vr - hci[j] * vi;
        acci[j] += hcr[j] * vi + hci[j] * vr;
      }
    }
  }
  // Vectors of the isolated roots.  Their diagonal element is taken from the
  // triangle too (from row 2 on, where the back-substitution set it): it is 1
  // unless the overflow control scaled that column, and keeping the identity's
  // 1 there would then spoil the vector.
  for (int i = 1; i <= n; ++i) {
    if (i >= low && i <= igh) continue;
    if (i >= 2) {
      ZR(i, i) = HR(i, i);
      ZI(i, i) = HI(i, i);
    }
    for (int j = i + 1; j <= n; ++j) {
      ZR(i, j) = HR(i, j);
      ZI(i, j) = HI(i, j);
    }
  }
  // Multiplication by the transformation matrix, column by column.
  for (int j = n; j >= low + 1; --j) {
    const int mm = std::min(j, igh);
    for (int i = low; i <= igh; ++i) tr[i] = ti[i] = 0.0;
    for (int k = low; k <= mm; ++k) {
      const double hkr = HR(k, j), hki = HI(k, j);
      const double* zcr = &ZR(1, k) - 1;
      const double* zci = &ZI(1, k) - 1;
      for (int i = low; i <= igh; ++i) {
        tr[i] += zcr[i] * hkr - zci[i] * hki;
        ti[i] += zcr[i] * hki + zci[i] * hkr;
      }
    }
    for (int i = low; i <= igh; ++i) {
      ZR(i, j) = tr[i];
      ZI(i, j) = ti[i];
    }
  }
}

double upper_norm(int n, const double* hr, const double* hi) {
  double norm = 0.0;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= j; ++i) norm = std::max(norm, std::fabs(HR(i, j)) + std::fabs(HI(i, j)));
  return norm;
}

// ----------------------------------------------------------- QR iteration

template <bool Vec>
void comqr_impl(int n, int low, int igh, double* ortr, double* orti, double* hr, double* hi, double* wr,
                double* wi, double* zr, double* zi, int& ierr) {
  if (Vec) {
    ierr = 0;
    if (n < 1) return;
    detail::set_identity(n, zr);
    std::fill(zi, zi + static_cast<std::ptrdiff_t>(n) * n, 0.0);
    // The unitary matrix of CORTH from its record.
    if (igh - low >= 2)
      for (int i = igh - 1; i >= low + 1; --i) {
        // A zero in either place marks a reflection that CORTH skipped.
        if (czero(ortr[i - 1], orti[i - 1]) || czero(HR(i, i - 1), HI(i, i - 1))) continue;
        const double norm = HR(i, i - 1) * ortr[i - 1] + HI(i, i - 1) * orti[i - 1];
        for (int k = i + 1; k <= igh; ++k) {
          ortr[k - 1] = HR(k, i - 1);
          orti[k - 1] = HI(k, i - 1);
        }
        // Columns left of i are still unit vectors with zeros in rows i..igh, so the reflection
        // would not change them.
        apply_corth_step(n, i, igh, ortr, orti, norm, i, igh, zr, zi);
      }
  }
  const int jlast = Vec ? n : igh;  // last column of row operations
  // Make the subdiagonal real.
  for (int i = low + 1; i <= igh; ++i) {
    // Column i of a Hessenberg matrix reaches down to row i + 1, which also has to be rotated,
    // except at the last row.
    const int ll = std::min(i + 1, igh);
    if (HI(i, i - 1) == 0.0) continue;
    const double norm = PYTHAG(HR(i, i - 1), HI(i, i - 1));
    // Diagonal unitary similarity: with y = h / |h|, row i is multiplied by conj(y) and column i
    // by y. For h = 3 + 4i, norm is 5 and y = 0.6 + 0.8i. The iteration relies on a real
    // subdiagonal and reads only HR there.
    const double yr = HR(i, i - 1) / norm, yi = HI(i, i - 1) / norm;
    HR(i, i - 1) = norm;
    HI(i, i - 1) = 0.0;
    for (int j = i; j <= jlast; ++j) {
      const double t = HR(i, j);
      HR(i, j) = yr * t + yi * HI(i, j);
      HI(i, j) = yr * HI(i, j) - yi * t;
    }
    for (int j = Vec ? 1 : low; j <= ll; ++j) {
      const double t = HR(j, i);
      HR(j, i) = yr * t - yi * HI(j, i);
      HI(j, i) = yr * HI(j, i) + yi * t;
    }
    if (Vec)
      for (int j = low; j <= igh; ++j) {
        const double t = ZR(j, i);
        ZR(j, i) = yr * t - yi * ZI(j, i);
        ZI(j, i) = yr * ZI(j, i) + yi * t;
      }
  }
  for (int i = 1; i <= n; ++i)
    if (i < low || i > igh) {
      wr[i - 1] = HR(i, i);
      wi[i - 1] = HI(i, i);
    }
  int en = igh;
  // Sum of the shifts subtracted so far; it is added back when an eigenvalue is accepted.
  double tr = 0.0, ti = 0.0;
  // The budget of 30 n sweeps is shared by all eigenvalues, not granted to each.
  int itn = 30 * n;
  while (en >= low) {
    int its = 0;
    const int enm1 = en - 1;
    for (;;) {
      int l = en;
      // Finds the start l of the unreduced block ending at en. A subdiagonal element counts as
      // zero when adding it to its two diagonal neighbours changes nothing: 1e-17 beside a sum of
      // 2 is dropped.
      for (; l > low; --l) {
        const double tst1 =
            std::fabs(HR(l - 1, l - 1)) + std::fabs(HI(l - 1, l - 1)) + std::fabs(HR(l, l)) + std::fabs(HI(l, l));
        const double tst2 = tst1 + std::fabs(HR(l, l - 1));
        if (tst2 == tst1) break;
      }
      if (l == en) break;  // eigenvalue found
      if (itn == 0) {
        // Out of sweeps: the eigenvalues en + 1..igh are already final in wr, wi, the ones from
        // low to en are not.
        ierr = en;
        return;
      }
      double sr, si;
      if (its == 10 || its == 20) {
        // Exceptional shift; for en = 2 the second subdiagonal element does
        // not exist and only the first one is used.
        sr = std::fabs(HR(en, enm1)) + (en > 2 ? std::fabs(HR(enm1, en - 2)) : 0.0);
        si = 0.0;
      } else {
        sr = HR(en, en);
        si = HI(en, en);
        // The shift is the eigenvalue of the trailing 2 x 2 block closer to the corner element.
        // Corner 0, other diagonal 3 and off-diagonal product 4 give y = 1.5, root 2.5, and a
        // shift of 0 - 4 / (1.5 + 2.5) = -1, where the roots are -1 and 4.
        double xr = HR(enm1, en) * HR(en, enm1), xi = HI(enm1, en) * HR(en, enm1);
        if (!czero(xr, xi)) {
          const double yr = (HR(enm1, enm1) - sr) * 0.5, yi = (HI(enm1, enm1) - si) * 0.5;
          double zzr, zzi;
          CSROOT((yr * yr + xr) - yi * yi, 2.0 * yr * yi + xi, zzr, zzi);
          // Picks the sign of the root that adds to y, which makes the divisor large and the
          // correction small.
          if (yr * zzr + yi * zzi < 0.0) {
            zzr = -zzr;
            zzi = -zzi;
          }
          CDIV(xr, xi, yr + zzr, yi + zzi, xr, xi);
          sr -= xr;
          si -= xi;
        }
      }
      // The whole range from low is shifted, not just l..en, so that one running sum is right for
      // each eigenvalue still to be found.
      for (int i = low; i <= en; ++i) {
        HR(i, i) -= sr;
        HI(i, i) -= si;
      }
      tr += sr;
      ti += si;
      ++its;
      --itn;
      // Reduce to triangle (rows).
      const int jend = Vec ? n : en;
      for (int i = l + 1; i <= en; ++i) {
        const double s = HR(i, i - 1);
        HR(i, i - 1) = 0.0;
        const double norm = PYTHAG(PYTHAG(HR(i - 1, i - 1), HI(i - 1, i - 1)), s);
        const double xr = HR(i - 1, i - 1) / norm, xi = HI(i - 1, i - 1) / norm;
        // wr, wi serve as storage for the rotations: entries below en hold no final eigenvalue
        // yet. The real part c of the rotation goes to HI(i, i - 1), which is free because the
        // subdiagonal is real.
        wr[i - 2] = xr;
        wi[i - 2] = xi;
        HR(i - 1, i - 1) = norm;
        HI(i - 1, i - 1) = 0.0;
        const double c = s / norm;
        HI(i, i - 1) = c;
        for (int j = i; j <= jend; ++j) {
          const double yr = HR(i - 1, j), yi = HI(i - 1, j);
          const double zzr = HR(i, j), zzi = HI(i, j);
          HR(i - 1, j) = xr * yr + xi * yi + c * zzr;
          HI(i - 1, j) = xr * yi - xi * yr + c * zzi;
          HR(i, j) = xr * zzr - xi * zzi - c * yr;
          HI(i, j) = xr * zzi + xi * zzr - c * yi;
        }
      }
      // The last diagonal element is made real by a row phase, applied again to column en after
      // the rotations. Without it the next subdiagonal element would turn complex.
      si = HI(en, en);
      if (si != 0.0) {
        const double norm = PYTHAG(HR(en, en), si);
        sr = HR(en, en) / norm;
        si = si / norm;
        HR(en, en) = norm;
        HI(en, en) = 0.0;
        if (Vec)
          for (int j = en + 1; j <= n; ++j) {
            const double yr = HR(en, j), yi = HI(en, j);
            HR(en, j) = sr * yr + si * yi;
            HI(en, j) = sr * yi - si * yr;
          }
      }
      // Inverse operation (columns).
      const int ifirst = Vec ? 1 : l;
      for (int j = l + 1; j <= en; ++j) {
        const double xr = wr[j - 2], xi = wi[j - 2];
        const double c = HI(j, j - 1);
        double* pr = &HR(1, j - 1) - 1;
        double* pi = &HI(1, j - 1) - 1;
        double* qr = &HR(1, j) - 1;
        double* qi = &HI(1, j) - 1;
        for (int i = ifirst; i <= j; ++i) {
          // At i = j the imaginary slot holds the rotation's c, not matrix data, so it is read as
          // zero and not written.
          const double yr = pr[i], yi = (i == j) ? 0.0 : pi[i];
          const double zzr = qr[i], zzi = qi[i];
          if (i != j) pi[i] = xr * yi + xi * yr + c * zzi;
          pr[i] = xr * yr - xi * yi + c * zzr;
          qr[i] = xr * zzr + xi * zzi - c * yr;
          qi[i] = xr * zzi - xi * zzr - c * yi;
        }
        if (Vec) {
          double* ar_ = &ZR(1, j - 1) - 1;
          double* ai_ = &ZI(1, j - 1) - 1;
          double* br_ = &ZR(1, j) - 1;
          double* bi_ = &ZI(1, j) - 1;
          for (int i = low; i <= igh; ++i) {
            const double yr = ar_[i], yi = ai_[i], zzr = br_[i], zzi = bi_[i];
            ar_[i] = xr * yr - xi * yi + c * zzr;
            ai_[i] = xr * yi + xi * yr + c * zzi;
            br_[i] = xr * zzr + xi * zzi - c * yr;
            bi_[i] = xr * zzi - xi * zzr - c * yi;
          }
        }
      }
      if (si != 0.0) {
        for (int i = ifirst; i <= en; ++i) {
          const double yr = HR(i, en), yi = HI(i, en);
          HR(i, en) = sr * yr - si * yi;
          HI(i, en) = sr * yi + si * yr;
        }
        if (Vec)
          for (int i = low; i <= igh; ++i) {
            const double yr = ZR(i, en), yi = ZI(i, en);
            ZR(i, en) = sr * yr - si * yi;
            ZI(i, en) = sr * yi + si * yr;
          }
      }
    }
    // Eigenvalue en found.
    if (Vec) {
      // The diagonal itself is corrected here as well, since the norm of the finished triangle is
      // taken from it.
      HR(en, en) += tr;
      HI(en, en) += ti;
      wr[en - 1] = HR(en, en);
      wi[en - 1] = HI(en, en);
    } else {
      wr[en - 1] = HR(en, en) + tr;
      wi[en - 1] = HI(en, en) + ti;
    }
    en = enm1;
  }
  ierr = 0;
  if (!Vec) return;
  const double norm = upper_norm(n, hr, hi);
  // A zero triangle needs no back-substitution: each vector is an eigenvector, and the accumulated
  // transformation already stands in zr, zi.
  if (n == 1 || norm == 0.0) return;
  triangular_vectors(n, low, igh, hr, hi, wr, wi, zr, zi, norm);
}

// ----------------------------------------------------------- LR iteration

template <bool Vec>
void comlr_impl(int n, int low, int igh, const int* int_, double* hr, double* hi, double* wr, double* wi,
                double* zr, double* zi, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  auto habs = [&](int i, int j) { return std::fabs(HR(i, j)) + std::fabs(HI(i, j)); };
  if (Vec) {
    detail::set_identity(n, zr);
    std::fill(zi, zi + static_cast<std::ptrdiff_t>(n) * n, 0.0);
    // The transformation matrix of COMHES from its record.
    if (igh - low - 1 > 0)
      for (int i = igh - 1; i >= low + 1; --i) {
        // Multipliers of step i, stored in column i - 1 of the matrix, become column i of the
        // transformation.
        for (int k = i + 1; k <= igh; ++k) {
          ZR(k, i) = HR(k, i - 1);
          ZI(k, i) = HI(k, i - 1);
        }
        const int j = int_[i - 1];
        if (j == i || j < 1 || j > n) continue;
        // Row i is still a unit row from column i on, so interchanging it with row j means moving
        // row j up and leaving a single 1 in row j.
        for (int k = i; k <= igh; ++k) {
          ZR(i, k) = ZR(j, k);
          ZI(i, k) = ZI(j, k);
          ZR(j, k) = 0.0;
          ZI(j, k) = 0.0;
        }
        ZR(j, i) = 1.0;
      }
  }
  for (int i = 1; i <= n; ++i)
    if (i < low || i > igh) {
      wr[i - 1] = HR(i, i);
      wi[i - 1] = HI(i, i);
    }
  int b = igh;
  double sumr = 0.0, sumi = 0.0;
  // count is the number of sweeps for the current eigenvalue and returns to zero at each one
  // found; budget runs over the whole matrix.
  int count = 0, budget = 30 * n;
  const int jend = Vec ? n : 0;
  while (b >= low) {
    int l = b;
    for (; l > low; --l) {
      const double d = habs(l - 1, l - 1) + habs(l, l);
      if (d + habs(l, l - 1) == d) break;
    }
    if (l == b) {
      if (Vec) {
        HR(b, b) += sumr;
        wr[b - 1] = HR(b, b);
        HI(b, b) += sumi;
        wi[b - 1] = HI(b, b);
      } else {
        wr[b - 1] = HR(b, b) + sumr;
        wi[b - 1] = HI(b, b) + sumi;
      }
      --b;
      count = 0;
      continue;
    }
    if (budget == 0) {
      ierr = b;
      return;
    }
    double sr, si;
    if (count == 10 || count == 20) {
      // Exceptional shift; for b = 2 the element (b-1, b-2) does not exist and
      // only the subdiagonal element (b, b-1) is used.
      sr = std::fabs(HR(b, b - 1)) + (b > 2 ? std::fabs(HR(b - 1, b - 2)) : 0.0);
      si = std::fabs(HI(b, b - 1)) + (b > 2 ? std::fabs(HI(b - 1, b - 2)) : 0.0);
    } else {
      sr = HR(b, b);
      si = HI(b, b);
      // Same choice of shift as in the QR iteration, but the subdiagonal is complex here, so the
      // product of the off-diagonal elements needs the full complex form.
      double xr = HR(b - 1, b) * HR(b, b - 1) - HI(b - 1, b) * HI(b, b - 1);
      double xi = HR(b - 1, b) * HI(b, b - 1) + HI(b - 1, b) * HR(b, b - 1);
      if (!czero(xr, xi)) {
        const double yr = (HR(b - 1, b - 1) - sr) * 0.5, yi = (HI(b - 1, b - 1) - si) * 0.5;
        double qr, qi;
        CSROOT(yr * yr - yi * yi + xr, 2.0 * yr * yi + xi, qr, qi);
        if (yr * qr + yi * qi < 0.0) {
          qr = -qr;
          qi = -qi;
        }
        CDIV(xr, xi, yr + qr, yi + qi, xr, xi);
        sr -= xr;
        si -= xi;
      }
    }
    for (int i = low; i <= b; ++i) {
      HR(i, i) -= sr;
      HI(i, i) -= si;
    }
    sumr += sr;
    sumi += si;
    ++count;
    --budget;
    // Two consecutive small subdiagonal elements.
    int m = b - 1;
    for (; m > l; --m) {
      // The sweep may start at m when the element left of it is negligible in effect, which saves
      // work on rows l..m - 1. The division holds because row m + 1 lies above l and its
      // subdiagonal element passed the test above as non-negligible, hence non-zero.
      const double t = (habs(m, m) / habs(m + 1, m)) * (habs(m - 1, m - 1) + habs(m, m) + habs(m + 1, m + 1));
      if (t + habs(m, m - 1) == t) break;
    }
    // Triangular decomposition H = L R.
    const int jlast = Vec ? jend : b;
    for (int i = m + 1; i <= b; ++i) {
      const double xr = HR(i - 1, i - 1), xi = HI(i - 1, i - 1);
      const double yr = HR(i, i - 1), yi = HI(i, i - 1);
      double qr, qi;
      // The larger of the two, by |re| + |im|, becomes the divisor, which bounds the multiplier.
      // wr[i - 1] notes the choice for the composition: 1 for an interchange, -1 for none; these
      // entries hold no eigenvalue yet.
      if (std::fabs(xr) + std::fabs(xi) >= std::fabs(yr) + std::fabs(yi)) {
        CDIV(yr, yi, xr, xi, qr, qi);
        wr[i - 1] = -1.0;
      } else {
        for (int j = i - 1; j <= jlast; ++j) {
          std::swap(HR(i - 1, j), HR(i, j));
          std::swap(HI(i - 1, j), HI(i, j));
        }
        CDIV(xr, xi, yr, yi, qr, qi);
        wr[i - 1] = 1.0;
      }
      // The multiplier takes the place of the element just eliminated and waits there for the
      // composition step.
      HR(i, i - 1) = qr;
      HI(i, i - 1) = qi;
      for (int j = i; j <= jlast; ++j) {
        const double pr = HR(i - 1, j), pi = HI(i - 1, j);
        HR(i, j) = HR(i, j) - qr * pr + qi * pi;
        HI(i, j) = HI(i, j) - qr * pi - qi * pr;
      }
    }
    // Composition R L.
    const int ifirst = Vec ? 1 : l;
    for (int j = m + 1; j <= b; ++j) {
      const double xr = HR(j, j - 1), xi = HI(j, j - 1);
      // Cleared before the column operation, which rebuilds the new subdiagonal element in this
      // slot from column j; a leftover multiplier would be mixed into it.
      HR(j, j - 1) = 0.0;
      HI(j, j - 1) = 0.0;
      double* pr = &HR(1, j - 1) - 1;
      double* pi = &HI(1, j - 1) - 1;
      double* qr = &HR(1, j) - 1;
      double* qi = &HI(1, j) - 1;
      // The columns are interchanged before the addition, matching the rows, which were
      // interchanged before the elimination.
      if (wr[j - 1] > 0.0)
        for (int i = ifirst; i <= j; ++i) {
          std::swap(pr[i], qr[i]);
          std::swap(pi[i], qi[i]);
        }
      for (int i = ifirst; i <= j; ++i) {
        pr[i] = pr[i] + xr * qr[i] - xi * qi[i];
        pi[i] = pi[i] + xr * qi[i] + xi * qr[i];
      }
      if (Vec) {
        double* ur = &ZR(1, j - 1) - 1;
        double* ui = &ZI(1, j - 1) - 1;
        double* vr = &ZR(1, j) - 1;
        double* vi = &ZI(1, j) - 1;
        if (wr[j - 1] > 0.0)
          for (int i = low; i <= igh; ++i) {
            std::swap(ur[i], vr[i]);
            std::swap(ui[i], vi[i]);
          }
        for (int i = low; i <= igh; ++i) {
          ur[i] = ur[i] + xr * vr[i] - xi * vi[i];
          ui[i] = ui[i] + xr * vi[i] + xi * vr[i];
        }
      }
    }
  }
  ierr = 0;
  if (!Vec) return;
  const double norm = upper_norm(n, hr, hi);
  // The back-substitution does not read this element; the eigenvalue it held is already in wr, wi.
  HR(1, 1) = norm;
  if (n == 1 || norm == 0.0) return;
  triangular_vectors(n, low, igh, hr, hi, wr, wi, zr, zi, norm);
}

}  // namespace

void COMQR(int n, int low, int igh, double* hr, double* hi, double* wr, double* wi, int& ierr) {
  // Null pointers stand for the vector arguments, which the eigenvalue-only instance does not
  // touch.
  comqr_impl<false>(n, low, igh, nullptr, nullptr, hr, hi, wr, wi, nullptr, nullptr, ierr);
}

void COMQR2(int n, int low, int igh, double* ortr, double* orti, double* hr, double* hi, double* wr, double* wi,
            double* zr, double* zi, int& ierr) {
  comqr_impl<true>(n, low, igh, ortr, orti, hr, hi, wr, wi, zr, zi, ierr);
}

void COMLR(int n, int low, int igh, double* hr, double* hi, double* wr, double* wi, int& ierr) {
  comlr_impl<false>(n, low, igh, nullptr, hr, hi, wr, wi, nullptr, nullptr, ierr);
}

void COMLR2(int n, int low, int igh, const int* int_, double* hr, double* hi, double* wr, double* wi,
            double* zr, double* zi, int& ierr) {
  comlr_impl<true>(n, low, igh, int_, hr, hi, wr, wi, zr, zi, ierr);
}

// -------------------------------------------------------- inverse iteration

void CINVIT(int n, const double* ar, const double* ai, double* wr, const double* wi, const bool* select, int mm,
            int& m, double* zr, double* zi, int& ierr) {
  // The matrix must be upper Hessenberg; it is read only, and each factorisation works on a copy.
  // wr, however, can be changed slightly on return.
  ierr = 0;
  m = 0;
  if (n < 1) return;
  std::vector<double> fr_(static_cast<std::size_t>(n) * n), fi_(fr_.size()), vr_(n + 1), vi_(n + 1);
  double* fr = fr_.data();
  double* fi = fi_.data();
  double* vr = vr_.data();
  double* vi = vi_.data();
#define FR(i, j) fr[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define FI(i, j) fi[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
  // col is the next output column, nb the order of the block in use, failed the last index whose
  // vector did not converge.
  int col = 1, nb = 0, failed = 0;
  double tiny = 0.0, sq = 1.0, grow = 0.1;
  for (int k = 1; k <= n; ++k) {
    if (!select[k - 1]) continue;
    if (col > mm) {
      // No room for a further selected vector. An earlier failure at k stays visible in the code:
      // for n = 10, failure at 3 gives -13, and no failure gives -21.
      ierr = failed ? -failed - n : -(2 * n + 1);
      break;
    }
    // The block is the leading part up to the first zero subdiagonal element at or after k; an
    // eigenvector for root k has zeros below it. Its norm and limits are reused while k stays
    // inside.
    if (nb < k) {
      nb = k;
      while (nb < n && !czero(AR(nb + 1, nb), AI(nb + 1, nb))) ++nb;
      // Infinity norm of the leading nb x nb block, moduli of the elements.
      double norm = -INFINITY;
      const bool par = use_threads(static_cast<long>(nb) * nb);
#pragma omp parallel if (par)
      {
        // Each thread keeps its own maximum and merges it once under the critical section, so the
        // rows are summed without locking.
        double part = -INFINITY;
#pragma omp for schedule(static)
        for (int i = 1; i <= nb; ++i) {
          double s = 0.0;
          for (int j = std::max(1, i - 1); j <= nb; ++j) s += PYTHAG(AR(i, j), AI(i, j));
          part = std::max(part, s);
        }
#pragma omp critical
        norm = std::max(norm, part);
      }
      if (norm < 0.0) norm = 0.0;
      // A zero block would make tiny zero, and with it the replacement pivots and the start
      // vector.
      if (norm == 0.0) norm = 1.0;
      tiny = norm * EPSILON;
      sq = std::sqrt(static_cast<double>(nb));
      grow = 0.1 / sq;
    }
    double lr = wr[k - 1];
    const double li = wi[k - 1];
    if (k > 1) {
      // Nearly equal selected roots would give the same vector. The value is moved by tiny until
      // it differs from each earlier selected one; after a move the scan restarts because the new
      // value may meet another. Three equal roots end up about tiny apart.
      for (bool moved = true; moved;) {
        moved = false;
        for (int i = k - 1; i >= 1; --i)
          if (select[i - 1] && std::fabs(wr[i - 1] - lr) < tiny && std::fabs(wi[i - 1] - li) < tiny) {
            lr += tiny;
            moved = true;
            break;
          }
      }
      wr[k - 1] = lr;
    }
    for (int i = 1; i <= nb; ++i) {
      for (int j = std::max(1, i - 1); j <= nb; ++j) {
        FR(i, j) = AR(i, j);
        FI(i, j) = AI(i, j);
      }
      FR(i, i) -= lr;
      FI(i, i) -= li;
      // This right-hand side goes straight into the back-substitution with the upper factor, which
      // is why the multipliers need not be kept.
      vr[i] = tiny;
    }
    // Triangular decomposition with interchanges (multipliers not kept).
    for (int i = 2; i <= nb; ++i) {
      const int p = i - 1;
      if (PYTHAG(FR(i, p), FI(i, p)) > PYTHAG(FR(p, p), FI(p, p)))
        for (int j = p; j <= nb; ++j) {
          std::swap(FR(p, j), FR(i, j));
          std::swap(FI(p, j), FI(i, j));
        }
      // The shift is an eigenvalue, so a pivot can vanish. The small replacement avoids the
      // division by zero and yields the large growth that the test below looks for.
      if (czero(FR(p, p), FI(p, p))) FR(p, p) = tiny;
      double xr, xi;
      CDIV(FR(i, p), FI(i, p), FR(p, p), FI(p, p), xr, xi);
      if (czero(xr, xi)) continue;
      for (int j = i; j <= nb; ++j) {
        const double pr = FR(p, j), pi = FI(p, j);
        FR(i, j) = FR(i, j) - xr * pr + xi * pi;
        FI(i, j) = FI(i, j) - xr * pi - xi * pr;
      }
    }
    if (czero(FR(nb, nb), FI(nb, nb))) FR(nb, nb) = tiny;
    int solves = 0;
    for (;;) {
      for (int i = nb; i >= 1; --i) {
        double xr = vr[i], xi = 0.0;
        for (int j = i + 1; j <= nb; ++j) {
          xr = xr - FR(i, j) * vr[j] + FI(i, j) * vi[j];
          xi = xi - FR(i, j) * vi[j] - FI(i, j) * vr[j];
        }
        CDIV(xr, xi, FR(i, i), FI(i, i), vr[i], vi[i]);
      }
      ++solves;
      double total = 0.0, big = -1.0;
      int jbig = 1;
      for (int i = 1; i <= nb; ++i) {
        const double x = PYTHAG(vr[i], vi[i]);
        total += x;
        if (x > big) {
          big = x;
          jbig = i;
        }
      }
      // A solution that has grown from size tiny to at least 0.1 / sqrt(nb) is accepted as the
      // vector; for nb = 4 the limit is 0.05. Dividing by the largest component makes that
      // component 1.
      if (total >= grow) {
        const double br = vr[jbig], bi = vi[jbig];
        for (int i = 1; i <= nb; ++i) CDIV(vr[i], vi[i], br, bi, ZR(i, col), ZI(i, col));
        for (int i = nb + 1; i <= n; ++i) ZR(i, col) = ZI(i, col) = 0.0;
        break;
      }
      // Tries a new start vector orthogonal to the first, constant one. For nb = 4 and the first
      // retry it is tiny * (1, 1/3, 1/3, -5/3), which sums to zero; each further retry moves the
      // reduced component one place up.
      if (solves < nb) {
        vr[1] = tiny;
        for (int i = 2; i <= nb; ++i) vr[i] = tiny / (sq + 1.0);
        vr[nb - solves + 1] -= tiny * sq;
        continue;
      }
      ierr = -k;
      failed = k;
      // A failed vector is returned as zeros and still uses a column, so the columns keep matching
      // the selected eigenvalues in order.
      for (int i = 1; i <= n; ++i) ZR(i, col) = ZI(i, col) = 0.0;
      break;
    }
    ++col;
  }
  m = col - 1;
#undef FR
#undef FI
}

// ------------------------------------------------------------------ drivers

void CG_QR(int n, double* ar, double* ai, double* wr, double* wi, bool matz, double* zr, double* zi, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  // scale carries the balancing from CBAL to CBABK2, ortr and orti the reflection heads from CORTH
  // to COMQR2. ar and ai are overwritten on the way.
  std::vector<double> scale(n), ortr(n), orti(n);
  int low = 0, igh = 0;
  CBAL(n, ar, ai, low, igh, scale.data());
  CORTH(n, low, igh, ar, ai, ortr.data(), orti.data());
  if (!matz) {
    // The eigenvalue iteration reads no elements below the subdiagonal, so the reflection record
    // left there does no harm.
    COMQR(n, low, igh, ar, ai, wr, wi, ierr);
    if (ierr != 0) detail::report(" CG_QR - Fatal error!: Nonzero error return from COMQR.");
    return;
  }
  COMQR2(n, low, igh, ortr.data(), orti.data(), ar, ai, wr, wi, zr, zi, ierr);
  if (ierr != 0) {
    detail::report(" CG_QR - Fatal error!: Nonzero error return from COMQR2.");
    // On failure the vectors are not transformed back, and zr, zi do not hold eigenvectors of the
    // input matrix.
    return;
  }
  CBABK2(n, low, igh, scale.data(), n, zr, zi);
}

void CG_LR(int n, double* ar, double* ai, double* wr, double* wi, bool matz, double* zr, double* zi, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  std::vector<double> scale(n);
  // COMHES sets the entries low + 1 to igh - 1 only; the others stay 0, outside the valid index
  // range.
  std::vector<int> int_(n, 0);
  int low = 0, igh = 0;
  CBAL(n, ar, ai, low, igh, scale.data());
  COMHES(n, low, igh, ar, ai, int_.data());
  if (!matz) {
    COMLR(n, low, igh, ar, ai, wr, wi, ierr);
    if (ierr != 0) detail::report(" CG_LR - Fatal error!: Nonzero error return from COMLR.");
    return;
  }
  COMLR2(n, low, igh, int_.data(), ar, ai, wr, wi, zr, zi, ierr);
  if (ierr != 0) {
    detail::report(" CG_LR - Fatal error!: Nonzero error return from COMLR2.");
    return;
  }
  // Last step, as the vectors from COMLR2 belong to the balanced matrix and not to the input.
  CBABK2(n, low, igh, scale.data(), n, zr, zi);
}

}  // namespace BRTL_EISPACK
