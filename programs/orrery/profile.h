// The reflection profile window: the detector points around one reflection
// of the plane picture, gridded and shown as contour lines or as a surface.
#pragma once

#include <vector>

#include "state.h"

namespace orrery {

constexpr int profile_max_points = 1000;
constexpr int profile_grid_nodes = 50;
constexpr float profile_no_data = -100000.0f;

// The detector points of the current view near reflection hkl, in file
// order, at most profile_max_points: x, y in the plane and the intensity.
struct ProfilePoints {
  std::vector<float> x, y, v;
};
ProfilePoints Collect_Profile_Points(const Vec3i& hkl);

// Mode 0: contour lines; 1: the surface at the profile's viewing angles.
// Opens the child window on first use and draws into it; a window that
// cannot be opened ends the call.
void Show_Reflection_Profile(const Vec3i& hkl, int mode = 0);

}  // namespace orrery
