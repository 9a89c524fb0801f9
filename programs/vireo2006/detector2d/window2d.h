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
// Whether (x, y), in the units of the picture last drawn (the frame or the
// omega scan), lies inside its limits, bounds included.
bool Point_In_View(float x, float y);

// The picture and the open child plots drawn again.
void Redraw_2D();

// Single steps of the mode, each as the mode runs it:
// the check marks of a fresh read (40189, 40183 and 40186 on, the others off);
void Reset_Toolbar_Checks();
// the toolbar's check marks read back into Plot_Kind (40189 0, 40181 1,
// 40182 2), Intensity_Scale (40183 0, 40185 1, 40184 2) and Select_Mode
// (40186 0, 40187 1), a later marked item overriding an earlier one;
void Menu_To_Mode_Vars();
// the listing of the data folder into the range fields, the read spins
// kept as they are when `keep`, else preset;
void List_Numor_Files_Keep(bool keep);
// the omega scan computed and drawn into the current window;
void Redraw_Omega_Scan();
// the banner of the graphics pane;
void Draw_Title_Screen();
// the year list into combo box 1626 and the entry's disabled controls;
void Fill_Year_List(int current_year = 0);
// the UB-matrix dialog 181.
void UB_Dialog_Copy();

}  // namespace vireo2006
