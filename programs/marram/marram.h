// Marram: a window of six picture buttons that start calculation programs
// without waiting for them.
#pragma once

#include <array>
#include <string>

#include "kit_core.h"

namespace marram {

struct Launcher_Entry {
  int normal_image = 0;   // kit bitmap handles, 0 until loaded
  int pressed_image = 0;
  std::string caption;
  int x = 0, y = 0;       // pixel position of the image's top-left corner
  int size = 0;           // 48: the images are square
  std::string program;    // the command word that starts the program
};

struct Launcher {
  std::array<Launcher_Entry, 10> table;
  int used = 0;
  int selected = 0;
  // A left press in the window since the last release: only a release that
  // follows it starts a program.
  bool pressed_here = false;
};

inline Launcher launcher;

// The six buttons: caption, program word, normal and pressed bitmap ids.
struct Button_Spec {
  const char* caption;
  const char* program;
  int normal_id, pressed_id;
};
inline constexpr std::array<Button_Spec, 6> buttons = {{{"Symmetry procedures", "Gadwall", 2001, 2003},
                                                        {"Reciprocal Space", "orrery", 2002, 2004},
                                                        {"Powder Pattern", "plover", 2005, 2006},
                                                        {"Tessor", "tessor", 2007, 2008},
                                                        {"Menu-Tessorcon", "tessorcon", 2009, 2010},
                                                        {"Magnetic Symmetry", "Ferrin", 2012, 2013}}};

// The executable a program word starts: the suite's executables are in
// lower case on this system ("Ferrin" starts ferrin); the two programs that
// are not of the suite keep the words they are given.
std::string executable_of(const std::string& program);
// True for the console programs among them (tessor, tessorcon): started in
// a terminal window of the process layer's prefix.
bool is_console_program(const std::string& program);

// Registers the twelve button images as bitmap resources of the program.
void register_images();

void button_position(int n, int& x, int& y);
void draw_launcher();
void draw_button(int n, int state);
void launch_program(int n);
// One message of the loop; false on a close request.
bool handle_message(int itype, const kit::WIN_MESSAGE& msg);
// The message loop: switches release messages on and handles messages until
// a close request (in test mode also until none is queued).
void run_messages();
// The folder that argument 1 chooses: up to and including its last
// separator; empty when it holds none.
std::string folder_of_argument(const std::string& arg);

// Opens the launcher's window, placed where the program puts it, and
// draws the launcher in it.
void open_launcher_window();

int marram_main(int argc, char** argv);

}  // namespace marram
