// The root window of the plotting program: start-up, the message loop,
// the handler of its messages, the command table and the exit sequence.
#pragma once

#include <functional>

#include <string_view>
#include <vector>

#include "kit_core.h"

namespace vireo2006 {

// The handler of window 0; the last message is `msg` of type `itype`.
void Ihand_WinRoot(int itype, const kit::WIN_MESSAGE& msg);
// Draws the window's picture through `draw` (the first drawing of a file
// opened at the start, a redraw at a new size, the mouse's drag): where the
// memory of the picture of a large pattern cannot be had, one box, and the
// window's own events draw nothing more (the picture stays as it was) until
// a command of the menu has run.  False when it could not be drawn.
bool Guarded_Drawing(const std::function<void()>& draw);

// Runs the command of a menu or toolbar id.
void Run_Command(int id);

// The commands of the menu whose Parts come later: they answer "not
// available in this build".
const std::vector<int>& unbuilt_commands();
bool command_built(int id);

// What a start with a GSAS file says: that format is chosen from the menu.
inline constexpr const char* gsa_start_message =
    "A GSAS file is opened from the File menu: \"Open Pattern file (*.dat)\", then the format \"GSAS (CW)\" or "
    "\"GSAS (TOF)\"";

// Opens the file of the command line: the pattern kinds .dat, .xys, .xy,
// .uxd, .xrdml, .csv, .xye, .udf and .cif and the profile files .prf and .qfw
// (extension compared in lower case, cut to six characters); a .gsa file is
// not opened but gsa_start_message shown; other kinds are not opened.  True
// when a reader took it.
bool Open_Start_File(std::string_view path);

// True once the exit sequence has run.
bool exit_requested();
// The About dialog 103 of the program's name, version and date.
void Show_About();

// The kit versions of the data side's questions and of the window state
// (menu, toolbars, status bar, mouse messages).
void install_kit_dialogs();

}  // namespace vireo2006
