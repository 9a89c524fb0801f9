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

// Builds det2d()'s grid from its current numor and writes the six lines of
// the range and steps to `report`.  Returns an empty text, or the message
// of a refusal (no current numor, a step of zero along h, k or l, where
// the cells have no width, or a header hkl range that is not finite or
// would size more than kMaxGridCells cells) with the earlier grid kept.
std::string Build_Recip_Grid(std::ostream& report);

}  // namespace vireo2006
