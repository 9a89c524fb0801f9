// Space groups from generators, from a fixed operator list and from Hall
// symbols: reduced operator sets on exact translations in twelfths.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Closes the num_ops generators in rot/trans into the reduced operator set
// (written back into rot/trans; their size is the capacity, at least 24
// entries are needed).  Pure translations become the lattice, the inversion
// the centre.  num_centring/centring are produced only when both are given.
// The result is always a group: a translation the generators imply (two
// inversions, a power or product with a repeated rotation, a lattice not
// mapped onto itself) joins the lattice, and the closure starts again.
// When the inversion arises among the products, the reduced set keeps one
// operator of each centre-related pair.  Failures set err_symm / err_symm_mess
// and leave num_ops unchanged.
void get_so_from_gener(int& crystal_system_code, int& centre_code, int& lattice_code, int& num_ops,
                       std::span<Mat3i> rot, std::span<Vec3f> trans, std::string& lattice_symbol,
                       Vec3f& centre_coord, int& num_gen, std::string& lattice_text, int* num_centring = nullptr,
                       std::vector<Vec3f>* centring = nullptr);

// Lattice, centre and crystal system of a complete, fixed list of num_ops
// operators (not changed).  lattice_letter, when given and not blank,
// takes the lattice from the operators with identity rotation.
void get_so_from_fix(int& crystal_system_code, int& centre_code, int& lattice_code, int num_ops,
                     std::span<const Mat3i> rot, std::span<const Vec3f> trans, std::string& lattice_symbol,
                     Vec3f& centre_coord, std::string& lattice_text, const char* lattice_letter = nullptr);

// Reduced operator set of a Hall symbol (first 16 characters read).
void get_so_from_hall(int& crystal_system_code, int& centre_code, int& lattice_code, int& num_ops,
                      std::span<Mat3i> rot, std::span<Vec3f> trans, std::string& lattice_symbol,
                      Vec3f& centre_coord, int& num_gen, std::string_view hall_symbol);

}  // namespace BRTL_Crystallographic_Symmetry
