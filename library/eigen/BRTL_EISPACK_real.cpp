/*
 * Computes eigenvalues and, on request, eigenvectors of a general real matrix held column by
 * column. BALANC permutes and scales the matrix and yields the active range low..igh, ORTHES or
 * ELMHES reduces that range to Hessenberg form, and hqr_core runs the double-shift QR iteration on
 * it. The reductions leave their multipliers in a below the subdiagonal, with the rest in ort or
 * int_, and ORTRAN or ELTRAN must turn these into z before the QR iteration clears that area.
 * BALBAK finally undoes the balancing on the rows of z. INVIT is a separate route that finds
 * vectors for selected eigenvalues by inverse iteration on a Hessenberg matrix.
 */
#include "BRTL_EISPACK_real.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace BRTL_EISPACK {

using detail::at;

// One-based (row, column) access to column-major storage with leading dimension n, so a variable n
// must be in scope wherever these are used. With n = 3, A(2, 3) is a[7]. The cast widens the
// product before it can overflow int.
#define A(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define H(i, j) h[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define Z(i, j) z[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]

// ---------------------------------------------------------------- balancing

void BALANC(int n, double* a, int& low, int& igh, double* scale) {
  // An empty matrix yields the empty range 1..0, so the loops over low..igh in the later steps do
  // nothing.
  if (n < 1) {
    low = 1;
    igh = 0;
    return;
  }
  constexpr double radix = 16.0, b2 = 256.0;
  int k = 1, l = n;
  // Symmetric exchange of rows and columns j and m. Rows below l are already zero in the columns
  // up to l, and columns left of k are zero in the rows from k on, so the shortened loops miss
  // nothing.
  auto exchange = [&](int j, int m) {
    if (j == m) return;
    for (int i = 1; i <= l; ++i) std::swap(A(i, j), A(i, m));
    for (int i = k; i <= n; ++i) std::swap(A(j, i), A(m, i));
  };
  // Rows isolating an eigenvalue go to the bottom.
  for (bool found = true; found;) {
    found = false;
    for (int j = l; j >= 1; --j) {
      bool zero = true;
      for (int i = 1; i <= l && zero; ++i)
        if (i != j && A(j, i) != 0.0) zero = false;
      if (!zero) continue;
      // Outside low..igh, scale holds the index exchanged with this position, not a factor; BALBAK
      // converts it back to an int. The search restarts after each exchange because the smaller
      // block may isolate further roots.
      scale[l - 1] = j;
      exchange(j, l);
      // Every row has been isolated, so the permuted matrix is already triangular and there is
      // nothing to scale.
      if (l == 1) {
        low = k;
        igh = l;
        return;
      }
      --l;
      found = true;
      break;
    }
  }
  // Columns isolating an eigenvalue go to the left.
  for (bool found = true; found;) {
    found = false;
    for (int j = k; j <= l; ++j) {
      bool zero = true;
      for (int i = k; i <= l && zero; ++i)
        if (i != j && A(i, j) != 0.0) zero = false;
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
      double c = 0.0, r = 0.0;
      for (int j = k; j <= l; ++j) {
        if (j == i) continue;
        c += std::fabs(A(j, i));
        r += std::fabs(A(i, j));
      }
      // Besides having nothing to balance, a zero norm would keep one of the scaling loops below
      // running forever, as multiplying or dividing zero does not move it.
      if (c == 0.0 || r == 0.0) continue;
      // Infinite or NaN norms cannot be balanced (the scaling loops would
      // not end on an infinite norm): leave such a row and column alone.
      if (!std::isfinite(c) || !std::isfinite(r)) continue;
      // Finds a power of 16 for f, which scales binary floating-point numbers without rounding
      // unless they leave the range. Column i is to be multiplied by f and row i divided by it, so
      // c advances by 16 squared to track the ratio. Example: c = 1, r = 1024 gives g = 64, one
      // step makes f = 16 and c = 256, and the true new norms are 16 and 64.
      double g = r / radix, f = 1.0;
      const double s = c + r;
      while (c < g) {
        f *= radix;
        c *= b2;
      }
      g = r * radix;
      while (c >= g) {
        f /= radix;
        c /= b2;
      }
      // (c + r) / f is the new sum of both norms: in the example 1280 / 16 = 80 against 1025.
      // Demanding a reduction of more than 5 percent stops the sweeps from going on for trivial
      // gains.
      if ((c + r) / f < 0.95 * s) {
        g = 1.0 / f;
        scale[i - 1] *= f;
        noconv = true;
        // Row times 1/f and column times f form a similarity transformation, so the eigenvalues
        // stay. The diagonal element receives both factors and is unchanged. The ranges reach
        // beyond k..l to include the coupling to the isolated parts.
        for (int j = k; j <= n; ++j) A(i, j) *= g;
        for (int j = 1; j <= l; ++j) A(j, i) *= f;
      }
    }
  }
  low = k;
  igh = l;
}

