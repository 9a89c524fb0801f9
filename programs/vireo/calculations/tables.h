// The space-group symbol list, the element table and the molecular-weight
// window of the plotting program.
#pragma once

#include <array>
#include <string>

namespace vireo::calculations {

// Entry n (1-based, element n - 1): the short symbol of space-group type n,
// upper case, blank-padded to 32 characters.
inline std::array<std::string, 230> space_group_symbols;
void definition_space_groups();

// Entries 1-103 the elements by atomic number, 201 deuterium, 104-200 empty;
// symbols upper case, two characters.
inline std::array<std::string, 201> atomic_symbol;
inline std::array<float, 201> atomic_weight{};
void definition_data();

// The molecular-weight dialogue in its own text window.
inline int molecular_weight_window = 0;
void molecular_weight();

}  // namespace vireo::calculations
