// The series graphs: the contour map and the surface of the contour grid
// (contour_grid.h) and the 3D stack of the loaded profiles.
#pragma once

#include <string_view>

namespace vireo2006 {

// The contour map of the current grid; records x1, x2 as the drawn x
// limits and first, last as the drawn profile range.
void Plot_Graph2D_Contour(float x1, float x2, int first, int last);
// The contours of the nx x ny values z (over the presentation units already
// set) in the contour kind of the preferences, from zmin to zmax; kind 5
// with its colour key.
void Draw_Contour_Kinds(const float* z, int nx, int ny, float zmin, float zmax);
// The axis labels in their preference fonts and places and, with `scales`,
// the x scale at y = y_axis_at and the y scale at x = x_axis_at.
void Draw_Contour_Captions(std::string_view x_label, std::string_view y_label, bool scales, float x_axis_at,
                           float y_axis_at);
// The first n profiles as a stack of curves over x1..x2 with intensities
// y1..y2, seen from the rotation and elevation (degrees).
void Plot_Graph3D(int n, float x1, float x2, float y1, float y2, float rotation, float elevation);
// The surface of the current grid.
void Plot_Graph3DSurf(float rotation, float elevation);

// The angles as drawn: a rotation of 360 degrees or more either way
// becomes 0, a negative one gets 360 added; the elevation is held to 0..45.
float view_rotation(float rotation);
float view_elevation(float elevation);
// The colour a fraction t (0..1) of the way from colour a to colour b.
int blend_colour(int a, int b, float t);

}  // namespace vireo2006
