// Eigen-solvers for complex Hermitian matrices: unitary reduction to a real
// symmetric tridiagonal matrix, the back-transformation of its eigenvectors,
// and the drivers CH (two full arrays) and CH3 (one packed array).
//
// Full layout (HTRIDI, HTRIBK, CH): element (i, k) is ar(i, k) + i ai(i, k);
// only the lower triangle with the diagonal is read.
// Packed layout (HTRID3, HTRIB3, CH3): one n x n array a; a(i, k), k <= i,
// holds the real part of element (i, k), a(k, i), k < i, its imaginary part.
// tau is a 2 x n array: column k holds the phase tau(1, k) + i tau(2, k).
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Reduction to the tridiagonal d(1..n), e(2..n), e2(2..n) (e(1) = e2(1) = 0).
// The strict lower triangles of ar, ai keep the Householder vectors and
// ai(i, i) the norm of step i; the diagonal of ar comes back unchanged.
void HTRIDI(int n, double* ar, double* ai, double* d, double* e, double* e2, double* tau);
// Columns 1..m of zr (eigenvectors of the tridiagonal matrix) become the
// eigenvectors zr + i zi of the Hermitian matrix.
void HTRIBK(int n, const double* ar, const double* ai, const double* tau, int m, double* zr, double* zi);
// The same for the packed layout; a keeps the packed record, a(i, i) the norm
// of step i.
void HTRID3(int n, double* a, double* d, double* e, double* e2, double* tau);
void HTRIB3(int n, const double* a, const double* tau, int m, double* zr, double* zi);

// Drivers: all eigenvalues ascending in w and, with matz, the orthonormal
// eigenvectors zr + i zi (column j for w(j)).  ar, ai (or a) are overwritten
// by the record of the reduction.  ierr from TQLRAT / TQL2; on failure the
// module error state is set.
void CH(int n, double* ar, double* ai, double* w, bool matz, double* zr, double* zi, int& ierr);
void CH3(int n, double* a, double* w, bool matz, double* zr, double* zi, int& ierr);

}  // namespace BRTL_EISPACK
