// The space-group search from systematic absences.
#pragma once

#include <string_view>

#include "tessor_state.h"

namespace tessor {

// Options of the search, set by its keyword.
inline bool search_get = false, search_all = false, search_centred_allowed = true;
inline bool search_only_centred = false, search_only_centric = false, search_only_acentric = false;
inline bool search_only_mono = false;

// Tests every setting of the crystal system of the search against the
// reflections held and lists the groups left, most absences first; with
// GET the most probable one becomes the current group.  "out" prints the
// listing, "no_out" only the failure and GET lines.
void SEARCH_SPGR(std::string_view output_mode);

// The keyword of the search (its other forms included): true when `k` is one.
bool RUN_SEARCH_SPGR_KEYWORD(std::string_view k);

}  // namespace tessor
