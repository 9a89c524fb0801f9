// The dialogs that change the loaded profiles by numbers or set the view:
// offset (105), scaling along x (154) and y (152) of the profiles ticked in
// their grids, or the same left to the mouse ("manually from graphic");
// the shift of every profile by its number (143), the normalisation to one
// monitor (146) and the view window typed in (193).  Nothing changes
// unless the user leaves with OK and every value is acceptable.
#pragma once

#include <string>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_offset = 105;
inline constexpr int dialog_scale_x = 154;
inline constexpr int dialog_scale_y = 152;
inline constexpr int dialog_shift = 143;
inline constexpr int dialog_normalise = 146;
inline constexpr int dialog_focus = 193;

inline constexpr const char* scaling_same_message =
    "The present value equals the reference value: no scaling factor. Operation cancelled";
inline constexpr const char* scaling_zero_message =
    "The new value equals the reference value: the scaling factor would be 0. Operation cancelled";
inline constexpr const char* focus_limits_message = "The minimum of each range must be below its maximum";

void register_profile_arith_dialogs();

// selection: one entry per loaded profile, 1 for each ticked row.  status
// 0 on success, -1 on Cancel or a refusal with `message`.
void Offset_Align_Dialog(bool& manual, std::vector<int>& selection, int& status, std::string& message);
void Scale_X_Dialog(bool& manual, std::vector<int>& selection, int& status, std::string& message);
void Scale_Y_Dialog(bool& manual, std::vector<int>& selection, int& status, std::string& message);
void Shift_Profiles(int& status, std::string& message);
void Normalise_Profiles(int& status, std::string& message);
void Focus_Dialog(int& status, std::string& message);

// The last shifts of Shift_Profiles (0 at start).
struct ShiftState {
  float last_x = 0.0f, last_y = 0.0f;
};
ShiftState& shift_state();

}  // namespace vireo2006
