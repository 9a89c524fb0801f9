// Small windows of the second GUI kit that stay open while the program
// works: a window that only shows a text (a "please wait" box) and a window
// with one button whose routine runs when the button is pressed, and the
// timed wait during which those buttons are taken.  Both kinds are
// modeless: opening one never waits, also in test mode.  Their handles
// serve window_exists and destroy_window (realwin_window.h).
#pragma once

#include <functional>
#include <string_view>

namespace realwin {

// Opens a window showing `text`; returns its handle.
int create_message_window(std::string_view title, std::string_view text);

// Opens a window with one push button; `proc` runs when the user presses
// it during wait_events (its result is not used).  Returns the handle.
using ButtonProc = std::function<int()>;
int create_button_window(std::string_view title, std::string_view button, ButtonProc proc);
// Presses the button of a button window as the user does (tests); false
// when the handle names no open button window.
bool press_window_button(int handle);

// Waits `milliseconds` on a kit timer (WMessageTimer) while the windows are
// drawn (the main window's paint routine runs when it is exposed) and the
// buttons of the button windows are taken (their routines run); the other
// input that comes meanwhile is dropped, as during a waited program start.
// In test mode it does not wait: the messages queued before the call are
// taken so.
void wait_events(int milliseconds);

namespace test {
// Test mode: the next button window opened with this title gets its button
// pressed as soon as it is shown (the press waits in the queue like the
// user's), so that a program's own loop can be stopped from a test.
void queue_button_press(std::string_view title);
}  // namespace test

}  // namespace realwin
