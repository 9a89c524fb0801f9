// The main window of gcorvane, its form and its commands.
#include "gcorvane.h"

namespace gcorvane {

void Fill_Job_Dialog() {}
void Read_Job_Dialog() {}
void Atom_Count_Changed(int) {}
void Select_Working_Folder() {}
void Select_Job_File() {}
bool Write_Job_File_As() { return false; }
void Run_Corvane(std::string_view) {}
void Show_Result_File(std::string_view) {}
std::string help_file_name() { return {}; }
int gcorvane_main(int argc, char** argv) {
  Job_From_Command_Line(argc, argv);
  return 0;
}

}  // namespace gcorvane
