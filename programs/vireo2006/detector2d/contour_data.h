// The pictures of the 2D mode as data: one frame or the sum of all frames of
// the current numor, a cut or a projection of the reciprocal-space grid,
// with their titles and the intensity scale; and the cross section and
// omega scan.  Drawing is in picture2d.h.
#pragma once

#include <string>
#include <vector>

namespace vireo2006 {

// 0 keeps the values; 1 the natural logarithm of values of at least 1, else
// 0; 2 the square root of positive values, else 0; other scales keep them.
void Apply_Intensity_Scale(std::vector<float>& v, int scale);

// The title of the picture of the present space, view, frame and projection.
std::string Contour_Title_2D();

// Detector space: Contour_Array = the current frame of the current numor
// (or the sum of all its frames with Projection_On), intensity-scaled.
void Detector_Contour_Data();

// Reciprocal space: the picture arrays, axes and window become the cut at
// Current_Frame (or the projection) of the grid along the viewing axis
// (L before K before H), intensity-scaled.
void Extract_Grid_Plane();

// The title and the data of the picture (no drawing); false when there is
// nothing to show (no current numor, or no grid in reciprocal space).
bool Fill_Contour_Data();

// Plot_Kind 0: the 50 values of the cross section along Section_Points;
// Plot_Kind 1: Scan_Profile, the counts of each frame of the current numor,
// intensity-scaled.  Only for the instruments "Lanner", "Saker" and
// "Lannernew"; other instruments and kinds leave the values as they were.
void Compute_Section_Data();

// The y range of the section graph: 0.9 x the smallest and 1.1 x the
// largest value of all 59 section values (kind 0) or of the scan (kind 1).
void Section_Value_Range(float& ymin, float& ymax);

}  // namespace vireo2006
