/*
 * Resets the shared state before anything else runs, and at the end closes window 0 only if it is
 * still open.
 */
#include "kit_core.h"
#include "orrery.h"
#include "shell.h"
#include "state.h"

namespace orrery {

int orrery_main(int argc, char** argv) {
  S() = State{};
  Read_Last_Directory();
  Read_Command_Line(argc, argv);
  Register_Resources();
  Open_Main_Window();
  Tell_Settings_Fault();
  Message_Loop();
  Write_Last_Directory();
  if (kit::WindowHandleOpen(0)) kit::WindowClose();
  return 0;
}

}  // namespace orrery
