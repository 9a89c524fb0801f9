/*
 * Computes eigenvalues, and on request eigenvectors, of a symmetric tridiagonal matrix held as a
 * diagonal and sub-diagonal. The QL routines reduce the whole matrix by sweeps of rotations. The
 * bisection routines split it into blocks at zeros of e2, bracket each block by Gerschgorin bounds
 * and count eigenvalues below trial points. RATQR peels off eigenvalues from one end by shifted QR
 * steps. The zeros in e2 and the block numbers in ind tie the stages together: TINVIT recounts the
 * blocks from e2, so it needs the same e2 that produced ind.
 */
#include "BRTL_EISPACK_tridiag.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace BRTL_EISPACK {

// One-based access to zero-based arrays. Each macro picks up the variable of that lower-case name
// in the enclosing function, so such a parameter cannot be renamed on its own.
#define D(i) d[(i) - 1]
#define E(i) e[(i) - 1]
#define E2(i) e2[(i) - 1]
#define W(i) w[(i) - 1]
#define IND(i) ind[(i) - 1]
// Column-major, with n taken from the enclosing scope: for n = 3, Z(2, 3) is z[7]. The cast makes
// the product ptrdiff_t, so a large matrix does not overflow int.
#define Z(i, j) z[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]

namespace {

// Zero of either sign counts as positive. Callers form p + sign_of(r, p), which adds two
// magnitudes and so neither cancels nor reaches zero for nonzero r.
inline double sign_of(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Rotation of columns i and i+1 of z (n rows): h = z(k, i+1);
// z(k, i+1) = s z(k, i) + c h; z(k, i) = c z(k, i) - s h.
inline void rotate_cols(int n, double* __restrict zi, double* __restrict zi1, double c, double s) {
  for (int k = 0; k < n; ++k) {
    const double h = zi1[k];
    zi1[k] = s * zi[k] + c * h;
    zi[k] = c * zi[k] - s * h;
  }
}

// Straight selection sort of d ascending, columns of z along (z may be null).
void sort_with_vectors(int n, double* d, double* z) {
  // Each position needs at most one swap, so whole columns move at most n - 1 times. The strict
  // comparison leaves the first of equal values in place.
  for (int ii = 2; ii <= n; ++ii) {
    const int i = ii - 1;
    int k = i;
    double p = D(i);
    for (int j = ii; j <= n; ++j)
      if (D(j) < p) {
        k = j;
        p = D(j);
      }
    if (k == i) continue;
    D(k) = D(i);
    D(i) = p;
    if (z) std::swap_ranges(&Z(1, i), &Z(1, i) + n, &Z(1, k));
  }
}

// Explicit-shift QL shared by TQL1 (z null, eigenvalues inserted in order)
// and TQL2 (rotations into z, sorted at the end).
void tql_explicit(int n, double* d, double* e, double* z, int& ierr) {
  ierr = 0;
  if (n <= 1) return;
  // Moves the sub-diagonal down one slot so that E(i) couples rows i and i+1. The zero put in E(n)
  // lets the last row be treated like the others.
  for (int i = 2; i <= n; ++i) E(i - 1) = E(i);
  E(n) = 0.0;
  // f is the sum of the shifts subtracted so far, owed to every eigenvalue not yet stored; tst1 is
  // the largest |d| + |e| met up to row l.
  double f = 0.0, tst1 = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    const double h0 = std::fabs(D(l)) + std::fabs(E(l));
    if (tst1 < h0) tst1 = h0;
    int m = l;
    // An element is negligible when adding it to tst1 changes nothing: with tst1 = 1, 1e-17 passes
    // and 1e-15 does not. Without such an element m ends at n.
    for (; m < n; ++m)
      if (tst1 + std::fabs(E(m)) == tst1) break;
    if (m != l) {
      for (;;) {
        // On failure values 1..l-1 are finished, but with z they are still unsorted, because the
        // sort runs after the last eigenvalue.
        if (j == 30) {
          ierr = l;
          return;
        }
        ++j;
        const int l1 = l + 1, l2 = l1 + 1;
        double g = D(l);
        // E(l) is nonzero here, since a negligible E(l) would have given m == l or ended the loop.
        // For d = (2, 2) and e = 1: p = 0, r = 1, D(l) = D(l1) = 1 and the shift h is 1.
        double p = (D(l1) - g) / (2.0 * E(l));
        double r = PYTHAG(p, 1.0);
        D(l) = E(l) / (p + sign_of(r, p));
        D(l1) = E(l) * (p + sign_of(r, p));
        const double dl1 = D(l1);
        double h = g - D(l);
        // Starts at l2 because D(l) and D(l1) were already set to their shifted values above.
        for (int i = l2; i <= n; ++i) D(i) -= h;
        f += h;
        p = D(m);
        double c = 1.0, c2 = 1.0, c3 = 1.0, s = 0.0, s2 = 0.0;
        const double el1 = E(l1);
        for (int i = m - 1; i >= l; --i) {
          // The cosines and sine of the previous steps are kept because the closing formula for
          // E(l) after the loop uses them.
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * E(i);
          h = c * p;
          r = PYTHAG(p, E(i));
          E(i + 1) = s * r;
          s = E(i) / r;
          c = p / r;
          p = c * D(i) - s * g;
          D(i + 1) = h + s * (c * g + s * D(i));
          if (z) rotate_cols(n, &Z(1, i), &Z(1, i + 1), c, s);
        }
        p = -s * s2 * c3 * el1 * E(l) / dl1;
        E(l) = s * p;
        D(l) = c * p;
        // Written as an equality so that a NaN keeps iterating into the
        // iteration limit instead of passing for convergence.
        if (tst1 + std::fabs(E(l)) == tst1) break;
      }
    }
    // With vectors D(l) must stay beside column l until the final sort. Without them it is
    // inserted at once into the ascending D(1..l-1).
    if (z) {
      D(l) = D(l) + f;
    } else {
      const double p = D(l) + f;
      int i = l;
      for (; i >= 2; --i) {
        if (p >= D(i - 1)) break;
        D(i) = D(i - 1);
      }
      D(i) = p;
    }
  }
  if (z) sort_with_vectors(n, d, z);
}

// Implicit QL shared by IMTQL1 and IMTQL2.
void imtql(int n, double* d, double* e, double* z, int& ierr) {
  ierr = 0;
  if (n <= 1) return;
  for (int i = 2; i <= n; ++i) E(i - 1) = E(i);
  E(n) = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    double p;
    for (;;) {
      // The split is searched again before each sweep, and an element is weighed against its two
      // diagonal neighbours, not against a running maximum as in tql_explicit.
      int m = l;
      for (; m < n; ++m) {
        const double tst1 = std::fabs(D(m)) + std::fabs(D(m + 1));
        if (tst1 + std::fabs(E(m)) == tst1) break;
      }
      p = D(l);
      if (m == l) break;
      if (j == 30) {
        ierr = l;
        return;
      }
      ++j;
      double g = (D(l + 1) - p) / (2.0 * E(l));
      double r = PYTHAG(g, 1.0);
      // g becomes D(m) minus the shift taken from the 2 x 2 block at l. For d = (2, 2) and e = 1
      // it is 2 - 2 + 1 / (0 + 1) = 1, a shift of 1.
      g = D(m) - p + E(l) / (g + sign_of(r, g));
      double s = 1.0, c = 1.0;
      p = 0.0;
      bool underflow = false;
      for (int i = m - 1; i >= l; --i) {
        const double f = s * E(i);
        const double b = c * E(i);
        r = PYTHAG(f, g);
        E(i + 1) = r;
        // With r zero no rotation is defined and the divisions below would fail. The pending
        // correction p is applied to D(i + 1), E(m) is cleared, and the search for a split starts
        // over.
        if (r == 0.0) {
          D(i + 1) -= p;
          E(m) = 0.0;
          underflow = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = D(i + 1) - p;
        r = (D(i) - g) * s + 2.0 * c * b;
        p = s * r;
        D(i + 1) = g + p;
        g = c * r - b;
        if (z) rotate_cols(n, &Z(1, i), &Z(1, i + 1), c, s);
      }
      // The sweep did not reach row l, so the closing updates of D(l) and E(l) do not apply. The
      // abandoned sweep still counts towards the 30.
      if (underflow) continue;
      D(l) -= p;
      E(l) = g;
      E(m) = 0.0;
    }
    if (!z) {
      int i = l;
      for (; i >= 2; --i) {
        // p is D(l) as read just before the loop ended, so slot l may be overwritten while larger
        // values move up.
        if (p >= D(i - 1)) break;
        D(i) = D(i - 1);
      }
      D(i) = p;
    }
  }
  if (z) sort_with_vectors(n, d, z);
}

}  // namespace

