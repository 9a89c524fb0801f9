// Singular value decomposition (Golub-Reinsch): SVD with optional U and V,
// and MINFIT, which applies U^T to right-hand sides for minimal-norm least
// squares.  Singular values are not sorted; column k of U and V (row k of
// U^T B) belongs to w(k).
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// A = U diag(w) V^T for the m x n matrix a (leading dimension m, not
// written unless u is the same storage).  u is m x n, v is n x n.  ierr = 0,
// or k when singular value k did not converge in 30 QR steps; input holding
// NaN or infinite values gives ierr = n without iteration.
void SVD(int m, int n, const double* a, double* w, bool matu, double* u, bool matv, double* v, int& ierr);

// SVD of the m x n matrix in a (leading dimension nm >= max(m, n)); a
// receives V, b (nm x ip) receives U^T B.  ierr as for SVD.
void MINFIT(int nm, int m, int n, double* a, double* w, int ip, double* b, int& ierr);

}  // namespace BRTL_EISPACK
