// What the pieces of the second kit share.
#pragma once

#include <string_view>

namespace realwin::detail {

// Opens the kit's main window placed by fractions of the screen and selects it.
void open_placed_main_window(std::string_view title, float left, float top, float width, float height);
// Where the main window was placed, in screen pixels (left, top, width,
// height).
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
};
Placement& main_placement();
// A new picture starts: repaints call the paint routine until it is recorded.
void forget_recorded_picture();

// Calls the main window's paint routine (nothing when it has none).
void repaint_main();

// Whether a handle names an open modeless window (realwin_modeless.h), and
// closing one.
bool is_modeless(int handle);
void close_modeless(int handle);

}  // namespace realwin::detail
