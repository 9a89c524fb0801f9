#include "BRTL_Math_General_eigen.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace BRTL_Math_General {

namespace {

bool is_zero(float x) { return static_cast<double>(std::fabs(x)) <= ep_ss; }

void tred(brtl::MatrixView<float> A, int n, std::span<float> dv, std::span<float> ev, bool keep) {
  if (n <= 0) return;
  auto a = [&](int i, int j) -> float& { return A(i - 1, j - 1); };
  auto d = [&](int i) -> float& { return dv[static_cast<std::size_t>(i - 1)]; };
  auto e = [&](int i) -> float& { return ev[static_cast<std::size_t>(i - 1)]; };
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    if (l == 1) {
      e(i) = a(i, l);
    } else {
      float scale = 0.0f;
      for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
      if (is_zero(scale)) {
        e(i) = a(i, l);
      } else {
        for (int k = 1; k <= l; ++k) {
          a(i, k) /= scale;
          h += a(i, k) * a(i, k);
        }
        float f = a(i, l);
        float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
        e(i) = scale * g;
        h = h - f * g;
        a(i, l) = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          if (keep) a(j, i) = a(i, j) / h;
          g = 0.0f;
          for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
          for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
          e(j) = g / h;
          f += e(j) * a(i, j);
        }
        const float hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = e(j) - hh * f;
          e(j) = g;
          for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * e(k) - g * a(i, k);
        }
      }
    }
    d(i) = h;
  }
  e(1) = 0.0f;
  if (!keep) {
    for (int i = 1; i <= n; ++i) d(i) = a(i, i);
    return;
  }
  d(1) = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (i >= 2 && !is_zero(d(i))) {
      for (int j = 1; j <= l; ++j) {
        float g = 0.0f;
        for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
        for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
      }
    }
    d(i) = a(i, i);
    a(i, i) = 1.0f;
    for (int k = 1; k <= l; ++k) {
      a(i, k) = 0.0f;
      a(k, i) = 0.0f;
    }
  }
}

void tqli(std::span<float> dv, std::span<float> ev, int n, brtl::MatrixView<float>* Z, const char* mess) {
  init_err_mathgen();
  if (n <= 0) return;
  auto d = [&](int i) -> float& { return dv[static_cast<std::size_t>(i - 1)]; };
  auto e = [&](int i) -> float& { return ev[static_cast<std::size_t>(i - 1)]; };
  for (int i = 1; i <= n - 1; ++i) e(i) = e(i + 1);
  e(n) = 0.0f;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    for (;;) {
      int m = l;
      for (; m <= n - 1; ++m) {
        float t = std::fabs(e(m)) + std::fabs(d(m));
        t = t + std::fabs(d(m + 1));
        t = t - std::fabs(d(m));
        t = t - std::fabs(d(m + 1));
        // The rounded sum can leave t at the rounding error of |d(m)| +
        // |d(m+1)| even when e(m) is zero or lost in that sum; such an e(m)
        // is negligible too, else converged values would run into the
        // iteration cap.
        const float dd = std::fabs(d(m)) + std::fabs(d(m + 1));
        const float sum = std::fabs(e(m)) + dd;
        if (is_zero(t) || sum == dd) break;
      }
      if (m == l) break;
      if (iter == 200) {
        brtl::set_error(err_mathgen, err_mathgen_mess, mess);
        break;
      }
      ++iter;
      float g = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(g * g + 1.0f);
      g = d(m) - d(l) + e(l) / (g >= 0.0f ? g + r : g - r);
      float s = 1.0f, c = 1.0f, p = 0.0f;
      bool early = false;
      for (int i = m - 1; i >= l; --i) {
        const float f = s * e(i);
        const float b = c * e(i);
        r = std::sqrt(f * f + g * g);
        e(i + 1) = r;
        if (is_zero(r)) {
          d(i + 1) -= p;
          e(m) = 0.0f;
          early = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d(i + 1) - p;
        r = (d(i) - g) * s + 2.0f * c * b;
        p = s * r;
        d(i + 1) = g + p;
        g = c * r - b;
        if (Z) {
          brtl::MatrixView<float>& z = *Z;
          for (int k = 0; k < n; ++k) {
            const float fz = z(k, i);
            z(k, i) = s * z(k, i - 1) + c * fz;
            z(k, i - 1) = c * z(k, i - 1) - s * fz;
          }
        }
      }
      if (!early) {
        d(l) -= p;
        e(l) = g;
        e(m) = 0.0f;
      }
    }
  }
}

