// What the root window shows besides the plot: the enabled states, check
// marks and item texts of the commands of menu 30001 and its toolbars (by
// command id, shared by menu items and toolbar buttons), the toolbars
// installed, the five status-bar parts and the mouse messages the window
// receives.  The program keeps them here, so that the mode tables and the
// tests can read them back, and hands every change on to the shown window
// through the sink the shell installs.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vireo2006::menu {

void set_enabled(int id, bool on);
void set_checked(int id, bool on);
void set_text(int id, std::string_view text);
// Unknown ids count as enabled, unchecked, with an empty text.
bool enabled(int id);
bool checked(int id);
std::string text(int id);

// Main toolbar and second toolbar (0 none).
void set_toolbars(int main, int second);
std::array<int, 2> toolbars();
// Number of toolbar changes so far (a change installs both toolbars).
int toolbar_changes();

// Status-bar parts 1..5; a part is cleared by writing one blank.
void set_status(int part, std::string_view text);
std::string status(int part);

// Mouse messages of the root window: pressed, released, moved.
void set_mouse(bool pressed, bool released, bool moved);
std::array<bool, 3> mouse();

// Forgets everything (start of the program or of a test).
void reset();

struct Sink {
  void (*command)(int id, int kind, int value, std::string_view text) = nullptr;  // kind 1 enabled, 2 checked, 3 text
  void (*toolbars)(int main, int second) = nullptr;
  void (*status)(int part, std::string_view text) = nullptr;
  void (*mouse)(bool pressed, bool released, bool moved) = nullptr;
};
void set_sink(const Sink& s);

}  // namespace vireo2006::menu
