// The mouse in the root window: the pointer readout, the zoom box, the full
// view of the right button and the clicks of the pattern modes.
//
// Positions of the mouse messages are graphics units of the root window
// (0..1200 across, 0..800 up); the plot frame is x 180..1020, y 120..680,
// the drawn ranges of the last 2D graph over it.
#pragma once

#include <string>

#include "kit.h"

namespace vireo2006 {

// For every mouse message of the root window: move mode 0 in "single",
// "multi" and "multi_log", every message in "calculation".
void MouseMovement_General(int itype, const kit::WIN_MESSAGE& msg);

// The loaded profile whose curve lies vertically nearest to (x, y) among
// those whose x range holds x; 0 when none does.
int Search_Pointed_Pattern(float x, float y);

// The release message reaches the window only while a drag is under way:
// switched on at the press and off at the release.
void enable_release(bool on);

// Graphics units to the drawn plot units and back.
void graphics_to_plot(float gx, float gy, float& x, float& y);
void plot_to_graphics(float x, float y, float& gx, float& gy);

// The rubber box of a drag under way (tests): state 1 while dragged.
struct ZoomBox {
  int state = 0;
  float anchor_x = 0, anchor_y = 0, corner_x = 0, corner_y = 0;
  bool inside = false;
  bool inside_x = false;  // the last pointer x lay inside the drawn x range
};
ZoomBox& zoom_box();

}  // namespace vireo2006
