// Crystal cell record of BRTL_Crystal_Metrics, its metrics and the module
// error state.
//
// Conventions of the whole module:
//  * A 3x3 matrix is std::array<std::array<T,3>,3>; element (i, j) (row i,
//    column j, 1-based in the documentation) is m[i-1][j-1].
//  * A 3-vector is std::array<T,3>; component i is v[i-1].
//  * All reals are single precision unless a routine says otherwise; angles
//    are in degrees.
//  * Optional arguments: texts as std::optional<std::string_view> (absent
//    differs from blank), arrays as pointers (nullptr = absent).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Crystal_Metrics {

using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

// Module error pair.  Routines that can fail clear it on entry (each routine
// says so) and set it with a fixed message on failure.
inline bool err_crys = false;
inline brtl::Message err_crys_mess;
void init_err_crys();

// The unit cell with every derived metric quantity.
struct CRYSTAL_CELL_TYPE {
  Vec3f Cell{};           // a, b, c
  Vec3f Ang{};            // alpha, beta, gamma (degrees)
  Vec3i Cell_Aux{};       // values kept for callers beside the lengths (e.g. codes)
  Vec3i Ang_Aux{};        // the same beside the angles
  Vec3f Cell_Std{};       // standard deviations of a, b, c
  Vec3f Ang_Std{};        // standard deviations of the angles (degrees)
  Vec3f RCell{};          // a*, b*, c*
  Vec3f RAng{};           // alpha*, beta*, gamma* (degrees)
  Mat3f GD{};             // direct metric tensor
  Mat3f GR{};             // reciprocal metric tensor
  Mat3f Cr_Orth_cel{};    // column j = Cartesian components of basis vector j
  Mat3f Orth_Cr_cel{};    // inverse of Cr_Orth_cel
  Mat3f BL_M{};           // Busing-Levy B: Cartesian reciprocal vector = BL_M.(h,k,l)
  Mat3f BL_Minv{};        // inverse of BL_M
  float CellVol = 0.0f;   // direct volume
  float Vol_Std = 0.0f;   // its standard deviation
  float RCellVol = 0.0f;  // 1 / CellVol
  brtl::FString<2> CarType = "CA";  // Cartesian frame of Cr_Orth_cel
};

// Crystal-to-orthonormal matrix of one of the frames "CA", "AB", "BC", "BA"
// (absent code: "CA").  Returns the normalised frame code.  An unknown
// two-letter code sets the error pair and builds frame "CA".
brtl::FString<2> Get_Cryst_Orthog_Matrix(const Vec3f& cellv, const Vec3f& ang, Mat3f& crystort,
                                         std::optional<std::string_view> cartype = std::nullopt);

// Fills the cell record from lengths and angles.  The standard deviations
// are used only when both are given.  Failure (" Bad cell parameters "): a
// singular orthogonalisation or Busing-Levy matrix, or angles that describe
// no cell (the volume factor under the square root is not positive).
void set_crystal_cell(const Vec3f& cellv, const Vec3f& angl, CRYSTAL_CELL_TYPE& celda,
                      std::optional<std::string_view> cartype = std::nullopt,
                      const Vec3f* scell = nullptr, const Vec3f* sangl = nullptr);

}  // namespace BRTL_Crystal_Metrics
