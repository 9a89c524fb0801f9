// Playing the loaded profiles one after the other like a film (dialog
// 147, command 40158): one profile drawn at a time in the style of slot 1,
// stepping on the kit's timer, with its file name, title and temperature;
// on leaving, the plot shows the profiles and styles it showed before.
#pragma once

#include "kit_core.h"

namespace vireo2006 {

inline constexpr int dialog_playing = 147;

void register_playing_dialog();

// The whole dialog: opens it, runs its loop, restores the view.
void Playing_Control();

// Its steps, for the loop and for tests: the opening, one message (true
// when the user left), and the leaving.
void Playing_Open();
bool Playing_Message(int itype, const kit::WIN_MESSAGE& msg);
void Playing_Close();

// The state of the player.
struct Player {
  int current = 1;
  int interval = 1000;  // milliseconds: 10000 / speed position
  bool auto_repeat = true, reverse = false, keep = false, playing = false;
  bool first_display = true;
};
const Player& player();

}  // namespace vireo2006
