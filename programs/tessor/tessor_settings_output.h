// Listing and saving of the settings, and the settings dumps of the debug
// trace.
#pragma once

#include <span>
#include <string_view>

#include "tessor_state.h"

namespace tessor {

// The profile and pattern numbers of the simulated powder pattern, X-rays
// then neutrons, in the order of the settings file: the state name (the
// settings key in any case) and the label of the debug trace.
struct PatternNumber {
  const char* name;
  const char* trace_label;
  float* value;
};
std::span<const PatternNumber> pattern_numbers();

// The nine texts of the structure programs: the state name (the settings
// key in any case, and the label of the debug trace).
struct ProgramText {
  const char* name;
  Text256* value;
};
std::span<const ProgramText> structure_program_texts();

// Destination "tessor.ini": the settings are saved as tessor.ini in the
// current folder (written beside it and renamed over it once complete; a
// failure is told and the old file kept).  Any other destination: the
// settings are listed on the screen and in the log.
void OUTPUT_SETTING(std::string_view destination);
// One line of the listing (screen and log, key lines behind " >  "), or of
// the file being saved.
void WRITE_SETTING_LINE(bool to_file, std::string_view line);

// The level-1 dump: every setting, one label and value line each.
void WRITE_DEBUG_LEVEL_1();
// The settings in force when the settings file is missing.
void WRITE_DEFAULT_VALUES();
// The outside applications, the user, the device and the current CIF
// experiment items, one trace line each.
void trace_current_settings();

}  // namespace tessor
