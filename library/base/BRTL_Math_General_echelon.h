// General mathematics: exact integer row echelon forms and diagonal
// reduction by elementary integer row operations (exchange, negation,
// subtraction of an integer multiple of another row).
//
// Matrices are brtl::MatrixView<int>: element (i, j), counted from 1, is
// m(i-1, j-1).  Row operations are done in 64-bit arithmetic: a result
// outside the 32-bit range is not stored; the module error pair is set
// instead and the routine returns with the matrices as far as they got.
// Matrices of the wrong shape (T, D, P, Q smaller than stated below) are
// left untouched.
#pragma once

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// M becomes a row echelon form of itself: positive pivots moving strictly
// right, zeros below the pivots and zero rows at the bottom (entries above
// the pivots are not reduced).
void rowechelonformm(brtl::MatrixView<int> m);

// The same, with every row operation repeated on T (at least nrows(M) rows;
// all of its columns take part; T is not initialised).  With T = I on
// entry, T * M(old) = M(new) on return.
void rowechelonformt(brtl::MatrixView<int> m, brtl::MatrixView<int> t);

// D = P M Q diagonal, by alternating echelon passes on D and its transpose
// (D of M's shape, P nrows x nrows, Q ncols x ncols).  The diagonal entries
// are not made to divide one another.
void smithnormalform(brtl::MatrixView<const int> m, brtl::MatrixView<int> d, brtl::MatrixView<int> p,
                     brtl::MatrixView<int> q);

}  // namespace BRTL_Math_General