// Rotations are applied to whatever z holds on entry: the identity yields eigenvectors of the
// tridiagonal matrix, while the transformation from a reduction to that form yields those of the
// full matrix.
void TQL2(int n, double* d, double* e, double* z, int& ierr) { tql_explicit(n, d, e, z, ierr); }
void TQL1(int n, double* d, double* e, int& ierr) { tql_explicit(n, d, e, nullptr, ierr); }
void IMTQL1(int n, double* d, double* e, int& ierr) { imtql(n, d, e, nullptr, ierr); }
void IMTQL2(int n, double* d, double* e, double* z, int& ierr) { imtql(n, d, e, z, ierr); }

void TQLRAT(int n, double* d, double* e2, int& ierr) {
  ierr = 0;
  if (n <= 1) return;
  // As in tql_explicit, but on squares: E2(i) now couples rows i and i+1. Working with squares
  // keeps square roots out of the inner loop.
  for (int i = 2; i <= n; ++i) E2(i - 1) = E2(i);
  E2(n) = 0.0;
  double f = 0.0, t = 0.0, b = 0.0, c = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    const double h0 = std::fabs(D(l)) + std::sqrt(E2(l));
    // b is the roundoff level of the largest row seen so far and c its square, the form in which
    // squared elements are tested. b also stands in for zero pivots.
    if (t <= h0) {
      t = h0;
      b = EPSILON * std::fabs(t);
      c = b * b;
    }
    int m = l;
    for (; m < n; ++m)
      if (E2(m) <= c) break;
    if (m != l) {
      for (;;) {
        if (j == 30) {
          ierr = l;
          return;
        }
        ++j;
        const int l1 = l + 1;
        double s = std::sqrt(E2(l));
        double g = D(l);
        double p = (D(l1) - g) / (2.0 * s);
        double r = PYTHAG(p, 1.0);
        D(l) = s / (p + sign_of(r, p));
        double h = g - D(l);
        for (int i = l1; i <= n; ++i) D(i) -= h;
        f += h;
        g = D(m);
        // g is a divisor in the next step, so an exact zero is replaced by the roundoff level b.
        if (g == 0.0) g = b;
        h = g;
        s = 0.0;
        for (int i = m - 1; i >= l; --i) {
          p = g * h;
          r = p + E2(i);
          E2(i + 1) = s * r;
          s = E2(i) / r;
          D(i + 1) = h + s * (h + D(i));
          g = D(i) - E2(i) / g;
          if (g == 0.0) g = b;
          h = g * p / r;
        }
        E2(l) = s * g;
        D(l) = h;
        // Tested first because the next line divides by h.
        if (h == 0.0) break;
        // E2(l) lacks its factor h at this point, so dividing c by h compares h * E2(l) with c
        // before the product is formed. A product that then underflows to zero also ends the loop.
        if (std::fabs(E2(l)) <= std::fabs(c / h)) break;
        E2(l) = h * E2(l);
        if (E2(l) == 0.0) break;
      }
    }
    const double p = D(l) + f;
    int i = l;
    for (; i >= 2; --i) {
      if (p >= D(i - 1)) break;
      D(i) = D(i - 1);
    }
    D(i) = p;
  }
}

