// The reflection marks of a trial cell over the visible x range: every
// symmetry-independent, not absent reflection of the cell and space group
// whose position falls inside the window, in the plot's x space, with the
// intensity of profile 1 there as the height of its mark.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/plot_state.h"

namespace vireo2006 {

// What one generation reads: the x-space word and window, conversion
// constants 1 and 2 of profile 1 (wavelength, or dtt1 and dtt2), the cell
// (a, b, c, alpha, beta, gamma), the space-group symbol and the points of
// profile 1 (empty: the marks get height 0).
struct HklGenRequest {
  std::string_view xspace;
  float xmin = 0.0f, xmax = 0.0f;
  float conv1 = 0.0f, conv2 = 0.0f;
  std::array<float, 6> cell{};
  std::string_view space_group;
  std::span<const float> x{}, y{};
};

// Windows whose upper sin(theta)/lambda limit lies beyond this (per
// angstrom) are refused: a lower limit at or near 0 in d or TOF.
inline constexpr float max_window_stl = 5.0f;
// The most reflections a working list may be sized for.
inline constexpr int max_working_reflections = 20'000'000;

// The sin(theta)/lambda limits of the window, after the lower one is
// raised from 0; false with the message when the window is refused.
bool HKLGen_S_Limits(std::string_view xspace, float xmin, float xmax, float conv1, float conv2, float& s_lo,
                     float& s_hi, std::string& message);

// Builds the list; false with the message (and `out` untouched) on a
// refusal.  `crystal_system` receives the group's crystal-system word.
bool HKLGen_Generate(const HklGenRequest& r, std::vector<HKLGEN_REFL_TYPE>& out, std::string& crystal_system,
                     std::string& message);

// The label of h k l: each index preceded by one blank (" 1 0 -2").
std::string HKLGen_Label(int h, int k, int l);

}  // namespace vireo2006
