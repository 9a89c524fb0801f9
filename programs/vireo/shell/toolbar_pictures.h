// The pictures of the toolbar buttons whose bitmaps the program names: no
// image files ship, so each is drawn through the drawing routines.
#pragma once

#include <string_view>

#include "kit_menu.h"

namespace vireo {

// The picture of the bitmap `name` of a toolbar table (empty for a name
// without one: the button then shows its short label).
kit::IconPainter toolbar_picture(std::string_view name);

}  // namespace vireo
