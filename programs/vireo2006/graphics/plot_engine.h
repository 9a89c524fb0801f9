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
// The window after a change of its size: a 2D graph of the present view
// (the limits and profiles it was built for) is shown again from its kept
// record, without building the picture anew; anything else is redrawn by
// Plot_Refresh.
void Plot_Window_Resized();

// The title page of the empty program in a new plot bitmap, shown in the
// root window.
void Plot_Frame_Create();
// Copies the plot bitmap into the root window and draws the overlay of the
// profile fitting on top in mode "calculation".
void Redisplay_Plot();
// The markers of the profile fitting (end points, background points, peaks
// with their half-width bars) in the plot rectangle with these limits.
void Draw_Fit_Overlay(float x1, float x2, float y1, float y2);
// The generated reflection lines of the hkl-generation tool: green, from
// the bottom of the window to each mark's height.
void Draw_HklGen_Lines(float x1, float x2, float y1, float y2);
// The overlay of the calculation kind of mode "calculation" (fit markers,
// reflection lines), drawn on the window over the picture.
void Draw_Calculation_Overlay();
// Character height and width (fractions of the drawing area) of a font
// size of the preferences: 2 size / 1000 and size / 1000.
float Font_Char_Height(int size);
float Font_Char_Width(int size);

}  // namespace vireo2006
