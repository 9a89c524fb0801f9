// Niggli reduction of a cell (Krivy-Gruber steps on the Niggli matrix with a
// tolerance).
//
// Niggli matrix: m[0] = (A, B, C) = (a^2, b^2, c^2), m[1] = (D, E, F) =
// (b c cos alpha, a c cos beta, a b cos gamma).  Niggli point: (A/C, B/C,
// 2D/C, 2E/C, 2F/C) of the reduced cell.  Transformation: rows are the
// reduced basis vectors in terms of the given ones; it is computed only when
// the reduced cell is asked for as well.  It is the first matrix of the
// get_transfm_matrix search (elements -2..2) within 0.3 of the reduced cell
// when that one reproduces the reduced cell; otherwise the closest matrix of
// the search, or the basis change followed through the reduction when that
// is closer still (or when no small matrix comes within 0.3).  A cell whose
// shortest reduced edge is below 1 A is searched enlarged by the power of two
// that brings that edge to 1 A or more, so it gets the matrix of that copy.
//
// Every entry point clears the module error pair; the caller tests err_crys.
// The reduction runs at most 100 passes.  Input that describes no cell
// (lengths or metric not positive, values that are not numbers) is refused
// with an error instead of being reduced.
#pragma once

#include <array>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

using NiggliMat = std::array<std::array<float, 3>, 2>;
using NiggliPoint = std::array<float, 5>;

void Niggli_Cell_NiggliMat(NiggliMat& n_mat, NiggliPoint* niggli_point = nullptr,
                           CRYSTAL_CELL_TYPE* cell = nullptr, Mat3f* trans = nullptr);

// (a, b, c, alpha, beta, gamma) replaced by the reduced parameters.
void niggli_cell_abc(std::array<float, 6>& params, NiggliPoint* niggli_point = nullptr,
                     CRYSTAL_CELL_TYPE* cell = nullptr, Mat3f* trans = nullptr);

// Without `cell` the six values are replaced by the reduced ones; with it
// they are left unchanged.
void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        NiggliPoint* niggli_point = nullptr, CRYSTAL_CELL_TYPE* cell = nullptr,
                        Mat3f* trans = nullptr);

// Without `cell` the given cell is replaced by the reduced cell; with it the
// given cell is left unchanged.
void niggli_cell_type(CRYSTAL_CELL_TYPE& cellp, NiggliPoint* niggli_point = nullptr,
                      CRYSTAL_CELL_TYPE* cell = nullptr, Mat3f* trans = nullptr);

// Three basis vectors (Cartesian components); they are not changed.
void niggli_cell_vect(const Vec3f& a, const Vec3f& b, const Vec3f& c, NiggliPoint* niggli_point = nullptr,
                      CRYSTAL_CELL_TYPE* cell = nullptr, Mat3f* trans = nullptr);

}  // namespace BRTL_Crystal_Metrics
