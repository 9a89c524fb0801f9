// A text file shown in a child window until the user closes it.
#pragma once

#include <string_view>

namespace kit {

// Opens a child window titled `title` holding the kit's text editor on
// `file` (a missing file shows an empty text), then waits for messages and
// discards them until a close request arrives for any window (a menu or
// toolbar command meanwhile gets a box saying why it does nothing), closes
// the child window and returns; the main window is current again.  In test mode
// the wait also ends when no message is queued.
void WViewFile(std::string_view file, std::string_view title);

}  // namespace kit
