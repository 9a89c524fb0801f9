// Eigen-solvers for real symmetric tridiagonal matrices.
//
// The matrix is given by its diagonal d(1..n) and its sub-diagonal e(2..n)
// (e(i) couples rows i-1 and i, e(1) is ignored); e2(i) = e(i)^2.  A zero
// element of e2 splits the matrix into blocks, numbered from 1 at the top;
// ind(k) is the block of the eigenvalue in w(k).
#pragma once

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// QL with explicit shifts; eigenvalues ascending, rotations applied to z.
// ierr = 0 or the index l of the eigenvalue that needed a 31st sweep.
void TQL2(int n, double* d, double* e, double* z, int& ierr);
// Rational QL, eigenvalues only (e2 destroyed).
void TQLRAT(int n, double* d, double* e2, int& ierr);
// QL with explicit shifts, eigenvalues only (e destroyed).
void TQL1(int n, double* d, double* e, int& ierr);

// Implicit QL, eigenvalues only (e destroyed) or with vectors (rotations
// applied to z, then sorted ascending).
void IMTQL1(int n, double* d, double* e, int& ierr);
void IMTQL2(int n, double* d, double* e, double* z, int& ierr);

// Implicit QL that leaves d and e untouched: w the eigenvalues ascending,
// ind their block numbers; the splits found are marked in e2.
void IMTQLV(int n, const double* d, const double* e, double* e2, double* w, int* ind, int& ierr);

// Eigenvalues in [lb, ub) by Sturm-sequence bisection; m their number,
// ierr = 3n+1 when m > mm.
void BISECT(int n, double& eps1, const double* d, const double* e, double* e2, double lb, double ub,
            int mm, int& m, double* w, int* ind, int& ierr);
// The m smallest (type true) or largest (type false) eigenvalues by rational
// QR with Newton corrections; bd receives error bounds.
void RATQR(int n, double& eps1, const double* d, const double* e, double* e2, int m, double* w,
           int* ind, double* bd, bool type, int idef, int& ierr);

// The eigenvalues of indices m11..m11+m-1 by bisection; lb, ub an interval
// holding exactly them.  ierr 0, 3n+1 or 3n+2.
void TRIDIB(int n, double& eps1, const double* d, const double* e, double* e2, double& lb, double& ub,
            int m11, int m, double* w, int* ind, int& ierr);
// The eigenvalues in (lb, ub) by bisection and their eigenvectors by inverse
// iteration (z is n x mm).  ierr 0, 3n+1 (m > mm) or 4n+r.
void TSTURM(int n, double& eps1, const double* d, const double* e, double* e2, double lb, double ub,
            int mm, int& m, double* w, double* z, int& ierr);

// p - 1 plus the number of eigenvalues of rows p..q below x1 (1-based rows).
int STURM_COUNT(const double* d, const double* e, const double* e2, int p, int q, double x1);

// Eigenvectors of the tridiagonal matrix for the m eigenvalues in w, by
// inverse iteration; e2(1) = 0 says w is ascending, 2 descending.
void TINVIT(int n, const double* d, const double* e, const double* e2, int m, const double* w,
            const int* ind, double* z, int& ierr);

}  // namespace BRTL_EISPACK
