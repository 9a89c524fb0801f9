// The dialogs that manage the loaded profiles as a list: delete some
// (138), sort them by temperature or a typed key (142), and choose which
// are drawn, with the curves of a Rietveld profile (119).  Each shows the
// profiles in a grid, one row per profile, and runs its own loop until the
// user leaves it.
#pragma once

#include <span>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_delete_profiles = 138;
inline constexpr int dialog_sort_profiles = 142;
inline constexpr int dialog_show_profiles = 119;

void register_profile_list_dialogs();

// Command 40037; the number of profiles deleted by the last call.
void Delete_Profiles();
int deleted_profiles();
// Command 40025.
void Sort_Profiles();
// Command 40023.
void ShowProfile_Config();

// Puts the profiles in the order `order` (old profile numbers, 1-based,
// each at most once); the profiles not named are cleared and the count
// becomes order.size().  Records, excluded regions and the per-profile
// flags (shown, calculated and background curves) move together, and the
// shown Rietveld profile keeps its number in the new order.
void Reorder_Profiles(std::span<const int> order);

}  // namespace vireo2006
