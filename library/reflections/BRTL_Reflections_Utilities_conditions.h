// Reflection conditions of a space group, found from its operators: a
// catalogue of 58 integral, zonal and serial conditions, each reported when
// every one of its test reflections (indices from -6 to 6) is absent.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace BRTL_Reflections_Utilities {

using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

inline constexpr int num_ref_cond = 58;

// Entries 1-6 integral, 7-39 zonal, 40-58 serial (entry n is [n - 1]).
inline std::array<brtl::FString<80>, num_ref_cond> Ref_Cond_Text;
inline bool Ref_Cond_Set = false;

// Writes the 58 texts of the catalogue (Ref_Cond_Set is left alone).
void init_ref_cond();

// The three parts of the listing; without a unit they have no effect.  Each
// fills the catalogue first when no search has filled it yet.
void integral_conditions(const SPACE_GROUP_TYPE& spg, std::optional<int> unit = std::nullopt);
void glide_planes_conditions(const SPACE_GROUP_TYPE& spg, std::optional<int> unit = std::nullopt);
void screw_axis_conditions(const SPACE_GROUP_TYPE& spg, std::optional<int> unit = std::nullopt);

// The whole search on one unit (nothing without a unit).
void search_extinctions_iunit(const SPACE_GROUP_TYPE& spg, std::optional<int> unit = std::nullopt);

// The whole search as lines of text.  Each element of lines keeps its
// size() (its declared length): it receives a listing line cut or padded to
// it, the others are blank.  nlines is the number of lines stored, at most
// lines.size() (the listing has at most 70 lines).
void search_extinctions_file(const SPACE_GROUP_TYPE& spg, int& nlines, std::span<std::string> lines);

}  // namespace BRTL_Reflections_Utilities