void IMTQLV(int n, const double* d, const double* e, double* e2, double* w, int* ind, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  std::vector<double> rv(static_cast<std::size_t>(n));
  // Shifted pointer, so that rv1[1..n] is the valid range and rv1[i] couples rows i and i+1.
  double* rv1 = rv.data() - 1;
  for (int i = 1; i <= n; ++i) W(i) = D(i);
  for (int i = 2; i <= n; ++i) rv1[i - 1] = E(i);
  E2(1) = 0.0;
  rv1[n] = 0.0;
  // k is the last row of the newest numbered block and tag is its number.
  int k = 0, tag = 0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    double p;
    for (;;) {
      int m = l;
      bool by_e2 = false;
      for (;; ++m) {
        if (m == n) break;
        const double tst1 = std::fabs(W(m + 1)) + std::fabs(W(m));
        const double tst2 = (std::fabs(rv1[m]) + std::fabs(W(m + 1))) + std::fabs(W(m));
        if (tst2 == tst1) break;
        if (E2(m + 1) == 0.0) {
          k = m;
          ++tag;
          by_e2 = true;
          break;
        }
      }
      // A negligible element beyond k closes a new block, which is marked in e2 and numbered.
      // Splits found later at or before k lie inside a numbered block and leave tag alone. For n =
      // 3 with rows 1 and 2 uncoupled, l = 1 gives k = 1, tag = 1 and l = 2 gives k = 3, tag = 2.
      if (!by_e2 && m > k) {
        if (m != n) E2(m + 1) = 0.0;
        k = m;
        ++tag;
      }
      p = W(l);
      if (m == l) break;
      if (j == 30) {
        ierr = l;
        return;
      }
      ++j;
      double g = (W(l + 1) - p) / (2.0 * rv1[l]);
      double r = PYTHAG(g, 1.0);
      g = W(m) - p + rv1[l] / (g + sign_of(r, g));
      double s = 1.0, c = 1.0;
      p = 0.0;
      bool underflow = false;
      for (int i = m - 1; i >= l; --i) {
        const double f = s * rv1[i];
        const double b = c * rv1[i];
        r = PYTHAG(f, g);
        rv1[i + 1] = r;
        if (r == 0.0) {
          W(i + 1) -= p;
          rv1[m] = 0.0;
          underflow = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = W(i + 1) - p;
        r = (W(i) - g) * s + 2.0 * c * b;
        p = s * r;
        W(i + 1) = g + p;
        g = c * r - b;
      }
      if (underflow) continue;
      W(l) -= p;
      rv1[l] = g;
      rv1[m] = 0.0;
    }
    int i = l;
    for (; i >= 2; --i) {
      if (p >= W(i - 1)) break;
      W(i) = W(i - 1);
      // The block number travels with its eigenvalue, since sorting mixes values of different
      // blocks.
      IND(i) = IND(i - 1);
    }
    W(i) = p;
    IND(i) = tag;
  }
}

// ---------------------------------------------------------------- bisection

int STURM_COUNT(const double* d, const double* e, const double* e2, int p, int q, double x1) {
  // Starting at p - 1 makes the result an index into the whole matrix. Row p must begin a block,
  // with E2(p) zero, or the coupling to the row above enters the count.
  int s = p - 1;
  double u = 1.0;
  for (int i = p; i <= q; ++i) {
    double v;
    // u is the ratio of successive leading minors, and each negative one means one eigenvalue
    // below x1. After a zero u a huge v forces the next sign: d = (2, 2), e = 1, x1 = 2 gives u =
    // 0, then u < 0, hence a count of 1, as the eigenvalues are 1 and 3.
    if (u != 0.0)
      v = E2(i) / u;
    else
      v = (E2(i) == 0.0) ? 0.0 : std::fabs(E(i)) * 4503599627370496.0;
    u = D(i) - x1 - v;
    if (u < 0.0) ++s;
  }
  return s;
}

