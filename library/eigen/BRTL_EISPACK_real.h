// Eigen-solvers for real general matrices: balancing, reduction to upper
// Hessenberg form, the double-shift QR iteration, inverse iteration and the
// drivers RG_ORT and RG_ELM.
//
// Eigenvalue layout: eigenvalue j is wr(j) + i wi(j), unsorted, in the
// position where it was found; a complex pair occupies j, j+1 with wi(j) > 0.
// Eigenvector layout: column j of z for a real eigenvalue; for a pair j, j+1
// columns j and j+1 hold the real and imaginary part of the vector of
// wr(j) + i wi(j).  Vectors are not normalised (INVIT normalises its own).
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Permutes and scales (by powers of 16) a so that row and column norms of the
// block low..igh are close; scale records the permutations and factors.
// For n < 1 it returns low = 1, igh = 0 and touches nothing.
void BALANC(int n, double* a, int& low, int& igh, double* scale);
// Takes the first m columns of z back through the balancing of BALANC.
void BALBAK(int n, int low, int igh, const double* scale, int m, double* z);

// Orthogonal (Householder) reduction of rows and columns low..igh to upper
// Hessenberg form; ort and the part of a below the subdiagonal keep the
// reflections.
void ORTHES(int n, int low, int igh, double* a, double* ort);
// z = the orthogonal matrix of ORTHES (ort serves as scratch).
void ORTRAN(int n, int low, int igh, const double* a, double* ort, double* z);
// Columns 1..m of z multiplied by that matrix (ort serves as scratch).
void ORTBAK(int n, int low, int igh, const double* a, double* ort, int m, double* z);

// Stabilised elementary reduction to upper Hessenberg form; int_ records the
// interchanges (1-based rows), a below the subdiagonal the multipliers.
void ELMHES(int n, int low, int igh, double* a, int* int_);
void ELTRAN(int n, int low, int igh, const double* a, const int* int_, double* z);
void ELMBAK(int n, int low, int igh, const double* a, const int* int_, int m, double* z);

// All eigenvalues of the upper Hessenberg h by the Francis double-shift QR
// iteration (30 n iterations in all); ierr = 0 or the position en at which the
// budget ran out.  HQR2 also computes the eigenvectors, transformed by z.
void HQR(int n, int low, int igh, double* h, double* wr, double* wi, int& ierr);
void HQR2(int n, int low, int igh, double* h, double* wr, double* wi, double* z, int& ierr);

// Eigenvectors of the upper Hessenberg a for the eigenvalues selected in
// select, by inverse iteration; z is n x mm, m receives the columns filled.
void INVIT(int n, const double* a, double* wr, const double* wi, bool* select, int mm, int& m,
           double* z, int& ierr);

// Drivers: all eigenvalues (and with matz the eigenvectors) of the real
// general matrix a (destroyed).  RG_ORT reduces orthogonally, RG_ELM by
// elementary transformations.  ierr from HQR/HQR2; on failure the module
// error state is set.
void RG_ORT(int n, double* a, double* wr, double* wi, bool matz, double* z, int& ierr);
void RG_ELM(int n, double* a, double* wr, double* wi, bool matz, double* z, int& ierr);

}  // namespace BRTL_EISPACK
