// Cells of other bases: setting changes, primitive cells, the search for an
// integer basis change between two cells, and the derivatives of the
// orthogonalisation matrix with respect to the cell parameters.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

// New cell of the basis given by M.  Without a kind (or a kind whose first
// two characters are not exactly "it" or "IT") row i of M is new basis
// vector i in terms of a, b, c; with "it"/"IT" the columns are.  The new cell
// is in frame "CA" without standard deviations.
void change_setting_cell(const CRYSTAL_CELL_TYPE& cell, const Mat3f& mat, CRYSTAL_CELL_TYPE& celln,
                         std::optional<std::string_view> matkind = std::nullopt);

// Primitive cell of a centred lattice (letter A, B, C, F, I or R, either
// case, first non-blank character); other letters copy the cell and return
// the identity.  Rows of `tr` are the primitive vectors in terms of a, b, c.
void get_primitive_cell(std::string_view lat_type, const CRYSTAL_CELL_TYPE& centred_cell,
                        CRYSTAL_CELL_TYPE& primitive_cell, Mat3f& tr);

// First integer matrix (elements -2..2, determinant +1) whose rows turn cell A
// into a cell within `tol` (sum of absolute length and angle differences) of
// cell B; `ok` false when none (the matrix is then meaningless).
void get_transfm_matrix(const CRYSTAL_CELL_TYPE& cella, const CRYSTAL_CELL_TYPE& cellb, Mat3f& trm, bool& ok,
                        std::optional<float> tol = std::nullopt);

namespace detail {
// The search of get_transfm_matrix: only rows that can give cell B's lengths
// are tried, in the same order and with the same test.  With `best` false
// the first matrix within `tol` is returned, with `best` true the one of
// smallest distance (the first of equal ones); `dist` is its distance.
// False when no matrix is within `tol`.
bool search_transfm(const CRYSTAL_CELL_TYPE& cella, const CRYSTAL_CELL_TYPE& cellb, float tol, bool best,
                    Mat3f& trm, float& dist);
}  // namespace detail

// deriv[k][i][j] = d Cr_Orth_cel(i+1, j+1) / d p_(k+1), p = (a, b, c, alpha,
// beta, gamma), angles in radians.  Frames "CA" and "AB" only; the error pair
// is set (not cleared beforehand) for the others.
void Get_Deriv_Orth_Cell(const CRYSTAL_CELL_TYPE& cellp, std::array<Mat3f, 6>& deriv,
                         std::optional<std::string_view> cartype = std::nullopt);

}  // namespace BRTL_Crystal_Metrics