// Maps vectors of the balanced matrix back to the matrix given to BALANC. The scaling was applied
// last there, so it is undone first, and the exchanges follow in reverse order.
void BALBAK(int n, int low, int igh, const double* scale, int m, double* z) {
  if (m <= 0) return;
  if (igh != low)
    for (int i = low; i <= igh; ++i) {
      const double s = scale[i - 1];
      for (int j = 1; j <= m; ++j) Z(i, j) *= s;
    }
  // Visits low-1 down to 1, then igh+1 up to n, the reverse of the order in which BALANC filled
  // those positions. With low = 3, igh = 4, n = 6 the order is 2, 1, 5, 6. Overlapping exchanges
  // would give a wrong permutation in another order.
  for (int ii = 1; ii <= n; ++ii) {
    int i = ii;
    if (i >= low && i <= igh) continue;
    if (i < low) i = low - ii;
    const int k = static_cast<int>(scale[i - 1]);
    if (k == i) continue;
    for (int j = 1; j <= m; ++j) std::swap(Z(i, j), Z(k, j));
  }
}

// ------------------------------------------------------ Hessenberg reductions

void ORTHES(int n, int low, int igh, double* a, double* ort) {
  // With fewer than three rows in low..igh there is nothing below the subdiagonal to eliminate.
  const int la = igh - 1, kp1 = low + 1;
  if (la < kp1) return;
  std::vector<double> fr(static_cast<std::size_t>(igh));
  for (int m = kp1; m <= la; ++m) {
    double h = 0.0, s = 0.0;
    ort[m - 1] = 0.0;
    // Dividing the column by its absolute sum keeps the squares in h from overflowing or
    // underflowing. If the sum is zero, A(m, m-1) is zero too, and apply_orth takes that as the
    // sign that no reflection exists here.
    for (int i = m; i <= igh; ++i) s += std::fabs(A(i, m - 1));
    if (s == 0.0) continue;
    for (int i = m; i <= igh; ++i) {
      ort[i - 1] = A(i, m - 1) / s;
      h += ort[i - 1] * ort[i - 1];
    }
    // g gets the sign opposite to ort[m-1], so the subtraction below cannot cancel, and h becomes
    // half the squared length of u. Column (3, 4): s = 7, g = -5/7, h = 40/49, first component of
    // u 8/7, new subdiagonal s * g = -5.
    const double g = (ort[m - 1] >= 0.0) ? -std::sqrt(h) : std::sqrt(h);
    h -= ort[m - 1] * g;
    ort[m - 1] -= g;
    // Left multiplication: (I - u u^T / h) A, column by column.
    for (int j = m; j <= n; ++j) {
      double f = 0.0;
      for (int i = m; i <= igh; ++i) f += ort[i - 1] * A(i, j);
      f /= h;
      for (int i = m; i <= igh; ++i) A(i, j) -= f * ort[i - 1];
    }
    // Right multiplication, rows 1..igh: each row's sum runs over j in
    // ascending order; rows are processed in contiguous blocks, column by
    // column within a block, so that the inner loops run down columns.
    const long work = static_cast<long>(igh) * (igh - m + 1);
    const bool par = work >= detail::orthes_parallel_min_work;
    const int nblk = par ? std::max(1, omp_get_max_threads()) : 1;
#pragma omp parallel for schedule(static) if (par)
    // The blocks split rows 1..igh without overlap, so threads write disjoint parts of fr and of
    // the columns. With igh = 10 and four blocks they are 1..2, 3..5, 6..7 and 8..10. The split
    // leaves the order of additions within a row unchanged.
    for (int b = 0; b < nblk; ++b) {
      const int i0 = 1 + static_cast<int>(static_cast<long>(igh) * b / nblk);
      const int i1 = static_cast<int>(static_cast<long>(igh) * (b + 1) / nblk);
      double* f = fr.data() - 1;
      for (int i = i0; i <= i1; ++i) f[i] = 0.0;
      for (int j = m; j <= igh; ++j) {
        const double oj = ort[j - 1];
        const double* col = &A(1, j);
        for (int i = i0; i <= i1; ++i) f[i] += oj * col[i - 1];
      }
      for (int j = m; j <= igh; ++j) {
        const double oj = ort[j - 1];
        double* col = &A(1, j);
        for (int i = i0; i <= i1; ++i) col[i - 1] -= (f[i] * oj) / h;
      }
    }
    // Rescaled to match the column entries below row m, which still hold s times u. ort[m-1] keeps
    // the leading component because its place in a now takes the subdiagonal element.
    ort[m - 1] *= s;
    A(m, m - 1) = s * g;
  }
}

namespace {

// The loop shared by ORTRAN and ORTBAK: applies the reflections of ORTHES in
// reverse order to columns jlo(mp)..jhi of z.
void apply_orth(int n, int low, int igh, const double* a, double* ort, double* z, bool tran, int m) {
  // Descending order matters twice. ort[mp-1] must be read before a later step overwrites it with
  // column entries, and for ORTRAN the columns left of mp are still those of the identity, which
  // is why it may start at j = mp.
  for (int mp = igh - 1; mp >= low + 1; --mp) {
    if (A(mp, mp - 1) == 0.0) continue;
    for (int i = mp + 1; i <= igh; ++i) ort[i - 1] = A(i, mp - 1);
    const int j0 = tran ? mp : 1, j1 = tran ? igh : m;
    for (int j = j0; j <= j1; ++j) {
      double g = 0.0;
      for (int i = mp; i <= igh; ++i) g += ort[i - 1] * Z(i, j);
      // ort[mp-1] * A(mp, mp-1) equals minus h of the unscaled vector, hence the addition in the
      // next loop. For column (3, 4) it is 8 * -5 = -40. Dividing in two steps avoids forming a
      // product that could overflow or underflow.
      g = (g / ort[mp - 1]) / A(mp, mp - 1);
      for (int i = mp; i <= igh; ++i) Z(i, j) += g * ort[i - 1];
    }
  }
}

}  // namespace

