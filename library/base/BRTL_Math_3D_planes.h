// 3-D mathematics: planes a x + b y + c z + d = 0 through points, with
// (a, b, c) of unit length.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_3D {

// State (A, B, C) of the pseudo-random signs of the perturbed repetitions of
// get_plane_from_points; kept for the life of the program.
inline std::array<float, 3> plane_generator_state{32007780.0f, 23717810.0f, 52636368.0f};

// The exact plane through three points (no test for collinear points).
void get_plane_from_3points(const brtl::Vec3f& p1, const brtl::Vec3f& p2, const brtl::Vec3f& p3, float& a,
                            float& b, float& c, float& d);

// Best plane (a, b, c, d) through the first n points of the 3 x N view
// points (column j = point j), weighted by their standard deviations
// sigmas, with standard deviations of the coefficients from 200 repetitions
// with the coordinates perturbed by +-0.001 sigma.  A mode whose first
// non-blank character is "F" or "f" means fractional input turned into
// orthogonal coordinates by metric (orthogonal = M fractional), which is
// then required.  Clears the error pair; on failure plane and deviations
// are zero.
void get_plane_from_points(int n, brtl::MatrixView<const float> points, brtl::MatrixView<const float> sigmas,
                           std::array<float, 4>& plane, std::array<float, 4>* deviations = nullptr,
                           std::optional<std::string_view> mode = std::nullopt,
                           const brtl::Mat3f* metric = nullptr);

}  // namespace BRTL_Math_3D
