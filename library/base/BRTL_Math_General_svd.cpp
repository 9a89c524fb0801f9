// Golub-Reinsch decomposition: Householder reduction to upper bidiagonal
// form, accumulation of the right and left transformations, implicit-shift
// QR sweeps on the bidiagonal form.
#include "BRTL_Math_General_svd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace BRTL_Math_General {

namespace {

// A zero q counts as positive, so the result is zero only when p is.
template <class T>
T sign_of(T p, T q) { return q >= T(0) ? std::fabs(p) : -std::fabs(p); }

// Squares just the ratio of the smaller to the larger magnitude, which cannot exceed 1. For 3 and
// 4, r = 0.75 and the result is 4 * 1.25 = 5. The tiny test also keeps two zeros from giving 0 /
// 0.
template <class T>
T pythag_t(T a, T b) {
  constexpr T tiny = std::numeric_limits<T>::min();
  const T aa = std::fabs(a), bb = std::fabs(b);
  if (aa > bb) {
    const T r = bb / aa;
    return aa * std::sqrt(T(1) + r * r);
  }
  if (bb < tiny) return T(0);
  const T r = aa / bb;
  return bb * std::sqrt(T(1) + r * r);
}

// |x| + anorm == anorm, with the sum held in the working precision.
template <class T>
bool negligible(T x, T anorm) {
  // With T = float and anorm = 1, x = 1e-9 is lost in the sum and counts as zero, while 1e-3 does
  // not.
  const T s = std::fabs(x) + anorm;
  return s == anorm;
}

// w receives the diagonal and ev the superdiagonal of the bidiagonal form. A holds the reflection
// vectors after step 1; step 2 reads those in its rows before step 3 overwrites A with the left
// vectors, so the steps cannot be swapped. Step 4 then rotates columns of A and V together with
// the changes to w and ev.
template <class T>
void svdcmp_t(brtl::MatrixView<T> A, std::span<T> w, brtl::MatrixView<T> V, const char* mdim,
              const char* mconv) {
  constexpr T tiny = std::numeric_limits<T>::min();
  init_err_mathgen();
  const int m = A.rows(), n = A.cols();
  if (V.rows() != n || V.cols() != n || static_cast<int>(w.size()) != n) {
    brtl::set_error(err_mathgen, err_mathgen_mess, mdim);
    return;
  }
  if (n <= 0) return;

  // 1-based accessors.
  auto a = [&](int i, int j) -> T& { return A(i - 1, j - 1); };
  auto v = [&](int i, int j) -> T& { return V(i - 1, j - 1); };
  // The extra element lets e and t be indexed from 1 without an offset; slot 0 stays unused.
  std::vector<T> ev(static_cast<std::size_t>(n) + 1, T(0));
  std::vector<T> tv(static_cast<std::size_t>(std::max(m, n)) + 1, T(0));
  auto e = [&](int i) -> T& { return ev[static_cast<std::size_t>(i)]; };
  auto t = [&](int i) -> T& { return tv[static_cast<std::size_t>(i)]; };
  auto W = [&](int i) -> T& { return w[static_cast<std::size_t>(i - 1)]; };

  // Step 1: Householder reduction to bidiagonal form.
  T g = 0, scale = 0;
  for (int i = 1; i <= n; ++i) {
    const int l = i + 1;
    // Stores the superdiagonal element left by the row reflection of the previous turn. On the
    // first turn both factors are 0, which makes e(1) zero.
    e(i) = scale * g;
    g = 0;
    scale = 0;
    if (i <= m) {
      // Dividing by the column's absolute sum keeps the squares in range. A column (3, 4) has
      // scale 7 and g = -5/7, so W(i) becomes -5; the sign is put right in step 4.
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (std::fabs(scale) > tiny) {
        T s = 0;
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const T f = a(i, i);
        // g takes the sign opposite to f, so f - g adds magnitudes instead of cancelling and h
        // cannot be zero.
        g = -sign_of(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          t(j) = sum / h;
        }
        for (int k = i; k <= m; ++k)
          for (int j = l; j <= n; ++j) a(k, j) += a(k, i) * t(j);
        // Undoes the scaling but leaves the reflection vector in column i, where step 3 needs it.
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    W(i) = scale * g;
    g = 0;
    scale = 0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (std::fabs(scale) > tiny) {
        T s = 0;
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const T f = a(i, l);
        g = -sign_of(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, l) = f - g;
        // The tail of e serves as scratch space here. This is harmless because turn k assigns e(k)
        // its final step 1 value before step 2 reads it.
        for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
        for (int r = l; r <= m; ++r) {
          T sum = 0;
          for (int k = l; k <= n; ++k) sum += a(r, k) * a(i, k);
          t(r) = sum;
        }
        for (int r = l; r <= m; ++r)
          for (int k = l; k <= n; ++k) a(r, k) += t(r) * e(k);
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
  }
  // Sets the yardstick for negligible: the largest sum of a diagonal element and its superdiagonal
  // neighbour.
  T anorm = 0;
  for (int i = 1; i <= n; ++i) anorm = std::max(anorm, std::fabs(W(i)) + std::fabs(e(i)));

  // Step 2: right-hand transformations into V.
  int l = n + 1;
  // Runs backwards, with g and l carried over from the turn before as e(i + 1) and i + 1. For i >
  // m that e is zero, so rows that A does not have are never read.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (std::fabs(g) > tiny) {
        // Dividing twice avoids forming a(i, l) * g, which could underflow.
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = l; k <= n; ++k) sum += a(i, k) * v(k, j);
          t(j) = sum;
        }
        for (int k = l; k <= n; ++k)
          for (int j = l; j <= n; ++j) v(k, j) += v(k, i) * t(j);
      }
      for (int j = l; j <= n; ++j) {
        v(i, j) = 0;
        v(j, i) = 0;
      }
    }
    v(i, i) = 1;
    g = e(i);
    l = i;
  }

  // Step 3: left-hand transformations into A.
  for (int i = std::min(m, n); i >= 1; --i) {
    // Starting at min(m, n) covers the columns that can hold a reflection. If W(i) is negligible,
    // column i becomes a unit vector through the final addition of 1.
    l = i + 1;
    g = W(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0;
    if (std::fabs(g) > tiny) {
      g = T(1) / g;
      for (int j = l; j <= n; ++j) {
        T sum = 0;
        for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
        t(j) = (sum / a(i, i)) * g;
      }
      for (int k = i; k <= m; ++k)
        for (int j = l; j <= n; ++j) a(k, j) += a(k, i) * t(j);
      for (int k = i; k <= m; ++k) a(k, i) *= g;
    } else {
      for (int k = i; k <= m; ++k) a(k, i) = 0;
    }
    a(i, i) += T(1);
  }

  // Rotation of columns p and q of a matrix view over all its rows.
  auto rotate = [](brtl::MatrixView<T> M, int p, int q, T c, T s) {
    // Uses the view's own row count, so the same code serves A with m rows and V with n rows.
    for (int r = 0; r < M.rows(); ++r) {
      const T y = M(r, p - 1), z = M(r, q - 1);
      M(r, p - 1) = y * c + z * s;
      M(r, q - 1) = -y * s + z * c;
    }
  };

  // Step 4: diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    // Works on the last unfinished value W(k) until e(k) has become negligible, then moves to k -
    // 1. The 500th turn only tests for convergence, so at most 499 sweeps are made per value.
    for (int its = 1; its <= 500; ++its) {
      bool cancel = false;
      int nm = 0;
      // Finds the start l of the block ending at k. A negligible e(l) already separates it,
      // whereas a negligible W(l - 1) first needs e(l) rotated away. Testing l == 1 first keeps
      // W(0) from being read.
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // e(1) is always zero: position 1 ends the search in every case.
        if (l == 1 || negligible(e(l), anorm)) break;
        if (negligible(W(nm), anorm)) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        // With c = 0 and s = 1 the first turn moves e(l) into f and clears it; later turns push f
        // along the block until it is negligible.
        T c = 0, s = 1;
        for (int i = l; i <= k; ++i) {
          const T f = s * e(i);
          e(i) = c * e(i);
          if (negligible(f, anorm)) break;
          g = W(i);
          T h = pythag_t(f, g);
          W(i) = h;
          h = T(1) / h;
          c = g * h;
          s = -f * h;
          rotate(A, nm, i, c, s);
        }
      }
      T z = W(k);
      if (l == k) {
        if (z < T(0)) {
          // Negating the column of V together with W(k) leaves the product U diag(w) V^T
          // unchanged.
          W(k) = -z;
          for (int r = 1; r <= n; ++r) v(r, k) = -v(r, k);
        }
        break;
      }
      if (its == 500) {
        brtl::set_error(err_mathgen, err_mathgen_mess, mconv);
        return;
      }
      T x = W(l);
      nm = k - 1;
      T y = W(nm);
      g = e(nm);
      T h = e(k);
      // Derives the shift from the trailing 2 x 2 part of the block. If no cancellation was
      // needed, the search has already shown h, y and x not to be negligible, so they can serve as
      // divisors.
      T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
      g = pythag_t(f, T(1));
      f = ((x - z) * (x + z) + h * (y / (f + sign_of(g, f)) - h)) / x;
      T c = 1, s = 1;
      // Chases the unwanted element down the block: each turn applies a right rotation to V, then
      // a left one to A.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e(i);
        y = W(i);
        h = s * g;
        g = c * g;
        z = pythag_t(f, h);
        e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        rotate(V, j, i, c, s);
        z = pythag_t(f, h);
        W(j) = z;
        // When z is practically zero any rotation will do, so the c and s of the right rotation
        // are kept.
        if (std::fabs(z) > tiny) {
          z = T(1) / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        rotate(A, j, i, c, s);
      }
      // Leaves the remaining coupling in e(k) for the next turn's search to test.
      e(l) = 0;
      e(k) = f;
      W(k) = x;
    }
  }
}

