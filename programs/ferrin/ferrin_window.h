// Ferrin's window and its messages.
#pragma once

#include "kit_core.h"

namespace ferrin {

// Dialog 102 (the main window) and the selection dialog 103.
void register_dialogs();
// Opens the window and loads the data base; false (after its message, the
// window closed) when the data base cannot be read.
bool open_window();
// The output text into field 1036, and the current group's fields.
void show_output();
void put_group_fields();
// One message of the loop (the tick box is looked at first); false when the
// program is to end.
bool dispatch(int itype, const kit::WIN_MESSAGE& msg);

}  // namespace ferrin
