// Modal message boxes.
#pragma once

#include <functional>
#include <string_view>

namespace kit {

// Button sets.
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int RetryCancel = 2;
constexpr int YesNo = 3;
constexpr int YesNoCancel = 4;
constexpr int AbortRetryIgnore = 5;

// Icons (0: none).
constexpr int NoIcon = 0;
constexpr int StopIcon = 1;
constexpr int QuestionIcon = 2;
constexpr int ExclamationIcon = 3;
constexpr int InformationIcon = 4;

// Shows a modal message box and returns when the user has closed it; the
// button that closed it is then given by WInfoDialog(ExitButtonCommon).
// `default_button` is the 1-based position of the default button in the
// set.  Trailing blanks of text and title are dropped; a carriage return
// (alone or before a line feed) or a line feed breaks the text into lines.
void WMessageBox(int buttons, int icon, int default_button, std::string_view text,
                 std::string_view title);

// Runs one command of a program that allocates from the numbers of a file
// or a field.  When the memory it asks for cannot be had (std::bad_alloc or
// std::length_error thrown inside it), that command alone ends: an error
// box titled "Error Message" says "Not enough memory to <what>." and the
// result is false; the program goes on with its window.  The command
// should allocate before it replaces what it shows, so that a failure
// leaves the window as it was.
bool WGuardAllocation(std::string_view what, const std::function<void()>& command);

}  // namespace kit
