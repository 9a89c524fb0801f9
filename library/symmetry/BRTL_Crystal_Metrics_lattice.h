// Metric symmetry of a lattice: two-fold axes, the conventional cell built
// from them, the shortest basis of a zone, and the crystal family of a cell.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

// Two-fold axes of a lattice.  Entry k (0-based, k < 12) of each array is
// axis k+1; entries beyond Axis_Count are zero.  Cart_Axis[k][i-1] is
// Cartesian component i of axis k+1 (the real[3,12] array of the record).
struct TWOFOLD_LIST_TYPE {
  int Axis_Count = 0;
  float Angle_Tol = 0.0f;
  std::array<Vec3f, 12> Cart_Axis{};
  std::array<Vec3i, 12> Direct_Axis{};
  std::array<Vec3i, 12> Recip_Axis{};
  std::array<int, 12> Axis_Dot{};
  std::array<float, 12> Axis_Angle{};
  std::array<float, 12> Axis_Length{};
  Vec3f Cart_A{}, Cart_B{}, Cart_C{};
};

struct ZONE_BASIS_TYPE {
  int Layer = 0;
  Vec3i Zone_Axis{};
  Vec3i Basis_1{};
  Vec3i Basis_2{};
};

// Lattice rows (components -2..2) that are two-fold axes within `tol`
// degrees, sorted by length; at most 12.
void get_twofold_axes(const CRYSTAL_CELL_TYPE& cell, float tol, TWOFOLD_LIST_TYPE& twofold);

// Conventional cell from the two-fold axes.  Rows of `tr` are the new basis
// vectors in terms of the given ones.  `message` is a text of declared length
// message.size(): it receives the lattice description or the failure, and is
// left as it was on paths without a message.
void get_conventional_cell(const TWOFOLD_LIST_TYPE& twofold, CRYSTAL_CELL_TYPE& cell, Mat3i& tr,
                           std::string& message, bool& ok, std::optional<float> told = std::nullopt);

// Largest magnitude of a zone-axis index get_basis_from_uvw accepts.
inline constexpr int max_zone_index = 1000;

// The two shortest lattice vectors perpendicular to the row `uvw`: in
// reciprocal space (metric GR, limit 1/d^2) without the mode, in direct space
// (metric GD, limit d^2) when a mode is given, whatever its text.
// d must be a positive number, the cell lengths too, and the indices within
// +-max_zone_index; otherwise ok is false, the basis keeps its start
// vectors and err_crys is set with a message naming the fault.
void get_basis_from_uvw(float dmin, const Vec3i& uvw, const CRYSTAL_CELL_TYPE& cell, ZONE_BASIS_TYPE& zone_b,
                        bool& ok, std::optional<std::string_view> mode = std::nullopt);

// Crystal family, its symbol and the crystal system from Cell and Ang alone.
// Clears the error pair; sets it (" Error obtaining Crystal Familiy") when
// the parameters fit no family, the texts then blank.
void get_cryst_family(const CRYSTAL_CELL_TYPE& cell, brtl::FString<12>& car_family, brtl::FString<1>& car_symbol,
                      brtl::FString<12>& car_system);

// The axes a rhombohedral group takes on a cell given as a b c alpha beta
// gamma: 'R' on rhombohedral axes (a = b = c, alpha = beta = gamma; of 90
// too, a cubic metric, which no hexagonal axes have), 'H' on hexagonal ones (a = b, alpha = beta = 90, gamma = 120),
// ' ' on neither.  Equal within what the files' last digits leave; a
// hexagonal cell refined without its constraints (a degree, a per cent
// off) stays hexagonal.
char rhombohedral_group_axes(const std::array<float, 6>& cell);

}  // namespace BRTL_Crystal_Metrics
