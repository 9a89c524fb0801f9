// The pictures of the main window's toolbar buttons: the kit's standard
// icons for open, save and print, a drawn picture for every other command.
#pragma once

#include "kit_menu.h"

namespace vireo2006 {

// Gives the button of command `id` its picture (the standard icon or the
// drawing); a command without a picture keeps its label.
void set_toolbar_picture(kit::ToolbarButton& button);

}  // namespace vireo2006
