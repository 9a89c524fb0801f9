// The overlays of the peak detection and of the background points in mode
// "calculation", drawn on the root window over the copy of the plot
// bitmap (each repaint draws them anew), clipped to the plot rectangle
// with the view window as units.
#pragma once

namespace vireo2006 {

// Black sticks of width 2 from y1 up to each peak's height (at least one
// peak).
void Draw_Peak_Sticks(float x1, float x2, float y1, float y2);
// The blue polyline of width 2 through the background points in list
// order and the two-colour mark of each (at least two points).
void Draw_Background_Points(float x1, float x2, float y1, float y2);
// The mark of one background point: an olive disc of radius 1.2 s under a
// dark blue one of radius s, both of ratio 0.75, in the current units.
void Draw_Background_Mark(float x, float y, float s);
// In mode "calculation", the overlay of calculation kind 2 (peak sticks)
// or 3 (background points) with the view window; nothing otherwise.
void Draw_Point_Overlays();

}  // namespace vireo2006