// Builds the orthogonal matrix of ORTHES explicitly; without any reflection z is the identity.
// Entries of ort are overwritten on the way, so one ORTHES result should serve a single pass of
// ORTRAN or ORTBAK.
void ORTRAN(int n, int low, int igh, const double* a, double* ort, double* z) {
  detail::set_identity(n, z);
  if (igh - low - 1 < 1) return;
  apply_orth(n, low, igh, a, ort, z, true, 0);
}

// Applies the same reflections to m given vectors of the Hessenberg matrix, turning them into
// vectors of the matrix ORTHES received. All m columns are full, so the pass starts at column 1.
void ORTBAK(int n, int low, int igh, const double* a, double* ort, int m, double* z) {
  if (m == 0) return;
  if (igh - 1 < low + 1) return;
  apply_orth(n, low, igh, a, ort, z, false, m);
}

// Reduction by Gaussian elimination with row pivoting. Each row operation is paired with the
// inverse column operation, so the result remains similar to the input.
void ELMHES(int n, int low, int igh, double* a, int* int_) {
  for (int i = 1; i <= igh; ++i) int_[i - 1] = 0;
  const int la = igh - 1, kp1 = low + 1;
  if (la < kp1) return;
  for (int m = kp1; m <= la; ++m) {
    const int mm1 = m - 1;
    double x = 0.0;
    int i = m;
    // Picks the element of largest modulus, the first one on ties, and keeps its sign in x. This
    // bounds the multipliers by 1 in modulus.
    for (int j = m; j <= igh; ++j)
      if (std::fabs(A(j, mm1)) > std::fabs(x)) {
        x = A(j, mm1);
        i = j;
      }
    int_[m - 1] = i;
    if (i != m) {
      // Starts at column mm1, so multipliers stored in earlier columns are not exchanged along.
      // ELTRAN and ELMBAK rely on this when they interleave exchanges and multipliers.
      for (int j = mm1; j <= n; ++j) std::swap(A(i, j), A(m, j));
      for (int j = 1; j <= igh; ++j) std::swap(A(j, i), A(j, m));
    }
    if (x == 0.0) continue;
    for (int ii = m + 1; ii <= igh; ++ii) {
      double y = A(ii, mm1);
      if (y == 0.0) continue;
      y /= x;
      // The multiplier takes the place of the element it eliminates, so anything reading a as a
      // Hessenberg matrix must ignore the entries below the subdiagonal.
      A(ii, mm1) = y;
      for (int j = m; j <= n; ++j) A(ii, j) -= y * A(m, j);
      double* cm = &A(1, m);
      const double* ci = &A(1, ii);
      for (int j = 0; j < igh; ++j) cm[j] += y * ci[j];
    }
  }
}

void ELTRAN(int n, int low, int igh, const double* a, const int* int_, double* z) {
  detail::set_identity(n, z);
  if (igh - low - 1 < 1) return;
  // Works from the last elimination step to the first, so each step meets identity columns at mp
  // and to its left.
  for (int mp = igh - 1; mp >= low + 1; --mp) {
    for (int i = mp + 1; i <= igh; ++i) Z(i, mp) = A(i, mp - 1);
    const int i = int_[mp - 1];
    if (i == mp) continue;
    // An exchange of rows mp and i done cheaply: row mp is still a unit row with its 1 in column
    // mp, so row i moves up and is replaced by that unit row.
    for (int j = mp; j <= igh; ++j) {
      Z(mp, j) = Z(i, j);
      Z(i, j) = 0.0;
    }
    Z(i, mp) = 1.0;
  }
}

void ELMBAK(int n, int low, int igh, const double* a, const int* int_, int m, double* z) {
  if (m == 0) return;
  if (igh - 1 < low + 1) return;
  // Inverts the steps of ELMHES in reverse: multipliers first, then the exchange, since ELMHES
  // exchanged before it eliminated.
  for (int mp = igh - 1; mp >= low + 1; --mp) {
    for (int i = mp + 1; i <= igh; ++i) {
      const double x = A(i, mp - 1);
      if (x == 0.0) continue;
      for (int j = 1; j <= m; ++j) Z(i, j) += x * Z(mp, j);
    }
    const int i = int_[mp - 1];
    if (i == mp) continue;
    for (int j = 1; j <= m; ++j) std::swap(Z(i, j), Z(mp, j));
  }
}

// ------------------------------------------------------------ Hessenberg QR

