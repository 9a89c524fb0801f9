// Eigen-solvers for real symmetric matrices: Householder reduction to
// tridiagonal form (full and packed storage), the back-transformations and
// the drivers RS, RSM, RSP and RSPP.
//
// Full matrices: n x n column-major, only the lower triangle is read.
// Packed matrices: the lower triangle row by row, element (i, j), j <= i, at
// position i(i-1)/2 + j (1-based); nv is the declared length.
// Tridiagonal form: d(1..n), e(2..n) with e(1) = 0, e2 = e^2 with e2(1) = 0.
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Reduction to tridiagonal form; the transformations stay in the strict lower
// triangle of a (diagonal of a restored) for TRBAK1.
void TRED1(int n, double* a, double* d, double* e, double* e2);
// The same reduction to d and e, the orthogonal transformation in z; a is
// only read.
void TRED2(int n, const double* a, double* d, double* e, double* z);
// TRED1 for a packed matrix; the transformations stay in a for TRBAK3.
void TRED3(int n, int nv, double* a, double* d, double* e, double* e2);
// Back-transformation of m eigenvectors (columns of the n x m z) after
// TRED1 / TRED3.
void TRBAK1(int n, const double* a, const double* e, int m, double* z);
void TRBAK3(int n, int nv, const double* a, int m, double* z);

// Drivers.  IERR as the inner routine set it; on failure the module error
// state is set (see the messages in the sources).
// RS: all eigenvalues ascending, with matz all eigenvectors (a unchanged
// when matz, destroyed otherwise).
void RS(int n, double* a, double* w, bool matz, double* z, int& ierr);
// RSM: all eigenvalues, the eigenvectors of the m smallest (z is n x m);
// m > n gives ierr = 10 n.
void RSM(int n, double* a, double* w, int m, double* z, int& ierr);
// RSP: packed matrix, all eigenvalues and optionally all eigenvectors;
// nv < n(n+1)/2 gives ierr = 20 n.
void RSP(int n, int nv, double* a, double* w, bool matz, double* z, int& ierr);
// RSPP: packed matrix, the m smallest (type true, ascending) or largest
// (descending) eigenvalues and optionally their vectors (z is n x m).
// nv < n(n+1)/2 gives ierr = 20 n, m > n gives ierr = 10 n.
void RSPP(int n, int nv, double* a, double* w, bool matz, double* z, int m, bool type, int& ierr);

namespace detail {
// Dot product of x and y (len elements) in four partial sums.
double dot(int len, const double* x, const double* y);
}  // namespace detail

}  // namespace BRTL_EISPACK
