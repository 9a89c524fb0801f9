// General mathematics: eigenvalues and eigenvectors of real symmetric and
// complex Hermitian matrices (single precision): Householder reduction to
// tridiagonal form, QL iteration with implicit shifts, ordering.
//
// Matrices are brtl::MatrixView (see BRTL_Math_types.h): element (i, j),
// counted from 1, is view(i-1, j-1).  Vectors are std::span; d(i) is
// d[i-1].  Every "zero" test of these routines compares the magnitude,
// widened to double, with the module tolerance ep_ss.
#pragma once

#include <complex>
#include <span>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// Eigenvalues (and eigenvectors, column k for eigenvalue k) of the leading
// n x n block of a symmetric matrix; only its lower triangle is read.  The
// values come in decreasing order unless keep_order is true (keep_order
// stands for the presence of the keep-order argument; only presence counts).
// The whole eigenvalue vector is zeroed first.  The module error pair is
// cleared on entry and set when n exceeds the matrix, when the outputs are
// too small for n, or when an eigenvalue did not converge (the results are
// then complete except for that value).  A matrix whose largest entry lies
// outside [2**-16, 2**32] is solved scaled by a power of two (exact), so
// that the absolute zero tolerance and the squares of the iteration do not
// spoil it: tiny (1e-20) and huge (1e25) matrices give the eigenvalues of
// ordinary ones, scaled; others are solved as they stand.
void Diagonalize_SYMM(brtl::MatrixView<const float> a, int n, std::span<float> eival,
                      bool keep_order = false);
void Diagonalize_SYMM(brtl::MatrixView<const float> a, int n, std::span<float> eival,
                      brtl::MatrixView<float> eigen, bool keep_order = false);

// The same for a Hermitian matrix, solved as the real symmetric matrix
// ((Re A, -Im A), (Im A, Re A)) of order 2n, whose eigenvalues are those of
// A, each twice.  With keep_order the n eigenvalues of A are returned in the
// order in which the iteration first produced them (each copy pair is found
// through the decreasing ordering, which always places the two copies side
// by side).
void Diagonalize_HERM(brtl::MatrixView<const std::complex<float>> a, int n, std::span<float> eival,
                      bool keep_order = false);
void Diagonalize_HERM(brtl::MatrixView<const std::complex<float>> a, int n, std::span<float> eival,
                      brtl::MatrixView<std::complex<float>> eigen, bool keep_order = false);

// Householder reduction of the leading n x n block (lower triangle) to the
// tridiagonal form d (diagonal) and e (e(i) couples rows i-1 and i, e(1) =
// 0).  tred1 destroys a; tred2 leaves the orthogonal transformation in it.
void tred1(brtl::MatrixView<float> a, int n, std::span<float> d, std::span<float> e);
void tred2(brtl::MatrixView<float> a, int n, std::span<float> d, std::span<float> e);

// QL iteration on the tridiagonal form of tred1/tred2: d becomes the
// eigenvalues, e is destroyed.  tqli2 turns the transformation z of tred2
// into the eigenvectors.  Both clear the module error pair first and set it
// (and go on) when an eigenvalue needs more than 200 iterations.
void tqli1(std::span<float> d, std::span<float> e, int n);
void tqli2(std::span<float> d, std::span<float> e, int n, brtl::MatrixView<float> z);

// Orders d(1..n) by decreasing value; with mode 1 the columns of v follow.
void eigsrt(std::span<float> d, brtl::MatrixView<float> v, int n, int mode);

}  // namespace BRTL_Math_General
