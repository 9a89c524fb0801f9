// A step of the build: marlow90.ini as Marlow writes it at the end of its
// first run (no settings file found), made by the program's own writer for
// the install's suite folder.  Its one argument is the file to write.
#include "brtl_units.h"
#include "marlow.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  marlow::set_first_run_settings(marlow::settings);
  marlow::settings.file_name = argv[1];
  marlow::write_settings_file();
  return brtl::units::end_status(0);
}
