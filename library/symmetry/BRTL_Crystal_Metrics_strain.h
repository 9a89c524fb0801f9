// Strain between two cells and a canonical orientation of eigenvectors.
#pragma once

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

// Strain that takes the cell of crystal-to-orthonormal matrix m1 (reference)
// into that of m2 (final), both in one Cartesian frame.  With D = m2 . m1^-1
// and F = transpose(D^-1):
//   1  (I - F . transpose(F)) / 2          finite, final (Eulerian) frame
//   2  I - (F + transpose(F)) / 2          infinitesimal, final frame
//   3  (transpose(D) . D - I) / 2          finite, reference frame
//   4  (D + transpose(D)) / 2 - I          infinitesimal, reference frame
//   other: 0.1 on the diagonal.
// Both matrices must be invertible; the result is meaningless otherwise.
Mat3f calc_cell_strain(int itype, const Mat3f& m1, const Mat3f& m2);

// Output vector i (column i) is the input column with the largest absolute
// i-th component (lower index on ties), turned so that component is
// positive; its eigenvalue follows it.
void orient_eigenvectors(Vec3f& eval, Mat3f& evec);

}  // namespace BRTL_Crystal_Metrics
