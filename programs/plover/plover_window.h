// Plover's window and commands.
#pragma once

#include "kit_core.h"

namespace plover {

// Command numbers of menu 30001 and toolbar 30101.
constexpr int cmd_open = 40002, cmd_save = 40003, cmd_new = 40004, cmd_close = 40005, cmd_save_as = 40006,
              cmd_print = 40007, cmd_exit = 40008, cmd_calculate = 40009, cmd_manual = 40011, cmd_about = 40012,
              cmd_view = 40013, cmd_template = 40014;

// Menu 30001, toolbar 30101 and dialog 102 as kit resources.
void register_resources();
void Set_OS_Tag();
void Open_Plover_Window();
// Greys (0) or enables (1) the job commands and fields; the supercell
// fields and the atom grid stay disabled.
void Set_Job_Controls(int state);
void Field_Changed(int field);
void Browse_Work_Folder();
// Reads and checks the form into the job; false (Job_Status 1) after the
// message of the first failing read.
bool Get_Job_From_Dialog();
void Put_Job_In_Dialog();
void New_Job();
void View_Results();
void Start_Plotter();
void Do_Menu_Command(int command);
// One message of the main loop; false when the program is to end.
bool dispatch(int itype, const kit::WIN_MESSAGE& msg);
void Run_Main_Loop();
// The job at its start values, status 0.
void start_job();

}  // namespace plover
