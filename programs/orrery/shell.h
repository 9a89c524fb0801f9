// The program's shell: the main window, its menu, toolbars and status bar,
// the message loop, the commands, the mouse, the settings file and the
// files, print and exports.
#pragma once

#include <array>
#include <string>

#include "kit_core.h"
#include "state.h"

namespace orrery {

// Command numbers of menu 30001 and the toolbars.
enum Command : int {
  CmdAbout = 40005, CmdHelp = 40006, CmdOpen = 40007, CmdExportPs = 40008, CmdExportEmf = 40009,
  CmdClose = 40010, CmdCircles = 40012, CmdIObs = 40013, CmdICalc = 40014, CmdIDiff = 40017,
  CmdEditAny = 40018, CmdCells = 40019, CmdGroup = 40020, CmdDmin = 40021, CmdListRefl = 40022,
  CmdEdAngles = 40023, CmdDynamicCell = 40024, CmdXyzLimits = 40025, CmdDetermineCell = 40027,
  CmdLevels = 40028, CmdTolerances = 40029, CmdViewB = 40101, CmdViewC = 40102, CmdViewUser = 40103,
  CmdUp = 40104, CmdObserved = 40105, CmdAbsences = 40106, CmdPrint = 40107, CmdHelpButton = 40108,
  CmdCell = 40109, CmdDown = 40110, CmdResCircles = 40111, Cmd3D = 40112, CmdExit = 40113, CmdViewA = 40114,
  CmdEditInput = 40115, CmdRotZ = 40116, Cmd2D = 40117, CmdRotXY = 40118, CmdZoom = 40119,
  CmdTranslate = 40120, CmdCentre = 40122,
};

// The message being handled.
kit::WIN_MESSAGE& current_message();

void Register_Resources();
void Open_Main_Window();
void Message_Loop();
// The loop itself, from the state as it is, until Exit or a close request
// of the main window (Message_Loop starts it from a reset state).
void Dispatch_Messages();
void Menu_Command();
// A field of a modeless dialog changed (the current message).
void Dialog_Field_Changed();
void Mouse_Move();
void Replot_Plane();
void Replot_Lattice();

// Settings and files.
std::string settings_file_name();
void Read_Last_Directory();
void Write_Last_Directory();
// A box naming the settings file refused at the start (none when read).
void Tell_Settings_Fault();
void Read_Command_Line(int argc, char** argv);
void Select_Input_File();
void Show_Cell(const CRYSTAL_CELL_TYPE& cell);
void Show_Space_Group(const SPACE_GROUP_TYPE& group);
void Show_Hkl(const Vec3i& h);
std::string hkl_status_text(const Vec3i& h);
void Show_About();
// The name of an export: the stem of the input file, or "orrery".
std::string export_name(std::string_view extension);

}  // namespace orrery