template <class T>
brtl::Matrix<T> outerprod_t(std::span<const T> a, std::span<const T> b) {
  brtl::Matrix<T> m(static_cast<int>(a.size()), static_cast<int>(b.size()));
  for (int i = 0; i < m.rows; ++i)
    for (int j = 0; j < m.cols; ++j) m(i, j) = a[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(j)];
  return m;
}

template <class T>
void rank_t(brtl::MatrixView<const T> a, T tol, int& r) {
  const int m = std::max(a.rows(), 0), n = std::max(a.cols(), 0);
  // Works on a copy because SVDcmp overwrites its input. SVDcmp also clears the error pair on
  // entry, so the test below sees this call's outcome alone. Singular values 5 and 1e-9 with tol =
  // 1e-6 give r = 1.
  brtl::Matrix<T> u(m, n), v(n, n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) u(i, j) = a(i, j);
  std::vector<T> w(static_cast<std::size_t>(n));
  SVDcmp(u, std::span<T>(w), v);
  r = 0;
  if (err_mathgen || n == 0) return;
  for (T x : w)
    if (x > tol) ++r;
}

}  // namespace

void SVDcmp_sp(brtl::MatrixView<float> a, std::span<float> w, brtl::MatrixView<float> v) {
  svdcmp_t<float>(a, w, v, " => Physical dimensions of arguments in SVDcmp_sp are not compatible ",
                  " => SVDcmp_sp: convergence not reached ! ");
}
void SVDcmp_dp(brtl::MatrixView<double> a, std::span<double> w, brtl::MatrixView<double> v) {
  svdcmp_t<double>(a, w, v, " => Physical dimensions of arguments in SVDcmp_dp are not compatible ",
                   " => SVDcmp_dp: convergence not reached ! ");
}

float pythag_sp(float a, float b) { return pythag_t(a, b); }
double pythag_dp(double a, double b) { return pythag_t(a, b); }

brtl::Matrix<float> outerprod_sp(std::span<const float> a, std::span<const float> b) { return outerprod_t(a, b); }
brtl::Matrix<double> outerprod_dp(std::span<const double> a, std::span<const double> b) { return outerprod_t(a, b); }

void rank_sp(brtl::MatrixView<const float> a, float tol, int& r) { rank_t(a, tol, r); }
void rank_dp(brtl::MatrixView<const double> a, double tol, int& r) { rank_t(a, tol, r); }

}  // namespace BRTL_Math_General
