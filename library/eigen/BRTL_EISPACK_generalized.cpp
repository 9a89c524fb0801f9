/*
 * Turns a symmetric-definite pair of matrices into one ordinary symmetric problem and carries its
 * eigenvectors back. The drivers all run through rsg_common: REDUC or REDUC2 factors b and
 * overwrites the lower triangle of a, TRED1 with TQLRAT or TRED2 with TQL2 solves the result, and
 * a back-transformation reads the factor again. When vectors are wanted, the factor in b and dl
 * must therefore survive until that last step.
 */
#include "BRTL_EISPACK_generalized.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BRTL_EISPACK_symmetric.h"
#include "BRTL_EISPACK_tridiag.h"

namespace BRTL_EISPACK {

// These macros pick up a local nn, so a function using them must define it; the cast comes before
// the product to keep large offsets out of int arithmetic.
#define A(i, j) a[static_cast<std::ptrdiff_t>((j) - 1) * nn + ((i) - 1)]
#define B(i, j) b[static_cast<std::ptrdiff_t>((j) - 1) * nn + ((i) - 1)]
#define Z(i, j) z[static_cast<std::ptrdiff_t>((j) - 1) * nn + ((i) - 1)]
#define DL(i) dl[(i) - 1]

namespace {

// Cholesky factorisation of the upper triangle of b, row by row; false at
// the first non-positive pivot.
bool cholesky(int nn, double* b, double* dl) {
  for (int i = 1; i <= nn; ++i) {
    double y = 0.0;
    // j starts at i, so the pivot y exists before the rest of the row divides by it. With b = (4
    // 2; 2 5): dl(1) = 2, B(2,1) = 1, dl(2) = sqrt(5 - 1) = 2.
    for (int j = i; j <= nn; ++j) {
      double x = B(i, j);
      for (int k = 1; k <= i - 1; ++k) x -= B(i, k) * B(j, k);
      if (j == i) {
        // Written as a negation so that a NaN pivot fails too.
        if (!(x > 0.0)) return false;
        y = std::sqrt(x);
        DL(i) = y;
      } else {
        B(j, i) = x / y;
      }
    }
  }
  return true;
}

void rebak_cols(int nn, const double* b, const double* dl, int m, double* z) {
  const bool par = detail::worth_parallel(static_cast<long>(m) * nn * nn / 2);
#pragma omp parallel for schedule(static) if (par)
  for (int j = 1; j <= m; ++j) {
    // Back substitution with L^T: row i needs the finished entries below it, hence the descending
    // order.
    for (int i = nn; i >= 1; --i) {
      double x = Z(i, j);
      const double* bi = &B(1, i);
      const double* zj = &Z(1, j);
      for (int k = i + 1; k <= nn; ++k) x -= bi[k - 1] * zj[k - 1];
      Z(i, j) = x / DL(i);
    }
  }
}

void rebakb_cols(int nn, const double* b, const double* dl, int m, double* z) {
  const bool par = detail::worth_parallel(static_cast<long>(m) * nn * nn / 2);
#pragma omp parallel for schedule(static) if (par)
  for (int j = 1; j <= m; ++j) {
    // Descending again, but here because row i needs the entries above it before they are
    // overwritten.
    for (int i = nn; i >= 1; --i) {
      double x = DL(i) * Z(i, j);
      for (int k = 1; k <= i - 1; ++k) x += B(i, k) * Z(k, j);
      Z(i, j) = x;
    }
  }
}

}  // namespace

void REDUC(int n, double* a, double* b, double* dl, int& ierr) {
  ierr = 0;
  const int nn = std::abs(n);
  if (n > 0 && !cholesky(nn, b, dl)) {
    ierr = 7 * n + 1;
    detail::report(" REDUC - Fatal error!: The matrix is not positive definite..");
    return;
  }
  // Stores the transpose of the upper triangle of L^-1 A in the lower triangle of a; the strict
  // upper triangle stays as given.
  for (int i = 1; i <= nn; ++i) {
    const double y = DL(i);
    for (int j = i; j <= nn; ++j) {
      double x = A(i, j);
      for (int k = 1; k <= i - 1; ++k) x -= B(i, k) * A(j, k);
      A(j, i) = x / y;
    }
  }
  // Applies the second L^-1. Columns must ascend: for k < j the sum takes A(j, k), already final,
  // in place of its mirror element. With the factor 2, 1, 2 above and a = (4 2; 2 3), the result
  // is diag(1, 0.5).
  for (int j = 1; j <= nn; ++j) {
    for (int i = j; i <= nn; ++i) {
      double x = A(i, j);
      for (int k = j; k <= i - 1; ++k) x -= A(k, j) * B(i, k);
      for (int k = 1; k <= j - 1; ++k) x -= A(j, k) * B(i, k);
      A(i, j) = x / DL(i);
    }
  }
}

void REDUC2(int n, double* a, double* b, double* dl, int& ierr) {
  ierr = 0;
  const int nn = n;
  if (nn <= 0) return;
  if (!cholesky(nn, b, dl)) {
    ierr = 7 * n + 1;
    detail::report(" REDUC2 - Fatal error!: The matrix is not positive definite.");
    return;
  }
  for (int i = 1; i <= nn; ++i)
    for (int j = 1; j <= i; ++j) {
      // Element (i, j) of A L, with A read from its upper triangle. A(i, i) is overwritten last in
      // its row, since the smaller j still read it.
      double x = A(j, i) * DL(j);
      for (int k = j + 1; k <= i; ++k) x += A(k, i) * B(k, j);
      for (int k = i + 1; k <= nn; ++k) x += A(i, k) * B(k, j);
      A(i, j) = x;
    }
  for (int i = 1; i <= nn; ++i)
    for (int j = 1; j <= i; ++j) {
      // Multiplies by L^T in place; ascending i leaves the rows below, which the sum reads,
      // unchanged.
      double x = DL(i) * A(i, j);
      for (int k = i + 1; k <= nn; ++k) x += A(k, j) * B(k, i);
      A(i, j) = x;
    }
}

void REBAK(int n, const double* b, const double* dl, int m, double* z) {
  if (m <= 0 || n <= 0) return;
  rebak_cols(n, b, dl, m, z);
}

void REBAKB(int n, const double* b, const double* dl, int m, double* z) {
  if (m <= 0 || n <= 0) return;
  rebakb_cols(n, b, dl, m, z);
}

namespace {

enum class Kind { G, AB, BA };

void rsg_common(Kind kind, int n, double* a, double* b, double* w, bool matz, double* z, int& ierr) {
  ierr = 0;
  if (n <= 0) return;
  const char* name = kind == Kind::G ? "RSG" : kind == Kind::AB ? "RSGAB" : "RSGBA";
  std::vector<double> fv1(n), dl(n);
  if (kind == Kind::G) {
    REDUC(n, a, b, dl.data(), ierr);
    if (ierr != 0) {
      detail::report_joined(" RSG - Fatal error!: Error return from REDUC: ");
      return;
    }
  } else {
    REDUC2(n, a, b, dl.data(), ierr);
    if (ierr != 0) {
      detail::report_joined(std::string(" ") + name + " - Fatal error!: Error return from REDUC2 -> ");
      return;
    }
  }
  if (!matz) {
    // Without vectors nothing reads the factor's diagonal again, so dl is reused as work storage
    // here; the path below must not do that.
    TRED1(n, a, w, fv1.data(), dl.data());
    TQLRAT(n, w, dl.data(), ierr);
    if (ierr != 0) {
      if (kind == Kind::G)
        detail::report(" RSG - Warning!: Error return from TQLRAT");
      else
        detail::report(std::string(" ") + name + " - Fatal error!: Error return from TQLRAT");
    }
    return;
  }
  TRED2(n, a, w, fv1.data(), z);
  TQL2(n, w, fv1.data(), z, ierr);
  if (ierr != 0) {
    detail::report(std::string(" ") + name + " - Fatal error!: Error return from TQL2");
    return;
  }
  // The solver's vectors y belong to the reduced matrix: x = L y for BA, x = L^-T y for the other
  // two kinds.
  if (kind == Kind::BA)
    rebakb_cols(n, b, dl.data(), n, z);
  else
    rebak_cols(n, b, dl.data(), n, z);
}

}  // namespace

void RSG(int n, double* a, double* b, double* w, bool matz, double* z, int& ierr) {
  rsg_common(Kind::G, n, a, b, w, matz, z, ierr);
}
void RSGAB(int n, double* a, double* b, double* w, bool matz, double* z, int& ierr) {
  rsg_common(Kind::AB, n, a, b, w, matz, z, ierr);
}
void RSGBA(int n, double* a, double* b, double* w, bool matz, double* z, int& ierr) {
  rsg_common(Kind::BA, n, a, b, w, matz, z, ierr);
}

#undef A
#undef B
#undef Z
#undef DL

}  // namespace BRTL_EISPACK
