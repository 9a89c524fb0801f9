// The printed atom listing: an atom table at one of three widths, then the
// displacement tensors of the anisotropic atoms converted between U, B and
// beta and, with a cell, their principal axes.
#pragma once

#include <optional>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Atom_TypeDef {

// level 0 (also when absent), 1 or 2 selects the columns; the unit defaults
// to the standard output.  At level 2 the active mark ("-" for an inactive
// atom) stands in column 112, under the "Active" heading, and the
// information text follows it.  An anisotropic atom of an unknown tensor
// kind gets neither tensor rows nor principal axes.
void Print_Atom_List(const ATOM_LIST_TYPE& list, std::optional<int> level = std::nullopt,
                     std::optional<int> unit = std::nullopt,
                     const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr);

}  // namespace BRTL_Atom_TypeDef
