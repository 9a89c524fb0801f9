#include "BRTL_EISPACK_hermitian.h"

#include <omp.h>

#include <cmath>
#include <vector>

#include "BRTL_EISPACK_tridiag.h"

namespace BRTL_EISPACK {

namespace {

inline std::ptrdiff_t idx(int n, int i, int j) { return static_cast<std::ptrdiff_t>(j - 1) * n + (i - 1); }

// x -= conj(u) (s + i si) over len elements: xr -= s ur + si ui, xi -= si ur - s ui.
inline void caxpy_conj(int len, double s, double si, const double* __restrict ur, const double* __restrict ui,
                       double* __restrict xr, double* __restrict xi) {
#pragma omp simd
  for (int k = 0; k < len; ++k) {
    xr[k] = xr[k] - s * ur[k] - si * ui[k];
    xi[k] = xi[k] - si * ur[k] + s * ui[k];
  }
}

// s = sum of ur xr - ui xi, si = sum of ur xi + ui xr over len elements (the
// product of the complex vectors u and x without conjugation), summed over
// vector lanes.
inline void cdot(int len, const double* ur, const double* ui, const double* xr, const double* xi, double& s,
                 double& si) {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
#pragma omp simd reduction(+ : a, b, c, d)
  for (int k = 0; k < len; ++k) {
    a += ur[k] * xr[k];
    b += ui[k] * xi[k];
    c += ur[k] * xi[k];
    d += ui[k] * xr[k];
  }
  s = a - b;
  si = c + d;
}

// The reduction for both layouts.  re(r, c), r >= c, is the real part of
// element (r, c); im(r, c), r > c, its imaginary part; the imaginary part of a
// diagonal element is ai(c, c) in the full layout and zero in the packed one.
template <bool Packed>
void htrid(int n, double* ar, double* ai, double* d, double* e, double* e2, double* tau) {
  if (n < 1) return;
  auto re = [&](int r, int c) -> double& { return ar[idx(n, r, c)]; };
  auto im = [&](int r, int c) -> double& { return Packed ? ar[idx(n, c, r)] : ai[idx(n, r, c)]; };
  auto imdiag = [&](int c) -> double { return Packed ? 0.0 : ai[idx(n, c, c)]; };
  double* const t1 = tau - 2;  // t1[2k] = tau(1, k)
  double* const t2 = tau - 1;  // t2[2k] = tau(2, k)
  auto tau1 = [&](int k) -> double& { return t1[2 * k]; };
  auto tau2 = [&](int k) -> double& { return t2[2 * k]; };
  double* const D = d - 1;
  double* const E = e - 1;
  double* const E2 = e2 - 1;
  tau1(n) = 1.0;
  tau2(n) = 0.0;
  if (!Packed)
    for (int i = 1; i <= n; ++i) D[i] = re(i, i);
  // Row i of the reduced part (the vector u of the step) in contiguous
  // storage, and the vector p = A u / h being formed.
  std::vector<double> urv(n + 1), uiv(n + 1), gv(n + 1), giv(n + 1);
  double *ur = urv.data(), *ui = uiv.data(), *pg = gv.data(), *pgi = giv.data();
  const bool threads = omp_get_max_threads() > 1;

  for (int i = n; i >= 1; --i) {
    const int l = i - 1;
    double h = 0.0, scale = 0.0;
    if (l < 1) {
      E[1] = 0.0;
      E2[1] = 0.0;
    } else {
      for (int k = 1; k <= l; ++k) scale += std::fabs(re(i, k)) + std::fabs(im(i, k));
      if (scale == 0.0) {
        tau1(l) = 1.0;
        tau2(l) = 0.0;
        E[i] = 0.0;
        E2[i] = 0.0;
      } else {
        for (int k = 1; k <= l; ++k) {
          ur[k] = re(i, k) / scale;
          ui[k] = im(i, k) / scale;
          h += ur[k] * ur[k] + ui[k] * ui[k];
        }
        E2[i] = scale * scale * h;
        double g = std::sqrt(h);
        E[i] = scale * g;
        double f = PYTHAG(ur[l], ui[l]);
        double si;
        bool update = true;
        if (f != 0.0) {
          tau1(l) = (ui[l] * tau2(i) - ur[l] * tau1(i)) / f;
          si = (ur[l] * tau2(i) + ui[l] * tau1(i)) / f;
          h += f * g;
          g = 1.0 + g / f;
          ur[l] *= g;
          ui[l] *= g;
          if (l == 1) update = false;
        } else {
          tau1(l) = -tau1(i);
          si = tau2(i);
          ur[l] = g;
        }
        if (update) {
          // p = A u / h from the lower triangle of the leading l x l block.
          const bool par = threads && detail::worth_parallel(static_cast<long>(l) * l);
          f = 0.0;
          if (par) {
            // One iteration per element of p (rows read across, columns
            // down); the per-thread parts of f meet in a critical section.
#pragma omp parallel
            {
              double fpart = 0.0;
#pragma omp for schedule(static)
              for (int j = 1; j <= l; ++j) {
                double g1 = 0.0, gi1 = 0.0;
                for (int k = 1; k < j; ++k) {
                  g1 += re(j, k) * ur[k] + im(j, k) * ui[k];
                  gi1 += im(j, k) * ur[k] - re(j, k) * ui[k];
                }
                g1 += re(j, j) * ur[j] + imdiag(j) * ui[j];
                gi1 += imdiag(j) * ur[j] - re(j, j) * ui[j];
                for (int k = j + 1; k <= l; ++k) {
                  g1 += re(k, j) * ur[k] - im(k, j) * ui[k];
                  gi1 -= re(k, j) * ui[k] + im(k, j) * ur[k];
                }
                E[j] = g1 / h;
                tau2(j) = gi1 / h;
                fpart += E[j] * ur[j] - tau2(j) * ui[j];
              }
#pragma omp critical
              f += fpart;
            }
          } else {
            // The same sums column by column of the lower triangle: each
            // element (r, c) serves p(r) and, conjugated, p(c).
            for (int j = 1; j <= l; ++j) pg[j] = pgi[j] = 0.0;
            for (int c = 1; c <= l; ++c) {
              const double dr = re(c, c), di = imdiag(c);
              const double uc = ur[c], vc = ui[c];
              double gc = dr * uc + di * vc, gic = di * uc - dr * vc;
              if (Packed) {
                for (int r = c + 1; r <= l; ++r) {
                  const double xr = re(r, c), xi = im(r, c);
                  pg[r] += xr * uc + xi * vc;
                  pgi[r] += xi * uc - xr * vc;
                  gc += xr * ur[r] - xi * ui[r];
                  gic -= xr * ui[r] + xi * ur[r];
                }
              } else {
                const double* cr = &re(1, c) - 1;
                const double* ci = &im(1, c) - 1;
#pragma omp simd
                for (int r = c + 1; r <= l; ++r) {
                  pg[r] += cr[r] * uc + ci[r] * vc;
                  pgi[r] += ci[r] * uc - cr[r] * vc;
                }
                double s, si;
                cdot(l - c, cr + c + 1, ci + c + 1, ur + c + 1, ui + c + 1, s, si);
                gc += s;
                gic -= si;
              }
              pg[c] += gc;
              pgi[c] += gic;
            }
            for (int j = 1; j <= l; ++j) {
              E[j] = pg[j] / h;
              tau2(j) = pgi[j] / h;
              f += E[j] * ur[j] - tau2(j) * ui[j];
            }
          }
          // A := A - u q^H - q u^H with q = p - hh u.
          const double hh = f / (h + h);
          for (int j = 1; j <= l; ++j) {
            const double gj = E[j] - hh * ur[j];
            E[j] = gj;
            const double gij = tau2(j) + hh * ui[j];  // tau(2, j) - hh fi, fi = -ui(j)
            tau2(j) = -gij;
            pg[j] = gj;
            pgi[j] = gij;
          }
          for (int c = 1; c <= l; ++c) {
            const double ec = E[c], tc = tau2(c), uc = ur[c], vc = ui[c];
            if (!Packed) {
              double* cr = &re(1, c) - 1;
              double* ci = ai + idx(n, 1, c) - 1;
#pragma omp simd
              for (int r = c; r <= l; ++r) {
                const double fr = ur[r], fi = -ui[r], g1 = pg[r], gi1 = pgi[r];
                cr[r] = cr[r] - fr * ec - g1 * uc + fi * tc + gi1 * vc;
                ci[r] = ci[r] - fr * tc - g1 * vc - fi * ec - gi1 * uc;
              }
              continue;
            }
            for (int r = c; r <= l; ++r) {
              const double fr = ur[r], fi = -ui[r], g1 = pg[r], gi1 = pgi[r];
              re(r, c) = re(r, c) - fr * ec - g1 * uc + fi * tc + gi1 * vc;
              if (r > c || !Packed) {
                double& x = (r > c) ? im(r, c) : ai[idx(n, c, c)];
                x = x - fr * tc - g1 * vc - fi * ec - gi1 * uc;
              }
            }
          }
        }
        for (int k = 1; k <= l; ++k) {
          re(i, k) = scale * ur[k];
          im(i, k) = scale * ui[k];
        }
        tau2(l) = -si;
      }
    }
    if (Packed) {
      D[i] = re(i, i);
      re(i, i) = scale * std::sqrt(h);
    } else {
      const double hh = D[i];
      D[i] = re(i, i);
      re(i, i) = hh;
      ai[idx(n, i, i)] = scale * std::sqrt(h);
    }
  }
}

template <bool Packed>
void htrib(int n, const double* ar, const double* ai, const double* tau, int m, double* zr, double* zi) {
  if (m <= 0 || n < 1) return;
  for (int j = 1; j <= m; ++j) {
    double* cr = zr + idx(n, 1, j);
    double* ci = zi + idx(n, 1, j);
    for (int k = 1; k <= n; ++k) {
      ci[k - 1] = -cr[k - 1] * tau[2 * (k - 1) + 1];
      cr[k - 1] = cr[k - 1] * tau[2 * (k - 1)];
    }
  }
  if (n == 1) return;
  std::vector<double> urv(n), uiv(n);
  double *ur = urv.data(), *ui = uiv.data();
  const bool threads = omp_get_max_threads() > 1;
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    const double h = Packed ? ar[idx(n, i, i)] : ai[idx(n, i, i)];
    if (h == 0.0) continue;
    for (int k = 1; k <= l; ++k) {
      ur[k - 1] = ar[idx(n, i, k)];
      ui[k - 1] = Packed ? ar[idx(n, k, i)] : ai[idx(n, i, k)];
    }
    const bool par = threads && detail::worth_parallel(static_cast<long>(l) * m);
#pragma omp parallel for schedule(static) if (par)
    for (int j = 1; j <= m; ++j) {
      double* cr = zr + idx(n, 1, j);
      double* ci = zi + idx(n, 1, j);
      double s, si;
      cdot(l, ur, ui, cr, ci, s, si);
      s = (s / h) / h;
      si = (si / h) / h;
      caxpy_conj(l, s, si, ur, ui, cr, ci);
    }
  }
}

// The chain shared by CH and CH3.
template <bool Packed>
void ch_driver(int n, double* ar, double* ai, double* w, bool matz, double* zr, double* zi, int& ierr,
               const char* mess_rat, const char* mess_ql2) {
  ierr = 0;
  if (n <= 0) return;
  std::vector<double> tau(2 * static_cast<std::size_t>(n)), e(n), e2(n);
  htrid<Packed>(n, ar, ai, w, e.data(), e2.data(), tau.data());
  if (!matz) {
    TQLRAT(n, w, e2.data(), ierr);
    if (ierr != 0) detail::report(mess_rat);
    return;
  }
  detail::set_identity(n, zr);
  TQL2(n, w, e.data(), zr, ierr);
  if (ierr != 0) {
    detail::report(mess_ql2);
    return;
  }
  htrib<Packed>(n, ar, ai, tau.data(), n, zr, zi);
}

}  // namespace

