// Symmetric-definite generalized eigenproblems: A x = lambda B x (RSG),
// A B x = lambda x (RSGAB) and B A x = lambda x (RSGBA), A symmetric and B
// symmetric positive definite, of both only the upper triangle read.
//
// The Cholesky factor L of B = L L^T is kept split: its strict lower
// triangle in the strict lower triangle of b, its diagonal in dl.
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Factors B (n > 0; n < 0: b and dl already hold L of order |n|) and forms
// C = L^-1 A L^-T in the lower triangle of a.  ierr = 7n + 1 and the module
// error state when B is not positive definite.
void REDUC(int n, double* a, double* b, double* dl, int& ierr);
// Factors B and forms C = L^T A L in the lower triangle of a.
void REDUC2(int n, double* a, double* b, double* dl, int& ierr);
// x = L^-T y (after REDUC) and x = L y (after REDUC2) for the first m columns
// of the n x m z.
void REBAK(int n, const double* b, const double* dl, int m, double* z);
void REBAKB(int n, const double* b, const double* dl, int m, double* z);

// Drivers: eigenvalues ascending in w, with matz the eigenvectors in z.
void RSG(int n, double* a, double* b, double* w, bool matz, double* z, int& ierr);
void RSGAB(int n, double* a, double* b, double* w, bool matz, double* z, int& ierr);
void RSGBA(int n, double* a, double* b, double* w, bool matz, double* z, int& ierr);

}  // namespace BRTL_EISPACK
