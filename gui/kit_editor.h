// The text editor of a window.
//
// A window holds at most one editor.  The editor keeps its text exactly as
// it was given, carriage returns included; positions and lengths count the
// characters of that text.  On screen a carriage return before a line feed
// is not shown, and a carriage return alone also breaks the line.
#pragma once

#include <string_view>

namespace kit {

// Edit flags.
constexpr int EditViewOnly = 0x4;        // read-only: the user cannot type into the text
constexpr int EditCommandLine = 0x8;     // a one-line input field under the text
constexpr int EditNoWrap = 0x20;         // long lines scroll sideways
constexpr int EditNoMenu = 0x00800000;   // no tool bar and no File menu

// Font codes.
constexpr int FontProportional = 0;
constexpr int FontFixed = 4;             // fixed-pitch font

// The commands of an editor window's File menu and tool bar.  They act in
// the editor itself and never come to the program as MenuSelect (ids above
// 65535 meet no program's resource ids).
constexpr int EditSaveCommand = 70001;    // Ctrl+S; a writable editor only
constexpr int EditSaveAsCommand = 70002;
constexpr int EditCloseCommand = 70003;

// Puts an editor into the current window.  A blank file name gives an empty,
// unnamed text; otherwise the file's contents are loaded (an unreadable file
// gives an empty text).  The window's editor, if any, is replaced.
//
// Without EditNoMenu the window gets a File menu and a tool bar: Save
// (Ctrl+S) and Save As in a writable editor, Save As alone in a read-only
// one, and Close.  Save writes the text into the file it was loaded from
// (an unnamed text, and a file the program made for the moment in its
// private folder, brtl::sys::unique_temp_file's, which is deleted after the
// window, ask for a name first: not proposed, and not named in the
// question at close), Save As into a file chosen in a
// save dialog; the file is written beside and put in its place whole, and
// a failed save says why in a box (the run then ends with status 1).
// When the user closes a writable editor's window with changes not saved,
// a box asks whether to save them (Yes, No, Cancel: the window stays); when
// the program closes it, or its main window, the box asks Yes or No.
void WEditFile(std::string_view file, int flags, int font);

// Inserts text into the current window's editor at a 1-based character
// position (a position past the end appends).  No editor: nothing happens.
void WEditPutTextPart(std::string_view text, int position);

// Editor query on the current window: item 2 the length of the text in
// characters (0 without an editor).
constexpr int EditTextLength = 2;
int WInfoEditor(int item);

}  // namespace kit