namespace {

// The Sturm count of BISECT: (d(i) - x) - v.
int sturm_bisect(const double* d, const double* e, const double* e2, int p, int q, double x) {
  int s = p - 1;
  double u = 1.0;
  for (int i = p; i <= q; ++i) {
    double v;
    if (u == 0.0)
      v = (E2(i) == 0.0) ? 0.0 : std::fabs(E(i)) * 4503599627370496.0;
    else
      v = E2(i) / u;
    u = (D(i) - x) - v;
    if (u < 0.0) ++s;
  }
  return s;
}

// Bisection of the eigenvalues m1..m2 of the block p..q in [lbb, ubb]
// (rv4 lower bounds, rv5 the results), shared by BISECT, TRIDIB and TSTURM.
void bisect_block(const double* d, const double* e, const double* e2, int p, int q, int m1, int m2,
                  double lbb, double ubb, double eps1, double* rv4, double* rv5, bool tridib_count) {
  auto count = [&](double x) {
    return tridib_count ? STURM_COUNT(d, e, e2, p, q, x) : sturm_bisect(d, e, e2, p, q, x);
  };
  // x0 is not reset between eigenvalues: k runs downwards, so the upper end found for k + 1 also
  // bounds k.
  double x0 = ubb;
  for (int i = m1; i <= m2; ++i) {
    rv5[i - 1] = ubb;
    rv4[i - 1] = lbb;
  }
  for (int k = m2; k >= m1; --k) {
    double xu = lbb;
    // Takes the nearest lower bound that earlier counts have raised above lbb. A lower bound for
    // eigenvalue i <= k holds for k too.
    for (int i = k; i >= m1; --i)
      if (xu < rv4[i - 1]) {
        xu = rv4[i - 1];
        break;
      }
    if (x0 > rv5[k - 1]) x0 = rv5[k - 1];
    double x1;
    for (;;) {
      x1 = (xu + x0) * 0.5;
      // The absolute value is needed because callers store a default tolerance as a negative
      // number.
      if ((x0 - xu) <= std::fabs(eps1)) break;
      const double tst1 = 2.0 * (std::fabs(xu) + std::fabs(x0));
      if (tst1 + (x0 - xu) == tst1) break;
      // A NaN bracket never converges by the tests above.
      if (std::isnan(x1)) break;
      const int s = count(x1);
      if (s >= k) {
        x0 = x1;
      } else {
        xu = x1;
        // A count of s puts eigenvalue s at or below x1 and s + 1 at or above it, so both brackets
        // are tightened for later k. With m1 = 1, k = 3 and s = 1, rv4[1] rises to x1 and rv5[0]
        // falls to it. For s < m1 no wanted eigenvalue lies below x1.
        if (s < m1) {
          rv4[m1 - 1] = x1;
        } else {
          rv4[s] = x1;
          if (rv5[s - 1] > x1) rv5[s - 1] = x1;
        }
      }
    }
    rv5[k - 1] = x1;
  }
}

// Merges rv5(m1..m2) into the ascending list w(1..r) with block number tag.
void merge_values(double* w, int* ind, int& r, const double* rv5, int m1, int m2, int tag) {
  // so is the old length and j the next old entry to place. Both lists must be ascending, and on
  // ties the old entry goes first.
  const int so = r;
  r = r + (m2 - m1 + 1);
  int j = 1, k = m1;
  for (int l = 1; l <= r; ++l) {
    if (j > so) {
      W(l) = rv5[k - 1];
      IND(l) = tag;
      ++k;
    } else if (k > m2) {
      break;
    } else if (rv5[k - 1] >= W(l)) {
      ++j;
    } else {
      // Moves the so - j + 1 old entries still unplaced up by one, last first so that none is
      // overwritten. Merging 3 into (1, 5) moves 5 to slot 3 and puts 3 in slot 2.
      for (int ii = so - j; ii >= 0; --ii) {
        W(l + ii + 1) = W(l + ii);
        IND(l + ii + 1) = IND(l + ii);
      }
      W(l) = rv5[k - 1];
      IND(l) = tag;
      ++k;
    }
  }
}

// Next block p..q starting at p with its Gerschgorin interval [xu, x0].
int next_block(int n, const double* d, const double* e, const double* e2, int p, double& xu, double& x0,
               bool bisect_form) {
  xu = D(p);
  x0 = D(p);
  double u = 0.0;
  int q = p;
  for (;; ++q) {
    // x1 is the coupling to the row above and u the one to the row below; together they are the
    // Gerschgorin radius of row q. At q == n both u and v stay zero, so the loop ends there at the
    // latest.
    const double x1 = u;
    u = 0.0;
    double v = 0.0;
    if (q != n) {
      u = std::fabs(E(q + 1));
      v = E2(q + 1);
    }
    if (bisect_form)
      xu = std::min((D(q) - x1) - u, xu);
    else
      xu = std::min(D(q) - (x1 + u), xu);
    x0 = std::max(D(q) + (x1 + u), x0);
    if (v == 0.0) break;
  }
  return q;
}

// Clears e2 where the coupling is lost in roundoff beside its two diagonal neighbours. Other
// elements stay as the caller supplied them, and later code takes them as the squares of e.
void screen_e2(int n, const double* d, const double* e, double* e2) {
  E2(1) = 0.0;
  for (int i = 2; i <= n; ++i) {
    const double tst1 = std::fabs(D(i - 1)) + std::fabs(D(i));
    if (std::fabs(E(i)) + tst1 <= tst1) E2(i) = 0.0;
  }
}

}  // namespace

