// The mouse over the series graphs: the zoom box of the contour map (x
// window and profile range) and turning the 3D stack and the surface.
#pragma once

#include "kit.h"

namespace vireo2006 {

void MouseMovement_graph2dcontour(int itype, const kit::WIN_MESSAGE& msg);
void MouseMovement_graph3d(int itype, const kit::WIN_MESSAGE& msg);

// Graphics units to the units of the contour map (x of the profiles, the
// profile number or temperature up).
void contour_graphics_to_plot(float gx, float gy, float& x, float& y);

}  // namespace vireo2006
