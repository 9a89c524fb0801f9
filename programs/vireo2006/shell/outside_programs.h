// The root window's commands that leave the program: the other programs of
// the suite, the refinement and PDF runs, the suite's documents and web
// pages, the terminal and file manager, and the text windows.
#pragma once

#include "kit_core.h"

namespace vireo2006 {

// Runs command `id` when it is one of these; false for other ids.
bool Outside_Program_Command(int id);

// The handle of the text child window (-1: none) and its handler.
int text_window_handle();
void Ihand_WinText(int itype, const kit::WIN_MESSAGE& msg);

}  // namespace vireo2006
