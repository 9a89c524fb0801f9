// Arithmetic on the loaded profiles: sum and average of the ticked
// profiles (40100, 40123, dialog 141), the difference of two (40101,
// dialog 139), the x-shift and y-multiplier of the ticked profiles with the
// saved totals (40162, dialog 159), and the efficiency correction of every
// profile from a file (40163).  Each reports status 0 on success, -1 with
// `message` on a refusal or "Cancelled".
#pragma once

#include <string>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_sum_average = 141;
inline constexpr int dialog_difference = 139;
inline constexpr int dialog_multiply_shift = 159;
inline constexpr const char* efficiency_filter = "Input Efficiency File |*.eff;*.xy|";
inline constexpr const char* efficiency_title = "Select Eff files to open";

void register_arithmetic_dialogs();

// mode 0 the sum, otherwise the average.
void Sum_Average_Profiles(int mode, int& status, std::string& message);
void Difference_Profiles(int& status, std::string& message);
void Multiply_Shift_Normalize(int& status, std::string& message);
void Apply_Efficiency(int& status, std::string& message);

// The totals of Multiply_Shift_Normalize per profile slot: the x-shifts
// added up and the y-multipliers multiplied.
struct ShiftTotals {
  std::vector<float> X_Shift_Total;
  std::vector<float> Y_Factor_Total;
};
ShiftTotals& shift_totals();

}  // namespace vireo2006