// Selection ordering by decreasing value; the last of equal largest values
// moves forward.  Columns of v (when given) and the entries of idx (when
// given) follow d.
void sort_desc(std::span<float> d, brtl::MatrixView<float>* v, std::vector<int>* idx, int n) {
  for (int i = 0; i < n - 1; ++i) {
    int k = i;
    float p = d[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < n; ++j)
      if (d[static_cast<std::size_t>(j)] >= p) {
        k = j;
        p = d[static_cast<std::size_t>(j)];
      }
    if (k != i) {
      d[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(i)];
      d[static_cast<std::size_t>(i)] = p;
      if (v)
        for (int r = 0; r < n; ++r) std::swap((*v)(r, i), (*v)(r, k));
      if (idx) std::swap((*idx)[static_cast<std::size_t>(i)], (*idx)[static_cast<std::size_t>(k)]);
    }
  }
}

// Zeroes the eigenvalues, clears the pair and checks the extents; erows and
// ecols are those of the eigenvector matrix, or n when it is absent.
bool check_dims(int arows, int acols, int n, std::span<float> eival, int erows, int ecols, bool herm) {
  std::fill(eival.begin(), eival.end(), 0.0f);
  init_err_mathgen();
  if (n > arows || n > acols) {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    herm ? " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n "
                         : " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ");
    return false;
  }
  const bool small_out = static_cast<int>(eival.size()) < n || erows < n || ecols < n;
  if (small_out) {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    herm ? " Diagonalize_HERM: Error in dimension of output arrays: fewer than n entries "
                         : " Diagonalize_SYMM: Error in dimension of output arrays: fewer than n entries ");
    return false;
  }
  return true;
}

// The zero tests of the reduction and the iteration compare with an
// absolute tolerance, and the iteration squares entries: a matrix whose
// entries are all tiny (1e-20) would come out as its diagonal, one with huge
// entries would overflow.  Such a matrix is solved scaled by a power of two,
// its largest entry brought into [1, 2), and the eigenvalues scaled back;
// both steps are exact, so the result is that of the scaled matrix.  A
// matrix whose largest entry lies in [2**-16, 2**32] is solved as it stands.
// Returns the exponent k of the scale 2**k (0: no scaling).
int scale_exponent(float amax) {
  if (!std::isfinite(amax) || amax == 0.0f) return 0;
  if (amax >= std::ldexp(1.0f, -16) && amax <= std::ldexp(1.0f, 32)) return 0;
  int ex = 0;
  std::frexp(amax, &ex);  // amax = f * 2**ex, f in [0.5, 1)
  return 1 - ex;
}

void unscale(std::span<float> d, int n, int k) {
  if (k == 0) return;
  for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = std::ldexp(d[static_cast<std::size_t>(i)], -k);
}

void symm(brtl::MatrixView<const float> a, int n, std::span<float> eival, brtl::MatrixView<float>* eigen,
          bool keep_order) {
  if (!check_dims(a.rows(), a.cols(), n, eival, eigen ? eigen->rows() : n, eigen ? eigen->cols() : n, false)) return;
  if (n <= 0) return;
  float amax = 0.0f;  // over the lower triangle, the part that is read
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) amax = std::max(amax, std::fabs(a(i, j)));
  const int k = scale_exponent(amax);
  brtl::Matrix<float> zm(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) zm(i, j) = k == 0 ? a(i, j) : std::ldexp(a(i, j), k);
  brtl::MatrixView<float> z(zm);
  std::vector<float> e(static_cast<std::size_t>(n));
  if (eigen) {
    tred2(z, n, eival, e);
    tqli2(eival, e, n, z);
    if (!keep_order) eigsrt(eival, z, n, 1);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) (*eigen)(i, j) = z(i, j);
  } else {
    tred1(z, n, eival, e);
    tqli1(eival, e, n);
    if (!keep_order) sort_desc(eival, nullptr, nullptr, n);
  }
  unscale(eival, n, k);
}