namespace {

void hqr_core(int n, int low, int igh, double* h, double* wr, double* wi, double* z, int& ierr,
              bool vecs) {
  // Roots are split off at the bottom: en is the last row of the part still active, l the first
  // row of its unreduced trailing block, and t the sum of the shifts subtracted from the diagonal
  // so far, added back when a root is stored.
  ierr = 0;
  double norm = 0.0;
  int k = 1;
  for (int i = 1; i <= n; ++i) {
    // The norm covers just the Hessenberg part, since multipliers may lie below it. Roots outside
    // low..igh are read straight off the diagonal.
    for (int j = k; j <= n; ++j) norm += std::fabs(H(i, j));
    k = i;
    if (i < low || i > igh) {
      wr[i - 1] = H(i, i);
      wi[i - 1] = 0.0;
    }
  }
  int en = igh;
  double t = 0.0;
  // One iteration budget for all roots together. When it runs out, ierr = en, and the roots stored
  // at positions en+1..n are already final.
  int itn = 30 * n;
  double p = 0, q = 0, r = 0, s = 0, w = 0, x = 0, y = 0, zz = 0;
  while (en >= low) {
    int its = 0;
    int na = en - 1, enm2 = na - 1;
    for (;;) {
      int l = low;
      for (int ll = en; ll >= low + 1; --ll) {
        s = std::fabs(H(ll - 1, ll - 1)) + std::fabs(H(ll, ll));
        if (s == 0.0) s = norm;
        // A subdiagonal element counts as zero when adding it to its diagonal neighbours changes
        // nothing in working precision. This needs the sum to be evaluated as written. If no
        // element qualifies, l stays at low.
        if (s + std::fabs(H(ll, ll - 1)) == s) {
          l = ll;
          break;
        }
      }
      x = H(en, en);
      if (l == en) {  // one root
        wr[en - 1] = x + t;
        wi[en - 1] = 0.0;
        if (vecs) H(en, en) = x + t;
        en = na;
        break;
      }
      y = H(na, na);
      w = H(en, na) * H(na, en);
      if (l == na) {  // two roots
        // Solves the trailing 2 by 2 block. Taking zz with the sign of p avoids cancellation, and
        // the other root follows from the product of the roots. Block (4 1; 2 3): x = 3, y = 4, w
        // = 2, p = 0.5, q = 2.25, zz becomes 2, roots 5 and 3 - 2/2 = 2.
        p = (y - x) / 2.0;
        q = p * p + w;
        zz = std::sqrt(std::fabs(q));
        x = x + t;
        if (vecs) {
          H(en, en) = x;
          H(na, na) = y + t;
        }
        if (q >= 0.0) {
          zz = (p >= 0.0) ? p + zz : p - zz;
          wr[na - 1] = x + zz;
          wr[en - 1] = wr[na - 1];
          if (zz != 0.0) wr[en - 1] = x - w / zz;
          wi[na - 1] = 0.0;
          wi[en - 1] = 0.0;
          if (vecs) {
            // A real pair is separated by a plane rotation that makes the block triangular. It
            // runs over all columns up to n and rows from 1, because the back-substitution needs
            // the whole triangular form, and is accumulated in z.
            x = H(en, na);
            s = std::fabs(x) + std::fabs(zz);
            p = x / s;
            q = zz / s;
            r = std::sqrt(p * p + q * q);
            p /= r;
            q /= r;
            for (int j = na; j <= n; ++j) {
              const double g = H(na, j);
              H(na, j) = q * g + p * H(en, j);
              H(en, j) = q * H(en, j) - p * g;
            }
            for (int i = 1; i <= en; ++i) {
              const double g = H(i, na);
              H(i, na) = q * g + p * H(i, en);
              H(i, en) = q * H(i, en) - p * g;
            }
            for (int i = low; i <= igh; ++i) {
              const double g = Z(i, na);
              Z(i, na) = q * g + p * Z(i, en);
              Z(i, en) = q * Z(i, en) - p * g;
            }
          }
        } else {
          wr[na - 1] = x + p;
          wr[en - 1] = x + p;
          wi[na - 1] = zz;
          wi[en - 1] = -zz;
        }
        en = enm2;
        break;
      }
      if (itn == 0) {
        ierr = en;
        return;
      }
      // After 10 and 20 unsuccessful iterations on the same root, the diagonal is shifted by x,
      // which t records, and artificial shift values replace the usual ones to break a stagnating
      // cycle.
      if (its == 10 || its == 20) {  // exceptional shift
        t += x;
        for (int i = low; i <= en; ++i) H(i, i) -= x;
        s = std::fabs(H(en, na)) + std::fabs(H(na, enm2));
        x = 0.75 * s;
        y = x;
        w = -0.4375 * s * s;
      }
      ++its;
      --itn;
      int m = l;
      // Looks upward for a row m where the step can start because two consecutive subdiagonal
      // elements are small enough together. p, q, r are the scaled first column of the
      // double-shift product; using x, y and w instead of the shifts themselves keeps complex
      // shifts in real arithmetic.
      for (m = enm2; m >= l; --m) {
        zz = H(m, m);
        r = x - zz;
        s = y - zz;
        p = (r * s - w) / H(m + 1, m) + H(m, m + 1);
        q = H(m + 1, m + 1) - zz - r - s;
        r = H(m + 2, m + 1);
        s = std::fabs(p) + std::fabs(q) + std::fabs(r);
        p /= s;
        q /= s;
        r /= s;
        if (m == l) break;
        const double tst1 =
            std::fabs(p) * (std::fabs(H(m - 1, m - 1)) + std::fabs(zz) + std::fabs(H(m + 1, m + 1)));
        const double tst2 = tst1 + std::fabs(H(m, m - 1)) * (std::fabs(q) + std::fabs(r));
        if (tst2 == tst1) break;
      }
      const int mp2 = m + 2;
      // These places may hold reduction multipliers or remains of earlier steps, and the sweep
      // below reads them as q and r. They must be zero before it starts.
      for (int i = mp2; i <= en; ++i) {
        H(i, i - 2) = 0.0;
        if (i != mp2) H(i, i - 3) = 0.0;
      }
      for (int kk = m; kk <= na; ++kk) {
        const bool notlas = kk != na;
        // Past the first step, the reflection is chosen to remove the bulge its predecessor left
        // in column kk-1. The last step, kk = na, spans two rows instead of three. If the column
        // is already zero, no reflection is needed.
        if (kk != m) {
          p = H(kk, kk - 1);
          q = H(kk + 1, kk - 1);
          r = notlas ? H(kk + 2, kk - 1) : 0.0;
          x = std::fabs(p) + std::fabs(q) + std::fabs(r);
          if (x == 0.0) continue;
          p /= x;
          q /= x;
          r /= x;
        }
        s = std::sqrt(p * p + q * q + r * r);
        if (p < 0.0) s = -s;
        // After the first step the reflection leaves -s * x in the subdiagonal. When the sweep
        // starts below l, the coupling element H(m, m-1) only changes sign, as its other
        // contributions were judged negligible.
        if (kk != m)
          H(kk, kk - 1) = -s * x;
        else if (l != m)
          H(kk, kk - 1) = -H(kk, kk - 1);
        p += s;
        x = p / s;
        y = q / s;
        zz = r / s;
        q /= p;
        r /= p;
        // Below row kk+3 the affected columns are zero in the Hessenberg form with its bulge, so
        // the column update may stop there.
        const int imax = std::min(en, kk + 3);
        double* c0 = &H(1, kk);
        double* c1 = &H(1, kk + 1);
        if (notlas) {
          double* c2 = &H(1, kk + 2);
          for (int j = kk; j <= n; ++j) {
            const double g = H(kk, j) + q * H(kk + 1, j) + r * H(kk + 2, j);
            H(kk, j) -= g * x;
            H(kk + 1, j) -= g * y;
            H(kk + 2, j) -= g * zz;
          }
          for (int i = 0; i < imax; ++i) {
            const double g = x * c0[i] + y * c1[i] + zz * c2[i];
            c0[i] -= g;
            c1[i] -= g * q;
            c2[i] -= g * r;
          }
          if (vecs) {
            double* z0 = &Z(1, kk);
            double* z1 = &Z(1, kk + 1);
            double* z2 = &Z(1, kk + 2);
            for (int i = low - 1; i < igh; ++i) {
              const double g = x * z0[i] + y * z1[i] + zz * z2[i];
              z0[i] -= g;
              z1[i] -= g * q;
              z2[i] -= g * r;
            }
          }
        } else {
          for (int j = kk; j <= n; ++j) {
            const double g = H(kk, j) + q * H(kk + 1, j);
            H(kk, j) -= g * x;
            H(kk + 1, j) -= g * y;
          }
          for (int i = 0; i < imax; ++i) {
            const double g = x * c0[i] + y * c1[i];
            c0[i] -= g;
            c1[i] -= g * q;
          }
          if (vecs) {
            double* z0 = &Z(1, kk);
            double* z1 = &Z(1, kk + 1);
            for (int i = low - 1; i < igh; ++i) {
              const double g = x * z0[i] + y * z1[i];
              z0[i] -= g;
              z1[i] -= g * q;
            }
          }
        }
      }
    }
  }
  if (!vecs || norm == 0.0) return;

  // Back-substitution for the vectors of the quasi-triangular form.
  for (en = n; en >= 1; --en) {
    p = wr[en - 1];
    q = wi[en - 1];
    const int na = en - 1;
    // A complex pair is handled once, at its second member with the negative imaginary part.
    // Columns na and en then receive the real and imaginary part of the vector.
    if (q > 0.0) continue;
    if (q == 0.0) {
      int m = en;
      H(en, en) = 1.0;
      for (int i = na; i >= 1; --i) {
        w = H(i, i) - p;
        r = 0.0;
        for (int j = m; j <= en; ++j) r += H(i, j) * H(j, en);
        // Lower row of a 2 by 2 block: its diagonal and sum are kept in zz and s, and both
        // unknowns are solved when the loop reaches the upper row.
        if (wi[i - 1] < 0.0) {
          zz = w;
          s = r;
          continue;
        }
        m = i;
        if (wi[i - 1] == 0.0) {
          double tt = w;
          // The eigenvalue occurs again at row i. The zero divisor is replaced by a value so small
          // that adding it to the norm changes nothing, so the division goes through.
          if (tt == 0.0) {
            tt = norm;
            do tt = 0.01 * tt;
            while (norm + tt > norm);
          }
          H(i, en) = -r / tt;
        } else {
          x = H(i, i + 1);
          y = H(i + 1, i);
          const double d = (wr[i - 1] - p) * (wr[i - 1] - p) + wi[i - 1] * wi[i - 1];
          const double tt = (x * s - zz * r) / d;
          H(i, en) = tt;
          H(i + 1, en) = (std::fabs(x) > std::fabs(zz)) ? (-r - w * tt) / x : (-s - y * tt) / zz;
        }
        const double aa = std::fabs(H(i, en));
        // Once 1/aa is lost against aa, roughly from 1e8 on in double precision, the part computed
        // so far is divided by aa. Eigenvectors are free up to a factor, and this keeps later rows
        // from overflowing.
        if (aa != 0.0 && !(aa + 1.0 / aa > aa))
          for (int j = i; j <= en; ++j) H(j, en) /= aa;
      }
    } else {
      int m = na;
      // Last component of the complex vector is fixed as i (real part 0, imaginary part 1). The
      // component above comes from whichever row of the block has the larger off-diagonal element,
      // to avoid dividing by a tiny one.
      if (std::fabs(H(en, na)) > std::fabs(H(na, en))) {
        H(na, na) = q / H(en, na);
        H(na, en) = -(H(en, en) - p) / H(en, na);
      } else {
        CDIV(0.0, -H(na, en), H(na, na) - p, q, H(na, na), H(na, en));
      }
      H(en, na) = 0.0;
      H(en, en) = 1.0;
      double ra = 0, sa = 0;
      for (int i = en - 2; i >= 1; --i) {
        w = H(i, i) - p;
        ra = 0.0;
        sa = 0.0;
        for (int j = m; j <= en; ++j) {
          ra += H(i, j) * H(j, na);
          sa += H(i, j) * H(j, en);
        }
        if (wi[i - 1] < 0.0) {
          zz = w;
          r = ra;
          s = sa;
          continue;
        }
        m = i;
        if (wi[i - 1] == 0.0) {
          CDIV(-ra, -sa, w, q, H(i, na), H(i, en));
        } else {
          x = H(i, i + 1);
          y = H(i + 1, i);
          double vr = (wr[i - 1] - p) * (wr[i - 1] - p) + wi[i - 1] * wi[i - 1] - q * q;
          const double vi = (wr[i - 1] - p) * 2.0 * q;
          // Complex counterpart of the zero divisor above: the block has the same eigenvalues as
          // the pair being solved, so a tiny real value stands in.
          if (vr == 0.0 && vi == 0.0) {
            const double tst1 =
                norm * (std::fabs(w) + std::fabs(q) + std::fabs(x) + std::fabs(y) + std::fabs(zz));
            vr = tst1;
            do vr = 0.01 * vr;
            while (tst1 + vr > tst1);
          }
          CDIV(x * r - zz * ra + q * sa, x * s - zz * sa - q * ra, vr, vi, H(i, na), H(i, en));
          if (std::fabs(x) > std::fabs(zz) + std::fabs(q)) {
            H(i + 1, na) = (-ra - w * H(i, na) + q * H(i, en)) / x;
            H(i + 1, en) = (-sa - w * H(i, en) - q * H(i, na)) / x;
          } else {
            CDIV(-r - y * H(i, na), -s - y * H(i, en), zz, q, H(i + 1, na), H(i + 1, en));
          }
        }
        const double aa = std::max(std::fabs(H(i, na)), std::fabs(H(i, en)));
        if (aa != 0.0 && !(aa + 1.0 / aa > aa))
          for (int j = i; j <= en; ++j) {
            H(j, na) /= aa;
            H(j, en) /= aa;
          }
      }
    }
  }
  // Vectors of the isolated roots.
  for (int i = 1; i <= n; ++i)
    if (i < low || i > igh)
      for (int j = i; j <= n; ++j) Z(i, j) = H(i, j);
  // Multiply by the transformation; each column's sums run over k in
  // ascending order, accumulated down the rows.
  std::vector<double> acc(static_cast<std::size_t>(std::max(igh - low + 1, 0)));
  // Runs from the last column down because the product for column j uses columns low..kmax of z,
  // which must still hold the transformation. acc is needed since column j can itself be one of
  // the operands.
  for (int j = n; j >= low; --j) {
    const int kmax = std::min(j, igh);
    std::fill(acc.begin(), acc.end(), 0.0);
    for (int kk = low; kk <= kmax; ++kk) {
      const double hk = H(kk, j);
      const double* zc = &Z(low, kk);
      for (int i = 0; i <= igh - low; ++i) acc[i] += zc[i] * hk;
    }
    double* zj = &Z(low, j);
    for (int i = 0; i <= igh - low; ++i) zj[i] = acc[i];
  }
}

}  // namespace

