// The profile store of the plotting program: every loaded powder pattern
// ("profile") as a pattern record of the library with an extra record of the
// program's own, at the same index, plus the store-wide variables (count,
// x-space word, axis legends, the flags that hang on the profiles).
//
// Profiles are numbered 1..num_profiles as in the file formats and menus;
// profile i is element [i - 1] of the two arrays.  A new profile is appended
// by raising num_profiles first, filling the slot, and lowering the count
// again when the read or a check fails.  Every append is tested against
// MAX_PROFILES first (can_append / full_store_message).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_record.h"
#include "brtl_text.h"

namespace vireo2006 {

using BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

inline constexpr int MAX_PROFILES = 2000;
inline constexpr int MAX_EXCLUDED = 100;

// What a Rietveld profile file adds to a pattern, and where the profile came
// from.  Arrays are owned and copied deeply.
struct PRF_INFO_ADD_TYPE {
  brtl::FString<250> file_name;    // without folder; the legend text
  brtl::FString<250> file_dir;
  brtl::FString<250> header_line;  // first line of a Rietveld profile file
  brtl::FString<10> file_kind;     // "PRF", "MONO", "RIETV", "DATA", "COPY"
  brtl::FString<30> file_format;   // format keyword of the pattern reader
  std::int32_t num_phases = 0;
  std::int32_t num_reflections = 0;
  float chi2 = 0.0f;
  std::vector<std::int32_t> phase_num_vectors;
  std::vector<float> propagation_vectors;  // 3 x vectors x phases
  std::vector<std::int32_t> refl_code;
  std::vector<std::int32_t> refl_vector_index;
  std::vector<std::int32_t> refl_phase;
  std::vector<float> refl_position;
  std::vector<brtl::FString<80>> refl_label;
  std::int32_t num_excluded = 0;
  std::array<float, MAX_EXCLUDED> excluded_low{};
  std::array<float, MAX_EXCLUDED> excluded_high{};
};

// The one store (module state for the whole run).
struct ProfileStore {
  int num_profiles = 0;
  std::vector<DIFFRACTION_PATTERN_TYPE> profile_patterns = std::vector<DIFFRACTION_PATTERN_TYPE>(MAX_PROFILES);
  std::vector<PRF_INFO_ADD_TYPE> profile_prf_info = std::vector<PRF_INFO_ADD_TYPE>(MAX_PROFILES);
  int prf_profile_index = 0;       // the shown Rietveld profile, 0 none
  bool prf_profile_shown = false;
  std::vector<bool> profile_has_calc = std::vector<bool>(MAX_PROFILES, false);
  std::vector<bool> profile_from_cif = std::vector<bool>(MAX_PROFILES, false);
  bool profiles_uniform = false;
  bool mixed_scat_var = false;
  brtl::FString<20> present_xspace = "----";
  brtl::FString<40> x_axis_label;
  brtl::FString<40> y_axis_label;

  // Profile i (1-based).
  DIFFRACTION_PATTERN_TYPE& pattern(int i) { return profile_patterns[static_cast<std::size_t>(i - 1)]; }
  PRF_INFO_ADD_TYPE& info(int i) { return profile_prf_info[static_cast<std::size_t>(i - 1)]; }
  const DIFFRACTION_PATTERN_TYPE& pattern(int i) const { return profile_patterns[static_cast<std::size_t>(i - 1)]; }
  const PRF_INFO_ADD_TYPE& info(int i) const { return profile_prf_info[static_cast<std::size_t>(i - 1)]; }
};

ProfileStore& store();

// The message of a refused append; true when one more profile fits.
inline constexpr const char* full_store_message = "The maximum number of profiles has been attained!";
bool can_append(int more = 1);

// Record operations.
void Init_Profile_Arrays(const DIFFRACTION_PATTERN_TYPE& source, DIFFRACTION_PATTERN_TYPE& target);
void Init_Profile_Records(const PRF_INFO_ADD_TYPE& source, PRF_INFO_ADD_TYPE& target);
void Swap_Profile_Records(DIFFRACTION_PATTERN_TYPE& a, DIFFRACTION_PATTERN_TYPE& b);
void Swap_Profile_Extras(PRF_INFO_ADD_TYPE& a, PRF_INFO_ADD_TYPE& b);
// Title, scattering variable, counts, limits and wavelengths reset, point
// arrays released; axis texts, file name and the other header values kept.
void Clear_Profile_Record(DIFFRACTION_PATTERN_TYPE& pattern);
// The texts of a pattern just read from a file (title and axis legends, in
// the Windows-1252 page of the files) turned into the UTF-8 that the program
// carries, each cut to its field without splitting a character.
void Decode_Profile_Texts(DIFFRACTION_PATTERN_TYPE& pattern);
// Names, kind, format, counts and regions reset, arrays released;
// header_line and chi2 kept.
void Clear_Profile_Extra(PRF_INFO_ADD_TYPE& extra);
// order 1 ascending, 2 descending (any other: nothing); one key per loaded
// profile, sorted along with the records by exchange passes (stable).
void Sort_Profile_Records(int order, std::span<float> keys);
// Trims x, y and y_calc of `pattern` (the last stored profile) to exactly
// Npts elements.
void Copy_Profile_Arrays(DIFFRACTION_PATTERN_TYPE& pattern);

// Empties the store: records 1..num_profiles cleared, counts, indices and
// per-profile flags reset.
void Empty_Store();

}  // namespace vireo2006
