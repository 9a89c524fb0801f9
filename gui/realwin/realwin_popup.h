// Pop-up menus of the second kit: a list of menu items shown at a point of
// the screen until the user chooses one or dismisses it.
#pragma once

#include <string_view>
#include <vector>

#include "realwin_window.h"

namespace realwin {

// A point in screen pixels.
struct ScreenPoint {
  int x = 0, y = 0;
};

// The rectangle of a window in screen pixels (the main window, handle 0;
// another handle gives an empty one).
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ScreenRect get_rect(int window);

// Flags of pop_up_menu: with pop_up_return_choice the call returns the
// number of the chosen item and sends nothing; without it a chosen item
// with a command id sends that id to `window` as a menu choice does (the
// program's control routine gets it) and the call returns 0.
constexpr int pop_up_return_choice = 0x100;

// Shows the first `count` items (at most the number given) at `position`
// and waits for the choice.  Separators and greyed items cannot be chosen.
// Returns the 1-based number of the chosen item, 0 when the menu was
// dismissed or has no item (see the flags).
int pop_up_menu(const std::vector<MenuItem>& items, int window, ScreenPoint position, int flags, int count);

// The number of the kit dialog that stands for a pop-up menu: in test mode
// a menu takes its choice from the dialog answers queued for it, which
// queue_pop_up_choice makes (0 dismisses the menu).  In a queue file:
// "answer dialog 29901 set 3=N press 1".
constexpr int pop_up_menu_dialog = 29901;
void queue_pop_up_choice(int item);

}  // namespace realwin
