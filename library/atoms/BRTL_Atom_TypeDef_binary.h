// The binary atom-list block of the map files: the atom count (int32)
// followed by one entry of 599 bytes per atom, on a unit opened for
// unformatted stream access.  Numbers are little-endian (int32, IEEE single
// precision), logicals int32 -1 / 0 (read: lowest bit), texts at their full
// widths without terminator.  Entry layout (byte offsets):
//    0 Label(20)  20 Chem_Symbol(2)  22 Scat_Symbol(4)  26 Is_Active
//   30 Atomic_Number  34 Site_Mult  38 Coords(3)  50 Coords_Std(3)
//   62 Coords_Mul(3)  74 Coords_Code(3)  86 Occ  90 Occ_Std  94 Occ_Mul
//   98 Occ_Code  102 Biso  106 Biso_Std  110 Biso_Mul  114 Biso_Code
//  118 Aniso_Kind(4)  122 Thermal_Kind(5)  127 Aniso(6)  151 Aniso_Std(6)
//  175 Uequiv  179 Aniso_Mul(6)  203 Aniso_Code(6)  227 Charge  231 Moment
//  235 Indices(5)  255 Free_Count  259 Free_Values(25)  359 Free_Mul(25)
//  459 Free_Code(25)  559 Info(40)
// Wyckoff_Letter, the magnetic-moment components and Mag_Form_Index are not
// part of the block.
#pragma once

#include <array>
#include <cstddef>

#include "BRTL_Atom_TypeDef_records.h"

namespace BRTL_Atom_TypeDef {

inline constexpr std::size_t bin_atom_entry_bytes = 599;

// One atom entry and back (the fields outside the block are not touched).
std::array<unsigned char, bin_atom_entry_bytes> encode_bin_atom(const ATOM_TYPE& atom);
void decode_bin_atom(const std::array<unsigned char, bin_atom_entry_bytes>& entry, ATOM_TYPE& atom);

// Writes the block at the unit's current position.  A failing write, or a
// list whose array holds fewer atoms than its count, stops the program with
// a message.
void Write_Bin_Atom_List(const ATOM_LIST_TYPE& list, int unit);

// Replaces the list by the block read at the unit's current position.
// ok false on failure, with the reason in the error pair:
//  * the count cannot be read: the list is unchanged;
//  * a count of 0 leaves the array as it was; a negative count gives that
//    count with an empty array (ok true);
//  * the file ends inside an atom entry: the atoms read before stay, the
//    cut one and the rest are at their defaults, Atom_Count is the count read;
//  * a count the rest of the file cannot hold (truncated or damaged block):
//    nothing is allocated for it; the list gets one record per entry the
//    file does hold (whole or cut), Atom_Count is that number, and the whole
//    entries are read.
void Read_Bin_Atom_List(ATOM_LIST_TYPE& list, int unit, bool& ok);

}  // namespace BRTL_Atom_TypeDef
