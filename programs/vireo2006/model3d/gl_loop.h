// The message loop of an OpenGL model window: its own loop on the kit's
// messages until the window is closed (or a handler leaves it), turning
// the pointer, the wheel, exposures and the timer into calls of the window's
// handlers.  Shared by the profile-series model and the 2D mode's surface.
#pragma once

#include <functional>

namespace vireo2006 {

struct GlLoopHandlers {
  // A menu command of the window; false leaves the loop.
  std::function<bool(int id)> menu;
  // The left button pressed, and the pointer moved while it is held, at
  // pixel (x, y) of the drawing area.
  std::function<void(int x, int y)> press;
  std::function<void(int x, int y)> drag;
  // A wheel step: button code 4 (forward) or 5 (backward).
  std::function<void(int code)> wheel;
  // An expiry of the window's timer (number 1).
  std::function<void()> timer;
  // Draws the scene again (expose, resize, and after a wheel, drag or tick).
  std::function<void()> redraw;
  // A close request of any window ends the loop, not only of this one.
  bool any_close = false;
};

// Runs the loop of window `handle` (in test mode it ends when no message is
// queued).  The mouse-up message is on while the left button is held.
void Run_Gl_Loop(int handle, const GlLoopHandlers& h);

}  // namespace vireo2006
