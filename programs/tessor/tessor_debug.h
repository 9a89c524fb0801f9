// The developer's debug trace, written to tessor_debug.txt (never to the
// screen or the log).
#pragma once

#include <string_view>

namespace tessor {

// Opens the debug file unless it is open (replacing an earlier file) and
// appends a header.  When it cannot be created the user is told and debug
// mode is turned off.
void OPEN_DEBUG_FILE();
// Closes the debug file (the next OPEN_DEBUG_FILE starts a new one).
void CLOSE_DEBUG_FILE();
// One line as given.
void WRITE_DEBUG_LINE(std::string_view line);
// One "label : value" line; a blank label gives an empty line, a label
// beginning with "!" a comment line, one beginning with "-" a separator.
void WRITE_DEBUG_PROC(std::string_view label, std::string_view value);
// A routine-entry line (level 2) or a step line (level 3).
void WRITE_DEBUG_PROC_LEVEL(int level, std::string_view name);

}  // namespace tessor
