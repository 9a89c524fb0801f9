// Generalised (Hall-like) symbol of a group from a list of generator texts.
#pragma once

#include <span>
#include <string>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// gen[0 .. n-1]: entry 1 may be a lattice part (a letter P A B C I R F Z,
// possibly after "-"); the other entries are operator texts.  `symbol` is
// the caller's field (its size is the declared length).  The lattice part,
// one element symbol per generator and, for a centre off the origin, "-1"
// and the centre.  No error of its own.
void get_gensymb_from_gener(std::span<const std::string> gen, int n, std::string& symbol);

}  // namespace BRTL_Crystallographic_Symmetry
