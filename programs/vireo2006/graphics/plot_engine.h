// Rebuilding the plot state after the loaded profiles changed, redrawing
// the current graph, and fitting the y window to the x window.
#pragma once

namespace vireo2006 {

// For the 2D modes and "none"; in another mode it does nothing.
void Plot_ReMake();
void Set_Plot_X_Limits();
void Xrange_Inside_Side_Regions(float& x_low, float& x_high);
void Focus_Y_Range();
void Plot_Refresh();

// The empty frame (nothing loaded); drawn by the shell.
void Plot_Frame_Create();

}  // namespace vireo2006
