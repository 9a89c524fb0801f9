// Messages to the user.
//
// The channel through which programs tell the user about errors, warnings
// and progress.  Two builds implement this one interface: the windowed build
// (gui/messages_windowed, beside the GUI kit: message boxes and a scrolling
// "Info Window") and the console build (library/base/messages_console,
// lines beginning " => " on standard output or the unit).  A program links
// exactly one of them.  The console build carries Show_Info_Message and
// Show_Error_Message of this header; its console-only routines are in
// BRTL_IO_Messages_console.h.  What the comments below say of boxes and
// unit records is the windowed build's; the console lines are described in
// BRTL_IO_Messages_console.cpp.
//
// Texts are fixed-length and blank-padded: trailing blanks never reach the
// screen or a unit.  An optional unit is the number of a text file that the
// caller has open for writing (brtl_units.h); each line written there is one
// record made of one blank followed by the line's text.
//
// The answer of the Yes/No boxes is read afterwards from the GUI kit's
// exit-button query (1 Yes, 2 No).
#pragma once

#include <optional>
#include <string_view>

namespace BRTL_IO_Messages {

// Information box (OK, information icon, "Information Message").  With a
// unit, also three lines: a blank line, the text, a blank line.
void Show_Info_Message(std::string_view text, std::optional<int> iunit = std::nullopt);

// Warning box (OK, exclamation icon, "Warning Message").  With a unit, also
// "****", "**** WARNING: " and the text, "****".
void Show_Warning_Message(std::string_view text, std::optional<int> iunit = std::nullopt);

// Error box (OK, exclamation icon, "Error Message").  With a unit, also
// "****", "**** ERROR: " and the text, "****", a blank line; with a routine
// name "**** Subroutine: " and the name; with `fatal` true an empty line and
// "**** The Program Will Stop Here.", then the program stops with a non-zero
// status (brtl::stop).  Routine name and fatal flag have no effect without a
// unit.
void Show_Error_Message(std::string_view text, std::optional<int> iunit = std::nullopt,
                        std::optional<std::string_view> routine = std::nullopt,
                        std::optional<bool> fatal = std::nullopt);

// Yes/No boxes with the question icon and the stop icon.  The title is cut
// to 80 characters; absent or blank gives an empty caption.
void Message_Box_Titled(std::string_view text,
                        std::optional<std::string_view> title = std::nullopt);
void Stop_Box_Titled(std::string_view text, std::optional<std::string_view> title = std::nullopt);

// Appends one line to the Info Window, opening it first when needed.  Mode
// 0 (default) or 1 chooses the editor of a newly opened window (mode 0 adds a
// one-line input field under the text); any other mode opens the window
// without an editor.
void Show_Info_Window(std::string_view text, std::optional<int> mode = std::nullopt);

// Closes the Info Window; the next Show_Info_Window opens a new, empty one.
void Close_Info_Window();

}  // namespace BRTL_IO_Messages