void BISECT(int n, double& eps1, const double* d, const double* e, double* e2, double lb, double ub,
            int mm, int& m, double* w, int* ind, int& ierr) {
  ierr = 0;
  if (n < 1) {
    m = 0;
    return;
  }
  std::vector<double> rv4(n), rv5(n);
  screen_e2(n, d, e, e2);
  // Values below ub minus values below lb gives the half-open interval [lb, ub). When m exceeds mm
  // the return comes before w is written, and m tells the room needed.
  m = sturm_bisect(d, e, e2, 1, n, ub) - sturm_bisect(d, e, e2, 1, n, lb);
  if (m > mm) {
    ierr = 3 * n + 1;
    return;
  }
  int q = 0, r = 0, tag = 0;
  while (r < m && q < n) {
    ++tag;
    const int p = q + 1;
    double xu, x0;
    q = next_block(n, d, e, e2, p, xu, x0, true);
    double x1 = EPSILON * std::max(std::fabs(xu), std::fabs(x0));
    // The default is stored negated, so the test succeeds again in the next block and the
    // tolerance follows that block's size. A positive eps1 from the caller is kept throughout.
    if (eps1 <= 0.0) eps1 = -x1;
    int m1, m2;
    if (p == q) {
      // A one-row block is its own eigenvalue. It still goes through rv5, because merge_values
      // reads its input there.
      if (!(lb <= D(p) && D(p) < ub)) continue;
      rv5[p - 1] = D(p);
      m1 = m2 = p;
    } else {
      // Widens the Gerschgorin interval by roundoff in proportion to the number of rows, so that
      // an eigenvalue on its edge is not lost.
      x1 *= (q - p + 1);
      const double lbb = std::max(lb, xu - x1);
      const double ubb = std::min(ub, x0 + x1);
      // The counts are indices in the whole matrix: the first eigenvalue wanted follows those
      // below lbb, and the last is the count at ubb.
      m1 = sturm_bisect(d, e, e2, p, q, lbb) + 1;
      m2 = sturm_bisect(d, e, e2, p, q, ubb);
      if (m1 > m2) continue;
      bisect_block(d, e, e2, p, q, m1, m2, lbb, ubb, eps1, rv4.data(), rv5.data(), false);
    }
    merge_values(w, ind, r, rv5.data(), m1, m2, tag);
  }
}

void TRIDIB(int n, double& eps1, const double* d, const double* e, double* e2, double& lb, double& ub,
            int m11, int m, double* w, int* ind, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  std::vector<double> rv4(n), rv5(n);
  double xu = D(1), x0 = D(1), u = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double x1 = u;
    u = (i != n) ? std::fabs(E(i + 1)) : 0.0;
    xu = std::min(D(i) - (x1 + u), xu);
    x0 = std::max(D(i) + (x1 + u), x0);
  }
  screen_e2(n, d, e, e2);
  double x1 = n * (EPSILON * std::max(std::fabs(xu), std::fabs(x0)));
  xu -= x1;
  double t1 = xu;
  x0 += x1;
  double t2 = x0;
  // Narrow [t1, t2] to the wanted indices.
  auto narrow = [&](int target, double& bound, bool lower, int code) -> bool {
    double lo = xu, hi = x0;
    (void)lower;
    double v;
    x1 = lo;
    for (;;) {
      v = x1;
      x1 = lo + (hi - lo) * 0.5;
      if (x1 == v) {
        ierr = 3 * n + code;
        return false;
      }
      const int s = STURM_COUNT(d, e, e2, 1, n, x1);
      if (s < target)
        lo = x1;
      else if (s > target)
        hi = x1;
      else {
        bound = x1;
        return true;
      }
    }
  };
  // m1 eigenvalues must lie below t1 and m22 below t2. For n = 5, m11 = 2, m = 3 these are 1 and
  // 4. A bound with nothing beyond it keeps the widened Gerschgorin end.
  const int m1 = m11 - 1;
  if (m1 != 0) {
    if (!narrow(m1, t1, true, 1)) {
      lb = t1;
      ub = t2;
      return;
    }
    xu = t1;
  }
  const int m22 = m1 + m;
  if (m22 != n) {
    x0 = t2;
    if (!narrow(m22, t2, false, 2)) {
      lb = t1;
      ub = t2;
      return;
    }
  }
  int q = 0, r = 0, tag = 0;
  while (r < m && q < n) {
    ++tag;
    const int p = q + 1;
    double bxu, bx0;
    q = next_block(n, d, e, e2, p, bxu, bx0, false);
    x1 = EPSILON * std::max(std::fabs(bxu), std::fabs(bx0));
    if (eps1 <= 0.0) eps1 = -x1;
    int k1, k2;
    if (p == q) {
      if (t1 > D(p) || D(p) >= t2) continue;
      k1 = k2 = p;
      rv5[p - 1] = D(p);
    } else {
      x1 *= (q - p + 1);
      const double lbb = std::max(t1, bxu - x1);
      const double ubb = std::min(t2, bx0 + x1);
      k1 = STURM_COUNT(d, e, e2, p, q, lbb) + 1;
      k2 = STURM_COUNT(d, e, e2, p, q, ubb);
      if (k1 > k2) continue;
      bisect_block(d, e, e2, p, q, k1, k2, lbb, ubb, eps1, rv4.data(), rv5.data(), true);
    }
    merge_values(w, ind, r, rv5.data(), k1, k2, tag);
  }
  lb = t1;
  ub = t2;
}

