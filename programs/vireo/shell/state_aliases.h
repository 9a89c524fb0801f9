// The other names under which parts of the program know some variables of
// the global store: one variable each, these names refer to it.
#pragma once

#include "shell/vireo_params.h"

namespace vireo::vireo_params {

inline bool& read_ok = global_success;
inline bool& lecture_ok = global_success;
inline bool& sigma_arays = settings.sigma_arrays;
inline bool& logging = settings.log_switch;
inline bool& log_switch = settings.log_switch;
inline int& max_points = Max_Points;
inline int& x_space_code = x_space;
inline int& nb_patterns = pattern_count;
inline bool& peak_list_on = loaded.peak_list;

}  // namespace vireo::vireo_params