void HTRIDI(int n, double* ar, double* ai, double* d, double* e, double* e2, double* tau) {
  htrid<false>(n, ar, ai, d, e, e2, tau);
}

void HTRID3(int n, double* a, double* d, double* e, double* e2, double* tau) {
  htrid<true>(n, a, nullptr, d, e, e2, tau);
}

void HTRIBK(int n, const double* ar, const double* ai, const double* tau, int m, double* zr, double* zi) {
  htrib<false>(n, ar, ai, tau, m, zr, zi);
}

void HTRIB3(int n, const double* a, const double* tau, int m, double* zr, double* zi) {
  htrib<true>(n, a, nullptr, tau, m, zr, zi);
}

void CH(int n, double* ar, double* ai, double* w, bool matz, double* zr, double* zi, int& ierr) {
  ch_driver<false>(n, ar, ai, w, matz, zr, zi, ierr, " CH - Fatal error!: Nonzero error return from TLQRAT",
                   " CH - Fatal error!: Nonzero error return from TLQ2");
}

void CH3(int n, double* a, double* w, bool matz, double* zr, double* zi, int& ierr) {
  ch_driver<true>(n, a, nullptr, w, matz, zr, zi, ierr, " CH3 - Fatal error!: Nonzero error return from TQLRAT.",
                  " CH3 - Fatal error!: Nonzero error return from TQL2.");
}

}  // namespace BRTL_EISPACK