void HQR(int n, int low, int igh, double* h, double* wr, double* wi, int& ierr) {
  hqr_core(n, low, igh, h, wr, wi, nullptr, ierr, false);
}

void HQR2(int n, int low, int igh, double* h, double* wr, double* wi, double* z, int& ierr) {
  hqr_core(n, low, igh, h, wr, wi, z, ierr, true);
}

// --------------------------------------------------------- inverse iteration

void INVIT(int n, const double* a, double* wr, const double* wi, bool* select, int mm, int& m,
           double* z, int& ierr) {
  // s is the next free column of z (for a pair, the column of the imaginary part), uk the end of
  // the leading block containing root k, and ip the pair state: 0 for a real root, 1 at the first
  // member of a pair, -1 at the second.
  ierr = 0;
  int uk = 0, s = 1, ip = 0;
  double norm = 0, eps3 = 0, ukroot = 0, growto = 0;
  std::vector<double> rm1v(static_cast<std::size_t>(n) * std::max(n, 0)), rv1v(n), rv2v(n);
  double* rm1 = rm1v.data();
  double* rv1 = rv1v.data() - 1;
  double* rv2 = rv2v.data() - 1;
  auto RM = [&](int i, int j) -> double& { return rm1[static_cast<std::ptrdiff_t>(j - 1) * n + (i - 1)]; };
  // Imaginary part of element (i, j) of the complex factor.
  auto IM = [&](int i, int j) -> double& {
    // RM stores rows of the factor as columns, which leaves the places from the second
    // superdiagonal on free for the imaginary part. The last two columns do not fit and go to
    // columns s-1 and s of z. With n = 5, s = 2, IM(1, 3) is RM(1, 5) and IM(1, 4) is Z(1, 1).
    if (j < n - 1) return RM(i, j + 2);
    return Z(i, j - n + s);
  };
  bool overflow = false;
  for (int k = 1; k <= n; ++k) {
    if (wi[k - 1] != 0.0 && ip >= 0) {
      ip = 1;
      // One member of a pair is enough, as the other vector is its conjugate; select is changed
      // for the caller too.
      if (k < n && select[k - 1] && select[k]) select[k] = false;
    }
    if (!select[k - 1]) goto next_k;
    if (wi[k - 1] != 0.0) ++s;
    if (s > mm) {
      overflow = true;
      break;
    }
    // The leading block ends at the first zero subdiagonal element at or after k. Norm and
    // tolerances are kept while further roots fall into the same block.
    if (uk < k) {
      for (uk = k; uk < n; ++uk)
        if (A(uk + 1, uk) == 0.0) break;
      norm = 0.0;
      int mp = 1;
      for (int i = 1; i <= uk; ++i) {
        double x = 0.0;
        for (int j = mp; j <= uk; ++j) x += std::fabs(A(i, j));
        if (x > norm) norm = x;
        mp = i;
      }
      if (norm == 0.0) norm = 1.0;
      eps3 = EPSILON * norm;
      ukroot = std::sqrt(static_cast<double>(uk));
      growto = 0.1 / ukroot;
    }
    {
      double rlambd = wr[k - 1];
      const double ilambd = wi[k - 1];
      if (k > 1) {
        // A root too close to an earlier selected one would give the same vector again, so it is
        // moved by eps3 until it differs from all of them. The moved value is written back to wr,
        // for a pair to both members.
        for (bool again = true; again;) {
          again = false;
          for (int i = k - 1; i >= 1; --i) {
            if (select[i - 1] && std::fabs(wr[i - 1] - rlambd) < eps3 &&
                std::fabs(wi[i - 1] - ilambd) < eps3) {
              rlambd += eps3;
              again = true;
              break;
            }
          }
        }
        wr[k - 1] = rlambd;
        if (k + ip >= 1 && k + ip <= n) wr[k + ip - 1] = rlambd;
      }
      int mp = 1;
      for (int i = 1; i <= uk; ++i) {
        for (int j = mp; j <= uk; ++j) RM(j, i) = A(i, j);
        RM(i, i) -= rlambd;
        mp = i;
        rv1[i] = eps3;
      }
      int its = 0;
      if (ilambd == 0.0) {
        for (int i = 2; i <= uk; ++i) {
          mp = i - 1;
          // Elimination with exchanges between neighbouring rows, which suffices for a Hessenberg
          // matrix. The multipliers are dropped: the start vector is applied directly to the upper
          // triangular factor.
          if (std::fabs(RM(mp, i)) > std::fabs(RM(mp, mp)))
            for (int j = mp; j <= uk; ++j) std::swap(RM(j, i), RM(j, mp));
          // The shifted matrix is nearly singular by design, so zero pivots are to be expected;
          // eps3 in their place makes the solution grow large instead of failing.
          if (RM(mp, mp) == 0.0) RM(mp, mp) = eps3;
          const double x = RM(mp, i) / RM(mp, mp);
          if (x != 0.0)
            for (int j = i; j <= uk; ++j) RM(j, i) -= x * RM(j, mp);
        }
        if (RM(uk, uk) == 0.0) RM(uk, uk) = eps3;
      } else {
        IM(1, 1) = -ilambd;
        for (int j = 2; j <= n; ++j) IM(1, j) = 0.0;
        for (int i = 2; i <= uk; ++i) {
          mp = i - 1;
          double w = RM(mp, i);
          double t = IM(mp, mp);
          double x = RM(mp, mp) * RM(mp, mp) + t * t;
          if (w * w > x) {
            x = RM(mp, mp) / w;
            const double y = t / w;
            RM(mp, mp) = w;
            IM(mp, mp) = 0.0;
            for (int j = i; j <= uk; ++j) {
              w = RM(j, i);
              RM(j, i) = RM(j, mp) - x * w;
              RM(j, mp) = w;
              IM(i, j) = IM(mp, j) - y * w;
              IM(mp, j) = 0.0;
            }
            RM(i, i) -= y * ilambd;
            IM(mp, i) = -ilambd;
            IM(i, i) += x * ilambd;
          } else {
            if (x == 0.0) {
              RM(mp, mp) = eps3;
              IM(mp, mp) = 0.0;
              t = 0.0;
              x = eps3 * eps3;
            }
            w = w / x;
            x = RM(mp, mp) * w;
            const double y = -t * w;
            for (int j = i; j <= uk; ++j) {
              t = IM(mp, j);
              IM(i, j) = -x * t - y * RM(j, mp);
              RM(j, i) = RM(j, i) - x * RM(j, mp) + y * t;
            }
            IM(i, i) -= ilambd;
          }
        }
        if (RM(uk, uk) == 0.0 && IM(uk, uk) == 0.0) RM(uk, uk) = eps3;
      }
      for (;;) {
        // Back-substitution.
        if (ilambd == 0.0) {
          for (int i = uk; i >= 1; --i) {
            double y = rv1[i];
            for (int j = i + 1; j <= uk; ++j) y -= RM(j, i) * rv1[j];
            rv1[i] = y / RM(i, i);
          }
        } else {
          for (int i = uk; i >= 1; --i) {
            double x = rv1[i], y = 0.0;
            for (int j = i + 1; j <= uk; ++j) {
              x = x - RM(j, i) * rv1[j] + IM(i, j) * rv2[j];
              y = y - RM(j, i) * rv2[j] - IM(i, j) * rv1[j];
            }
            CDIV(x, y, RM(i, i), IM(i, i), rv1[i], rv2[i]);
          }
        }
        ++its;
        double total = 0.0, big = -1.0;
        int jmax = 1;
        for (int i = 1; i <= uk; ++i) {
          const double sz = (ilambd == 0.0) ? std::fabs(rv1[i]) : PYTHAG(rv1[i], rv2[i]);
          total += sz;
          if (sz > big) {
            big = sz;
            jmax = i;
          }
        }
        // The start vector has entries of size eps3, so a solution this large shows strong growth
        // and is accepted. It is then divided by its largest component. Until here columns s-1 and
        // s of z may still hold part of the factor and must not be overwritten.
        if (total >= growto) {
          if (ilambd == 0.0) {
            const double x = 1.0 / rv1[jmax];
            for (int i = 1; i <= uk; ++i) Z(i, s) = rv1[i] * x;
          } else {
            const double xr = rv1[jmax], xi = rv2[jmax];
            for (int i = 1; i <= uk; ++i) CDIV(rv1[i], rv2[i], xr, xi, Z(i, s - 1), Z(i, s));
          }
          for (int i = uk + 1; i <= n; ++i) {
            Z(i, s) = 0.0;
            if (ilambd != 0.0) Z(i, s - 1) = 0.0;
          }
          break;
        }
        // After uk start vectors without enough growth the vector is set to zero and ierr names
        // the root; a later failure replaces an earlier one.
        if (its >= uk) {
          ierr = -k;
          for (int i = 1; i <= n; ++i) {
            Z(i, s) = 0.0;
            if (ilambd != 0.0) Z(i, s - 1) = 0.0;
          }
          break;
        }
        // Each retry changes a different component: with uk = 4, the first retry lowers component
        // 4, the second 3, the third 2.
        rv1[1] = eps3;
        for (int i = 2; i <= uk; ++i) rv1[i] = eps3 / (ukroot + 1.0);
        rv1[uk - its + 1] -= eps3 * ukroot;
        if (ilambd != 0.0)
          for (int i = 1; i <= uk; ++i) rv2[i] = 0.0;
      }
      ++s;
    }
  next_k:
    if (ip == -1)
      ip = 0;
    else if (ip == 1)
      ip = -1;
  }
  // Distinguishes the failures: with n = 4, no convergence for root 3 gives -3, too few columns
  // -9, both -7.
  if (overflow) ierr = (ierr != 0) ? ierr - n : -(2 * n + 1);
  // If the loop stopped at a pair, s had already been advanced for its second column, so ip takes
  // that one off again.
  m = s - 1 - std::abs(ip);
}

