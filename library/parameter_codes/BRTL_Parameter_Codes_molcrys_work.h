// Pieces of the molecular-crystal line reader (not part of the module's
// interface).
#pragma once

#include <string_view>
#include <vector>

#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes::detail {

// Atom numbers a selector chooses: -1 the free atoms, 0 the atoms of every
// molecule, m those of molecule m; nothing for any other value.
std::vector<int> molcrys_selection(const MOLECULAR_CRYSTAL_TYPE& crystal, int selector);

// Atom number of a label under a selector (the last molecule holding it
// wins under selector 0); 0 when not found.
int molcrys_find_label(const MOLECULAR_CRYSTAL_TYPE& crystal, int selector, std::string_view label);

// One FIX or VARY work line (keyword, selector word, segments).
void read_molcrys_fix_vary(std::string_view work_line, bool fix, MOLECULAR_CRYSTAL_TYPE& crystal);

}  // namespace BRTL_Parameter_Codes::detail
