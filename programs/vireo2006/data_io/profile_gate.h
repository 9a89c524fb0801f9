// The one gate by which a loaded profile joins the main window: its
// scattering variable against the present x-space (conversion, wavelength
// or dtt1 asked when missing, or refusal), and the axis legends and x-space
// menu of the present x-space.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data_io/profile_store.h"

namespace vireo2006 {

// X-space menu items.
inline constexpr int cmd_xspace_2theta = 40042;
inline constexpr int cmd_xspace_tof = 40043;
inline constexpr int cmd_xspace_d = 40017;
inline constexpr int cmd_xspace_q = 40089;
inline constexpr int cmd_xspace_s = 40081;
inline constexpr int cmd_change_wavelength = 40087;
inline constexpr int cmd_change_dtt = 40088;

// Sets present_xspace, the two axis legends and the x-space menu states.
// `kind` counts by its presence alone.
void Set_Axis_Labels(std::string_view scat_var, std::optional<std::string_view> kind = std::nullopt,
                     std::optional<std::string_view> x_text = std::nullopt,
                     std::optional<std::string_view> y_text = std::nullopt);

void Check_Profile_Wavelength(const DIFFRACTION_PATTERN_TYPE& p, std::string_view file_name, bool& refused,
                              std::string& message);
void Check_Profile_Dtt1(const DIFFRACTION_PATTERN_TYPE& p, std::string_view file_name, bool& refused,
                        std::string& message);

// refused true when the profile must not stay, message the reason ("noerror"
// when accepted without conversion).
void Add_Profile_Checked(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, bool& refused, std::string& message);

// Slot n (the last one) through the gate: a refusal is shown in an error
// box and gives the slot back (false); an accepted profile puts `recent`
// into the recent files.
bool Gate_Last_Profile(int n, std::string_view recent);

}  // namespace vireo2006
