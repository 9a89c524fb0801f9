// The generalized eigenproblem A x = lambda B x for real A and B by the QZ
// algorithm: reduction to Hessenberg-triangular form (QZHES), the QZ
// iteration to quasi-triangular form (QZIT), the eigenvalues (QZVAL) and
// eigenvectors (QZVEC) of the quasi-triangular pencil, and the driver RGG.
//
// Eigenvalue j is (alfr(j) + i alfi(j)) / beta(j), beta(j) >= 0 (0: infinite
// eigenvalue).  A complex pair occupies j, j+1, the member with alfi >= 0
// first; z columns j and j+1 then hold the real and imaginary part of the
// vector of eigenvalue j.  Vectors are scaled so that their largest
// component has modulus 1.  The tolerance epsb travels in b(n, 1).
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

void QZHES(int n, double* a, double* b, bool matz, double* z);
void QZIT(int n, double* a, double* b, double eps1, bool matz, double* z, int& ierr);
void QZVAL(int n, double* a, double* b, double* alfr, double* alfi, double* beta, bool matz, double* z);
void QZVEC(int n, const double* a, double* b, const double* alfr, const double* alfi, const double* beta,
           double* z);

// Driver: QZHES, QZIT (eps1 = 0), QZVAL and with matz QZVEC.  ierr from
// QZIT; on failure the module error state is set and alfr, alfi, beta are
// not written.
void RGG(int n, double* a, double* b, double* alfr, double* alfi, double* beta, bool matz, double* z,
         int& ierr);

}  // namespace BRTL_EISPACK