namespace {

// Inverse iteration for one eigenvalue x1 of the block p..q (TINVIT and
// TSTURM): rv1..rv6 work vectors (1-based via index - 1), at most 5 solves.
// Returns true when the iterate was accepted; rv6 then holds the vector
// normalised to unit length.
struct InvitWork {
  std::vector<double> rv1, rv2, rv3, rv4, rv6;
  explicit InvitWork(int n) : rv1(n), rv2(n), rv3(n), rv4(n), rv6(n) {}
};

bool invit_vector(const double* d, const double* e, int p, int q, double x1, double eps3, double eps4,
                  double uk, int& s, int group, const double* z, int n, const int* cols,
                  InvitWork& wk) {
  double* rv1 = wk.rv1.data() - 1;
  double* rv2 = wk.rv2.data() - 1;
  double* rv3 = wk.rv3.data() - 1;
  double* rv4 = wk.rv4.data() - 1;
  double* rv6 = wk.rv6.data() - 1;
  // Eliminates the block minus x1 times the identity with row interchanges. rv1, rv2 and rv3
  // receive the diagonal and two superdiagonals of the triangular factor, rv4 the multipliers; u
  // and v carry the current row.
  double u = 0.0, v = 0.0, xu = 0.0;
  for (int i = p; i <= q; ++i) {
    rv6[i] = uk;
    if (i != p) {
      // The larger of the two candidates becomes the pivot. Taking row i as the pivot row brings
      // in a second superdiagonal element, kept in rv3.
      if (std::fabs(E(i)) >= std::fabs(u)) {
        xu = u / E(i);
        rv4[i] = xu;
        rv1[i - 1] = E(i);
        rv2[i - 1] = D(i) - x1;
        rv3[i - 1] = (i != q) ? E(i + 1) : 0.0;
        u = v - xu * rv2[i - 1];
        v = -xu * rv3[i - 1];
        continue;
      }
      xu = E(i) / u;
      rv4[i] = xu;
      rv1[i - 1] = u;
      rv2[i - 1] = v;
      rv3[i - 1] = 0.0;
    }
    u = D(i) - x1 - xu * v;
    if (i != q) v = E(i + 1);
  }
  // When x1 equals an eigenvalue to working precision the last pivot can vanish; eps3 keeps the
  // division by rv1[q] finite.
  if (u == 0.0) u = eps3;
  rv1[q] = u;
  rv2[q] = 0.0;
  rv3[q] = 0.0;
  for (int its = 1;; ++its) {
    for (int i = q; i >= p; --i) {
      // u and v hold the two components just solved below row i. On the first pass their leftovers
      // are harmless because rv2[q], rv3[q] and rv3[q - 1] are zero.
      rv6[i] = (rv6[i] - u * rv2[i] - v * rv3[i]) / rv1[i];
      v = u;
      u = rv6[i];
    }
    // Removes the components along earlier vectors of the same group, since inverse iteration
    // alone would return nearly parallel vectors for close eigenvalues. cols holds one-based
    // columns of z.
    for (int g = 0; g < group; ++g) {
      const double* zj = z + static_cast<std::ptrdiff_t>(cols[g] - 1) * n;
      double x = 0.0;
      for (int i = p; i <= q; ++i) x += rv6[i] * zj[i - 1];
      for (int i = p; i <= q; ++i) rv6[i] -= x * zj[i - 1];
    }
    double norm = 0.0;
    for (int i = p; i <= q; ++i) norm += std::fabs(rv6[i]);
    // The start vector is of roundoff size, so reaching 1 means the solve amplified it enormously,
    // which happens when x1 is very near an eigenvalue.
    if (norm >= 1.0) {
      double len = 0.0;
      for (int i = p; i <= q; ++i) len = PYTHAG(len, rv6[i]);
      const double inv = 1.0 / len;
      for (int i = p; i <= q; ++i) rv6[i] *= inv;
      return true;
    }
    if (its == 5 || std::isnan(norm)) return false;
    // Nothing is left to scale, so the iteration restarts from a single entry in row s. s is the
    // caller's variable and cycles through p..q, so the next restart uses another row.
    if (norm == 0.0) {
      rv6[s] = eps4;
      ++s;
      if (s > q) s = p;
    } else {
      const double x = eps4 / norm;
      for (int i = p; i <= q; ++i) rv6[i] *= x;
    }
    for (int i = p + 1; i <= q; ++i) {
      double uu = rv6[i];
      // Equality marks an interchange exactly: without one the pivot was larger in magnitude than
      // E(i). The right-hand side must follow the same interchanges as the matrix.
      if (rv1[i - 1] == E(i)) {
        uu = rv6[i - 1];
        rv6[i - 1] = rv6[i];
      }
      rv6[i] = uu - rv4[i] * rv6[i - 1];
    }
    // Row q has no components to its right: the back-substitution restarts
    // with nothing below it.
    u = 0.0;
    v = 0.0;
  }
}

void block_norms(const double* d, const double* e, int p, int q, double& eps2, double& eps3, double& eps4,
                 double& uk) {
  double norm = std::fabs(D(p));
  for (int i = p + 1; i <= q; ++i) norm = std::max(norm, std::fabs(D(i)) + std::fabs(E(i)));
  // eps2 is the gap below which eigenvalues share a group, eps3 replaces a zero pivot and
  // separates equal eigenvalues, and uk fills a start vector of Euclidean length eps4. With four
  // rows and norm 1, eps4 = 4 EPSILON and uk = 2 EPSILON.
  eps2 = 1.0e-3 * norm;
  eps3 = EPSILON * norm;
  const double ukn = q - p + 1;
  eps4 = ukn * eps3;
  uk = eps4 / std::sqrt(ukn);
}

}  // namespace

