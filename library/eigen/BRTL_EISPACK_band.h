// Eigen-solvers for symmetric band matrices and for tridiagonal matrices:
// band reduction (BANDR), band inverse iteration and systems (BANDV), band
// QR for single eigenvalues (BQR), the symmetrisation of a nonsymmetric
// tridiagonal matrix (FIGI, FIGI2, BAKVEC) and the drivers RSB, RST and RT.
//
// Symmetric band storage: a is n x mb; element (i, j) of the matrix, j <= i
// < j + mb, lies at a(i, mb + j - i): the diagonal in column mb, the lowest
// subdiagonal in column 1.  Nonsymmetric band storage (BANDV with e21 < 0)
// is n x (2 mb - 1), the superdiagonals in columns mb + 1 .. 2 mb - 1.
// Tridiagonal storage of FIGI, FIGI2, BAKVEC and RT: t is n x 3, t(i, 1)
// the subdiagonal element of row i, t(i, 2) the diagonal, t(i, 3) the
// superdiagonal element.
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Reduction of a symmetric band matrix to tridiagonal form (d, e, e2) by
// scaled Givens rotations; with matz the orthogonal Z (Z^T A Z = T) in z.
void BANDR(int n, int mb, double* a, double* d, double* e, double* e2, bool matz, double* z);
// Eigenvectors for the eigenvalues w(1..m) by inverse iteration (e21 = 0:
// w ascending, 2: descending) or solutions of (A - w(r) I) x = z(., r)
// (e21 = 1 symmetric, -1 nonsymmetric storage).
void BANDV(int n, int mbw, const double* a, double e21, int m, const double* w, double* z, int& ierr);
// One eigenvalue of the band matrix by shifted QR, deflating the last row;
// nm is the leading dimension of a.
void BQR(int nm, int n, int mb, double* a, double& t, double& r, int& ierr);

// Symmetric tridiagonal matrix similar to t: d, e (e(1) = 0), e2.  ierr 0,
// n + i (negative product) or -(3n + i) (one zero element of a pair).
void FIGI(int n, const double* t, double* d, double* e, double* e2, int& ierr);
// The same d, e and the diagonal similarity D in z; ierr 0, n + i or 2n + i.
void FIGI2(int n, const double* t, double* d, double* e, double* z, int& ierr);
// Eigenvectors of the matrix from FIGI taken to eigenvectors of t.
void BAKVEC(int n, const double* t, double* e, int m, double* z, int& ierr);

// Drivers: eigenvalues ascending in w, with matz the eigenvectors in z.
void RSB(int n, int mb, double* a, double* w, bool matz, double* z, int& ierr);
void RST(int n, double* w, double* e, bool matz, double* z, int& ierr);
void RT(int n, const double* a, double* w, bool matz, double* z, int& ierr);

}  // namespace BRTL_EISPACK
