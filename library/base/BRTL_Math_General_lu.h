// General mathematics: LU decomposition with scaled partial pivoting,
// back-substitution, determinants and inverses of square matrices, and an
// in-place Gauss-Jordan inverse with full pivoting.
//
// Matrices are brtl::MatrixView (see BRTL_Math_types.h): a Mat3f/Mat3d or a
// brtl::Matrix converts implicitly; element (i, j) is view(i-1, j-1).
// Permutations hold 1-based rows: entry j is the row exchanged with row j
// at elimination step j.
//
// A singular matrix is reported only through the `singular` argument; these
// routines never touch the module error pair.  Pivot floor: 1.0e-7 (single)
// and 1.0e-35 (double); a row or pivot of magnitude at most the floor counts
// as zero and such a pivot is replaced by the floor.
#pragma once

#include <complex>
#include <optional>
#include <span>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// LU factors in place (the order n is a.rows(); the matrix is square).  On
// return a holds the unit lower multipliers below the diagonal and the upper
// factor on and above it; parity is +1/-1; perm (when given, at least n
// entries) receives the exchanges.  A row of magnitude at most the floor
// stops at once: singular, a untouched, parity 1, perm the identity.
void lu_decomp_sp(brtl::MatrixView<float> a, float& parity, bool& singular,
                  std::optional<std::span<int>> perm = std::nullopt);
void lu_decomp_dp(brtl::MatrixView<double> a, double& parity, bool& singular,
                  std::optional<std::span<int>> perm = std::nullopt);
inline void lu_decomp(brtl::MatrixView<float> a, float& parity, bool& singular,
                      std::optional<std::span<int>> perm = std::nullopt) {
  lu_decomp_sp(a, parity, singular, perm);
}
inline void lu_decomp(brtl::MatrixView<double> a, double& parity, bool& singular,
                      std::optional<std::span<int>> perm = std::nullopt) {
  lu_decomp_dp(a, parity, singular, perm);
}

// Solves with the factors and permutation of lu_decomp; the solution
// replaces b (at least lu.rows() entries).
void lu_backsub_sp(brtl::MatrixView<const float> lu, std::span<const int> perm, std::span<float> b);
void lu_backsub_dp(brtl::MatrixView<const double> lu, std::span<const int> perm, std::span<double> b);
inline void lu_backsub(brtl::MatrixView<const float> lu, std::span<const int> perm, std::span<float> b) {
  lu_backsub_sp(lu, perm, b);
}
inline void lu_backsub(brtl::MatrixView<const double> lu, std::span<const int> perm, std::span<double> b) {
  lu_backsub_dp(lu, perm, b);
}

// Determinant of the leading n x n block (input unchanged), formed as
// sign x exp(sum of ln|pivot|); exactly 0 when the decomposition reports
// singular; 1 for n = 0.  determinant_c gives the determinant of the real
// 2n x 2n form of a complex matrix, |det A| squared.
void determinant_sp(brtl::MatrixView<const float> a, int n, float& det);
void determinant_dp(brtl::MatrixView<const double> a, int n, double& det);
void determinant_c(brtl::MatrixView<const std::complex<float>> a, int n, float& det);
inline void determinant(brtl::MatrixView<const float> a, int n, float& det) { determinant_sp(a, n, det); }
inline void determinant(brtl::MatrixView<const double> a, int n, double& det) { determinant_dp(a, n, det); }
inline void determinant(brtl::MatrixView<const std::complex<float>> a, int n, float& det) {
  determinant_c(a, n, det);
}

// Inverse of the n x n matrix a (n = a.rows()) into b (at least n x n).
// Singular when the decomposition says so or |det| <= 1.0e-36; b then holds
// the work matrix as the decomposition left it, not an inverse.  perm (when
// given) receives the decomposition's permutation on every path.
void invert_matrix_sp(brtl::MatrixView<const float> a, brtl::MatrixView<float> b, bool& singular,
                      std::optional<std::span<int>> perm = std::nullopt);
void invert_matrix_dp(brtl::MatrixView<const double> a, brtl::MatrixView<double> b, bool& singular,
                      std::optional<std::span<int>> perm = std::nullopt);
inline void invert_matrix(brtl::MatrixView<const float> a, brtl::MatrixView<float> b, bool& singular,
                          std::optional<std::span<int>> perm = std::nullopt) {
  invert_matrix_sp(a, b, singular, perm);
}
inline void invert_matrix(brtl::MatrixView<const double> a, brtl::MatrixView<double> b, bool& singular,
                          std::optional<std::span<int>> perm = std::nullopt) {
  invert_matrix_dp(a, b, singular, perm);
}

// In-place Gauss-Jordan inverse of the leading n x n block with full
// pivoting.  No pivot is tested: the caller passes a non-singular matrix (a
// zero pivot yields infinities or not-a-numbers, never a fault).
void matinv(brtl::MatrixView<float> a, int n);

}  // namespace BRTL_Math_General