void TINVIT(int n, const double* d, const double* e, const double* e2, int m, const double* w,
            const int* ind, double* z, int& ierr) {
  ierr = 0;
  if (m == 0 || n < 1) return;
  InvitWork wk(n);
  std::vector<int> cols;
  // Gives 1 for ascending w and -1 for descending, so one test covers both directions.
  const double order = 1.0 - E2(1);
  int q = 0, tag = 0;
  while (q < n) {
    const int p = q + 1;
    for (q = p; q < n; ++q)
      if (E2(q + 1) == 0.0) break;
    ++tag;
    int s = 0;
    double x0 = 0.0, eps2 = 0, eps3 = 0, eps4 = 0, uk = 0;
    cols.clear();
    for (int r = 1; r <= m; ++r) {
      if (IND(r) != tag) continue;
      double x1 = W(r);
      bool ok = true;
      if (p == q) {
        for (int i = 1; i <= n; ++i) Z(i, r) = 0.0;
        Z(p, r) = 1.0;
        x0 = x1;
        continue;
      }
      // s == 0 means that no vector of this block has been computed yet, so its tolerances are
      // still unset.
      if (s == 0) {
        block_norms(d, e, p, q, eps2, eps3, eps4, uk);
        s = p;
        cols.clear();
      } else if (std::fabs(x1 - x0) >= eps2) {
        cols.clear();
      } else if (order * (x1 - x0) <= 0.0) {
        // Equal or out-of-order values are pushed just past the previous one. Since x0 keeps the
        // moved value, three equal eigenvalues 2 are used as 2, 2 + eps3 and 2 + 2 eps3; w itself
        // is not changed.
        x1 = x0 + order * eps3;
      }
      ok = invit_vector(d, e, p, q, x1, eps3, eps4, uk, s, static_cast<int>(cols.size()), z, n,
                        cols.data(), wk);
      for (int i = 1; i <= n; ++i) Z(i, r) = 0.0;
      if (ok) {
        for (int i = p; i <= q; ++i) Z(i, r) = wk.rv6[i - 1];
      } else {
        // The column stays zero and the work goes on, so ierr names the last failing column.
        ierr = -r;
      }
      cols.push_back(r);
      x0 = x1;
    }
  }
}

void TSTURM(int n, double& eps1, const double* d, const double* e, double* e2, double lb, double ub,
            int mm, int& m, double* w, double* z, int& ierr) {
  ierr = 0;
  if (n < 1) {
    m = 0;
    return;
  }
  const double t1 = lb, t2 = ub;
  screen_e2(n, d, e, e2);
  m = STURM_COUNT(d, e, e2, 1, n, ub) - STURM_COUNT(d, e, e2, 1, n, lb);
  if (m > mm) {
    ierr = 3 * n + 1;
    return;
  }
  std::vector<double> rv4(n), rv5(n);
  InvitWork wk(n);
  std::vector<int> cols;
  int q = 0, r = 0;
  // r numbers values and columns in block order. There is no merge here, so w ascends within each
  // block but not necessarily across blocks.
  while (r < m && q < n) {
    const int p = q + 1;
    double xu, x0;
    q = next_block(n, d, e, e2, p, xu, x0, false);
    double x1 = EPSILON * std::max(std::fabs(xu), std::fabs(x0));
    if (eps1 <= 0.0) eps1 = -x1;
    if (p == q) {
      if (t1 > D(p) || D(p) >= t2) continue;
      ++r;
      for (int i = 1; i <= n; ++i) Z(i, r) = 0.0;
      W(r) = D(p);
      Z(p, r) = 1.0;
      continue;
    }
    x1 *= (q - p + 1);
    const double lbb = std::max(t1, xu - x1);
    const double ubb = std::min(t2, x0 + x1);
    const int m1 = STURM_COUNT(d, e, e2, p, q, lbb) + 1;
    const int m2 = STURM_COUNT(d, e, e2, p, q, ubb);
    if (m1 > m2) continue;
    bisect_block(d, e, e2, p, q, m1, m2, lbb, ubb, eps1, rv4.data(), rv5.data(), true);
    double eps2, eps3, eps4, uk;
    block_norms(d, e, p, q, eps2, eps3, eps4, uk);
    int s = p;
    double xprev = 0.0;
    cols.clear();
    for (int k = m1; k <= m2; ++k) {
      ++r;
      W(r) = rv5[k - 1];
      double xv = rv5[k - 1];
      if (k != m1) {
        if (xv - xprev >= eps2) cols.clear();
        // Separates coinciding values for the solve, while W(r) keeps the value from bisection.
        if (xv <= xprev) xv = xprev + eps3;
      }
      const bool ok = invit_vector(d, e, p, q, xv, eps3, eps4, uk, s, static_cast<int>(cols.size()), z,
                                   n, cols.data(), wk);
      if (!ok) {
        // Unlike TINVIT this stops at the first failure: W(r) is already set, but column r and
        // later ones are not computed.
        ierr = 4 * n + r;
        return;
      }
      for (int i = 1; i <= n; ++i) Z(i, r) = 0.0;
      for (int i = p; i <= q; ++i) Z(i, r) = wk.rv6[i - 1];
      cols.push_back(r);
      xprev = xv;
    }
  }
}

