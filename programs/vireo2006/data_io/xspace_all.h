// X-space conversion of all loaded profiles at once, with the checks of the
// wavelengths (lambda in wavelength1) and TOF constants (dtt1, dtt2) in
// grid dialogs, and the two commands that edit those constants for every
// profile.
#pragma once

#include <string>
#include <string_view>

namespace vireo2006 {

inline constexpr int dialog_convert_xspace = 129;      // "Convert Xspace": lambda grid 1305
inline constexpr int dialog_convert_xspace_tof = 135;  // "Convert Xspace from TOF": dtt grid 1318

// The refusal of a conversion back to 2theta or TOF when the profiles came
// with different scattering variables.
inline constexpr const char* mixed_scat_var_message =
    "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin.";

// Registers dialogs 129 and 135 with the kit.
void register_xspace_dialogs();

// Converts profiles 1..num_profiles to `target` ("2theta", "TOF", "d-space"
// or "d-spacing", "q-space", "s-space"); failed false when done, otherwise
// `message` says why and nothing was converted.
void Change_Xspace(std::string_view target, bool& failed, std::string& message);

// Make every profile's wavelength1 (lambda, or dtt1 for TOF data) positive
// through the grid dialog, or say which profiles still have none.
void Check_Wavelengths(bool& failed, std::string& message);
void Check_Dtt_Constants(bool& failed, std::string& message);

// The grid dialogs for editing the constants of every profile; values are
// stored as typed on OK.
void Change_Wavelength(bool& cancelled);
void Change_Dtt(bool& cancelled);

}  // namespace vireo2006
