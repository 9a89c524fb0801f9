// What the user types or chooses: a line typed into a window's input field,
// and the file-open dialog.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// Waits until the user has typed a line into the current window's input
// field (an editor made with EditCommandLine) and pressed Enter; the line
// is returned and the field emptied.  False when the window has no input
// field or was closed meanwhile (and, in test mode, when no line is queued:
// a test failure).  In test mode the line is the next queued one
// (kit::test::queue_line).
bool WEditReadInputLine(std::string& line);

// The file-open dialog: title, the folder it opens in (blank: the current
// folder), one filter given as a description and patterns separated by
// ";" ("*.sat; *.pic").  True with the full name of the file chosen, false
// when the dialog was cancelled.  In test mode the answer is the next
// queued one (kit::test::queue_file; empty: cancelled); none queued is a
// test failure and counts as cancelled.
bool WSelectFileOpen(std::string_view title, std::string_view folder, std::string_view description,
                     std::string_view patterns, std::string& file);

// Whether the Caps Lock and Num Lock keys are on, as the keyboard's
// indicators show them (both off where the platform does not tell them,
// the offscreen one of the tests included).
struct KeyboardLocks {
  bool caps = false;
  bool num = false;
};
KeyboardLocks WKeyboardLocks();

}  // namespace kit
