// What the pieces of the second kit share.
#pragma once

#include <string_view>

namespace realwin::detail {

// Opens the kit's main window placed by fractions of the screen and selects it.
void open_placed_main_window(std::string_view title, float left, float top, float width, float height);
// A new picture starts: repaints call the paint routine until it is recorded.
void forget_recorded_picture();

}  // namespace realwin::detail
