// The rectangular grid of a series of profiles on one x grid, read by the
// contour map and the surface, and the colour classes of the custom-fill
// contour map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

// Builds Contour_X, Contour_Y, Contour_Z and Contour_Y_Label of the plot
// state from profiles first..last at the points strictly inside
// (x_low, x_high) of profile 1.  status 0 on success; -1 with the message
// on failure, and the previous grid stays.  Any non-empty scale word makes
// the grid logarithmic (values below 1 raised to 1 first).
void Make_Contour_Grid(float x_low, float x_high, int first, int last, int& status, std::string& message,
                       std::string_view scale = {});

// The custom-fill classes: clamps Contour_Levels to 3..50 and
// Contour_Granularity to 4..20, reduced to a multiple of 4, stores both
// back in the preferences and returns the granularity.
int Clamp_Contour_Classes();
// The key texts of g colour classes: "1 Min", "2", ..., "<g> Max".
std::vector<std::string> contour_key_labels(int g);

}  // namespace vireo2006
