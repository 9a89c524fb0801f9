// Complex test matrices, LAPACK references (test-only) and invariant checks
// for the complex and Hermitian eigen-solvers.
#pragma once

#include "eispack_test_util.h"

using cplx = std::complex<double>;

// A complex n x n matrix as the two real arrays the module takes.
struct CMat {
  int n = 0;
  Mat re, im;
  CMat() = default;
  explicit CMat(int n_) : n(n_), re(n_, n_), im(n_, n_) {}
  // Returns a value assembled from both arrays, so writes have to go through set.
  cplx operator()(int i, int j) const { return {re(i, j), im(i, j)}; }  // 0-based
  void set(int i, int j, cplx z) {
    re(i, j) = z.real();
    im(i, j) = z.imag();
  }
};

inline CMat random_cmat(int n, unsigned seed) {
  CMat a(n);
  a.re = random_matrix(n, n, seed);
  // The offset gives the imaginary part a seed different from that of the real part.
  a.im = random_matrix(n, n, seed + 7777);
  return a;
}

inline CMat random_hermitian(int n, unsigned seed) {
  CMat a = random_cmat(n, seed);
  // Row i has a real diagonal and its lower part is mirrored, conjugated, into the upper triangle,
  // which overwrites the random values there.
  for (int i = 0; i < n; ++i) {
    a.im(i, i) = 0.0;
    for (int j = 0; j < i; ++j) a.set(j, i, std::conj(a(i, j)));
  }
  return a;
}

// U diag(d) U^H with a random unitary U (Gram-Schmidt of a random matrix).
inline CMat hermitian_with(const std::vector<double>& d, unsigned seed) {
  const int n = static_cast<int>(d.size());
  CMat q = random_cmat(n, seed);
  std::vector<cplx> u(static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) u[j * n + i] = q(i, j);
  for (int j = 0; j < n; ++j) {
    // The second pass removes what roundoff left along earlier columns after the first, so the
    // columns are orthogonal to working precision.
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < j; ++k) {
        cplx s = 0;
        for (int i = 0; i < n; ++i) s += std::conj(u[k * n + i]) * u[j * n + i];
        for (int i = 0; i < n; ++i) u[j * n + i] -= s * u[k * n + i];
      }
    double s = 0;
    // std::norm is the squared modulus, hence the square root after the loop.
    for (int i = 0; i < n; ++i) s += std::norm(u[j * n + i]);
    s = std::sqrt(s);
    for (int i = 0; i < n; ++i) u[j * n + i] /= s;
  }
  CMat a(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      cplx s = 0;
      for (int k = 0; k < n; ++k) s += u[k * n + i] * d[k] * std::conj(u[k * n + j]);
      // Drops the imaginary roundoff, as the diagonal of a Hermitian matrix is real.
      if (i == j) s = s.real();
      a.set(i, j, s);
      a.set(j, i, std::conj(s));
    }
  return a;
}

// D A D with D = diag(10^(decades * i / (n - 1) / 2)).
inline CMat graded(CMat a, double decades) {
  // Scaling both parts by the same real factors keeps a Hermitian matrix Hermitian.
  a.re = graded(a.re, decades);
  a.im = graded(a.im, decades);
  return a;
}

enum class HermKind { Random, Graded, Repeated, Clustered, Real, Diagonal, Zero };
inline constexpr HermKind kHermKinds[] = {HermKind::Random,    HermKind::Graded, HermKind::Repeated,
                                           HermKind::Clustered, HermKind::Real,   HermKind::Diagonal,
                                           HermKind::Zero};

inline CMat herm_case(HermKind k, int n, unsigned seed) {
  switch (k) {
    case HermKind::Random: return random_hermitian(n, seed);
    case HermKind::Graded: return graded(random_hermitian(n, seed), 12.0);
    case HermKind::Repeated: {
      std::vector<double> d(n);
      // Cycles through -1, 0 and 1: n = 5 gives -1, 0, 1, -1, 0, so eigenvalues repeat exactly
      // from n = 4 on.
      for (int i = 0; i < n; ++i) d[i] = static_cast<double>(i % 3) - 1.0;
      return hermitian_with(d, seed);
    }
    case HermKind::Clustered: {
      std::vector<double> d(n);
      // For n = 4 the values are -3, 2 + 1e-11, 2 + 2e-11 and 2 + 3e-11: one isolated eigenvalue
      // and a tight cluster of distinct ones.
      for (int i = 0; i < n; ++i) d[i] = 2.0 + 1e-11 * i;
      if (n > 1) d[0] = -3.0;
      return hermitian_with(d, seed);
    }
    case HermKind::Real: {
      CMat a(n);
      a.re = random_symmetric(n, seed);
      return a;
    }
    case HermKind::Diagonal: {
      CMat a(n);
      // Gives mixed signs in no sorted order; the first three are about 3.64, 0.56 and -3.03.
      for (int i = 0; i < n; ++i) a.re(i, i) = std::sin(2.0 + i) * 4.0;
      return a;
    }
    case HermKind::Zero: return CMat(n);
  }
  return CMat(n);
}

inline const char* herm_name(HermKind k) {
  switch (k) {
    case HermKind::Random: return "random";
    case HermKind::Graded: return "graded";
    case HermKind::Repeated: return "repeated";
    case HermKind::Clustered: return "clustered";
    case HermKind::Real: return "real";
    case HermKind::Diagonal: return "diagonal";
    case HermKind::Zero: return "zero";
  }
  return "";
}