// ------------------------------------------------------------------ drivers

void RG_ORT(int n, double* a, double* wr, double* wi, bool matz, double* z, int& ierr) {
  std::vector<double> ort(std::max(n, 0)), scale(std::max(n, 0));
  int low = 1, igh = 0;
  BALANC(n, a, low, igh, scale.data());
  ORTHES(n, low, igh, a, ort.data());
  if (!matz) {
    HQR(n, low, igh, a, wr, wi, ierr);
    if (ierr != 0) detail::report(" RG_ORT: Error return from HQR");
    return;
  }
  // Must precede HQR2, which destroys the reflection data in a. If HQR2 fails, z is left without
  // the back-transformation of BALBAK.
  ORTRAN(n, low, igh, a, ort.data(), z);
  HQR2(n, low, igh, a, wr, wi, z, ierr);
  if (ierr != 0) {
    detail::report(" RG_ORT: Error return from HQR2");
    return;
  }
  BALBAK(n, low, igh, scale.data(), n, z);
}

// Same sequence as RG_ORT with elimination in place of reflections; piv carries the row exchanges
// from ELMHES to ELTRAN. In both drivers a is overwritten.
void RG_ELM(int n, double* a, double* wr, double* wi, bool matz, double* z, int& ierr) {
  std::vector<int> piv(std::max(n, 0));
  std::vector<double> scale(std::max(n, 0));
  int low = 1, igh = 0;
  BALANC(n, a, low, igh, scale.data());
  ELMHES(n, low, igh, a, piv.data());
  if (!matz) {
    HQR(n, low, igh, a, wr, wi, ierr);
    if (ierr != 0) detail::report(" RG_ELM - Fatal error!: Error return from HQR");
    return;
  }
  ELTRAN(n, low, igh, a, piv.data(), z);
  HQR2(n, low, igh, a, wr, wi, z, ierr);
  if (ierr != 0) {
    detail::report(" RG_ELM - Fatal error!: Error return from HQR2");
    return;
  }
  BALBAK(n, low, igh, scale.data(), n, z);
}

#undef A
#undef H
#undef Z

}  // namespace BRTL_EISPACK