// ------------------------------------------------------------ rational QR

void RATQR(int n, double& eps1, const double* d, const double* e, double* e2, int m, double* w,
           int* ind, double* bd, bool type, int idef, int& ierr) {
  ierr = 0;
  if (n < 1 || m <= 0) return;
  m = std::min(m, n);
  int jdef = idef;
  for (int i = 1; i <= n; ++i) W(i) = D(i);
  if (!type) {
    // The largest eigenvalues are the smallest of the negated matrix. The squares in e2 do not
    // depend on sign, so negating the diagonal is enough.
    for (int i = 1; i <= n; ++i) W(i) = -W(i);
    jdef = -jdef;
  }
  double err = 0.0, s = 0.0, tot = W(1), q = 0.0;
  int j = 0;
  for (int i = 1; i <= n; ++i) {
    const double p = q;
    if (i == 1 || p <= EPSILON * (std::fabs(D(i)) + std::fabs(D(i - 1)))) E2(i) = 0.0;
    bd[i - 1] = E2(i);
    if (E2(i) == 0.0) ++j;
    IND(i) = j;
    q = (i != n) ? std::fabs(E(i + 1)) : 0.0;
    // tot becomes the Gerschgorin lower bound. Subtracting it below makes the matrix nonnegative,
    // unless the caller declared it definite and the bound is negative; then no shift is made.
    tot = std::min((W(i) - p) - q, tot);
  }
  if (jdef == 1 && tot < 0.0) {
    tot = 0.0;
  } else {
    for (int i = 1; i <= n; ++i) W(i) -= tot;
  }
  for (int k = 1; k <= m; ++k) {
    int i = n;
    double f = 0.0, qp = 0.0, delta = 0.0;
    bool converged = false;
    for (;;) {
      tot += s;
      delta = W(n) - s;
      i = n;
      f = std::fabs(tot) * EPSILON;
      if (eps1 < f) eps1 = f;
      if (delta <= eps1) {
        // A value within eps1 of zero is accepted as converged. One below -eps1 shows that the
        // shifted matrix is not definite, and the routine gives up.
        if (delta < -eps1) {
          ierr = 6 * n + 1;
          return;
        }
        converged = true;
        break;
      }
      if (k != n)
        for (int jj = k + 1; jj <= n; ++jj) {
          const double t = EPSILON * (W(jj) + W(jj - 1));
          // bd holds squares, so the threshold is squared as well.
          if (bd[jj - 1] <= t * t) bd[jj - 1] = 0.0;
        }
      f = bd[n - 1] / delta;
      qp = delta + f;
      // p builds up over the step the divisor of the Newton correction, which gives the next shift
      // as s = qp / p.
      double p = 1.0;
      bool stop = false;
      for (i = n - 1; i >= k; --i) {
        const double qq = (W(i) - s) - f;
        const double r = qq / qp;
        p = p * r + 1.0;
        const double ep = f * r;
        W(i + 1) = qp + ep;
        delta = qq - ep;
        if (delta <= eps1) {
          if (delta < -eps1) {
            ierr = 6 * n + 1;
            return;
          }
          stop = true;
          break;
        }
        f = bd[i - 1] / qq;
        qp = delta + f;
        bd[i] = qp * ep;
      }
      if (stop) {
        converged = true;
        break;
      }
      W(k) = qp;
      s = qp / p;
      // Continues while the shift still increases tot. Otherwise ierr records k, and the loop
      // below picks the row with the smallest diagonal element, the last one on ties, so the
      // search can go on.
      if (tot + s > tot) continue;
      // Irregular end: deflate the smallest diagonal element.
      ierr = 5 * n + k;
      s = 0.0;
      delta = qp;
      for (int jj = k; jj <= n; ++jj)
        if (W(jj) <= delta) {
          i = jj;
          delta = W(jj);
        }
      break;
    }
    (void)converged;
    if (i < n) bd[i] = bd[i - 1] * f / qp;
    const int ii = IND(i);
    // Row i has given the eigenvalue. Rows k..i-1 move down one slot, last first, with the pending
    // shift s applied, which frees slot k for the result.
    for (int jj = i - 1; jj >= k; --jj) {
      W(jj + 1) = W(jj) - s;
      bd[jj] = bd[jj - 1];
      IND(jj + 1) = IND(jj);
    }
    W(k) = tot;
    // Errors accumulate, since each deflation also disturbs the eigenvalues found after it; the
    // bounds in bd therefore do not decrease.
    err += std::fabs(delta);
    bd[k - 1] = err;
    IND(k) = ii;
  }
  if (!type) {
    // Negating back turns the ascending list into a descending one, and the 2 tells TINVIT so.
    E2(1) = 2.0;
    for (int i = 1; i <= n; ++i) W(i) = -W(i);
  }
}

#undef D
#undef E
#undef E2
#undef W
#undef IND
#undef Z

}  // namespace BRTL_EISPACK
