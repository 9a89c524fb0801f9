// The reciprocal-space grid of the current numor: every pixel of every
// frame turned into hkl through the single-crystal geometry and the
// orientation held by the instrument module, binned into cells of about one
// pixel each, empty interior cells filled from their six neighbours.
#pragma once

#include <ostream>
#include <string>

namespace vireo2006 {

// The most cells a grid may have (its counts, hits and gap-filling copy then
// take 600 MB); a scan of that many pixels is beyond any real detector run.
inline constexpr long long kMaxGridCells = 50'000'000;
// The most cells along one axis (h, k or l).
inline constexpr int kMaxGridAxisCells = 1'000'000;
// The largest index a grid may reach: a cell edge of at most 10000 A seen at
// a spacing of at least 0.01 A.
inline constexpr float kMaxGridIndex = 1.0e6f;

// Builds det2d()'s grid from its current numor and writes the six lines of
// the range and steps to `report`.  Returns an empty text, or the message
// of a refusal (no current numor, a step of zero along h, k or l, where
// the cells have no width, a header hkl range that is not finite, or a
// grid of more than kMaxGridCells cells, of more than kMaxGridAxisCells
// along an axis or of none along an axis: the message names the header's
// range or the orientation and wavelength as the cause) with the earlier
// grid kept.
std::string Build_Recip_Grid(std::ostream& report);

}  // namespace vireo2006
