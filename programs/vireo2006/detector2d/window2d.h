// The 2D-detector mode's window: the data panel (dialog 165) beside the
// graphics pane, toolbar 30107, and the mode's own message loop.  Entered by
// command 40169 through Graphics2D_Main; the loop's pieces are separate so
// that the mode can be driven one message at a time.
#pragma once

#include "kit.h"

namespace vireo2006 {

// Registers dialogs 165, 166, 181 and toolbar 30107 (once).
void register_2d_resources();

// The mode: enter, loop until the 2D window is closed, leave.
void Graphics2D_Main();

// Entry steps: the window, panel, year list, disabled controls, status bar,
// banner, message types.
void Enter_2D_Mode(int current_year = 0);
// One message of the loop; false when the 2D window was asked to close.
bool Handle_2D_Message(int itype, const kit::WIN_MESSAGE& msg);
// Leaving steps: child windows closed, the message, the main window back.
void Leave_2D_Mode();

// The handlers of the loop.
void Data_Panel_Handler(int button);
void Data_Panel_Field_Changed(const kit::WIN_MESSAGE& msg);
void Toolbar_Handler(int command);
void Mouse_Handler_2D(int itype, const kit::WIN_MESSAGE& msg);

// The picture and the open child plots drawn again.
void Redraw_2D();

}  // namespace vireo2006