void herm(brtl::MatrixView<const std::complex<float>> a, int n, std::span<float> eival,
          brtl::MatrixView<std::complex<float>>* eigen, bool keep_order) {
  if (!check_dims(a.rows(), a.cols(), n, eival, eigen ? eigen->rows() : n, eigen ? eigen->cols() : n, true)) return;
  if (n <= 0) return;
  const int n2 = 2 * n;
  float amax = 0.0f;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) amax = std::max({amax, std::fabs(a(i, j).real()), std::fabs(a(i, j).imag())});
  const int k = scale_exponent(amax);
  brtl::Matrix<float> wm(n2, n2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const std::complex<float> c = k == 0 ? a(i, j) : std::complex<float>(std::ldexp(a(i, j).real(), k), std::ldexp(a(i, j).imag(), k));
      wm(i, j) = c.real();
      wm(n + i, n + j) = c.real();
      wm(n + i, j) = c.imag();
      wm(i, n + j) = -c.imag();
    }
  brtl::MatrixView<float> w(wm);
  std::vector<float> d(static_cast<std::size_t>(n2)), e(static_cast<std::size_t>(n2));
  if (eigen) {
    tred2(w, n2, d, e);
    tqli2(d, e, n2, w);
  } else {
    tred1(w, n2, d, e);
    tqli1(d, e, n2);
  }
  // Order by decreasing value, remembering where each value came from.
  std::vector<int> idx(static_cast<std::size_t>(n2));
  std::iota(idx.begin(), idx.end(), 0);
  sort_desc(d, eigen ? &w : nullptr, &idx, n2);
  // Odd positions of the ordered list: each eigenvalue of A once.
  std::vector<int> pick(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) pick[static_cast<std::size_t>(i)] = 2 * i;
  if (keep_order) {
    // Restore the iteration order: each pair is represented by the first
    // of its two copies in the unordered list.
    std::vector<int> first(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      first[static_cast<std::size_t>(i)] =
          std::min(idx[static_cast<std::size_t>(2 * i)], idx[static_cast<std::size_t>(2 * i + 1)]);
    std::stable_sort(pick.begin(), pick.end(), [&](int x, int y) {
      return first[static_cast<std::size_t>(x / 2)] < first[static_cast<std::size_t>(y / 2)];
    });
  }
  for (int i = 0; i < n; ++i) {
    const int col = pick[static_cast<std::size_t>(i)];
    eival[static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(col)];
    if (eigen)
      for (int r = 0; r < n; ++r) (*eigen)(r, i) = std::complex<float>(w(r, col), w(n + r, col));
  }
  unscale(eival, n, k);
}

}  // namespace

void tred1(brtl::MatrixView<float> a, int n, std::span<float> d, std::span<float> e) { tred(a, n, d, e, false); }
void tred2(brtl::MatrixView<float> a, int n, std::span<float> d, std::span<float> e) { tred(a, n, d, e, true); }

void tqli1(std::span<float> d, std::span<float> e, int n) { tqli(d, e, n, nullptr, " Too many iterations in TQLI1"); }
void tqli2(std::span<float> d, std::span<float> e, int n, brtl::MatrixView<float> z) {
  tqli(d, e, n, &z, " Too many iterations in TQLI2");
}

void eigsrt(std::span<float> d, brtl::MatrixView<float> v, int n, int mode) {
  sort_desc(d, mode == 1 ? &v : nullptr, nullptr, n);
}

void Diagonalize_SYMM(brtl::MatrixView<const float> a, int n, std::span<float> eival, bool keep_order) {
  symm(a, n, eival, nullptr, keep_order);
}
void Diagonalize_SYMM(brtl::MatrixView<const float> a, int n, std::span<float> eival,
                      brtl::MatrixView<float> eigen, bool keep_order) {
  symm(a, n, eival, &eigen, keep_order);
}
void Diagonalize_HERM(brtl::MatrixView<const std::complex<float>> a, int n, std::span<float> eival,
                      bool keep_order) {
  herm(a, n, eival, nullptr, keep_order);
}
void Diagonalize_HERM(brtl::MatrixView<const std::complex<float>> a, int n, std::span<float> eival,
                      brtl::MatrixView<std::complex<float>> eigen, bool keep_order) {
  herm(a, n, eival, &eigen, keep_order);
}

}  // namespace BRTL_Math_General
