// 3-D mathematics: eigenvalues and eigenvectors of a symmetric 3x3 matrix
// by cyclic Jacobi rotations, and the 3x3 inverse with a status.
// Both clear the BRTL_Math_3D error pair on entry and set it on failure.
#pragma once

#include "BRTL_Math_3D_core.h"

namespace BRTL_Math_3D {

// a symmetric (only its upper triangle, row <= column, is read).  Column k of
// vectors belongs to values[k-1]; values come in the order of the final
// diagonal, unsorted.  Up to 50 sweeps; after that the last state is
// returned and the error pair says " Convergence not reached in
// diagonalization ".
void matrix_diageigen(const brtl::Mat3f& a, brtl::Vec3f& values, brtl::Mat3f& vectors);

// b = inverse of a, ifail = 0.  When |det| < 1.0E-20: ifail = 1, the error
// pair is set and b holds the undivided adjugate.
void matrix_inverse(const brtl::Mat3f& a, brtl::Mat3f& b, int& ifail);

}  // namespace BRTL_Math_3D
