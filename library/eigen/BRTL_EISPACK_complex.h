// Eigen-solvers for complex general matrices: balancing, reduction to upper
// Hessenberg form (unitary and stabilised elementary), the shifted QR and LR
// iterations, inverse iteration and the drivers CG_QR and CG_LR.
//
// A complex matrix is two n x n column-major arrays (real parts, imaginary
// parts).  Eigenvalues wr(j) + i wi(j) are unsorted, in the position of the
// triangular form where they were found; column j of zr + i zi is the
// eigenvector of eigenvalue j, not normalised (CINVIT scales its own vectors
// to a largest component 1).
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Permutes rows and columns isolating eigenvalues to the edges and scales the
// block low..igh by powers of 16; scale records both.  n < 1 gives low = 1,
// igh = 0.  Rows or columns with an infinite or NaN norm are not scaled.
void CBAL(int n, double* ar, double* ai, int& low, int& igh, double* scale);
// Columns 1..m of zr, zi taken back through the balancing of CBAL.
void CBABK2(int n, int low, int igh, const double* scale, int m, double* zr, double* zi);

// Householder reduction of the block low..igh to upper Hessenberg form; the
// reflections stay in ortr, orti and below the subdiagonal.
void CORTH(int n, int low, int igh, double* ar, double* ai, double* ortr, double* orti);
// Columns 1..m of zr, zi multiplied by the unitary matrix of CORTH (ortr,
// orti in low+2..igh are destroyed).
void CORTB(int n, int low, int igh, const double* ar, const double* ai, double* ortr, double* orti, int m,
           double* zr, double* zi);
// Stabilised elementary reduction; the multipliers stay below the
// subdiagonal and int_(m) records the row interchanged with m.
void COMHES(int n, int low, int igh, double* ar, double* ai, int* int_);
void COMBAK(int n, int low, int igh, const double* ar, const double* ai, const int* int_, int m, double* zr,
            double* zi);

// Eigenvalues of the upper Hessenberg hr + i hi by the shifted QR iteration
// (30 n iterations in all); ierr = 0 or the index whose eigenvalue was being
// sought when the budget ran out.  COMQR2 also returns the eigenvectors of
// the matrix that CORTH reduced (ortr = orti = 0: of the Hessenberg matrix).
void COMQR(int n, int low, int igh, double* hr, double* hi, double* wr, double* wi, int& ierr);
void COMQR2(int n, int low, int igh, double* ortr, double* orti, double* hr, double* hi, double* wr, double* wi,
            double* zr, double* zi, int& ierr);
// The same by the modified LR iteration; COMLR2 reads the record of COMHES.
void COMLR(int n, int low, int igh, double* hr, double* hi, double* wr, double* wi, int& ierr);
void COMLR2(int n, int low, int igh, const int* int_, double* hr, double* hi, double* wr, double* wi,
            double* zr, double* zi, int& ierr);

// Eigenvectors of the upper Hessenberg ar + i ai for the eigenvalues flagged
// in select, by inverse iteration; zr, zi are n x mm, m receives the number
// of columns written.  ierr = 0, -k when eigenvalue k gave no vector (its
// column is zero), -(2n + 1) when mm columns were too few, -k - n when they
// were too few after a failure at k.
void CINVIT(int n, const double* ar, const double* ai, double* wr, const double* wi, const bool* select, int mm,
            int& m, double* zr, double* zi, int& ierr);

// Drivers: all eigenvalues and, with matz, the eigenvectors of the complex
// general matrix ar + i ai (destroyed).  ierr from the QR or LR stage; on
// failure the module error state is set.
void CG_QR(int n, double* ar, double* ai, double* wr, double* wi, bool matz, double* zr, double* zi, int& ierr);
void CG_LR(int n, double* ar, double* ai, double* wr, double* wi, bool matz, double* zr, double* zi, int& ierr);

}  // namespace BRTL_EISPACK
