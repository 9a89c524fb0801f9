// Convex hull of points in space, drawn as lit triangles with the edges that
// are not inside a flat side (incremental construction).
#pragma once

#include <span>
#include <string>

#include "jqx_glyphs.h"

namespace jqx {

// points holds `rows` values per point (the call fails unless rows is 3).
// On failure nothing is drawn and hull_failed()/hull_message() tell why.
void chull3D(std::span<const float> points, int rows, const RGBA& colour, bool edges, const V3& edge_colour,
             float edge_width);

bool hull_failed();
const std::string& hull_message();

}  // namespace jqx