// Packed layout of a Hermitian matrix: real parts of the lower triangle in
// place, imaginary parts of element (i, k), k < i, at (k, i).
inline Mat pack_hermitian(const CMat& a) {
  Mat p(a.n, a.n);
  for (int i = 0; i < a.n; ++i)
    for (int k = 0; k <= i; ++k) {
      p(i, k) = a.re(i, k);
      // Element (2, 0) puts its real part at (2, 0) and its imaginary part at (0, 2). The diagonal
      // has no slot for an imaginary part, so a must be Hermitian.
      if (k < i) p(k, i) = a.im(i, k);
    }
  return p;
}

// The largest modulus of an element, which cresidual uses as the size of A.
inline double cmax_abs(const CMat& a) {
  double m = 0;
  for (int j = 0; j < a.n; ++j)
    for (int i = 0; i < a.n; ++i) m = std::max(m, std::abs(a(i, j)));
  return m;
}

// max over columns j < m of |A z_j - w_j z_j| / (|A| n |z_j|).
inline double cresidual(const CMat& a, const std::vector<cplx>& w, const Mat& zr, const Mat& zi, int m) {
  const int n = a.n;
  // The floor avoids 0 / 0 for the zero matrix.
  double worst = 0, an = std::max(cmax_abs(a), 1e-300);
  for (int j = 0; j < m; ++j) {
    double zn = 0;
    for (int i = 0; i < n; ++i) zn = std::max(zn, std::abs(cplx(zr(i, j), zi(i, j))));
    // A zero vector would satisfy the equation trivially, so it is reported as a huge residual.
    if (zn == 0) return 1e300;
    for (int i = 0; i < n; ++i) {
      cplx s = -w[j] * cplx(zr(i, j), zi(i, j));
      for (int k = 0; k < n; ++k) s += a(i, k) * cplx(zr(k, j), zi(k, j));
      worst = std::max(worst, std::abs(s) / zn);
    }
  }
  return worst / (an * std::max(n, 1));
}

// max |Z^H Z - I| over the first m columns.
inline double corthonormality(const Mat& zr, const Mat& zi, int m) {
  double worst = 0;
  const int n = zr.rows;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      cplx s = 0;
      for (int k = 0; k < n; ++k) s += std::conj(cplx(zr(k, i), zi(k, i))) * cplx(zr(k, j), zi(k, j));
      // The diagonal is compared with 1, so the columns must have unit length as well as be
      // orthogonal.
      worst = std::max(worst, std::abs(s - (i == j ? 1.0 : 0.0)));
    }
  return worst;
}

// ------------------------------------------------------------------ LAPACK

extern "C" {
// Fortran calling convention: scalars go by pointer and matrices are column-major.
void zheev_(const char* jobz, const char* uplo, const int* n, cplx* a, const int* lda, double* w, cplx* work,
            const int* lwork, double* rwork, int* info);
void zhpev_(const char* jobz, const char* uplo, const int* n, cplx* ap, double* w, cplx* z, const int* ldz,
            cplx* work, double* rwork, int* info);
void zgeev_(const char* jobvl, const char* jobvr, const int* n, cplx* a, const int* lda, cplx* w, cplx* vl,
            const int* ldvl, cplx* vr, const int* ldvr, cplx* work, const int* lwork, double* rwork, int* info);
}

inline std::vector<cplx> to_lapack(const CMat& a) {
  std::vector<cplx> v(static_cast<std::size_t>(a.n) * a.n);
  for (int j = 0; j < a.n; ++j)
    for (int i = 0; i < a.n; ++i) v[j * a.n + i] = a(i, j);
  return v;
}

inline std::vector<double> lapack_heev(const CMat& a) {
  const int n = a.n;
  std::vector<double> w(n);
  // LAPACK requires a leading dimension of at least 1, so the empty matrix is answered without a
  // call.
  if (n == 0) return w;
  // zheev overwrites its matrix, so it works on this copy.
  auto v = to_lapack(a);
  // Meets the documented minimum sizes, 2n - 1 for work and 3n - 2 for rwork.
  int lwork = std::max(1, 2 * n), info = 0;
  std::vector<cplx> work(lwork);
  std::vector<double> rwork(std::max(1, 3 * n));
  zheev_("N", "L", &n, v.data(), &n, w.data(), work.data(), &lwork, rwork.data(), &info);
  return w;
}

// zhpev on the lower triangle packed by columns.
inline std::vector<double> lapack_hpev(const CMat& a) {
  const int n = a.n, one = 1;
  std::vector<double> w(n);
  if (n == 0) return w;
  std::vector<cplx> ap;
  // For n = 3 the order is (0,0), (1,0), (2,0), (1,1), (2,1), (2,2).
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) ap.push_back(a(i, j));
  std::vector<cplx> work(std::max(1, 2 * n)), z(1);
  std::vector<double> rwork(std::max(1, 3 * n));
  int info = 0;
  // With "N" the vectors are not referenced, but their leading dimension must still be at least 1,
  // hence one and the single-element z.
  zhpev_("N", "L", &n, ap.data(), w.data(), z.data(), &one, work.data(), rwork.data(), &info);
  return w;
}

inline std::vector<cplx> lapack_cgeev(const CMat& a) {
  const int n = a.n, one = 1;
  std::vector<cplx> w(n);
  if (n == 0) return w;
  auto v = to_lapack(a);
  int lwork = std::max(1, 4 * n), info = 0;
  std::vector<cplx> work(lwork), dummy(1);
  std::vector<double> rwork(std::max(1, 2 * n));
  // zgeev returns the eigenvalues in no particular order, so a comparison has to match them up
  // first.
  zgeev_("N", "N", &n, v.data(), &n, w.data(), dummy.data(), &one, dummy.data(), &one, work.data(), &lwork,
         rwork.data(), &info);
  return w;
}
