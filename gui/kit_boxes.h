// Modal message boxes.
#pragma once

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

}  // namespace kit
