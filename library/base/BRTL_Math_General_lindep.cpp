/*
 * Decides dependence by copying the matrix and the extra vector into one zero-padded square double
 * matrix and comparing its rank with the number of vectors. The three public routines differ in
 * element type and error texts and share one template. Complex input is expanded into a real
 * matrix of twice the size, where each complex vector becomes two real ones.
 */
#include "BRTL_Math_General_lindep.h"

#include <algorithm>
#include <type_traits>

#include "BRTL_Math_General_svd.h"

namespace BRTL_Math_General {

namespace {

constexpr double rank_tol = 1.0E-6;

double re(int x) { return static_cast<double>(x); }
double re(float x) { return static_cast<double>(x); }
double re(std::complex<float> x) { return static_cast<double>(x.real()); }
double im(std::complex<float> x) { return static_cast<double>(x.imag()); }

// info starts as true and is cleared only when full rank is proved at the end, so each early
// return reports dependence.
template <class T>
void lindep(std::span<const T> a, int na, brtl::MatrixView<const T> b, int nb, int mb, bool& info,
            const char* mdim, const char* mvec) {
  constexpr bool cplx = std::is_same_v<T, std::complex<float>>;
  init_err_mathgen();
  info = true;
  if (b.rows() < nb || b.cols() < mb || static_cast<int>(a.size()) < na) {
    brtl::set_error(err_mathgen, err_mathgen_mess, mdim);
    return;
  }
  // When na equals both nb and mb, the row reading wins.
  const bool row_case = na == mb;
  if (!row_case && na != nb) {
    brtl::set_error(err_mathgen, err_mathgen_mess, mvec);
    return;
  }
  // nb + 1 vectors of length mb (mb + 1 of length nb) are always dependent.
  if (row_case ? mb <= nb : nb <= mb) return;
  // One more than the larger dimension leaves room for the added vector in either layout; the zero
  // padding does not change the rank.
  const int p = std::max(nb, mb) + 1;
  const int order = cplx ? 2 * p : p;
  brtl::Matrix<double> w(order, order, 0.0);
  for (int i = 0; i < nb; ++i)
    for (int j = 0; j < mb; ++j) {
      const T x = b(i, j);
      w(i, j) = re(x);
      // Each complex row x is stored as (re, im) and (-im, re), the second standing for i times x.
      // Without it, (1, i) and its multiple (i, -1) would look independent: their first rows (1,
      // 0, 0, 1) and (0, -1, 1, 0) have rank 2. Columns use the transposed sign pattern.
      if constexpr (cplx) {
        if (row_case) {
          w(i, mb + j) = im(x);
          w(nb + i, j) = -im(x);
        } else {
          w(nb + i, j) = im(x);
          w(i, mb + j) = -im(x);
        }
        w(nb + i, mb + j) = re(x);
      }
    }
  const int nv = row_case ? mb : nb;  // length of a
  for (int k = 0; k < nv; ++k) {
    const T x = a[static_cast<std::size_t>(k)];
    if constexpr (cplx) {
      if (row_case) {
        w(2 * nb, k) = re(x);
        w(2 * nb, mb + k) = im(x);
        w(2 * nb + 1, k) = -im(x);
        w(2 * nb + 1, mb + k) = re(x);
      } else {
        w(k, 2 * mb) = re(x);
        w(nb + k, 2 * mb) = im(x);
        w(k, 2 * mb + 1) = -im(x);
        w(nb + k, 2 * mb + 1) = re(x);
      }
    } else {
      if (row_case)
        w(nb, k) = re(x);
      else
        w(k, mb) = re(x);
    }
  }
  int r = 0;
  rank_dp(w, rank_tol, r);
  // Independent complex vectors give twice their number in real rank, hence the factor 2. For real
  // rows (1, 0, 0) and (0, 1, 0) with a = (1, 1, 0), the rank is 2 against a need of 3, so info
  // stays true.
  const int need = (row_case ? nb + 1 : mb + 1) * (cplx ? 2 : 1);
  if (r == need) info = false;
}

}  // namespace

void Linear_DependentC(std::span<const std::complex<float>> a, int na,
                       brtl::MatrixView<const std::complex<float>> b, int nb, int mb, bool& info) {
  lindep(a, na, b, nb, mb, info, " Linear_DependentC: Error in dimension of input matrix or vector",
         " Linear_DependentC: input dimension of vector incompatible with matrix");
}
void Linear_DependentI(std::span<const int> a, int na, brtl::MatrixView<const int> b, int nb, int mb,
                       bool& info) {
  lindep(a, na, b, nb, mb, info, " Linear_DependentI: Error in dimension of input matrix or vector",
         " Linear_DependentI: input dimension of vector incompatible with matrix");
}
void Linear_DependentR(std::span<const float> a, int na, brtl::MatrixView<const float> b, int nb, int mb,
                       bool& info) {
  lindep(a, na, b, nb, mb, info, " Linear_DependentR: Error in dimension of input matrix or vector",
         " Linear_DependentR: input dimension of vector incompatible with matrix");
}

}  // namespace BRTL_Math_General
