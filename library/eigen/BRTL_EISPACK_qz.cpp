/*
 * Solves the real generalized eigenproblem A x = lambda B x by the QZ method, overwriting a and b.
 * RGG runs the stages in their required order: QZHES makes a upper Hessenberg and b upper
 * triangular, QZIT makes a quasi-triangular, QZVAL extracts the eigenvalues and splits real 2 x 2
 * blocks, and QZVEC back-substitutes for the vectors. The right-hand transformations are collected
 * in z, which QZVEC needs to return to the original coordinates. QZIT leaves its tolerance for b
 * in B(n, 1), below the diagonal, where QZVAL and QZVEC pick it up, so b must pass between them
 * unchanged.
 */
#include "BRTL_EISPACK_qz.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace BRTL_EISPACK {

// One-based, column-major access; the order must be in scope as n. The cast precedes the product
// so that large orders do not overflow int.
#define A(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define B(i, j) b[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]
#define Z(i, j) z[static_cast<std::ptrdiff_t>((j) - 1) * n + ((i) - 1)]

namespace {
inline double sign_of(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Two-element reflection from (a1, a2): u2, v1, v2 as the routines use them.
inline bool refl2(double a1, double a2, double& u2, double& v1, double& v2) {
  // Callers apply the result as t = x + u2 * y, x += t * v1, y += t * v2, which turns (a1, a2)
  // into (-r * s, 0). For (3, 4): s = 7, r = 5/7, v1 = -1.6, v2 = -0.8, u2 = 0.5, t = 5, result
  // (-5, 0). On false the outputs are unset and the update must be skipped.
  const double s = std::fabs(a1) + std::fabs(a2);
  if (s == 0.0) return false;
  const double u1 = a1 / s;
  double uu2 = a2 / s;
  // r takes the sign of u1, so u1 + r cannot cancel and v1 lies between -2 and -1, never zero as a
  // divisor.
  const double r = sign_of(std::sqrt(u1 * u1 + uu2 * uu2), u1);
  v1 = -(u1 + r) / r;
  v2 = -uu2 / r;
  u2 = v2 / v1;
  return true;
}

// Three-element counterpart of refl2, clearing a2 and a3 at once. For (2, 1, 2): r = 0.6, v =
// (-5/3, -1/3, -2/3), u2 = 0.2, u3 = 0.4, t = 3, result (-3, 0, 0).
inline bool refl3(double a1, double a2, double a3, double& u2, double& u3, double& v1, double& v2,
                  double& v3) {
  const double s = std::fabs(a1) + std::fabs(a2) + std::fabs(a3);
  if (s == 0.0) return false;
  const double u1 = a1 / s, w2 = a2 / s, w3 = a3 / s;
  const double r = sign_of(std::sqrt(u1 * u1 + w2 * w2 + w3 * w3), u1);
  v1 = -(u1 + r) / r;
  v2 = -w2 / r;
  v3 = -w3 / r;
  u2 = v2 / v1;
  u3 = v3 / v1;
  return true;
}

}  // namespace

// First b becomes upper triangular by Householder reflections from the left, applied to a as well;
// then a is brought to Hessenberg form by two-element reflections, with b repaired after each one.
// Left reflections do not enter z, because they leave the right eigenvectors unchanged.
void QZHES(int n, double* a, double* b, bool matz, double* z) {
  if (n <= 0) return;
  if (matz) detail::set_identity(n, z);
  if (n <= 1) return;
  for (int l = 1; l <= n - 1; ++l) {
    const int l1 = l + 1;
    double s = 0.0;
    for (int i = l1; i <= n; ++i) s += std::fabs(B(i, l));
    if (s == 0.0) continue;
    s += std::fabs(B(l, l));
    double r = 0.0;
    for (int i = l; i <= n; ++i) {
      B(i, l) /= s;
      r += B(i, l) * B(i, l);
    }
    r = sign_of(std::sqrt(r), B(l, l));
    // Column l now holds the Householder vector v from row l down, and rho = v'v / 2, so a column
    // x becomes x - v (v'x) / rho. Both loops below read v from b, so the true diagonal -s * r can
    // only be stored after them.
    B(l, l) += r;
    const double rho = r * B(l, l);
    const double* v = &B(l, l);
    const int len = n - l + 1;
    const bool par = detail::worth_parallel(static_cast<long>(len) * n);
#pragma omp parallel for schedule(static) if (par)
    // Each iteration writes only its own column and shares v read-only; j starts at l1 because
    // column l is v itself.
    for (int j = l1; j <= n; ++j) {
      double* bj = &B(l, j);
      double t = 0.0;
      for (int i = 0; i < len; ++i) t += v[i] * bj[i];
      t = -t / rho;
      for (int i = 0; i < len; ++i) bj[i] += t * v[i];
    }
#pragma omp parallel for schedule(static) if (par)
    for (int j = 1; j <= n; ++j) {
      double* aj = &A(l, j);
      double t = 0.0;
      for (int i = 0; i < len; ++i) t += v[i] * aj[i];
      t = -t / rho;
      for (int i = 0; i < len; ++i) aj[i] += t * v[i];
    }
    B(l, l) = -s * r;
    for (int i = l1; i <= n; ++i) B(i, l) = 0.0;
  }
  if (n == 2) return;
  for (int k = 1; k <= n - 2; ++k) {
    // Column k of a is cleared from the bottom up to row k + 2. Reflecting rows l, l1 fills B(l1,
    // l), and the column reflection that follows removes it. That one touches only columns beyond
    // k, so the zeros already made in a survive.
    for (int l = n - 1; l >= k + 1; --l) {
      const int l1 = l + 1;
      double u2, v1, v2;
      if (!refl2(A(l, k), A(l1, k), u2, v1, v2)) continue;
      for (int j = k; j <= n; ++j) {
        const double t = A(l, j) + u2 * A(l1, j);
        A(l, j) += t * v1;
        A(l1, j) += t * v2;
      }
      A(l1, k) = 0.0;
      for (int j = l; j <= n; ++j) {
        const double t = B(l, j) + u2 * B(l1, j);
        B(l, j) += t * v1;
        B(l1, j) += t * v2;
      }
      if (!refl2(B(l1, l1), B(l1, l), u2, v1, v2)) continue;
      for (int i = 1; i <= l1; ++i) {
        const double t = B(i, l1) + u2 * B(i, l);
        B(i, l1) += t * v1;
        B(i, l) += t * v2;
      }
      B(l1, l) = 0.0;
      for (int i = 1; i <= n; ++i) {
        const double t = A(i, l1) + u2 * A(i, l);
        A(i, l1) += t * v1;
        A(i, l) += t * v2;
      }
      if (matz)
        for (int i = 1; i <= n; ++i) {
          const double t = Z(i, l1) + u2 * Z(i, l);
          Z(i, l1) += t * v1;
          Z(i, l) += t * v2;
        }
    }
  }
}

// Each pass looks upwards from en for a negligible subdiagonal element, then either splits off a
// finished block of order 1 or 2 or makes one shifted QZ step on the active block. Blocks of order
// 2 stay for QZVAL. On failure ierr is the current en; the rows beyond it have already split off.
void QZIT(int n, double* a, double* b, double eps1, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  double anorm = 0.0, bnorm = 0.0;
  for (int i = 1; i <= n; ++i) {
    double ani = (i != 1) ? std::fabs(A(i, i - 1)) : 0.0, bni = 0.0;
    for (int j = i; j <= n; ++j) {
      ani += std::fabs(A(i, j));
      bni += std::fabs(B(i, j));
    }
    if (ani > anorm) anorm = ani;
    if (bni > bnorm) bnorm = bni;
  }
  // A zero matrix gets norm 1, so the tolerances stay positive where they later replace divisors.
  if (anorm == 0.0) anorm = 1.0;
  if (bnorm == 0.0) bnorm = 1.0;
  const double ep = (eps1 > 0.0) ? eps1 : EPSILON;
  const double epsa = ep * anorm, epsb = ep * bnorm;
  // lor1 and enorn bound the rows and columns that are updated: the full matrices when z is
  // wanted, otherwise the active block, since the eigenvalues depend on the diagonal blocks alone.
  // itn is one budget of 30 * n steps for the whole matrix.
  int lor1 = 1, enorn = n, en = n, itn = 30 * n;
  double a1 = 0, a2 = 0, a3 = 0, sh = 0;
  while (en > 2) {
    if (!matz) enorn = en;
    int its = 0;
    const int na = en - 1, enm2 = na - 1;
    bool block_done = false;
    while (!block_done) {
      int ish = 2;
      int l = 1, lm1 = 0;
      for (l = en; l >= 1; --l) {
        lm1 = l - 1;
        if (l == 1) break;
        if (std::fabs(A(l, lm1)) <= epsa) break;
      }
      // label 90 / 95 loop
      for (;;) {
        if (l != 1) {
          A(l, lm1) = 0.0;
          // l = en splits off one row, l = na two: with en = 5, l = 4 leaves en = 3.
          if (l >= na) {
            en = lm1;
            block_done = true;
            break;
          }
        }
        const int ld = l;
        bool restart = false;  // back to the top-of-b check (label 100)
        bool go_step = false;
        int lstep = l;
        for (;;) {
          const int l1 = l + 1;
          const double b11 = B(l, l);
          // A negligible B(l, l) means an infinite eigenvalue. It is set to zero, a reflection of
          // rows l and l1 clears A(l1, l), and the search goes on with the block starting one row
          // further down.
          if (!(std::fabs(b11) > epsb)) {
            B(l, l) = 0.0;
            double u2, v1, v2;
            if (refl2(A(l, l), A(l1, l), u2, v1, v2)) {
              for (int j = l; j <= enorn; ++j) {
                double t = A(l, j) + u2 * A(l1, j);
                A(l, j) += t * v1;
                A(l1, j) += t * v2;
                t = B(l, j) + u2 * B(l1, j);
                B(l, j) += t * v1;
                B(l1, j) += t * v2;
              }
            }
            if (l != 1) A(l, lm1) = -A(l, lm1);
            lm1 = l;
            l = l1;
            restart = true;
            break;
          }
          const double a11 = A(l, l) / b11;
          const double a21 = A(l1, l) / b11;
          if (ish == 1) {
            a1 = a11 - sh;
            a2 = a21;
            if (l != ld) A(l, lm1) = -A(l, lm1);
            lstep = l;
            go_step = true;
            break;
          }
          if (itn == 0) {
            ierr = en;
            if (n > 1) B(n, 1) = epsb;
            return;
          }
          // After ten steps at the same en, an ad hoc first column replaces the computed shifts
          // once, to break a possible cycle.
          if (its == 10) {
            a1 = 0.0;
            a2 = 1.0;
            a3 = 1.1605;
            lstep = l;
            go_step = true;
            break;
          }
          double b22 = B(l1, l1);
          // Tiny diagonal elements of b are replaced in these local copies only, so that the
          // divisions for the shift stay finite.
          if (std::fabs(b22) < epsb) b22 = epsb;
          double b33 = B(na, na);
          if (std::fabs(b33) < epsb) b33 = epsb;
          double b44 = B(en, en);
          if (std::fabs(b44) < epsb) b44 = epsb;
          const double a33 = A(na, na) / b33, a34 = A(na, en) / b44, a43 = A(en, na) / b33,
                       a44 = A(en, en) / b44, b34 = B(na, en) / b44;
          // The trailing 2 x 2 block has the eigenvalues -t +- sqrt(r), and the one nearer a44
          // becomes the shift. For a33 = 3, a34 = 3, a43 = 1, a44 = 1, b34 = 0: t = -2, r = 4,
          // roots 4 and 0, shift 0.
          double t = 0.5 * (a43 * b34 - a33 - a44);
          double r = t * t + a34 * a43 - a33 * a44;
          // Complex shifts are applied as a pair: a1, a2, a3 are, up to a common factor, the first
          // column of the double-shift product, which is real.
          if (r < 0.0) {
            const double a12 = A(l, l1) / b22, a22 = A(l1, l1) / b22, b12 = B(l, l1) / b22;
            a1 = ((a33 - a11) * (a44 - a11) - a34 * a43 + a43 * b34 * a11) / a21 + a12 - a11 * b12;
            a2 = (a22 - a11) - a21 * b12 - (a33 - a11) - (a44 - a11) + a43 * b34;
            a3 = A(l1 + 1, l1) / b22;
            lstep = l;
            go_step = true;
            break;
          }
          ish = 1;
          r = std::sqrt(r);
          sh = -t + r;
          const double s = -t - r;
          if (std::fabs(s - a44) < std::fabs(sh - a44)) sh = s;
          // Two consecutive small subdiagonal elements.
          bool found = false;
          // The step may start below ld where the product of two neighbouring subdiagonal elements
          // is negligible, even if neither is so alone. The new l goes back through the test of
          // B(l, l), and with ish = 1 the shift is then kept.
          for (int ll = enm2; ll >= ld; --ll) {
            l = ll;
            if (l == ld) break;
            lm1 = l - 1;
            const int lp1 = l + 1;
            double tt = A(l, l);
            if (std::fabs(B(l, l)) > epsb) tt -= sh * B(l, l);
            if (std::fabs(A(l, lm1)) <= std::fabs(tt / A(lp1, l)) * epsa) {
              found = true;
              break;
            }
          }
          if (found) continue;  // label 100 with this l
          // l == ld: label 140
          a1 = a11 - sh;
          a2 = a21;
          lstep = l;
          go_step = true;
          break;
        }
        if (restart) continue;  // label 90 with the new l
        if (!go_step) break;
        // QZ step on rows and columns lstep..en.
        ++its;
        --itn;
        if (!matz) lor1 = ld;
        l = lstep;
        // The step chases a bulge down the block: a left reflection clears column km1 below the
        // subdiagonal and fills b, then column reflections restore b and push the bulge one row
        // on. At k = l the reflection comes from the shift column a1, a2, a3, later from the bulge
        // in a.
        for (int k = l; k <= na; ++k) {
          const bool notlas = k != na && ish == 2;
          const int k1 = k + 1, k2 = k + 2;
          const int km1 = std::max(k - 1, l);
          const int ll = std::min(en, k1 + ish);
          bool zero_b = true;
          if (!notlas) {
            if (k != l) {
              a1 = A(k, km1);
              a2 = A(k1, km1);
            }
            double u2, v1, v2;
            if (!refl2(a1, a2, u2, v1, v2)) {
              // label 70: back to the convergence check
              k = na + 1;
              break;
            }
            for (int j = km1; j <= enorn; ++j) {
              double t = A(k, j) + u2 * A(k1, j);
              A(k, j) += t * v1;
              A(k1, j) += t * v2;
              t = B(k, j) + u2 * B(k1, j);
              B(k, j) += t * v1;
              B(k1, j) += t * v2;
            }
            if (k != l) A(k1, km1) = 0.0;
          } else {
            if (k != l) {
              a1 = A(k, km1);
              a2 = A(k1, km1);
              a3 = A(k2, km1);
            }
            double u2, u3, v1, v2, v3;
            if (!refl3(a1, a2, a3, u2, u3, v1, v2, v3)) continue;
            for (int j = km1; j <= enorn; ++j) {
              double t = A(k, j) + u2 * A(k1, j) + u3 * A(k2, j);
              A(k, j) += t * v1;
              A(k1, j) += t * v2;
              A(k2, j) += t * v3;
              t = B(k, j) + u2 * B(k1, j) + u3 * B(k2, j);
              B(k, j) += t * v1;
              B(k1, j) += t * v2;
              B(k2, j) += t * v3;
            }
            if (k != l) {
              A(k1, km1) = 0.0;
              A(k2, km1) = 0.0;
            }
            if (refl3(B(k2, k2), B(k2, k1), B(k2, k), u2, u3, v1, v2, v3)) {
              for (int i = lor1; i <= ll; ++i) {
                double t = A(i, k2) + u2 * A(i, k1) + u3 * A(i, k);
                A(i, k2) += t * v1;
                A(i, k1) += t * v2;
                A(i, k) += t * v3;
                t = B(i, k2) + u2 * B(i, k1) + u3 * B(i, k);
                B(i, k2) += t * v1;
                B(i, k1) += t * v2;
                B(i, k) += t * v3;
              }
              B(k2, k) = 0.0;
              B(k2, k1) = 0.0;
              if (matz)
                for (int i = 1; i <= n; ++i) {
                  const double t = Z(i, k2) + u2 * Z(i, k1) + u3 * Z(i, k);
                  Z(i, k2) += t * v1;
                  Z(i, k1) += t * v2;
                  Z(i, k) += t * v3;
                }
            }
          }
          if (zero_b) {
            double u2, v1, v2;
            if (!refl2(B(k1, k1), B(k1, k), u2, v1, v2)) continue;
            for (int i = lor1; i <= ll; ++i) {
              double t = A(i, k1) + u2 * A(i, k);
              A(i, k1) += t * v1;
              A(i, k) += t * v2;
              t = B(i, k1) + u2 * B(i, k);
              B(i, k1) += t * v1;
              B(i, k) += t * v2;
            }
            B(k1, k) = 0.0;
            if (matz)
              for (int i = 1; i <= n; ++i) {
                const double t = Z(i, k1) + u2 * Z(i, k);
                Z(i, k1) += t * v1;
                Z(i, k) += t * v2;
              }
          }
        }
        break;  // label 70: new convergence check
      }
    }
  }
  // Only for n > 1 is this place below the diagonal; for n = 1 it is B(1, 1) itself.
  if (n > 1) B(n, 1) = epsb;
}

// Works upwards from the last row. The eigenvalue is (alfr + i alfi) / beta with beta >= 0; the
// division is left to the caller because beta may be zero. isw = 2 records that a 2 x 2 block has
// filled both na and en, so the next turn is skipped.
void QZVAL(int n, double* a, double* b, double* alfr, double* alfi, double* beta, bool matz, double* z) {
  if (n < 1) return;
  const double epsb = B(n, 1);
  int isw = 1;
  for (int en = n; en >= 1; --en) {
    const int na = en - 1;
    if (isw == 2) {
      isw = 1;
      continue;
    }
    if (en == 1 || A(en, na) == 0.0) {
      alfr[en - 1] = A(en, en);
      // The sign of B(en, en) moves to alfr: A(en, en) = 6 and B(en, en) = -2 give alfr = -6, beta
      // = 2, eigenvalue -3.
      if (B(en, en) < 0.0) alfr[en - 1] = -alfr[en - 1];
      beta[en - 1] = std::fabs(B(en, en));
      alfi[en - 1] = 0.0;
      continue;
    }
    isw = 2;
    double a1 = 0, a2 = 0, an = 0, bn = 0, e = 0, c = 0, d = 0;
    double a11 = 0, a12 = 0, a21 = 0, a22 = 0, b11 = 0, b12 = 0, b22 = 0;
    enum { LEFT, RIGHT, SCALED } path;
    // With a negligible diagonal element in b, one reflection is enough: from the left for B(na,
    // na), from the right for B(en, en). bn = 0 suppresses the second one.
    if (std::fabs(B(na, na)) <= epsb) {
      a1 = A(na, na);
      a2 = A(en, na);
      bn = 0.0;
      path = LEFT;
    } else if (std::fabs(B(en, en)) <= epsb) {
      a1 = A(en, en);
      a2 = A(en, na);
      bn = 0.0;
      path = RIGHT;
    } else {
      path = SCALED;
      an = std::fabs(A(na, na)) + std::fabs(A(na, en)) + std::fabs(A(en, na)) + std::fabs(A(en, en));
      bn = std::fabs(B(na, na)) + std::fabs(B(na, en)) + std::fabs(B(en, en));
      a11 = A(na, na) / an;
      a12 = A(na, en) / an;
      a21 = A(en, na) / an;
      a22 = A(en, en) / an;
      b11 = B(na, na) / bn;
      b12 = B(na, en) / bn;
      b22 = B(en, en) / bn;
      // The quotient of smaller magnitude serves as origin e; the roots of the scaled block are
      // then e + c +- sqrt(d). For a = (2, 1; 1, 2) and b the identity: an = 6, bn = 2, e = 2/3, s
      // = 2/3, c = 0, d = 1/9, first root 1, and 1 * an / bn = 3 is the eigenvalue.
      e = a11 / b11;
      double ei = a22 / b22;
      double s = a21 / (b11 * b22);
      double t = (a22 - e * b22) / b22;
      if (std::fabs(e) > std::fabs(ei)) {
        e = ei;
        t = (a11 - e * b11) / b11;
      }
      c = 0.5 * (t - s * b12);
      d = c * c + s * (a12 - e * b12);
      e = e + c;
      if (d < 0.0) {
        // Complex pair: a, b and z stay as they are.
        ei = std::sqrt(-d);
        const double a11r = a11 - e * b11, a11i = ei * b11, a12r = a12 - e * b12, a12i = ei * b12,
                     a22r = a22 - e * b22, a22i = ei * b22;
        double a1i, a2i;
        if (std::fabs(a11r) + std::fabs(a11i) + std::fabs(a12r) + std::fabs(a12i) >=
            std::fabs(a21) + std::fabs(a22r) + std::fabs(a22i)) {
          a1 = a12r;
          a1i = a12i;
          a2 = -a11r;
          a2i = -a11i;
        } else {
          a1 = a22r;
          a1i = a22i;
          a2 = -a21;
          a2i = 0.0;
        }
        // cz with szr, szi and later cq with sqr, sqi describe complex rotations that would make
        // the block triangular. They are used only to compute its diagonal quotients.
        double cz = std::sqrt(a1 * a1 + a1i * a1i), szr, szi;
        if (cz == 0.0) {
          szr = 1.0;
          szi = 0.0;
        } else {
          szr = (a1 * a2 + a1i * a2i) / cz;
          szi = (a1 * a2i - a1i * a2) / cz;
          const double r = std::sqrt(cz * cz + szr * szr + szi * szi);
          cz /= r;
          szr /= r;
          szi /= r;
        }
        if (an < (std::fabs(e) + ei) * bn) {
          a1 = cz * a11 + szr * a12;
          a1i = szi * a12;
          a2 = cz * a21 + szr * a22;
          a2i = szi * a22;
        } else {
          a1 = cz * b11 + szr * b12;
          a1i = szi * b12;
          a2 = szr * b22;
          a2i = szi * b22;
        }
        double cq = std::sqrt(a1 * a1 + a1i * a1i), sqr, sqi;
        if (cq == 0.0) {
          sqr = 1.0;
          sqi = 0.0;
        } else {
          sqr = (a1 * a2 + a1i * a2i) / cq;
          sqi = (a1 * a2i - a1i * a2) / cq;
          const double r = std::sqrt(cq * cq + sqr * sqr + sqi * sqi);
          cq /= r;
          sqr /= r;
          sqi /= r;
        }
        const double ssr = sqr * szr + sqi * szi, ssi = sqr * szi - sqi * szr;
        auto store = [&](double nr, double ni, double dr, double di) {
          // Multiplying by the conjugate denominator makes beta real. The eigenvalue with tt >= 0
          // goes to na and the other to en; QZVEC builds its vector from the one at na.
          const double tt = ni * dr - nr * di;
          const int j = (tt >= 0.0) ? na : en;
          const double r = std::sqrt(dr * dr + di * di);
          beta[j - 1] = bn * r;
          alfr[j - 1] = an * (nr * dr + ni * di) / r;
          alfi[j - 1] = an * tt / r;
        };
        {
          const double nr = cq * cz * a11 + cq * szr * a12 + sqr * cz * a21 + ssr * a22;
          const double ni = cq * szi * a12 - sqi * cz * a21 + ssi * a22;
          const double dr = cq * cz * b11 + cq * szr * b12 + ssr * b22;
          const double di = cq * szi * b12 + ssi * b22;
          store(nr, ni, dr, di);
        }
        {
          const double nr = ssr * a11 - sqr * cz * a12 - cq * szr * a21 + cq * cz * a22;
          const double ni = -ssi * a11 - sqi * cz * a12 + cq * szi * a21;
          const double dr = ssr * b11 - sqr * cz * b12 + cq * cz * b22;
          const double di = -ssi * b11 - sqi * cz * b12;
          store(nr, ni, dr, di);
        }
        continue;
      }
      // Two real roots.
      e = e + sign_of(std::sqrt(d), c);
      a11 -= e * b11;
      a12 -= e * b12;
      a22 -= e * b22;
      if (std::fabs(a11) + std::fabs(a12) >= std::fabs(a21) + std::fabs(a22)) {
        a1 = a12;
        a2 = a11;
      } else {
        a1 = a22;
        a2 = a21;
      }
    }
    // a1 and a2 are captured by reference: left() after right() must see the values reloaded from
    // the block that right() has just changed.
    auto right = [&]() {
      double u2, v1, v2;
      if (!refl2(a1, a2, u2, v1, v2)) return;
      // Reflection from the right on columns na and en (u2 = v2 / v1); a
      // zero vector leaves the block as it is.
      for (int i = 1; i <= en; ++i) {
        double t = A(i, en) + u2 * A(i, na);
        A(i, en) += t * v1;
        A(i, na) += t * v2;
        t = B(i, en) + u2 * B(i, na);
        B(i, en) += t * v1;
        B(i, na) += t * v2;
      }
      if (matz)
        for (int i = 1; i <= n; ++i) {
          const double t = Z(i, en) + u2 * Z(i, na);
          Z(i, en) += t * v1;
          Z(i, na) += t * v2;
        }
    };
    auto left = [&]() {
      double u2, v1, v2;
      if (!refl2(a1, a2, u2, v1, v2)) return;
      for (int j = na; j <= n; ++j) {
        double t = A(na, j) + u2 * A(en, j);
        A(na, j) += t * v1;
        A(en, j) += t * v2;
        t = B(na, j) + u2 * B(en, j);
        B(na, j) += t * v1;
        B(en, j) += t * v2;
      }
    };
    if (path == LEFT) {
      left();
    } else {
      right();
      if (bn != 0.0) {
        if (an < std::fabs(e) * bn) {
          a1 = A(na, na);
          a2 = A(en, na);
        } else {
          a1 = B(na, na);
          a2 = B(en, na);
        }
        left();
      }
    }
    A(en, na) = 0.0;
    B(en, na) = 0.0;
    alfr[na - 1] = A(na, na);
    alfr[en - 1] = A(en, en);
    if (B(na, na) < 0.0) alfr[na - 1] = -alfr[na - 1];
    if (B(en, en) < 0.0) alfr[en - 1] = -alfr[en - 1];
    beta[na - 1] = std::fabs(B(na, na));
    beta[en - 1] = std::fabs(B(en, en));
    alfi[en - 1] = 0.0;
    alfi[na - 1] = 0.0;
  }
  // For n = 2 this element is B(en, na), which a real block has just set to zero, so the tolerance
  // is put back for QZVEC.
  B(n, 1) = epsb;
}

// Solves (beta a - alfa b) x = 0 for each eigenvalue by back-substitution, with x stored in b
// itself. The order from the last column to the first is required: a finished column of b is not
// read again for the eigenvalues further left.
void QZVEC(int n, const double* a, double* b, const double* alfr, const double* alfi, const double* beta,
           double* z) {
  if (n < 1) return;
  // Saved first, because for n = 2 a complex pair sets this element to zero.
  const double epsb = B(n, 1);
  int isw = 1;
  for (int en = n; en >= 1; --en) {
    const int na = en - 1;
    if (isw == 2) {
      isw = 1;
      continue;
    }
    if (alfi[en - 1] == 0.0) {
      const double alfm = alfr[en - 1], betm = beta[en - 1];
      B(en, en) = 1.0;
      int m = en;
      bool open = false;
      double zz = 0, s = 0;
      for (int i = en - 1; i >= 1; --i) {
        const double w = betm * A(i, i) - alfm * B(i, i);
        double r = 0.0;
        for (int j = m; j <= en; ++j) r += (betm * A(i, j) - alfm * B(i, j)) * B(j, en);
        // A nonzero subdiagonal element joins rows i - 1 and i into a 2 x 2 block. Row i is only
        // recorded in zz and s; the next turn solves for both unknowns.
        if (i > 1 && !open && betm * A(i, i - 1) != 0.0) {
          zz = w;
          s = r;
          open = true;
          continue;
        }
        m = i;
        if (!open) {
          double t = w;
          if (t == 0.0) t = epsb;
          B(i, en) = -r / t;
        } else {
          const double x = betm * A(i, i + 1) - alfm * B(i, i + 1);
          const double y = betm * A(i + 1, i);
          const double q = w * zz - x * y;
          const double t = (x * s - zz * r) / q;
          B(i, en) = t;
          // The second unknown comes from the equation with the larger divisor, x or zz.
          B(i + 1, en) = (std::fabs(x) > std::fabs(zz)) ? (-r - w * t) / x : (-s - y * t) / zz;
          open = false;
        }
      }
    } else {
      isw = 2;
      int m = na;
      const double almr = alfr[na - 1], almi = alfi[na - 1], betm = beta[na - 1];
      const double y0 = betm * A(en, na);
      // The pair shares one complex vector for the eigenvalue at na, real part in column na,
      // imaginary part in en. Its last component is chosen as i, so B(en, na) = 0 and b stays
      // triangular for the product with z. The old B(en, en) is still needed in these two lines
      // and is replaced last.
      B(na, na) = -almi * B(en, en) / y0;
      B(na, en) = (almr * B(en, en) - betm * A(en, en)) / y0;
      B(en, na) = 0.0;
      B(en, en) = 1.0;
      auto cdiv = [](double nr, double ni, double dr, double di, double& t1, double& t2) {
        // Dividing by the larger part first avoids squaring the denominator. For (4 + 2i) / (1 +
        // i): rr = 1, d = 2, t1 = 3, t2 = -1.
        if (std::fabs(di) <= std::fabs(dr)) {
          const double rr = di / dr, d = dr + di * rr;
          t1 = (nr + ni * rr) / d;
          t2 = (ni - nr * rr) / d;
        } else {
          const double rr = dr / di, d = dr * rr + di;
          t1 = (nr * rr + ni) / d;
          t2 = (ni * rr - nr) / d;
        }
      };
      bool open = false;
      double zz = 0, z1 = 0, r = 0, s = 0;
      for (int i = na - 1; i >= 1; --i) {
        const double w = betm * A(i, i) - almr * B(i, i);
        const double w1 = -almi * B(i, i);
        double ra = 0.0, sa = 0.0;
        for (int j = m; j <= en; ++j) {
          const double x = betm * A(i, j) - almr * B(i, j);
          const double x1 = -almi * B(i, j);
          ra = ra + x * B(j, na) - x1 * B(j, en);
          sa = sa + x * B(j, en) + x1 * B(j, na);
        }
        if (i > 1 && !open && betm * A(i, i - 1) != 0.0) {
          zz = w;
          z1 = w1;
          r = ra;
          s = sa;
          open = true;
          continue;
        }
        m = i;
        double t1, t2;
        if (!open) {
          cdiv(-ra, -sa, w, w1, t1, t2);
          B(i, na) = t1;
          B(i, en) = t2;
        } else {
          const double x = betm * A(i, i + 1) - almr * B(i, i + 1);
          const double x1 = -almi * B(i, i + 1);
          const double y = betm * A(i + 1, i);
          // Elimination gives component i + 1 first; component i then follows from the row with
          // the larger coefficient, y or w + i w1.
          double nr = y * ra - w * r + w1 * s;
          double ni = y * sa - w * s - w1 * r;
          double dr = w * zz - w1 * z1 - x * y;
          const double di = w * z1 + w1 * zz - x1 * y;
          if (dr == 0.0 && di == 0.0) dr = epsb;
          cdiv(nr, ni, dr, di, t1, t2);
          B(i + 1, na) = t1;
          B(i + 1, en) = t2;
          open = false;
          if (std::fabs(y) > std::fabs(w) + std::fabs(w1)) {
            t1 = (-r - zz * B(i + 1, na) + z1 * B(i + 1, en)) / y;
            t2 = (-s - zz * B(i + 1, en) - z1 * B(i + 1, na)) / y;
          } else {
            nr = -ra - x * B(i + 1, na) + x1 * B(i + 1, en);
            ni = -sa - x * B(i + 1, en) - x1 * B(i + 1, na);
            cdiv(nr, ni, w, w1, t1, t2);
          }
          B(i, na) = t1;
          B(i, en) = t2;
        }
      }
    }
  }
  // Transformation by z, column by column from the last.
  std::vector<double> acc(static_cast<std::size_t>(n));
  // Column j of the product needs columns 1..j of z, so going downwards lets it overwrite z in
  // place. acc is needed because column j is itself an input.
  for (int j = n; j >= 1; --j) {
    std::fill(acc.begin(), acc.end(), 0.0);
    for (int k = 1; k <= j; ++k) {
      const double bk = B(k, j);
      const double* zk = &Z(1, k);
      for (int i = 0; i < n; ++i) acc[i] += zk[i] * bk;
    }
    std::copy(acc.begin(), acc.end(), &Z(1, j));
  }
  // Normalisation.
  bool pair_open = false;
  // Each vector is scaled so that its largest component has modulus 1. The two columns of a
  // complex pair share one divisor, applied at the second column, since separate scaling would
  // change the vector.
  for (int j = 1; j <= n; ++j) {
    if (alfi[j - 1] == 0.0) {
      double d = 0.0;
      for (int i = 1; i <= n; ++i) d = std::max(d, std::fabs(Z(i, j)));
      for (int i = 1; i <= n; ++i) Z(i, j) /= d;
      continue;
    }
    if (!pair_open) {
      pair_open = true;
      continue;
    }
    double d = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double rr = std::fabs(Z(i, j - 1)) + std::fabs(Z(i, j));
      double mod = 0.0;
      if (rr != 0.0) {
        const double p = Z(i, j - 1) / rr, q = Z(i, j) / rr;
        mod = rr * std::sqrt(p * p + q * q);
      }
      d = std::max(d, mod);
    }
    for (int i = 1; i <= n; ++i) {
      Z(i, j - 1) /= d;
      Z(i, j) /= d;
    }
    pair_open = false;
  }
}

// On failure the return comes before QZVAL, so alfr, alfi and beta are not set, and a and b stay
// partly reduced.
void RGG(int n, double* a, double* b, double* alfr, double* alfi, double* beta, bool matz, double* z,
         int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  QZHES(n, a, b, matz, z);
  QZIT(n, a, b, 0.0, matz, z, ierr);
  if (ierr != 0) {
    detail::report(" RGG - Fatal error!: Error return from QZIT");
    return;
  }
  QZVAL(n, a, b, alfr, alfi, beta, matz, z);
  if (matz) QZVEC(n, a, b, alfr, alfi, beta, z);
}

#undef A
#undef B
#undef Z

}  // namespace BRTL_EISPACK
