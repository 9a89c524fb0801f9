// Drawing of the 2D mode: the banner, the contour picture of Contour_Array
// in the graphics pane, and the cross-section and omega-scan graphs.
#pragma once

#include <string>

namespace vireo2006 {

// The three banner lines in the graphics pane.
void Draw_Banner_2D();

// The window x1..x2, y1..y2 of Contour_Array as a contour picture with its
// title, labels and scales, drawn into a bitmap of the pane's size and put
// into the pane; plot record 1 keeps its frame.  A window reaching outside
// the array is clipped to it.
void Draw_Contour_Image(float x1, float x2, float y1, float y2);

// The index window of Draw_Contour_Image (1-based, clipped to the array).
void Contour_Index_Window(float x1, float x2, float y1, float y2, int& i1, int& i2, int& j1, int& j2);

// The axis labels of the picture: x and y.
std::string Contour_X_Label();
std::string Contour_Y_Label();

// The title and data of the picture, then Draw_Contour_Image over its
// window; Plot_Done becomes true.  Nothing when there is nothing to show.
void Contour_Plot_2D();

// The graph of the last Compute_Section_Data into the current window.
void Plot_Section();

}  // namespace vireo2006
