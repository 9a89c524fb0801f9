// A step of the build: pelkin04.ini as Pelkin writes it at the end of its
// first run (no settings file found), made by the program's own writer for
// the install's suite folder.  Its one argument is the file to write.
#include "pelkin.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  pelkin::Settings& s = pelkin::run_state().settings;
  pelkin::set_first_run_settings(s);
  s.settings_file = argv[1];
  pelkin::write_settings_file();  // ends the program, with status 1 when the file was not written
  return 1;
}
