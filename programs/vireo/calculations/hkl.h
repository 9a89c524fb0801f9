// Reflection positions from a cell, a space group and a wavelength, the
// space-group descriptions (typed symbols or the group of a PCR file) and
// the cell volume.
#pragma once

#include <array>
#include <string>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace vireo::calculations {

// The program's cell a, b, c (angstrom), alpha, beta, gamma (degrees).
inline std::array<float, 6> cell_params{0, 0, 0, 0, 0, 0};
inline float cell_volume = 0;
// The space group of the reflection list and of the descriptions (filled by
// the PCR reading too; defined when its number is not 0).
inline BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;

// State of the reflection list, kept for the whole run.
inline std::array<float, 6> hkl_cell{0, 0, 0, 0, 0, 0};
inline float hkl_lambda = 0, hkl_2theta_min = 0, hkl_2theta_max = 180, hkl_stl_min = 0, hkl_stl_max = 0;
inline std::string hkl_spg_symbol;  // 20 characters
inline int hkl_spg_number = 0;
inline std::string hkl_title;  // 32 characters
inline int hkl_nref = 0;
inline bool hkl_init_done = false;
inline int hkl_window = 0;

void hkl_generation();
void init_hkl_generation_parameters();
void get_hkl_generation_parameters(bool& ok);
void verif_cell_parameters();
void calcul_2theta(float s, float lambda, float& two_theta);
// Writes the two listings of the reflections in the current folder; false
// when the cell or the group cannot be built (reported).
bool write_hkl_lists();

// Space-group descriptions: mode "PCR" describes `spg`, another mode runs
// the typed-symbol console.
inline int spg_window = 0, spg_console = 0;
void get_spg_info(std::string_view mode);
// The group of a PCR file becomes the program's: the one PCR space group
// info describes and the hkl dialog selects.  False (nothing taken, `why`
// the library's word) for a symbol the library does not build.
bool take_pcr_space_group(std::string_view symbol, std::string& why);
void uc_volume();
void get_unit_cell_parameters(bool& ok);
void volume_calculation();

}  // namespace vireo::calculations
