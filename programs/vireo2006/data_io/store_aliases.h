// The names by which the plot engine and the shell know the values of the
// profile store and the plot state.  Each value exists once; these are
// references to it (and functions that forward), never copies.
//
//   nperfiles            store().num_profiles
//   Present_Xspace       store().present_xspace
//   ProfilePRFactive     store().prf_profile_index
//   PRF_Present          store().prf_profile_shown
//   Xaxis_Label          store().x_axis_label
//   Yaxis_Label          store().y_axis_label
//   Profile_Calc_Shown   store().profile_has_calc
//   Profile_Bgr_Shown    store().profile_from_cif
//   Graph_Type           plot().Graph_Mode
//   Enter_Single_Mode    Set_Plot_Mode_Single
//   Save_Recent_File_List  Save_Directory_File
#pragma once

#include <optional>

#include "data_io/profile_store.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_state.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

inline int& nperfiles = store().num_profiles;
inline brtl::FString<20>& Present_Xspace = store().present_xspace;
inline int& ProfilePRFactive = store().prf_profile_index;
inline bool& PRF_Present = store().prf_profile_shown;
inline brtl::FString<40>& Xaxis_Label = store().x_axis_label;
inline brtl::FString<40>& Yaxis_Label = store().y_axis_label;
inline std::vector<bool>& Profile_Calc_Shown = store().profile_has_calc;
inline std::vector<bool>& Profile_Bgr_Shown = store().profile_from_cif;
inline brtl::FString<20>& Graph_Type = plot().Graph_Mode;

inline void Enter_Single_Mode(std::optional<int> keep_fit = std::nullopt) { Set_Plot_Mode_Single(keep_fit); }
inline bool Save_Recent_File_List() { return Save_Directory_File(); }

}  // namespace vireo2006
