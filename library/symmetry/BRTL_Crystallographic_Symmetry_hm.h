// Hermann-Mauguin symbols: the symbol check and the interpretation into a
// reduced operator set.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Direction table of a symbol: C[d-1][p-1] is character p of direction d.
using HM_Directions = std::array<std::array<char, 4>, 3>;

// Checks the characters of the three symmetry directions; the first
// violation sets err_symm and its message.
void check_symbol_hm(const HM_Directions& c);

// Reads a Hermann-Mauguin symbol into its coset representatives (without
// centring translations; without the inversion when centring is 2).
// rot/trans need room for 24 operators.
void Get_SO_from_HMS(int& crystal_system, int& centring, int& lattice_code, int& num_ops, std::span<Mat3i> rot,
                     std::span<Vec3f> trans, std::string& bravais, std::string_view symbol);

}  // namespace BRTL_Crystallographic_Symmetry
