// The current structure in Cartesian coordinates: XYZ and PDB files and the
// metric report of the cell.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// The XYZ or PDB file name: "tessor_cart_A.xyz" (frame "A") or
// "tessor_cart_C.xyz" by default; a given name loses the extension (found
// whatever its case) and takes "_A.XYZ" or "_C.XYZ".
std::string CARTESIAN_FILE_NAME(std::string_view given, std::string_view extension);
// Atoms in Cartesian coordinates on the screen and in the XYZ file (and
// tessor_shape.dat when SHAPE_INPUT is set).
void WRITE_ATOM_LIST_CART();
// CRYST1, SCALE, ATOM and END records of the PDB file.
void WRITE_ATOM_LIST_PDB();
// The full metric report of the current cell.
void WRITE_CRYSTAL_CELL_CART();

}  // namespace tessor
